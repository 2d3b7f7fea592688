// VLI18nJsonBackend: translation files as JSON in the resource directory.
#include "vlplinthlibrary/presentation/VLI18nJsonBackend.h"

#include "platform/Files.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/persistence/VLTableToFile.h"

namespace vl {

// Loads one locale's translation tree from a folder that must end in "/", since none is added:
// "localization/" and "pt" give "localization/pt/Strings.json".
nlohmann::json VLI18nJsonBackend::getLocaleData(const std::string& folder, const std::string& locale) {
    const std::string path = folder + locale + "/Strings.json";
    // Tested first, so a locale without a file never reaches the table store.
    if (!context_.files().exists(path, platform::Directory::Resource)) return nlohmann::json::object();
    TableRead read = context_.get<VLTableToFile>().read(path, platform::Directory::Resource);
    // Valid JSON with an array or plain value at the top also becomes an empty object, so the
    // result is an object on every path.
    return read.ok() && read.table.is_object() ? read.table : nlohmann::json::object();
}

}  // namespace vl
