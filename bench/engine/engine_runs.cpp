/*
 * Drives the engine without an audio device: each run starts the song, then advances the output
 * step by step and looks for messages or captured samples in between. Song time passes only as
 * these loops advance it, and a loop that reaches its limit reports failure with 1.
 */
#include "bench/engine/engine_runs.h"

#include "engine/include/zeldmus32/zeldmus32.h"
#include "platform/messages/messages.h"
#include "platform/music/stepped_output.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

struct EnginePlay {
    lyrovia::music::SteppedOutput output;
    std::shared_ptr<lyrovia::messages::MessageQueue> queue = lyrovia::messages::MessageQueue::create();
    ZEL_HANDLE engine = nullptr;

    bool start(const std::string& songPath) {
        // Installed first, so the engine finds this output whichever of the two calls below opens
        // it.
        lyrovia::music::setOutputProvider(&output);
        engine = zelInit(queue->handle());
        return engine && zelPlay(engine, songPath.c_str(), 0, nullptr, nullptr, 1.0, 0, nullptr) == ZEL_OK;
    }
    // Polls the engine as the main window does; true once the song has ended.
    bool ended() {
        zelProcessMessage(engine);
        bool done = false;
        lyrovia::messages::Message m;
        while (queue->take(m))
            done = done || m.id == WM_ZEL_ENDED;
        return done;
    }
};

}  // namespace

int renderSong(const std::string& songPath) {
    EnginePlay play;
    if (!play.start(songPath)) return 1;
    for (double rendered = 0; rendered < 900; rendered += 0.1) {
        play.output.advance(4410, 1024);  // 100 ms of song, polled as the main window polls
        if (play.ended()) {
            zelCloseDown(play.engine);
            // The output is a member of `play` and dies with it, so the provider must not keep
            // pointing to it.
            lyrovia::music::setOutputProvider(nullptr);
            return 0;
        }
    }
    return 1;
}

int renderToFirstSound(const std::string& songPath) {
    EnginePlay play;
    if (!play.start(songPath)) return 1;
    play.output.setCapture(true);
    // Small steps of 64 keep the overshoot to about 1.5 ms; 6890 blocks make ten seconds.
    for (int block = 0; block < 44100 * 10 / 64; ++block) {
        play.output.advance(64, 64);
        // Values up to 40, of a possible 32767, count as silence.
        for (std::int16_t sample : play.output.takeCaptured())
            if (std::abs(sample) > 40) {
                std::fflush(stdout);
                _exit(0);  // the measure ends here, not after tearing the engine down
            }
    }
    return 1;
}
