#include "engine/src/channel_tool.h"
#include "engine/src/engine_instance.h"
#include "engine/src/instrument_segment.h"
#include "platform/messages/message_box.h"
#include "platform/messages/trace.h"
#include "platform/music/offline_output.h"

#include <algorithm>
#include <dlfcn.h>

using namespace lyrovia;

LibraryState& library() {
    static LibraryState state;
    return state;
}

namespace {

constexpr const char* kNoSoundText = "Please check that you have a sound card and DirectX8 or higher "
                                     "installed and running properly on your system";

enum class AudioInit { Ok, NoDriver, Failed };

// Opens the synth on the selected output device (the default one when the description matches none).
// A capture is heard by nobody: it renders on the capture output, as fast as the machine allows.
AudioInit initPerformance(ZelEngine& engine) {
    music::Performance* perf = engine.manager->performance.get();
    engine.capturePerformance = engine.captureActive;
    music::OutputProvider& output =
        engine.capturePerformance ? music::captureOutputProvider() : music::outputProvider();
    // The capture output starts once the song is set up: it would otherwise race ahead of the controls.
    switch (perf->initAudio(ZEL_MAX_TRACKS, library().selectedDevice, output, !engine.capturePerformance)) {
    case music::InitResult::Ok:
        library().musicInterface = true;
        return AudioInit::Ok;
    case music::InitResult::NoDriver:
        messages::trace("Warning: No sound card found\n");
        return AudioInit::NoDriver;
    case music::InitResult::NoSynth:
        messages::trace("InitAudio failed");
        messages::trace(perf->initError());
        return AudioInit::Failed;
    }
    return AudioInit::Failed;
}

// The library's own module: the instrument set travels inside it.
bool findOwnModule() {
    Dl_info info{};
    return dladdr(reinterpret_cast<void*>(&instrumentSegmentResource), &info) != 0 && info.dli_fname;
}

}  // namespace

ZEL_RESULT initDM(ZelEngine& engine) {
    if (engine.manager) {
        // The capture effect lives in the old performance's buffer.
        finishCapture(engine);
        // Segments refer to the performance they were loaded into: they go before it does.
        engine.songSegment.reset();
        engine.instrumentSegment.reset();
        engine.manager.reset();
    }
    engine.manager = std::make_unique<MusicManager>();

    if (initPerformance(engine) != AudioInit::Ok) {
        showNoSoundBox(engine);
        return ZEL_NO_OUTPUT;
    }
    music::Performance& perf = *engine.performance();
    perf.addSegmentNotifications();

    engine.instrumentSegment.reset();
    LoadStatus status;
    // Without the instrument segment the song still loads and plays.
    if (!findOwnModule()) {
        messages::trace("Module is not ready for SaveAsWave##");
    } else if ((engine.instrumentSegment =
                    MusicSegment::fromMemory(perf, instrumentSegmentResource(), status))) {
        // Not downloaded: that would hold all 128 programs in memory. An instrument chosen later is loaded
        // when it is chosen, before the change is queued, so it sounds at once all the same.
    }

    engine.songSegment = MusicSegment::fromFile(perf, engine.songFile.value_or(""), status);
    if (!engine.songSegment || !engine.songSegment->download()) {
        engine.songSegment.reset();
        return ZEL_FAILED;
    }

    if (engine.captureActive) activateSaveAsWave(engine);

    music::AudioPath* path = perf.defaultAudioPath();
    if (!path) return ZEL_FAILED;
    engine.tool = std::make_shared<ChannelTool>(&engine);
    perf.insertTool(path->graph(), engine.tool, 0);

    if (!engine.songSegment->setRepeats(0)) return ZEL_FAILED;
    engine.paused = false;
    engine.firstStartPending = true;
    engine.lengthKnown = false;
    // The tempo factor before the start: set after it, it would reach only what had not been queued yet,
    // so the song's first moments would run at its own tempo when the sequencer had already queued them.
    zelSetTempo(&engine, engine.tempo);
    if (!engine.songSegment->play()) return ZEL_FAILED;

    for (int pch = 0; pch < ZEL_MAX_TRACKS; ++pch) {
        const std::uint16_t entry = engine.instruments[pch].load();
        if ((entry & 0xFF) != 0xFF) zelSetInstrument(&engine, pch, static_cast<std::uint8_t>(entry & 0xFF));
    }
    std::int16_t table[ZEL_MAX_TRACKS];
    for (int i = 0; i < ZEL_MAX_TRACKS; ++i)
        table[i] = engine.volumes[i].load();
    zelSetVolume(&engine, table);
    zelSetGlobalVolume(&engine, engine.masterVolume);
    zelSetTransposition(&engine, engine.transposition);
    if (engine.capturePerformance) perf.startOutput();

    engine.post(WM_ZEL_PLAYING);
    engine.post(WM_ZEL_STARTED);
    return ZEL_OK;
}

void showNoSoundBox(const ZelEngine& engine) {
    messages::showMessageBox(engine.window.load(), kNoSoundText, "ZELDMUS32.DLL", messages::MB_ICONERROR);
}

bool handleLostOutput(ZelEngine& engine) {
    music::Performance* perf = engine.performance();
    if (!perf || !perf->outputLost()) return false;
    messages::trace("the output device went away");
    const bool sounding = engine.songSegment && (engine.paused || engine.songSegment->isPlaying());
    // The performance would go on in silence for ever: without it the song is over.
    cleanUp(engine);
    if (sounding) {
        // The player resets itself behind the box.
        engine.post(WM_ZEL_ENDED);
        showNoSoundBox(engine);
    }
    return true;
}

void cleanUp(ZelEngine& engine) {
    zelStop(&engine);
    if (music::Performance* perf = engine.performance()) perf->stop(nullptr);
    if (engine.captureActive) deactivateSaveAsWave(engine);
    finishCapture(engine);
    engine.tempo = 1.0;
    engine.timingMode = 0;
    engine.paused = false;
    engine.captureActive = false;
    engine.firstStartPending = false;
    engine.tool.reset();
    engine.instrumentSegment.reset();
    engine.songSegment.reset();
    if (engine.manager) {
        engine.manager->performance->closeDown();
        engine.manager.reset();
    }
}

bool readSongClock(ZelEngine& engine, SongClock& clock) {
    music::Performance* perf = engine.performance();
    if (!perf) return false;
    const music::MusicTime now = perf->time();
    clock.state = perf->segmentStateAt(now);
    if (!clock.state) return false;
    clock.now = std::max(now, clock.state->startTime);
    return true;
}

bool songPosition(ZelEngine& engine, music::MusicTime& position) {
    SongClock clock;
    if (!readSongClock(engine, clock)) return false;
    position = clock.position();
    return true;
}
