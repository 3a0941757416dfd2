/*
 * Each replacement goes through writeBesideAndRename, which creates a temporary sibling, hands its
 * name to a callback that fills it, then flushes it and renames it over the target.
 * writeFileAtomically passes a callback that writes a string. moveIntoPlace tries a plain rename
 * first and passes one that copies through appendFileTail when the two paths lie on different file
 * systems.
 */
#include "platform/fs/write_beside.h"

#include "platform/fs/fs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace lyrovia::fs {

namespace {

bool flushToDisc(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

}  // namespace

bool appendFileTail(const std::string& from, std::uint64_t offset, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    bool ok = in >= 0 && out >= 0 && ::lseek(in, static_cast<off_t>(offset), SEEK_SET) >= 0;
    std::vector<char> buffer(ok ? 1 << 16 : 0);
    while (ok) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        ok = fs::writeAll(out, buffer.data(), static_cast<std::size_t>(got));
    }
    // A write error may be reported only by close, so the result of closing the output counts as
    // well.
    if (out >= 0 && ::close(out) != 0) ok = false;
    if (in >= 0) ::close(in);
    return ok;
}

bool writeBesideAndRename(const std::string& target,
                          const std::function<bool(const std::string& temp)>& write, unsigned mode) {
    // Being in the target's folder spares the later rename a change of file system. For "/a/x.ini"
    // the template is "/a/.x.ini.XXXXXX"; mkostemp overwrites the X's in place, so temp then holds
    // the real name.
    std::string temp = folderOf(target) + "." + fileNameOf(target) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // mkostemp creates the file with mode 0600; fchmod sets the wanted bits exactly, whatever the
    // umask.
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode & 07777)) == 0;
    if (::close(fd) != 0) ok = false;
    ok = ok && write(temp) && flushToDisc(temp);
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool moveIntoPlace(const std::string& whole, const std::string& target) {
    if (!flushToDisc(whole)) return false;
    if (::rename(whole.c_str(), target.c_str()) == 0) return true;
    // Only a move between file systems is worth a copy; other rename errors are final.
    if (errno != EXDEV) return false;
    struct stat info {};
    if (::stat(whole.c_str(), &info) != 0) return false;
    const bool copied = writeBesideAndRename(
        target, [&](const std::string& temp) { return appendFileTail(whole, 0, temp); }, info.st_mode);
    if (copied) ::unlink(whole.c_str());
    return copied;
}

bool writeFileAtomically(const std::string& path, const std::string& contents) {
    return writeBesideAndRename(path, [&](const std::string& temp) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) return false;
        const bool written = fs::writeAll(fd, contents.data(), contents.size());
        return ::close(fd) == 0 && written;
    });
}

}  // namespace lyrovia::fs
