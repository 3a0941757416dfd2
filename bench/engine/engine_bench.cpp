// The engine against fluidsynth 2 on the same songs and soundfont, in one run. Each figure is the
// median of several runs, the two sides taking turns; every run is a process of its own, measured by
// the kernel (CPU time, peak resident memory, wall time).
//
//   render    offline render of a dense three-minute song: CPU time against `fluidsynth -ni -F` with the
//             synth settings of the engine on both sides (printed)
//   memory    peak resident memory rendering the dense song and a one-note song, against fluidsynth with
//             dynamic sample loading
//   start     from the start of the process to the first rendered sample that is not silence, against
//             fluidsynth's time to render the whole one-note song
//   realtime  CPU time of playing a one-minute song in real time with lyrovia-play on the virtual device
//             and through PulseAudio (PULSE_SERVER), against fluidsynth playing it through PulseAudio
//             and rendering it with -F
//
// usage: engine_bench [--runs N] [render] [memory] [start] [realtime]   (no section: all of them)
#include "bench/engine/child_process.h"
#include "bench/engine/dense_song.h"
#include "bench/engine/engine_runs.h"
#include "platform/music/soundfont.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One competitor in a comparison: how to run it once, and the results so far. `alternate` fills
// `runs`, and the sections pick a figure by member pointer, for example &ChildRun::cpuSeconds.
// With no runs the median is 0, so form a ratio only after `alternate` has succeeded.
struct Side {
    std::string name;
    std::function<ChildRun()> run;
    std::vector<ChildRun> runs;
    double median(double ChildRun::*field) const {
        std::vector<double> values;
        for (const auto& r : runs)
            values.push_back(r.*field);
        // The :: is needed: inside the struct the plain name finds the member function, which
        // takes a field pointer.
        return ::median(values);
    }
};

// Runs every side `count` times, taking turns and reversing the order on every other round.
bool alternate(std::vector<Side*> sides, int count) {
    for (int round = 0; round < count; ++round) {
        for (std::size_t k = 0; k < sides.size(); ++k) {
            // With sides A and B and three rounds the order is A B, B A, A B, so a slow drift in
            // machine load or a warming file cache does not keep favouring the same side.
            Side* side = round % 2 ? sides[sides.size() - 1 - k] : sides[k];
            ChildRun r = side->run();
            // One failed run ends the whole comparison. Earlier results stay in the sides, but the
            // caller prints no figures from them.
            if (!r.ok) {
                std::fprintf(stderr, "engine_bench: %s failed\n", side->name.c_str());
                return false;
            }
            side->runs.push_back(r);
        }
    }
    return true;
}

void writeSong(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// The program plays two parts: normally it is the parent that prepares the songs, runs the sides
// in turn and prints the ratios; started by itself with --child it is the measured process. The
// targets are only printed: the parent's exit status tells whether the runs succeeded, not whether
// a target was met, and 2 means a wrong argument.
int main(int argc, char** argv) {
    // Line buffering shows each result as soon as its line is complete, even through a pipe, which
    // matters in a run of many minutes.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Checked before the normal arguments, which would reject --child, and before the soundfont
    // lookup and the song making below, so that this work does not count in the child's figures.
    if (argc == 4 && std::string(argv[1]) == "--child") {
        const std::string mode = argv[2];
        return mode == "render" ? renderSong(argv[3]) : renderToFirstSound(argv[3]);
    }
    int runs = 5;
    std::set<std::string> sections;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            // Five is the lower limit: `--runs 2` and a value that is not a number (atoi gives 0)
            // both end up as 5. `--runs` as the last argument has no value and falls through to
            // the usage message.
            runs = std::max(5, std::atoi(argv[++i]));
        } else if (arg == "render" || arg == "memory" || arg == "start" || arg == "realtime") {
            // A set, so naming a section twice runs it once; sections run in the order of the code
            // below, not of the arguments.
            sections.insert(arg);
        } else {
            std::fprintf(stderr, "usage: engine_bench [--runs N] [render] [memory] [start] [realtime]\n");
            return 2;
        }
    }
    if (sections.empty()) sections = {"render", "memory", "start", "realtime"};

    const std::string soundfont = lyrovia::music::findSoundfont();
    if (soundfont.empty()) {
        std::fprintf(stderr, "engine_bench: no GM soundfont\n");
        return 1;
    }
    const auto dir = std::filesystem::temp_directory_path() / ("lyrovia-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string dense = (dir / "dense.mid").string(), oneNote = (dir / "one-note.mid").string(),
                      minute = (dir / "minute.mid").string(), wave = (dir / "out.wav").string();
    writeSong(dense, makeDenseSong(360));
    writeSong(oneNote, makeOneNoteSong());
    // 120 beats: 64 of 0.46 s and 56 of 0.54 s make 59.7 s of music.
    writeSong(minute, makeDenseSong(120));
    // The link names the running binary whatever argv[0] says, so the child is this same build,
    // and lyrovia-play is looked for beside it.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string player = (std::filesystem::path(self).parent_path() / "lyrovia-play").string();

    // The engine's synth settings, given to fluidsynth too where the settings are to be the same.
    const std::vector<std::string> engineSettings = {"-r", "44100",
                                                     "-R", "1",
                                                     "-C", "1",
                                                     "-o", "synth.dynamic-sample-loading=1",
                                                     "-o", "synth.midi-channels=240",
                                                     "-o", "synth.audio-channels=1",
                                                     "-o", "synth.cpu-cores=1"};
    // Options go in front, then the soundfont, then the song. The program is found through PATH,
    // as runChild uses posix_spawnp.
    auto fluidsynth = [&](std::vector<std::string> options, const std::string& song) {
        std::vector<std::string> args = {"fluidsynth", "-ni", "-q"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(soundfont);
        args.push_back(song);
        return args;
    };
    // `options` is a copy, so engineSettings stays without -F for the PulseAudio side.
    auto withFile = [&](std::vector<std::string> options) {
        options.insert(options.end(), {"-F", wave});
        return options;
    };
    auto engine = [&](const char* mode, const std::string& song) {
        // Captures by value because the closure runs later, from `alternate`, when the parameters
        // of this call are gone.
        return [=] { return runChild({self, "--child", mode, song}); };
    };

    std::printf("soundfont %s, %d runs a side, medians; load average at the start: ", soundfont.c_str(),
                runs);
    if (std::ifstream load("/proc/loadavg"); load) {
        std::string one;
        load >> one;
        std::printf("%s\n", one.c_str());
    }
    bool ok = true;

    // `ok` carries over from section to section: after a failed one the rest are skipped, and
    // control still reaches the clean-up at the end.
    if (ok && sections.count("render")) {
        Side ours{"engine render", engine("render", dense), {}};
        Side theirs{
            "fluidsynth -F", [&] { return runChild(fluidsynth(withFile(engineSettings), dense)); }, {}};
        ok = alternate({&ours, &theirs}, runs);
        if (ok) {
            std::printf(
                "\n[render] dense song, 180 s, offline; both sides: 44.1 kHz, 240 MIDI channels, one stereo "
                "output, reverb and chorus on, dynamic sample loading, one core\n");
            const double a = ours.median(&ChildRun::cpuSeconds), b = theirs.median(&ChildRun::cpuSeconds);
            std::printf(
                "  engine (ZELDMUS32, offline output) %.3f CPU s   fluidsynth -ni -F %.3f CPU s   ratio %.2f "
                "(target <= 1.0)\n",
                a, b, a / b);
        }
    }

    if (ok && sections.count("memory")) {
        // Only dynamic loading is set here; unlike in the render section, the other synth settings
        // are left to fluidsynth's own.
        const std::vector<std::string> dynamic = {"-o", "synth.dynamic-sample-loading=1"};
        std::printf("\n[memory] peak resident memory; fluidsynth -ni -F -o synth.dynamic-sample-loading=1\n");
        for (const auto& [name, song] :
             {std::pair{"dense song", dense}, std::pair{"one-note song", oneNote}}) {
            Side ours{"engine render", engine("render", song), {}};
            // In C++17 a lambda cannot capture a structured binding directly, hence the
            // init-capture `s = song`.
            Side theirs{
                "fluidsynth -F", [&, s = song] { return runChild(fluidsynth(withFile(dynamic), s)); }, {}};
            ok = ok && alternate({&ours, &theirs}, runs);
            if (!ok) break;
            const double a = ours.median(&ChildRun::peakRssMb), b = theirs.median(&ChildRun::peakRssMb);
            std::printf("  %-14s engine %.1f MB   fluidsynth %.1f MB   ratio %.2f (target <= 1.1)\n", name, a,
                        b, a / b);
        }
    }

    if (ok && sections.count("start")) {
        // The child ends itself at its first audible sample, so the wall time of the whole
        // process, spawning included, is the figure wanted.
        Side ours{"engine first sound", engine("first-sound", oneNote), {}};
        Side theirs{
            "fluidsynth -F",
            [&] {
                return runChild(fluidsynth(withFile({"-o", "synth.dynamic-sample-loading=1"}), oneNote));
            },
            {}};
        ok = alternate({&ours, &theirs}, runs);
        if (ok) {
            const double a = ours.median(&ChildRun::wallSeconds), b = theirs.median(&ChildRun::wallSeconds);
            std::printf("\n[start] one-note song, wall time from the process start\n");
            std::printf(
                "  engine to its first non-silent sample %.3f s   fluidsynth -F (dynamic loading) to the end "
                "of the song %.3f s   ratio %.2f (target <= 1.0)\n",
                a, b, a / b);
        }
    }

    if (ok && sections.count("realtime")) {
        // Decides whether the PulseAudio sides take part; the children inherit the variable
        // through runChild.
        const char* pulse = std::getenv("PULSE_SERVER");
        Side virtualDevice{"lyrovia-play virtual",
                           [&] {
                               return runChild({player, "--no-notes", minute}, {"LYROVIA_AUDIO=virtual"});
                           },
                           {}};
        Side ourPulse{"lyrovia-play sdl",
                      [&] {
                          return runChild({player, "--no-notes", minute},
                                          {"LYROVIA_AUDIO=sdl", "SDL_AUDIODRIVER=pulseaudio"});
                      },
                      {}};
        Side theirPulse{"fluidsynth -a pulseaudio",
                        [&] {
                            auto options = engineSettings;
                            options.insert(options.end(), {"-a", "pulseaudio"});
                            return runChild(fluidsynth(options, minute));
                        },
                        {}};
        // The common baseline: the same song rendered to a file, with no need to keep to real
        // time.
        Side theirFile{
            "fluidsynth -F", [&] { return runChild(fluidsynth(withFile(engineSettings), minute)); }, {}};
        std::vector<Side*> sides = {&virtualDevice, &theirFile};
        // With PulseAudio three of the four sides play in real time, so five rounds take about
        // fifteen minutes; without it, about five.
        if (pulse) sides = {&virtualDevice, &ourPulse, &theirPulse, &theirFile};
        ok = alternate(sides, runs);
        if (ok) {
            std::printf(
                "\n[realtime] one-minute dense song played in real time (fluidsynth with the engine's "
                "settings)\n");
            // CPU time is compared because the wall time of a real-time play is set by the length
            // of the song.
            const double file = theirFile.median(&ChildRun::cpuSeconds);
            const double virt = virtualDevice.median(&ChildRun::cpuSeconds);
            std::printf(
                "  lyrovia-play, virtual device  %.3f CPU s   / fluidsynth -F %.3f CPU s = %.2f (target <= "
                "1.0)\n",
                virt, file, virt / file);
            // Without the variable these sides did not run, so their medians would be 0 and the
            // ratios meaningless.
            if (pulse) {
                const double ours = ourPulse.median(&ChildRun::cpuSeconds);
                const double theirs = theirPulse.median(&ChildRun::cpuSeconds);
                std::printf("  lyrovia-play, PulseAudio      %.3f CPU s   / fluidsynth -F %.3f CPU s = %.2f "
                            "(target <= "
                            "1.0)\n",
                            ours, file, ours / file);
                std::printf("  lyrovia-play, PulseAudio      %.3f CPU s   / fluidsynth -a pulseaudio %.3f "
                            "CPU s = %.2f "
                            "(target <= 0.5)\n",
                            ours, theirs, ours / theirs);
                std::printf("  lyrovia-play, virtual device  %.3f CPU s   / fluidsynth -a pulseaudio %.3f "
                            "CPU s = %.2f "
                            "(target <= 0.5)\n",
                            virt, theirs, virt / theirs);
            } else {
                std::printf("  (PULSE_SERVER is not set: the PulseAudio comparisons were left out)\n");
            }
        }
    }
    // Reached after failed runs too, so the songs and the wave do not pile up in the temporary
    // directory.
    std::filesystem::remove_all(dir);
    return ok ? 0 : 1;
}
