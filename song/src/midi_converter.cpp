// The converter turns any format-0 or format-1 song into the working copy the rest of the program reads:
// a conductor track, then one track per MIDI channel in use, every event kept at its absolute tick.
#include <algorithm>
#include <array>
#include <cstdio>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "midi_stream.h"
#include "smf_chunks.h"
#include "song/midi_file.h"
#include "song_event_form.h"

namespace lyrovia::song {

namespace {

constexpr int kSplitEntries = 100;
constexpr int kOutputSlots = 17;  // slot 0: the source's first track; slot c + 1: channel c
constexpr std::uint8_t kNoChannel = 255;

struct ConverterState {
    std::uint16_t division = 96;
    std::uint32_t largestTrackLength = 0;
    std::int32_t lastEntry = -1;
    std::array<TMidiStream, kSplitEntries> split;
    std::array<TMidiStream, kOutputSlots> output;
    TMidiStream scratch;
    std::optional<TMidiStream> extraMeta;
    // Chunks other programs put between the tracks, in file order; the working copy keeps them.
    std::vector<OtherChunk> otherChunks;
};

ConverterState& state() {
    static ConverterState s;
    return s;
}

void resetConverter() {
    ConverterState& s = state();
    for (TMidiStream& entry : s.split) {
        entry.release();
        entry.sourceEntry = 0;
        entry.channel = kNoChannel;
    }
    for (TMidiStream& slot : s.output)
        slot.release();
    s.scratch.release();
    s.extraMeta.reset();
    std::vector<OtherChunk>().swap(s.otherChunks);
    s.lastEntry = -1;
}

const std::string kTrackLimitText = "Crossing maximum TrackLimit of 64 ";
const std::string kAllocationText = "Error in allocating memory during processing !";

std::string corruptText(const std::string& path) { return "Error: Corrupt or invalid file :" + path; }

// Reading stops at the first failure; message is set when the failure has one of its own.
struct ReadFailure {
    std::optional<std::string> message;
};

std::optional<int> newEntry(std::int32_t source, std::uint8_t channel) {
    ConverterState& s = state();
    if (s.lastEntry + 1 >= kSplitEntries) return std::nullopt;
    int index = ++s.lastEntry;
    TMidiStream& entry = s.split[std::size_t(index)];
    entry.release();
    entry.sourceEntry = source < 0 ? index : source;
    entry.channel = channel;
    return index;
}

// The entry of source track s that takes events of channel: the one already holding that channel, else
// the track's own entry while it has no channel yet, else a new one.
std::optional<int> entryForChannel(int s, std::uint8_t channel) {
    ConverterState& st = state();
    for (int i = s; i <= st.lastEntry; ++i) {
        const TMidiStream& e = st.split[std::size_t(i)];
        if (e.sourceEntry == s && e.channel == channel) return i;
    }
    for (int i = s; i <= st.lastEntry; ++i) {
        TMidiStream& e = st.split[std::size_t(i)];
        if (e.sourceEntry == s && e.channel == kNoChannel) {
            e.channel = channel;
            return i;
        }
    }
    return newEntry(s, channel);
}

// Splits one source track by channel into the split table.
std::optional<ReadFailure> splitTrack(const std::vector<std::uint8_t>& track, const std::string& path) {
    auto created = newEntry(-1, kNoChannel);
    if (!created) return ReadFailure{kTrackLimitText};
    const int s = *created;
    state().split[std::size_t(s)].data.reserve(track.size());

    midi::EventWalker walker(track.data(), track.size(), kSongEventForm);
    midi::TrackEvent event;
    std::uint64_t tick = 0;
    while (true) {
        midi::WalkStep step = walker.next(event);
        if (step == midi::WalkStep::End) return std::nullopt;
        // An event cut off by the end of the track: the track cannot be read as events.
        if (step != midi::WalkStep::Event) return ReadFailure{corruptText(path)};
        tick += event.delta;
        // Data bytes before any status byte are read as an event of status 0, so the walk keeps step with
        // every other reader of the song; with no status they mean nothing, and the player refuses data
        // without one, so they are left out of the working copy.
        if (event.status == 0) continue;
        int target = s;
        if (event.status < 0xF0) {
            auto entry = entryForChannel(s, event.status & 0x0F);
            if (!entry) return ReadFailure{kTrackLimitText};
            target = *entry;
        }
        if (tick > 0xFFFFFFFF ||
            appendEvent(state().split[std::size_t(target)], tick, track.data(), event) != StreamResult::Ok)
            return ReadFailure{corruptText(path)};
    }
}

std::optional<ReadFailure> readSource(const std::string& path, int& addedTracks) {
    ConverterState& s = state();
    ChunkReader in(path);
    if (!in.isOpen()) return ReadFailure{};
    SmfHeader header;
    switch (readSmfHeader(in, header)) {
    case HeaderCheck::Ok:
        break;
    case HeaderCheck::Corrupt:
        return ReadFailure{corruptText(path)};
    case HeaderCheck::UnsupportedFormat:
        return ReadFailure{"Error in format of MIDI. Only MIDI type 0 and type 1 are supported."};
    case HeaderCheck::TrackCountUnreadable:
        return ReadFailure{"Error: Unable to read tracks, Corrupt or invalid file :" + path};
    case HeaderCheck::NoTracks:
        return ReadFailure{"Error: No tracks in the file, Corrupt or invalid file :" + path};
    case HeaderCheck::DivisionUnreadable:
        return ReadFailure{};
    }
    s.division = header.division;

    std::vector<std::uint8_t> track;
    for (int t = 0; t < header.tracks; ++t) {
        std::uint32_t length = 0;
        TrackCheck check = readTrackChunk(in, track, length, s.otherChunks);
        // A record of the largest track met. No buffer is sized by it (they grow with what they hold), so a
        // length declared by a refused file cannot make a later conversion run short of memory.
        if (check == TrackCheck::Ok || check == TrackCheck::Short)
            s.largestTrackLength = std::max(s.largestTrackLength, length);
        switch (check) {
        case TrackCheck::Ok:
            break;
        case TrackCheck::Corrupt:
            return ReadFailure{corruptText(path)};
        case TrackCheck::LengthUnreadable:
            return ReadFailure{};
        case TrackCheck::TooLong:
            return ReadFailure{"Track data more than permissible limit (128K)"};
        case TrackCheck::Short:
            return ReadFailure{"Error reading Track data, Corrupt or invalid file :" + path};
        }
        if (auto failure = splitTrack(track, path)) return failure;
    }
    addedTracks = s.lastEntry + 1 - header.tracks;
    return std::nullopt;
}

// Replaces target by its merge with next.
bool mergeInto(TMidiStream& target, const TMidiStream& next) {
    ConverterState& s = state();
    if (mergeStreams(target, next, s.scratch) != StreamResult::Ok) return false;
    std::swap(target.data, s.scratch.data);
    target.lastTick = s.scratch.lastTick;
    target.endStatus = s.scratch.endStatus;
    s.scratch.release();
    return true;
}

void copyStream(const TMidiStream& from, TMidiStream& to) {
    to.data = from.data;
    to.lastTick = from.lastTick;
    to.endStatus = from.endStatus;
}

bool regroup() {
    ConverterState& s = state();
    const int entries = s.lastEntry + 1;
    // The first source track's own channel events go to their channel's track only: the conductor track
    // keeps its meta and system events. Kept in both, every note and lyric of a format-0 song would
    // sound and show twice.
    if (filterStream(s.split[0], false, s.output[0]) != StreamResult::Ok) return false;

    for (int i = 1; i < entries; ++i) {
        const TMidiStream& entry = s.split[std::size_t(i)];
        if (entry.channel != kNoChannel) continue;
        if (!s.extraMeta) {
            s.extraMeta.emplace();
            copyStream(entry, *s.extraMeta);
        } else if (!mergeInto(*s.extraMeta, entry)) {
            return false;
        }
    }

    for (int c = 0; c < 16; ++c) {
        TMidiStream& slot = s.output[std::size_t(c + 1)];
        bool first = true;
        for (int i = 0; i < entries; ++i) {
            const TMidiStream& entry = s.split[std::size_t(i)];
            if (entry.channel != c) continue;
            if (first) {
                if (i == 0) {
                    if (filterStream(entry, true, slot) != StreamResult::Ok) return false;
                } else {
                    copyStream(entry, slot);
                }
                first = false;
            } else if (!mergeInto(slot, entry)) {
                return false;
            }
        }
    }

    if (s.extraMeta && !mergeInto(s.output[2], *s.extraMeta)) return false;

    // Every track written ends with an end-of-track event, the channel tracks split off a source track
    // included: a reader that walks a track up to that event would otherwise read on into whatever follows
    // and make up events. A song without a single event still gets one such track, as a file declaring
    // no track is one that every reader of the working copy refuses.
    bool anyTrack = false;
    for (TMidiStream& slot : s.output) {
        if (slot.empty()) continue;
        anyTrack = true;
        if (!endsWithEndOfTrack(slot) && appendEndOfTrack(slot, slot.lastTick) != StreamResult::Ok)
            return false;
    }
    if (!anyTrack && appendEndOfTrack(s.output[0], 0) != StreamResult::Ok) return false;
    return true;
}

void putBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

bool writeWorkingCopy(const std::string& path) {
    const ConverterState& s = state();
    std::uint16_t tracks = 0;
    for (const TMidiStream& slot : s.output) {
        if (slot.data.size() > 0xFFFFFFFFu) return false;
        if (!slot.empty()) ++tracks;
    }
    std::vector<std::uint8_t> header = {'M', 'T', 'h', 'd'};
    putBe32(header, 6);
    header.insert(header.end(), {0x00, 0x01, std::uint8_t(tracks >> 8), std::uint8_t(tracks),
                                 std::uint8_t(s.division >> 8), std::uint8_t(s.division)});

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size();
    auto writeOtherChunks = [&] {
        for (const OtherChunk& chunk : s.otherChunks)
            ok = ok && std::fwrite(chunk.data(), 1, chunk.size(), f) == chunk.size();
    };
    // Other chunks follow the first track, where a sequencer that writes them puts them, but never the
    // last one: whatever follows the last track is not the song's (a performance keeps its voice there).
    if (tracks == 1) writeOtherChunks();
    std::uint16_t written = 0;
    for (const TMidiStream& slot : s.output) {
        if (!ok) break;
        if (slot.empty()) continue;
        std::vector<std::uint8_t> chunk = {'M', 'T', 'r', 'k'};
        putBe32(chunk, slot.used());
        ok = std::fwrite(chunk.data(), 1, chunk.size(), f) == chunk.size() &&
             std::fwrite(slot.data.data(), 1, slot.data.size(), f) == slot.data.size();
        if (++written == 1 && tracks > 1) writeOtherChunks();
    }
    return (std::fclose(f) == 0) && ok;
}

}  // namespace

void ConvertMidiFile(const std::string& sourcePath, const std::string& workingCopyPath, int& addedTracks,
                     std::string& errorText) {
    addedTracks = 0;
    errorText = "Error Reading from " + sourcePath;
    resetConverter();
    try {
        if (auto failure = readSource(sourcePath, addedTracks)) {
            if (failure->message) errorText = *failure->message;
        } else {
            errorText = "Error Writing to " + workingCopyPath;
            if (!regroup())
                errorText = corruptText(sourcePath);
            else if (writeWorkingCopy(workingCopyPath))
                errorText.clear();
        }
    } catch (const std::bad_alloc&) {
        errorText = kAllocationText;
    }
    // Tracks are split only in a working copy that was made: a failed conversion split nothing.
    if (!errorText.empty()) addedTracks = 0;
    resetConverter();
}

std::uint16_t ConverterDivision() { return state().division; }

}  // namespace lyrovia::song
