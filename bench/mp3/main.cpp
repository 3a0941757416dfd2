// MP3 encoding and decoding against the reference programs, in one run on the same generated 3-minute
// 16-bit stereo 44.1 kHz wave:
//   encode: our wave -> MP3 conversion through the LAME stream library at 128 kbit/s against the `lame`
//           program at the same settings (stereo, constant rate, high quality, CRC, not original);
//   decode: our MP3 -> wave against `mpg123 -w`, both on the MP3 we made.
// Each side runs five times, the sides alternating; the medians of wall time are compared.
#include "platform/audio/wave_file_reader.h"
#include "platform/codec/lame_stream_encoder.h"
#include "platform/codec/wave_to_mp3.h"
#include "platform/core/little_endian.h"
#include "vuzu3vav/vuzu3vav.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// POSIX leaves the declaration of environ to the program; runProgram hands it to each child so
// that the tools run in the caller's environment.
extern char** environ;

namespace {

// Odd, so that median returns a measured middle value: with 5 rounds it takes v[2], the third
// smallest.
constexpr int kRounds = 5;
// Sets both the length of the wave and the real-time factor in the report. At 4 bytes a frame, 180
// s make 7,938,000 frames and 31,752,000 bytes, well inside the 32-bit size fields.
constexpr int kSeconds = 180;

// RIFF sizes are little-endian, so the value goes through a byte array instead of being written
// from memory in the host's order.
void put32(std::ofstream& out, std::uint32_t v) {
    std::uint8_t b[4];
    lyrovia::writeLe32(b, v);
    out.write(reinterpret_cast<const char*>(b), 4);
}

// A chord with a moving melody and some noise: enough going on that the encoder works as on music.
void writeMusicWave(const std::string& path) {
    const std::uint32_t rate = 44100, frames = rate * kSeconds, bytes = frames * 4;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size counts all that follows the field itself: 4 bytes of "WAVE", 8 + 16 of the
    // format chunk and 8 of the data chunk's header make the 36, then the samples.
    put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(out, lyrovia::WaveFormat::kPcmSize);
    const auto format = lyrovia::makePcmFormat(rate, 2, 16).toBytes();
    out.write(reinterpret_cast<const char*>(format.data()), lyrovia::WaveFormat::kPcmSize);
    out.write("data", 4);
    put32(out, bytes);
    std::vector<char> block;
    std::uint32_t x = 1;
    const double notes[] = {261.6, 293.7, 329.6, 349.2, 392.0, 440.0, 493.9, 523.3};
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        // rate / 4 is 11,025 frames, so the note changes four times a second and the tune repeats
        // every 2 seconds; frame 22,050 gives index 2, 329.6 Hz.
        const double melody = notes[(i / (rate / 4)) % 8];
        // A linear congruential generator that relies on unsigned wrap-around at 32 bits. The
        // fixed start value gives the same wave on each run, and only the upper 16 bits are used
        // because the low bits of such a generator repeat quickly.
        x = x * 1664525u + 1013904223u;
        // The shifted value lies in 0..65535, so the noise runs from -750 to just under 750.
        const double noise = (double(x >> 16) / 65536.0 - 0.5) * 1500;
        const double chord = 5000 * (std::sin(2 * M_PI * 130.8 * t) + std::sin(2 * M_PI * 164.8 * t));
        // The peaks stay within 10,000 + 9,000 + 750 = 19,750, so the clamp below is only a guard.
        // The noise is added on the left and subtracted on the right, which keeps the channels
        // different.
        const int l = int(std::lround(chord + 9000 * std::sin(2 * M_PI * melody * t) + noise));
        const int r = int(std::lround(chord + 7000 * std::sin(2 * M_PI * melody * 1.5 * t) - noise));
        for (int v : {l, r}) {
            std::uint8_t sample[2];
            lyrovia::writeSample16(sample, std::int16_t(std::clamp(v, -32768, 32767)));
            block.insert(block.end(), sample, sample + 2);
        }
        // Each frame adds 4 bytes, so the block is written at exactly 65,536 bytes, after 16,384
        // frames.
        if (block.size() >= 65536) {
            out.write(block.data(), std::streamsize(block.size()));
            block.clear();
        }
    }
    // Writes the 8,144 frames left after 484 full blocks; without them the file would be shorter
    // than its header says.
    out.write(block.data(), std::streamsize(block.size()));
}

// Seconds of wall time; negative when run fails.
double timed(const std::function<bool()>& run) {
    // The steady clock is not moved by changes to the system time, so a difference cannot come out
    // negative and be taken for a failed run.
    const auto start = std::chrono::steady_clock::now();
    const bool ok = run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok ? seconds : -1;
}

// Takes the strings by value because argv needs writable pointers into them; args must stay alive
// and unchanged until the spawn call has returned.
bool runProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The tools' output is discarded so that it neither mixes with the report nor adds terminal
    // time to the measurement.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // Searches PATH for the program and returns the error number itself instead of setting errno.
    const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The exit code has a meaning only after a normal exit, so a child ended by a signal counts as
    // failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Sorts its own copy. The list must not be empty; for an even count it would give the upper of the
// two middle values.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs each side kRounds times, alternating, after one untimed run of each; false when a run failed.
bool compare(const char* what, const std::function<bool()>& ours, const char* theirsName,
             const std::function<bool()>& theirs, double& tOurs, double& tTheirs) {
    // These runs bring files and programs into the page cache, and stop the comparison early when
    // a tool is missing.
    if (!ours() || !theirs()) {
        std::fprintf(stderr, "%s: a run failed\n", what);
        return false;
    }
    std::vector<double> a, b;
    for (int i = 0; i < kRounds; ++i) {
        a.push_back(timed(ours));
        b.push_back(timed(theirs));
        // A negative time is how timed reports failure; it must not reach the median, where it
        // would sort first as the fastest run.
        if (a.back() < 0 || b.back() < 0) {
            std::fprintf(stderr, "%s: a run failed\n", what);
            return false;
        }
    }
    tOurs = median(a);
    tTheirs = median(b);
    std::printf("%s\n", what);
    std::printf("  %-21s : %.3f s (median of %d)\n", "ours", tOurs, kRounds);
    std::printf("  %-21s : %.3f s (median of %d)\n", theirsName, tTheirs, kRounds);
    // Theirs over ours, so above 1 means ours is faster: 2 s against 3 s prints 1.50x and 90x real
    // time.
    std::printf("  speed ours/theirs     : %.2fx (%.0fx real time)\n", tTheirs / tOurs, kSeconds / tOurs);
    return true;
}

// The error_code overload does not throw; a file that cannot be measured counts as 0 bytes.
std::size_t fileSize(const std::string& path) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(path, ec);
    return ec ? 0 : std::size_t(n);
}

}  // namespace

int main() {
    // The process id keeps the files of two benchmarks running at once apart.
    const auto dir = std::filesystem::temp_directory_path() / ("mp3-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string wave = (dir / "music.wav").string();
    const std::string ours = (dir / "ours.mp3").string(), theirs = (dir / "lame.mp3").string();
    const std::string oursWave = (dir / "ours.wav").string(), theirsWave = (dir / "mpg123.wav").string();
    std::printf("generating a %d-second 16-bit stereo 44.1 kHz wave...\n", kSeconds);
    writeMusicWave(wave);

    double a = 0, b = 0;
    const bool encoded = compare(
        "encode at 128 kbit/s",
        [&] {
            // Made anew inside the timed function, so no encoder state carries over between rounds
            // and the setup is part of our time.
            lyrovia::codec::ConversionControl control;
            lyrovia::codec::LameStreamEncoder encoder;
            return lyrovia::codec::convertWaveToMp3(wave, ours, 128, encoder, control) == 0;
        },
        "lame -b 128 -m s -q 2",
        [&] {
            return runProgram(
                {"lame", "--quiet", "-b", "128", "--cbr", "-m", "s", "-q", "2", "-p", "-o", wave, theirs});
        },
        a, b);
    if (encoded)
        std::printf("  MP3 sizes             : ours %zu bytes, lame %zu bytes\n", fileSize(ours),
                    fileSize(theirs));

    // Decoding reads the MP3 left by our last encoding round, so it is skipped when encoding
    // failed.
    const bool decoded =
        encoded &&
        compare(
            "decode the 128 kbit/s MP3",
            [&] { return ConvertMP3FileIntoWave(ours.c_str(), oursWave.c_str()) == 0; }, "mpg123 -w",
            [&] {
                return runProgram({"mpg123", "-q", "-w", theirsWave, ours});
            },
            a, b);
    if (decoded) {
        lyrovia::WaveFormat f1, f2;
        std::vector<std::uint8_t> d1, d2;
        const bool read = lyrovia::audio::readWholeWave(oursWave, f1, d1) &&
                          lyrovia::audio::readWholeWave(theirsWave, f2, d2);
        // A 16-bit stereo frame is 4 bytes. The counts may differ from the source, since MP3
        // stores whole frames of 1,152 samples and encoders add delay and padding.
        std::printf("  decoded frames        : ours %zu, mpg123 %zu, source %d\n", d1.size() / 4,
                    d2.size() / 4, 44100 * kSeconds);
        // Needs both reads to succeed, as two buffers left empty by failed reads would compare
        // equal. A "no" is only reported and does not change the exit code.
        std::printf("  same samples          : %s\n", read && d1 == d2 ? "yes" : "no");
    }
    std::filesystem::remove_all(dir);
    return encoded && decoded ? 0 : 1;
}
