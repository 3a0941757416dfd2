// The burn window's rules: burn list files, the total line, the 74-minute question, speeds, which files an
// audio CD takes, and what the progress window shows for each state of the burn library.
#include "app/burn/burn_list_file.h"
#include "app/burn/burn_progress.h"
#include "app/burn/burn_rules.h"
#include "platform/tests/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace lyrovia::burnwindow;

TEST(BurnListFile, KeysAreReadByPositionAndEmptyValuesSkipped) {
    lyrovia::testing::TempFolder folder;
    const std::string list = folder.file("songs.bl");
    ASSERT_TRUE(saveBurnList(list, {"/a/one.wav", "/b/two words.mp3", "/c/three.wav"}));
    EXPECT_EQ(readBurnList(list),
              (std::vector<std::string>{"/a/one.wav", "/b/two words.mp3", "/c/three.wav"}));
    // Saving again replaces the whole list.
    ASSERT_TRUE(saveBurnList(list, {"/x.wav"}));
    EXPECT_EQ(readBurnList(list), std::vector<std::string>{"/x.wav"});

    struct Case {
        const char* text;
        std::vector<std::string> paths;
    } cases[] = {
        {"[FILE-LIST]\n0=/a.wav\n2=/c.wav\n", {"/a.wav"}},  // two keys: "0" and "1" are read
        {"[file-list]\n0=/a.wav\n1=\n2=/c.wav\n", {"/a.wav", "/c.wav"}},
        {"[Other]\n0=/a.wav\n", {}},
        {"no section at all", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readBurnList(folder.write("case.bl", std::string(c.text))), c.paths);
    }
    EXPECT_TRUE(readBurnList(folder.file("missing.bl")).empty());
}

TEST(BurnRules, TotalsTimesAndSizes) {
    EXPECT_EQ(formatTrackTime(0), "00:00:00");
    EXPECT_EQ(formatTrackTime(61999), "00:01:01");
    EXPECT_EQ(formatTrackTime((100 * 3600 + 5) * 1000LL), "100:00:05");
    EXPECT_EQ(totalText(DiscMode::Audio, 3723000, true), "Total Time: 01:02:03");
    EXPECT_EQ(totalText(DiscMode::Audio, 0, false), "Total Time : 00:00:00");
    EXPECT_EQ(totalText(DiscMode::Data, 0, false), "Total Size: 0.00 MB");
    EXPECT_EQ(totalText(DiscMode::Data, 1572864, true), "Total Size: 1.50 MB");
    // A wave's length rounds to the nearest millisecond, a half to the even one.
    EXPECT_EQ(waveMilliseconds(176400, 4, 44100), 1000);
    EXPECT_EQ(waveMilliseconds(2, 2, 2000), 0);  // 0.5 ms
    EXPECT_EQ(waveMilliseconds(6, 2, 2000), 2);  // 1.5 ms
    EXPECT_EQ(waveMilliseconds(100, 0, 44100), 0);
}

TEST(BurnRules, LengthQuestionStartsAtSeventyFiveWholeMinutes) {
    EXPECT_FALSE(asksAboutLength((74 * 60 + 59) * 1000LL + 999));
    EXPECT_TRUE(asksAboutLength(75 * 60 * 1000LL));
    EXPECT_EQ(workSpaceKiB(75 * 60 * 1000LL + 59999), 75ULL * 60 * 176400 / 1024);
    EXPECT_EQ(workSpaceKiB(59999), 0u);
}

TEST(BurnRules, SpeedsFilesAndLabels) {
    EXPECT_EQ(speedCode("1 X"), 1);
    EXPECT_EQ(speedCode("2 X"), 2);
    EXPECT_EQ(speedCode("Default"), 99);
    EXPECT_EQ(speedCode("Maximum"), 0);
    EXPECT_EQ(speedCode("48 X"), 0);
    for (const char* good : {"/a/song.wav", "/a/SONG.WAV", "/a/b.Mp3"})
        EXPECT_TRUE(isAudioTrackFile(good)) << good;
    for (const char* bad : {"/a/song.wav.txt", "/a/notes.txt", "/a/wav", "/a.mp3/x"})
        EXPECT_FALSE(isAudioTrackFile(bad)) << bad;
    EXPECT_FALSE(nameNeedsShortening("/folder with a very long name indeed/" + std::string(31, 'n')));
    EXPECT_TRUE(nameNeedsShortening("/f/" + std::string(32, 'n')));
    EXPECT_EQ(volumeLabelOrDefault(""), "My CD");
    EXPECT_EQ(volumeLabelOrDefault("Songs"), "Songs");
    EXPECT_EQ(volumeLabelOrDefault(std::string(40, 'v')), std::string(33, 'v'));
}

namespace {

BurnStatus status(int state, int item, int count, int done, int total, int error = 0, int sub = 0,
                  const char* name = "") {
    BurnStatus s{};
    s.State = state;
    s.CurrentItem = item;
    s.ItemCount = count;
    s.DoneUnits = done;
    s.TotalUnits = total;
    s.ErrorCode = error;
    s.SubPercent = sub;
    std::strncpy(s.CurrentName, name, sizeof s.CurrentName - 1);
    return s;
}

}  // namespace

TEST(BurnProgressView, EachStateShowsItsLine) {
    struct Case {
        bool data;
        BurnStatus s;
        const char* text;  // nullptr: the line is left as it is
        int bar;           // -1: the bar is left as it is
    } cases[] = {
        {false, status(12, 0, 3, 0, 0), "Initializing the CD Recorder...", 0},
        {false, status(2, 0, 3, 0, 0), "Initializing the CD Recorder...", 0},
        {false, status(7, 1, 3, 0, 0, 0, 42), "Preparing Track # 2 of 3 for Burning...", 42},
        {false, status(7, 3, 3, 0, 0, 0, 42), nullptr, -1},  // n beyond m
        {false, status(11, 0, 3, 37, 100), "Changing Format of Track # 1 of 3", 37},
        {false, status(10, 2, 3, 1, 3), "Prepare Image of Track # 3 of 3", 33},
        {true, status(10, 0, 2, 1, 2, 0, 0, "a.kar"), "Prepare Image of File 1/2 : a.kar", 50},
        {false, status(14, 0, 3, 0, 0), nullptr, -1},
        {false, status(9, 0, 3, 2, 3), "Writing Tracks to CD.... Please Wait..", 67},
        {true, status(9, 0, 1, 5, 5), "Writing Data blocks to CD.... Please Wait..", 100},
        {false, status(4, 0, 3, 0, 0), "Writing Table of Contents, Please Wait...", 100},
        {true, status(4, 0, 3, 0, 0), "Completing burn process, Please Wait...", 100},
        {false, status(6, 0, 3, 0, 0, -22), nullptr, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "unchanged");
        BurnProgress progress(c.data);
        const ProgressChange change = progress.update(c.s);
        EXPECT_EQ(change.text.has_value(), c.text != nullptr);
        EXPECT_EQ(change.text.value_or(""), c.text ? c.text : "");
        EXPECT_EQ(change.bar.value_or(-1), c.bar);
        EXPECT_FALSE(change.close);
    }
}

TEST(BurnProgressView, TheEndClosesWithItsMessageAndWritingIsRemembered) {
    BurnProgress progress(false);
    EXPECT_FALSE(progress.writing());
    auto change = progress.update(status(10, 0, 1, 0, 600));
    EXPECT_EQ(change.abortEnabled, true);
    EXPECT_TRUE(change.focusAbort);
    progress.update(status(9, 0, 1, 10, 600));
    EXPECT_TRUE(progress.writing());
    change = progress.update(status(4, 0, 1, 0, 0));
    EXPECT_EQ(change.abortEnabled, false);
    EXPECT_EQ(change.barVisible, false);
    change = progress.update(status(5, 0, 1, 0, 0, 0));
    EXPECT_TRUE(change.close);
    EXPECT_TRUE(change.stopTimer);
    EXPECT_EQ(change.messageId, 287);
    EXPECT_FALSE(change.messageIsError);
    EXPECT_FALSE(progress.writing());
    change = progress.update(status(5, 0, 1, 0, 0, DISCORA_WRONG_DISC));
    EXPECT_EQ(change.messageId, 6065);
    EXPECT_TRUE(change.messageIsError);
}

TEST(BurnProgressView, ResultsReadAsTheirTexts) {
    struct Case {
        int code, id;
    } cases[] = {{0, 287},    {-1, 289},   {-11, 299},  {-17, 305}, {-22, 310},
                 {-24, 312},  {-25, 200},  {-26, 313},  {-29, 316}, {-30, 317},
                 {-31, 6062}, {-32, 6063}, {-34, 6065}, {-35, 318}, {1, 318}};
    for (const auto& c : cases)
        EXPECT_EQ(resultStringId(c.code), c.id) << c.code;
    EXPECT_EQ(barPercent(0, 0), 100);
    EXPECT_EQ(barPercent(1, 200), 0);  // 0.5 to the even neighbour
    EXPECT_EQ(barPercent(3, 200), 2);  // 1.5
}
