/*
 * Tests how a second start of the program finds the first one and hands it a song path. A named
 * lock decides who is first; the path travels over a local socket to the listener, which stores it
 * as an atom and posts WM_OPEN_SONG with that atom to the window's queue. Whoever receives the
 * message must delete the atom, since atoms are counted by reference. The atom table is shared
 * within the process, so the tests give back the references they take.
 */
#include "platform/instance/atom_table.h"
#include "platform/instance/single_instance.h"
#include "platform/tests/test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace lyrovia;
using namespace lyrovia::instance;

namespace {

// Points the runtime and temporary folders into the scratch folder, so that locks and sockets made
// here cannot meet those of a running program. The variables must be set before any lock or
// listener is created.
class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override {
        ::mkdir(scratch.file("run").c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", scratch.file("run").c_str(), 1);
        ::setenv("TMPDIR", scratch.path().c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_RUNTIME_DIR");
        ::unsetenv("TMPDIR");
    }

    // Pumps the queue for a short while and returns the names of the WM_OPEN_SONG atoms that arrived,
    // deleting each atom as the receiver must.
    std::vector<std::string> received(messages::MessageQueue& queue, std::size_t expected) {
        std::vector<std::string> names;
        // With an expected count the pump stops as soon as that many names are in, or after 3
        // seconds. With 0 the condition never holds, so it listens for the full 300 ms to show
        // that nothing arrives.
        queue.pumpUntil(
            [&](const messages::Message& m) {
                EXPECT_EQ(m.id, WM_OPEN_SONG);
                EXPECT_EQ(m.lparam, 0);
                auto atom = static_cast<Atom>(m.wparam);
                // The name has to be read before the atom is deleted, as the deletion may drop the
                // last reference.
                names.push_back(atomName(atom).value_or("<no atom>"));
                EXPECT_TRUE(deleteAtom(atom));
            },
            [&] { return expected > 0 && names.size() >= expected; },
            std::chrono::milliseconds(expected ? 3000 : 300));
        return names;
    }

    lyrovia::testing::ScratchFolder scratch;
};

}  // namespace

TEST(AtomTable, AddFindDeleteWithReferences) {
    Atom a = addAtom("/songs/Song.kar");
    ASSERT_GE(a, 0xC000);
    // Adding the same text again returns the same atom and takes a second reference, so two
    // deletes succeed below and the third fails.
    EXPECT_EQ(addAtom("/songs/Song.kar"), a);
    Atom other = addAtom("/songs/song.kar");  // paths are case-sensitive here
    EXPECT_NE(other, a);
    EXPECT_EQ(atomName(a), "/songs/Song.kar");
    EXPECT_TRUE(deleteAtom(a));
    EXPECT_EQ(atomName(a), "/songs/Song.kar");  // one reference left
    EXPECT_TRUE(deleteAtom(a));
    EXPECT_FALSE(atomName(a));
    EXPECT_FALSE(deleteAtom(a));
    EXPECT_TRUE(deleteAtom(other));

    // 0 means that no atom was made: the name must have 1 to 255 characters.
    EXPECT_EQ(addAtom(""), 0);
    EXPECT_EQ(addAtom(std::string(256, 'x')), 0);
    Atom longest = addAtom(std::string(255, 'x'));
    EXPECT_NE(longest, 0);
    deleteAtom(longest);
}

TEST_F(SingleInstance, OnlyOneHolderOfTheLockAcrossProcesses) {
    auto first = std::make_unique<InstanceLock>(kInstanceMutexName);
    ASSERT_TRUE(first->isFirst());
    // This lock object dies at the end of the statement; losing the race must not release the lock
    // that first still holds.
    EXPECT_FALSE(InstanceLock(kInstanceMutexName).isFirst());
    EXPECT_TRUE(InstanceLock("another name").isFirst());

    pid_t child = ::fork();
    // The child reports through its exit code, 0 when it was refused. _exit runs no destructors,
    // so the child's copy of first is not destroyed there.
    if (child == 0) _exit(InstanceLock(kInstanceMutexName).isFirst() ? 1 : 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process got the lock too";

    first.reset();
    EXPECT_TRUE(InstanceLock(kInstanceMutexName).isFirst());
}

TEST_F(SingleInstance, RefusesARuntimeFolderOthersCanWriteTo) {
    ::chmod(scratch.file("run").c_str(), 0777);
    // The folder is now open to everyone, so the result falls back to a folder of this user's own
    // under TMPDIR, created with mode 0700.
    std::string folder = runtimeFolder();
    EXPECT_EQ(folder, scratch.path() + "/lyrovia-" + std::to_string(::geteuid()) + "/");
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    ::chmod(folder.c_str(), 0755);  // someone loosened it: not ours to trust any more
    // With both folders refused there is nowhere to put the lock, and an instance without a lock
    // does not count as first.
    EXPECT_EQ(runtimeFolder(), "");
    EXPECT_FALSE(InstanceLock(kInstanceMutexName).isFirst());
}

TEST_F(SingleInstance, SecondInstanceHandsItsPathToTheFirstWindow) {
    auto window = messages::MessageQueue::create();
    InstanceListener listener(kMainWindowClass, window->handle());
    ASSERT_TRUE(listener.listening());

    // One slash and 254 letters make 255 characters, the longest name accepted; the extra "x"
    // further down makes 256 and is refused.
    const std::string longest = "/" + std::string(254, 'p');
    EXPECT_TRUE(handToFirstInstance(kMainWindowClass, "/home/me/KAR/My Song.kar"));
    EXPECT_TRUE(handToFirstInstance(kMainWindowClass, longest));
    EXPECT_EQ(received(*window, 2), (std::vector<std::string>{"/home/me/KAR/My Song.kar", longest}));

    EXPECT_FALSE(handToFirstInstance(kMainWindowClass, ""));
    EXPECT_FALSE(handToFirstInstance(kMainWindowClass, longest + "x"));
    EXPECT_FALSE(handToFirstInstance("NoSuchWindow", "/a.kar"));
    EXPECT_TRUE(received(*window, 0).empty());
}

TEST_F(SingleInstance, MalformedRequestsPostNothing) {
    auto window = messages::MessageQueue::create();
    InstanceListener listener(kMainWindowClass, window->handle());
    ASSERT_TRUE(listener.listening());

    // Builds a request by hand: four bytes of message number and two of name length, low byte
    // first, then the name. The declared length is separate from the name so that the two can
    // disagree; 300 is sent as 2C 01.
    auto request = [](std::uint32_t message, std::size_t declared, const std::string& name) {
        std::string r(6, '\0');
        for (int i = 0; i < 4; ++i)
            r[i] = static_cast<char>((message >> (8 * i)) & 0xFF);
        r[4] = static_cast<char>(declared & 0xFF);
        r[5] = static_cast<char>(declared >> 8);
        return r + name;
    };
    // Each entry breaks one rule. In the NUL case the constructor takes exactly six bytes,
    // matching the declared length, so the NUL is the only thing wrong.
    const std::string cases[] = {
        request(1075, 6, "/a.kar"),                            // any other message
        request(WM_OPEN_SONG, 300, std::string(300, 'a')),     // name past 255 characters
        request(WM_OPEN_SONG, 0, ""),                          // empty name
        request(WM_OPEN_SONG, 20, "/short"),                   // shorter than declared
        request(WM_OPEN_SONG, 6, std::string("/a\0.kar", 6)),  // NUL inside the name
        "\x32\x04",                                            // truncated header
    };
    for (const auto& bytes : cases) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string path = runtimeFolder() + kMainWindowClass + ".sock";
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // MSG_NOSIGNAL turns a connection closed by the listener into an error here; otherwise
        // SIGPIPE could end the whole test run.
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }
    // A good request after the bad ones still gets through, so none of them wedged the listener.
    EXPECT_TRUE(handToFirstInstance(kMainWindowClass, "/ok.kar"));
    EXPECT_EQ(received(*window, 1), (std::vector<std::string>{"/ok.kar"}));
}

TEST_F(SingleInstance, HandOffToAClosedWindowLeavesNoAtomBehind) {
    auto window = messages::MessageQueue::create();
    InstanceListener listener(kMainWindowClass, window->handle());
    messages::unbindHandle(window->handle());
    // True only means that the listener took the request; the sender does not learn that the
    // window is gone.
    EXPECT_TRUE(handToFirstInstance(kMainWindowClass, "/gone.kar"));
    // The listener runs on its own thread: give it time to handle the request.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // If the listener still held a reference, this add would make it two, and the single delete
    // below would leave the name readable.
    Atom probe = addAtom("/gone.kar");
    EXPECT_EQ(atomName(probe), "/gone.kar");
    EXPECT_TRUE(deleteAtom(probe));
    EXPECT_FALSE(atomName(probe)) << "the listener kept a reference to an atom nobody will delete";
}
