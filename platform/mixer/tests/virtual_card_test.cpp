/*
 * Tests the virtual cards from the text of a description up to the values read through an open
 * mixer. The parser is called directly on strings, while the other tests write a card file, name
 * it in LYROVIA_MIXER and reset the backend, in that order, so that the next use of backend()
 * loads it. The layer tests then open the card through openMixer, which also brings in the
 * software lines. The levels are process-wide, so a test that changes them has to put them back.
 */
#include "platform/levels/software_levels.h"
#include "platform/messages/messages.h"
#include "platform/mixer/software_lines.h"
#include "platform/mixer/virtual_card.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

using namespace lyrovia::mixer;
namespace levels = lyrovia::levels;
namespace messages = lyrovia::messages;

namespace {

// The master's channels differ so that a read of one channel shows which was taken. The speakers
// have only a microphone source, so both software lines get added, and Mic is listed under both
// destinations.
const char* kCard = R"([Card]
Name=Layer Card
Output="   "
Destinations=Speakers,Recording

[Speakers]
Type=speakers
Name=Master Volume
Sources=Mic
Volume=40000,30000
Mute=0

[Mic]
Type=0x1003
Name=Microphone
Volume=100
Mute=1

[Recording]
Type=wavein
Sources=Mic
Mux=1
Items=Mic In
)";

std::string writeCard(const std::string& name, const std::string& text) {
    // One file per process: ctest runs the cases of this suite side by side.
    std::string path = std::string(LYROVIA_BINARY_DIR) + "/" + std::to_string(::getpid()) + "-" + name;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a backend reads it.
    std::ofstream(path) << text;
    return path;
}

// Gives each test a newly loaded card, so values written by one test do not reach the next.
struct LayerFixture : ::testing::Test {
    void SetUp() override {
        setenv("LYROVIA_MIXER", ("virtual:" + writeCard("layer_card.ini", kCard)).c_str(), 1);
        resetBackend();
    }
    void TearDown() override { resetBackend(); }
};

}  // namespace

TEST(VirtualCardParse, ReadsLinesControlsAndValues) {
    std::string error;
    auto card = parseCard(kCard, error);
    ASSERT_TRUE(card) << error;
    // The quotes in the description keep the blanks: a name made of three spaces is a name, while
    // the absent Input below gives no value at all.
    EXPECT_EQ(card->output, std::optional<std::string>("   "));
    EXPECT_FALSE(card->input);
    // Asserted rather than expected, because the lines below index into the list.
    ASSERT_EQ(card->destinations.size(), 2u);
    const Line& mic = card->destinations[0].sources.at(0);
    EXPECT_EQ(mic.componentType, SRC_MICROPHONE);
    ASSERT_EQ(mic.controls.size(), 2u);
    EXPECT_EQ(mic.controls[0].channels, 1);  // one value given: a mono control
    const Control& mux = card->destinations[1].controls.at(0);
    EXPECT_EQ(mux.type, CONTROL_MUX);
    ASSERT_EQ(mux.items.size(), 1u);
    EXPECT_EQ(mux.items[0].name, "Mic In");
}

TEST(VirtualCardParse, RejectsBadDescriptionsWithAMessage) {
    // Each text is meant to fail for one reason, and only a fragment of its message is compared.
    // Mux=1,1 uses legal item values but chooses two items where a single choice is allowed; Mux=1
    // gives one value for two items.
    const struct {
        const char* text;
        const char* fragment;
    } cases[] = {
        {"", "[Card]"},
        {"[Card]\nDestinations=Nowhere\n", "[Nowhere] is missing"},
        {"[Card]\nDestinations=D\n[D]\nType=loudspeaker\n", "unknown"},
        {"[Card]\nDestinations=D\n[D]\nType=speakers\nVolume=1,x\n", "not a number"},
        {"[Card]\nDestinations=D\n[D]\nType=speakers\nVolume=70000\n", "out of bounds"},
        {"[Card]\nDestinations=D\n[D]\nType=speakers\nVolumeRange=5,5\nVolume=5\n", "VolumeRange"},
        {"[Card]\nDestinations=D\n[D]\nType=wavein\nItems=A,B\nMux=1,1\n", "out of bounds"},
        {"[Card]\nDestinations=D\n[D]\nType=wavein\nItems=A,B\nMux=1\n", "one value per item"},
        {"[Card]\nDestinations=D\n[D]\nType=wavein\nMixer=1\n", "no items"},
        {"[Card]\nDestinations=D\n[D]\nType=speakers\nChannels=99\n", "Channels"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseCard(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(VirtualCardBackend, BadChoicesGiveNoDevicesAndAReason) {
    const struct {
        const char* choice;
        const char* fragment;
    } cases[] = {
        {"virtual:/nonexistent/card.ini", "cannot read"},
        {"virtual:", "no card file"},
        {"oss", "unknown mixer backend \"oss\""},
    };
    for (const auto& c : cases) {
        setenv("LYROVIA_MIXER", c.choice, 1);
        resetBackend();
        // Capturing starts before the first backend() call after the reset, since that call makes
        // the choice and writes the reason.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(backend().outputDevices().empty()) << c.choice;
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_NE(backendError().find(c.fragment), std::string::npos) << c.choice << " -> " << backendError();
        // The reason is not only kept for whoever asks: it is written out, as the audio backend's is.
        EXPECT_NE(written.find("LYROVIA_MIXER: " + backendError()), std::string::npos) << written;
    }
    resetBackend();
}

TEST_F(LayerFixture, ValuesFollowTheChannelRules) {
    // The mixer here is the software lines' wrapper. The controls used below belong to the card,
    // so their requests pass through it to the virtual card under the same ids.
    auto mixer = openMixer(0, 0);
    ASSERT_TRUE(mixer);
    const Line* speakers = findDestination(*mixer, DST_SPEAKERS);
    ASSERT_TRUE(speakers);
    const int master = findControl(*speakers, CONTROL_VOLUME)->id;
    std::vector<std::uint32_t> v;
    ASSERT_TRUE(mixer->getValues(master, 2, v));
    EXPECT_EQ(v, (std::vector<std::uint32_t>{40000, 30000}));
    ASSERT_TRUE(mixer->getValues(master, 1, v));  // one value stands for all: the first channel
    EXPECT_EQ(v, (std::vector<std::uint32_t>{40000}));
    ASSERT_TRUE(mixer->setValues(master, 1, {20000}));  // uniform write reaches both channels
    ASSERT_TRUE(mixer->getValues(master, 2, v));
    EXPECT_EQ(v, (std::vector<std::uint32_t>{20000, 20000}));
    // The first value is legal, but one value out of bounds refuses the whole request.
    EXPECT_FALSE(mixer->setValues(master, 2, {1, 70000}));  // out of bounds
    EXPECT_FALSE(mixer->setValues(master, 3, {1, 2, 3}));

    const Line* micLine = nullptr;
    for (const auto& s : speakers->sources)
        if (s.componentType == SRC_MICROPHONE) micLine = &s;
    ASSERT_TRUE(micLine);
    const int micVolume = findControl(*micLine, CONTROL_VOLUME)->id;
    EXPECT_FALSE(mixer->getValues(micVolume, 2, v));  // mono control refuses two channels
    EXPECT_TRUE(mixer->getValues(micVolume, 1, v));

    // The 0 lies within the item's bounds of 0-1, so it is the rule of exactly one chosen item
    // that refuses it.
    const int mux = findControl(*findDestination(*mixer, DST_WAVEIN), CONTROL_MUX)->id;
    EXPECT_FALSE(mixer->setValues(mux, 1, {0}));  // a single choice cannot be left empty
}

TEST_F(LayerFixture, AChangeIsNoticedByEveryOpenHandle) {
    auto queue = messages::MessageQueue::create();
    auto watched = openMixer(0, queue->handle());
    auto other = openMixer(0, 0);
    ASSERT_TRUE(watched && other);
    // This is the speakers' mute, which the card starts at 0, so writing 1 is a real change.
    const int master = findControl(*findDestination(*other, DST_SPEAKERS), CONTROL_MUTE)->id;
    ASSERT_TRUE(other->setValues(master, 1, {1}));
    messages::Message m;
    // The first message taken must be the notice itself; nothing else is skipped.
    ASSERT_TRUE(queue->take(m));
    EXPECT_EQ(m.id, MM_MIXM_CONTROL_CHANGE);
    // The mixer's id, 0 for the only card loaded.
    EXPECT_EQ(m.wparam, 0u);
    EXPECT_EQ(m.lparam, master);
    std::vector<std::uint32_t> v;
    ASSERT_TRUE(watched->getValues(master, 1, v));
    EXPECT_EQ(v[0], 1u);
}

TEST_F(LayerFixture, SoftwareLinesActOnTheLevelsOurStreamsApply) {
    auto mixer = openMixer(0, 0);
    ASSERT_TRUE(mixer);
    const Line* speakers = findDestination(*mixer, DST_SPEAKERS);
    const Line* wave = nullptr;
    const Line* synth = nullptr;
    for (const auto& s : speakers->sources) {
        if (s.componentType == SRC_WAVEOUT) wave = &s;
        if (s.componentType == SRC_SYNTHESIZER) synth = &s;
    }
    // Neither line is in the card's description, so finding both shows that they were added.
    ASSERT_TRUE(wave && synth);
    const struct {
        const Line* line;
        levels::SoftwareLine software;
    } lines[] = {{wave, levels::SoftwareLine::WaveOut}, {synth, levels::SoftwareLine::Synth}};
    for (const auto& l : lines) {
        const int volume = findControl(*l.line, CONTROL_VOLUME)->id;
        const int mute = findControl(*l.line, CONTROL_MUTE)->id;
        // The louder channel gives 32768 / 65535, about 0.50001, which is why the gain is compared
        // with a small tolerance. The read that follows must still return both channels as
        // written.
        ASSERT_TRUE(mixer->setValues(volume, 2, {32768, 16384}));
        EXPECT_NEAR(levels::gain(l.software), 0.5f, 1e-4f);  // the louder channel
        std::vector<std::uint32_t> v;
        ASSERT_TRUE(mixer->getValues(volume, 2, v));
        EXPECT_EQ(v, (std::vector<std::uint32_t>{32768, 16384}));
        ASSERT_TRUE(mixer->setValues(mute, 1, {1}));
        // The mute silences the line without a new volume being written, and is taken off again
        // before the gain is changed.
        EXPECT_EQ(levels::effectiveGain(l.software), 0.0f);
        ASSERT_TRUE(mixer->setValues(mute, 1, {0}));
        levels::setGain(l.software, 0.25f);  // changed behind the mixer's back
        // 0.25 * 65535 is 16383.75, rounded to 16384. The left channel stored earlier was 32768,
        // so this result can only come from the gain.
        ASSERT_TRUE(mixer->getValues(volume, 1, v));
        EXPECT_EQ(v[0], 16384u);
        // Puts the process-wide gain back to full for the tests that follow.
        levels::setGain(l.software, 1.0f);
    }
}

TEST(SoftwareLines, NotAddedWhereTheCardHasTheLine) {
    std::string error;
    // The description is parsed on its own first, so a mistake in it fails here with the parser's
    // message and not later as a missing mixer.
    auto card = parseCard("[Card]\nOutput=O\nDestinations=S\n[S]\nType=speakers\nVolume=1\nSources=W\n"
                          "[W]\nType=waveout\nVolume=5\n",
                          error);
    ASSERT_TRUE(card) << error;
    setenv("LYROVIA_MIXER",
           ("virtual:" + writeCard("layer_wave.ini", "[Card]\nOutput=O\nDestinations=S\n[S]\nType=speakers\n"
                                                     "Volume=1\nSources=W\n[W]\nType=waveout\nVolume=5\n"))
               .c_str(),
           1);
    resetBackend();
    auto mixer = openMixer(0, 0);
    ASSERT_TRUE(mixer);
    const auto& sources = findDestination(*mixer, DST_SPEAKERS)->sources;
    ASSERT_EQ(sources.size(), 2u);  // the card's wave line and a software synthesizer
    EXPECT_EQ(sources[0].componentType, SRC_WAVEOUT);
    // The section has no Name, so its section name serves. It also tells the card's line from a
    // software one, which would be called "Wave".
    EXPECT_EQ(sources[0].name, "W");
    // Added lines go after the card's own sources, so the card's order is kept.
    EXPECT_EQ(sources[1].componentType, SRC_SYNTHESIZER);
    resetBackend();
}
