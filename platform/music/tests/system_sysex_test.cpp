// Which system exclusive messages change the channels' instruments.
#include "platform/music/system_sysex.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lyrovia::music;

// The rows run in one loop and each check prints its row's text, so a single run names all rows
// that fail.
TEST(SystemSysex, ResetsAndRhythmPartsAreToldApart) {
    struct Case {
        const char* what;
        // In the rows starting with 0x41 the last byte is a checksum: the bytes from the fifth on,
        // checksum included, must add up to a multiple of 128. 40+00+7F+00+41 is hex 100 and
        // passes; the row ending in 42 gives 101 and expects None.
        std::vector<std::uint8_t> bytes;  // without F0 and F7
        bool gsMode;
        SysexEffect effect;
        // Zero-based, so channel 11 is written 10; -1 where no channel applies.
        int channel;
        bool drum;
    };
    const Case cases[] = {
        {"GM system on", {0x7E, 0x7F, 0x09, 0x01}, false, SysexEffect::Reset, -1, false},
        {"GM2 system on, our device id", {0x7E, 0x10, 0x09, 0x03}, false, SysexEffect::Reset, -1, false},
        {"GM system off", {0x7E, 0x7F, 0x09, 0x02}, false, SysexEffect::None, -1, false},
        {"GM system on for another device", {0x7E, 0x05, 0x09, 0x01}, false, SysexEffect::None, -1, false},
        {"GS mode set",
         {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41},
         false,
         SysexEffect::Reset,
         -1,
         false},
        {"GS mode set, bad checksum",
         {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x42},
         false,
         SysexEffect::None,
         -1,
         false},
        {"rhythm part on channel 11",
         {0x41, 0x10, 0x42, 0x12, 0x40, 0x1A, 0x15, 0x02, 0x0F},
         true,
         SysexEffect::RhythmPart,
         10,
         true},
        {"part 0 is channel 10, made melodic",
         {0x41, 0x10, 0x42, 0x12, 0x40, 0x10, 0x15, 0x00, 0x1B},
         true,
         SysexEffect::RhythmPart,
         9,
         false},
        {"part 1 is channel 1",
         {0x41, 0x10, 0x42, 0x12, 0x40, 0x11, 0x15, 0x01, 0x19},
         true,
         SysexEffect::RhythmPart,
         0,
         true},
        {"rhythm part outside GS mode",
         {0x41, 0x10, 0x42, 0x12, 0x40, 0x1A, 0x15, 0x02, 0x0F},
         false,
         SysexEffect::None,
         -1,
         false},
        {"XG system on", {0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00}, false, SysexEffect::Reset, -1, false},
        {"XG reverb type", {0x43, 0x10, 0x4C, 0x02, 0x01, 0x00, 0x01}, false, SysexEffect::None, -1, false},
        {"too short", {0x7E, 0x7F, 0x09}, false, SysexEffect::None, -1, false},
    };
    for (const auto& c : cases) {
        const SysexAction a = classifySysex(c.bytes.data(), c.bytes.size(), c.gsMode);
        EXPECT_EQ(a.effect, c.effect) << c.what;
        // The -1 and false in rows with another effect are fillers that nothing compares.
        if (c.effect == SysexEffect::RhythmPart) {
            EXPECT_EQ(a.channel, c.channel) << c.what;
            EXPECT_EQ(a.drum, c.drum) << c.what;
        }
    }
    // Index 4 has to stay the valid GS row, so new rows belong below it. The message goes in with
    // gsMode false and the result carries true, which is how a caller learns of the mode.
    EXPECT_TRUE(classifySysex(cases[4].bytes.data(), cases[4].bytes.size(), false).gsMode);
}
