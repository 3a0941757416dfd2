// lyrovia-mp3: MP3 encoding and decoding from the command line, through the same code the program uses.
// Progress goes to stderr; Ctrl+C or SIGTERM stops a conversion, which then leaves no file behind.
#include "platform/codec/bit_rates.h"
#include "platform/codec/lame_library.h"
#include "platform/codec/lame_stream_encoder.h"
#include "platform/codec/mp3_results.h"
#include "platform/codec/wave_to_mp3.h"
#include "platform/process/stop_signals.h"
#include "riredar3/riredar3.h"
#include "tools/mp3/mp3_encoding.h"
#include "vuzu3vav/vuzu3vav.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

using namespace lyrovia;

namespace {

// Hands status back so that a caller can print and leave in one statement: 0 with stdout for
// requested help, 2 with stderr for a mistake.
int usage(FILE* to, int status) {
    std::fprintf(to, "usage: lyrovia-mp3 encode IN.wav OUT.mp3 [--bitrate K] [--encoder lame|system]\n"
                     "       lyrovia-mp3 decode IN.mp3 OUT.wav\n"
                     "       lyrovia-mp3 length IN.mp3\n"
                     "       lyrovia-mp3 bitrates IN.wav\n"
                     "encode: K in kbit/s (default 128); lame (default) is the LAME encoder, system the\n"
                     "system's MP3 encoder. length prints the playing time in milliseconds; bitrates the\n"
                     "rates each encoder offers for the wave.\n");
    return status;
}

// On a terminal the carriage return makes each figure overwrite the last, and the caller must end
// the line once the work is over. Elsewhere each figure gets a line of its own.
void showPercent(int percent) {
    std::fprintf(stderr, "\r%3d %%", percent);
    if (!::isatty(2)) std::fputc('\n', stderr);
    std::fflush(stderr);
}

// The result code appears only in the text; the exit status is 1 for each failure.
int fail(int code, const std::string& detail = "") {
    std::fprintf(stderr, "lyrovia-mp3: %s (code %d)%s%s\n", codec::describeMp3Result(code), code,
                 detail.empty() ? "" : ": ", detail.c_str());
    return 1;
}

// The signal is looked at first, so a conversion that was stopped ends with the signal's exit
// status and is not reported as a codec failure.
int finishRun(int code) {
    if (const int signal = process::stopSignal()) return process::exitStatusFor(signal);
    return code == 0 ? 0 : fail(code);
}

int encode(const std::string& in, const std::string& out, int kbps, bool lame) {
    std::string detail;
    const int code = tools::encodeWaveToMp3(in, out, kbps, lame, showPercent, detail);
    if (::isatty(2)) std::fputc('\n', stderr);
    // Only this path can add detail; finishRun knows just the code and takes the stopped and
    // successful runs.
    if (process::stopSignal() == 0 && code != 0) return fail(code, detail);
    return finishRun(code);
}

// Runs work on a thread of its own while this one shows its percentage and turns a stop signal into
// stop(). Returns work's result.
int runWithProgress(const std::function<int()>& work, const std::function<int()>& percent,
                    const std::function<void()>& stop) {
    const int result = tools::runWithProgress(work, percent, stop, showPercent);
    // Leaves the line that showPercent keeps rewriting, so that a following error message starts
    // on a fresh one.
    if (::isatty(2)) std::fputc('\n', stderr);
    return result;
}

// The lambda may hold in and out by reference because runWithProgress joins its thread before it
// returns.
int decode(const std::string& in, const std::string& out) {
    if (!IsMP3CodecFound()) return fail(codec::kNoSystemCodec, "no MP3 decoder");
    return finishRun(runWithProgress([&] { return ConvertMP3FileIntoWave(in.c_str(), out.c_str()); },
                                     [] { return GetStatus(); }, [] { StopConversion(); }));
}

int bitRates(const std::string& wave) {
    std::printf("lame:");
    for (int kbps : codec::lameBitRates(wave))
        std::printf(" %d", kbps);
    std::printf("\nsystem:");
    for (int kbps : codec::kCandidateBitRates) {
        unsigned char ok = 0;
        // The system encoder is asked in bit/s, so 128 goes in as 128000. A rate is listed only if
        // the call gives 0 and also sets ok.
        if (IsBitrateSupported(wave.c_str(), kbps * 1000, &ok) == 0 && ok) std::printf(" %d", kbps);
    }
    std::printf("\n");
    return 0;
}

// Accepts a whole decimal number from 1 to 100000 and leaves out alone otherwise: "192k" stops at
// the k, and an empty text gives 0, which is out of range. The upper limit also keeps kbps * 1000
// within an int.
bool parseInt(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || v <= 0 || v > 100000) return false;
    out = int(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before any work, so that a signal during a conversion is seen by the polling loop.
    process::catchStopSignals();
    if (argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")))
        return usage(stdout, 0);
    if (argc < 3) return usage(stderr, 2);
    const std::string command = argv[1];
    // A known command with the wrong number of arguments matches none of these lines and ends in
    // the usage at the encode check.
    if (command == "length" && argc == 3) {
        if (!IsConversionPossible(argv[2])) return fail(codec::kSourceInvalid, argv[2]);
        std::printf("%u\n", GetLengthOfMp3File(argv[2]));
        return 0;
    }
    if (command == "bitrates" && argc == 3) return bitRates(argv[2]);
    if (command == "decode" && argc == 4) return decode(argv[2], argv[3]);
    if (command != "encode" || argc < 4) return usage(stderr, 2);
    int kbps = 128;
    bool lame = true;
    for (int i = 4; i < argc; ++i) {
        const std::string option = argv[i];
        // parseInt stores straight into kbps. A missing or bad value makes the condition false, so
        // "--bitrate 0" ends as a bad option. When an option is repeated, the last one wins.
        if (option == "--bitrate" && i + 1 < argc && parseInt(argv[i + 1], kbps)) {
            ++i;
        } else if (option == "--encoder" && i + 1 < argc &&
                   (!std::strcmp(argv[i + 1], "lame") || !std::strcmp(argv[i + 1], "system"))) {
            // The increment steps onto the value, which the loop then passes over.
            lame = !std::strcmp(argv[++i], "lame");
        } else {
            std::fprintf(stderr, "lyrovia-mp3: bad option %s\n", option.c_str());
            return usage(stderr, 2);
        }
    }
    return encode(argv[2], argv[3], kbps, lame);
}
