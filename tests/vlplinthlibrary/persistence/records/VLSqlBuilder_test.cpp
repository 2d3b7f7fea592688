// Tests of the SQL statement builder: quoting and statement texts.
#include <gtest/gtest.h>

#include "platform/Sql.h"
#include "vlplinthlibrary/persistence/records/VLSqlBuilder.h"

using nlohmann::json;
namespace sql = vl::sql;

// Pins the exact text of two kinds of statements: those with values quoted inline, and those of
// sql::bound, which leave numbered placeholders in the text and return the values beside it.
// Identifiers are quoted in both, and the bound builders also refuse names that are not plain.
// Several tests run the result on an in-memory database to show that awkward names and values stay
// data.
TEST(VLSqlBuilder, QuotesValuesAndPassesOnlyExpressions) {
    EXPECT_EQ(sql::quote(json("O'Neil")), "'O''Neil'");
    // A number is written as quoted text too, so 5 becomes '5'.
    EXPECT_EQ(sql::quote(json(5)), "'5'");
    EXPECT_EQ(sql::quote(json(nullptr)), "NULL");
    EXPECT_EQ(sql::quote(json(true)), "'true'");
    // Text that looks like a sub-select is still data.
    EXPECT_EQ(sql::quote(json("(select 1)")), "'(select 1)'");
    // A sub-select passes unquoted because of its type, not its content; the same words as a JSON
    // text are quoted.
    EXPECT_EQ(sql::quote(sql::subselect("id", "t")), "(select id from \"t\")");
    // The delimiter and the escape mark can be chosen: here a double quote inside the text gets a
    // backslash instead of being doubled.
    EXPECT_EQ(sql::quote(json("a\"b"), '"', "\\"), "\"a\\\"b\"");
    EXPECT_EQ(sql::escape(std::string("a'b'"), '\'', "\\"), "a\\'b\\'");
    // No text in gives no text out, so a missing value stays apart from an empty one.
    EXPECT_FALSE(sql::escape(std::nullopt, '\'', "'").has_value());
}

TEST(VLSqlBuilder, BuildsStatementsWithSortedConditions) {
    // Given as b, a but written as a, b: the columns come out sorted, which keeps the statement
    // texts predictable.
    sql::SqlAssignments record{{"b", json(2)}, {"a", json("x")}};
    EXPECT_EQ(sql::AND(record), "\"a\"='x' AND \"b\"='2'");
    EXPECT_EQ(sql::select("*", "items"), "select * from \"items\"");
    EXPECT_EQ(sql::select("COUNT(*) AS count", "t", "a='1'", "limit 1"),
              "select COUNT(*) AS count from \"t\" where a='1' limit 1");
    EXPECT_EQ(sql::insert("t", record), "insert into \"t\" (\"a\",\"b\") values ('x','2')");
    EXPECT_EQ(sql::update("t", &record, "id='1'"), "update \"t\" set \"a\"='x',\"b\"='2' where id='1'");
    // Without assignments the set part is left out.
    EXPECT_EQ(sql::update("t"), "update \"t\"");
    EXPECT_EQ(sql::deleteFrom("t", "id='3'"), "delete from \"t\" where id='3'");
    // An empty condition drops the where clause, so the statement covers the whole table.
    EXPECT_EQ(sql::deleteFrom("t"), "delete from \"t\"");
}

TEST(VLSqlBuilder, NamesAreQuotedAsSqliteIdentifiers) {
    EXPECT_EQ(sql::quoteIdentifier("plain"), "\"plain\"");
    EXPECT_EQ(sql::quoteIdentifier("a\"b"), "\"a\"\"b\"");
    // A hostile column name stays one name: the statement makes one column and drops nothing.
    auto db = platform::SqlDatabase::open(":memory:");
    ASSERT_TRUE(db);
    const std::string hostile = "x\" TEXT); DROP TABLE keep; --";
    ASSERT_TRUE(db->exec("CREATE TABLE keep (v TEXT); CREATE TABLE t (" + sql::quoteIdentifier(hostile) + " TEXT)"));
    sql::SqlAssignments record{{hostile, json("v")}};
    ASSERT_TRUE(db->exec(sql::insert("t", record)));
    // The condition quotes the same name again, so it finds the row only if both places spell the
    // column alike.
    auto rows = db->query(sql::select("*", "t", sql::AND(record)));
    ASSERT_TRUE(rows.status);
    EXPECT_EQ(rows.rows.size(), 1u);
    // The query succeeds only while the table keep still exists.
    EXPECT_TRUE(db->query("SELECT * FROM keep").status);
}

TEST(VLSqlBuilder, BoundValuesStayOutOfTheTextAndReadBackExactly) {
    auto db = platform::SqlDatabase::open(":memory:");
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->exec("CREATE TABLE keep (v TEXT); CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)"));
    const std::vector<std::string> values = {"O'Neil", "It's \"both\"", "x'); DROP TABLE keep; --", "?1", "", "NULL"};
    for (const auto& value : values) {
        SCOPED_TRACE(value);
        auto insert = sql::bound::insert("t", {{"v", value}});
        EXPECT_EQ(insert.text, "insert into \"t\" (\"v\") values (?1)");
        ASSERT_TRUE(db->query(insert.text, insert.params).status);
        // The values all differ, so each search finds just the row inserted in its own round.
        auto select = sql::bound::select("v", "t", {{"v", value}});
        auto rows = db->query(select.text, select.params);
        ASSERT_EQ(rows.rows.size(), 1u);
        EXPECT_EQ(std::get<std::string>(rows.rows[0].values[0]), value);
    }
    EXPECT_TRUE(db->query("SELECT * FROM keep").status);
    auto update = sql::bound::update("t", {{"v", "b"}, {"id", 9}}, {{"id", 1}});
    // Numbering runs on from the set part into the condition: id=9 is ?1, v="b" is ?2 and the old
    // id=1 is ?3, with params in that order.
    EXPECT_EQ(update.text, "update \"t\" set \"id\"=?1,\"v\"=?2 where \"id\"=?3");
    EXPECT_EQ(update.params, (std::vector<platform::SqlValue>{std::int64_t{9}, std::string("b"), std::int64_t{1}}));
    // A null is still bound as a parameter, as SqlNull, not skipped.
    EXPECT_EQ(sql::bound::deleteFrom("t", {{"id", nullptr}}).params, std::vector<platform::SqlValue>{platform::SqlNull{}});
    EXPECT_EQ(sql::bound::insert("t", {}).text, "insert into \"t\" default values");
}

TEST(VLSqlBuilder, BoundStatementsRefuseNamesThatAreNotPlain) {
    // Each name breaks the rule in its own way, such as a leading digit in 1st or letters outside
    // ASCII in the last one.
    for (const std::string name : {"", "1st", "two words", "x\"; DROP TABLE keep; --", "a-b", "caf\xc3\xa9"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(sql::isPlainName(name));
        try {
            sql::bound::insert("t", {{name, 1}});
            FAIL();
        } catch (const sql::NameError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Not a plain SQL column name (letters, digits and '_', not starting with a digit): '" + name + "'");
        }
        // The table name is held to the same rule as the columns.
        EXPECT_THROW(sql::bound::select("*", name), sql::NameError);
    }
    // A leading underscore is allowed, and so is a digit after the first character.
    EXPECT_TRUE(sql::isPlainName("_shop_item2"));
}
