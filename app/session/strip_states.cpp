/*
 * Builds a fresh snapshot of the channel strips from the session state and the song's tracks. It
 * changes neither, so a later change shows only in a new snapshot.
 */
#include "app/session/strip_states.h"

#include "app/session/instrument_names.h"

namespace lyrovia::gui {

namespace {
constexpr std::uint16_t kNoInstrument = 255;
constexpr const char* kNoInstrumentText = "No Instrument Availiable";

std::string instrumentHint(const MainWindowState& st, const TrackInfos& tracks, int channel) {
    const std::optional<std::size_t> t = trackOfChannel(tracks, channel);
    if (!t) return kNoInstrumentText;
    const std::uint16_t shown = st.ShownInstrument[std::size_t(channel)];
    // 255 in the table defers to the track: with a currentProgram of 40, a shown value of 255
    // gives 40, while a shown 12 stays 12.
    const int program = shown != kNoInstrument ? shown : tracks[*t].currentProgram;
    std::string name(instrumentName(program));
    if (name.empty()) name = kNoInstrumentText;
    if (tracks[*t].severalPrograms) name += " and Others";
    return name;
}
}  // namespace

StripStates stripStates(const MainWindowState& st, const TrackInfos& tracks) {
    StripStates strips;
    for (int i = 0; i < kStripCount; ++i) {
        StripState& s = strips[std::size_t(i)];
        const ChannelSetting& c = st.ChannelSettings[std::size_t(i)];
        s.Used = st.SongLoaded && trackOfChannel(tracks, i).has_value();
        // The MIDI mute mutes every channel without touching the strips' own lamps.
        s.Mute = st.MidiMuted ? st.MuteLedsWhileMidiMuted[std::size_t(i)] : c.Mute != 0;
        s.Solo = c.Solo != 0;
        // A slider set to 20 is stored as an offset of -20, so the sign is turned back here.
        s.Volume = -c.VolumeOffset;
        s.Activity = st.StripMeters[std::size_t(i)];
        s.InstrumentHint = instrumentHint(st, tracks, i);
        s.NumberHint = "Channel " + std::to_string(i + 1);
    }
    return strips;
}

}  // namespace lyrovia::gui
