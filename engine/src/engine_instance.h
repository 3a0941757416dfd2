// The engine instance behind a handle, and the library-wide state.
#pragma once

#include "engine/include/zeldmus32/zeldmus32.h"
#include "engine/src/music_manager.h"
#include "platform/messages/messages.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

class ChannelTool;
struct CaptureLink;
class DmoBufferEffect;

struct ZelEngine {
    std::optional<std::string> songFile;  // created at the first zelPlay
    std::unique_ptr<MusicManager> manager;
    std::unique_ptr<MusicSegment> songSegment;
    std::unique_ptr<MusicSegment> instrumentSegment;
    std::shared_ptr<ChannelTool> tool;
    std::int8_t transposition = 0;
    // Read by the channel tool on the sequencer thread while the exports write them: single aligned
    // 16-bit values, so a reader sees the old entry or the new one.
    std::unique_ptr<std::atomic<std::int16_t>[]> volumes;
    std::unique_ptr<std::atomic<std::uint16_t>[]> instruments;
    double tempo = 1.0;
    std::int32_t masterVolume = 0;
    bool firstStartPending = false;
    bool lengthKnown = false;  // the loaded song's length and duration were measured at a start
    lyrovia::music::MusicTime resumePoint = 0;
    std::int64_t duration = 0;
    lyrovia::music::MusicTime length = 0;
    std::int32_t timingMode = 0;
    std::atomic<lyrovia::messages::Handle> window{0};
    bool paused = false;
    std::optional<std::string> waveFile;
    std::atomic<bool> captureActive{false};
    std::unique_ptr<CaptureLink> captureLink;  // while a capture runs
    bool captureFailed = false;                // the last capture lost audio; its file was removed
    bool capturePerformance = false;           // the performance was built on the capture output

    ZelEngine();
    ~ZelEngine();

    void post(std::uint32_t message, lyrovia::messages::WParam wparam = 0,
              lyrovia::messages::LParam lparam = 0) {
        lyrovia::messages::postMessage(window.load(), message, wparam, lparam);
    }
    // The performance, when it was initialised.
    lyrovia::music::Performance* performance() const {
        return manager && manager->performance->initialized() ? manager->performance.get() : nullptr;
    }
};

// Library-wide: the output device chosen by zelSetPlaybackDevice, and whether the latest
// initialisation of any instance produced a working music interface.
struct LibraryState {
    std::string selectedDevice;
    bool musicInterface = false;
};
LibraryState& library();

// Runs on instance creation and for every new song: builds the performance and starts the song.
// ZEL_NO_OUTPUT when no sound output could be opened (the user has been shown the error box),
// ZEL_FAILED when the song did not start otherwise (no such song, an unreadable one).
ZEL_RESULT initDM(ZelEngine& engine);
// Stops and releases everything of the current song and performance.
void cleanUp(ZelEngine& engine);
// The engine's one error box: no sound card to play on (owner the message window).
void showNoSoundBox(const ZelEngine& engine);
// When the performance's output device has gone away: stops the song as at its end (a capture keeps what
// it took), releases the performance so that the next zelPlay builds one on the device then chosen, and,
// when a song was sounding, posts WM_ZEL_ENDED and tells the user. True when the device was lost.
bool handleLostOutput(ZelEngine& engine);

// Capture to wave: inserts the capture effect into the sound buffer (and silences it), or takes it out
// again, which completes the wave file. Both run on the caller's thread and block on file I/O.
ZEL_RESULT activateSaveAsWave(ZelEngine& engine);
ZEL_RESULT deactivateSaveAsWave(ZelEngine& engine);
// Takes the capture effect out before the performance goes, leaving the capture flag as it is.
void finishCapture(ZelEngine& engine);
// The running capture effect, or null.
DmoBufferEffect* captureEffect(ZelEngine& engine);
// The running capture has lost audio: it can only end with an error.
bool captureLosingAudio(ZelEngine& engine);

// The segment state the song clock reads and the performance's time as that state counts it: a
// state still waiting for its start time (just after a start or a reposition) is at its start point.
struct SongClock {
    std::shared_ptr<const lyrovia::music::SegmentState> state;
    lyrovia::music::MusicTime now = 0;
    lyrovia::music::MusicTime position() const { return now - state->startTime + state->startPoint; }
};
// False when no segment state is playing.
bool readSongClock(ZelEngine& engine, SongClock& clock);
// The song position (music time from the song's start); false when no segment state is playing.
bool songPosition(ZelEngine& engine, lyrovia::music::MusicTime& position);
