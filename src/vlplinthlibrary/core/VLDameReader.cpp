// VLDameReader: link resolution of level-editor exports.
#include "vlplinthlibrary/core/VLDameReader.h"

#include "platform/Json.h"
#include "vlplinthlibrary/core/VLError.h"

namespace vl {

using json = nlohmann::json;

namespace {

// Turns a level table into items that hold pointers to the items they link to. readFile answers a
// level it still holds, or loads the table and hands it to resolve. There, the layers fill the
// item list and the id index, the links are then checked into pairs of positions, and only then do
// pointers go into the items. Those pointers aim into the level's own vector, so the vector must
// not grow or be reordered once links are set.
const json& arrayOrEmpty(const json& table, const char* key) {
    static const json empty = json::array();
    if (!table.is_object()) return empty;
    auto it = table.find(key);
    return it != table.end() && it->is_array() ? *it : empty;
}

// The JSON text is the key, so the number 7 and the string "7" are different ids.
std::string idText(const json& id) { return platform::encodeJson(id); }

}  // namespace

std::shared_ptr<VLDameLevel> VLDameLevel::resolve(std::shared_ptr<const json> table, const std::string& name) {
    if (!table || !table->is_object()) throw Error("VLDameReader : readFile - '" + name + "' is not a level table");
    auto level = std::make_shared<VLDameLevel>();
    level->table_ = std::move(table);
    const json& layers = arrayOrEmpty(*level->table_, "layers");
    for (std::size_t l = 0; l < layers.size(); ++l) {
        const json& layer = layers[l];
        auto items = layer.is_object() ? layer.find("items") : layer.end();
        if (!layer.is_object() || items == layer.end() || !items->is_array()) {
            throw Error("VLDameReader : readFile - layer " + std::to_string(l + 1) + " of '" + name +
                        "' has no items");
        }
        for (std::size_t i = 0; i < items->size(); ++i) {
            const json& record = (*items)[i];
            auto linkId = record.is_object() ? record.find("linkId") : record.end();
            if (!record.is_object() || linkId == record.end() || linkId->is_null()) continue;
            // The size before the push is the position the new item gets. A repeated id moves the
            // index to the later item, while the earlier one stays in the list.
            level->byId_[idText(*linkId)] = level->items_.size();
            // The record pointer aims into the table, which the level keeps alive through table_.
            level->items_.push_back(DameItem{&record, *linkId, l + 1, i + 1, {}, {}});
        }
    }

    // Check every link first, so a bad one leaves nothing half resolved.
    const json& links = arrayOrEmpty(*level->table_, "links");
    // Positions stay valid whatever the vector does, so pairs are kept here instead of pointers.
    std::vector<std::pair<std::size_t, std::size_t>> resolved;
    for (std::size_t k = 0; k < links.size(); ++k) {
        auto find = [&](const char* end) -> std::size_t {
            const json& link = links[k];
            auto id = link.is_object() ? link.find(end) : link.end();
            auto item = id == link.end() ? level->byId_.end() : level->byId_.find(idText(*id));
            if (item == level->byId_.end()) {
                throw Error("VLDameReader : readFile - link " + std::to_string(k + 1) + " of '" + name + "' has a '" +
                            end + "' that names no item");
            }
            return item->second;
        };
        // A separate statement fixes the order: when both ends are bad, the error names "from".
        std::size_t from = find("from");
        resolved.emplace_back(from, find("to"));
    }
    // The list has its final size by now, so addresses of its elements hold. An item linked to
    // itself appears in both of its own lists.
    for (auto [from, to] : resolved) {
        level->items_[from].linksTo.push_back(&level->items_[to]);
        level->items_[to].linksFrom.push_back(&level->items_[from]);
    }
    return level;
}

const DameItem* VLDameLevel::item(const json& linkId) const {
    auto it = byId_.find(idText(linkId));
    return it == byId_.end() ? nullptr : &items_[it->second];
}

std::shared_ptr<const VLDameLevel> VLDameReader::readFile(const std::string& modulePath) {
    if (auto held = levels_.find(modulePath)) return held;
    // An empty loader ends in the same error as a module that is not found.
    auto table = loader_ ? loader_(modulePath) : nullptr;
    if (!table) throw Error("VLDameReader : readFile - no level module '" + modulePath + "'");
    auto level = VLDameLevel::resolve(std::move(table), modulePath);
    // Stored only after resolve succeeds, so a malformed level is tried afresh on the next read.
    levels_.set(modulePath, level);
    return level;
}

}  // namespace vl
