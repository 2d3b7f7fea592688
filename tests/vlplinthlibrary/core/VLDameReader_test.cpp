// Tests of the level-editor link resolver.
#include "vlplinthlibrary/core/VLDameReader.h"

#include <gtest/gtest.h>

#include "vlplinthlibrary/core/VLError.h"

using namespace vl;
using nlohmann::json;

namespace {

// Two layers hold four items, one of them without a linkId. The link from A to B is there twice
// and 7 links to itself, so the table covers repeated links, self-links and numeric ids at once.
std::shared_ptr<const json> levelTable() {
    return std::make_shared<const json>(json{
        {"layers", json::array({
                       {{"items", json::array({{{"linkId", "A"}, {"kind", "leaf"}}, {{"kind", "rock"}}})}},
                       {{"items", json::array({{{"linkId", "B"}}, {{"linkId", 7}}})}},
                   })},
        {"links", json::array({{{"from", "A"}, {"to", "B"}},
                               {{"from", "A"}, {"to", "B"}},
                               {{"from", 7}, {"to", 7}}})},
    });
}

// Reduces item pointers to their ids, so that lists can be compared by value and in order.
std::vector<json> ids(const std::vector<const DameItem*>& items) {
    std::vector<json> result;
    for (const auto* item : items) result.push_back(item->linkId);
    return result;
}

}  // namespace

TEST(VLDameReader, LinksBecomeReferencesInTheOrderOfTheLinks) {
    auto level = VLDameLevel::resolve(levelTable());
    ASSERT_EQ(level->items().size(), 3u) << "only items with a linkId take part";
    const DameItem* a = level->item("A");
    const DameItem* b = level->item("B");
    const DameItem* seven = level->item(7);
    ASSERT_TRUE(a && b && seven);
    // Repeated links are not merged: A lists B twice and B lists A twice. The self-link of 7 shows
    // up on both of its sides.
    EXPECT_EQ(ids(a->linksTo), (std::vector<json>{"B", "B"}));
    EXPECT_EQ(ids(b->linksFrom), (std::vector<json>{"A", "A"}));
    EXPECT_TRUE(a->linksFrom.empty());
    EXPECT_EQ(ids(seven->linksTo), std::vector<json>{7});
    EXPECT_EQ(ids(seven->linksFrom), std::vector<json>{7});
    EXPECT_EQ((*a->record)["kind"], "leaf") << "the editor's fields pass through";
    // Layers are numbered from 1, so B in the second layer has 2 and not 1.
    EXPECT_EQ(b->layer, 2u);
    EXPECT_EQ(level->item("nobody"), nullptr);
}

TEST(VLDameReader, LevelsWithoutLinksOrLayersComeBackUnchanged) {
    auto table = std::make_shared<const json>(json{{"layers", json::array({{{"items", json::array({{{"linkId", 1}}})}}})}});
    auto level = VLDameLevel::resolve(table);
    EXPECT_TRUE(level->item(1)->linksTo.empty());
    // Compares addresses: the level refers to the table it was given and does not hold a copy.
    EXPECT_EQ(&level->table(), table.get());
    EXPECT_TRUE(VLDameLevel::resolve(std::make_shared<const json>(json::object()))->items().empty());
}

TEST(VLDameReader, ReadingTheSameLevelTwiceDoesNotDuplicateItsLinks) {
    auto shared = levelTable();
    int loads = 0;
    VLDameReader reader([&](const std::string& path) -> std::shared_ptr<const json> {
        ++loads;
        return path == "Levels.level1" ? shared : nullptr;
    });
    auto first = reader.readFile("Levels.level1");
    auto second = reader.readFile("Levels.level1");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->item("A")->linksTo.size(), 2u);
    // The reader does not keep a level alive by itself. While first or second held it, the
    // repeated read returned the same object without loading; after both are reset, the next read
    // loads again.
    first.reset();
    second.reset();
    auto again = reader.readFile("Levels.level1");
    // The loader returns the same table object both times. If links were written into that table,
    // the count here would be 4.
    EXPECT_EQ(again->item("A")->linksTo.size(), 2u) << "a fresh resolution of the same table starts from nothing";
    // Has to be checked before the read of the missing level, which calls the loader once more.
    EXPECT_EQ(loads, 2);
    EXPECT_THROW(reader.readFile("Levels.missing"), Error);
}

TEST(VLDameReader, BrokenLevelsAreRefusedWithoutHalfResolvedLinks) {
    // In order: a layer without items, a good link followed by one to an unknown id, a link
    // without a from, and an array in place of the level table. In the second case the good link
    // comes first, so the failure strikes when part of the links has already been gone through.
    const json broken[] = {
        {{"layers", json::array({{{"name", "no items"}}})}},
        {{"layers", json::array({{{"items", json::array({{{"linkId", "A"}}})}}})},
         {"links", json::array({{{"from", "A"}, {"to", "A"}}, {{"from", "A"}, {"to", "ghost"}}})}},
        {{"links", json::array({{{"to", "A"}}})}},
        json::array(),
    };
    for (const auto& table : broken) {
        EXPECT_THROW(VLDameLevel::resolve(std::make_shared<const json>(table)), Error) << table;
    }
}
