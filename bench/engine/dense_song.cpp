/*
 * Builds standard MIDI files in memory. The song makers collect events with absolute ticks, in
 * whatever order is convenient; the track writer sorts them, turns ticks into delta times and
 * closes the track, and the file writer puts the header in front. The random generator has a fixed
 * seed, so the same beat count gives the same bytes and separate runs can be compared.
 */
#include "bench/engine/dense_song.h"
#include "platform/midi/vlq.h"

#include <algorithm>
#include <cstdint>
#include <random>

namespace {

constexpr int kDivision = 480;

// `tick` counts from the start of the song; `bytes` is the whole message with its status byte, as
// running status is not used.
struct Event {
    std::uint32_t tick;
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> track(std::vector<Event> events, int beats) {
    // Stable, so events on one tick keep the order they were added in: at tick 0 volume, then
    // program, then the first note.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.tick < b.tick; });
    std::vector<std::uint8_t> data;
    std::uint32_t last = 0;
    for (const auto& e : events) {
        lyrovia::midi::appendVlq(data, e.tick - last);
        last = e.tick;
        data.insert(data.end(), e.bytes.begin(), e.bytes.end());
    }
    // The end marker lies one beat after the last beat. The difference is unsigned, so no event
    // may come later than that: the latest possible note-off is at (beats - 1) * 480 + 240 + 599 =
    // beats * 480 + 359.
    lyrovia::midi::appendVlq(data, beats * kDivision + kDivision - last);
    data.insert(data.end(), {0xFF, 0x2F, 0x00});
    const auto n = static_cast<std::uint32_t>(data.size());
    std::vector<std::uint8_t> chunk = {'M',
                                       'T',
                                       'r',
                                       'k',
                                       std::uint8_t(n >> 24),
                                       std::uint8_t(n >> 16),
                                       std::uint8_t(n >> 8),
                                       std::uint8_t(n)};
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

std::vector<std::uint8_t> fileOf(const std::vector<std::vector<Event>>& tracks, int beats) {
    // Format 1, tracks that sound together. The track count is written as a single byte, so it
    // must stay below 256; the dense song has 12.
    std::vector<std::uint8_t> file = {'M',
                                      'T',
                                      'h',
                                      'd',
                                      0,
                                      0,
                                      0,
                                      6,
                                      0,
                                      1,
                                      0,
                                      std::uint8_t(tracks.size()),
                                      std::uint8_t(kDivision >> 8),
                                      std::uint8_t(kDivision & 0xFF)};
    for (const auto& t : tracks) {
        auto chunk = track(t, beats);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

}  // namespace

std::vector<std::uint8_t> makeOneNoteSong() {
    // Half a second of middle C on the piano, then a quarter of silence.
    std::vector<Event> notes = {{0, {0x90, 60, 100}}, {kDivision, {0x80, 60, 0}}};
    return fileOf({notes}, 1);
}

std::vector<std::uint8_t> makeDenseSong(int beats) {
    const int kBeats = beats;
    std::mt19937 random(20261216);
    std::vector<std::vector<Event>> tracks;

    std::vector<Event> conductor;
    for (int beat = 0; beat < kBeats; beat += 32) {
        // Microseconds per beat. Adding -40000u wraps round to a subtraction, so blocks of 32
        // beats alternate between 460000 (about 130 bpm) and 540000 (about 111 bpm).
        const std::uint32_t tempo = 500000 + (beat / 32 % 2 ? 40000u : -40000u);
        conductor.push_back(
            {std::uint32_t(beat * kDivision),
             {0xFF, 0x51, 0x03, std::uint8_t(tempo >> 16), std::uint8_t(tempo >> 8), std::uint8_t(tempo)}});
    }
    tracks.push_back(conductor);

    // Channel 9 is left out because the drums use it.
    const int channels[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10};
    const int programs[] = {0, 33, 48, 24, 73, 56, 81, 19, 40, 65};
    for (int i = 0; i < 10; ++i) {
        const int ch = channels[i];
        std::vector<Event> events;
        events.push_back({0, {std::uint8_t(0xB0 | ch), 7, 100}});
        for (int beat = 0; beat < kBeats; ++beat) {
            if (beat % 32 == 0)
                events.push_back({std::uint32_t(beat * kDivision),
                                  {std::uint8_t(0xC0 | ch), std::uint8_t((programs[i] + beat / 32) % 128)}});
            // Two notes a beat, of varying length, around the channel's own register.
            for (int k = 0; k < 2; ++k) {
                const std::uint32_t on = beat * kDivision + k * kDivision / 2;
                // 120 to 599 ticks long but started 240 apart, so notes of one channel often
                // overlap.
                const std::uint32_t len = kDivision / 4 + random() % kDivision;
                // For i = 5, 25 % 24 = 1 gives keys 49 to 60; the highest key of all channels is
                // 80.
                const std::uint8_t key = static_cast<std::uint8_t>(48 + (i * 5) % 24 + random() % 12);
                events.push_back({on, {std::uint8_t(0x90 | ch), key, std::uint8_t(70 + random() % 50)}});
                events.push_back({on + len, {std::uint8_t(0x80 | ch), key, 0}});
            }
        }
        tracks.push_back(events);
    }
    // Drums on channel 9: kick, hi-hat and snare, three a beat.
    std::vector<Event> drums;
    for (int beat = 0; beat < kBeats; ++beat)
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t on = beat * kDivision + k * kDivision / 3;
            const std::uint8_t key = k == 0 ? 36 : k == 1 ? 42 : 38;
            drums.push_back({on, {0x99, key, 100}});
            drums.push_back({on + kDivision / 8, {0x89, key, 0}});
        }
    tracks.push_back(drums);

    return fileOf(tracks, kBeats);
}
