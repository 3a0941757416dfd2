#include "platform/fs/fs.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace lyrovia::fs {

namespace {

std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

bool makeDirectories(const std::string& path) {
    std::string partial;
    for (std::size_t i = 0; i < path.size(); ++i) {
        partial += path[i];
        if ((path[i] == '/' && i > 0) || i + 1 == path.size()) {
            if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
    }
    return isDirectory(path);
}

std::mutex overrideMutex;
std::optional<std::uint64_t> freeSpaceOverride;

// Every process of ours that has made temporary files in a folder holds a shared lock on a file of the
// user's there until it ends (the system drops the lock of a killed process); a clean-up of the folder
// takes it exclusively, so it never removes files that a running process may still use. One descriptor
// per folder, kept for the process's life.
std::mutex tempLockMutex;
std::map<std::string, int>& tempLocks() {
    static auto* locks = new std::map<std::string, int>;  // outlives threads still ending at exit
    return *locks;
}

// -1 when the lock cannot be had (someone else's file in its place).
int tempLockDescriptor(const std::string& dir) {
    const std::string path = dir + ".lyrovia-temp-" + std::to_string(::geteuid()) + ".lock";
    auto& locks = tempLocks();
    if (auto it = locks.find(path); it != locks.end()) return it->second;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid())) {
        ::close(fd);
        return -1;
    }
    if (fd >= 0) locks[path] = fd;
    return fd;
}

void lockOrWait(int fd, int operation) {
    while (::flock(fd, operation) != 0 && errno == EINTR) {
    }
}

void holdTempFiles(const std::string& dir) {
    std::lock_guard lock(tempLockMutex);
    const int fd = tempLockDescriptor(dir);
    if (fd >= 0) lockOrWait(fd, LOCK_SH);
}

// "<head><1 to 4 upper-case hex digits>.tmp", as createUniqueTempFile names its files.
bool isTempFileName(const std::string& name, const std::string& head) {
    constexpr std::string_view kTail = ".tmp";
    if (name.size() <= head.size() + kTail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - kTail.size(), kTail.size(), kTail) != 0)
        return false;
    const std::string digits = name.substr(head.size(), name.size() - head.size() - kTail.size());
    if (digits.size() > 4) return false;
    for (char c : digits)
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::islower(static_cast<unsigned char>(c)))
            return false;
    return true;
}

}  // namespace

std::string settingsFolder() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        base = tempFolder() + "lyrovia-config";
    }
    std::string folder = withSlash(base) + "Tolvane/Lyrovia/";
    makeDirectories(folder);
    return folder;
}

std::string tempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return withSlash(tmp && *tmp ? tmp : "/tmp");
}

std::string createUniqueTempFile(const std::string& folder, const std::string& prefix) {
    static std::atomic<std::uint32_t> counter{0};
    static const std::uint32_t seed = std::random_device{}();
    const std::string dir = withSlash(folder.empty() ? tempFolder() : folder);
    const std::string head = prefix.substr(0, 3);
    holdTempFiles(dir);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::uint32_t n = (seed ^ (std::uint32_t(::getpid()) << 12)) + counter.fetch_add(1) * 2654435761u;
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", n & 0xFFFFu);
        std::string path = dir + head + hex + ".tmp";
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

int removeLeftTempFiles(const std::string& folder, const std::vector<std::string>& prefixes) {
    const std::string dir = withSlash(folder.empty() ? tempFolder() : folder);
    std::lock_guard lock(tempLockMutex);
    const int fd = tempLockDescriptor(dir);
    // Without the lock nobody can tell whether the files are still in use.
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A failed change of our own shared lock may have dropped it: take it again.
        lockOrWait(fd, LOCK_SH);
        return -1;
    }
    int removed = 0;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* entry = ::readdir(d)) {
            const std::string name = entry->d_name;
            bool ours = false;
            for (const std::string& prefix : prefixes)
                ours = ours || (!prefix.empty() && isTempFileName(name, prefix.substr(0, 3)));
            struct stat st {};
            if (!ours || ::lstat((dir + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
                st.st_uid != ::geteuid())
                continue;
            if (::unlink((dir + name).c_str()) == 0) ++removed;
        }
        ::closedir(d);
    }
    // From here on this process may make temporary files of its own.
    lockOrWait(fd, LOCK_SH);
    return removed;
}

std::optional<std::uint64_t> freeSpace(const std::string& path) {
    {
        std::lock_guard lock(overrideMutex);
        if (freeSpaceOverride) return freeSpaceOverride;
    }
    struct statvfs st {};
    std::string probe = path.empty() ? "." : path;
    if (::statvfs(probe.c_str(), &st) != 0) {
        // A file that does not exist yet: ask its folder.
        std::string folder = folderOf(probe);
        if (folder.empty() || ::statvfs(folder.c_str(), &st) != 0) return std::nullopt;
    }
    return std::uint64_t(st.f_bavail) * std::uint64_t(st.f_frsize);
}

void setFreeSpaceOverride(std::optional<std::uint64_t> bytes) {
    std::lock_guard lock(overrideMutex);
    freeSpaceOverride = bytes;
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::uint64_t> fileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return std::uint64_t(st.st_size);
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string fileNameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string extensionOf(const std::string& path) {
    std::string name = fileNameOf(path);
    auto dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::optional<std::string> readFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string out;
    char buf[8192];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, std::size_t(n));
    }
    ::close(fd);
    return out;
}

FileLock::FileLock(const std::string& path) {
    // Threads of one process each open their own descriptor, so flock serialises them as well.
    fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

bool writeAll(int fd, const void* data, std::size_t bytes) {
    const auto* at = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t n = ::write(fd, at, bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace lyrovia::fs
