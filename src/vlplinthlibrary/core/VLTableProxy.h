// VLTableProxy: objects that stand for a json record with their own
// iteration and length. A plain proxy reads nothing of its source by itself
// (callers add a read handler for typed views); a read-only proxy reads the
// source, wraps nested records in new read-only proxies and drops writes.
// Proxies hold their source by reference (shared), so changes of the source
// show through at once and a proxy keeps its source alive.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLHelpers.h"

namespace vl {

class VLTableProxy {
public:
    using json = nlohmann::json;
    using Ptr = std::shared_ptr<VLTableProxy>;

    // What a read yields: nothing (absent), a plain value, or a nested proxy.
    struct Value {
        std::optional<json> plain;
        Ptr table;
        bool absent() const { return !plain && !table; }
    };
    using ReadHandler = std::function<Value(const VLTableProxy& proxy, const json& key)>;
    using WriteHandler = std::function<void(VLTableProxy& proxy, const json& key, const json& value)>;

    // A plain proxy of `source` (an empty record when null).
    static Ptr create(std::shared_ptr<json> source);
    // A read-only proxy; writes go to `onWrite` (readOnlyNewIndex(false) when empty).
    static Ptr newReadOnly(std::shared_ptr<json> source, WriteHandler onWrite = {});
    // The write handler of read-only proxies: with `debug` it prints
    // "WARNING : VLTableProxy : trying to modify a read-only table at key\t<key>\t.",
    // otherwise it does nothing. Decided once, when the handler is made.
    static WriteHandler readOnlyNewIndex(bool debug, Printer printer = {});

    void setReadHandler(ReadHandler handler) { read_ = std::move(handler); }
    void setWriteHandler(WriteHandler handler) { write_ = std::move(handler); }

    // The proxy's own entry under `key` when it holds one, else the read
    // handler's answer, else absent.
    Value get(const json& key) const;
    // Replaces the proxy's own entry when it holds one; else hands the write
    // to the write handler; else stores it as the proxy's own entry.
    void set(const json& key, const json& value);

    // The key after `key` in the source (the first one for nothing), with
    // the value read from the proxy; nothing when the iteration is over.
    std::optional<std::pair<json, Value>> next(const std::optional<json>& key) const;
    // Every key of the source with the value read from the proxy.
    template <class Fn>
    void pairs(Fn&& fn) const {
        for (auto entry = next(std::nullopt); entry; entry = next(entry->first)) fn(entry->first, entry->second);
    }
    // The source's array length now.
    std::size_t len() const;
    // Every index 1..len (len fixed at the start) with the value read from
    // the proxy, absent values included.
    template <class Fn>
    void ipairs(Fn&& fn) const {
        std::size_t length = len();
        for (std::size_t index = 1; index <= length; ++index) fn(index, get(json(index)));
    }

    // The record the proxy stands for (an empty record when its place in the
    // shared source no longer exists).
    const json& source() const;
    // A proxy of the record nested under `key`, sharing this proxy's source
    // and handlers of the same kind; for read handlers of typed views.
    Ptr child(const json& key) const;
    bool readOnly() const { return readOnly_; }

private:
    VLTableProxy(std::shared_ptr<json> root, json::json_pointer path) : root_(std::move(root)), path_(std::move(path)) {}
    static Value readOnlyRead(const VLTableProxy& proxy, const json& key);
    const json* sourceValue(const json& key) const;

    std::shared_ptr<json> root_;
    json::json_pointer path_;
    json own_ = json::object();
    ReadHandler read_;
    WriteHandler write_;
    bool readOnly_ = false;
};

}  // namespace vl
