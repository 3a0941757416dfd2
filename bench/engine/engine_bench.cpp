// Renders a dense three-minute song through the engine as fast as the machine allows and compares its
// CPU time per song second with `fluidsynth -ni -F` on the same song and soundfont, in one run.
//
// The engine plays on the offline output (the render path of the audio device, without a device
// thread), so the numbers are the engine's: export calls, tool, sequencer, synth and render.
#include "bench/engine/dense_song.h"
#include "engine/include/zeldmus32/zeldmus32.h"
#include "platform/messages/messages.h"
#include "platform/music/soundfont.h"
#include "platform/music/stepped_output.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

double cpuSeconds(const rusage& r) {
    return r.ru_utime.tv_sec + r.ru_stime.tv_sec + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

double selfCpu() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return cpuSeconds(r);
}

// CPU seconds of one child process, started without a shell; negative when it failed.
double runChild(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) return -1;
    int status = 0;
    rusage r{};
    if (wait4(pid, &status, 0, &r) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return cpuSeconds(r);
}

}  // namespace

int main() {
    const auto dir = std::filesystem::temp_directory_path() / ("lyrovia-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string songPath = (dir / "dense.mid").string();
    const auto song = makeDenseSong();
    std::ofstream(songPath, std::ios::binary).write(reinterpret_cast<const char*>(song.data()), song.size());
    const std::string soundfont = lyrovia::music::findSoundfont();
    if (soundfont.empty()) {
        std::fprintf(stderr, "engine_bench: no GM soundfont\n");
        return 1;
    }

    lyrovia::music::SteppedOutput output;
    lyrovia::music::setOutputProvider(&output);
    auto queue = lyrovia::messages::MessageQueue::create();
    const double before = selfCpu();
    ZEL_HANDLE engine = zelInit(queue->handle());
    if (!engine || zelPlay(engine, songPath.c_str(), 0, nullptr, nullptr, 1.0, 0, nullptr) != ZEL_OK) {
        std::fprintf(stderr, "engine_bench: the engine could not play\n");
        return 1;
    }
    const double started = selfCpu();
    bool ended = false;
    long notes = 0;
    double rendered = 0;
    while (!ended && rendered < 600) {
        output.advance(4410, 1024);  // 100 ms of song, polled as the main window polls
        rendered += 0.1;
        zelProcessMessage(engine);
        lyrovia::messages::Message m;
        while (queue->take(m)) {
            ended = ended || m.id == WM_ZEL_ENDED;
            notes += m.id == WM_ZEL_NOTE;
        }
    }
    int32_t minutes = 0, seconds = 0;
    zelGetFileDuration(engine, &minutes, &seconds);
    zelCloseDown(engine);
    const double ours = selfCpu() - before;
    lyrovia::music::setOutputProvider(nullptr);

    const double theirs =
        runChild({"fluidsynth", "-ni", "-F", (dir / "out.wav").string(), soundfont, songPath});
    std::filesystem::remove_all(dir);
    if (!ended || theirs < 0) {
        std::fprintf(stderr, "engine_bench: %s\n", !ended ? "the song did not end" : "fluidsynth failed");
        return 1;
    }
    const double songSeconds = minutes * 60 + seconds;
    std::printf("song: %.0f s, %ld notes reported, soundfont %s\n", songSeconds, notes, soundfont.c_str());
    std::printf("engine (ZELDMUS32, offline output): %.3f CPU s = %.4f CPU s per song second\n", ours,
                ours / songSeconds);
    std::printf("fluidsynth -ni -F:                  %.3f CPU s = %.4f CPU s per song second\n", theirs,
                theirs / songSeconds);
    std::printf("ratio engine / fluidsynth: %.2f\n", ours / theirs);
    // Where our time goes: building the engine and loading the song (instruments made resident) against
    // playing it.
    std::printf("  of which engine start and song load: %.3f CPU s, playing: %.3f CPU s\n", started - before,
                ours - (started - before));
    return 0;
}
