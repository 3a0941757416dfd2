/*
 * Runs a conversion on a worker thread while the calling thread polls it, and lets two encoders
 * share that loop. Each encoder is reduced to three callables: the work, its percentage and its
 * stop. LAME keeps the last two in a local control object, the system encoder behind free
 * functions.
 */
#include "tools/mp3/mp3_encoding.h"

#include "platform/codec/lame_library.h"
#include "platform/codec/lame_stream_encoder.h"
#include "platform/codec/mp3_results.h"
#include "platform/codec/wave_to_mp3.h"
#include "platform/process/stop_signals.h"
#include "riredar3/riredar3.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace lyrovia::tools {

int runWithProgress(const std::function<int()>& work, const std::function<int()>& percent,
                    const std::function<void()>& stop, const std::function<void(int)>& show) {
    int result = -1;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result = work();
        done.store(true);
    });
    int shown = -1;
    bool stopping = false;
    // result is a plain int: it is read only after the join, when the worker can no longer write
    // it.
    while (!done.load()) {
        if (process::stopSignal() && !stopping) {
            stop();
            stopping = true;
        }
        const int p = percent();
        // 100 is held back until the work has returned 0, so a failed run never shows it.
        if (p != shown && p < 100) show(shown = p);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    worker.join();
    if (result == 0) show(100);
    return result;
}

int encodeWaveToMp3(const std::string& wave, const std::string& mp3, int kbps, bool lame,
                    const std::function<void(int)>& show, std::string& detail) {
    if (lame) {
        if (!codec::lameStreamEntries(&detail)) return codec::kEncoderMissing;
        codec::ConversionControl control;
        codec::LameStreamEncoder encoder;
        // control and encoder live on this stack, which is enough because the call returns only
        // after the worker has ended.
        return runWithProgress([&] { return codec::convertWaveToMp3(wave, mp3, kbps, encoder, control); },
                               [&] { return control.percent.load(); },
                               [&] { control.stopRequested.store(true); }, show);
    }
    const int found = IsValidMP3CodecFound(wave.c_str());
    if (found != 0) return found;
    return runWithProgress([&] { return ConvertWaveFileToMp3(wave.c_str(), mp3.c_str(), kbps * 1000); },
                           [] { return GetStatusWavToMP3(); }, [] { StopConversionWavToMP3(); }, show);
}

}  // namespace lyrovia::tools
