/*
 * Exercises a table whose values may be thunks, functions that run when the value is first read
 * and are then replaced by their result. Writing null removes a key. The length follows the
 * highest whole-number key written, so it can exceed the number of entries. The walks evaluate
 * pending values as they reach them.
 */
#include "vlplinthlibrary/objects/VLLazyTable.h"

#include <gtest/gtest.h>

#include <set>

using nlohmann::json;
using vl::VLLazyTable;
using vl::VLLazyValue;

TEST(VLLazyTable, AThunkRunsOnceAndItsResultTakesItsPlace) {
    VLLazyTable table;
    int calls = 0;
    table.set("k", VLLazyTable::thunk([&]() -> VLLazyValue { return json(++calls * 10); }));
    EXPECT_TRUE(table.isPending("k"));
    EXPECT_EQ(table.get("k"), 10);
    // A second run of the thunk would give 20.
    EXPECT_EQ(table.get("k"), 10);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(table.isPending("k"));
}

TEST(VLLazyTable, ChainedThunksEvaluateThroughToAPlainValue) {
    VLLazyTable table;
    table.set(1, VLLazyTable::thunk([]() -> VLLazyValue {
                  return VLLazyTable::thunk([]() -> VLLazyValue { return json("deep"); });
              }));
    EXPECT_EQ(table.get(1), "deep");
}

TEST(VLLazyTable, AThunkYieldingNoValueRemovesItsKeyAndShrinksTheLength) {
    VLLazyTable table;
    table.set(1, json("a"));
    table.set(3, VLLazyTable::thunk([]() -> VLLazyValue { return json(); }));
    // A pending value counts towards the length before anyone knows that it will turn out null.
    EXPECT_EQ(table.len(), 3u);
    EXPECT_TRUE(table.get(3).is_null());
    // Reading removed key 3, and as key 2 was never set the length falls back to 1.
    EXPECT_EQ(table.len(), 1u);
}

TEST(VLLazyTable, LengthFollowsTheWriteRule) {
    VLLazyTable table;
    table.set(1, json(1));
    table.set(2, json(2));
    table.set(5, json(5));
    // Writing key 5 moves the length there although 3 and 4 are missing.
    EXPECT_EQ(table.len(), 5u);
    table.set(5, json());
    // Removing the last key searches downwards past the gap to 2.
    EXPECT_EQ(table.len(), 2u);
    table.set(1, json());
    // Removing a key below the end leaves the length alone, even though it opens a gap at 1.
    EXPECT_EQ(table.len(), 2u);
    table.set(2, json());
    // From 2 the search goes down past the missing 1 and ends at 0.
    EXPECT_EQ(table.len(), 0u);
    // Zero, negative and fractional keys are stored without touching the length.
    for (json key : {json(0), json(-1), json(2.5)}) table.set(key, json("x"));
    EXPECT_EQ(table.len(), 0u);
    table.set(json(4.0), json("four"));
    EXPECT_EQ(table.len(), 4u);
    // The key 4.0 was turned into the whole number 4, so both spellings find one entry.
    EXPECT_EQ(table.get(4), "four");
}

TEST(VLLazyTable, PlainValuesPassThroughThunk) {
    VLLazyTable table;
    VLLazyValue five = VLLazyTable::thunk(json(5));
    table.set("n", five);
    EXPECT_FALSE(table.isPending("n"));
    EXPECT_EQ(table.get("n"), 5);
}

TEST(VLLazyTable, ReservedNamesAreStoredButNeverReadBack) {
    VLLazyTable table;
    table.set("len", json(99));
    EXPECT_TRUE(table.get("len").is_null());
    EXPECT_EQ(table.len(), 0u);
    // The entry does exist: a walk finds it, while get hides it.
    ASSERT_TRUE(table.next().has_value());
    EXPECT_EQ(table.next()->first, "len");
}

TEST(VLLazyTable, ArrayPartStopsAtTheFirstGap) {
    VLLazyTable table;
    table.set(1, json("a"));
    table.set(2, VLLazyTable::thunk([]() -> VLLazyValue { return json("b"); }));
    table.set(4, json("c"));
    auto entries = table.ipairs();
    // Key 2 is evaluated and included; the missing key 3 ends the list before 4.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (VLLazyTable::Entry{1, "a"}));
    EXPECT_EQ(entries[1], (VLLazyTable::Entry{2, "b"}));
}

TEST(VLLazyTable, AllEntriesWalkYieldsEveryKeyOnceWhileEvaluating) {
    VLLazyTable table;
    table.set("a", json(1));
    table.set("b", VLLazyTable::thunk([]() -> VLLazyValue { return json(2); }));
    table.set("c", VLLazyTable::thunk([]() -> VLLazyValue { return json(3); }));
    auto walk = table.pairs();
    // A multiset, because a plain set would hide a key that was returned twice.
    std::multiset<std::string> keys;
    int sum = 0;
    while (auto entry = walk.step()) {
        keys.insert(entry->first.get<std::string>());
        sum += entry->second.get<int>();
        table.set("d", json(100));  // a key added meanwhile is not part of the walk
    }
    EXPECT_EQ(keys, (std::multiset<std::string>{"a", "b", "c"}));
    EXPECT_EQ(sum, 6);
}

TEST(VLLazyTable, NextWalksEvaluatedKeysThenPendingOnes) {
    VLLazyTable table;
    table.set("p", VLLazyTable::thunk([]() -> VLLazyValue { return json("pending"); }));
    table.set("e", json("done"));
    auto first = table.next();
    ASSERT_TRUE(first);
    // The evaluated key comes first although the pending one was written earlier.
    EXPECT_EQ(first->first, "e");
    auto second = table.next(first->first);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, (VLLazyTable::Entry{"p", "pending"}));
}
