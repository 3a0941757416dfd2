#include "engine/src/channel_tool.h"
#include "engine/src/engine_instance.h"
#include "engine/src/instrument_segment.h"
#include "platform/messages/message_box.h"
#include "platform/messages/trace.h"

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
AudioInit initPerformance(ZelEngine& engine) {
    music::Performance* perf = engine.manager->performance.get();
    switch (perf->initAudio(ZEL_MAX_TRACKS, library().selectedDevice)) {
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

bool initDM(ZelEngine& engine) {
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
        stepTrace("InitDM : Failed to Init DirectMusic");
        messages::showMessageBox(engine.window.load(), kNoSoundText, "ZELDMUS32.DLL", messages::MB_ICONERROR);
        return false;
    }
    music::Performance& perf = *engine.performance();
    perf.addSegmentNotifications();

    engine.instrumentSegment.reset();
    LoadStatus status;
    if (!findOwnModule()) {
        messages::trace("Module is not ready for SaveAsWave##");
        stepTrace("Failed to load the resource.");
    } else if ((engine.instrumentSegment =
                    MusicSegment::fromMemory(perf, instrumentSegmentResource(), status))) {
        // Not downloaded: that would hold all 128 programs in memory. An instrument chosen later is loaded
        // when it is chosen, before the change is queued, so it sounds at once all the same.
    } else {
        stepTrace("Failed to load the resource.");
    }

    engine.songSegment = MusicSegment::fromFile(perf, engine.songFile.value_or(""), status);
    if (!engine.songSegment || !engine.songSegment->download()) {
        engine.songSegment.reset();
        stepTrace("InitDM : Failed to load file.");
        return false;
    }

    if (engine.captureActive) activateSaveAsWave(engine);

    music::AudioPath* path = perf.defaultAudioPath();
    if (!path) {
        stepTrace("InitDM : GetObjectInPath failed");
        return false;
    }
    engine.tool = std::make_shared<ChannelTool>(&engine);
    perf.insertTool(path->graph(), engine.tool, 0);

    if (!engine.songSegment->setRepeats(0)) {
        stepTrace("InitDM : SetRepeats failed");
        return false;
    }
    engine.paused = false;
    engine.firstStartPending = true;
    engine.lengthKnown = false;
    if (!engine.songSegment->play()) {
        stepTrace("InitDM : Failed Play");
        return false;
    }

    for (int pch = 0; pch < ZEL_MAX_TRACKS; ++pch) {
        const std::uint16_t entry = engine.instruments[pch].load();
        if ((entry & 0xFF) != 0xFF) zelSetInstrument(&engine, pch, static_cast<std::uint8_t>(entry & 0xFF));
    }
    zelSetTempo(&engine, engine.tempo);
    std::int16_t table[ZEL_MAX_TRACKS];
    for (int i = 0; i < ZEL_MAX_TRACKS; ++i)
        table[i] = engine.volumes[i].load();
    zelSetVolume(&engine, table);
    zelSetGlobalVolume(&engine, engine.masterVolume);
    zelSetTransposition(&engine, engine.transposition);

    engine.post(WM_ZEL_PLAYING);
    engine.post(WM_ZEL_STARTED);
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
