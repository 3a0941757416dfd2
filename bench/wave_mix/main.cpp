// Wave mixing against sox: the same two generated 16-bit stereo files (3 and 5 minutes) mixed by
// AudioMixFiles and by `sox -m -v1 a -v1 b out`, timed in one run, with a check that both outputs hold
// the same samples.
#include "platform/audio/wave_file_reader.h"
#include "platform/core/little_endian.h"
#include "platform/core/wave_format.h"
#include "wave/include/zelwave/zelwave.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// A loud chord with noise, so that the mix saturates now and then.
void writeTestWave(const std::string& path, int seconds, double baseHz, unsigned seed) {
    // The sizes are 32-bit: the longer file, 300 s, needs 52,920,000 bytes. The header is written
    // first, so the byte count has to be known before any sample is made.
    const std::uint32_t rate = 44100, frames = rate * std::uint32_t(seconds), bytes = frames * 4;
    std::ofstream out(path, std::ios::binary);
    const auto header = lyrovia::pcmWaveFileHeader(lyrovia::makePcmFormat(rate, 2, 16), bytes);
    out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    std::vector<char> block;
    // Each file gets its own seed, so the noise differs between the two inputs but is the same on
    // every run.
    std::uint32_t x = seed;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        x = x * 1664525u + 1013904223u;
        const double noise = (double(x >> 16) / 65536.0 - 0.5) * 4000;
        // One file peaks within 14,000 + 6,000 + 2,000 = 22,000 on the left and 16,000 on the
        // right. The left channels of two files can therefore add up to as much as 44,000, past
        // the 16-bit limit, while the right stays within 32,000.
        const int l = int(std::lround(14000 * std::sin(2 * M_PI * baseHz * t) +
                                      6000 * std::sin(2 * M_PI * baseHz * 1.5 * t) + noise));
        const int r = int(std::lround(14000 * std::sin(2 * M_PI * baseHz * 1.25 * t) + noise));
        for (int v : {l, r}) {
            std::uint8_t sample[2];
            lyrovia::writeSample16(sample, std::int16_t(std::max(-32768, std::min(32767, v))));
            block.insert(block.end(), sample, sample + 2);
        }
        if (block.size() >= 65536) {
            out.write(block.data(), std::streamsize(block.size()));
            block.clear();
        }
    }
    // Writes the samples that did not fill a last block of 65,536 bytes.
    out.write(block.data(), std::streamsize(block.size()));
}

// Gives the elapsed time whether or not the run succeeded; success comes back only through ok.
double timeIt(const std::function<bool()>& run, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    ok = run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool runSox(const std::string& a, const std::string& b, const std::string& out) {
    // An explicit -v1 before each input keeps its full level; without it, sox -m scales the inputs
    // down by their number and the samples could not match a plain sum.
    std::vector<std::string> args = {"sox", "-V1", "-m", "-v1", a, "-v1", b, out};
    std::vector<char*> argv;
    for (auto& s : args)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // No file actions are given, so sox writes its messages to this program's own streams.
    if (posix_spawnp(&pid, "sox", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Compares the sample data alone: the formats read are not checked against each other, and headers
// laid out differently do not matter. False also when either file cannot be read.
bool sameSamples(const std::string& a, const std::string& b) {
    lyrovia::audio::WaveFormat fa, fb;
    std::vector<std::uint8_t> da, db;
    return lyrovia::audio::readWholeWave(a, fa, da) && lyrovia::audio::readWholeWave(b, fb, db) && da == db;
}

}  // namespace

int main() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("wave-mix-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string a = (dir / "three.wav").string(), b = (dir / "five.wav").string();
    const std::string ours = (dir / "ours.wav").string(), theirs = (dir / "sox.wav").string();
    std::printf("generating 3-minute and 5-minute 16-bit stereo 44.1 kHz files...\n");
    // The lengths differ on purpose for the mix: for the last two minutes only the second file has
    // samples.
    writeTestWave(a, 180, 220, 1);
    writeTestWave(b, 300, 330, 2);

    bool okOurs = false, okSox = false;
    // Each tool once to warm the page cache, then the timed runs.
    AudioMixFiles(a.c_str(), b.c_str(), ours.c_str());
    runSox(a, b, theirs);
    const int rounds = 3;
    // Starts above any real time, so the first round replaces it. Taking the minimum drops rounds
    // slowed by other work on the machine.
    double tOurs = 1e9, tSox = 1e9;
    for (int i = 0; i < rounds; ++i) {
        tOurs = std::min(
            tOurs, timeIt([&] { return AudioMixFiles(a.c_str(), b.c_str(), ours.c_str()) == 1; }, okOurs));
        tSox = std::min(tSox, timeIt([&] { return runSox(a, b, theirs); }, okSox));
    }
    if (!okOurs || !okSox) {
        std::fprintf(stderr, "mix failed (AudioMixFiles %s, sox %s)\n", okOurs ? "ok" : "failed",
                     okSox ? "ok" : "failed");
        std::filesystem::remove_all(dir);
        return 1;
    }
    std::printf("AudioMixFiles      : %.3f s (best of %d)\n", tOurs, rounds);
    std::printf("sox -m -v1 a -v1 b : %.3f s (best of %d)\n", tSox, rounds);
    // Ours over sox, so below 1 means ours is faster: 1.5 s against 3 s prints 0.50.
    std::printf("ratio ours/sox     : %.2f\n", tOurs / tSox);
    // Checks the files left by the last round, outside the timing; a difference is printed but the
    // exit code stays 0.
    std::printf("same samples       : %s\n", sameSamples(ours, theirs) ? "yes" : "no");
    std::filesystem::remove_all(dir);
    return 0;
}
