// Tests of the record layer: save, finders, counts, relations, connections.
#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "vlplinthlibrary/persistence/records/VLRecord.h"

using nlohmann::json;
using vl::AttributeOptions;
using vl::AttributeType;

namespace {

// Gives each test a private database file with one record class, Shop.Item, mapped to the table
// shop_item. The class is declared first, then its attributes, then the connection, and the table
// is created through that connection. Records are made from JSON values, saved, and read back
// through finders that return lists of records. The tests also pin the exact error texts and the
// statements seen by the trace.
struct Fixture {
    // Declared before records, so it is destroyed after them and the directory outlives the open
    // connections.
    testsupport::TempDir dir;
    vl::VLRecords records;
    std::shared_ptr<vl::VLRecordClass> items;

    Fixture() {
        items = records.persistent("Shop.Item");
        items->hasP("name", {AttributeType::Text});
        items->hasP("info", {AttributeType::Serializable});
        items->hasP("owned", {AttributeType::Bool});
        items->establishConnection(dir / "data.db");
        // owned is a Bool attribute in a TEXT column: it is stored as the word "false", which the
        // count by condition further down relies on.
        items->execute(
            "CREATE TABLE IF NOT EXISTS shop_item (id INTEGER PRIMARY KEY, name TEXT, info TEXT, owned TEXT)");
    }
};

}  // namespace

TEST(VLRecord, SavesInsertsThenUpdatesAndKeepsValuesExact) {
    Fixture f;
    EXPECT_EQ(f.items->tableName(), "shop_item");
    EXPECT_EQ(f.items->getNumberOfRow(), 0);
    auto record = f.items->make({{"name", "O'Neil"}, {"info", {{"a", {1, 2}}}}, {"owned", false}});
    // The first save of a record inserts it and returns the new key; as the record is then stored,
    // the next save updates the same row and the count stays 1.
    json key = f.items->save(*record);
    EXPECT_EQ(key, 1);
    EXPECT_TRUE(record->isStored());
    record->set("name", "name");  // a column's name as a value stays text
    f.items->save(*record);
    EXPECT_EQ(f.items->getNumberOfRow(), 1);

    // A number given to find is looked up as the primary key.
    auto found = f.items->find(json(1));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->get("name"), "name");
    EXPECT_EQ(found[0]->get("info"), json({{"a", {1, 2}}}));
    EXPECT_EQ(found[0]->get("owned"), false);

    auto quoted = f.items->create({{"name", "It's 'quoted'"}});
    EXPECT_EQ(f.items->findBy("name", "It's 'quoted'").size(), 1u);
    EXPECT_EQ(f.items->findWhere("name = ?1", {"It's 'quoted'"}).front()->get("id"), quoted->get("id"));
    // With a numeric key a text is the caller's where clause.
    EXPECT_EQ(f.items->find(json("name = 'name'")).front()->get("id"), 1);
    // Only the first record matches: the second was created without a value for owned, and NULL
    // does not equal 'false'.
    EXPECT_EQ(f.items->getNumberOfRow("owned = ?1", {"false"}), 1);
    f.items->remove(*quoted);
    EXPECT_EQ(f.items->getNumberOfRow(), 1);
}

TEST(VLRecord, ReportsMisuseWithTheLayersMessages) {
    Fixture f;
    EXPECT_THROW(f.items->findBy("name", json()), vl::RecordError);
    try {
        f.items->findBy("name", json());
    } catch (const vl::RecordError& error) {
        EXPECT_STREQ(error.what(), "Cannot find without a value");
    }
    try {
        // A number is a key and a text is a condition; a list is neither, and the message names
        // the JSON type received.
        f.items->find(json::array({1}));
        ADD_FAILURE() << "a list is neither a key nor a condition";
    } catch (const vl::RecordError& error) {
        EXPECT_STREQ(error.what(), "bad argument #2 to 'find' (number or string expected, got array)");
    }
    // Values are checked against the attribute type when the record is made, before any save: name
    // is Text, so 5 is refused.
    EXPECT_THROW(f.items->make({{"name", 5}}), vl::RecordError);
    auto lonely = f.records.persistent("Lonely");
    try {
        lonely->find();
        FAIL();
    } catch (const vl::RecordError& error) {
        EXPECT_STREQ(error.what(), "No connection for class Lonely");
    }
    try {
        // A relation can only name a class already declared in the same VLRecords.
        lonely->hasOne("Nobody");
        FAIL();
    } catch (const vl::RecordError& error) {
        EXPECT_STREQ(error.what(), "Unknown class Nobody");
    }
}

TEST(VLRecord, CreateListAndSharedConnections) {
    Fixture f;
    auto list = f.items->createAll(json::array({{{"name", "a"}}, {{"name", "b"}}}));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->get("name"), "a");
    // Keys follow the order of the list, so "b" gets 2.
    EXPECT_EQ(list[1]->get("id"), 2);

    auto other = f.records.persistent("Other");
    other->establishConnection(f.dir / "data.db");
    // Connections are shared by path: both classes opened the same file and hold the same object,
    // so closing it through one leaves the other with none.
    EXPECT_EQ(other->connection(), f.items->connection());
    other->closeConnection();
    EXPECT_EQ(f.items->connection(), nullptr);
    // Re-established from the recorded path when needed.
    EXPECT_EQ(f.items->getNumberOfRow(), 2);
}

TEST(VLRecord, HasOneAndHasMany) {
    Fixture f;
    auto owners = f.records.persistent("Owner");
    owners->hasP("title", {AttributeType::Text});
    // The attribute name comes from the related table: shop_item gives shop_items for many, while
    // hasOne on Owner gives owner.
    std::string itemsAttribute = owners->hasMany("Shop.Item");
    EXPECT_EQ(itemsAttribute, "shop_items");
    std::string ownerAttribute = f.items->hasOne("Owner");
    EXPECT_EQ(ownerAttribute, "owner");
    owners->establishConnection(f.dir / "data.db");
    owners->execute("CREATE TABLE IF NOT EXISTS owner (id INTEGER PRIMARY KEY, title TEXT)");
    // Declaring the relation does not add a column to the table, so the test adds the one that
    // links an item to its owner.
    f.items->execute("ALTER TABLE shop_item ADD COLUMN owner_id INTEGER");

    auto owner = owners->make({{"title", "frog"}});
    auto first = f.items->make({{"name", "x"}});
    auto second = f.items->make({{"name", "y"}});
    owner->setMany(itemsAttribute, {first, second});
    // The items were never saved on their own; saving the owner is the one save that this relation
    // needs.
    owners->save(*owner);
    auto items = owner->getMany(itemsAttribute);
    ASSERT_EQ(items.size(), 2u);
    auto back = items[1]->getOne("owner");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->get("title"), "frog");
    // An Owner record is not a Shop.Item, so the list is refused.
    EXPECT_THROW(owner->setMany(itemsAttribute, {owner}), vl::RecordError);
}

TEST(VLRecord, TraceSeesEveryStatementWithValuesBoundNotInlined) {
    Fixture f;
    std::vector<std::string> lines;
    // Set after the fixture has created its table, so the two lines expected are those of the
    // create call alone.
    f.records.trace = [&](std::string_view line) { lines.emplace_back(line); };
    f.items->create({{"name", "x'); DROP TABLE shop_item; --"}});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "#");
    EXPECT_EQ(lines[1], "insert into \"shop_item\" (\"name\") values (?1)");
    EXPECT_EQ(f.items->getNumberOfRow(), 1);
    EXPECT_EQ(f.items->find().front()->get("name"), "x'); DROP TABLE shop_item; --");
}

TEST(VLRecord, ARecordWithoutValuesSavesIntoATableNamedLikeAKeyword) {
    Fixture f;
    auto orders = f.records.persistent("Order");
    orders->establishConnection(f.dir / "data.db");
    // order is an SQL keyword, so the name must be quoted here, as the layer quotes it in its own
    // statements.
    orders->execute("CREATE TABLE \"order\" (id INTEGER PRIMARY KEY)");
    // No values are set, so the insert has no column to list and the database assigns the key.
    auto order = orders->make();
    EXPECT_EQ(orders->save(*order), 1);
    EXPECT_EQ(orders->getNumberOfRow(), 1);
}

TEST(VLRecord, NamesThatAreNotPlainAreRefusedWhenDeclared) {
    Fixture f;
    EXPECT_THROW(f.records.persistent("My Items"), vl::sql::NameError);
    vl::RecordClassOptions keyed;
    // The primary key's name goes into statements as well, so it is checked at declaration like
    // the class name.
    keyed.primaryKey = "id; --";
    EXPECT_THROW(f.records.persistent("Keyed", keyed), vl::sql::NameError);
    try {
        f.items->hasP("price\" REAL", {AttributeType::Number});
        FAIL();
    } catch (const vl::sql::NameError& error) {
        EXPECT_STREQ(error.what(),
                     "Not a plain SQL column name (letters, digits and '_', not starting with a digit): 'price\" REAL'");
    }
    // The column name is checked too, not just the value: it becomes part of the text and cannot
    // be bound.
    EXPECT_THROW(f.items->findBy("name\" OR 1=1 --", "x"), vl::sql::NameError);
    EXPECT_EQ(f.items->storedAttributes().size(), 4u);  // id, name, info, owned: nothing half-declared
}
