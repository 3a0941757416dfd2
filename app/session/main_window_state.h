// The player's state: what is loaded, what plays, what is recorded, the song controls' values and the
// window's layout flags. Plain data, owned by the song session; the window shows it. GUI thread only.
#pragma once

#include "app/session/song_save_levels.h"
#include "app/session/take_mixer.h"
#include "song/lyrics.h"
#include "zeldmus32/zeldmus32.h"

#include <array>
#include <cstdint>
#include <string>

namespace lyrovia::gui {

// The channel strips under the lyrics: one for each of the MIDI channels 0-15.
inline constexpr int kStripCount = 16;
inline constexpr bool isStripChannel(int channel) { return channel >= 0 && channel < kStripCount; }

// A window rectangle in screen pixels; empty (not valid) until one is stored.
struct WindowBounds {
    int left = 0, top = 0, width = 0, height = 0;
    bool valid() const { return width > 0 && height > 0; }
    friend bool operator==(const WindowBounds&, const WindowBounds&) = default;
};

// The lyrics panel's three layouts: normal size (every player control and the channel strips),
// maximised within the window (no strips) and full screen (the lyrics alone).
enum class LyricsLayout { Normal, Maximized, FullScreen };

struct MainWindowState {
    ZEL_HANDLE EngineHandle = nullptr;
    bool SongLoaded = false;
    bool SongChanged = false;
    bool Playing = false;
    bool Paused = false;
    // Play has handed the song to the engine, which has not reported it started (or ended) yet.
    bool Starting = false;
    bool NotYetPlaying = false;
    bool Seeking = false;
    bool TransportBusy = false;
    bool Recording = false;
    bool FirstPlayDone = false;
    bool RenderingToWave = false;
    bool PlaylistStarting = false;
    bool PlaylistPlaying = false;
    bool FullScreen = false;
    bool MaximizedBySystem = false;
    bool CommandLineHandled = false;
    bool Closing = false;
    // What the 800 ms check found on disk: the working copy (Play needs it) and a recorded voice (the
    // tempo stays while one exists). DiskChecked: the check has run since the start or since New.
    bool WorkingCopyPresent = false;
    bool RecordedVoicePresent = false;
    bool DiskChecked = false;
    // A song has been loaded since the start or New: the key and master volume stay usable after it is
    // closed.
    bool SongControlsUsable = false;
    // A song with words was closed, and none with words has been loaded since: the lyrics font menu item,
    // on from the start, is off until the next song with words.
    bool WordsClosed = false;
    // The window has agreed to close and the session has let go of its files.
    bool Released = false;
    // Start-up and settings kept between runs.
    bool SplashShowing = false;
    bool TipsTimerStarted = false;
    bool VoicePlaying = false;
    // The engine's timing display mode was last set to sync (a performance's voice plays with the song).
    bool SyncTiming = false;
    // The vocal synchronisation: the voice's start against the song's in steps of 300 ms (negative: the
    // voice first), and the seconds added to the voice's position when the song is moved (rewind, forward,
    // progress slider).
    std::int32_t VocalOffset = 0;
    std::int32_t RewindAdjust = 0;
    // The voice strip's wave output slider (0-90): the voice's volume.
    std::int32_t WaveOutPosition = 45;
    // The voice strip: its two lamps (voice mute, MIDI mute), the voice silenced in the wave library,
    // every MIDI channel muted by the MIDI lamp, and the strips' own mute lamps kept while it is, since
    // the MIDI mute does not change them.
    bool WaveOutMuteLed = false, MidiOutMuteLed = false;
    bool VoiceSilenced = false, MidiMuted = false;
    std::array<bool, kStripCount> MuteLedsWhileMidiMuted{};
    // The lamps a take turned off, turned on again when it ends.
    bool WaveMuteWasOn = false, MidiMuteWasOn = false;
    // The take's controls: the echo slider (0-500 ms) and its position before a hardware-mode take (which
    // greys its label and holds it at 0), the record volume slider, and the mixer as the take found it.
    std::int32_t EchoDelay = 0, SavedEchoDelay = 0;
    bool EchoGreyed = false;
    std::int32_t RecordVolume = kRecordVolumeStart;
    SavedMixerSettings SavedMixer;
    bool WavePlaybackClosed = false;  // the wave library closed its playback device (the wizard waits)
    std::int32_t RecLedLevel = 0;     // the recording level meter's reading
    bool MidiPreference = true;
    bool NonEnglishText = false;
    // How lyric bytes that are not UTF-8 are read: "auto" (found from the song's words) or an encoding's
    // name; the lyric list holds UTF-8 once loaded.
    std::string LyricEncoding = "auto";
    bool SoftwareMode = true;
    bool MonitorOn = false;        // the monitor button's state
    bool ConfigWizardDue = false;  // the settings asked for the audio configuration wizard at this start
    std::int32_t RecordBufferSize = 0;
    std::int32_t SavedInputSource = -1;  // the recording source before ours, put back at exit
    std::string RecordingTempPath, RecordedVoicePath;
    std::string SongPath, WorkingMidiPath, SplitCopyPath, LastOpenedPath;
    // The song's last exported wave and MP3 (the export windows set them, the burn command hands them on).
    std::string ExportedWavePath, ExportedMp3Path;
    std::int32_t Tempo = 120, FileTempo = 120, KeyShift = 0, MasterVolume = 100;
    std::int32_t LastLyricTick = 0;
    // The lyrics panel's layout, and the one in force before a full screen (the singer's or the window
    // manager's maximise) to go back to.
    LyricsLayout Layout = LyricsLayout::Normal;
    LyricsLayout LayoutBeforeFullScreen = LyricsLayout::Normal;
    LyricsLayout LayoutBeforeSystem = LyricsLayout::Normal;
    WindowBounds SavedBounds;
    std::int32_t NormalLyricsHeight = 0;
    std::int32_t SongDivision = 96;
    std::uint32_t MidiPartLength = 0;
    song::TlyricList* LyricList = nullptr;
    std::array<std::int16_t, ZEL_MAX_TRACKS> EngineVolumes{};
    std::array<std::uint16_t, ZEL_MAX_TRACKS> ShownInstrument{};
    std::array<std::uint16_t, ZEL_MAX_TRACKS> ChannelActivity{};
    // The strips' activity meters as the player poll last set them (a quarter of the channel's activity).
    std::array<std::int32_t, kStripCount> StripMeters{};
    ChannelSettingsTable ChannelSettings{};
    SavedInstrumentTable SavedInstrument{};
    // An MP3 song is loaded: it plays as the wave decoded from it (the split copy), its lyrics timed in
    // seconds; its length, and the point of the song its wave playback last started from.
    bool Mp3Song = false;
    std::uint32_t Mp3LengthMs = 0, Mp3StartMs = 0;
    // A take was recorded and not saved in a performance file yet.
    bool PerformanceUnsaved = false;
};

}  // namespace lyrovia::gui
