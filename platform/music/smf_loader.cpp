/*
 * Turns a Standard MIDI file, bare or inside a RIFF wrapper, into a Segment: events in time order,
 * a tempo map and a pool of system exclusive bytes. Both loading functions end in parse(), the
 * file one after reading the whole file into memory. parse() checks the header, then has
 * readTrack() append every track's events, still in file ticks, to one list with a shared order
 * counter and byte pool. Only after that list is sorted are times converted and note-offs matched
 * to their notes, since the matching relies on time order. An error anywhere gives a result with a
 * message and no segment.
 */
#include "platform/music/smf_loader.h"

#include "platform/midi/byte_cursor.h"
#include "platform/midi/chunk_id.h"
#include "platform/midi/event_walker.h"

#include <algorithm>
#include <array>
#include <deque>
#include <fstream>
#include <limits>
#include <vector>

namespace lyrovia::music {

namespace {

// Checked before the file is read into memory, and again in parse() for callers that bring their
// own bytes. It also keeps the 32-bit event order from wrapping, as an event takes at least one
// byte.
constexpr std::size_t kMaxFileSize =
    64u << 20;  // far beyond any song; keeps a hostile file from exhausting memory

using midi::ByteCursor;

// The Standard MIDI File rules as they stand: system exclusive carries its length and cancels the running
// status, system common and real-time messages have no place in a file, data with no status before it is
// refused, a track ends at its end-of-track event, and quantities take at most four bytes. A track cut
// short ends where its last whole event ends.
constexpr midi::WalkRules kFileRules{
    .runningStatus = midi::RunningStatusScope::track,
    .dataBeforeStatus = midi::DataBeforeStatus::refused,
    .sysex = midi::SysexForm::lengthPrefixed,
    .systemMessages = midi::SystemMessages::refused,
    .endOfTrack = midi::EndOfTrack::endsTheTrack,
    .longestQuantity = 4,
};

// A raw event in file ticks, before notes are paired and times converted.
struct RawEvent {
    // Absolute, counted from the start of the track.
    std::uint64_t tick = 0;
    std::uint32_t order = 0;  // file order, keeps simultaneous events stable
    std::uint8_t status = 0;  // full status byte; 0xFF for tempo
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    std::uint32_t tempo = 0;
    // An offset into the pool shared by all tracks, not a pointer, because the pool moves as it
    // grows.
    std::uint32_t sysexOffset = 0;
    std::uint32_t sysexLength = 0;
};

struct TrackResult {
    std::uint64_t endTick = 0;
};

// Appends to events and sysex and continues order, so that tracks read one after another share
// them. On false, error holds the reason and what was already appended must be discarded with the
// load. A truncated track is not an error: its whole events stay.
bool readTrack(const std::uint8_t* data, std::size_t size, std::vector<RawEvent>& events,
               std::vector<std::uint8_t>& sysex, std::uint32_t& order, TrackResult& result,
               std::string& error) {
    midi::EventWalker walker(data, size, kFileRules);
    midi::TrackEvent event;
    std::uint64_t tick = 0;
    while (true) {
        const midi::WalkStep step = walker.next(event);
        // Added before the step is tested, so the delta the walker leaves in the event on its last
        // step counts into endTick too.
        tick += event.delta;
        if (step == midi::WalkStep::End || step == midi::WalkStep::Truncated) break;
        if (step == midi::WalkStep::Refused) {
            error = event.status < 0x80 ? "MIDI data without a status byte"
                                        : "Unexpected system message in a MIDI track";
            return false;
        }
        // Of the meta events only tempo is kept; the others merely move the time on.
        if (event.status == 0xFF) {
            if (event.metaType == 0x51 && event.dataLength() >= 3) {
                const std::uint8_t* p = data + event.dataOffset;
                // Microseconds per quarter note, high byte first: 07 A1 20 is 0x07A120, or 500000,
                // which is 120 bpm. A tempo of zero is skipped and the one before it stays in
                // force.
                std::uint32_t tempo = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
                if (tempo > 0) {
                    RawEvent e;
                    e.tick = tick;
                    e.order = order++;
                    e.status = 0xFF;
                    e.tempo = tempo;
                    events.push_back(e);
                }
            }
            continue;
        }
        if (event.status == 0xF0 || event.status == 0xF7) {
            // Escaped bytes (0xF7) are not kept: the synthesizer takes whole system exclusive messages only.
            const std::size_t length = event.dataLength();
            // Offsets into the pool are 32 bits wide, so a message that would outgrow them is
            // dropped; its delta has already been counted, so later events keep their times.
            if (event.status == 0xF0 &&
                sysex.size() + length + 1 < std::numeric_limits<std::uint32_t>::max()) {
                RawEvent e;
                e.tick = tick;
                e.order = order++;
                e.status = 0xF0;
                e.sysexOffset = static_cast<std::uint32_t>(sysex.size());
                // The file's length and data leave out the leading 0xF0. It is put back so that
                // the pool holds whole messages, hence the length + 1 below.
                sysex.push_back(0xF0);
                sysex.insert(sysex.end(), data + event.dataOffset, data + event.dataOffset + length);
                e.sysexLength = static_cast<std::uint32_t>(length + 1);
                events.push_back(e);
            }
            continue;
        }
        RawEvent e;
        e.tick = tick;
        e.order = order++;
        e.status = event.status;
        // The event's offset is that of its status byte, or of its first data byte under running
        // status. For 90 3C 40 the values start one byte in; for a following 3E 40 they start at
        // the offset itself.
        const std::uint8_t* values = data + event.offset + (event.usesRunningStatus ? 0 : 1);
        const std::uint8_t kind = event.status & 0xF0;
        e.data1 = values[0] & 0x7F;
        // Program change and channel pressure have a single data byte; a second one would belong
        // to the next event or lie past the track's end.
        e.data2 = kind != 0xC0 && kind != 0xD0 ? values[1] & 0x7F : 0;
        events.push_back(e);
    }
    result.endTick = tick;
    return true;
}

LoadResult fail(std::string text) {
    LoadResult r;
    r.error = std::move(text);
    return r;
}

LoadResult parse(const std::uint8_t* data, std::size_t size, bool allowRiff);

}  // namespace

// The bytes need to last only for this call, as the segment keeps copies of what it uses.
LoadResult loadSegmentFromMemory(const std::uint8_t* data, std::size_t size) {
    return parse(data, size, true);
}

namespace {

LoadResult parse(const std::uint8_t* data, std::size_t size, bool allowRiff) {
    if (!data || size == 0) return fail("The MIDI file is empty");
    if (size > kMaxFileSize) return fail("The MIDI file is too large");
    ByteCursor file(data, size);

    // A RIFF "RMID" file carries the Standard MIDI file in its "data" chunk.
    if (allowRiff && file.tag("RIFF")) {
        // The RIFF size is read only to step over it. Sizes in the wrapper are little-endian,
        // those in the MIDI file big-endian.
        if (!file.u32le() || !file.tag("RMID")) return fail("Not a MIDI file");
        while (true) {
            if (file.tag("data")) {
                auto chunkSize = file.u32le();
                if (!chunkSize || *chunkSize > file.remaining()) return fail("The MIDI file is truncated");
                // With allowRiff false a wrapper inside a wrapper is refused, so this recurses
                // once at most.
                return parse(file.here(), *chunkSize, false);
            }
            auto chunkSize = file.skip(4) ? file.u32le() : std::nullopt;
            // RIFF chunks are padded to an even size: one of 5 bytes takes up 6.
            if (!chunkSize || !file.skip(*chunkSize + (*chunkSize & 1))) return fail("Not a MIDI file");
        }
    }

    if (!file.tag("MThd")) return fail("Not a MIDI file");
    auto headerLength = file.u32be();
    if (!headerLength || *headerLength < 6 || *headerLength > file.remaining())
        return fail("Not a MIDI file");
    auto format = file.u16be();
    auto trackCount = file.u16be();
    auto division = file.u16be();
    // A header may be longer than the six bytes used here; the rest is skipped.
    if (!format || !trackCount || !division || !file.skip(*headerLength - 6)) return fail("Not a MIDI file");
    if (*format > 1) return fail("Only MIDI files of format 0 and 1 can be played");
    if (*trackCount == 0) return fail("The MIDI file has no tracks");

    // Ticks per quarter note; a time-code division counts ticks per second, played as at 120 bpm.
    std::uint64_t ticksPerQuarter;
    if (*division & 0x8000) {
        // The high byte is the negated frame rate. 0xE728 gives 25 frames of 40 ticks, 1000 ticks
        // a second; at 120 bpm a quarter note lasts half a second, so 500 ticks.
        const int fps = -static_cast<std::int8_t>(*division >> 8);
        const int perFrame = *division & 0xFF;
        if (fps <= 0 || perFrame == 0) return fail("The MIDI file has an invalid time division");
        ticksPerQuarter = static_cast<std::uint64_t>(fps) * perFrame / 2;
        // One frame of one tick halves to zero, and the conversion below divides by this.
        if (ticksPerQuarter == 0) ticksPerQuarter = 1;
    } else {
        if (*division == 0) return fail("The MIDI file has an invalid time division");
        ticksPerQuarter = *division;
    }

    std::vector<RawEvent> raw;
    std::vector<std::uint8_t> sysex;
    // Runs on across tracks, so at equal ticks an earlier track's events come first.
    std::uint32_t order = 0;
    std::uint64_t endTick = 0;
    int tracksRead = 0;
    while (tracksRead < *trackCount && !file.atEnd()) {
        // Any chunk but a track is another program's, passed over.
        const bool isTrack =
            file.remaining() >= 4 && !midi::isOtherChunkId(file.here(), midi::OtherChunkIds::any);
        if (!file.skip(4)) break;
        auto chunkLength = file.u32be();
        if (!chunkLength) break;
        // A last chunk that claims more than the file holds is read as far as it goes.
        const std::size_t available = std::min<std::size_t>(*chunkLength, file.remaining());
        if (isTrack) {
            TrackResult result;
            std::string error;
            if (!readTrack(file.here(), available, raw, sysex, order, result, error)) return fail(error);
            endTick = std::max(endTick, result.endTick);
            ++tracksRead;
        }
        // readTrack() does not move this cursor. Skipping the chunk's own length finds the next
        // chunk even when the track ended early.
        file.skip(available);
    }
    if (tracksRead == 0) return fail("The MIDI file has no tracks");

    std::stable_sort(raw.begin(), raw.end(), [](const RawEvent& a, const RawEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });

    // No event lies later than endTick, so this one check covers every conversion below.
    const std::uint64_t maxTick = static_cast<std::uint64_t>(std::numeric_limits<MusicTime>::max()) *
                                  ticksPerQuarter / kTicksPerQuarter;
    if (endTick > maxTick) return fail("The MIDI file is too long");
    // Rounds to the nearest tick. From 480 to 768 ticks per quarter, tick 1 would give (768 + 240)
    // / 480 = 2. Converting absolute ticks keeps rounding errors from adding up.
    auto toMusic = [&](std::uint64_t tick) {
        return static_cast<MusicTime>((tick * kTicksPerQuarter + ticksPerQuarter / 2) / ticksPerQuarter);
    };

    LoadResult result;
    Segment seg;
    seg.sysexData = std::move(sysex);
    // The map is never empty, so back() below is valid; a tempo at time 0 overwrites this default.
    seg.tempoMap.push_back({0, kDefaultTempo});
    // Open notes per channel and key, first on first off.
    std::array<std::deque<std::size_t>, 16 * 128> open;
    MusicTime lastEnd = 0;
    for (const auto& e : raw) {
        const MusicTime t = toMusic(e.tick);
        if (e.status == 0xFF) {
            // Changes that round to the same time leave one entry, the last, so times in the map
            // strictly increase.
            if (seg.tempoMap.back().time == t)
                seg.tempoMap.back().microsPerQuarter = e.tempo;
            else
                seg.tempoMap.push_back({t, e.tempo});
            continue;
        }
        SegmentEvent out;
        out.time = t;
        if (e.status == 0xF0) {
            out.kind = SegmentEventKind::Sysex;
            out.sysexOffset = e.sysexOffset;
            out.sysexLength = e.sysexLength;
            seg.events.push_back(out);
            continue;
        }
        const int channel = e.status & 0x0F;
        const std::uint8_t kind = e.status & 0xF0;
        out.pchannel = static_cast<std::uint16_t>(channel);
        // Channel 9, key 36 is slot 9 * 128 + 36 = 1188. Other kinds of event also compute a slot,
        // in range because data1 is below 128, but do not use it.
        auto& slot = open[channel * 128 + e.data1];
        if (kind == 0x90 && e.data2 > 0) {
            out.kind = SegmentEventKind::Note;
            out.data1 = e.data1;
            out.data2 = e.data2;
            // An index, because the vector may move its events as it grows. The duration is filled
            // in when the note ends.
            slot.push_back(seg.events.size());
            seg.events.push_back(out);
        } else if (kind == 0x80 || kind == 0x90) {
            // A note-on with velocity 0 arrives here as a note-off. One that matches no open note
            // is ignored.
            if (!slot.empty()) {
                auto& note = seg.events[slot.front()];
                slot.pop_front();
                // At least 1, even when both ends round to the same time.
                note.duration = std::max<MusicTime>(t - note.time, 1);
                lastEnd = std::max(lastEnd, t);
            }
        } else if (kind == 0xC0) {
            out.kind = SegmentEventKind::Patch;
            out.data1 = e.data1;
            seg.events.push_back(out);
        } else {
            out.kind = SegmentEventKind::Midi;
            // The channel is left out of the status, as pchannel carries it.
            out.status = kind;
            out.data1 = e.data1;
            out.data2 = e.data2;
            seg.events.push_back(out);
        }
    }
    // Must be settled before the loop below, which takes it as the end of notes still open.
    seg.length = std::max(toMusic(endTick), lastEnd);
    // Notes never switched off last until the end of the song.
    for (auto& slot : open)
        for (std::size_t index : slot) {
            auto& note = seg.events[index];
            note.duration = std::max<MusicTime>(seg.length - note.time, 1);
        }
    for (const auto& e : seg.events)
        seg.length = std::max(seg.length, e.time);
    result.segment = std::move(seg);
    return result;
}

}  // namespace

LoadResult loadSegmentFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LoadResult r = fail("The MIDI file could not be opened: " + path);
        // Lets the caller tell a file that did not open from one that was refused.
        r.fileNotFound = true;
        return r;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // Also catches a failed tellg(), which returns -1.
    if (size <= 0) return fail("The MIDI file is empty");
    if (static_cast<std::uint64_t>(size) > kMaxFileSize) return fail("The MIDI file is too large");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return fail("The MIDI file could not be read");
    return loadSegmentFromMemory(bytes.data(), bytes.size());
}

}  // namespace lyrovia::music
