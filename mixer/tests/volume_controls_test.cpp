/*
 * Tests the mixer library's volume, level and mute functions against virtual cards. Each test
 * selects an output device first, because the controls it uses belong to the selected card, then
 * compares what the get functions return with what was set or what the card holds. Failure codes
 * are checked beside the values, and the last test follows the settings on to the software gains.
 */
#include "mixer/tests/zelmix_fixture.h"

using namespace zelmix_test;
using namespace lyrovia::mixer;
namespace levels = lyrovia::levels;

TEST_F(ZelmixTest, LevelsConvertAgainstTheOutputRange) {
    ASSERT_EQ(SelectOutputDevice(kMux), 0);
    // The expected raw values fit 65535 * level / 100 with the fraction dropped: 50 gives 32767,
    // 98 gives 64224 and 1 gives 655. Levels 99 and 150 both give the full 65535, and -5 gives 0.
    const struct {
        int level;
        std::uint32_t raw;
        int readBack;
    } writes[] = {{50, 32767, 50}, {99, 65535, 99}, {150, 65535, 99}, {98, 64224, 98},
                  {0, 0, 0},       {-5, 0, 0},      {1, 655, 1}};
    std::uint32_t values[2] = {};
    for (const auto& w : writes) {
        ASSERT_EQ(SetCurrentOutputLevel(w.level), 0) << w.level;
        ASSERT_EQ(GetCurrentOutputVolSetting(2, values), 0);
        EXPECT_EQ(values[0], w.raw) << w.level;
        EXPECT_EQ(values[1], w.raw) << w.level;  // one value for all channels
        EXPECT_EQ(GetCurrentOutputLevel(), w.readBack) << w.level;
    }
    // The expected levels fit raw * 100 / 65535 rounded up and capped at 99: 32767 lies just under
    // 50 and reads 50, a raw 1 still reads 1, and 65534 would round up to 100 but reads 99.
    const struct {
        std::uint32_t raw;
        int level;
    } reads[] = {{0, 0}, {65535, 99}, {32767, 50}, {6553, 10}, {65534, 99}, {1, 1}};
    for (const auto& r : reads) {
        std::uint32_t v[2] = {r.raw, r.raw};
        ASSERT_EQ(SetCurrentOutputVolSetting(2, v), 0);
        EXPECT_EQ(GetCurrentOutputLevel(), r.level) << r.raw;
    }
}

TEST_F(ZelmixTest, RawVolumesMoveOneOrTwoChannels) {
    ASSERT_EQ(SelectOutputDevice(kMux), 0);
    std::uint32_t set1[2] = {20000, 0};
    // With a count of one the single value goes to both channels; the 0 in set1[1] must not reach
    // the card.
    ASSERT_EQ(SetCurrentOutputVolSetting(1, set1), 0);
    std::uint32_t got[2] = {};
    ASSERT_EQ(GetCurrentOutputVolSetting(2, got), 0);
    EXPECT_EQ(got[0], 20000u);
    EXPECT_EQ(got[1], 20000u);
    std::uint32_t set2[2] = {20000, 10000};
    ASSERT_EQ(SetCurrentOutputVolSetting(2, set2), 0);
    ASSERT_EQ(GetCurrentOutputVolSetting(2, got), 0);
    EXPECT_EQ(got[0], 20000u);
    EXPECT_EQ(got[1], 10000u);
    ASSERT_EQ(GetCurrentOutputVolSetting(1, got), 0);
    EXPECT_EQ(got[1], 0u);  // the second value is cleared when one channel is asked for

    EXPECT_EQ(GetCurrentOutputVolSetting(3, got), -1);
    EXPECT_EQ(GetCurrentOutputVolSetting(0, got), -1);
    EXPECT_EQ(GetCurrentOutputVolSetting(2, nullptr), -1);
    std::uint32_t tooLoud[2] = {70000, 0};
    EXPECT_EQ(SetCurrentOutputVolSetting(1, tooLoud), -1);  // the mixer refuses it
}

TEST_F(ZelmixTest, AMonoMicrophoneControlAnswersOneChannelOnly) {
    ASSERT_EQ(SelectOutputDevice(kMixer), 0);
    // The sevens make sure that the 0 expected in values[1] below was written by the call and not
    // left over from the start.
    std::uint32_t values[2] = {7, 7};
    EXPECT_EQ(GetMicOutputVolSetting(2, values), -1);
    ASSERT_EQ(GetMicOutputVolSetting(1, values), 0);
    EXPECT_EQ(values[0], 20000u);
    EXPECT_EQ(values[1], 0u);
    EXPECT_EQ(GetMicOutSelectSetting(), 1);
    EXPECT_EQ(SetMicOutSelectSetting(5), 0);  // any nonzero value is on
    EXPECT_EQ(GetMicOutSelectSetting(), 1);
    EXPECT_EQ(SetMicOutSelectSetting(0), 0);
    EXPECT_EQ(GetMicOutSelectSetting(), 0);
}

TEST_F(ZelmixTest, WithoutAMicrophoneLineItsControlsAreMissing) {
    ASSERT_EQ(SelectOutputDevice(kBare), 0);
    std::uint32_t values[2] = {};
    EXPECT_EQ(GetMicOutMuteSetting(), -1);
    EXPECT_EQ(GetMicOutSelectSetting(), -1);
    EXPECT_EQ(SetMicOutMuteSetting(1), -1);
    // A missing line gives -2 for volumes but -1 for switches, which keeps it apart from the -1
    // for a channel count the control doesn't have.
    EXPECT_EQ(GetMicOutputVolSetting(2, values), -2);
    EXPECT_EQ(SetMicOutputVolSetting(2, values), -2);
}

TEST_F(ZelmixTest, SwitchesReadBackWhatWasSet) {
    ASSERT_EQ(SelectOutputDevice(kMux), 0);
    using Set = int32_t (*)(int32_t);
    using Get = int32_t (*)();
    const std::pair<Set, Get> switches[] = {{SetWaveOutMuteSetting, GetWaveOutMuteSetting},
                                            {SetMidiOutMuteSetting, GetMidiOutMuteSetting},
                                            {SetMicOutMuteSetting, GetMicOutMuteSetting},
                                            {SetMasterOutMuteSetting, GetMasterOutMuteSetting},
                                            {SetMicOutSelectSetting, GetMicOutSelectSetting}};
    for (const auto& [set, get] : switches) {
        // Writing -3 and reading 1 shows that a nonzero value counts as plain on. Ending on 0
        // leaves the master unmuted for the MuteOutput check below.
        ASSERT_EQ(set(-3), 0);
        EXPECT_EQ(get(), 1);
        ASSERT_EQ(set(0), 0);
        EXPECT_EQ(get(), 0);
    }
    EXPECT_EQ(MuteOutput(), 0);
    EXPECT_EQ(GetMasterOutMuteSetting(), 1);
    EXPECT_EQ(UnmuteOutput(), 0);
    EXPECT_EQ(GetMasterOutMuteSetting(), 0);
}

TEST_F(ZelmixTest, SoftwareLinesCarryTheVoiceAndMidiLevelsToOurStreams) {
    // This card has neither a wave nor a synthesizer line of its own.
    ASSERT_EQ(SelectOutputDevice(kMixer), 0);
    // Level 50 is raw 32767, and 32767 / 65535 is about 0.5; the 16384 used below gives about 0.25
    // the same way.
    ASSERT_EQ(SetCurrentOutputLevel(50), 0);
    EXPECT_NEAR(levels::gain(levels::SoftwareLine::WaveOut), 0.5f, 1e-3f);
    EXPECT_EQ(GetCurrentOutputLevel(), 50);
    ASSERT_EQ(SetWaveOutMuteSetting(1), 0);
    EXPECT_EQ(levels::effectiveGain(levels::SoftwareLine::WaveOut), 0.0f);

    std::uint32_t midi[2] = {16384, 16384};
    ASSERT_EQ(SetCurrentMidiOutputVolSetting(2, midi), 0);
    EXPECT_NEAR(levels::gain(levels::SoftwareLine::Synth), 0.25f, 1e-3f);
    ASSERT_EQ(SetMidiOutMuteSetting(1), 0);
    EXPECT_TRUE(levels::muted(levels::SoftwareLine::Synth));
    EXPECT_EQ(GetMidiOutMuteSetting(), 1);
    // Selecting the output unmutes the master only; the software lines keep their mutes.
    ASSERT_EQ(SelectOutputDevice(kMixer), 0);
    EXPECT_TRUE(levels::muted(levels::SoftwareLine::Synth));
}
