// The files of the save folder: looking at them, moving them aside, probing
// the folder and owning the store. The folder is not trusted: nothing is
// created through a link, and what is made is made for its owner only.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/store/store_parts.h"

namespace fs = std::filesystem;

namespace eng::store_parts {

// Looks at the name itself, so a link to nothing counts as present. A look that fails gives type
// none and counts as absent, as a missing file does.
bool present(const std::string& path) {
    std::error_code ec;
    auto status = fs::symlink_status(path, ec);
    return status.type() != fs::file_type::not_found && status.type() != fs::file_type::none;
}

// Goes on past a failure so that one stuck file does not keep the others; `error` then names the
// last one that stayed. A name with nothing under it is no failure.
bool removeWithSidecars(const std::string& path, std::string& error) {
    bool ok = true;
    std::error_code ec;
    for (const std::string& name : {path, path + kSidecars[0], path + kSidecars[1], path + kSidecars[2]}) {
        if (present(name) && !fs::remove(name, ec)) {
            error = name + ": " + ec.message();
            ok = false;
        }
    }
    return ok;
}

// Removes only the links, not what they point to. A sidecar that is a real file stays, since a
// write-ahead log can hold commits the database does not have yet.
void dropLinkedSidecars(const std::string& path) {
    for (const char* sidecar : kSidecars) {
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(path + sidecar, ec))) fs::remove(path + sidecar, ec);
    }
}

namespace {

// Local time. The longest text asked for here, such as "20240131-235959", takes 15 characters and
// the NUL, well within the 32.
std::string stamp(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

}  // namespace

// Follows a link and gives the date of what it points to, in local time, for example "2024-01-31
// 23:59".
std::string modifiedOn(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "an unknown date";
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// An empty `name` means nothing was moved. With a `name` and an `error` together, the file itself
// was moved but one of its sidecars could not be dealt with.
Aside moveAside(const std::string& path) {
    Aside aside;
    const std::string base = path + ".damaged-" + stamp("%Y%m%d-%H%M%S");
    std::string target;
    // A rename silently replaces what stands under the new name, so a target is free only when
    // neither it nor a sidecar of it exists. A second move within the same second gets "-2" at the
    // end.
    for (int n = 1;; ++n) {
        target = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = present(target);
        for (const char* sidecar : kSidecars) taken = taken || present(target + sidecar);
        if (!taken) break;
    }
    std::error_code ec;
    // The database goes first: when it cannot be moved, its log stays beside it and the pair is
    // still whole.
    fs::rename(path, target, ec);
    if (ec) {
        aside.error = ec.message();
        return aside;
    }
    aside.name = target;
    for (const char* sidecar : kSidecars) {
        if (!present(path + sidecar)) continue;
        fs::rename(path + sidecar, target + sidecar, ec);
        if (!ec) continue;
        // A log left behind would be replayed into the new file: it must go.
        std::error_code removeError;
        if (!fs::remove(path + sidecar, removeError)) aside.error = path + sidecar + ": " + ec.message();
    }
    return aside;
}

// Never changes the file. A reason given with FileKind::Database is only a hint, which run() uses
// when examine() finds damage.
Inspection inspect(const std::string& path) {
    std::error_code ec;
    auto status = fs::symlink_status(path, ec);
    if (status.type() == fs::file_type::not_found) return {FileKind::Missing, {}};
    if (status.type() == fs::file_type::none) return {FileKind::Unusable, "it cannot be examined: " + ec.message()};
    if (status.type() == fs::file_type::symlink) {
        status = fs::status(path, ec);
        // A link to nothing: following it would make the store wherever it points.
        if (status.type() == fs::file_type::not_found) return {FileKind::DanglingLink, "it is a link to nothing"};
        if (ec) return {FileKind::Unusable, "it cannot be opened: " + ec.message()};
    }
    if (status.type() == fs::file_type::directory) return {FileKind::Unusable, "a folder stands in its place"};
    if (status.type() != fs::file_type::regular) return {FileKind::Unusable, "it is not a regular file"};

    // The type was checked by name, and the name may stand for something else by now: without
    // O_NONBLOCK, opening a pipe would wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {FileKind::Unusable, std::string("it cannot be opened: ") + std::strerror(errno)};
    struct stat st {};
    unsigned char header[100] = {};
    ssize_t got = 0;
    bool statOk = ::fstat(fd, &st) == 0;
    if (statOk && st.st_size > 0) got = ::pread(fd, header, sizeof header, 0);
    // Kept before close() can overwrite it; it means something only when fstat() or pread()
    // failed.
    int readErrno = errno;
    ::close(fd);
    if (!statOk) return {FileKind::Unusable, std::string("it cannot be examined: ") + std::strerror(readErrno)};
    if (st.st_size == 0) return {FileKind::Empty, {}};
    if (got < 0) return {FileKind::Unusable, std::string("it cannot be read: ") + std::strerror(readErrno)};

    // SQLite tells damage from health itself; the header only sharpens the
    // reason when it finds damage: a file of part pages was cut short.
    static const char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
    // Any regular file with bytes in it gets this far, even one that is no database; examine()
    // decides that later.
    Inspection result{FileKind::Database, {}};
    if (got >= 100 && std::memcmp(header, kMagic, sizeof kMagic) == 0) {
        // Two bytes, high byte first: 0x10 0x00 gives 4096. 65536 does not fit in them and is
        // written as 1. With pages of 4096, a file of 10000 bytes leaves 1808 over and was cut
        // short. The test for 512 also keeps a zero out of the division.
        long pageSize = header[16] << 8 | header[17];
        if (pageSize == 1) pageSize = 65536;
        if (pageSize >= 512 && st.st_size % pageSize != 0) result.reason = "it has been cut short";
    }
    return result;
}

// Makes one level at a time: "a/b/c" tries "a", "a/b" and "a/b/c". A level that exists keeps its
// permissions. An empty name is the current folder and needs nothing made.
std::string makeFolder(const std::string& folder) {
    if (folder.empty()) return {};
    std::error_code ec;
    fs::path whole = fs::path(folder);
    fs::path sofar;
    for (const auto& part : whole) {
        sofar /= part;
        if (part.empty() || part == "/") continue;
        if (::mkdir(sofar.c_str(), 0700) == 0 || errno == EEXIST) continue;
        return std::strerror(errno);
    }
    // EEXIST also comes back when a plain file has the name, so the end result is checked once
    // more.
    if (!fs::is_directory(whole, ec)) return "it is not a folder";
    return {};
}

namespace {

// Together with the process id this keeps names apart, within the process and between processes.
std::atomic<unsigned> fileCounter{0};

// O_EXCL with O_CREAT never follows a link at the last step; O_NOFOLLOW says so twice.
int createExclusive(const std::string& name) {
    return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

}  // namespace

// Only a name already in use is worth another try; any other error would come back each time. The
// file is left closed and empty, and the caller must remove or rename it.
std::string uniqueEmptyFile(const std::string& base, std::string& error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = base + "-" + std::to_string(::getpid()) + "-" + std::to_string(++fileCounter);
        int fd = createExclusive(name);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST) {
            error = std::strerror(errno);
            return {};
        }
    }
    error = "no free name for a temporary file";
    return {};
}

// Making a file is the test itself, because permission bits do not tell of a file system mounted
// read-only.
std::string probeFolder(const std::string& folder) {
    std::string error;
    std::string probe = uniqueEmptyFile((fs::path(folder.empty() ? "." : folder) / ".clockhop-probe").string(), error);
    if (probe.empty()) return error;
    ::unlink(probe.c_str());
    return {};
}

// A rename is kept in the folder, so the folder has to be synced for it to survive a power
// failure. This is best effort: a failure is not reported.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The prefix matches the names backupTo() gets from uniqueEmptyFile(). Call it only as the owner
// of the store, or it could delete a backup that is still being written.
void removeStaleTemporaries(const std::string& path) {
    fs::path file(path);
    fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string prefix = file.filename().string() + ".bak.tmp-";
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        std::error_code removeError;
        fs::remove(it->path(), removeError);
    }
}

// The lock belongs to the open descriptor, not to the file: it ends when the process ends, however
// that happens, and a "<path>.lock" left on disk blocks nobody. As Owner the caller must keep `fd`
// open; otherwise it is -1. O_CLOEXEC keeps a program started by the game from holding the lock
// on.
Ownership takeOwnership(const std::string& path, int& fd, std::string& error) {
    const std::string name = path + ".lock";
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return Ownership::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Ownership::Owner;
    int why = errno;
    ::close(fd);
    fd = -1;
    if (why == EWOULDBLOCK) return Ownership::Taken;
    error = std::strerror(why);
    return Ownership::Failed;
}

}  // namespace eng::store_parts
