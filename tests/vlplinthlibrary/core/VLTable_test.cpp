// Tests of the table operations: defaults, merges, containment, arrays,
// sorting, shuffling and the weak maps.
#include "vlplinthlibrary/core/VLTable.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Random.h"
#include "vlplinthlibrary/core/VLError.h"

using nlohmann::json;
using vl::VLTable;

TEST(VLTable, InsertDefaultKeysFillsOnlyMissingKeysUnlessOverwriting) {
    struct Case {
        json main, defaults;
        bool overwrite;
        json expected;
    };
    // Only a missing key or a null counts as a gap; false is a value and stays. Nested records are
    // filled key by key: {"x":1} with the defaults {"x":2,"y":3} gives x 1 and y 3. Arrays are
    // filled by position, so [1] with [9,2] becomes [1,2]. If the kinds under a key differ, as
    // with 5 and [1], the default wins only when overwriting.
    const Case cases[] = {
        {json(), {{"a", 1}}, false, {{"a", 1}}},
        {{{"a", false}}, {{"a", true}}, false, {{"a", false}}},
        {{{"a", false}}, {{"a", true}}, true, {{"a", true}}},
        {{{"s", {{"x", 1}}}}, {{"s", {{"x", 2}, {"y", 3}}}}, false, {{"s", {{"x", 1}, {"y", 3}}}}},
        {{{"s", {{"x", 1}}}}, {{"s", {{"x", 2}, {"y", 3}}}}, true, {{"s", {{"x", 2}, {"y", 3}}}}},
        {{{"c", 5}}, {{"c", json::array({1})}}, true, {{"c", json::array({1})}}},
        {{{"c", 5}}, {{"c", json::array({1})}}, false, {{"c", 5}}},
        {{{"keep", "me"}}, json(), false, {{"keep", "me"}}},
        {json::array({1}), json::array({9, 2}), false, json::array({1, 2})},
        {json::array({nullptr, 2}), json::array({1, 5}), false, json::array({1, 2})},
        {{{"gap", nullptr}}, {{"gap", 0}}, false, {{"gap", 0}}},
    };
    for (const auto& c : cases) {
        // The call changes its first argument, so each case works on a copy and c.main stays
        // intact for the failure message.
        json main = c.main;
        json& result = VLTable::insertDefaultKeys(main, c.defaults, c.overwrite);
        // The result is the argument itself and not a new table.
        EXPECT_EQ(&result, &main);
        EXPECT_EQ(main, c.expected) << c.main << " <- " << c.defaults << " overwrite " << c.overwrite;
    }
}

TEST(VLTable, InsertDefaultKeysChangesNestedRecordsInPlaceAndRefusesMixedKinds) {
    json main = {{"s", {{"x", 1}}}};
    // The address is kept to show that the nested record is extended where it stands. A replaced
    // record could have the right content and still break code that holds a reference to it.
    const json* inner = &main["s"];
    VLTable::insertDefaultKeys(main, {{"s", {{"y", 3}}}});
    EXPECT_EQ(&main["s"], inner);
    EXPECT_EQ(main["s"]["y"], 3);

    json record = {{"a", 1}};
    // The record has keys and the defaults have positions, so there is no sensible way to fill one
    // from the other.
    EXPECT_THROW(VLTable::insertDefaultKeys(record, json::array({1})), vl::Error);
}

TEST(VLTable, MergeIsDeepAndLetsFalseOverwrite) {
    json target = {{"a", {{"x", 1}}}, {"b", 2}, {"only", true}, {"flag", true}};
    const json* inner = &target["a"];
    // The records under "a" are joined, the number under "b" gives way to a record, and "only"
    // stays because the second table does not name it. False replaces true, as it counts as a
    // value.
    json& result = VLTable::merge(target, {{"a", {{"y", 2}}}, {"b", {{"z", 1}}}, {"flag", false}});
    EXPECT_EQ(&result, &target);
    EXPECT_EQ(&target["a"], inner);
    EXPECT_EQ(target, (json{{"a", {{"x", 1}, {"y", 2}}}, {"b", {{"z", 1}}}, {"only", true}, {"flag", false}}));

    json array = json::array({nullptr, json::array({1})});
    // A null in the second array leaves the target alone: [1] with [null,2] gives [1,2]. The
    // target's own null becomes 7, and 9 is added past its old end.
    VLTable::merge(array, json::array({7, json::array({nullptr, 2}), 9}));
    EXPECT_EQ(array, json::array({7, json::array({1, 2}), 9}));
}

TEST(VLTable, CopiesAreIndependentOfTheirSource) {
    json source = json::array({1, json::array({2})});
    json deep = VLTable::copy(source);
    json shallow = VLTable::shallowcopy(source);
    // The change is made inside the nested array, where shared content would show. The shallow
    // copy is not affected either, since a json value owns its nested values.
    source[1][0] = 3;
    EXPECT_EQ(deep, json::array({1, json::array({2})}));
    EXPECT_EQ(shallow, json::array({1, json::array({2})}));
    EXPECT_EQ(VLTable::deepcopy(source), source);
}

TEST(VLTable, CompareAlternatesRolesAndEqualsTestsBothWays) {
    struct Case {
        json first, second;
        bool compare, equals;
    };
    // At the top, compare() looks for the keys of the second table in the first; one level down
    // the roles swap. So {"n":{"x":1}} against {"n":{"x":1,"y":2}} passes, because the inner x is
    // looked for in the second table, while the reverse order misses y. equals() needs both
    // directions to hold and therefore rejects both. 1 and 1.0 count as equal.
    const Case cases[] = {
        {{{"a", 1}, {"b", 2}}, {{"a", 1}}, true, false},
        {{{"a", 1}}, {{"a", 1}, {"b", 2}}, false, false},
        {{{"n", {{"x", 1}}}}, {{"n", {{"x", 1}, {"y", 2}}}}, true, false},
        {{{"n", {{"x", 1}, {"y", 2}}}}, {{"n", {{"x", 1}}}}, false, false},
        {{{"a", false}}, {{"a", false}}, true, true},
        {{{"a", false}}, json::object(), true, false},
        {json::object(), json::object(), true, true},
        {{{"a", 1}}, {{"a", 1.0}}, true, true},
        {{{"a", json::array({1, 2})}}, {{"a", json::array({1, 2})}}, true, true},
        {{{"a", {{"x", 1}}}}, {{"a", 1}}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VLTable::compare(c.first, c.second), c.compare) << c.first << " vs " << c.second;
        EXPECT_EQ(VLTable::equals(c.first, c.second), c.equals) << c.first << " vs " << c.second;
    }
}

TEST(VLTable, LookupsUsePlainEquality) {
    // The number 5 and the text "5" are different values, so the text is found only at the fourth
    // place. Positions count from 1.
    json array = json::array({5, 6, 5, "5"});
    EXPECT_EQ(VLTable::indexOf(array, 5), 1u);
    EXPECT_EQ(VLTable::indexOf(array, "5"), 4u);
    // Nothing found is an empty optional, not a position of 0.
    EXPECT_EQ(VLTable::indexOf(json::array(), 1), std::nullopt);
    EXPECT_EQ(VLTable::instances(array, 5), 2u);
    // search() answers a position for an array and the key for a record, so its result is a json
    // value.
    EXPECT_EQ(VLTable::search(array, 6), json(2));
    // False can be searched for like other values; the result is the key, so a hit cannot be
    // mistaken for a miss.
    EXPECT_EQ(VLTable::search({{"k", false}}, false), json("k"));
    EXPECT_EQ(VLTable::search({{"k", 1}}, 2), std::nullopt);
}

TEST(VLTable, ArrayCombinationsStopAtTheFirstGap) {
    json target = json::array({1, 2});
    // The null ends the second array, so 3 is added and the 5 behind it is not.
    VLTable::concatArray(target, json::array({3, nullptr, 5}));
    EXPECT_EQ(target, json::array({1, 2, 3}));

    json united = json::array({1});
    // An item is added only if the target does not hold it yet, and that includes items added a
    // moment ago: the second 2 is skipped.
    VLTable::unionArray(united, json::array({1, 2, 2}));
    EXPECT_EQ(united, json::array({1, 2}));

    // The gap counts in the first array too: the 9 behind it is dropped and the 2 follows directly
    // after the 1.
    EXPECT_EQ(VLTable::concatArrayCopy(json::array({1, nullptr, 9}), json::array({2})), json::array({1, 2}));
}

TEST(VLTable, SwapExchangesValuesAndMovesAbsence) {
    json record = {{"a", 1}, {"b", false}};
    VLTable::swap(record, "a", "b");
    EXPECT_EQ(record, (json{{"a", false}, {"b", 1}}));
    // "a" holds false by now. The value moves to "missing", and "a" is removed instead of being
    // left with a null.
    VLTable::swap(record, "a", "missing");
    EXPECT_EQ(record, (json{{"b", 1}, {"missing", false}}));

    json array = json::array({1, 2, 3});
    VLTable::swap(array, 1, 3);
    EXPECT_EQ(array, json::array({3, 2, 1}));
    // Absence can be moved in a record but not in an array: position 4 lies past the end of three
    // items and is an error.
    EXPECT_THROW(VLTable::swap(array, 1, 4), vl::Error);
}

TEST(VLTable, QuicksortOrdersByTheGivenLessAndKeepsShortRanges) {
    json array = json::array({3, 1, 2});
    VLTable::quicksort(array);
    EXPECT_EQ(array, json::array({1, 2, 3}));
    // The bounds count from 1 and include both ends; leaving out the upper one means up to the
    // last item. With a greater-than test the order is descending.
    VLTable::quicksort(array, 1, std::nullopt, [](const json& a, const json& b) { return a > b; });
    EXPECT_EQ(array, json::array({3, 2, 1}));

    json untouched = json::array({3, 1, 2});
    // A range of one item, a reversed range and one that ends before the first position all have
    // nothing to sort and must leave the array as it is.
    VLTable::quicksort(untouched, 2, 2);
    VLTable::quicksort(untouched, 3, 1);
    VLTable::quicksort(untouched, 1, 0);
    EXPECT_EQ(untouched, json::array({3, 1, 2}));

    // The value 2 appears twice, and both copies must survive the sort.
    json larger = json::array({9, 4, 7, 1, 8, 2, 2, 6, 0, 5});
    VLTable::quicksort(larger);
    EXPECT_EQ(larger, json::array({0, 1, 2, 2, 4, 5, 6, 7, 8, 9}));
}

TEST(VLTable, PartitionPlacesThePivotAtItsSortedPlace) {
    json array = json::array({5, 1, 4, 2, 3});
    // Three values are smaller than 4, so the pivot ends at place 1 + 3 = 4, which is index 3 when
    // counted from 0. The order among the smaller ones is left open, so only their size is
    // checked.
    auto store = VLTable::partition(array, 1, 5, 3);  // pivot value 4
    EXPECT_EQ(store, 4u);
    EXPECT_EQ(array[3], 4);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_LT(array[i], 4);
}

TEST(VLTable, ShuffleIsRepeatableWithASeedAndRefusesNull) {
    json first = json::array({1, 2, 3, 4, 5, 6, 7, 8});
    json second = first;
    // Two generators with the same seed are needed, because drawing from one moves it on and a
    // second shuffle with it would differ.
    platform::Random a(42), b(42);
    VLTable::shuffle(first, a);
    VLTable::shuffle(second, b);
    EXPECT_EQ(first, second);
    // Sorting a shuffled copy shows that no item was lost or doubled.
    json sorted = first;
    VLTable::quicksort(sorted);
    EXPECT_EQ(sorted, json::array({1, 2, 3, 4, 5, 6, 7, 8}));

    // A default json value is null, not an empty array.
    json nothing;
    try {
        VLTable::shuffle(nothing, a);
        FAIL() << "shuffle of null must throw";
    } catch (const vl::Error& error) {
        EXPECT_STREQ(error.what(), "table.shuffle() expected a table, got nil");
    }
}

TEST(VLTable, SortElemDrawsAnItemOrNothing) {
    platform::Random random(7);
    // An empty array has nothing to draw, so callers must test the answer before they dereference
    // it. The loop below can skip that because its array has two items.
    EXPECT_EQ(VLTable::sortElem(json::array(), random), std::nullopt);
    json items = json::array({"a", "b"});
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(VLTable::indexOf(items, *VLTable::sortElem(items, random)));
}

TEST(VLTable, WeakMapsForgetEntriesWhoseObjectsAreGone) {
    // Here the key is held weakly and the value is owned by the map.
    vl::WeakDictionary<int, std::string> dictionary;
    auto key = std::make_shared<int>(1);
    dictionary.set(key, "value");
    ASSERT_NE(dictionary.find(key), nullptr);
    EXPECT_EQ(dictionary.size(), 1u);
    // This was the only owner of the key, so the entry no longer counts, without a call to the
    // map.
    key.reset();
    EXPECT_EQ(dictionary.size(), 0u);

    // The other way round: the key is an ordinary value and the mapped object is held weakly, so
    // the table does not keep it alive.
    vl::WeakTable<std::string, int> table;
    auto value = std::make_shared<int>(5);
    table.set("five", value);
    EXPECT_EQ(table.find("five"), value);
    value.reset();
    // A lookup of an entry whose object is gone answers null, the same as for one that was never
    // set.
    EXPECT_EQ(table.find("five"), nullptr);
    EXPECT_EQ(table.size(), 0u);
}
