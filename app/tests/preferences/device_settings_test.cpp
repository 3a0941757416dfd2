// The device lists the preferences offer, the numbers kept for them, and the mixer device that goes with
// each wave device.
#include "app/preferences/device_settings.h"
#include "platform/audio/device_service.h"
#include "platform/audio/virtual_backend.h"
#include "platform/registry/registry.h"
#include "platform/tests/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace lyrovia::gui {
namespace {

// Checks how the preferences turn the audio service's device lists into entries, how a chosen
// device number is kept in the registry and read back, and which mixer device is picked for a wave
// device. The suite setup selects the virtual audio and mixer cards through environment variables,
// and SetUp then gives every test the same three outputs and two inputs. The expected device
// numbers are positions in those lists, with -1 standing for the default entry.
constexpr auto kUser = registry::Root::CurrentUser;
using Dir = DeviceDirection;

class DeviceSettingsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::setenv("LYROVIA_AUDIO", "virtual", 1);
        // Three cards; the mixer numbers them its own way: outputs Mux (0) and Mixer (1), inputs Mux (0),
        // Mixer (1) and the USB microphone (2).
        ::setenv("LYROVIA_MIXER",
                 "virtual:" LYROVIA_SOURCE_DIR "/mixer/tests/cards/mux_card.ini," LYROVIA_SOURCE_DIR
                 "/mixer/tests/cards/mixer_card.ini," LYROVIA_SOURCE_DIR
                 "/mixer/tests/cards/capture_card.ini",
                 1);
    }
    void SetUp() override {
        // Called for its side effect: the service makes its backend on use, and active() has to
        // find one on the next line.
        audio::service::GetNumberOfOutputDevices();
        backend_ = audio::VirtualBackend::active();
        ASSERT_NE(backend_, nullptr);
        // The last two arguments are the preferred output and input, so output 1 and input 0 are
        // what the default entries lead to. The blanks and capitals in the third name matter to
        // the mixer matching test.
        backend_->setDevices({"HDA Speakers", "Mixer Card Out, Analog Stereo", "  mux card OUT"},
                             {"USB Microphone", "Mux Card In"}, 1, 0);
    }
    // The backend belongs to the whole process, so these cards would otherwise still be there for
    // later tests.
    void TearDown() override { backend_->setDevices({"Virtual Output"}, {"Virtual Input"}); }

    lyrovia::testing::ScratchFolder scratch_;
    audio::VirtualBackend* backend_ = nullptr;
};

TEST_F(DeviceSettingsTest, TheListsEndWithTheDefaultEntryAndShowTheSavedDevice) {
    // The default entry carries the number of the preferred output, so 1 appears twice and only
    // the third member tells the two apart.
    EXPECT_EQ(deviceEntries(Dir::Playback), (std::vector<DeviceEntry>{{0, "HDA Speakers"},
                                                                      {1, "Mixer Card Out, Analog Stereo"},
                                                                      {2, "  mux card OUT"},
                                                                      {1, "Default Playback Device", true}}));
    EXPECT_EQ(deviceEntries(Dir::Recording),
              (std::vector<DeviceEntry>{
                  {0, "USB Microphone"}, {1, "Mux Card In"}, {0, "Default Recording Device", true}}));

    const auto entries = deviceEntries(Dir::Playback);
    // Devices run from 0 to 2 here, so no number, -1, 3 and 99 all lead to entry 3, the default.
    struct Case {
        std::optional<int> device;
        int entry;
    } cases[] = {{std::nullopt, 3}, {-1, 3}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {99, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(entryIndexFor(entries, c.device), c.entry) << c.device.value_or(-100);
    // An empty list has no default entry to fall back on, hence -1 instead of an index.
    EXPECT_EQ(entryIndexFor({}, 0), -1);
    // The default entry is kept as "the system's choice", not as the device that is preferred today.
    EXPECT_EQ(savedNumberOf(entries[3]), -1);
    EXPECT_EQ(savedNumberOf(entries[1]), 1);

    backend_->setDevices({}, {});
    EXPECT_TRUE(deviceEntries(Dir::Playback).empty());
    EXPECT_TRUE(deviceEntries(Dir::Recording).empty());
}

TEST_F(DeviceSettingsTest, SavedNumbersAreReadAsStoredAndOnesThatAreGoneCountAsTheDefault) {
    // Here saved is the stored number unjudged and inForce the one that is used. A stored 3 is
    // read back as 3 but gives -1, as the outputs end at 2, while unreadable text counts as
    // nothing saved and gives the preferred output 1.
    struct Case {
        const char* what;
        std::optional<std::string> text;      // stored as a string
        std::optional<std::uint32_t> number;  // stored as an integer
        std::optional<int> saved;
        int inForce;
    } cases[] = {
        {"nothing saved: the preferred device", std::nullopt, std::nullopt, std::nullopt, 1},
        {"a device", std::nullopt, 2u, 2, 2},
        {"the default", std::nullopt, 0xFFFFFFFFu, -1, -1},
        {"a number as text", " 0 ", std::nullopt, 0, 0},
        {"a device that is gone", std::nullopt, 3u, 3, -1},
        {"not a number", "speakers", std::nullopt, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        // Each case starts without the key, so a value left by the case before cannot answer for
        // it.
        registry::deleteKey(kUser, kMixerSettingsKey);
        if (c.text) registry::setString(kUser, kMixerSettingsKey, kLastOutputValue, *c.text);
        if (c.number) registry::setInteger(kUser, kMixerSettingsKey, kLastOutputValue, *c.number);
        EXPECT_EQ(savedDevice(Dir::Playback), c.saved) << c.what;
        EXPECT_EQ(deviceInForce(Dir::Playback), c.inForce) << c.what;
    }
    // The recording device is the first argument and the playback device the second; two different
    // numbers show that they are not swapped.
    ASSERT_TRUE(saveDevices(-1, 2));
    EXPECT_EQ(savedDevice(Dir::Recording), -1);
    EXPECT_EQ(savedDevice(Dir::Playback), 2);
    EXPECT_EQ(deviceName(Dir::Playback, 2), "  mux card OUT");
    EXPECT_EQ(deviceName(Dir::Playback, -1), "Default Playback Device");
    EXPECT_EQ(deviceName(Dir::Recording, 7), "Default Recording Device");
}

TEST_F(DeviceSettingsTest, EachWaveDeviceIsGivenToTheMixerAsTheCardThatPlaysIt) {
    // A device of -1 is first resolved to the preferred one: output 1 then matches mixer 1, and
    // input 0 matches mixer 2.
    struct Case {
        Dir direction;
        int device;
        int mixer;
        const char* why;
    } cases[] = {
        {Dir::Playback, 2, 0, "the same name, in other case and blanks"},
        {Dir::Playback, 1, 1, "the card's name starts the device's"},
        {Dir::Playback, -1, 1, "the preferred device"},
        {Dir::Playback, 0, 0, "no card of that name: the mixer's first"},
        {Dir::Recording, 0, 2, "the third input card"},
        {Dir::Recording, 1, 0, "the first input card"},
        {Dir::Recording, -1, 2, "the preferred input"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mixerDeviceFor(c.direction, c.device), c.mixer) << c.why;
}

}  // namespace
}  // namespace lyrovia::gui
