// RecordFile: one JSON record kept in a file of the documents directory by a
// native substitute (store purchases, notifications, game-network state).
// Reading tells "absent" from "unreadable or corrupt"; a bad file is moved
// aside under a recovery name before anything new is written, so the player's
// data is never overwritten silently. Writes are atomic (platform::Files).
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

class Files;

class RecordFile {
public:
    // `fileName` is relative to the documents directory.
    RecordFile(const Files& files, std::string fileName);

    // Reads the record. Absent gives `fallback`; an unreadable or corrupt file
    // is reported (problem()), moved aside when possible, and gives `fallback`.
    nlohmann::json load(const nlohmann::json& fallback);
    // Writes the record atomically, unless the file already holds exactly
    // this record (as loaded or last written). Answers false (and sets problem()) when
    // the write fails, or when an earlier bad file could not be moved aside,
    // since writing would then destroy it.
    bool save(const nlohmann::json& record);
    // The caller found the loaded record malformed (a field of a wrong type):
    // reported and the file kept aside as for a corrupt file.
    void reject(const std::string& why);

    const std::string& fileName() const { return fileName_; }
    // The latest problem in words, empty when none.
    const std::string& problem() const { return problem_; }
    // Where a bad file was moved, empty when none was.
    const std::string& keptAsideAs() const { return keptAside_; }
    bool writable() const { return writable_; }

private:
    void report(std::string message);
    void keepAside();

    const Files& files_;
    std::string fileName_;
    std::string problem_;
    std::string keptAside_;
    bool writable_ = true;
    std::optional<std::string> onDisk_;  // the file's text as last read or written
};

}  // namespace platform
