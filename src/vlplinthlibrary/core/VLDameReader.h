// VLDameReader: reads a level exported by the level editor (layers of items
// and a list of links between items, a JSON data module) and resolves the
// links into direct references between the items, so game code follows an
// item's links without looking ids up. The level table itself is shared and
// left unchanged; the resolved links live beside it.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLTable.h"

namespace vl {

// An item that carries a "linkId", with the items it links to and the items
// that link to it, each in the order of the level's links (a link given
// twice appears twice).
struct DameItem {
    const nlohmann::json* record = nullptr;  // the item's record in the level table
    nlohmann::json linkId;
    std::size_t layer = 0;  // 1-based layer and item positions
    std::size_t index = 0;
    std::vector<const DameItem*> linksTo;
    std::vector<const DameItem*> linksFrom;
};

class VLDameLevel {
public:
    VLDameLevel() = default;
    // The items point at each other: a level is shared, never copied.
    VLDameLevel(const VLDameLevel&) = delete;
    VLDameLevel& operator=(const VLDameLevel&) = delete;

    // Resolves the links of a level table; throws vl::Error for a layer
    // without "items" or a link naming an id no item carries, before
    // anything is resolved.
    static std::shared_ptr<VLDameLevel> resolve(std::shared_ptr<const nlohmann::json> table,
                                                const std::string& name = "level");

    const nlohmann::json& table() const { return *table_; }
    // Every item with a "linkId", in layer and item order.
    const std::vector<DameItem>& items() const { return items_; }
    // The item that holds `linkId` (a later item with the same id wins), or null.
    const DameItem* item(const nlohmann::json& linkId) const;

private:
    std::shared_ptr<const nlohmann::json> table_;
    std::vector<DameItem> items_;
    std::map<std::string, std::size_t> byId_;  // linkId's json text -> index in items_
};

class VLDameReader {
public:
    // Finds a level table by module path; the module loader supplies it.
    // Null when there is no such module.
    using LevelLoader = std::function<std::shared_ptr<const nlohmann::json>(const std::string& modulePath)>;

    explicit VLDameReader(LevelLoader loader) : loader_(std::move(loader)) {}

    // The level of `modulePath` with its links resolved. While a reader still
    // holds the level, reading the path again answers the same level, so its
    // links are never added twice. Throws vl::Error for a missing or
    // malformed level.
    std::shared_ptr<const VLDameLevel> readFile(const std::string& modulePath);

private:
    LevelLoader loader_;
    WeakTable<std::string, VLDameLevel> levels_;
};

}  // namespace vl
