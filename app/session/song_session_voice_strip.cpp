// The voice strip's two lamps: the voice mute silences the recorded voice, the MIDI mute silences every
// MIDI channel so that only the voice sounds. The strips' solo and mute lamps reach the voice too: a
// channel heard alone silences the voice, and the last solo taken away brings it back.
#include "app/session/song_session.h"

#include <algorithm>

namespace lyrovia::gui {

namespace {
bool anySolo(const ChannelSettingsTable& settings) {
    return std::any_of(settings.begin(), settings.end(), [](const ChannelSetting& c) { return c.Solo != 0; });
}
}  // namespace

bool SongSession::voiceSet() const { return !st_.RecordedVoicePath.empty(); }

void SongSession::silenceVoice(bool silenced) {
    wave_.playSilence(silenced ? -1 : 0);
    st_.VoiceSilenced = silenced;
}

void SongSession::clearMidiMute() {
    for (ChannelSetting& c : st_.ChannelSettings)
        c.Solo = c.Mute = 0;
    st_.MidiMuted = false;
}

void SongSession::setVoiceMute(bool on) {
    st_.WaveOutMuteLed = on;
    // Only a performance's voice can be silenced, and never the take being recorded.
    if (!voiceSet() || st_.Recording) {
        st_.WaveOutMuteLed = false;
        return;
    }
    if (st_.MidiOutMuteLed) {
        st_.MidiOutMuteLed = false;
        if (st_.MidiMuted) {
            clearMidiMute();
            applyStripRule();
        }
    }
    // A channel heard alone keeps the voice silenced: the lamp only records the wish.
    if (anySolo(st_.ChannelSettings)) return;
    silenceVoice(!st_.VoiceSilenced);
    st_.WaveOutMuteLed = st_.VoiceSilenced;
}

void SongSession::setMidiMute(bool on) {
    st_.MidiOutMuteLed = on;
    if (!voiceSet() || st_.Recording) {
        st_.MidiOutMuteLed = false;
        return;
    }
    // The voice is what is left to hear: whatever silenced it lets go.
    if (st_.VoiceSilenced) {
        silenceVoice(false);
        st_.WaveOutMuteLed = false;
    }
    if (st_.MidiMuted) {
        clearMidiMute();
    } else {
        // The strips' own mute lamps stay as they are while every channel is muted.
        for (int i = 0; i < kStripCount; ++i)
            st_.MuteLedsWhileMidiMuted[std::size_t(i)] = st_.ChannelSettings[std::size_t(i)].Mute != 0;
        for (ChannelSetting& c : st_.ChannelSettings) {
            c.Solo = 0;
            c.Mute = 1;
        }
        st_.MidiMuted = true;
    }
    applyStripRule();
}

void SongSession::voiceAfterMute() {
    if ((voiceSet() || !st_.Recording) && st_.VoiceSilenced) silenceVoice(false);
}

void SongSession::voiceBeforeSolo() {
    if (!st_.MidiMuted) return;
    for (ChannelSetting& c : st_.ChannelSettings)
        c.Solo = 0;
    st_.MidiOutMuteLed = false;
    st_.MidiMuted = false;
    silenceVoice(true);
}

void SongSession::voiceAfterSolo() {
    if (st_.MidiMuted || st_.WaveOutMuteLed) return;
    // Silenced while some channel is heard alone, heard again once none is.
    const bool solo = anySolo(st_.ChannelSettings);
    if (solo && !st_.VoiceSilenced)
        silenceVoice(true);
    else if (!solo && st_.VoiceSilenced)
        silenceVoice(false);
}

void SongSession::voiceStripOff() {
    if (st_.MidiMuted) {
        clearMidiMute();
        applyStripRule();
    }
    if (st_.VoiceSilenced) silenceVoice(false);
    st_.WaveOutMuteLed = st_.MidiOutMuteLed = false;
}

}  // namespace lyrovia::gui
