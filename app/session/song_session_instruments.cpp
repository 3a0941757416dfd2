// A strip's instrument dialog and its channel information. The dialog opens on the instrument the strip
// shows, so OK without a new choice changes nothing; what OK keeps is heard at once, shown on the strip,
// handed to the engine at the next Play and written into the song by the next save.
#include "app/session/channel_tracks.h"
#include "app/session/instrument_names.h"
#include "app/session/song_session.h"
#include "app/session/strip_states.h"

namespace lyrovia::gui {

namespace {
constexpr const char* kNoInformation = "No Information avilable for this Channel";

bool isProgram(int program) { return program >= 0 && program < kProgramCount; }
std::string channelCaption(int channel) { return "Channel : " + std::to_string(channel + 1); }
}  // namespace

std::optional<InstrumentDialog> SongSession::instrumentDialog(int channel) const {
    if (!st_.SongLoaded || !isStripChannel(channel)) return std::nullopt;
    InstrumentDialog d;
    d.channel = channel;
    d.caption = channelCaption(channel);
    d.current = " ";
    const TrackInfos& tracks = song::TrackInfoTable();
    d.track = trackOfChannel(tracks, channel);
    if (!d.track) return d;
    d.initialProgram = tracks[*d.track].initialProgram;
    const int program = shownProgram(st_, tracks, channel);
    if (isProgram(program)) {
        d.hasInstrument = true;
        d.opening = program;
        d.current = instrumentName(program);
    }
    return d;
}

void SongSession::tryInstrument(InstrumentDialog& dialog, int program) {
    if (!isProgram(program)) return;
    setEngineInstrument(dialog.channel, program);
    dialog.changed = true;
}

void SongSession::confirmInstrument(InstrumentDialog& dialog, int program) {
    // A channel no track plays, or one without any program, has nothing the song could keep.
    if (!dialog.hasInstrument || !dialog.track || !isProgram(program)) return;
    // Back on the instrument it opened on (Restore Original, or the list moved back): nothing to keep, but
    // the engine may still play the last one tried.
    if (program == dialog.opening) {
        cancelInstrument(dialog);
        return;
    }
    setEngineInstrument(dialog.channel, program);
    song::trackInfo& track = song::TrackInfoTable()[*dialog.track];
    if (*dialog.track < st_.SavedInstrument.size())
        st_.SavedInstrument[*dialog.track] = static_cast<std::uint16_t>(program);
    if (track.currentProgram != program) st_.SongChanged = true;
    track.currentProgram = static_cast<std::uint8_t>(program);
    st_.ShownInstrument[std::size_t(dialog.channel)] = static_cast<std::uint16_t>(program);
    dialog.confirmed = true;
}

void SongSession::cancelInstrument(const InstrumentDialog& dialog) {
    if (dialog.changed && isProgram(dialog.opening)) setEngineInstrument(dialog.channel, dialog.opening);
}

std::optional<ChannelInformation> SongSession::channelInformation(int channel) const {
    if (!st_.SongLoaded || !isStripChannel(channel)) return std::nullopt;
    ChannelInformation info;
    info.caption = channelCaption(channel);
    info.lines.push_back("MIDI Channel : " + std::to_string(channel + 1));
    const TrackInfos& tracks = song::TrackInfoTable();
    const int program = shownProgram(st_, tracks, channel);
    const std::string name = program == kNoProgram ? kNoInformation : std::string(instrumentName(program));
    if (!name.empty()) info.lines.push_back("Current Instrument(s) : " + name);
    const std::optional<std::size_t> track = trackOfChannel(tracks, channel);
    if (track && !tracks[*track].text.empty()) info.lines.push_back("Info. : \t" + tracks[*track].text);
    return info;
}

void SongSession::setEngineInstrument(int channel, int program) {
    if (st_.EngineHandle)
        engine_.setInstrument(st_.EngineHandle, channel, static_cast<std::uint8_t>(program));
}

}  // namespace lyrovia::gui
