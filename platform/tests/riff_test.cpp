#include "platform/fs/fs.h"
#include "platform/riff/riff_file.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace lyrovia::riff;

namespace {
const FourCC kWave = makeFourCC('W', 'A', 'V', 'E');
const FourCC kFmt = makeFourCC('f', 'm', 't', ' ');
const FourCC kData = makeFourCC('d', 'a', 't', 'a');
const FourCC kInfo = makeFourCC('I', 'N', 'F', 'O');

// RIFF WAVE { fmt (16 bytes), LIST INFO { INAM (odd: 5 bytes) }, data (n bytes) }
void writeSample(const std::string& path, std::size_t buffer, std::size_t dataBytes) {
    RiffFile f;
    ASSERT_TRUE(f.open(path, OpenMode::Create, buffer));
    ChunkInfo riff;
    riff.formType = kWave;
    ASSERT_TRUE(f.createChunk(riff, CreateRiff));
    ChunkInfo fmt;
    fmt.id = kFmt;
    ASSERT_TRUE(f.createChunk(fmt));
    std::uint8_t fmtBytes[16] = {1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0};
    ASSERT_EQ(f.write(fmtBytes, 16), 16);
    ASSERT_TRUE(f.ascend(fmt));
    ChunkInfo list;
    list.formType = kInfo;
    ASSERT_TRUE(f.createChunk(list, CreateList));
    ChunkInfo name;
    name.id = makeFourCC('I', 'N', 'A', 'M');
    ASSERT_TRUE(f.createChunk(name));
    ASSERT_EQ(f.write("Song", 5), 5);
    ASSERT_TRUE(f.ascend(name));
    ASSERT_TRUE(f.ascend(list));
    ChunkInfo data;
    data.id = kData;
    ASSERT_TRUE(f.createChunk(data));
    std::vector<std::uint8_t> samples(dataBytes);
    for (std::size_t i = 0; i < dataBytes; ++i)
        samples[i] = std::uint8_t(i * 7);
    ASSERT_EQ(f.write(samples.data(), samples.size()), std::int64_t(samples.size()));
    ASSERT_TRUE(f.ascend(data));
    ASSERT_TRUE(f.ascend(riff));
    ASSERT_TRUE(f.close());
}
}  // namespace

TEST(Riff, WrittenChunksDescendBackWithAnyBufferSize) {
    lyrovia::testing::ScratchFolder scratch;
    for (std::size_t buffer : {std::size_t(0), std::size_t(3), std::size_t(16), std::size_t(4096)}) {
        SCOPED_TRACE(buffer);
        const std::string path = scratch.file("t.wav");
        writeSample(path, buffer, 10001);
        // 12 RIFF header + 24 fmt + 8 LIST + 4 INFO + 8 INAM + 6 (5 + pad) + 8 data + 10001 + 1 pad.
        EXPECT_EQ(lyrovia::fs::fileSize(path), 12u + 24 + 8 + 4 + 8 + 6 + 8 + 10001 + 1);

        RiffFile f;
        ASSERT_TRUE(f.open(path, OpenMode::Read, buffer));
        ChunkInfo riff;
        riff.formType = kWave;
        ASSERT_TRUE(f.descend(riff, nullptr, FindRiff));
        EXPECT_EQ(riff.size, std::uint32_t(f.fileSize() - 8));
        ChunkInfo data;
        data.id = kData;
        ASSERT_TRUE(f.descend(data, &riff, FindChunk));  // skips fmt and the LIST with its odd child
        EXPECT_EQ(data.size, 10001u);
        std::vector<std::uint8_t> back(data.size);
        ASSERT_EQ(f.read(back.data(), back.size()), std::int64_t(back.size()));
        for (std::size_t i = 0; i < back.size(); ++i)
            ASSERT_EQ(back[i], std::uint8_t(i * 7)) << i;
        std::uint8_t extra[4];
        EXPECT_EQ(f.read(extra, 4), 1);  // the pad byte, then the end

        ASSERT_EQ(f.seek(12, SEEK_SET), 12);
        ChunkInfo list;
        list.formType = kInfo;
        ASSERT_TRUE(f.descend(list, &riff, FindList));
        ChunkInfo inam;
        ASSERT_TRUE(f.descend(inam, &list));
        EXPECT_EQ(fourCCText(inam.id), "INAM");
        EXPECT_EQ(inam.size, 5u);
        ASSERT_TRUE(f.ascend(inam));
        EXPECT_EQ(f.tell(), inam.dataOffset + 6);
        ChunkInfo none;
        EXPECT_FALSE(f.descend(none, &list));  // nothing more inside the list
    }
}

TEST(Riff, RewritingInPlaceKeepsTheRest) {
    lyrovia::testing::ScratchFolder scratch;
    const std::string path = scratch.file("t.wav");
    writeSample(path, 0, 100);
    RiffFile f;
    ASSERT_TRUE(f.open(path, OpenMode::ReadWrite, 8));
    ASSERT_EQ(f.seek(-4, SEEK_END), f.fileSize() - 4);
    ASSERT_EQ(f.write("ABCD", 4), 4);
    ASSERT_TRUE(f.close());
    ASSERT_TRUE(f.open(path, OpenMode::Read, 8));
    ChunkInfo riff;
    riff.formType = kWave;
    ASSERT_TRUE(f.descend(riff, nullptr, FindRiff));
    ChunkInfo data;
    data.id = kData;
    ASSERT_TRUE(f.descend(data, &riff, FindChunk));
    std::uint8_t bytes[100];
    ASSERT_EQ(f.read(bytes, 100), 100);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[95], std::uint8_t(95 * 7));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes + 96), 4), "ABCD");
}

TEST(Riff, TruncatedAndBogusFilesFailCleanly) {
    lyrovia::testing::ScratchFolder scratch;
    const std::string path = scratch.file("t.wav");
    writeSample(path, 0, 1000);
    ASSERT_EQ(truncate(path.c_str(), 40), 0);  // inside the LIST
    RiffFile f;
    ASSERT_TRUE(f.open(path, OpenMode::Read));
    ChunkInfo riff;
    riff.formType = kWave;
    ASSERT_TRUE(f.descend(riff, nullptr, FindRiff));  // the header still claims the old size
    ChunkInfo data;
    data.id = kData;
    EXPECT_FALSE(f.descend(data, &riff, FindChunk));

    ChunkInfo other;
    other.formType = makeFourCC('A', 'V', 'I', ' ');
    ASSERT_EQ(f.seek(0, SEEK_SET), 0);
    EXPECT_FALSE(f.descend(other, nullptr, FindRiff));
    EXPECT_FALSE(f.open(scratch.path(), OpenMode::Read));  // a folder is not a file
    EXPECT_FALSE(f.open(scratch.file("missing.wav"), OpenMode::Read));
}
