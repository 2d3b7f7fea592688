// RecordFile: JSON records of the native substitutes, read safely and written
// atomically; bad files are kept aside under a recovery name.
#include "platform/native/RecordFile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/Files.h"
#include "platform/Json.h"

namespace platform {

RecordFile::RecordFile(const Files& files, std::string fileName) : files_(files), fileName_(std::move(fileName)) {}

nlohmann::json RecordFile::load(const nlohmann::json& fallback) {
    ReadResult read = files_.read(fileName_);
    if (read.status == ReadResult::Status::Absent) return fallback;
    if (!read.ok()) {
        report("cannot read \"" + fileName_ + "\": " + read.error);
        keepAside();
        return fallback;
    }
    JsonDecodeResult decoded = decodeJson(read.contents);
    if (!decoded.value || !decoded.value->is_object()) {
        report("\"" + fileName_ + "\" is corrupt: " + (decoded.value ? std::string("not a record") : decoded.error));
        keepAside();
        return fallback;
    }
    onDisk_ = std::move(read.contents);
    return std::move(*decoded.value);
}

bool RecordFile::save(const nlohmann::json& record) {
    if (!writable_) return false;
    std::string text = encodeJsonPretty(record);
    if (onDisk_ == text) return true;  // nothing changed: no write, no sync
    std::string error;
    if (!files_.write(fileName_, text, Directory::Documents, &error)) {
        report("cannot write \"" + fileName_ + "\": " + error);
        onDisk_.reset();  // unknown after a failed write
        return false;
    }
    onDisk_ = std::move(text);
    return true;
}

void RecordFile::reject(const std::string& why) {
    report("\"" + fileName_ + "\" is malformed: " + why);
    keepAside();
}

void RecordFile::report(std::string message) {
    problem_ = std::move(message);
    std::fprintf(stderr, "WARNING : %s\n", problem_.c_str());
}

// Renames the bad file to the first free "<name>.recovered-N"; when that is
// impossible nothing may be written over it.
void RecordFile::keepAside() {
    onDisk_.reset();
    const std::filesystem::path original = files_.pathFor(fileName_);
    for (int attempt = 1; attempt < 1000; ++attempt) {
        std::filesystem::path candidate = original;
        candidate += ".recovered-" + std::to_string(attempt);
        std::error_code code;
        if (std::filesystem::exists(candidate, code)) continue;
        std::filesystem::rename(original, candidate, code);
        if (!code) {
            keptAside_ = candidate.filename().string();
            std::fprintf(stderr, "WARNING : kept the unreadable \"%s\" as \"%s\"\n", fileName_.c_str(),
                         keptAside_.c_str());
            return;
        }
        break;
    }
    writable_ = false;
    report("could not keep \"" + fileName_ + "\" aside; it will not be written");
}

}  // namespace platform
