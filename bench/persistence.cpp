// Cost of saving a 31-key table through the table store (SQLite table store
// with its metadata, WAL and synchronous NORMAL) and of reading it back.
// Goal: a save well under 0.2 ms. Run with the default repetitions to get the
// median lines. The save also runs side by side with one prepared SQLite
// UPSERT of the same JSON text with the same pragmas (goal: at most 1.3x).
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "SideBySide.h"
#include "platform/Sql.h"
#include "support/LibraryWorld.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"

namespace {

struct Store : testsupport::LibraryWorld {
    vl::VLTableToDisk& tables() { return context.get<vl::VLTableToDisk>(); }
};

nlohmann::json table31() {
    nlohmann::json table = nlohmann::json::object();
    for (int i = 0; i < 31; ++i) {
        std::string key = "key" + std::to_string(i);
        switch (i % 3) {
            case 0: table[key] = i * 17; break;
            case 1: table[key] = "value number " + std::to_string(i); break;
            default: table[key] = (i % 2) == 0; break;
        }
    }
    return table;
}

void SaveTable31Keys(benchmark::State& state) {
    Store store;
    nlohmann::json table = table31();
    store.tables().write(table, "VLCreditsFile.json");
    int counter = 0;
    for (auto _ : state) {
        table["key0"] = ++counter;
        benchmark::DoNotOptimize(store.tables().write(table, "VLCreditsFile.json"));
    }
}
BENCHMARK(SaveTable31Keys)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The least a save can do: encode the table, bind it, run one prepared UPSERT.
struct PlainUpsert {
    std::unique_ptr<platform::SqlDatabase> database;
    std::unique_ptr<platform::SqlStatement> upsert;

    explicit PlainUpsert(const std::filesystem::path& path) {
        database = platform::SqlDatabase::open(path);  // WAL, synchronous NORMAL, as the store
        database->exec("CREATE TABLE IF NOT EXISTS tabletodb (id INTEGER PRIMARY KEY, file CHAR UNIQUE NOT NULL, "
                       "content CHAR)");
        upsert = database->prepare(
            "INSERT INTO tabletodb (file, content) VALUES (?1, ?2) "
            "ON CONFLICT(file) DO UPDATE SET content = excluded.content");
    }
    void save(const nlohmann::json& table) {
        upsert->bind(1, std::string("VLCreditsFile.json"));
        upsert->bind(2, table.dump());
        upsert->step();
        upsert->reset();
    }
};

void SaveTable31KeysBesideOneUpsert(benchmark::State& state) {
    Store store;
    PlainUpsert plain(store.root / "plain.db");
    nlohmann::json table = table31();
    store.tables().write(table, "VLCreditsFile.json");
    plain.save(table);
    int counter = 0;
    bench::sideBySide(
        state,
        [&] {
            table["key0"] = ++counter;
            benchmark::DoNotOptimize(store.tables().write(table, "VLCreditsFile.json"));
        },
        [&] {
            table["key0"] = ++counter;
            plain.save(table);
        });
}
BENCHMARK(SaveTable31KeysBesideOneUpsert)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void ReadTable31Keys(benchmark::State& state) {
    Store store;
    store.tables().write(table31(), "VLCreditsFile.json");
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.tables().read("VLCreditsFile.json"));
    }
}
BENCHMARK(ReadTable31Keys)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
