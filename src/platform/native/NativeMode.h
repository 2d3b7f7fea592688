// NativeMode: how a native substitute answers. Desktop answers as the desktop
// build does (dialogs drawn in the window, local files); Headless is Desktop
// without a window (dialogs answer by themselves); Scripted answers what a
// test gave in advance and records every call.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace platform {

enum class NativeMode { Desktop, Headless, Scripted };

// One recorded call of a native service: its name and its arguments.
struct NativeCall {
    std::string name;
    nlohmann::json args;
};

}  // namespace platform
