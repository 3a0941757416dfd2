// Which bit rates the LAME encoder is offered for a wave.
#include "codec_fixture.h"
#include "platform/codec/bit_rates.h"

#include <gtest/gtest.h>

using namespace lyrovia::codec;
using codectest::Tone;

// The pairs sit on both sides of each limit: 24 kbit/s is refused at 44100 Hz but allowed at
// 32000, and 192 is refused at 22050 Hz but allowed at 24000.
TEST(LameBitRates, RulesBeforeAnyStreamIsTried) {
    struct Case {
        std::uint32_t rate;
        int kbps;
        bool allowed;
    } cases[] = {
        {44100, 20, false}, {8000, 20, false},   {22050, 20, false}, {44100, 24, false}, {48000, 24, false},
        {44100, 32, true},  {32000, 24, true},   {22050, 24, true},  {22050, 160, true}, {22050, 192, false},
        {8000, 192, false}, {11025, 320, false}, {24000, 192, true}, {44100, 320, true},
    };
    for (const auto& k : cases)
        EXPECT_EQ(lameRulesAllow(k.rate, k.kbps), k.allowed) << k.rate << " Hz at " << k.kbps;
}

// Neither the channel count nor the sample width changes a list here: 22050 Hz gives 24 to 160
// kbit/s for 16-bit mono and for 8-bit stereo alike.
TEST(LameBitRates, ListsForSourceWaves) {
    lyrovia::testing::TempFolder folder;
    struct Case {
        Tone tone;
        std::vector<int> rates;
    } cases[] = {
        {{44100, 2, 16, 0.2}, {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{48000, 1, 16, 0.2}, {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{22050, 1, 16, 0.2}, {24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160}},
        {{22050, 2, 8, 0.2}, {24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160}},
    };
    for (const auto& k : cases) {
        const std::string wave = folder.write("source.wav", codectest::toneWave(k.tone));
        EXPECT_EQ(lameBitRates(wave), k.rates) << k.tone.rate << " Hz, " << k.tone.channels << " channels";
    }
    // A file that is no wave and a path that does not exist both give an empty list, so callers
    // need no separate error check.
    EXPECT_TRUE(lameBitRates(folder.write("text.wav", std::string("not a wave at all"))).empty());
    EXPECT_TRUE(lameBitRates(folder.file("missing.wav")).empty());
}
