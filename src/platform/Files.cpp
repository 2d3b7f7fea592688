/*
 * Reads whole files, replaces them atomically, and confines relative names to four configured
 * directories. A write goes to a temporary sibling, is synced, and is then renamed over its
 * target, after which the folder is synced at once or noted in the thread's gathered step. The
 * sibling's name carries the process id, which lets a later start tell abandoned temporaries from
 * those of a running process. Scope objects switch the disk waits, the gathering and the call
 * recording by saving the earlier setting and putting it back, so they must end in the reverse
 * order of their making.
 */
#include "platform/Files.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>
#include "PvBuildPaths.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Shared by the whole process, unlike the two pointers below: switching the waits off affects the
// writes of other threads too.
std::atomic<bool> gWritesWaitForDisk{true};
thread_local FileCallRecorder* gFileCallRecorder = nullptr;
thread_local GatheredDirectorySyncs* gGatheredDirectorySyncs = nullptr;

void noteFileCall(const char* name, const fs::path& path, const fs::path& target = {}) {
    if (gFileCallRecorder != nullptr) gFileCallRecorder->record(FileCall{name, path, target});
}

void setError(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
}

// Reads errno when called, so it has to run before any cleanup call that may change it.
std::string describeErrno(const std::string& what, const fs::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view contents) {
    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        // One call may take only part of the data: if 4 of 10 bytes are written, the loop goes on
        // from byte 4 with 6 left. A signal arriving before anything was written is retried, not
        // reported.
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// Opens `path` with `openFlags` only to fsync it (recorded as `callName`).
bool syncOpenedPath(const fs::path& path, int openFlags, const char* callName) {
    // With the waits off this is a success without even opening the path, so nothing is recorded
    // either.
    if (!writesWaitForDisk()) return true;
    int fd = ::open(path.c_str(), openFlags | O_CLOEXEC);
    if (fd < 0) return false;
    noteFileCall(callName, path);
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Now, or at the end of the gathered step this thread is in (`replaced`:
// the rename took the place of a file that was there).
bool syncDirectoryOrGather(const fs::path& directory, bool replaced) {
    if (gGatheredDirectorySyncs == nullptr) return syncFolder(directory);
    // The answer is true whether or not a sync is now owed; a failure to sync shows up later, in
    // commit().
    if (replaced) gGatheredDirectorySyncs->add(directory);
    return true;
}

bool somethingIsAt(const fs::path& path) {
    std::error_code code;
    // Does not follow links, so a dangling link counts as something to replace. A path that cannot
    // be checked counts as present too, which at worst costs one more folder sync.
    return fs::symlink_status(path, code).type() != fs::file_type::not_found;
}

bool syncTemporaryFile(const fs::path& path) { return syncOpenedPath(path, O_RDONLY, "fsync"); }

std::string uniqueSuffix() {
    // Each thread seeds its own engine once, so no lock is needed. The pid has to stay decimal and
    // the random part hexadecimal, because temporaryOwner parses the name back.
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    std::ostringstream out;
    out << ".tmp-" << ::getpid() << "-" << std::hex << engine();
    return out.str();
}

}  // namespace

bool isSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.size() > kMaxFileNameBytes) return false;
    if (name.find('/') != std::string_view::npos) return false;
    if (name.find('\\') != std::string_view::npos) return false;
    if (name.find("..") != std::string_view::npos) return false;
    if (name.find('\0') != std::string_view::npos) return false;
    return true;
}

bool isContainedRelativePath(std::string_view relative) {
    if (relative.empty() || relative.front() == '/') return false;
    size_t start = 0;
    while (true) {
        size_t slash = relative.find('/', start);
        // For "VLConfig/x.json" the parts are bytes 0 to 7, then everything from byte 9. In "a//b"
        // the second part is empty, and so is the last part of "a/"; isSafeFileName refuses both.
        std::string_view part = relative.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (!isSafeFileName(part)) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

namespace {

// The process id in "<name>.tmp-<pid>-<hex>" (or in the log files SQLite
// keeps beside a database made under that name), or 0 when `name` is not one.
pid_t temporaryOwner(std::string name) {
    for (const char* log : {"-wal", "-shm", "-journal"}) {
        const std::string_view suffix(log);
        if (name.ends_with(suffix)) {
            name.resize(name.size() - suffix.size());
            break;
        }
    }
    // The last mark counts, as the name in front may contain ".tmp-" itself. In
    // "save.json.tmp-4242-9f" the mark is at 9, the digits start at 14 (the mark is 5 characters
    // long) and the dash is at 18, which gives 4242.
    size_t mark = name.rfind(".tmp-");
    if (mark == std::string::npos || mark == 0) return 0;
    size_t dash = name.find('-', mark + 5);
    if (dash == std::string::npos || dash == mark + 5 || dash + 1 == name.size()) return 0;
    pid_t pid = 0;
    for (size_t i = mark + 5; i < dash; ++i) {
        // The limit is tested before each multiplication: the largest value let through becomes at
        // most 1000000009, which still fits a 32-bit pid_t.
        if (name[i] < '0' || name[i] > '9' || pid > 100000000) return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    for (size_t i = dash + 1; i < name.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return 0;
    }
    return pid;
}

// Signal 0 delivers nothing and only checks that the process exists. EPERM means that it does, but
// belongs to another user.
bool processIsRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

int removeStaleTemporaries(const fs::path& directory) {
    int removed = 0;
    std::error_code code;
    for (fs::directory_iterator it(directory, code), end; !code && it != end; it.increment(code)) {
        pid_t owner = temporaryOwner(it->path().filename().string());
        // Skips names that are not temporaries, this process's own writes, which may be under way
        // in another thread, and those of other running processes. If an old pid has been reused,
        // the file simply stays until a later call.
        if (owner <= 0 || owner == ::getpid() || processIsRunning(owner)) continue;
        std::error_code removeCode;
        if (it->is_regular_file(removeCode) && fs::remove(it->path(), removeCode)) ++removed;
    }
    return removed;
}

ReadResult readWholeFile(const fs::path& path) {
    ReadResult result;
    std::error_code code;
    auto status = fs::status(path, code);
    // Tested before the error code, because a missing file sets that code as well; the other way
    // round, an absent file would be answered as Unreadable.
    if (status.type() == fs::file_type::not_found) {
        result.status = ReadResult::Status::Absent;
        return result;
    }
    if (code) {
        // Present or not, it cannot be checked (a parent not searchable, an
        // I/O error): the caller must not take it for a first run.
        result.status = ReadResult::Status::Unreadable;
        result.error = "cannot check " + path.string() + ": " + code.message();
        return result;
    }
    if (fs::is_directory(status)) {
        result.status = ReadResult::Status::Unreadable;
        result.error = path.string() + " is a directory";
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.status = ReadResult::Status::Unreadable;
        result.error = describeErrno("cannot open", path);
        return result;
    }
    std::ostringstream buffer;
    // An empty file makes this insertion set failbit on the buffer, which is not tested, so it is
    // answered as Ok with empty contents.
    buffer << in.rdbuf();
    if (in.bad()) {
        result.status = ReadResult::Status::Unreadable;
        result.error = describeErrno("cannot read", path);
        return result;
    }
    result.status = ReadResult::Status::Ok;
    result.contents = std::move(buffer).str();
    return result;
}

std::optional<fs::path> stageTemporary(const fs::path& path, std::string_view contents, std::string* error) {
    if (path.empty() || !path.has_filename()) {
        // What Files::pathFor answers for a refused name: nothing is written anywhere.
        setError(error, "no file name to write to");
        return std::nullopt;
    }
    // The sibling lies in the target's own folder, and so on the same file system, which rename
    // needs.
    fs::path temporary = temporarySiblingOf(path);
    // The player's files are the player's alone.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        setError(error, describeErrno("cannot create", temporary));
        return std::nullopt;
    }
    noteFileCall("create", temporary);
    noteFileCall("write", temporary);
    bool ok = writeAll(fd, contents);
    // The contents must reach the disk before the rename does; otherwise a crash could leave the
    // new name on a file with missing data.
    if (ok && writesWaitForDisk()) {
        noteFileCall("fsync", temporary);
        ok = ::fsync(fd) == 0;
    }
    // Composed before close, which could overwrite errno. A close error is reported only when
    // nothing failed earlier, so the first cause is the one the caller sees.
    std::string failure = ok ? "" : describeErrno("cannot write", temporary);
    noteFileCall("close", temporary);
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = describeErrno("cannot close", temporary);
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        setError(error, failure);
        return std::nullopt;
    }
    return temporary;
}

bool writesWaitForDisk() { return gWritesWaitForDisk; }

// Recorders nest: the innermost one gets the calls, and the one before it resumes when it goes.
FileCallRecorder::FileCallRecorder() : previous_(gFileCallRecorder) { gFileCallRecorder = this; }
FileCallRecorder::~FileCallRecorder() { gFileCallRecorder = previous_; }

WritesWithoutDiskWaits::WritesWithoutDiskWaits() : before_(gWritesWaitForDisk.exchange(false)) {}
WritesWithoutDiskWaits::~WritesWithoutDiskWaits() { gWritesWaitForDisk = before_; }

bool commitTemporary(const fs::path& temporary, const fs::path& path, std::string* error) {
    // Has to be asked before the rename, after which something is there in any case. Outside a
    // gathered step the answer is not needed, so the check is skipped.
    const bool replacing = gGatheredDirectorySyncs != nullptr && somethingIsAt(path);
    noteFileCall("rename", temporary, path);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        setError(error, describeErrno("cannot rename onto", path));
        ::unlink(temporary.c_str());
        return false;
    }
    if (!syncDirectoryOrGather(path.parent_path(), replacing)) {
        // The new contents are in place; only their durability is in doubt.
        setError(error, describeErrno("cannot sync directory of", path));
    }
    // True means the rename took place; a failed folder sync is told through `error` alone.
    return true;
}

fs::path temporarySiblingOf(const fs::path& path) {
    fs::path temporary = path;
    temporary += uniqueSuffix();
    return temporary;
}

bool commitNewFile(const fs::path& temporary, const fs::path& path, std::string* error) {
    // The file was made elsewhere under temporarySiblingOf, perhaps by code that did not sync it,
    // so it is reopened by path for that.
    if (!syncTemporaryFile(temporary)) {
        setError(error, describeErrno("cannot sync", temporary));
        ::unlink(temporary.c_str());
        return false;
    }
    noteFileCall("rename", temporary, path);
    // The kernel does the check and the rename as one step: of two processes making the same file,
    // one wins and the other gets an error, with the winner's file untouched. A separate existence
    // test would leave a gap between the two.
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
        setError(error, describeErrno("cannot rename onto", path));
        ::unlink(temporary.c_str());
        return false;
    }
    if (!syncDirectoryOrGather(path.parent_path(), false)) setError(error, describeErrno("cannot sync directory of", path));
    return true;
}

GatheredDirectorySyncs::GatheredDirectorySyncs() : previous_(gGatheredDirectorySyncs) {
    gGatheredDirectorySyncs = this;
}

// An inner step syncs its own folders when it ends and hands none to the step around it. The
// result of commit() is lost here, so a caller that needs it must call commit() first.
GatheredDirectorySyncs::~GatheredDirectorySyncs() {
    gGatheredDirectorySyncs = previous_;
    commit();
}

ImmediateDirectorySyncs::ImmediateDirectorySyncs() : gathered_(gGatheredDirectorySyncs) {
    gGatheredDirectorySyncs = nullptr;
}

ImmediateDirectorySyncs::~ImmediateDirectorySyncs() { gGatheredDirectorySyncs = gathered_; }

void GatheredDirectorySyncs::add(const fs::path& directory) {
    // Ten files replaced in one folder cost one sync. Folders are compared as spelled, so two
    // spellings of one folder are kept as two entries.
    if (std::find(directories_.begin(), directories_.end(), directory) == directories_.end())
        directories_.push_back(directory);
}

bool GatheredDirectorySyncs::commit() {
    bool ok = true;
    for (const fs::path& directory : directories_) {
        if (syncFolder(directory)) continue;
        ok = false;
        std::fprintf(stderr, "WARNING : %s\n", describeErrno("cannot sync directory", directory).c_str());
    }
    // Cleared even after a failure: a folder that could not be synced is not tried again by the
    // next commit().
    directories_.clear();
    return ok;
}

bool writeFileAtomically(const fs::path& path, std::string_view contents, std::string* error) {
    auto temporary = stageTemporary(path, contents, error);
    return temporary && commitTemporary(*temporary, path, error);
}

bool syncFolder(const fs::path& folder) {
    // A bare name such as "a.json" has an empty parent path, which stands for the current
    // directory but cannot be opened as it is.
    return syncOpenedPath(folder.empty() ? fs::path(".") : folder, O_RDONLY | O_DIRECTORY, "fsync directory");
}

bool fileExists(const fs::path& path) {
    std::error_code code;
    return fs::exists(path, code);
}

bool isLink(const fs::path& path) {
    std::error_code code;
    return !path.empty() && fs::is_symlink(path, code);
}

DataFolderLock::DataFolderLock(const fs::path& folder) {
    // The lock file is left behind on purpose of the scheme: its presence means nothing, only the
    // flock on it counts, and the kernel drops that when the process dies. O_CLOEXEC keeps a
    // program started from here from inheriting the descriptor and holding the lock on.
    fd_ = ::open((folder / kFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // LOCK_NB answers at once instead of waiting for the holder. held() is also false when the
    // file could not be opened, for example because a link is in its place.
    held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

TemporaryDataDir::TemporaryDataDir() {
    std::error_code code;
    const fs::path parent = fs::temp_directory_path(code);
    if (code) {
        const char* named = std::getenv("TMPDIR");
        problem_ = std::string("cannot make a folder in ") + (named != nullptr ? named : "the temporary folder") +
                   ": " + code.message();
        return;
    }
    std::string pattern = (parent / "pondvault-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in place, so the pattern must be a
    // writable string, and makes the folder with mode 0700.
    if (::mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
    } else {
        problem_ = "cannot make a folder in " + parent.string() + ": " + std::strerror(errno);
    }
}

TemporaryDataDir::~TemporaryDataDir() {
    std::error_code code;
    if (!path_.empty()) fs::remove_all(path_, code);
}

std::optional<std::string> Files::documentsProblem() const {
    std::error_code code;
    const fs::path& dir = layout_.documents;
    if (!fs::is_directory(dir, code)) {
        // The constructor has already tried to make the folder and ignored any error, so one that
        // is still absent could not be created.
        return fs::exists(dir, code) ? "it is not a folder" : "it cannot be created";
    }
    // Making or renaming an entry in a folder takes both write and search permission on it.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return std::string("it is not writable: ") + std::strerror(errno);
    return std::nullopt;
}

namespace {

// Made 0700 by mkdir itself: no moment (a kill) leaves it open to others.
void makePrivateFolder(const fs::path& dir) {
    std::error_code code;
    // Only the last folder is made private; missing parents get the usual mode. Errors are dropped
    // here and surface through documentsProblem().
    if (dir.has_parent_path()) fs::create_directories(dir.parent_path(), code);
    ::mkdir(dir.c_str(), S_IRWXU);
}

}  // namespace

Files::Files(DirectoryLayout layout) : layout_(std::move(layout)) {
    std::error_code code;
    // Documents comes first because layoutFor puts the other two inside it: made later, it would
    // be created as their parent with the usual mode instead of 0700. The resource directory is
    // left out, as nothing is written there.
    for (const fs::path* dir : {&layout_.documents, &layout_.temporary, &layout_.caches}) {
        if (!dir->empty()) {
            // A folder made here is the player's alone (0700); one the
            // player chose and that exists already keeps its mode.
            if (!fs::exists(*dir, code)) makePrivateFolder(*dir);
            removeStaleTemporaries(*dir);
        }
    }
}

DirectoryLayout Files::layoutFor(const fs::path& dataDir, const fs::path& resourceDir) {
    DirectoryLayout layout;
    layout.documents = dataDir;
    layout.caches = dataDir / ".caches";
    layout.temporary = dataDir / ".tmp";
    layout.resource = resourceDir;
    return layout;
}

fs::path Files::defaultDataDir() {
    // A variable that is set but empty counts as unset; otherwise the result would be a path
    // relative to the current directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return fs::path(xdg) / "pondvault";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return fs::path(home) / ".local" / "share" / "pondvault";
    }
    return fs::current_path() / "pondvault-data";
}

fs::path Files::defaultResourceDir() {
    // Taken as given, without checking that the folder exists, whereas the folder beside the
    // executable is used only if it is there.
    if (const char* assets = std::getenv("PONDVAULT_ASSETS"); assets != nullptr && *assets != '\0') {
        return assets;
    }
    std::error_code code;
    fs::path executable = fs::read_symlink("/proc/self/exe", code);
    if (!code) {
        fs::path beside = executable.parent_path() / "assets";
        if (fs::is_directory(beside, code)) {
            return beside;
        }
    }
#ifdef PV_GENERATED_ASSETS_DIR
    return PV_GENERATED_ASSETS_DIR;
#else
    return "assets";
#endif
}

const fs::path& Files::directory(Directory which) const {
    switch (which) {
        case Directory::Documents: return layout_.documents;
        case Directory::Resource: return layout_.resource;
        case Directory::Temporary: return layout_.temporary;
        case Directory::Caches: return layout_.caches;
    }
    // Reached only by a value outside the enumeration.
    return layout_.documents;
}

fs::path Files::pathFor(std::string_view relative, Directory which) const {
    // Checked before joining, because an absolute right-hand side replaces the left one: "docs" /
    // "/etc/x" is "/etc/x".
    if (!isContainedRelativePath(relative)) return {};
    return directory(which) / fs::path(std::string(relative));
}

ReadResult Files::read(std::string_view relative, Directory which) const {
    if (!isContainedRelativePath(relative)) {
        ReadResult refused;
        refused.status = ReadResult::Status::Refused;
        refused.error = "refused a name that reaches outside its directory";
        return refused;
    }
    // Resource files may be links; in the writable directories a link is reported as Unreadable
    // rather than Absent, so the caller does not take it for a first run.
    if (which != Directory::Resource && isLink(relative, which)) {
        ReadResult link;
        link.status = ReadResult::Status::Unreadable;
        link.error = pathFor(relative, which).string() + " is a link; not followed";
        return link;
    }
    return readWholeFile(pathFor(relative, which));
}

bool Files::isLink(std::string_view relative, Directory which) const {
    return platform::isLink(pathFor(relative, which));
}

bool Files::write(std::string_view relative, std::string_view contents, Directory which,
                  std::string* error) const {
    if (which == Directory::Resource) {
        setError(error, "the resource directory is read-only");
        return false;
    }
    if (!isContainedRelativePath(relative)) {
        setError(error, "refused a name that reaches outside its directory");
        return false;
    }
    // Folders within `relative` are not created: writing "VLConfig/x.json" fails unless "VLConfig"
    // is there already.
    return writeFileAtomically(pathFor(relative, which), contents, error);
}

bool Files::exists(std::string_view relative, Directory which) const {
    return isContainedRelativePath(relative) && fileExists(pathFor(relative, which));
}

bool Files::remove(std::string_view relative, Directory which) const {
    if (which == Directory::Resource || !isContainedRelativePath(relative)) return false;
    std::error_code code;
    // False covers a file that was not there as well as one that could not be removed; the two are
    // not told apart.
    return fs::remove(pathFor(relative, which), code);
}

}  // namespace platform
