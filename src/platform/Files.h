// Files: the documents, resource, temporary and caches directories, whole-file
// reads that tell "absent" from "unreadable", and crash-safe writes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class Directory { Documents, Resource, Temporary, Caches };

struct ReadResult {
    // Refused: the name would reach outside its directory, so nothing was looked at.
    enum class Status { Ok, Absent, Unreadable, Refused };
    Status status = Status::Absent;
    std::string contents;
    std::string error;  // why it could not be read, for Unreadable and Refused

    bool ok() const { return status == Status::Ok; }
};

// The longest name one directory entry may have on the file systems we run on.
constexpr size_t kMaxFileNameBytes = 255;

// True when `name` can safely stand for one entry inside a directory: not
// empty, at most kMaxFileNameBytes, not "." or "..", and without "/", "\\",
// ".." or NUL.
bool isSafeFileName(std::string_view name);
// True when `relative` stays inside the directory it is taken from: not
// absolute, and every "/"-separated part a safe file name
// ("VLConfig/x.json" is, "../x", "/etc/x" and "a//b" are not).
bool isContainedRelativePath(std::string_view relative);
// Removes what a crash left of atomic writes in `directory` (the temporary
// siblings of a process that no longer runs). Answers how many were removed.
int removeStaleTemporaries(const std::filesystem::path& directory);

ReadResult readWholeFile(const std::filesystem::path& path);
// Whether atomic writes and databases wait for the disk (fsync) so that a
// crash leaves the old or the new contents. On, unless the process keeps its
// data in a folder that is thrown away when it ends (a headless run's): a
// loaded disk makes each sync of a start wait, for data nobody keeps.
bool writesWaitForDisk();
// Writes do not wait for the disk while one of these lives.
class WritesWithoutDiskWaits {
public:
    WritesWithoutDiskWaits();
    ~WritesWithoutDiskWaits();
    WritesWithoutDiskWaits(const WritesWithoutDiskWaits&) = delete;
    WritesWithoutDiskWaits& operator=(const WritesWithoutDiskWaits&) = delete;

private:
    bool before_;
};
// Writes to a temporary sibling, fsyncs it, renames it over `path` and fsyncs
// the directory (at once, or once for a gathered step: GatheredDirectorySyncs):
// after a crash at any point the file holds the old or the new contents.
// Answers false (with `error` set) when any step fails.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view contents,
                         std::string* error = nullptr);
// The two halves of writeFileAtomically, for callers that stage several files
// (and for tests of a crash between them). stageTemporary answers the
// temporary file's path.
std::optional<std::filesystem::path> stageTemporary(const std::filesystem::path& path,
                                                    std::string_view contents, std::string* error = nullptr);
bool commitTemporary(const std::filesystem::path& temporary, const std::filesystem::path& path,
                     std::string* error = nullptr);
// A fresh name beside `path` for a file being made ("<name>.tmp-<pid>-<hex>":
// what a crash leaves under it is removed at the next start).
std::filesystem::path temporarySiblingOf(const std::filesystem::path& path);
// Puts a finished temporary file (one made under temporarySiblingOf) in place
// as a new file: syncs it, renames it to `path` only when nothing is there
// yet, and syncs the folder. Answers false (with `error` set, the temporary
// removed) when a file is there already or any step fails.
bool commitNewFile(const std::filesystem::path& temporary, const std::filesystem::path& path,
                   std::string* error = nullptr);
// Syncs a folder now, so what was renamed into it is durable (false when it
// cannot be synced). Outside a gathered step every atomic write does this itself.
bool syncFolder(const std::filesystem::path& folder);
// Answers only; never creates or deletes anything.
bool fileExists(const std::filesystem::path& path);
// True when `path` itself is a symbolic link, whatever it points at (or if
// it points at nothing). The player's files are never read through one.
bool isLink(const std::filesystem::path& path);

// While one lives, the atomic writes of this thread leave the sync of their
// folder to it: each folder in which a write replaced a file is synced once,
// by commit() or when it goes. For a step that makes several files together
// (a start, an exit); each file is still synced before it is renamed into
// place, so none is ever torn. A folder the step only added files to is left
// to the file system's own commit: a power loss before it takes the folder
// back to what it held before the step, which is what the step's files were
// made from (a first start's identifiers and defaults, made again by the next
// start).
class GatheredDirectorySyncs {
public:
    GatheredDirectorySyncs();
    ~GatheredDirectorySyncs();
    GatheredDirectorySyncs(const GatheredDirectorySyncs&) = delete;
    GatheredDirectorySyncs& operator=(const GatheredDirectorySyncs&) = delete;
    // Syncs the folders owed a sync since the last commit. A folder that
    // cannot be synced is reported on stderr and answers false.
    bool commit();
    // For the writes: the folder of a file just renamed into the place of
    // a file that was there.
    void add(const std::filesystem::path& directory);

private:
    std::vector<std::filesystem::path> directories_;
    GatheredDirectorySyncs* previous_;
};

// Inside a gathered step, while one lives, this thread's atomic writes sync
// their folder at once again: for a file that later writes rely on being
// durable first (a journal of tables saved together).
class ImmediateDirectorySyncs {
public:
    ImmediateDirectorySyncs();
    ~ImmediateDirectorySyncs();
    ImmediateDirectorySyncs(const ImmediateDirectorySyncs&) = delete;
    ImmediateDirectorySyncs& operator=(const ImmediateDirectorySyncs&) = delete;

private:
    GatheredDirectorySyncs* gathered_;
};

// One file system call of an atomic write: "create", "write", "fsync",
// "close" (on the temporary file), "rename" (the temporary onto `target`)
// or "fsync directory".
struct FileCall {
    std::string name;
    std::filesystem::path path;
    std::filesystem::path target;  // a rename's new name only
};
// For tests: while one lives, the atomic writes of this thread record their
// file system calls in order (the normal path pays one pointer test).
class FileCallRecorder {
public:
    FileCallRecorder();
    ~FileCallRecorder();
    FileCallRecorder(const FileCallRecorder&) = delete;
    FileCallRecorder& operator=(const FileCallRecorder&) = delete;
    const std::vector<FileCall>& calls() const { return calls_; }
    void record(FileCall call) { calls_.push_back(std::move(call)); }

private:
    std::vector<FileCall> calls_;
    FileCallRecorder* previous_;
};

// An exclusive lock on a data folder (flock of its ".lock" file), held while
// this object lives: one process at a time keeps the player's data there.
class DataFolderLock {
public:
    static constexpr const char* kFileName = ".lock";
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    // False when another process (or another lock of this one) holds the folder.
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

struct DirectoryLayout {
    std::filesystem::path documents;
    std::filesystem::path resource;
    std::filesystem::path temporary;
    std::filesystem::path caches;
};

// A fresh private folder under the system's temporary directory, removed
// with everything in it when this object goes (headless runs keep their data
// there so they never touch the player's own folder).
class TemporaryDataDir {
public:
    TemporaryDataDir();
    ~TemporaryDataDir();
    TemporaryDataDir(const TemporaryDataDir&) = delete;
    TemporaryDataDir& operator=(const TemporaryDataDir&) = delete;
    // Empty when the folder could not be made; problem() then says why.
    const std::filesystem::path& path() const { return path_; }
    const std::string& problem() const { return problem_; }

private:
    std::filesystem::path path_;
    std::string problem_;
};

class Files {
public:
    // Creates the writable directories when missing and removes the stale
    // temporary files of writes that a crash cut short.
    explicit Files(DirectoryLayout layout);

    // The layout for a data directory: documents in it, caches and temporary
    // files beside the documents, resources from the built assets.
    static DirectoryLayout layoutFor(const std::filesystem::path& dataDir,
                                     const std::filesystem::path& resourceDir);
    // $XDG_DATA_HOME/pondvault, or ~/.local/share/pondvault.
    static std::filesystem::path defaultDataDir();
    // The built assets folder: $PONDVAULT_ASSETS, else beside the executable,
    // else the build tree's generated folder.
    static std::filesystem::path defaultResourceDir();

    // Why the documents directory cannot keep the player's data (not a
    // directory, not writable), or nothing when it can.
    std::optional<std::string> documentsProblem() const;

    const std::filesystem::path& directory(Directory which) const;
    // Path of `relative` inside a directory (like system.pathForFile). A name
    // that would reach outside it (absolute, "..") is refused: the answer is
    // an empty path, and read/write/exists/remove refuse it too.
    std::filesystem::path pathFor(std::string_view relative, Directory which = Directory::Documents) const;

    // A link in the place of a file of the writable directories is not
    // followed: it reads as unreadable (and writes replace the link itself).
    ReadResult read(std::string_view relative, Directory which = Directory::Documents) const;
    bool isLink(std::string_view relative, Directory which = Directory::Documents) const;
    bool write(std::string_view relative, std::string_view contents, Directory which = Directory::Documents,
               std::string* error = nullptr) const;
    bool exists(std::string_view relative, Directory which = Directory::Documents) const;
    bool remove(std::string_view relative, Directory which = Directory::Documents) const;

private:
    DirectoryLayout layout_;
};

}  // namespace platform
