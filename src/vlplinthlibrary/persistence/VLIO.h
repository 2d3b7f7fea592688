// VLIO: whole-file text reading and writing in a platform directory, with
// reports. Reads tell "absent" from "unreadable"; writes are atomic (a
// temporary file fsynced and renamed over the old one) and answer false when
// any step failed.
#pragma once

#include <string>
#include <string_view>

#include "platform/Files.h"

namespace vl {

class Context;

class VLIO {
public:
    explicit VLIO(Context& context) : context_(context) {}

    platform::ReadResult readContentsOfFile(std::string_view fileName,
                                            platform::Directory directory = platform::Directory::Documents);
    bool writeContentsToFile(std::string_view fileName, platform::Directory directory, std::string_view contents);
    // True for a relative name that stays inside its directory.
    static bool isContainedName(std::string_view fileName);

private:
    Context& context_;
};

}  // namespace vl
