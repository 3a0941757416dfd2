#include "input_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lyrovia::song {

InputFile::InputFile(const std::string& path) {
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused just below.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    size_ = std::uint64_t(st.st_size);
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::size_t> InputFile::readAt(std::uint64_t offset, std::size_t n,
                                             std::vector<std::uint8_t>& out) const {
    out.clear();
    if (fd_ < 0) return std::nullopt;
    if (offset >= size_) return 0;
    // Never allocate more than the file can hand back, whatever size a corrupt field asked for.
    if (n > size_ - offset) n = std::size_t(size_ - offset);
    out.resize(n);
    std::size_t done = 0;
    while (done < n) {
        ssize_t got = ::pread(fd_, out.data() + done, n - done, off_t(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            out.clear();
            return std::nullopt;
        }
        if (got == 0) break;
        done += std::size_t(got);
    }
    out.resize(done);
    return done;
}

}  // namespace lyrovia::song
