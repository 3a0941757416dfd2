// What the system encoder says about a wave before it converts it.
#include "codec_fixture.h"
#include "platform/codec/bit_rates.h"
#include "platform/codec/mp3_results.h"
#include "riredar3/riredar3.h"

#include <gtest/gtest.h>

using namespace lyrovia::codec;
using codectest::Tone;

TEST(SystemCodec, SaysWhichWavesItCanEncode) {
    lyrovia::testing::TempFolder folder;
    auto threeChannels = codectest::toneWave({44100, 2, 16, 0.1});
    // Offset 22 is the low byte of the channel count in a plain wave header: 12 bytes of RIFF and
    // WAVE, 8 of chunk header, 2 of format tag. Block alignment and byte rate still describe two
    // channels.
    threeChannels[22] = 3;
    struct Case {
        const char* name;
        std::string wave;
        int expected;
        bool takes128;
    } cases[] = {
        {"stereo 44.1 kHz", folder.write("a.wav", codectest::toneWave({44100, 2, 16, 0.1})), kMp3Ok, true},
        {"8-bit mono 8 kHz", folder.write("b.wav", codectest::toneWave({8000, 1, 8, 0.1})), kMp3Ok, false},
        {"96 kHz", folder.write("c.wav", codectest::toneWave({96000, 2, 16, 0.1})), kFormatNotEncodable,
         false},
        {"three channels", folder.write("d.wav", threeChannels), kFormatNotEncodable, false},
        {"text", folder.write("e.wav", std::string("hello")), kSourceInvalid, false},
        {"missing", folder.file("missing.wav"), kSourceMissing, false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(IsValidMP3CodecFound(k.wave.c_str()), k.expected) << k.name;
        // Starts as 1, so the rows that expect false pass only if the call itself clears the flag,
        // even when it returns an error code.
        unsigned char ok = 1;
        EXPECT_EQ(IsBitrateSupported(k.wave.c_str(), 128000, &ok), k.expected) << k.name;
        EXPECT_EQ(ok != 0, k.takes128) << k.name << ": 128 kbit/s is above what 8 kHz takes";
    }
}

// The candidates the system encoder takes: the rates of the MPEG version the wave's rate makes (it does
// not resample), never above 160 below 32 kHz, and in whole kbit/s only.
TEST(SystemCodec, BitRatesFollowTheWavesMpegVersion) {
    lyrovia::testing::TempFolder folder;
    struct Case {
        Tone tone;
        std::vector<int> rates;
    } cases[] = {
        {{44100, 2, 16, 0.1}, {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{22050, 1, 16, 0.1}, {24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160}},
        {{11025, 1, 8, 0.1}, {24, 32, 40, 48, 56, 64}},
    };
    for (const auto& k : cases) {
        const std::string wave = folder.write("w.wav", codectest::toneWave(k.tone));
        std::vector<int> rates;
        for (int kbps : kCandidateBitRates) {
            unsigned char ok = 0;
            // A rate the encoder does not take is no error: the code stays kMp3Ok and only the
            // flag says no.
            ASSERT_EQ(IsBitrateSupported(wave.c_str(), kbps * 1000, &ok), kMp3Ok);
            if (ok) rates.push_back(kbps);
        }
        // The comparison covers order as well, so the candidates have to come in rising order.
        EXPECT_EQ(rates, k.rates) << k.tone.rate << " Hz";
        // 64 kbit/s is in all three lists, so a call that cut 64500 down to 64 would leave the
        // flag set. Starting from 1 shows that it is cleared.
        unsigned char ok = 1;
        IsBitrateSupported(wave.c_str(), 64500, &ok);
        EXPECT_EQ(ok, 0) << "not a whole kbit/s";
    }
}
