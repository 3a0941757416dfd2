// Replacing a file through a copy written beside it: the old file survives every failure, the new one
// arrives whole with the permissions asked for, and nothing is left beside it.
#include "platform/fs/fs.h"
#include "platform/fs/write_beside.h"
#include "platform/tests/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace lyrovia;

namespace {

std::size_t entriesIn(const std::string& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

bool put(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out.flush());
}

}  // namespace

TEST(WriteBeside, ReplacesTheTargetOnlyWhenTheWriteSucceeds) {
    lyrovia::testing::TempFolder dir;
    const std::string target = dir.write("song.mid", std::string("old"));
    EXPECT_FALSE(fs::writeBesideAndRename(target, [](const std::string& temp) {
        return put(temp, "half") && false;  // a writer that fails after writing part of the file
    }));
    EXPECT_EQ(fs::readFile(target).value_or(""), "old");
    EXPECT_EQ(entriesIn(dir.path()), 1u) << "the temporary file is gone";

    ASSERT_TRUE(fs::writeBesideAndRename(
        target, [](const std::string& temp) { return put(temp, "new"); }, 0640));
    EXPECT_EQ(fs::readFile(target).value_or(""), "new");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(WriteBeside, AppendsAFilesTailBehindAnOffset) {
    lyrovia::testing::TempFolder dir;
    const std::string from = dir.write("from", std::string("0123456789"));
    const std::string to = dir.write("to", std::string("ab"));
    ASSERT_TRUE(fs::appendFileTail(from, 7, to));
    EXPECT_EQ(fs::readFile(to).value_or(""), "ab789");
    EXPECT_FALSE(fs::appendFileTail(dir.file("missing"), 0, to));
}

TEST(WriteBeside, MovesAFinishedFileInAndKeepsItWhenItCannot) {
    lyrovia::testing::TempFolder dir;
    const std::string target = dir.write("take.wav", std::string("old take"));
    // A folder that does not exist: the move fails, the finished file stays where it is.
    const std::string whole = dir.write("finished.tmp", std::string("new take"));
    EXPECT_FALSE(fs::moveIntoPlace(whole, dir.file("missing/take.wav")));
    EXPECT_EQ(fs::readFile(whole).value_or(""), "new take");

    ASSERT_TRUE(fs::moveIntoPlace(whole, target));
    EXPECT_EQ(fs::readFile(target).value_or(""), "new take");
    EXPECT_FALSE(fs::fileExists(whole));
}

TEST(WriteBeside, MovesAFinishedFileInFromAnotherFileSystem) {
    // /dev/shm is a memory file system: renaming from it into the temporary folder crosses devices.
    struct stat shm {
    }, tmp{};
    lyrovia::testing::TempFolder dir;
    if (::stat("/dev/shm", &shm) != 0 || ::stat(dir.path().c_str(), &tmp) != 0 || shm.st_dev == tmp.st_dev)
        GTEST_SKIP() << "no second file system here";
    const std::string whole = "/dev/shm/lyrovia-write-beside-" + std::to_string(::getpid());
    ASSERT_TRUE(put(whole, "voice"));
    ::chmod(whole.c_str(), 0600);
    const std::string target = dir.write("take.wav", std::string("old"));
    ASSERT_TRUE(fs::moveIntoPlace(whole, target));
    EXPECT_EQ(fs::readFile(target).value_or(""), "voice");
    EXPECT_FALSE(fs::fileExists(whole));
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}
