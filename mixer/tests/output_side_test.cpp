/*
 * Checks the output side through the exported calls: listing devices, selecting one, and the
 * volumes, levels and mutes found on it. Selection carries most of the weight, because it finds
 * the controls, unmutes the master, raises low volumes and replaces the previous device only on
 * success. The tests therefore select a card first and then look at what that changed. Later ones
 * cover deselection, the choice of the MIDI line through an ini file, and the change messages sent
 * to a window.
 */
#include "mixer/tests/zelmix_fixture.h"
#include "platform/messages/messages.h"

using namespace zelmix_test;
using namespace lyrovia::mixer;

TEST_F(ZelmixTest, DevicesAreListedAndDescribed) {
    EXPECT_EQ(GetNumberOfOutputDevices(), 4);
    EXPECT_EQ(GetNumberOfInputDevices(), 5);
    char text[64];
    const struct {
        bool output;
        int device;
        int result;
        const char* text;
    } cases[] = {
        {true, kMux, 0, "Mux Card Out"},     // blanks trimmed at both ends
        {true, kBare, 0, "Unknown Device"},  // nothing but blanks
        {true, 4, -1, ""},                   // one past the last
        {true, -1, -1, ""},
        {false, kBare, 0, "  Bare In "},  // input names stand as they are
        {false, 5, -1, ""},
    };
    for (const auto& c : cases) {
        // Filled with a visible character, so an empty result proves that the call itself wrote
        // the terminator, even when it refused the index.
        std::fill(std::begin(text), std::end(text), 'x');
        const int result =
            c.output ? GetOutputDeviceDescription(c.device, text) : GetInputDeviceDescription(c.device, text);
        EXPECT_EQ(result, c.result) << c.device;
        EXPECT_STREQ(text, c.text) << c.device;
    }
    // A valid index with no buffer: the null check alone causes the refusal.
    EXPECT_EQ(GetOutputDeviceDescription(0, nullptr), -1);
}

TEST_F(ZelmixTest, SelectingAnOutputUnmutesItAndRaisesLowVolumes) {
    ASSERT_EQ(SelectOutputDevice(kMux), 0);
    // Nothing here has called UnmuteOutput directly; the selection did.
    EXPECT_EQ(GetMasterOutMuteSetting(), 0);
    std::uint32_t values[2] = {};
    ASSERT_EQ(GetCurrentOutputVolSetting(2, values), 0);
    // The floor is 65535 / 10 = 6553 in whole numbers, and both channels get it.
    EXPECT_EQ(values[0], 6553u);  // 1000 was below a tenth of 65535
    EXPECT_EQ(values[1], 6553u);
    ASSERT_EQ(GetCurrentMasterOutputVolSetting(2, values), 0);
    EXPECT_EQ(values[0], 40000u);  // already above a tenth: untouched
}

// The selection returns 0 although its own unmute already failed with -2.
TEST_F(ZelmixTest, WithoutAWaveMuteUnmuteFailsAndLeavesTheMasterMuted) {
    ASSERT_EQ(SelectOutputDevice(kBare), 0);
    EXPECT_EQ(UnmuteOutput(), -2);
    // The wave mute is looked for before anything is written, so the master mute is still on.
    EXPECT_EQ(GetMasterOutMuteSetting(), 1);
    // The switch getters give -1 for a control that was not found, where the raw volume calls give
    // -2.
    EXPECT_EQ(GetWaveOutMuteSetting(), -1);
}

TEST_F(ZelmixTest, AFailedSelectionKeepsThePreviousOne) {
    ASSERT_EQ(SelectOutputDevice(kMux), 0);
    // Level 50 survives the round trip: it is written as 32767, and 32767 * 100 / 65535 + 1 = 50.
    ASSERT_EQ(SetCurrentOutputLevel(50), 0);
    EXPECT_EQ(SelectOutputDevice(kBroken), -1);  // speakers without a volume: no range
    EXPECT_EQ(SelectOutputDevice(4), -1);
    EXPECT_EQ(SelectOutputDevice(-1), -1);
    EXPECT_EQ(GetCurrentOutputLevel(), 50);
    // Succeeds only if the first card's mixer is still open, not merely remembered.
    EXPECT_EQ(MuteOutput(), 0);
    EXPECT_EQ(GetMasterOutMuteSetting(), 1);
}

TEST_F(ZelmixTest, DeselectedSidesRefuseEveryOperation) {
    ASSERT_EQ(SelectOutputDevice(kMux), 0);
    ASSERT_EQ(SelectInputDevice(kMux), 0);
    // Needed for the last check of this test: the source's volume identifier is known only once a
    // source is chosen.
    ASSERT_EQ(SelectInputSource(0), 0);
    DeSelectOutputDevice();
    DeSelectInputDevice();
    // Valid arguments, so the -1 below comes from the closed mixer and not from a refused pointer.
    std::uint32_t v[2] = {1, 1};
    using RawOp = int32_t (*)(int32_t, uint32_t*);
    // The identifiers are still set at this point, so -1 instead of -2 also shows that the mixer
    // is checked first.
    for (RawOp op : {GetCurrentOutputVolSetting, SetCurrentOutputVolSetting, GetCurrentMidiOutputVolSetting,
                     SetCurrentMidiOutputVolSetting, GetMicOutputVolSetting, SetMicOutputVolSetting,
                     GetCurrentMasterOutputVolSetting, SetCurrentMasterOutputVolSetting,
                     GetCurrentInputVolSetting, SetCurrentInputVolSetting})
        EXPECT_EQ(op(1, v), -1);
    using GetOp = int32_t (*)();
    for (GetOp op :
         {GetCurrentOutputLevel, GetCurrentInputLevel, GetWaveOutMuteSetting, GetMidiOutMuteSetting,
          GetMicOutMuteSetting, GetMasterOutMuteSetting, GetMicOutSelectSetting, MuteOutput, UnmuteOutput,
          GetNumberOfInputSources, GetMicrophoneSourceIndex, GetOutputMixSourceIndex})
        EXPECT_EQ(op(), -1);
    using SetOp = int32_t (*)(int32_t);
    for (SetOp op :
         {SetCurrentOutputLevel, SetCurrentInputLevel, SetWaveOutMuteSetting, SetMidiOutMuteSetting,
          SetMicOutMuteSetting, SetMasterOutMuteSetting, SetMicOutSelectSetting, SelectInputSource})
        EXPECT_EQ(op(1), -1);
    // These two answer yes or no and have no error code, so a closed side reads as no.
    EXPECT_EQ(IsCurrentInputSourceSelected(0), 0);
    EXPECT_EQ(IsMicSourceAvailableOnMixerDest(), 0);
    // The identifiers found stay known after the handles are closed.
    int32_t wave = -1, recording = -1, selector = -1, source = -1;
    GetVolumeIDs(&wave, &recording, &selector, &source);
    EXPECT_EQ(wave, controlId(kMux, "Wave", CONTROL_VOLUME));
    EXPECT_EQ(recording, controlId(kMux, "Recording Control", CONTROL_VOLUME));
    EXPECT_EQ(selector, controlId(kMux, "Recording Control", CONTROL_MUX));
    EXPECT_EQ(source, controlId(kMux, "Microphone", CONTROL_VOLUME));
}

TEST_F(ZelmixTest, TheMicrophoneLineIsRecognisedByItsShortName) {
    const struct {
        int card;
        int available;
    } cases[] = {{kMixer, 1}, {kMux, 0}, {kBare, 0}};  // "Mic Volume"; "Input 2"; no microphone line
    // "Input 2" is a line of microphone type whose short name holds none of the keys, so the type
    // alone is not enough.
    for (const auto& c : cases) {
        ASSERT_EQ(SelectOutputDevice(c.card), 0);
        EXPECT_EQ(IsMicSourceAvailableOnMixerDest(), c.available) << c.card;
    }
}

TEST_F(ZelmixTest, TheMidiLineIsTheOneNamedInTheIniFileElseTheSynthesizer) {
    std::uint32_t values[2] = {};
    ASSERT_EQ(SelectOutputDevice(kMux), 0);
    ASSERT_EQ(GetCurrentMidiOutputVolSetting(2, values), 0);
    EXPECT_EQ(values[0], 30000u);  // "SB Synth", the first synthesizer line

    writeQuillonIni("Music Synth");
    // The MIDI device's name is asked for during selection, so the card must be selected again
    // before a changed ini file counts.
    ASSERT_EQ(SelectOutputDevice(kMux), 0);
    ASSERT_EQ(GetCurrentMidiOutputVolSetting(2, values), 0);
    EXPECT_EQ(values[0], 12000u);

    // Only the case differs, and that is enough to fall back to the first synthesizer line.
    writeQuillonIni("music synth");  // names compare exactly
    ASSERT_EQ(SelectOutputDevice(kMux), 0);
    ASSERT_EQ(GetCurrentMidiOutputVolSetting(2, values), 0);
    EXPECT_EQ(values[0], 30000u);

    // A synthesizer line without a mute is not taken for its volume either.
    ASSERT_EQ(SelectOutputDevice(kBare), 0);
    // With neither a named line nor a synthesizer mute, the synthesizer's volume is never searched
    // for and its identifier stays -1, hence -2.
    EXPECT_EQ(GetCurrentMidiOutputVolSetting(2, values), -2);
    EXPECT_EQ(GetMidiOutMuteSetting(), -1);
}

TEST_F(ZelmixTest, ChangesAreNoticedByTheCallbackWindow) {
    auto queue = lyrovia::messages::MessageQueue::create();
    // Set before the selection, because the window is handed over when the mixer is opened.
    EXPECT_EQ(SetCallbackWindow(queue->handle()), queue->handle());
    ASSERT_EQ(SelectOutputDevice(kMux), 0);
    // Emptied first, or the take below would return a message left from the selection instead of
    // the one for the new level.
    while (queue->size()) {  // the unmute on selection
        lyrovia::messages::Message m;
        queue->take(m);
    }
    ASSERT_EQ(SetCurrentOutputLevel(20), 0);
    lyrovia::messages::Message m;
    ASSERT_TRUE(queue->take(m));
    int32_t wave = -1;
    GetVolumeIDs(&wave, nullptr, nullptr, nullptr);
    EXPECT_EQ(m.id, MM_MIXM_CONTROL_CHANGE);
    // The message names the mixer in wparam and the changed control in lparam, here the wave
    // volume that SetCurrentOutputLevel writes.
    EXPECT_EQ(m.wparam, static_cast<lyrovia::messages::WParam>(kMux));
    EXPECT_EQ(m.lparam, wave);
}
