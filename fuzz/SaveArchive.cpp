// Fuzzes the save archive's decoder (header, versions, sizes): any bytes
// decode to files within the input or are refused as incompatible.
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzContext.h"
#include "vlplinthlibrary/persistence/VLSaveArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& run = fuzzsupport::fuzzContext();
    static vl::VLSaveArchive archive(run.context, vl::VLSaveArchiveParams{[] { return std::vector<std::string>{}; },
                                                                          [] {}});
    const std::string_view bytes = fuzzsupport::bytesOf(data, size);
    auto decoded = archive.decodeArchive(bytes);
    if (!decoded) return 0;
    size_t total = 0;
    for (const auto& [name, contents] : decoded->files) total += contents.size();
    if (total > bytes.size()) std::abort();
    return 0;
}
