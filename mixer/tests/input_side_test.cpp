/*
 * Checks the input side through the exported calls: choosing a device, listing its sources,
 * picking one and reading its level. A device is selected first and a source second, since the
 * volume calls have no control to act on before that. Each fixture card shows a different way of
 * choosing: a single-choice selector, a multiple-choice one, no selector, or no recording line.
 * Some results are read back through the exports, others straight from the card with cardValues.
 */
#include "mixer/tests/zelmix_fixture.h"
#include "platform/messages/message_box.h"
#include "platform/tests/support/scripted_presenter.h"

using namespace zelmix_test;
using namespace lyrovia::mixer;

namespace {

// The buffer starts zeroed and the check does not stop the test, so a refused index is reported by
// number and the comparison still runs on a terminated string.
std::string description(int i) {
    char text[64] = {};
    EXPECT_EQ(GetInputSourceDescription(i, text), 0) << i;
    return text;
}

// Keeps the raw results rather than booleans, so an error code would show up as a mismatch.
std::vector<int> selectedSources(int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(IsCurrentInputSourceSelected(i));
    return out;
}

}  // namespace

TEST_F(ZelmixTest, ASingleChoiceSelectorListsAndSelectsItsItems) {
    ASSERT_EQ(SelectInputDevice(kMux), 0);
    ASSERT_EQ(GetNumberOfInputSources(), 3);
    EXPECT_EQ(description(0), "Microphone");
    EXPECT_EQ(description(2), "Stereo Mix");
    EXPECT_EQ(GetMicrophoneSourceIndex(), 0);
    EXPECT_EQ(GetOutputMixSourceIndex(), 2);
    EXPECT_EQ(selectedSources(3), (std::vector<int>{0, 1, 0}));

    std::uint32_t values[2] = {};
    EXPECT_EQ(GetCurrentInputVolSetting(1, values), -2);  // no source chosen yet
    ASSERT_EQ(SelectInputSource(2), 0);
    EXPECT_EQ(selectedSources(3), (std::vector<int>{0, 0, 1}));
    int32_t selector = -1;
    // Null is accepted for the identifiers that are not wanted.
    GetVolumeIDs(nullptr, nullptr, &selector, nullptr);
    // Asks the card by mixer and control identifier, which confirms the choice independently of
    // IsCurrentInputSourceSelected.
    EXPECT_EQ(GetMixMuxSetting(kMux, selector, 0), 0);
    EXPECT_EQ(GetMixMuxSetting(kMux, selector, 2), 1);
    EXPECT_EQ(GetMixMuxSetting(kMux, selector, 3), -1);
    ASSERT_EQ(GetCurrentInputVolSetting(1, values), 0);
    EXPECT_EQ(values[0], 40000u);  // the Stereo Mix line's volume

    // One past the last item is no item: refused, and the selection stands.
    EXPECT_EQ(SelectInputSource(3), -2);
    EXPECT_EQ(SelectInputSource(-1), -2);
    EXPECT_EQ(IsCurrentInputSourceSelected(3), 0);
    EXPECT_EQ(selectedSources(3), (std::vector<int>{0, 0, 1}));
    char text[64];
    EXPECT_EQ(GetInputSourceDescription(3, text), -2);
}

TEST_F(ZelmixTest, SelectingASourceUnmutesItAndRaisesLowLevels) {
    ASSERT_EQ(SelectInputDevice(kMux), 0);
    ASSERT_EQ(SelectInputSource(GetMicrophoneSourceIndex()), 0);
    EXPECT_EQ(GetCurrentInputLevel(), 9);  // it stood at 5
    std::uint32_t values[2] = {};
    ASSERT_EQ(GetCurrentInputVolSetting(1, values), 0);
    // Level 9 of 65535 is 9 * 65535 / 100 = 5898, which reads back as 5898 * 100 / 65535 + 1 = 9.
    EXPECT_EQ(values[0], 5898u);
    const int recordingVolume = controlId(kMux, "Recording Control", CONTROL_VOLUME);
    // The recording line has another floor than the source: a tenth of the range, 65535 / 10 =
    // 6553, on both channels.
    EXPECT_EQ(cardValues(kMux, recordingVolume, 2), (std::vector<std::uint32_t>{6553, 6553}));
    EXPECT_EQ(cardValues(kMux, controlId(kMux, "Recording Control", CONTROL_MUTE), 1)[0], 0u);
    EXPECT_EQ(cardValues(kMux, controlId(kMux, "Microphone", CONTROL_MUTE), 1)[0], 0u);

    ASSERT_EQ(SetCurrentInputLevel(60), 0);
    // Compared with itself later rather than with 60: level 60 is written as 39321, and 39321 *
    // 100 / 65535 + 1 reads back as 61.
    const int32_t level = GetCurrentInputLevel();
    ASSERT_EQ(SelectInputSource(0), 0);
    EXPECT_EQ(GetCurrentInputLevel(), level);  // only a low level is raised
}

TEST_F(ZelmixTest, WithoutASelectorTheOtherLinesAreMuted) {
    ASSERT_EQ(SelectInputDevice(kBare), 0);
    ASSERT_EQ(GetNumberOfInputSources(), 3);
    EXPECT_EQ(description(1), "Line");
    // With no selector, more than one source can count as selected until a choice is made;
    // choosing one leaves just that one.
    EXPECT_EQ(selectedSources(3), (std::vector<int>{1, 1, 0}));
    ASSERT_EQ(SelectInputSource(1), 0);
    EXPECT_EQ(selectedSources(3), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(SelectInputSource(3), -2);
    EXPECT_EQ(selectedSources(3), (std::vector<int>{0, 1, 0}));
}

TEST_F(ZelmixTest, AMultipleChoiceSelectorEndsWithOneItemChosen) {
    ASSERT_EQ(SelectInputDevice(kMixer), 0);
    ASSERT_EQ(GetNumberOfInputSources(), 3);
    // Two items are on at the start, so the selection below must switch both off as well as switch
    // item 2 on.
    EXPECT_EQ(selectedSources(3), (std::vector<int>{1, 1, 0}));
    ASSERT_EQ(SelectInputSource(2), 0);
    EXPECT_EQ(selectedSources(3), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(SelectInputSource(3), -2);
}

TEST_F(ZelmixTest, SourceNamesThatAreNotTheKeysAreNotTaken) {
    // "Wave Out Mix" and "What U Hear" are not the output mix, and nothing here is a microphone.
    ASSERT_EQ(SelectInputDevice(kMixer), 0);
    EXPECT_EQ(description(0), "Wave Out Mix");
    EXPECT_EQ(description(1), "What U Hear");
    // The keys need "waveout mix" without a gap and "what u here" with a final e, so neither name
    // contains one. -2 means no source matched.
    EXPECT_EQ(GetOutputMixSourceIndex(), -2);
    EXPECT_EQ(GetMicrophoneSourceIndex(), -2);
}

// Selecting the device succeeds even so; the missing line only shows in the source calls, which
// give -2. IsCurrentInputSourceSelected has no error code and answers 0.
TEST_F(ZelmixTest, AnInputWithoutARecordingLineHasNoSources) {
    ASSERT_EQ(SelectInputDevice(kBroken), 0);
    char text[64];
    EXPECT_EQ(GetNumberOfInputSources(), -2);
    EXPECT_EQ(GetInputSourceDescription(0, text), -2);
    EXPECT_EQ(GetMicrophoneSourceIndex(), -2);
    EXPECT_EQ(SelectInputSource(0), -2);
    EXPECT_EQ(IsCurrentInputSourceSelected(0), 0);
    EXPECT_EQ(SelectInputDevice(5), -1);
}

// No device is selected here: GetMixMuxSetting takes the mixer's identifier itself. The presenter
// must exist before the failing calls to record their boxes.
TEST_F(ZelmixTest, AMissingSelectorControlIsReportedInABox) {
    lyrovia::messages::ScriptedPresenter presenter;
    EXPECT_EQ(GetMixMuxSetting(kMux, 9999, 0), -1);
    EXPECT_EQ(GetMixMuxSetting(17, 1, 0), -1);  // no such mixer
    const auto shown = presenter.shown();
    // One box for each failed call, the missing control and the missing mixer alike.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Cannot Get Mixer Information");
    EXPECT_EQ(shown[0].caption, "");
    EXPECT_EQ(shown[0].owner, 0u);
    EXPECT_EQ(shown[0].flags, lyrovia::messages::MB_OK);
}

TEST_F(ZelmixTest, ACaptureOnlyCardCountsLevelsAgainstItsOwnRange) {
    ASSERT_EQ(SelectInputDevice(kCapture), 0);
    ASSERT_EQ(SelectInputSource(GetMicrophoneSourceIndex()), 0);
    std::uint32_t values[2] = {};
    ASSERT_EQ(GetCurrentInputVolSetting(1, values), 0);
    // The old level comes from 20 * 100 / 1000 + 1 = 3, the new value from 9 * 1000 / 100 = 90.
    EXPECT_EQ(values[0], 90u);  // 20 of 1000 stood at level 3; level 9 of 1000 is 90
    const int recordingVolume = controlId(kCapture, "Recording", CONTROL_VOLUME);
    EXPECT_EQ(cardValues(kCapture, recordingVolume, 1)[0], 100u);  // a tenth already
    ASSERT_EQ(SetCurrentInputLevel(99), 0);
    ASSERT_EQ(GetCurrentInputVolSetting(1, values), 0);
    // Level 99 maps to the maximum itself; plain scaling would stop at 990.
    EXPECT_EQ(values[0], 1000u);
}
