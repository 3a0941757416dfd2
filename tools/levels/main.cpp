// lyrovia-levels: the audio configuration wizard's tests from a terminal. Plays the test sound that lies
// beside the program, plays the wizard's C major scale through the engine, or shows the microphone's
// level for a while, so a user can set the mixer (alsamixer, the desktop's sound settings) as the wizard
// would. SIGINT or SIGTERM stops a test as its end would.
#include "app/session/audio_wizard.h"
#include "engine/include/zeldmus32/zeldmus32.h"
#include "platform/audio/wave_messages.h"
#include "platform/fs/fs.h"
#include "platform/messages/messages.h"
#include "platform/process/stop_signals.h"
#include "wave/include/zelwave/zelwave.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace lyrovia;
using Clock = std::chrono::steady_clock;

namespace {

// The usage goes to stdout when asked for, to stderr after a mistake.
int usage(std::FILE* to = stderr) {
    std::fprintf(to,
                 "usage: lyrovia-levels sound [--times N]   plays the test sound (N times, default 1)\n"
                 "       lyrovia-levels scale [--times N]   plays the MIDI test scale (N times, default 1)\n"
                 "       lyrovia-levels mic SECONDS         shows the microphone's level for SECONDS\n"
                 "LYROVIA_AUDIO=sdl|virtual chooses the audio backend.\n");
    return to == stdout ? 0 : 2;
}

bool readNumber(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || v < 1 || v > 100000) return false;
    out = static_cast<int>(v);
    return true;
}

// The folder this program lies in, where the program's data files are.
std::string programFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("./") : exe.parent_path().string() + "/";
}

std::string bar(int level, int most) {
    std::string s(static_cast<std::size_t>(most), ' ');
    for (int i = 0; i < std::min(level, most); ++i)
        s[static_cast<std::size_t>(i)] = '#';
    return "[" + s + "]";
}

// The wave library's device messages handed back to it until `done` is set by one of them.
template <typename Tick> void runWaveLoop(messages::MessageQueue& queue, bool& done, Tick tick) {
    auto next = Clock::now();
    while (!done) {
        messages::Message m;
        if (queue.waitAndTake(m, std::chrono::milliseconds(20))) {
            const auto w = static_cast<std::uint32_t>(m.wparam & 0xFFFF);
            if (m.id >= audio::MM_WOM_OPEN && m.id <= audio::MM_WOM_DONE) {
                ProcessWavePlayMsg(m.id, w, m.lparam);
                done = done || m.id == audio::MM_WOM_CLOSE;
            } else if (m.id >= audio::MM_WIM_OPEN && m.id <= audio::MM_WIM_DATA) {
                ProcessWaveRecMsg(m.id, w, m.lparam);
                done = done || m.id == audio::MM_WIM_CLOSE;
            }
        }
        if (Clock::now() >= next) {
            tick();
            next += std::chrono::milliseconds(100);
        }
    }
}

int sound(int times) {
    const std::string path = programFolder() + gui::kTestSoundFile;
    if (!fs::fileExists(path)) {
        std::fprintf(stderr, "lyrovia-levels: A required file : %s was not found.\n", path.c_str());
        return 1;
    }
    auto queue = messages::MessageQueue::create();
    for (int i = 1; i <= times && !process::stopSignal(); ++i) {
        if (!AudioPlayFile(queue->handle(), path.c_str())) {
            std::fprintf(stderr, "lyrovia-levels: %s could not be played\n", path.c_str());
            return 1;
        }
        bool done = false, stopped = false;
        runWaveLoop(*queue, done, [&] {
            if (!stopped && process::stopSignal()) {
                AudioStopPlaying();
                stopped = true;
            }
        });
        std::printf("played the test sound (%d of %d)\n", i, times);
        std::fflush(stdout);
    }
    const int signal = process::stopSignal();
    return signal ? process::exitStatusFor(signal) : 0;
}

int scale(int times) {
    auto queue = messages::MessageQueue::create();
    ZEL_HANDLE engine = zelInit(queue->handle());
    if (!engine) {
        std::fprintf(stderr, "lyrovia-levels: ERROR : Failed to initialize test.\n");
        return 1;
    }
    zelSetTimingDisplayMode(engine, 0);
    // The engine's own messages are not needed here; the queue is only emptied while the notes sound.
    auto takeMessages = [&](std::chrono::milliseconds wait) {
        const auto until = Clock::now() + wait;
        messages::Message m;
        while (Clock::now() < until)
            queue->waitAndTake(m,
                               std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()));
    };
    bool failed = false;
    for (int round = 0; round < times && !failed && !process::stopSignal(); ++round)
        for (const gui::ScaleStep& step : gui::kTestScale) {
            if (process::stopSignal()) break;
            for (const std::uint8_t note : step.notes)
                failed = zelSendNoteMessage(engine, 0, note, step.duration, 127) != ZEL_OK || failed;
            zelProcessMessage(engine);
            std::printf("note %d\n", step.notes[0]);
            std::fflush(stdout);
            takeMessages(std::chrono::milliseconds(step.duration));
        }
    zelStop(engine);
    takeMessages(std::chrono::milliseconds(100));
    zelCloseDown(engine);
    if (failed) {
        std::fprintf(stderr, "lyrovia-levels: the engine did not take the notes\n");
        return 1;
    }
    std::printf("played the scale\n");
    const int signal = process::stopSignal();
    return signal ? process::exitStatusFor(signal) : 0;
}

int mic(int seconds) {
    auto queue = messages::MessageQueue::create();
    AudioSuppressWave(-1);
    // No file: the recorder runs for its levels alone, as the wizard's voice test does.
    if (!AudioStartRecord(queue->handle(), "", 22050, 1, 16, 4096, 0, -1)) {
        std::fprintf(stderr,
                     "lyrovia-levels: Cannot open audio device .Make sure that it is not in use by another "
                     "application\n");
        return 1;
    }
    const auto start = Clock::now();
    bool done = false, stopped = false;
    int loudest = 0;
    runWaveLoop(*queue, done, [&] {
        const double t = std::chrono::duration<double>(Clock::now() - start).count();
        std::int32_t left = 0, right = 0;
        AudioGetWaveRecLevels(&left, &right);
        // The wizard's meter: three times the level, 19 lights.
        const int meter = std::min(3 * right, 19);
        loudest = std::max(loudest, meter);
        std::printf("%s%6.1f s  level %2d %s", ::isatty(1) ? "\r" : "", t, meter, bar(meter, 19).c_str());
        if (!::isatty(1)) std::printf("\n");
        std::fflush(stdout);
        if (!stopped && (t >= seconds || process::stopSignal())) {
            AudioStopRecord();
            stopped = true;
        }
    });
    std::printf("%sloudest level %d of 19: %s\n", ::isatty(1) ? "\n" : "", loudest,
                loudest >= 19   ? "too loud, move the recording level down"
                : loudest >= 12 ? "good"
                                : "quiet, move the recording level up");
    const int signal = process::stopSignal();
    return signal ? process::exitStatusFor(signal) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    process::catchStopSignals();
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") return usage(stdout);
    int times = 1;
    if ((command == "sound" || command == "scale") && (argc == 2 || argc == 4)) {
        if (argc == 4 && (std::string(argv[2]) != "--times" || !readNumber(argv[3], times))) return usage();
        return command == "sound" ? sound(times) : scale(times);
    }
    int seconds = 0;
    if (command == "mic" && argc == 3 && readNumber(argv[2], seconds)) return mic(seconds);
    return usage();
}
