// The voice chunk of performance files: written behind the song part with its pad byte, read back whole,
// and files cut short or claiming more than they hold read without a hang.
#include "song/performance_file.h"

#include "platform/tests/file_size_limit.h"
#include "platform/tests/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace lyrovia::song {
namespace {

using lyrovia::testing::FileSizeLimit;
using lyrovia::testing::TempFolder;

// A file that cannot be opened reads as an empty string, because the first iterator then already
// equals the end one.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lowest byte first whatever the host's own order: 5000, or 0x1388, becomes 88 13 00 00. The
// braces build a string of exactly four chars, so zero bytes are kept.
std::string le32(std::uint32_t v) {
    return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

// A voice of n bytes that no two offsets share a pattern of (a shifted copy would not compare equal).
std::string voiceOf(std::size_t n) {
    std::string v(n, '\0');
    // i * 7 alone would repeat every 256 bytes. The i / 251 term breaks that: offset 0 holds 0 but
    // offset 4096 holds 16, so a block written twice or in the wrong place shows up.
    for (std::size_t i = 0; i < n; ++i)
        v[i] = char((i * 7 + i / 251) & 0xFF);
    return v;
}

// Stands for the song part: the reader is only told where it ends.
const std::string kSongPart = "MThd" + std::string(60, 'm');

// The bytes on disk are checked between the write and the read, so a fault shared by writer and
// reader cannot cancel itself out.
TEST(PerformanceFile, TheVoiceChunkFollowsTheSongPartPaddedToAnEvenSizeAndReadsBackWhole) {
    TempFolder dir;
    // Sizes around the transfer block and odd ones, which take a pad byte.
    for (const std::size_t n : {1u, 2u, 45u, 4095u, 4096u, 4097u, 10001u}) {
        SCOPED_TRACE(n);
        const std::string voice = voiceOf(n);
        const std::string voicePath = dir.write("voice.wav", voice);
        const std::string pfc = dir.write("take.pfc", kSongPart);
        ASSERT_EQ(AppendVoiceChunk(pfc, kSongPart.size(), voicePath), VoiceChunkWrite::Written);
        const std::string written = readAll(pfc);
        // The size field counts the voice without its pad: for n = 45 it says 45, while the file
        // grows by 8 + 45 + 1 = 54 bytes.
        const std::string expected =
            kSongPart + "Qxpf" + le32(std::uint32_t(n)) + voice + (n % 2 ? std::string(1, '\0') : "");
        ASSERT_EQ(written.size(), kSongPart.size() + 8 + n + n % 2);
        EXPECT_TRUE(written == expected);

        // The target already holds 37 bytes, so for the voices of 1 and 2 bytes the reader must
        // drop the old contents, or their tail would follow the voice.
        const std::string back = dir.write("back.wav", std::string("old contents, longer than some voices"));
        ASSERT_EQ(ReadVoiceChunk(pfc, kSongPart.size(), back), VoiceChunkRead::Read);
        EXPECT_TRUE(readAll(back) == voice) << "the pad byte is no part of the voice";
    }
}

// The new chunk takes 8 + 3 + 1 = 12 bytes where the old one took 5008, so the file has to shrink
// by 4996 bytes and not just be overwritten in place.
TEST(PerformanceFile, AChunkWrittenOverALongerOneLeavesNothingBehindIt) {
    TempFolder dir;
    const std::string pfc = dir.write("take.pfc", kSongPart + "Qxpf" + le32(5000) + voiceOf(5000));
    const std::string voicePath = dir.write("voice.wav", voiceOf(3));
    ASSERT_EQ(AppendVoiceChunk(pfc, kSongPart.size(), voicePath), VoiceChunkWrite::Written);
    EXPECT_EQ(readAll(pfc), kSongPart + "Qxpf" + le32(3) + voiceOf(3) + std::string(1, '\0'));
}

// The claimed size is only an upper limit: 9000 claimed with 5000 present gives 5000, and 100
// claimed with 9000 present gives 100. A complete header with no voice bytes is Empty, while a cut
// or foreign header is NoChunk.
TEST(PerformanceFile, DamagedChunksReadWhatIsThereOrNothingAndNeverHang) {
    TempFolder dir;
    const std::string voice = voiceOf(9000);
    struct Case {
        const char* name;
        std::string tail;  // what follows the song part
        VoiceChunkRead result;
        std::string voice;  // what is read
    } cases[] = {
        {"cut inside the voice", "Qxpf" + le32(9000) + voice.substr(0, 5000), VoiceChunkRead::Read,
         voice.substr(0, 5000)},
        {"a size far beyond the file", "Qxpf" + le32(0xFFFFFFFFu) + voice, VoiceChunkRead::Read, voice},
        {"more behind the chunk than it claims", "Qxpf" + le32(100) + voice, VoiceChunkRead::Read,
         voice.substr(0, 100)},
        {"cut inside the chunk header", "Qxpf" + le32(9000).substr(0, 2), VoiceChunkRead::NoChunk, ""},
        {"another chunk", "RIFF" + le32(4) + "WAVE", VoiceChunkRead::NoChunk, ""},
        {"nothing behind the song", "", VoiceChunkRead::NoChunk, ""},
        {"a header with no voice", "Qxpf" + le32(9000), VoiceChunkRead::Empty, ""},
        {"an empty chunk", "Qxpf" + le32(0), VoiceChunkRead::Empty, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pfc = dir.write("take.pfc", kSongPart + c.tail);
        const std::string back = dir.write("back.wav", std::string());
        EXPECT_EQ(ReadVoiceChunk(pfc, kSongPart.size(), back), c.result);
        // The output file's contents are compared only after a successful read; for the other
        // results the test asks nothing of them.
        if (c.result == VoiceChunkRead::Read) {
            EXPECT_TRUE(readAll(back) == c.voice);
        }
    }
    // A song part length beyond the file's end finds no chunk.
    const std::string pfc = dir.write("take.pfc", kSongPart);
    // The file itself opens, so an end at 2^30, far past its 64 bytes, counts as a missing chunk
    // and not as a failed copy.
    EXPECT_EQ(ReadVoiceChunk(pfc, 1u << 30, dir.file("back.wav")), VoiceChunkRead::NoChunk);
    EXPECT_EQ(ReadVoiceChunk(dir.file("missing.pfc"), 0, dir.file("back.wav")), VoiceChunkRead::CopyFailed);
    // The chunk here is sound, so the failure can only come from the output path, whose folder
    // does not exist.
    EXPECT_EQ(ReadVoiceChunk(dir.write("ok.pfc", kSongPart + "Qxpf" + le32(2) + "ab"), kSongPart.size(),
                             dir.file("no-folder/back.wav")),
              VoiceChunkRead::CopyFailed);
}

TEST(PerformanceFile, AChunkThatCannotBeWrittenWholeSaysWhy) {
    TempFolder dir;
    const std::string voicePath = dir.write("voice.wav", voiceOf(20000));
    const std::string pfc = dir.write("take.pfc", kSongPart);
    EXPECT_EQ(AppendVoiceChunk(pfc, kSongPart.size(), dir.file("missing.wav")),
              VoiceChunkWrite::VoiceUnreadable);
    EXPECT_EQ(AppendVoiceChunk(dir.file("missing.pfc"), 0, voicePath),
              VoiceChunkWrite::PerformanceUnwritable);
    // One byte too many is enough: the file holds 64 bytes and the call says 65.
    EXPECT_EQ(AppendVoiceChunk(pfc, kSongPart.size() + 1, voicePath), VoiceChunkWrite::WriteFailed)
        << "the song part is shorter than said";
    {
        // The limit of 10064 bytes covers the song part but not the 20072 bytes the whole file
        // needs, so the failure comes from the voice chunk. The block ends the limit object's life
        // right after the call.
        FileSizeLimit fullDisk(kSongPart.size() + 10000);
        EXPECT_EQ(AppendVoiceChunk(pfc, kSongPart.size(), voicePath), VoiceChunkWrite::WriteFailed);
    }
}

}  // namespace
}  // namespace lyrovia::song
