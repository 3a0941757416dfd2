// One running copy of the program: a lock named after the instance mutex, and a listener named after
// the main window's class through which a second copy hands its file to the first.
//
// The lock and the listener live in $XDG_RUNTIME_DIR (else a private folder of the user's under the
// temporary folder). Only processes of the same user can reach the listener, and it takes one bounded
// request per connection, so another user's process cannot open files in our window.
#pragma once

#include "platform/messages/messages.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace lyrovia::instance {

// Posted to the main window: wparam = an atom (atom_table.h) naming the file, lparam = 0. The receiver
// deletes the atom after reading it, and brings its window to the front itself: another process cannot
// reliably activate a window of ours on every desktop.
constexpr std::uint32_t WM_OPEN_SONG = 1074;
constexpr const char* kInstanceMutexName = "Lyrovia FirstInstance";
constexpr const char* kMainWindowClass = "TQuillon";

// Where the lock and the listener's socket live, ending in "/"; empty when no safe folder exists.
// Thread-safe; may create the folder.
std::string runtimeFolder();

// The named mutex, held from construction until destruction. Any thread; never blocks.
class InstanceLock {
public:
    explicit InstanceLock(const std::string& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this object holds the lock (this is the first instance). False when another holder
    // exists or the lock file could not be made.
    bool isFirst() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The first instance's end: accepts hand-offs on its own thread and posts WM_OPEN_SONG with a new atom
// to window for each one. Construct and destroy on one thread; destruction stops the thread (it waits at
// most for one request already being read, which times out after a second).
class InstanceListener {
public:
    InstanceListener(const std::string& windowClass, messages::Handle window);
    ~InstanceListener();
    InstanceListener(const InstanceListener&) = delete;
    InstanceListener& operator=(const InstanceListener&) = delete;

    bool listening() const { return listenFd_ >= 0; }

private:
    void run();
    void serve(int connection);

    messages::Handle window_;
    std::string socketPath_;
    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    std::thread thread_;
};

// The second instance's end: hands path to the first instance's window. Sends nothing and returns false
// when path is empty or longer than kMaxAtomName characters, or when no first instance listens. Blocks
// only for the local connection; does not wait for the file to be opened.
bool handToFirstInstance(const std::string& windowClass, const std::string& path);

}  // namespace lyrovia::instance
