// The ALSA backend on whatever this machine has: a sound card, or the sound server's "default" device.
// Skips when there is neither. Every value changed is put back.
#include "platform/messages/messages.h"
#include "platform/mixer/mixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

using namespace lyrovia::mixer;
namespace messages = lyrovia::messages;

namespace {

// Runs each test on a freshly chosen ALSA backend. The variable is set before the reset because
// the choice is read when backend() is next used; a skip in SetUp keeps the test body from
// running.
class AlsaMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LYROVIA_MIXER", "alsa", 1);
        resetBackend();
        if (backend().mixerCount() == 0) GTEST_SKIP() << "no ALSA device: " << backendError();
    }
    void TearDown() override { resetBackend(); }
};

// Puts a control's values back when the test ends.
struct Restore {
    // A reference, so a Restore must be declared after the mixer it serves: it is then destroyed
    // first and can still write.
    Mixer& mixer;
    int id;
    int channels;
    std::vector<std::uint32_t> values;
    Restore(Mixer& m, int i, int c) : mixer(m), id(i), channels(c) { EXPECT_TRUE(m.getValues(i, c, values)); }
    ~Restore() { mixer.setValues(id, channels, values); }
};

}  // namespace

TEST_F(AlsaMixerTest, VolumesAndMutesOfTheSpeakersReadBackWhatWasWritten) {
    // Opened through the backend itself, not openMixer, so only the card's own lines are seen.
    auto mixer = backend().open(0, 0);
    ASSERT_TRUE(mixer) << "mixer 0 listed but not opened";
    const Line* speakers = findDestination(*mixer, DST_SPEAKERS);
    if (!speakers) GTEST_SKIP() << "mixer 0 has no playback volume";
    const Control* volume = findControl(*speakers, CONTROL_VOLUME);
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->minimum, 0u);
    EXPECT_EQ(volume->maximum, kFaderMaximum);
    Restore restoreVolume(*mixer, volume->id, volume->channels);

    // The hardware's own steps may be coarser than the fader's: compare within one step of its scale.
    for (std::uint32_t wanted : {0u, 32768u, 65535u}) {
        // One value sets all channels, and the read below asks for each of them to show that it
        // arrived everywhere.
        ASSERT_TRUE(mixer->setValues(volume->id, 1, {wanted}));
        std::vector<std::uint32_t> got;
        ASSERT_TRUE(mixer->getValues(volume->id, volume->channels, got));
        // The tolerance of 65535 / 32 is about 2048 fader units, so 32768 may read back as roughly
        // 30720 to 34816.
        for (auto v : got)
            EXPECT_NEAR(static_cast<double>(v), wanted, 65535.0 / 32) << wanted;
    }
    // 70000 is above the fader maximum of 65535; the next request asks for one channel more than
    // the control keeps.
    EXPECT_FALSE(mixer->setValues(volume->id, 1, {70000}));
    EXPECT_FALSE(mixer->setValues(volume->id, volume->channels + 1, std::vector<std::uint32_t>(3, 1)));

    // A mute is optional on the speakers, so its absence is no failure.
    if (const Control* mute = findControl(*speakers, CONTROL_MUTE)) {
        Restore restoreMute(*mixer, mute->id, 1);
        for (std::uint32_t wanted : {1u, 0u}) {
            ASSERT_TRUE(mixer->setValues(mute->id, 1, {wanted}));
            std::vector<std::uint32_t> got;
            ASSERT_TRUE(mixer->getValues(mute->id, 1, got));
            EXPECT_EQ(got[0], wanted);
        }
    }
}

TEST_F(AlsaMixerTest, AChangeMadeElsewhereIsPostedToTheCallback) {
    auto queue = messages::MessageQueue::create();
    // Only this handle has a callback; the write goes through the other one, so the notice has to
    // cross between two open mixers.
    auto watched = backend().open(0, queue->handle());
    auto other = backend().open(0, 0);
    ASSERT_TRUE(watched && other);
    const Line* speakers = findDestination(*other, DST_SPEAKERS);
    if (!speakers) GTEST_SKIP() << "mixer 0 has no playback volume";
    const Control* volume = findControl(*speakers, CONTROL_VOLUME);
    Restore restore(*other, volume->id, 1);
    // Picks a value at least 24576 units from the present one, so the write is a real change well
    // beyond the tolerance: 40000 leads to 8192, 20000 to 57344.
    const std::uint32_t changed = restore.values[0] > 32768 ? 8192 : 57344;
    ASSERT_TRUE(other->setValues(volume->id, 1, {changed}));
    messages::Message m;
    bool seen = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Waits in slices of 100 ms for up to five seconds and passes over messages about other
    // controls, since one write may be noticed later and among other changes.
    while (!seen && std::chrono::steady_clock::now() < deadline)
        if (queue->waitAndTake(m, std::chrono::milliseconds(100)))
            seen = m.id == MM_MIXM_CONTROL_CHANGE && m.lparam == volume->id;
    EXPECT_TRUE(seen);
    std::vector<std::uint32_t> got;
    ASSERT_TRUE(watched->getValues(volume->id, 1, got));  // the other handle sees the new value
    EXPECT_NEAR(static_cast<double>(got[0]), changed, 65535.0 / 32);
}
