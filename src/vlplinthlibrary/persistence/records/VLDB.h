// VLDB: the library's object database "data.db" in the documents directory,
// on which record classes such as the product database are declared, and
// the copy of a shipped default database over it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Files.h"

namespace vl {

class Context;

class VLDB {
public:
    static constexpr const char* kFileName = "data.db";

    explicit VLDB(Context& context) : context_(context) {}

    std::filesystem::path path() const;
    // Copies srcFile of srcFolder over "data.db" (atomically, after closing
    // any open connection to it). False when the source cannot be read.
    bool copyDefaultDB(platform::Directory srcFolder, std::string_view srcFile);

private:
    Context& context_;
};

}  // namespace vl
