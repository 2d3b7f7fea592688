// VLTableProxy: proxies and read-only views of shared json records.
#include "vlplinthlibrary/core/VLTableProxy.h"

#include "platform/Json.h"

namespace vl {

using json = nlohmann::json;

namespace {

// Gives access to a shared json record through proxies, each made of the shared root and a json
// pointer path, so nested views copy nothing of the source. A read tries the proxy's own entries,
// then the read handler; a write updates an existing own entry, else goes to the write handler,
// else becomes a new own entry. Read-only proxies are the same objects with both handlers preset.
// Iteration takes its keys from the source but its values from that read path, so own entries
// under keys the source lacks are not visited.
const json& emptyRecord() {
    static const json empty = json::object();
    return empty;
}

// The proxy's own entries are kept under the key's json text, so that the
// text "1" and the index 1 stay different keys.
std::string ownKey(const json& key) { return platform::encodeJson(key); }

}  // namespace

VLTableProxy::Ptr VLTableProxy::create(std::shared_ptr<json> source) {
    if (!source) source = std::make_shared<json>(json::object());
    // The constructor is private, so make_shared could not call it; the empty pointer stands for
    // the root itself.
    return Ptr(new VLTableProxy(std::move(source), json::json_pointer()));
}

VLTableProxy::Ptr VLTableProxy::newReadOnly(std::shared_ptr<json> source, WriteHandler onWrite) {
    Ptr proxy = create(std::move(source));
    proxy->readOnly_ = true;
    proxy->read_ = &VLTableProxy::readOnlyRead;
    // While a write handler is set, set() adds no own entries, so nothing hides the source's
    // values from reads.
    proxy->write_ = onWrite ? std::move(onWrite) : readOnlyNewIndex(false);
    return proxy;
}

VLTableProxy::WriteHandler VLTableProxy::readOnlyNewIndex(bool debug, Printer printer) {
    if (!debug) return [](VLTableProxy&, const json&, const json&) {};
    return [printer = std::move(printer)](VLTableProxy&, const json& key, const json&) {
        std::string keyText = key.is_string() ? key.get<std::string>() : platform::encodeJson(key);
        printLine(printer, "WARNING : VLTableProxy : trying to modify a read-only table at key\t" + keyText + "\t.");
    };
}

VLTableProxy::Value VLTableProxy::readOnlyRead(const VLTableProxy& proxy, const json& key) {
    const json* value = proxy.sourceValue(key);
    if (value == nullptr) return {};
    // A new wrapper on every read: views are cheap and never cached.
    if (value->is_object() || value->is_array()) return Value{std::nullopt, proxy.child(key)};
    return Value{*value, nullptr};
}

VLTableProxy::Value VLTableProxy::get(const json& key) const {
    auto own = own_.find(ownKey(key));
    if (own != own_.end()) return Value{*own, nullptr};
    if (read_) return read_(*this, key);
    return {};
}

void VLTableProxy::set(const json& key, const json& value) {
    auto own = own_.find(ownKey(key));
    if (own != own_.end()) {
        // Null means absence, so it removes the own entry, and the next read of this key falls
        // through to the read handler again.
        if (value.is_null()) {
            own_.erase(own);
        } else {
            *own = value;
        }
        return;
    }
    if (write_) {
        write_(*this, key, value);
    } else if (!value.is_null()) {
        own_[ownKey(key)] = value;
    }
}

std::optional<std::pair<json, VLTableProxy::Value>> VLTableProxy::next(const std::optional<json>& key) const {
    const json& table = source();
    if (table.is_object()) {
        const auto& entries = table.get_ref<const json::object_t&>();
        auto it = entries.begin();
        if (key) {
            if (!key->is_string()) return std::nullopt;
            // upper_bound needs no exact match, so iteration can go on after its last key was
            // removed: after "b" in a record holding "a" and "c" it lands on "c".
            it = entries.upper_bound(key->get<std::string>());
        }
        for (; it != entries.end(); ++it) {
            if (!it->second.is_null()) return std::make_pair(json(it->first), get(json(it->first)));
        }
        return std::nullopt;
    }
    if (table.is_array()) {
        std::size_t index = 1;
        if (key) {
            if (!key->is_number_unsigned() && !key->is_number_integer()) return std::nullopt;
            index = key->get<std::size_t>() + 1;
        }
        // Null elements are skipped but keep their place: in [10, null, 30] the step after index 1
        // yields index 3.
        for (; index <= table.size(); ++index) {
            if (!table[index - 1].is_null()) return std::make_pair(json(index), get(json(index)));
        }
    }
    return std::nullopt;
}

std::size_t VLTableProxy::len() const {
    const json& table = source();
    return table.is_array() ? table.size() : 0;
}

const json& VLTableProxy::source() const {
    if (path_.empty()) return *root_;
    // Resolved on every call because the source may have changed since the proxy was made; a path
    // that no longer exists reads as an empty record instead of throwing.
    return root_->contains(path_) ? root_->at(path_) : emptyRecord();
}

const json* VLTableProxy::sourceValue(const json& key) const {
    const json& table = source();
    const json* value = nullptr;
    if (table.is_object() && key.is_string()) {
        auto it = table.find(key.get<std::string>());
        if (it != table.end()) value = &*it;
    } else if (table.is_array() && (key.is_number_unsigned() || key.is_number_integer())) {
        // Read as a signed number so that 0 and negative keys fail the range check rather than
        // wrap to huge indexes.
        auto index = key.get<long long>();
        if (index >= 1 && static_cast<std::size_t>(index) <= table.size()) value = &table[static_cast<std::size_t>(index) - 1];
    }
    return value != nullptr && !value->is_null() ? value : nullptr;
}

VLTableProxy::Ptr VLTableProxy::child(const json& key) const {
    json::json_pointer path = path_;
    if (key.is_string()) {
        path /= key.get<std::string>();
    } else {
        // Keys count from 1 and pointer tokens from 0, so index 2 becomes token 1. The index must
        // be at least 1; readOnlyRead gets here only after sourceValue has accepted the key.
        path /= key.get<std::size_t>() - 1;
    }
    Ptr nested(new VLTableProxy(root_, std::move(path)));
    nested->read_ = read_;
    nested->write_ = write_;
    nested->readOnly_ = readOnly_;
    return nested;
}

}  // namespace vl
