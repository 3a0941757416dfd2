// The export of a performance against the reference programs doing the same work, in one run on the same
// dense three-minute song and soundfont. Each figure is the median of several runs, the sides taking
// turns; every run is a process of its own, timed from its start to its end.
//
//   ours      lyrovia-export of the performance (the song and a three-minute voice recorded at 22,050 Hz
//             mono) to MP3 at 128 kbit/s: render, voice conversion, mixing, encoding
//   pipeline  fluidsynth -ni -F (the song to a wave) + sox (the voice to 44.1 kHz stereo) + sox -m (the
//             mix) + lame -b 128 (the MP3), one program after the other
//   render    lyrovia-export of the song alone to a wave, against fluidsynth -ni -F of it
//
// usage: export_bench [--runs N]
#include "bench/engine/child_process.h"
#include "bench/engine/dense_song.h"
#include "platform/music/soundfont.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kSongSeconds = 180;

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The song followed by the "Qxpf" chunk holding the voice's wave file, as the program saves them.
void writePerformance(const std::string& path, const std::vector<std::uint8_t>& song,
                      const std::string& voice) {
    std::vector<std::uint8_t> bytes = song;
    const auto wave = readBytes(voice);
    const auto size = static_cast<std::uint32_t>(wave.size());
    bytes.insert(bytes.end(), {'Q', 'x', 'p', 'f', std::uint8_t(size), std::uint8_t(size >> 8),
                               std::uint8_t(size >> 16), std::uint8_t(size >> 24)});
    bytes.insert(bytes.end(), wave.begin(), wave.end());
    if (size & 1) bytes.push_back(0);
    writeBytes(path, bytes);
}

// Runs the steps one after the other as one side: its wall time is their sum; it fails with any of them.
ChildRun runSteps(const std::vector<std::vector<std::string>>& steps) {
    ChildRun all;
    all.ok = true;
    for (const auto& step : steps) {
        const ChildRun r = runChild(step);
        all.ok = all.ok && r.ok;
        all.wallSeconds += r.wallSeconds;
        all.cpuSeconds += r.cpuSeconds;
        if (!all.ok) break;
    }
    return all;
}

struct Side {
    std::function<ChildRun()> run;
    std::vector<double> walls;
};

bool alternate(const std::vector<Side*>& sides, int count) {
    for (int round = 0; round < count; ++round)
        for (std::size_t k = 0; k < sides.size(); ++k) {
            Side* side = round % 2 ? sides[sides.size() - 1 - k] : sides[k];
            const ChildRun r = side->run();
            if (!r.ok) return false;
            side->walls.push_back(r.wallSeconds);
        }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: export_bench [--runs N]\n");
            return 2;
        }
    }
    const std::string soundfont = lyrovia::music::findSoundfont();
    if (soundfont.empty()) {
        std::fprintf(stderr, "export_bench: no GM soundfont\n");
        return 1;
    }
    const auto dir =
        std::filesystem::temp_directory_path() / ("lyrovia-export-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto file = [&](const char* name) { return (dir / name).string(); };
    const auto song = makeDenseSong(360);
    writeBytes(file("song.mid"), song);
    const ChildRun voice = runChild({"sox", "-n", "-r", "22050", "-c", "1", "-b", "16", file("voice.wav"),
                                     "synth", "180", "sine", "300-900", "vol", "0.3"});
    if (!voice.ok) {
        std::fprintf(stderr, "export_bench: sox could not make the voice\n");
        return 1;
    }
    writePerformance(file("take.pfc"), song, file("voice.wav"));

    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string exporter = (std::filesystem::path(self).parent_path() / "lyrovia-export").string();
    // fluidsynth with the engine's synth settings.
    const std::vector<std::string> fluidsynth = {"fluidsynth",
                                                 "-ni",
                                                 "-q",
                                                 "-r",
                                                 "44100",
                                                 "-R",
                                                 "1",
                                                 "-C",
                                                 "1",
                                                 "-o",
                                                 "synth.dynamic-sample-loading=1",
                                                 "-o",
                                                 "synth.midi-channels=240",
                                                 "-o",
                                                 "synth.cpu-cores=1",
                                                 "-F"};
    auto render = [&](const std::string& out) {
        auto args = fluidsynth;
        args.insert(args.end(), {out, soundfont, file("song.mid")});
        return args;
    };

    Side ours{[&] {
                  return runChild({exporter, "--quiet", "--soundfont", soundfont, file("take.pfc"),
                                   file("ours.mp3"), "--bitrate", "128"});
              },
              {}};
    Side pipeline{[&] {
                      return runSteps(
                          {render(file("song.wav")),
                           {"sox", file("voice.wav"), "-r", "44100", "-c", "2", file("voice44.wav")},
                           {"sox", "-m", file("voice44.wav"), file("song.wav"), file("mix.wav")},
                           {"lame", "--quiet", "-b", "128", "--cbr", file("mix.wav"), file("theirs.mp3")}});
                  },
                  {}};
    Side oursRender{[&] {
                        return runChild({exporter, "--quiet", "--soundfont", soundfont, file("song.mid"),
                                         file("ours.wav")});
                    },
                    {}};
    Side theirRender{[&] { return runChild(render(file("theirs.wav"))); }, {}};

    std::printf("soundfont %s, dense song of %.0f s, %d runs a side, medians of wall time\n",
                soundfont.c_str(), kSongSeconds, runs);
    bool ok = alternate({&ours, &pipeline}, runs);
    if (ok) {
        const double a = median(ours.walls), b = median(pipeline.walls);
        std::printf("\n[export] performance (song + 180 s voice at 22,050 Hz mono) to MP3 128 kbit/s\n");
        std::printf("  lyrovia-export %.2f s   fluidsynth -F + sox + sox -m + lame %.2f s   ratio %.2f "
                    "(target <= 1.0)\n",
                    a, b, a / b);
        std::printf("  lyrovia-export %.2f s = %.1f %% of the song's length (target < 5 %%)\n", a,
                    100 * a / kSongSeconds);
    }
    ok = ok && alternate({&oursRender, &theirRender}, runs);
    if (ok) {
        const double a = median(oursRender.walls), b = median(theirRender.walls);
        std::printf("\n[render] the song alone to a wave\n");
        std::printf("  lyrovia-export %.2f s   fluidsynth -ni -F %.2f s   ratio %.2f   (%.1f %% of the "
                    "song's length)\n",
                    a, b, a / b, 100 * a / kSongSeconds);
    }
    std::filesystem::remove_all(dir);
    if (!ok) {
        std::fprintf(stderr, "export_bench: a run failed\n");
        return 1;
    }
    return 0;
}
