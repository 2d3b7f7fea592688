// VLTableToFile: JSON files as table storage (see the header).
#include "vlplinthlibrary/persistence/VLTableToFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "platform/Json.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/persistence/VLIO.h"
#include "vlplinthlibrary/persistence/VLStorageReporter.h"

namespace vl {

namespace fs = std::filesystem;
using nlohmann::json;

// Stores tables as JSON files and gets them back after a crash or damage. write encodes the table,
// returns early when the file already holds that text, and otherwise lets attemptWrite stage,
// check and rename a "-new" file. read tries the file itself, then a "-new" file, then the
// fallback, going on only when the file is absent; a damaged one stays where it is until keepAside
// moves it. recoveryNameFor, which also serves damaged databases, takes the first free name, such
// as "a.unreadable" and then "a.unreadable-2", and gives none when a name fails the safety check.
std::optional<std::string> recoveryNameFor(const platform::Files& files, std::string_view name,
                                           platform::Directory directory) {
    if (!platform::isSafeFileName(name)) return std::nullopt;
    std::string base = std::string(name) + ".unreadable";
    std::string candidate = base;
    for (int index = 2; files.exists(candidate, directory); ++index) candidate = base + "-" + std::to_string(index);
    if (!platform::isSafeFileName(candidate)) return std::nullopt;
    return candidate;
}

platform::ReadResult VLTableToFile::readContentsOfFile(std::string_view fileName, platform::Directory directory) {
    return context_.get<VLIO>().readContentsOfFile(fileName, directory);
}

// The statuses are kept apart because read treats them differently: only Absent leads on to the
// "-new" file and the fallback. With report false a text that is not JSON goes unreported, as a
// half-written "-new" file is an expected find.
TableRead VLTableToFile::decodeStored(std::string_view fileName, const platform::ReadResult& contents, bool report) {
    if (contents.status == platform::ReadResult::Status::Absent) return TableRead::absent();
    if (contents.status == platform::ReadResult::Status::Unreadable) return TableRead::unreadable();
    if (contents.status == platform::ReadResult::Status::Refused) return TableRead::refused();
    auto decoded = platform::decodeJson(contents.contents);
    if (decoded.value) return TableRead::of(std::move(*decoded.value));
    if (report) storageReporter(context_).error(fmt::format("VLTableToFile: File '{}' is not a JSON file.", fileName));
    return TableRead::unreadable();
}

TableRead VLTableToFile::recoverNewFile(std::string_view fileName, platform::Directory directory) {
    std::string newName = std::string(fileName) + "-new";
    auto& files = context_.files();
    if (directory == platform::Directory::Resource || !files.exists(newName, directory)) return TableRead::absent();
    TableRead staged = decodeStored(newName, files.read(newName, directory), false);
    // A staged file cut short by a crash counts as absent, so read goes on to the fallback as if
    // it were not there.
    if (!staged.ok()) return TableRead::absent();
    // A crash came between the checked "-new" file and its rename: finish it.
    std::string error;
    // A failed rename is reported but the decoded table is still returned. The "-new" file then
    // keeps its name, so the next read can try again.
    if (!platform::commitTemporary(files.pathFor(newName, directory), files.pathFor(fileName, directory), &error)) {
        storageReporter(context_).error(
            fmt::format("VLTableToFile: Failed to rename '{}-new'. Code -1, Reason: {}", fileName, error));
    }
    return staged;
}

bool VLTableToFile::isLink(std::string_view fileName, platform::Directory directory) const {
    if (directory == platform::Directory::Resource || !platform::isContainedRelativePath(fileName)) return false;
    return context_.files().isLink(fileName, directory);
}

TableRead VLTableToFile::read(std::string_view fileName, platform::Directory directory,
                              const std::optional<StrategyDefault>& fallback) {
    // The player's files are never read through a link: it is kept aside
    // like a damaged file.
    if (isLink(fileName, directory)) {
        storageReporter(context_).error(fmt::format("VLTableToFile: File '{}' is a link; not followed.", fileName));
        // Unreadable, not absent: the caller learns that something stands in the file's place and
        // can move it with keepAside.
        return TableRead::unreadable();
    }
    TableRead stored = decodeStored(fileName, readContentsOfFile(fileName, directory), true);
    if (stored.ok()) return stored;
    if (stored.status == TableReadStatus::Absent) {
        TableRead recovered = recoverNewFile(fileName, directory);
        if (recovered.ok()) return recovered;
    }
    // Only an absent file is filled from the default. Writing it over a damaged one would destroy
    // what keepAside is meant to preserve.
    if (fallback && stored.status == TableReadStatus::Absent) {
        // A fallback that names no directory is looked for in Documents, whatever directory the
        // table itself belongs to.
        platform::Directory defaultDirectory = fallback->directory.value_or(platform::Directory::Documents);
        platform::ReadResult text = readContentsOfFile(fallback->fileName, defaultDirectory);
        if (text.ok()) {
            // The default's text is copied as it was read, not encoded again, so later reads find
            // the file itself and skip the fallback.
            context_.get<VLIO>().writeContentsToFile(fileName, directory, text.contents);
            auto decoded = platform::decodeJson(text.contents);
            if (decoded.value) return TableRead::of(std::move(*decoded.value));
            storageReporter(context_).error(
                fmt::format("VLTableToFile: Default file '{}' is not a JSON file.", fallback->fileName));
        }
    }
    return stored;
}

// Until the rename the old file is untouched, so a failure at an earlier step leaves the former
// table readable.
bool VLTableToFile::attemptWrite(const std::string& text, std::string_view fileName, platform::Directory directory) {
    auto& files = context_.files();
    std::string newName = std::string(fileName) + "-new";
    if (!context_.get<VLIO>().writeContentsToFile(newName, directory, text)) return false;
    // Decoded from what the disk gives back, not from text, so a write that was cut short is
    // caught before it can replace a good file.
    if (!decodeStored(newName, files.read(newName, directory), false).ok()) {
        files.remove(newName, directory);
        return false;
    }
    // rename(2) replaces the old file in one step, so no delete comes first.
    std::string error;
    if (!platform::commitTemporary(files.pathFor(newName, directory), files.pathFor(fileName, directory), &error)) {
        storageReporter(context_).error(
            fmt::format("VLTableToFile: Failed to rename '{}-new'. Code {}, Reason: {}", fileName,
                        errno != 0 ? errno : -1, error.empty() ? "Unk" : error));
        // The checked "-new" file stays. The next attempt writes over it, and a read that finds no
        // main file recovers the table from it.
        return false;
    }
    return true;
}

// A file that holds exactly this text already (and no "-new" file beside it)
// is left as it is: rewriting it would only cost a sync.
bool VLTableToFile::holdsAlready(const std::string& text, std::string_view fileName, platform::Directory directory) const {
    auto& files = context_.files();
    // A "-new" file beside the main one is left from an unfinished write, so the full path is
    // taken, which replaces it and renames it away.
    if (!platform::isContainedRelativePath(fileName) || files.exists(std::string(fileName) + "-new", directory)) return false;
    const platform::ReadResult stored = files.read(fileName, directory);
    // Compared as text, not as tables: a file with the same values but other spacing is written
    // again, which costs a sync but loses nothing.
    return stored.ok() && stored.contents == text;
}

bool VLTableToFile::write(const json& table, std::string_view fileName, platform::Directory directory) {
    // Mistakes of the caller throw, while a disk that fails answers false once the attempts are
    // used up.
    if (table.is_null()) throw Error("VLTableToFile : write - table to write is nil!");
    if (directory == platform::Directory::Resource) throw Error("Can't write to ResourceDirectory");
    std::string text = platform::encodeJson(table);
    if (holdsAlready(text, fileName, directory)) return true;
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        if (attemptWrite(text, fileName, directory)) return true;
    }
    return false;
}

std::optional<std::string> VLTableToFile::keepAside(std::string_view fileName, platform::Directory directory) {
    auto& files = context_.files();
    // isLink is asked too, so that a link counts as present even where exists answers false for
    // it, such as one whose target is gone.
    if (directory == platform::Directory::Resource || (!files.exists(fileName, directory) && !isLink(fileName, directory)))
        return std::nullopt;
    std::optional<std::string> recovery = recoveryNameFor(files, fileName, directory);
    if (!recovery) return std::nullopt;
    std::error_code code;
    // The rename moves a link itself and not the file it points at.
    fs::rename(files.pathFor(fileName, directory), files.pathFor(*recovery, directory), code);
    if (code) {
        storageReporter(context_).error(
            fmt::format("VLTableToFile: Failed to keep '{}' aside. Code {}, Reason: {}", fileName, code.value(),
                        code.message()));
        return std::nullopt;
    }
    return recovery;
}

}  // namespace vl
