/*
 * Lets a later start of the program pass a path to the one already running. InstanceLock decides
 * who is first by a file lock, InstanceListener accepts requests on a Unix socket in its own
 * thread, and handToFirstInstance is the sending side. Both sides derive the socket's path from
 * the window class through socketPathFor, so they must use the same class. A received path becomes
 * an atom and is posted to the window as a message.
 */
#include "platform/instance/single_instance.h"

#include "platform/core/little_endian.h"
#include "platform/fs/fs.h"
#include "platform/instance/atom_table.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace lyrovia::instance {

namespace {

// A request: message number (4 bytes, little-endian), name length (2 bytes), the name's bytes.
constexpr std::size_t kHeaderSize = 6;

// Turns a name into a single path component, so it cannot point into another folder: "a/b" becomes
// "a_b".
std::string safeFileName(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c == '/' || c == '\0') c = '_';
    return out;
}

bool isPrivateFolder(const std::string& path) {
    struct stat st {};
    // lstat does not follow a symbolic link, so a link fails the directory test even when its
    // target would pass.
    if (::lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0077) == 0;
}

bool makeAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The path must leave room for its final zero, which the copy below includes. An empty path,
    // as socketPathFor gives when there is no runtime folder, is refused here too.
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string socketPathFor(const std::string& windowClass) {
    std::string folder = runtimeFolder();
    if (folder.empty()) return {};
    return folder + safeFileName(windowClass) + ".sock";
}

// A stream may deliver a request in pieces, so this reads on until size bytes are there. It fails
// when the peer closes early or the receive timeout set in serve runs out.
bool readAll(int fd, unsigned char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::recv(fd, data + done, size - done, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const unsigned char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // MSG_NOSIGNAL makes a closed peer an error result instead of a SIGPIPE, which would end
        // the process by default.
        ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string runtimeFolder() {
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg && isPrivateFolder(xdg)) {
        std::string folder = xdg;
        if (folder.back() != '/') folder += '/';
        return folder;
    }
    // The temporary folder is shared by every user: use a folder only we can enter, and refuse one that
    // someone else made in our place.
    std::string folder = fs::tempFolder() + "lyrovia-" + std::to_string(::geteuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    if (!isPrivateFolder(folder)) return {};
    return folder + "/";
}

InstanceLock::InstanceLock(const std::string& name) {
    std::string folder = runtimeFolder();
    if (folder.empty()) return;
    std::string path = folder + safeFileName(name) + ".lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    // LOCK_NB makes a second instance fail at once instead of waiting for the first to end. fd_ is
    // set only when the lock is held.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock; the file stays for the next run
}

InstanceListener::InstanceListener(const std::string& windowClass, messages::Handle window)
    : window_(window), socketPath_(socketPathFor(windowClass)) {
    sockaddr_un address{};
    if (!makeAddress(socketPath_, address)) return;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // Only the holder of the instance lock creates a listener, so a socket file left here is stale.
    ::unlink(socketPath_.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0 ||
        ::pipe2(wakeFds_, O_CLOEXEC) != 0) {
        ::close(fd);
        return;
    }
    ::chmod(socketPath_.c_str(), 0600);
    // Set only after every step has worked, as the destructor takes a negative value to mean that
    // there is nothing to stop. The thread starts last because run uses both listenFd_ and
    // wakeFds_.
    listenFd_ = fd;
    thread_ = std::thread([this] { run(); });
}

InstanceListener::~InstanceListener() {
    if (listenFd_ < 0) return;
    // One byte in the pipe wakes the poll in run, which has no timeout. The join comes before the
    // closes so that the thread never polls a descriptor that is closed or already reused.
    char wake = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFds_[1], &wake, 1);
    thread_.join();
    ::close(listenFd_);
    ::close(wakeFds_[0]);
    ::close(wakeFds_[1]);
    ::unlink(socketPath_.c_str());
}

void InstanceListener::run() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // The wake pipe is looked at first, so a stop wins over a connection that is waiting.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int connection = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept costs only that one connection; the loop goes on listening.
        if (connection < 0) continue;
        serve(connection);
        ::close(connection);
    }
}

// Handles one request and sends no reply; whatever does not fit the format is dropped by
// returning, and run closes the connection.
void InstanceListener::serve(int connection) {
    ucred peer{};
    socklen_t peerSize = sizeof peer;
    // The kernel supplies the peer's user id, so it does not depend on anything the client sends.
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 || peer.uid != ::geteuid())
        return;
    // A client that connects and sends nothing must not keep the next one waiting for long.
    timeval timeout{1, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

    unsigned char header[kHeaderSize];
    if (!readAll(connection, header, sizeof header)) return;
    std::uint32_t message = readLe32(header);
    std::size_t length = readLe16(header + 4);
    // Checked before the name is allocated and read; the limit is the one addAtom applies.
    if (message != WM_OPEN_SONG || length == 0 || length > kMaxAtomName) return;
    std::string name(length, '\0');
    if (!readAll(connection, reinterpret_cast<unsigned char*>(name.data()), length)) return;
    if (name.find('\0') != std::string::npos) return;

    Atom atom = addAtom(name);
    if (atom == 0) return;
    // The message carries only the number, so the atom's reference has to outlive this call. When
    // posting fails nobody learns the number, and the reference is dropped here.
    if (!messages::postMessage(window_, WM_OPEN_SONG, atom, 0)) deleteAtom(atom);
}

bool handToFirstInstance(const std::string& windowClass, const std::string& path) {
    // The same bounds as in serve, which would drop such a request silently; they also make the
    // length fit its two bytes.
    if (path.empty() || path.size() > kMaxAtomName) return false;
    sockaddr_un address{};
    if (!makeAddress(socketPathFor(windowClass), address)) return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    // For the path "/a.x" the request is 10 bytes long: 6 of header, with 4 and 0 as the length
    // bytes, then the 4 of the path.
    std::string request(kHeaderSize, '\0');
    auto* header = reinterpret_cast<std::uint8_t*>(request.data());
    writeLe32(header, WM_OPEN_SONG);
    writeLe16(header + 4, static_cast<std::uint16_t>(path.size()));
    request += path;
    bool sent = writeAll(fd, reinterpret_cast<const unsigned char*>(request.data()), request.size());
    ::close(fd);
    // True means that the whole request was sent, not that the first instance has acted on it.
    return sent;
}

}  // namespace lyrovia::instance
