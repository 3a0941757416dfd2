#include "song/mp3_lyrics.h"

#include "song/tests/lyrics_fixtures.h"

#include <gtest/gtest.h>

namespace lyrovia::song {
namespace {

using namespace fixtures;

struct Mp3Case {
    const char* name;
    Bytes file;
    bool read;
    int code;
    std::vector<Node> expected;
};
void PrintTo(const Mp3Case& c, std::ostream* os) { *os << c.name; }

class Mp3Lyrics : public ::testing::TestWithParam<Mp3Case> {};

TEST_P(Mp3Lyrics, ReadsTheTimedLines) {
    const Mp3Case& c = GetParam();
    TempFolder folder;
    TlyricList* list = reinterpret_cast<TlyricList*>(0x1);
    int code = 12345;
    const bool read = ReadMp3Lyrics(folder.write("song.mp3", c.file), list, code);
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(nodesOf(list), c.expected);
    FreeLyricList(list);
}

Bytes withLyr(const std::string& lyrics) { return lyrics3v2({lyrics3Field("LYR", lyrics)}); }

// A version-2 block around hand-written fields and block size.
Bytes rawVersion2(const std::string& fields, const std::string& blockSize) {
    return bytes("LYRICSBEGIN" + fields + blockSize + "LYRICS200");
}

Bytes lowerCaseEndMarker() {
    Bytes block = withLyr("[00:07]low");
    for (std::size_t i = block.size() - 9; i < block.size(); ++i)
        if (block[i] >= 'A' && block[i] <= 'Z') block[i] = std::uint8_t(block[i] - 'A' + 'a');
    return block;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Mp3Lyrics,
    ::testing::Values(
        Mp3Case{"Version2BeforeId3v1",
                concat({audio(300),
                        lyrics3v2({lyrics3Field("IND", "10"),
                                   lyrics3Field("LYR", "[00:12]Twinkle twinkle[00:15]little star")}),
                        id3v1()}),
                true,
                0,
                {{12, 15, "Twinkle twinkle/"}, {15, 15, "little star/"}}},
        Mp3Case{"DoubleStampsShareTheirText",
                concat({audio(300), withLyr("[01:05][01:30]La la")}),
                true,
                0,
                {{65, 90, "La la/"}, {90, 90, "La la/"}}},
        // The last node ends where it starts, even when sorting moved it.
        Mp3Case{"StampsSorted",
                concat({audio(300), withLyr("[00:30]B[00:10]A")}),
                true,
                0,
                {{10, 30, "A/"}, {30, 30, "B/"}}},
        Mp3Case{"LineEndsTrimmed",
                concat({audio(300), withLyr("[00:01]  One \r\n[00:02]Two\r\n")}),
                true,
                0,
                {{1, 2, "One/"}, {2, 2, "Two/"}}},
        // A trailing stamp without text keeps its empty text, and the "/" stops in front of it.
        Mp3Case{"EmptyTextsTakeTheNextText",
                concat({audio(300), withLyr("[00:01][00:02]A[00:03]")}),
                true,
                0,
                {{1, 2, "A/"}, {2, 3, "A/"}, {3, 3, ""}}},
        Mp3Case{"BadStampEndsTheLines",
                concat({audio(300), withLyr("[00:01]A[0x:02]B[00:03]C")}),
                true,
                0,
                {{1, 1, "A/"}}},
        Mp3Case{"NulEndsTheLyrics",
                concat({audio(300), withLyr(std::string("[00:01]A\0[00:02]B", 17))}),
                true,
                0,
                {{1, 1, "A/"}}},
        Mp3Case{"LyricsWithoutStamps", concat({audio(300), withLyr("just words")}), true, 0, {}},
        Mp3Case{"EndMarkerInAnyCase", concat({audio(300), lowerCaseEndMarker()}), true, 0, {{7, 7, "low/"}}},
        Mp3Case{"Id3v2AndId3v1",
                concat({id3v2(), audio(300), withLyr("[00:02]x"), id3v1()}),
                true,
                0,
                {{2, 2, "x/"}}},
        Mp3Case{"Version1BeforeId3v1",
                concat({audio(6000), lyrics3v1("[00:05]Hello\r\n[00:09]World"), id3v1()}),
                true,
                0,
                {{5, 9, "Hello/"}, {9, 9, "World/"}}},
        Mp3Case{"NoBlockNoTags", audio(500), false, -2, {}},
        Mp3Case{"NoBlockBeforeId3v1", concat({audio(500), id3v1()}), false, -2, {}},
        // A file starting with ID3v2 is taken to end with ID3v1: a block at the very end is not seen.
        Mp3Case{"Id3v2WithoutId3v1", concat({id3v2(), audio(300), withLyr("[00:02]x")}), false, -2, {}},
        Mp3Case{"Version2WithoutLyrics",
                concat({audio(300), lyrics3v2({lyrics3Field("IND", "00")})}),
                false,
                -1,
                {}},
        Mp3Case{
            "BlockSizeNotANumber", concat({audio(300), rawVersion2("LYR00003[0:", "0000x9")}), false, -1, {}},
        Mp3Case{
            "FieldSizeNotANumber", concat({audio(300), rawVersion2("LYR0x003abc", "000022")}), false, -1, {}},
        Mp3Case{"FieldSizeBeyondBlock",
                concat({audio(300), rawVersion2("LYR99999abc", "000022")}),
                false,
                -1,
                {}},
        Mp3Case{"FieldHeaderBeyondBlock",
                concat({audio(300), rawVersion2("IND00000LYR", "000022")}),
                false,
                -1,
                {}},
        // A block size that misses "LYRICSBEGIN", or points before the file, reads short; the search then
        // goes on to version 1, which finds no end marker of its own.
        Mp3Case{
            "BlockSizeBeforeTheFile", concat({audio(30), rawVersion2("LYR00000", "999999")}), false, -2, {}},
        Mp3Case{"BlockSizeMissesTheBegin",
                concat({audio(300), rawVersion2("LYR00000", "000020")}),
                false,
                -2,
                {}},
        Mp3Case{"Version1WithoutBegin", concat({audio(6000), bytes("[00:01]a LYRICSEND")}), false, -3, {}},
        Mp3Case{"Version1BeginOutOfReach",
                concat({audio(300), bytes("LYRICSBEGIN[00:01]a"), audio(5100), bytes("LYRICSEND")}),
                false,
                -3,
                {}},
        // The begin marker is looked for in the last 5100 bytes, which a tiny file does not have.
        Mp3Case{"Version1InTinyFile", concat({audio(30), lyrics3v1("[00:01]a")}), false, -3, {}},
        Mp3Case{"TooShortForAnyMarker", bytes("LYRICS"), false, -3, {}},
        Mp3Case{"Id3v2TooShortForItsTail", concat({id3v2(), bytes("LYRICS200")}), false, -3, {}}),
    [](const ::testing::TestParamInfo<Mp3Case>& param) { return param.param.name; });

TEST(Mp3LyricsFile, ThatCannotBeReadGivesReadFailed) {
    TempFolder folder;
    for (const std::string& path : {std::string("/nonexistent/song.mp3"), folder.path()}) {
        TlyricList* list = nullptr;
        int code = 0;
        EXPECT_FALSE(ReadMp3Lyrics(path, list, code)) << path;
        EXPECT_EQ(code, -1) << path;
        EXPECT_EQ(list, nullptr) << path;
    }
}

}  // namespace
}  // namespace lyrovia::song
