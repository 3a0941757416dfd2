// lyrovia-wave: the wave library from the command line. Lists devices, plays and records wave files with
// a level meter, mixes two files. It runs its own message loop for the library's device messages. SIGINT
// or SIGTERM stops a playback, a recording or a mix as its end would: a recording keeps what it took, a
// mix holds what was mixed. When the
// sound device goes away the playback or recording ends there (a recording keeps what it took) and the
// run fails.
#include "platform/audio/device_service.h"
#include "platform/audio/wave_messages.h"
#include "platform/audio/wave_mix.h"
#include "platform/messages/messages.h"
#include "platform/process/stop_signals.h"
#include "wave/include/zelwave/zelwave.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace lyrovia;
using Clock = std::chrono::steady_clock;

namespace {

// The usage goes to stdout when asked for, to stderr after a mistake.
int usage(std::FILE* to = stderr) {
    std::fprintf(to,
                 "usage: lyrovia-wave devices\n"
                 "       lyrovia-wave play FILE [--device N] [--echo MS]\n"
                 "       lyrovia-wave record FILE SECONDS [--monitor] [--echo MS] [--device N] [--rate HZ]\n"
                 "                           [--channels N] [--bits 8|16]\n"
                 "       lyrovia-wave mix FIRST SECOND OUT\n"
                 "LYROVIA_AUDIO=sdl|virtual chooses the audio backend.\n");
    return to == stdout ? 0 : 2;
}

struct Options {
    int device = -1;
    int echo = 10;
    bool monitor = false;
    int rate = 22050, channels = 1, bits = 16;
};

bool parseOptions(int argc, char** argv, int first, Options& o) {
    for (int i = first; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](int& out) {
            if (i + 1 >= argc) return false;
            char* end = nullptr;
            out = int(std::strtol(argv[++i], &end, 10));
            return end && *end == '\0';
        };
        if (a == "--monitor")
            o.monitor = true;
        else if (!((a == "--device" && value(o.device)) || (a == "--echo" && value(o.echo)) ||
                   (a == "--rate" && value(o.rate)) || (a == "--channels" && value(o.channels)) ||
                   (a == "--bits" && value(o.bits)))) {
            std::fprintf(stderr, "lyrovia-wave: bad option %s\n", a.c_str());
            return false;
        }
    }
    return true;
}

std::string bar(int level) {
    std::string s(16, ' ');
    for (int i = 0; i < level && i < 16; ++i)
        s[std::size_t(i)] = '#';
    return "[" + s + "]";
}

void showMeter(const char* what, int left, int right, double seconds) {
    std::fprintf(stderr, "\r%s %6.1f s  L %s  R %s", what, seconds, bar(left).c_str(), bar(right).c_str());
    if (!::isatty(2)) std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Hands device messages to the library until `done` is set by one of them or `tick` says stop; `lost` is
// set when the library ended the playback or recording because its device went away.
template <typename Tick> void runLoop(messages::MessageQueue& queue, bool& done, bool& lost, Tick tick) {
    auto nextMeter = Clock::now();
    while (!done) {
        messages::Message m;
        if (queue.waitAndTake(m, std::chrono::milliseconds(20))) {
            const auto w = std::uint32_t(m.wparam & 0xFFFF);
            if (m.id >= audio::MM_WOM_OPEN && m.id <= audio::MM_WOM_DONE) {
                lost = ProcessWavePlayMsg(m.id, w, m.lparam) == ZELWAVE_DEVICE_LOST || lost;
                done = done || m.id == audio::MM_WOM_CLOSE;
            } else if (m.id >= audio::MM_WIM_OPEN && m.id <= audio::MM_WIM_DATA) {
                lost = ProcessWaveRecMsg(m.id, w, m.lparam) == ZELWAVE_DEVICE_LOST || lost;
                done = done || m.id == audio::MM_WIM_CLOSE;
            }
        }
        if (Clock::now() >= nextMeter) {
            tick();
            nextMeter += std::chrono::milliseconds(100);
        }
    }
}

int devices() {
    char name[audio::service::kDescriptionChars];
    int preferred = -1;
    const int outputs = audio::service::GetNumberOfOutputDevices();
    audio::service::GetPreferredOutputDeviceIndex(&preferred);
    std::printf("output devices: %d\n", outputs);
    for (int i = 0; i < outputs; ++i)
        if (audio::service::GetOutputDeviceDescription(i, name) == 0)
            std::printf("  %d%s %s\n", i, i == preferred ? "*" : " ", name);
    const int inputs = audio::service::GetNumberOfInputDevices();
    preferred = -1;
    audio::service::GetPreferredInputDeviceIndex(&preferred);
    std::printf("input devices: %d\n", inputs);
    for (int i = 0; i < inputs; ++i)
        if (audio::service::GetInputDeviceDescription(i, name) == 0)
            std::printf("  %d%s %s\n", i, i == preferred ? "*" : " ", name);
    return 0;
}

// The library's mix, stopped by a signal as by its own cancel: the output ends with what was mixed and
// is a whole wave file.
int mix(const char* first, const char* second, const char* output) {
    process::catchStopSignals();
    audio::WaveMixHooks hooks;
    hooks.cancelled = [] { return process::stopSignal() != 0; };
    if (!audio::mixWaveFiles(first, second, output, hooks)) {
        std::fprintf(stderr, "lyrovia-wave: could not mix %s and %s into %s\n", first, second, output);
        return 1;
    }
    const int signal = process::stopSignal();
    return signal ? process::exitStatusFor(signal) : 0;
}

int play(const std::string& file, const Options& o) {
    process::catchStopSignals();
    auto queue = messages::MessageQueue::create();
    AudioSetPlaybackDevice(o.device);
    AudioSetEchoDelay(o.echo);
    if (!AudioPlayFile(queue->handle(), file.c_str())) return 1;
    const auto start = Clock::now();
    bool done = false, stopped = false, lost = false;
    runLoop(*queue, done, lost, [&] {
        int32_t l = 0, r = 0;
        AudioGetWavePlayLevels(&l, &r);
        showMeter("play", l, r, std::chrono::duration<double>(Clock::now() - start).count());
        if (!stopped && process::stopSignal()) {
            AudioStopPlaying();
            stopped = true;
        }
    });
    if (lost) {
        std::fprintf(stderr, "\nlyrovia-wave: the output device went away: playback of %s ended\n",
                     file.c_str());
        return 1;
    }
    std::fprintf(stderr, "\n%s %s\n", stopped ? "stopped playing" : "played", file.c_str());
    return stopped ? process::exitStatusFor(process::stopSignal()) : 0;
}

int record(const std::string& file, double seconds, const Options& o) {
    process::catchStopSignals();
    auto queue = messages::MessageQueue::create();
    AudioSetPlaybackDevice(o.device);
    AudioSetRecordingDevice(o.device);
    AudioSetEchoDelay(o.echo);
    // About an eighth of a second per buffer, in whole blocks.
    const int block = o.channels * (o.bits / 8);
    const int bufferSize = std::max(block, o.rate / 8 * block);
    if (!AudioStartRecord(queue->handle(), file.c_str(), o.rate, o.channels, o.bits, bufferSize,
                          o.monitor ? 1 : 0, 0))
        return 1;
    const auto start = Clock::now();
    bool done = false, stopped = false, lost = false;
    runLoop(*queue, done, lost, [&] {
        const double t = std::chrono::duration<double>(Clock::now() - start).count();
        int32_t l = 0, r = 0;
        AudioGetWaveRecLevels(&l, &r);
        showMeter("record", l, r, t);
        if (!stopped && (t >= seconds || process::stopSignal())) {
            AudioStopRecord();
            stopped = true;
        }
    });
    if (lost) {
        std::fprintf(stderr,
                     "\nlyrovia-wave: the input device went away: the recording ended there; %s holds what "
                     "was recorded\n",
                     file.c_str());
        return 1;
    }
    std::fprintf(stderr, "\nrecorded %s\n", file.c_str());
    const int signal = process::stopSignal();
    return signal ? process::exitStatusFor(signal) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string cmd = argv[1];
    if (cmd == "--help" || cmd == "-h") return usage(stdout);
    Options o;
    if (cmd == "devices" && argc == 2) return devices();
    if (cmd == "play" && argc >= 3) {
        if (!parseOptions(argc, argv, 3, o)) return usage();
        return play(argv[2], o);
    }
    if (cmd == "record" && argc >= 4) {
        char* end = nullptr;
        const double seconds = std::strtod(argv[3], &end);
        if (!end || *end || seconds <= 0 || !parseOptions(argc, argv, 4, o)) return usage();
        return record(argv[2], seconds, o);
    }
    if (cmd == "mix" && argc == 5) return mix(argv[2], argv[3], argv[4]);
    return usage();
}
