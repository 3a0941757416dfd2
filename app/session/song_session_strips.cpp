// The channel strips' mute, solo and volume: the singer's choices per channel and the levels the engine
// gets from them.
#include "app/session/channel_levels.h"
#include "app/session/song_session.h"

#include <algorithm>

namespace lyrovia::gui {

namespace {
bool isStrip(int channel) { return channel >= 0 && channel < kStripCount; }
}  // namespace

void SongSession::setChannelMute(int channel, bool on) {
    if (!isStrip(channel)) return;
    ChannelSetting& c = st_.ChannelSettings[std::size_t(channel)];
    c.Mute = on;
    // A muted channel cannot stay the one heard alone.
    if (on && c.Solo) c.Solo = 0;
    if (st_.MidiMuted) st_.MuteLedsWhileMidiMuted[std::size_t(channel)] = on;
    voiceAfterMute();
    applyStripRule();
}

void SongSession::setChannelSolo(int channel, bool on) {
    if (!isStrip(channel)) return;
    voiceBeforeSolo();
    ChannelSetting& c = st_.ChannelSettings[std::size_t(channel)];
    c.Solo = on;
    if (on) {
        // One channel is heard alone at a time, and it is heard even if it was muted.
        c.Mute = 0;
        for (ChannelSetting& other : st_.ChannelSettings)
            if (&other != &c) other.Solo = 0;
    }
    applyStripRule();
    voiceAfterSolo();
}

void SongSession::setChannelVolume(int channel, int position) {
    if (!isStrip(channel)) return;
    if (!st_.SongPath.empty()) st_.ChannelSettings[std::size_t(channel)].VolumeOffset = -position;
    applyStripRule();
}

void SongSession::applyStripRule() {
    const ChannelVolumes volumes = stripRuleVolumes(st_.MasterVolume, st_.ChannelSettings);
    std::copy(volumes.begin(), volumes.end(), st_.EngineVolumes.begin());
    if (st_.EngineHandle) engine_.setVolume(st_.EngineHandle, st_.EngineVolumes.data());
}

}  // namespace lyrovia::gui
