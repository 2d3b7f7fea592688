// PersistenceFixture: a library context over a temporary documents and
// resource directory, with the storage reports captured. A second context on
// the same directories stands for the next start of the game.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/Sql.h"
#include "support/TempDir.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/persistence/VLStorageReporter.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"

namespace testsupport {

struct PersistenceRun {
    platform::Runtime runtime;
    platform::Files files;
    vl::Context context;
    std::vector<std::string> errors;
    std::vector<std::string> prints;

    explicit PersistenceRun(const TempDir& dir) : PersistenceRun(dir.path()) {}
    explicit PersistenceRun(const std::filesystem::path& dir)
        : files(platform::DirectoryLayout{dir / "documents", dir / "resource", dir / "temporary", dir / "caches"}),
          context(vl::ContextPlatform{&runtime, &files, nullptr, nullptr, nullptr}) {
        auto& reporter = context.get<vl::VLStorageReporter>();
        reporter.sendErrorMessage = [this](const std::string& line) { errors.push_back(line); };
        reporter.print = [this](const std::string& line) { prints.push_back(line); };
    }

    bool reported(const std::string& part) const {
        for (const auto& line : errors) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
};

// Writes a file of the resource directory (the built assets stand-in).
inline void writeResource(const TempDir& dir, const std::string& name, const std::string& text) {
    auto path = dir / "resource" / name;
    std::filesystem::create_directories(path.parent_path());
    platform::writeFileAtomically(path, text);
}

// The run's table storage: JSON files (as on the simulator) or the tables database.
inline vl::VLTableToDisk& tableStore(PersistenceRun& run, bool simulator) {
    return run.context.set(std::make_shared<vl::VLTableToDisk>(run.context, vl::VLTableToDiskParams{simulator, {}}));
}

// SQLite's own check of a database file: "ok" when it is whole.
inline std::string integrityOf(const std::filesystem::path& path) {
    auto database = platform::SqlDatabase::open(path);
    if (!database) return "cannot open";
    auto rows = database->query("PRAGMA integrity_check");
    if (!rows.status || rows.rows.empty()) return "no answer";
    const auto* text = std::get_if<std::string>(&rows.rows[0].values[0]);
    return text != nullptr ? *text : "not a text";
}

}  // namespace testsupport
