// Tests of the cloud backend set-up: its configuration checks, the dummy
// backend answering every call without crashing, secrets never printed,
// paged queries, the callback helpers and push registration.
#include "vlplinthlibrary/social/VLParse.h"

#include <ranges>

#include "vlplinthlibrary/social/DummyVLParse.h"
#include "vlplinthlibrary/social/SocialFixture.h"

namespace {

using socialtest::SocialRun;
using json = nlohmann::json;

// A configuration that load accepts: userVersion is a number, and the client key is a distinctive
// text that the console can be searched for.
const json kConfig = {{"userVersion", 1}, {"appId", "app-7"}, {"clientKey", "secret-client-key"}};

// A query over `total` numbered results that keeps the pages it was asked for.
class CountingQuery : public vl::ParseQuery {
public:
    explicit CountingQuery(int total) : total_(total) {}
    void limit(int count) override { limit_ = count; }
    void skip(int count) override { skip_ = count; }
    // Answers inside the call with the numbers from skip_ up to the smaller of total_ and skip_ +
    // limit_. With a total of 250, a skip of 200 and a limit of 100 the page holds 200 to 249, so
    // 50 entries. A skip at or past the total gives an empty page, still reported as a success.
    void find(vl::ParseCallbacks callbacks) override {
        skips.push_back(skip_);
        json page = json::array();
        for (int i = skip_; i < std::min(total_, skip_ + limit_); ++i) page.push_back(i);
        callbacks.success(page);
    }
    std::vector<int> skips;

private:
    int total_;
    // Until limit() is called the range is empty, so a caller that sets no limit gets no results.
    int limit_ = 0;
    int skip_ = 0;
};

TEST(VLParse, WithoutTheBackendTheDummyAnswersEveryCallLate) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    run.writeConfig("VLParseConfig", kConfig);
    vl::VLParse parse(run.context);
    parse.load();
    ASSERT_TRUE(parse.usesDummy());
    EXPECT_TRUE(parse.isLinked(json::object()) == false);
    int errors = 0;
    // Shared by all the calls below: a success fails the test at once, and each error must carry
    // an empty object before it is counted.
    const vl::ParseCallbacks counted{[](const json&) { ADD_FAILURE() << "the dummy never succeeds"; },
                                     [&errors](const json& error) {
                                         EXPECT_EQ(error, json::object());
                                         ++errors;
                                     }};
    // The cast to a reference throws if the backend is of another type, which fails the test here.
    auto& backend = dynamic_cast<vl::DummyVLParse&>(parse.backend());
    backend.init("a", "b");
    backend.enableLocalDatastore();
    backend.enableAutomaticUser();
    EXPECT_TRUE(backend.currentUser().is_null());
    // From here to unlink there are eight calls that take the callbacks, four of them made on the
    // backend or its objects and four through VLParse. This is where the 8 below comes from, so a
    // call added here changes that number.
    backend.subscribe("", counted);
    backend.runCloud("score", json::object(), counted);
    backend.getCurrentInstallation()->save(counted);
    backend.newQuery("Score")->find(counted);
    parse.findAll(backend.newQuery("Score"), counted);
    parse.logInWithFacebook(json::object(), counted);
    parse.logIn(json::object(), counted);
    parse.unlink(json::object(), counted);
    // 490 ms stops just short of the half second, and the 30 ms that follow carry the clock to 520
    // ms, past it.
    run.runtime.advance(490);
    EXPECT_EQ(errors, 0) << "never during the call, nor before half a second";
    run.runtime.advance(30);
    EXPECT_EQ(errors, 8);
    // Runs last, so it covers what was printed by load as well as by every call above.
    for (const auto& line : run.console) EXPECT_EQ(line.find("secret-client-key"), std::string::npos) << line;
}

TEST(VLParse, AConfigurationWithoutAUserVersionStopsTheSetUp) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    // The version is the text "1" rather than the number 1, so it is the type that gets refused,
    // not a missing field.
    run.writeConfig("VLParseConfig", {{"userVersion", "1"}});
    vl::VLParse parse(run.context);
    try {
        parse.load();
        // Reached only if load returns. An exception of another type is not caught below and fails
        // the test too.
        FAIL() << "the set-up went on";
    } catch (const vl::Error& error) {
        EXPECT_NE(std::string(error.what()).find("VLParse :: ERROR :: Bad VLParseConfig.userVersion, expected number, got "),
                  std::string::npos);
    }
}

TEST(VLParse, FindAllFetchesEveryPage) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    run.writeConfig("VLParseConfig", kConfig);
    vl::VLParse parse(run.context);
    parse.load();
    // With 250 results the third page has 50 entries, and being short it ends the search. With 200
    // the second page is full and does not show that it is the last, so a third request at 200 has
    // to come back empty.
    for (auto [total, skips] : {std::pair{250, std::vector<int>{0, 100, 200}}, std::pair{200, std::vector<int>{0, 100, 200}}}) {
        auto query = std::make_shared<CountingQuery>(total);
        std::vector<json> reports;
        // The query answers within find(), so the report is there when findAll returns and the
        // clock need not advance.
        parse.findAll(query, {[&reports](const json& all) { reports.push_back(all); }, {}});
        EXPECT_EQ(query->skips, skips) << total;
        // The caller gets one report with all pages joined, not one per page.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].size(), static_cast<size_t>(total));
    }
}

TEST(VLParse, CombinedCallbacksCallBothInOrder) {
    std::vector<std::string> calls;
    const vl::ParseCallbacks original{[&calls](const json&) { calls.push_back("original success"); },
                                      [&calls](const json&) { calls.push_back("original error"); }};
    const vl::ParseCallbacks added{[&calls](const json&) { calls.push_back("new success"); }, {}};
    // With no added callbacks the original runs alone.
    vl::VLParse::combineCallbacks(nullptr, &original).success(1);
    // The added callback runs before the original one.
    vl::VLParse::combineCallbacks(&added, &original).success(1);
    // The added set has no error callback, so only the original's is called.
    vl::VLParse::combineCallbacks(&added, &original).error(1);
    // Picks the callback by its name and returns it; the trailing (1) is what calls it.
    vl::VLParse::callCallback("error", original)(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"original success", "new success", "original success", "original error",
                                               "original error"}));
}

// A backend object whose fields live in a record.
class RecordObject : public vl::ParseObject {
public:
    explicit RecordObject(json fields) : fields(std::move(fields)) {}
    // A missing key reads as JSON null instead of throwing. The fields must be a JSON object,
    // since value() throws on other types.
    json get(const std::string& key) const override { return fields.value(key, json()); }
    void set(const std::string& key, const json& value) override { fields[key] = value; }
    void save(vl::ParseCallbacks) override {}
    json fields;
};

TEST(VLParse, ATableProxyReadsEachObjectThroughItsViewIteratesInOrderAndIgnoresWrites) {
    auto frog = std::make_shared<RecordObject>(json{{"name", "frog"}});
    auto toad = std::make_shared<RecordObject>(json{{"name", "toad"}});
    // The keys are given as b, then a, so the a, b order expected below cannot come from the order
    // of insertion.
    const vl::ParseTableProxy table = vl::VLParse::createTableProxy({{"b", toad}, {"a", frog}});
    // The table is const, so the write is tried on a copy; it must neither throw nor add an entry.
    vl::ParseTableProxy writable = table;
    writable.set("c", frog);
    EXPECT_EQ(writable.size(), 2u);
    EXPECT_FALSE(table["c"].has_value());
    std::vector<std::string> visited;
    for (const auto& [key, object] : table) visited.push_back(key + "=" + object["name"].get<std::string>());
    EXPECT_EQ(visited, (std::vector<std::string>{"a=frog", "b=toad"}));
    // Checked at compile time: a proxy whose iterators no longer meet the range requirements
    // breaks the build.
    static_assert(std::ranges::input_range<vl::ParseTableProxy>);

    vl::ParseObjectProxy view = vl::VLParse::createProxy(frog);
    view.set("level", 3);
    // Unlike the table, a single object's proxy passes writes on to the object.
    EXPECT_EQ(frog->fields["level"], 3);
    // The table was built before the write and still shows level 3, because it refers to the same
    // frog and holds no snapshot of its fields.
    EXPECT_EQ((*table["a"])["level"], 3) << "reads go to the object itself";
}

}  // namespace
