#include "platform/Files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

void setError(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
}

std::string describeErrno(const std::string& what, const fs::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view contents) {
    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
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

bool syncDirectory(const fs::path& directory) {
    int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::string uniqueSuffix() {
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    std::ostringstream out;
    out << ".tmp-" << ::getpid() << "-" << std::hex << engine();
    return out.str();
}

}  // namespace

bool isSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('/') != std::string_view::npos) return false;
    if (name.find('\\') != std::string_view::npos) return false;
    if (name.find("..") != std::string_view::npos) return false;
    if (name.find('\0') != std::string_view::npos) return false;
    return true;
}

ReadResult readWholeFile(const fs::path& path) {
    ReadResult result;
    std::error_code code;
    auto status = fs::status(path, code);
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
    fs::path temporary = path;
    temporary += uniqueSuffix();
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        setError(error, describeErrno("cannot create", temporary));
        return std::nullopt;
    }
    bool ok = writeAll(fd, contents) && ::fsync(fd) == 0;
    std::string failure = ok ? "" : describeErrno("cannot write", temporary);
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

bool commitTemporary(const fs::path& temporary, const fs::path& path, std::string* error) {
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        setError(error, describeErrno("cannot rename onto", path));
        ::unlink(temporary.c_str());
        return false;
    }
    if (!syncDirectory(path.parent_path())) {
        // The new contents are in place; only their durability is in doubt.
        setError(error, describeErrno("cannot sync directory of", path));
    }
    return true;
}

bool writeFileAtomically(const fs::path& path, std::string_view contents, std::string* error) {
    auto temporary = stageTemporary(path, contents, error);
    return temporary && commitTemporary(*temporary, path, error);
}

bool fileExists(const fs::path& path) {
    std::error_code code;
    return fs::exists(path, code);
}

TemporaryDataDir::TemporaryDataDir() {
    std::error_code code;
    std::string pattern = (fs::temp_directory_path(code) / "pondvault-XXXXXX").string();
    if (code) return;
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TemporaryDataDir::~TemporaryDataDir() {
    std::error_code code;
    if (!path_.empty()) fs::remove_all(path_, code);
}

std::optional<std::string> Files::documentsProblem() const {
    std::error_code code;
    const fs::path& dir = layout_.documents;
    if (!fs::is_directory(dir, code)) {
        return fs::exists(dir, code) ? "it is not a folder" : "it cannot be created";
    }
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return std::string("it is not writable: ") + std::strerror(errno);
    return std::nullopt;
}

Files::Files(DirectoryLayout layout) : layout_(std::move(layout)) {
    std::error_code code;
    for (const fs::path* dir : {&layout_.documents, &layout_.temporary, &layout_.caches}) {
        if (!dir->empty()) {
            fs::create_directories(*dir, code);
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
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return fs::path(xdg) / "pondvault";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return fs::path(home) / ".local" / "share" / "pondvault";
    }
    return fs::current_path() / "pondvault-data";
}

fs::path Files::defaultResourceDir() {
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
    return layout_.documents;
}

fs::path Files::pathFor(std::string_view relative, Directory which) const {
    return directory(which) / fs::path(std::string(relative));
}

ReadResult Files::read(std::string_view relative, Directory which) const {
    return readWholeFile(pathFor(relative, which));
}

bool Files::write(std::string_view relative, std::string_view contents, Directory which,
                  std::string* error) const {
    if (which == Directory::Resource) {
        setError(error, "the resource directory is read-only");
        return false;
    }
    return writeFileAtomically(pathFor(relative, which), contents, error);
}

bool Files::exists(std::string_view relative, Directory which) const {
    return fileExists(pathFor(relative, which));
}

bool Files::remove(std::string_view relative, Directory which) const {
    if (which == Directory::Resource) return false;
    std::error_code code;
    return fs::remove(pathFor(relative, which), code);
}

}  // namespace platform
