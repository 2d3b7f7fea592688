// NativeMode: how a native substitute answers. Desktop answers as the desktop
// build does (dialogs drawn in the window, local files); Headless is Desktop
// without a window (dialogs answer by themselves); Scripted answers what a
// test gave in advance and records every call.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

enum class NativeMode { Desktop, Headless, Scripted };

// One recorded call of a native service: its name and its arguments.
struct NativeCall {
    std::string name;
    nlohmann::json args;
};

// The record of a service's calls, for tests. A long game keeps only the
// latest calls, so the record never grows without bound.
template <class Entry>
class BoundedLog {
public:
    static constexpr size_t kKept = 512;
    void push_back(Entry entry) {
        if (entries_.size() >= 2 * kKept) entries_.erase(entries_.begin(), entries_.begin() + static_cast<long>(kKept));
        entries_.push_back(std::move(entry));
    }
    void clear() { entries_.clear(); }
    operator const std::vector<Entry>&() const { return entries_; }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};
using CallLog = BoundedLog<NativeCall>;

}  // namespace platform
