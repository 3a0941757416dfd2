/*
 * Runs the file helpers against the real file system, mostly inside a scratch folder that belongs
 * to one test. Temporary files are checked for name, mode and size, and paths are split into
 * folder, name and extension without touching the disk. The free-space override is state shared by
 * the whole process, so the test that sets it also clears it. The last test forks a child that
 * holds temporary files, because the cleanup has to be seen both refusing while that process lives
 * and working once it is gone.
 */
#include "platform/fs/fs.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace lyrovia::fs;

TEST(Fs, TempFilesAreUniquePrivateAndNamedAfterThePrefix) {
    lyrovia::testing::ScratchFolder scratch;
    std::set<std::string> seen;
    // The files stay on disk during the loop, so a new name has to differ from up to 199 existing
    // ones; insert reports a repeat through second.
    for (int i = 0; i < 200; ++i) {
        std::string path = createUniqueTempFile(scratch.path(), "ZLsong");
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(seen.insert(path).second) << path;
        std::string name = fileNameOf(path);
        // Only the first three characters of the prefix reach the name: "ZLsong" gives "ZLs".
        EXPECT_EQ(name.substr(0, 3), "ZLs");
        EXPECT_EQ(extensionOf(name), ".tmp");
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        // The mask drops the file type bits from st_mode, leaving the permissions: read and write
        // for the owner, nothing for others.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(st.st_size, 0);
    }
    EXPECT_TRUE(createUniqueTempFile(scratch.file("missing"), "WW").empty());
}

TEST(Fs, SettingsFolderFollowsXdgConfigHome) {
    lyrovia::testing::ScratchFolder scratch;
    EXPECT_EQ(settingsFolder(), scratch.path() + "/config/Tolvane/Lyrovia/");
    EXPECT_TRUE(isDirectory(settingsFolder()));
}

TEST(Fs, FreeSpaceIsMeasuredOrInjected) {
    lyrovia::testing::ScratchFolder scratch;
    auto real = freeSpace(scratch.path());
    ASSERT_TRUE(real.has_value());
    EXPECT_GT(*real, 0u);
    // A path that does not exist yet still gets an answer, so space can be checked before the file
    // is created.
    EXPECT_TRUE(freeSpace(scratch.file("not-yet-created.wav")).has_value());
    setFreeSpaceOverride(1024);
    EXPECT_EQ(freeSpace(scratch.path()), 1024u);
    // Without this reset, later tests in the same process would still measure 1024 bytes.
    setFreeSpaceOverride(std::nullopt);
    EXPECT_NE(freeSpace(scratch.path()), std::optional<std::uint64_t>(1024));
}

TEST(Fs, PathParts) {
    struct Case {
        // The folder keeps its final slash, so folder plus name gives the path back. The dot in
        // "/a.b/" belongs to the folder and must not be taken for an extension.
        const char *path, *folder, *name, *ext;
    } cases[] = {
        {"/a/b/song.kar", "/a/b/", "song.kar", ".kar"},
        {"song.midi", "", "song.midi", ".midi"},
        {"/a.b/noext", "/a.b/", "noext", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(fileNameOf(c.path), c.name) << c.path;
        EXPECT_EQ(extensionOf(c.path), c.ext) << c.path;
    }
}

namespace {
// Dot files are left out, so the comparisons below see only the visible names.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string()[0] != '.') names.insert(e.path().filename().string());
    return names;
}
}  // namespace

// A run that was killed leaves its temporary files behind; the next start removes exactly those, and
// only once no other process of ours may still be using such files.
TEST(Fs, LeftTempFilesAreRemovedOnlyWhenNoOtherProcessHoldsTemporaryFiles) {
    lyrovia::testing::ScratchFolder scratch;
    ::mkdir(scratch.file("tmp").c_str(), 0700);
    const std::string tmp = scratch.file("tmp");
    const std::vector<std::string> prefixes = {"ZL", "tzel", "WW"};
    // Near misses that must survive: another extension (ZL12.wav), an unlisted prefix (ZW12.tmp),
    // nothing after the prefix (WW.tmp) and something after the extension (WWFFFF.tmp.part).
    const std::set<std::string> others = {"ZLxyz.tmp", "ZL12345.tmp", "ZLab.tmp",
                                          "ZL12.wav",  "other.tmp",   "tzl1.tmp",
                                          "ZW12.tmp",  "WW.tmp",      "WWFFFF.tmp.part"};
    for (const std::string& name : others)
        scratch.write("tmp/" + name, std::string("x"));
    ::mkdir((tmp + "/ZL99.tmp").c_str(), 0700);  // a folder, not a file of ours
    ASSERT_EQ(::symlink((tmp + "/other.tmp").c_str(), (tmp + "/ZL98.tmp").c_str()), 0);

    // A process that made temporary files and still runs: nothing may go.
    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const char made = !createUniqueTempFile(tmp, "ZL").empty() &&
                          !createUniqueTempFile(tmp, "tzel").empty() &&
                          !createUniqueTempFile(tmp, "WW").empty();
        char byte = 0;
        // Nothing is ever written to toChild, and the child holds a write end of it too, so this
        // read meets no end of file and blocks until the kill.
        if (::write(fromChild[1], &made, 1) == 1) (void)!::read(toChild[0], &byte, 1);  // waits to be killed
        ::_exit(0);
    }
    char made = 0;
    ASSERT_EQ(::read(fromChild[0], &made, 1), 1);
    ASSERT_TRUE(made);
    const std::set<std::string> withChild = namesIn(tmp);
    // Nine near misses, the folder and the link, and the child's three files: 14 names.
    ASSERT_EQ(withChild.size(), others.size() + 2 + 3);
    EXPECT_EQ(removeLeftTempFiles(tmp, prefixes), -1);
    EXPECT_EQ(namesIn(tmp), withChild);

    // Killed: its three files are left over and go; everything else stays.
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
        ::close(fd);
    // waitpid has returned by now, so the child no longer exists when the cleanup looks again; the
    // result counts the removed files, one per prefix.
    EXPECT_EQ(removeLeftTempFiles(tmp, prefixes), 3);
    std::set<std::string> expected = others;
    expected.insert({"ZL99.tmp", "ZL98.tmp"});
    EXPECT_EQ(namesIn(tmp), expected);

    // This process may make files of its own afterwards.
    EXPECT_FALSE(createUniqueTempFile(tmp, "ZL").empty());
}
