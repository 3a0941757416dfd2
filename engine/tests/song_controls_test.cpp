/*
 * Tests key shifts, volume and instrument overrides and note reports with small MIDI songs built
 * on the spot. A check looks at the captured audio, at the messages tapped on their way to the
 * synth, or at the window messages in the queue. The tests step the output by milliseconds, and
 * where a tap, take or drain stands between those steps decides which events a check sees.
 */
#include "engine/tests/engine_fixture.h"

#include <cmath>

using lyrovia::music::PMsg;
using lyrovia::music::testing::TrackBuilder;

namespace {

// The fields of a PMsg that the checks compare. The tap fills it by position, so the order of the
// members here must match the braces there.
struct Seen {
    std::uint32_t type, pchannel, flags;
    lyrovia::music::MusicTime time;
    std::uint8_t status, byte1, byte2, instrument;
};

// The samples are interleaved left, right, so frame n starts at index 2n: skipping 11025 frames
// starts at index 22050. Dividing by 32768 brings 16-bit values into -1 to just under 1.
std::vector<float> leftChannel(const std::vector<std::int16_t>& pcm, std::size_t skipFrames) {
    std::vector<float> left;
    for (std::size_t i = skipFrames * 2; i + 1 < pcm.size(); i += 2)
        left.push_back(pcm[i] / 32768.0f);
    return left;
}

}  // namespace

class ControlsTest : public EngineTest {
protected:
    // Records what leaves the graphs for the synth, from now on.
    void tap() {
        // The callback appends under the same mutex that take() holds, so messages can arrive from
        // another thread while a test collects them.
        engine->performance()->setOutputTap([this](const PMsg& m) {
            std::lock_guard lock(mutex);
            seen.push_back(
                {m.type, m.pchannel, m.flags, m.musicTime, m.status, m.byte1, m.byte2, m.instrument});
        });
    }
    std::vector<Seen> take() {
        std::lock_guard lock(mutex);
        // Taking also empties the list, so each call gives only what was sent since the one
        // before.
        return std::exchange(seen, {});
    }
    // Plays a song freshly loaded with a key shift and returns its first `ms` of audio.
    std::vector<std::int16_t> render(const std::string& path, int key, double ms) {
        // Starting from a new engine keeps settings of an earlier render out of this one, which
        // the exact comparison of drum audio below depends on.
        if (engine) zelCloseDown(engine);
        engine = zelInit(queue->handle());
        out.setCapture(true);
        EXPECT_EQ(play(path, key), ZEL_OK);
        out.advanceMs(ms);
        out.setCapture(false);
        return out.takeCaptured();
    }
    std::mutex mutex;
    std::vector<Seen> seen;
};

TEST_F(ControlsTest, TranspositionMovesThePitchButNotTheDrums) {
    TrackBuilder melody;
    melody.event(0, {0xC0, 80}).note(0, 0, 69, 110, 384).end();  // square lead, A 440 for two seconds
    const std::string tune = song("tune.mid", {melody});
    // The first 11025 frames, a quarter of a second at 44100 Hz, are left out so that the note's
    // attack does not disturb the measurement.
    const double base =
        lyrovia::music::testing::dominantFrequency(leftChannel(render(tune, 0, 1000), 11025), 44100);
    ASSERT_NEAR(base, 440.0, 440.0 * 0.01);
    for (int key : {7, -5}) {
        const double moved =
            lyrovia::music::testing::dominantFrequency(leftChannel(render(tune, key, 1000), 11025), 44100);
        // Twelve times the base-2 logarithm of the frequency ratio is the distance in semitones:
        // 440 Hz moved by 7 gives about 659 Hz, and 12 * log2(659 / 440) is about 7.
        EXPECT_NEAR(12.0 * std::log2(moved / base), key, 0.15) << key;
    }
    // The key is kept in the low byte of its argument: 0x1FE is -2.
    const double low =
        lyrovia::music::testing::dominantFrequency(leftChannel(render(tune, 0x1FE, 1000), 11025), 44100);
    // The low byte 0xFE is 254, which read as a signed byte is -2.
    EXPECT_NEAR(12.0 * std::log2(low / base), -2, 0.15);

    TrackBuilder drums;
    drums.note(0, 9, 38, 120, 96).note(0, 9, 42, 100, 96).end();
    const std::string kit = song("drums.mid", {drums});
    const auto plain = render(kit, 0, 600);
    EXPECT_EQ(render(kit, 7, 600), plain);
    // The counter-check: the same key does change a melodic song, so the equal drum audio above is
    // not just a key that was ignored.
    EXPECT_NE(render(tune, 7, 600), render(tune, 0, 600));
}

TEST_F(ControlsTest, SetTranspositionAtRunTimeSkipsTheDrumChannel) {
    init();
    ASSERT_EQ(play(plainSong("a.mid", 8)), ZEL_OK);
    advance(20);  // past the settings that the start applies
    tap();
    ASSERT_EQ(zelSetTransposition(engine, 3), ZEL_OK);
    advance(20);
    std::vector<std::uint32_t> channels;
    for (const auto& s : take())
        if (s.type == lyrovia::music::PMSGT_TRANSPOSE) channels.push_back(s.pchannel);
    EXPECT_EQ(channels.size(), 234u);
    EXPECT_EQ(std::count(channels.begin(), channels.end(), 9u), 0);
    EXPECT_EQ(engine->transposition, 0);  // only zelPlay keeps a key
}

TEST_F(ControlsTest, VolumeOverrideFollowsTheSongsOwnControllerSeven) {
    TrackBuilder t;
    t.event(0, {0xB2, 7, 100}).note(0, 2, 60, 100, 96).event(96, {0xB2, 7, 50}).end(96);
    const std::string path = song("vol.mid", {t});
    init();
    // One entry per track, where -1 means no override. Only channel 2 gets one.
    std::vector<std::int16_t> volumes(ZEL_MAX_TRACKS, -1);
    volumes[2] = 90;
    ASSERT_EQ(play(path, 0, volumes.data()), ZEL_OK);
    // The tap goes in before the clock advances, so that the events at music time 0 are recorded
    // too.
    tap();
    advance(1200);
    // Times are taken relative to the segment's start, which makes them independent of when the
    // song began.
    std::vector<std::pair<int, int>> songEvents;  // (time, value) of controller 7 on PChannel 2
    for (const auto& s : take())
        if (s.type == lyrovia::music::PMSGT_MIDI && s.status == 0xB0 && s.byte1 == 7 && s.pchannel == 2 &&
            (s.flags & lyrovia::music::PMSGF_MUSICTIME))
            songEvents.push_back({s.time - engine->performance()->segmentStateAt(0)->startTime, s.byte2});
    // Each of the song's events is followed by the override copy for the same music time.
    EXPECT_EQ(songEvents, (std::vector<std::pair<int, int>>{{0, 100}, {0, 90}, {1536, 50}, {1536, 90}}));

    // With no volume set for the channel only the song's event goes out.
    std::fill(volumes.begin(), volumes.end(), -1);
    ASSERT_EQ(zelSetVolume(engine, volumes.data()), ZEL_OK);
    EXPECT_EQ(engine->volumes[2].load(), -1);
    // The rewind sends the song's two controller events again, this time without an override in
    // force.
    ASSERT_EQ(zelRewindToRepeat(engine, 0), ZEL_OK);
    advance(1200);
    int cc7 = 0;
    // This count has no channel or time filter, so a message sent by zelSetVolume itself would
    // raise it as well.
    for (const auto& s : take())
        if (s.type == lyrovia::music::PMSGT_MIDI && s.byte1 == 7) ++cc7;
    EXPECT_EQ(cc7, 2);  // the song's two events, nothing from the all -1 table
}

TEST_F(ControlsTest, InstrumentOverrideSoundsAtOnceAndSilencesProgramReports) {
    TrackBuilder t;
    t.event(0, {0xC3, 10}).note(0, 3, 60, 100, 96).event(96, {0xC3, 20}).note(0, 3, 62, 100, 96).end();
    const std::string path = song("inst.mid", {t});
    init();
    ASSERT_EQ(play(path), ZEL_OK);
    advance(100);
    // Each call drains the whole queue, so it reports only programs that arrived since the last
    // call and discards the other messages.
    auto programs = [&] {
        std::vector<std::pair<std::uintptr_t, std::intptr_t>> seenPrograms;
        for (const auto& m : drainAll())
            if (m.id == WM_ZEL_PROGRAM) seenPrograms.push_back({m.wparam, m.lparam});
        return seenPrograms;
    };
    EXPECT_EQ(programs(), (std::vector<std::pair<std::uintptr_t, std::intptr_t>>{{3, 10}}));

    tap();
    EXPECT_EQ(zelSetInstrument(engine, 3, 255), ZEL_OK);  // "none" changes nothing
    EXPECT_EQ(zelSetInstrument(engine, 3, 40), ZEL_OK);
    EXPECT_EQ(zelSetInstrument(engine, ZEL_MAX_TRACKS, 40), ZEL_FAILED);
    out.advanceMs(10);
    auto now = take();
    // A single message for three calls also shows that neither the 255 nor the track number out of
    // range sent anything.
    ASSERT_EQ(now.size(), 1u);  // the change is sent at once, only once
    EXPECT_EQ(now[0].type, lyrovia::music::PMSGT_PATCH);
    EXPECT_EQ(now[0].instrument, 40);

    advance(1000);
    std::vector<int> patches;
    for (const auto& s : take())
        if (s.type == lyrovia::music::PMSGT_PATCH && s.pchannel == 3) patches.push_back(s.instrument);
    // The order matters: the override has to come after the song's change to 20, or the channel
    // would be left on 20.
    EXPECT_EQ(patches, (std::vector<int>{20, 40}));  // the song's change, then the override
    EXPECT_TRUE(programs().empty());
}

TEST_F(ControlsTest, NotesAreReportedByMidiChannelExceptWhileCapturing) {
    TrackBuilder t;
    t.note(0, 5, 64, 100, 48).end(48);
    const std::string path = song("n.mid", {t});
    init();
    ASSERT_EQ(play(path), ZEL_OK);
    advance(100);
    int notes = 0;
    // Draining here also clears the queue, so the check after the capture does not meet this note
    // again.
    for (const auto& m : drainAll())
        if (m.id == WM_ZEL_NOTE) {
            ++notes;
            EXPECT_EQ(m.wparam, 5u);
            EXPECT_EQ(m.lparam, 64);
        }
    EXPECT_EQ(notes, 1);

    EXPECT_EQ(zelPlay(engine, path.c_str(), 0, nullptr, nullptr, 1.0, 1, ""), ZEL_INVALID_ARGUMENT);
    // A refused call must not leave the engine in capture mode.
    EXPECT_FALSE(engine->captureActive);
    const std::string wave = (dir / "out.wav").string();
    ASSERT_EQ(zelPlay(engine, path.c_str(), 0, nullptr, nullptr, 1.0, 1, wave.c_str()), ZEL_OK);
    EXPECT_EQ(engine->waveFile, wave);
    advance(100);
    for (const auto& m : drainAll())
        EXPECT_NE(m.id, static_cast<std::uint32_t>(WM_ZEL_NOTE));
}
