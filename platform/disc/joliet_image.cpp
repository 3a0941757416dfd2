/*
 * Collects the files of a data disc as copies in a private staging folder. create() must succeed
 * before addFile() will take anything. Each name enters names_ only once its copy is complete, and
 * clear() and the destructor work from that list, so it has to match what is in the folder.
 */
#include "platform/disc/joliet_image.h"

#include "platform/fs/fs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace lyrovia::disc {
namespace {

// EEXIST comes from the O_EXCL open in addFile(), which is how a duplicate disc name is found.
AddFileResult fromErrno(int error) {
    switch (error) {
    case EEXIST:
        return AddFileResult::NameExists;
    case EMFILE:
    case ENFILE:
        return AddFileResult::TooManyOpenFiles;
    case ENOMEM:
        return AddFileResult::OutOfMemory;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
        return AddFileResult::InvalidName;
    default:
        return AddFileResult::Failed;
    }
}

// Joliet names take any character but controls and * / : ; ? and backslash.
bool validName(const std::string& name) {
    // Refusing ".", ".." and, below, the slash also keeps the target path directly inside the
    // staging folder.
    if (name.empty() || name == "." || name == ".." || name.size() > kJolietNameLength) return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string_view("*/:;?\\").find(c) != std::string_view::npos)
            return false;
    return true;
}

// Copies everything from in to out; errno tells why when it fails.
bool copyAll(int in, int out, bool& readFailed) {
    // The flag readFailed is set only for the reading side, so the caller can tell a bad source
    // from a failed copy. Interrupted calls are repeated, and the inner loop carries on after a
    // partial write.
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            readFailed = true;
            return false;
        }
        if (got == 0) return true;
        for (ssize_t done = 0; done < got;) {
            const ssize_t n = ::write(out, buffer.data() + done, std::size_t(got - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += n;
        }
    }
}

}  // namespace

JolietImage::~JolietImage() {
    // The files must go first, because rmdir() removes only an empty folder.
    clear();
    if (!folder_.empty()) ::rmdir(folder_.c_str());
}

bool JolietImage::create(const std::string& folder) {
    // A second call is refused, as it would lose track of the first folder.
    if (!folder_.empty()) return false;
    std::string pattern = (folder.empty() ? fs::tempFolder() : folder);
    if (!pattern.empty() && pattern.back() != '/') pattern += '/';
    pattern += "BURXXXXXX";
    // Replaces the six X characters in place, so pattern afterwards holds the name of the folder
    // made.
    if (!::mkdtemp(pattern.data())) return false;
    folder_ = pattern;
    return true;
}

AddFileResult JolietImage::addFile(const std::string& discName, const std::string& source) {
    if (folder_.empty()) return AddFileResult::Failed;
    if (!validName(discName)) return AddFileResult::InvalidName;
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno == EMFILE || errno == ENFILE ? AddFileResult::TooManyOpenFiles
                                                  : AddFileResult::CannotRead;
    const std::string target = folder_ + "/" + discName;
    // With O_EXCL a name already staged is refused and its earlier copy stays untouched.
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        // Saved first, since closing the source may change errno.
        const int error = errno;
        ::close(in);
        return fromErrno(error);
    }
    bool readFailed = false;
    const bool copied = copyAll(in, out, readFailed);
    const int error = errno;
    ::close(in);
    if (::close(out) != 0 || !copied) {
        ::unlink(target.c_str());
        return readFailed ? AddFileResult::CannotRead : fromErrno(error);
    }
    // Listed last, so a failed copy, already unlinked above, never shows up in names().
    names_.push_back(discName);
    return AddFileResult::Ok;
}

void JolietImage::clear() {
    for (const auto& name : names_)
        ::unlink((folder_ + "/" + name).c_str());
    // The folder, volume name and multisession setting stay, so files can be added again at once.
    names_.clear();
}

}  // namespace lyrovia::disc
