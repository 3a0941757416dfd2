/*
 * Turns a finished SongReport into one line of JSON or into indented text on the caller's stream,
 * leaving the report unchanged. printJson drives a single JsonWriter through the helpers for
 * tracks, track records, lyrics and voice. The writer remembers whether a comma is due, so each
 * helper has to write a key before a value inside an object and close what it opens. printText
 * writes to the stream directly and passes names, lyrics and paths through readableText. Both
 * finish early for an MP3 song, whose report has lyrics but no tracks, tempo or voice.
 */
#include "report_output.h"

#include "text_encoding.h"

#include <iomanip>
#include <sstream>

namespace lyrovia::inspect {

namespace {

// Writes JSON with the commas in the right places; strings go through jsonString so the output is valid
// whatever bytes the song holds.
class JsonWriter {
public:
    explicit JsonWriter(std::ostream& out) : out_(out) {}

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    // The comma for the whole pair is settled here, and afterKey_ keeps the value from adding
    // another one behind the colon. One value or one opening bracket has to follow each key.
    void key(std::string_view name) {
        separate();
        out_ << jsonString(name) << ':';
        afterKey_ = true;
    }
    void string(std::string_view bytes) {
        separate();
        out_ << jsonString(bytes);
    }
    void number(long long value) {
        separate();
        out_ << value;
    }
    // Writes up to ten significant digits without trailing zeros, so 2.5 stays 2.5 and a third
    // becomes 0.3333333333. The precision remains set on the stream afterwards.
    void real(double value) {
        separate();
        out_ << std::setprecision(10) << value;
    }
    void boolean(bool value) {
        separate();
        out_ << (value ? "true" : "false");
    }
    void null() {
        separate();
        out_ << "null";
    }
    // Picks the JSON type from the C++ type. bool is tested first because it is arithmetic too and
    // would otherwise come out as 1 or 0. The cast makes a std::uint8_t print as a number instead
    // of a character, but it would also drop the fraction of a double, which is why seconds goes
    // through real().
    template <typename T> void field(std::string_view name, const T& value) {
        key(name);
        if constexpr (std::is_same_v<T, bool>)
            boolean(value);
        else if constexpr (std::is_arithmetic_v<T>)
            number(static_cast<long long>(value));
        else
            string(value);
    }

private:
    // Runs before each key, value and opening bracket. For {"a":1,"b":[2,3]} the key "a" gets no
    // comma because the brace cleared needComma_, 1 only clears afterKey_, "b" gets a comma, "["
    // clears both flags, 2 gets none and 3 gets one.
    void separate() {
        if (afterKey_)
            afterKey_ = false;
        else if (needComma_)
            out_ << ',';
        needComma_ = true;
    }
    // The bracket is itself a value, so it may need a comma before it, while the first item inside
    // must not have one.
    void open(char bracket) {
        separate();
        out_ << bracket;
        needComma_ = false;
    }
    // Needs no separate(), since no comma may stand before a closing bracket. Setting needComma_
    // matters after an empty array or object: open() left it false, and the next sibling would
    // otherwise follow without a comma.
    void close(char bracket) {
        out_ << bracket;
        needComma_ = true;
    }

    std::ostream& out_;
    // Whether the current object or array already has an item. One flag serves all depths, because
    // closing an inner bracket counts as an item of the outer one.
    bool needComma_ = false;
    bool afterKey_ = false;
};

void writeTrackInfo(JsonWriter& json, const TrackInfoEntry& entry) {
    const auto& info = entry.info;
    json.beginObject();
    json.field("track", entry.track);
    json.field("sequence", info.sequence);
    json.field("name", info.name);
    json.field("text", info.text);
    json.field("copyright", info.copyright);
    json.field("time_signature", info.timeSignature);
    // 255 marks a value the track did not set and becomes null. 0 is a real program or channel and
    // stays a number.
    auto optionalByte = [&](std::string_view name, std::uint8_t value) {
        json.key(name);
        if (value == 255)
            json.null();
        else
            json.number(value);
    };
    optionalByte("initial_program", info.initialProgram);
    optionalByte("current_program", info.currentProgram);
    optionalByte("channel", info.channel);
    json.field("several_programs", info.severalPrograms);
    json.endObject();
}

void writeTracks(JsonWriter& json, const FileSummary& file) {
    json.key("working_copy");
    json.beginObject();
    json.field("format", file.format);
    json.field("division", file.division);
    // This is the header's count. The tracks array is shorter when the walk stopped at a fault, so
    // a reader of the JSON must not use the count to index it.
    json.field("declared_tracks", file.declaredTracks);
    // The key is written only when there is a fault, here and for each track below, so a missing
    // key means none was found.
    if (!file.fault.empty()) json.field("fault", file.fault);
    json.key("tracks");
    json.beginArray();
    for (std::size_t i = 0; i < file.tracks.size(); ++i) {
        const auto& track = file.tracks[i];
        json.beginObject();
        json.field("index", i);
        json.key("channel");
        // "channel" is a shortcut for the case of exactly one channel. It is null both for a track
        // without channel events and for one that mixes channels; "channels" tells the two apart.
        if (track.channels.size() == 1)
            json.number(track.channels[0]);
        else
            json.null();
        json.key("channels");
        json.beginArray();
        for (auto channel : track.channels)
            json.number(channel);
        json.endArray();
        json.field("events", track.events);
        json.field("bytes", track.length);
        if (!track.fault.empty()) json.field("fault", track.fault);
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

void writeLyrics(JsonWriter& json, const SongReport& report) {
    json.key("lyrics");
    json.beginArray();
    for (const auto& entry : report.lyrics) {
        json.beginObject();
        // The unit is part of the key name, because the same fields hold seconds for an MP3 song
        // and ticks otherwise.
        json.field(report.plan.mp3 ? "start_seconds" : "start_tick", entry.start);
        json.field(report.plan.mp3 ? "end_seconds" : "end_tick", entry.end);
        json.field("text", entry.text);
        json.endObject();
    }
    json.endArray();
}

// Channels keep the order they have in the vector and their zero-based numbers: {0, 9} gives
// "0,9".
std::string channelList(const std::vector<std::uint8_t>& channels) {
    if (channels.empty()) return "none";
    std::string text;
    for (auto channel : channels)
        text += (text.empty() ? "" : ",") + std::to_string(channel);
    return text;
}

void writeVoice(JsonWriter& json, const std::optional<VoiceChunkInfo>& voice) {
    json.key("voice");
    // The key is already written, so a value has to follow even when there is no chunk. Returning
    // without the null would leave the JSON broken.
    if (!voice) {
        json.null();
        return;
    }
    json.beginObject();
    json.field("offset", voice->offset);
    json.field("size", voice->presentSize);
    json.field("declared_size", voice->declaredSize);
    // "size" counts the bytes present and "declared_size" those the chunk header gives, so the two
    // differ when the file ends early.
    json.field("complete", voice->presentSize == voice->declaredSize);
    json.field("padded", voice->padded);
    json.field("trailing_bytes", voice->trailingBytes);
    json.key("format");
    // Tag and channel count both zero are taken as no format at all. One of them being non-zero is
    // enough for the object, the same test by which printVoice prints its format line.
    if (voice->formatTag == 0 && voice->channels == 0) {
        json.null();
    } else {
        json.beginObject();
        json.field("tag", voice->formatTag);
        json.field("channels", voice->channels);
        json.field("sample_rate", voice->sampleRate);
        json.field("bits_per_sample", voice->bitsPerSample);
        json.endObject();
    }
    json.field("data_bytes", voice->dataBytes);
    json.key("seconds");
    json.real(voice->seconds);
    json.key("problem");
    if (voice->waveProblem.empty())
        json.null();
    else
        json.string(voice->waveProblem);
    json.endObject();
}

// "PCM 22050 Hz, mono, 16 bits"
std::string formatText(const VoiceChunkInfo& v) {
    // Tag 1 is PCM in the WAVE format. Other tags are shown by number, so tag 2 with 4 channels
    // begins "format 2" and says "4 channels".
    std::string text = v.formatTag == 1 ? "PCM" : "format " + std::to_string(v.formatTag);
    text += " " + std::to_string(v.sampleRate) + " Hz, ";
    text += v.channels == 1 ? "mono" : v.channels == 2 ? "stereo" : std::to_string(v.channels) + " channels";
    return text + ", " + std::to_string(v.bitsPerSample) + " bits";
}

void printVoice(const std::optional<VoiceChunkInfo>& voice, std::ostream& out) {
    if (!voice) {
        out << "Voice: none (no voice chunk after the song)\n";
        return;
    }
    out << "Voice: chunk at offset " << voice->offset << ", " << voice->presentSize << " bytes";
    if (voice->presentSize != voice->declaredSize)
        out << " of the " << voice->declaredSize << " its header gives (the file is cut short)";
    if (voice->padded) out << " and a pad byte";
    out << "\n";
    if (voice->trailingBytes) out << "  " << voice->trailingBytes << " bytes follow the chunk\n";
    if (voice->formatTag || voice->channels) {
        // A stream of its own keeps std::fixed and the two decimals from sticking to the caller's
        // stream.
        std::ostringstream seconds;
        seconds << std::fixed << std::setprecision(2) << voice->seconds;
        out << "  " << formatText(*voice) << ", " << voice->dataBytes << " bytes of sound, " << seconds.str()
            << " s\n";
    }
    if (!voice->waveProblem.empty()) out << "  the wave inside: " << voice->waveProblem << "\n";
}

}  // namespace

void printJson(const SongReport& report, std::ostream& out) {
    JsonWriter json(out);
    json.beginObject();
    json.field("file", report.path);
    json.field("extension", report.plan.extension);
    // "ok" is derived from the error text, so the two cannot disagree. After an error the
    // remaining keys are still written with whatever the report holds, often its defaults, such as
    // a tempo of 120.
    json.field("ok", report.error.empty());
    if (!report.error.empty()) json.field("error", report.error);
    if (report.plan.mp3) {
        json.field("kind", std::string("mp3"));
        json.field("read", report.mp3Read);
        json.field("code", report.mp3Code);
        writeLyrics(json, report);
        json.endObject();
        out << '\n';
        return;
    }
    json.field("kind", std::string(report.plan.performance ? "performance" : "song"));
    json.key("conversion");
    json.beginObject();
    json.field("error", report.error);
    json.field("added_tracks", report.addedTracks);
    json.key("kept_at");
    if (report.keptWorkingCopy.empty())
        json.null();
    else
        json.string(report.keptWorkingCopy);
    json.endObject();
    writeTracks(json, report.workingCopy);
    json.key("track_info");
    json.beginArray();
    for (const auto& entry : report.trackInfo)
        writeTrackInfo(json, entry);
    json.endArray();
    json.field("song_tempo", report.songTempo);
    json.field("lyric_division", report.lyricDivision);
    // Zero: the extraction refused the file (a successful walk always ends past a header and a track).
    json.key("end_of_tracks_offset");
    if (report.endOfTracksOffset == 0)
        json.null();
    else
        json.number(report.endOfTracksOffset);
    json.key("modes_tried");
    json.beginArray();
    for (const auto& mode : report.modesTried)
        json.string(mode);
    json.endArray();
    json.key("lyrics_mode");
    if (report.lyricsMode.empty())
        json.null();
    else
        json.string(report.lyricsMode);
    json.field("retry_used", report.retryUsed);
    // For a plain song the key is absent, while a performance without a voice chunk has it as
    // null.
    if (report.plan.performance) writeVoice(json, report.voice);
    json.field("lyric_encoding", report.lyricEncoding);
    writeLyrics(json, report);
    json.endObject();
    out << '\n';
}

void printText(const SongReport& report, std::ostream& out) {
    out << "File: " << readableText(report.path) << "\n";
    if (report.plan.mp3) {
        out << "MP3 lyrics: " << (report.mp3Read ? "read" : "not read") << ", code " << report.mp3Code
            << "\n";
        out << "Lyrics (" << report.lyrics.size() << ", times in seconds):\n";
        for (const auto& entry : report.lyrics)
            out << "  " << std::setw(6) << entry.start << " " << std::setw(6) << entry.end << "  \""
                << readableText(entry.text) << "\"\n";
        return;
    }
    // Unlike the JSON, the text ends at an error, so default values are not shown as if they had
    // been read from the song.
    if (!report.error.empty()) {
        out << "Conversion: " << readableText(report.error) << "\n";
        return;
    }
    out << "Conversion: " << report.addedTracks << " added track(s)\n";
    if (!report.keptWorkingCopy.empty())
        out << "Working copy kept at " << readableText(report.keptWorkingCopy) << "\n";
    const auto& file = report.workingCopy;
    out << "Working copy: format " << file.format << ", " << file.tracks.size() << " track(s), division "
        << file.division << "\n";
    if (!file.fault.empty()) out << "  fault: " << file.fault << "\n";
    for (std::size_t i = 0; i < file.tracks.size(); ++i) {
        const auto& track = file.tracks[i];
        out << "  track " << i << ": channel " << channelList(track.channels) << ", " << track.events
            << " events, " << track.length << " bytes";
        if (!track.fault.empty()) out << " (" << track.fault << ")";
        out << "\n";
    }
    out << "Track information:\n";
    for (const auto& [track, info] : report.trackInfo) {
        out << "  track " << track << ": name \"" << readableText(info.name) << "\"";
        // 255 means that the track sets no program. The int() casts are needed because a stream
        // prints a std::uint8_t as a character.
        if (info.initialProgram == 255)
            out << ", no program change";
        else
            out << ", program " << int(info.initialProgram) << (info.severalPrograms ? " and others" : "")
                << " on channel " << int(info.channel);
        if (!info.timeSignature.empty()) out << ", time signature " << readableText(info.timeSignature);
        if (info.sequence) out << ", sequence " << info.sequence;
        if (!info.copyright.empty()) out << ", copyright \"" << readableText(info.copyright) << "\"";
        if (!info.text.empty()) out << ", text \"" << readableText(info.text) << "\"";
        out << "\n";
    }
    out << "Song tempo: " << report.songTempo << " BPM\n";
    out << "Lyric division: " << report.lyricDivision << "\n";
    if (report.endOfTracksOffset == 0)
        out << "End of tracks: not reached, the lyric extraction refused the file\n";
    else
        out << "End of tracks: offset " << report.endOfTracksOffset << "\n";
    out << "Lyric modes tried:";
    for (const auto& mode : report.modesTried)
        out << " " << mode;
    out << "\n";
    // retryUsed is set only when the retry gave a list, so lyricsMode names the retry mode here.
    // The second message needs at least two modes tried; with a single one, the line above and the
    // count of 0 lyrics already say it.
    if (report.retryUsed)
        out << "No lyrics in the first mode: the retry in " << report.lyricsMode << " found them\n";
    else if (report.lyricsMode.empty() && report.modesTried.size() > 1)
        out << "No lyrics in any of these modes\n";
    if (report.plan.performance) printVoice(report.voice, out);
    out << "Lyrics (" << report.lyrics.size() << ", read as " << report.lyricEncoding << "):\n";
    // std::setw holds for the next item only, so it is repeated for each number to keep the
    // columns aligned.
    for (const auto& entry : report.lyrics)
        out << "  " << std::setw(8) << entry.start << " " << std::setw(8) << entry.end << "  \""
            << readableText(entry.text) << "\"\n";
}

}  // namespace lyrovia::inspect
