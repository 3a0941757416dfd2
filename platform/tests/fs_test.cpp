#include "platform/fs/fs.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>

using namespace lyrovia::fs;

TEST(Fs, TempFilesAreUniquePrivateAndNamedAfterThePrefix) {
    lyrovia::testing::ScratchFolder scratch;
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string path = createUniqueTempFile(scratch.path(), "ZLsong");
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(seen.insert(path).second) << path;
        std::string name = fileNameOf(path);
        EXPECT_EQ(name.substr(0, 3), "ZLs");
        EXPECT_EQ(extensionOf(name), ".tmp");
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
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
    EXPECT_TRUE(freeSpace(scratch.file("not-yet-created.wav")).has_value());
    setFreeSpaceOverride(1024);
    EXPECT_EQ(freeSpace(scratch.path()), 1024u);
    setFreeSpaceOverride(std::nullopt);
    EXPECT_NE(freeSpace(scratch.path()), std::optional<std::uint64_t>(1024));
}

TEST(Fs, PathParts) {
    struct Case {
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
