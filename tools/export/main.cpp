// lyrovia-export: a song or a performance exported to one wave or MP3 file without the window, by the
// program's own steps: the engine renders the song through the capture effect (as fast as the machine
// allows), the performance's voice is converted to the engine's format meanwhile, the two are mixed, and
// an MP3 is encoded from the result. A song without a voice renders straight to the target.
//
// Progress goes to stderr. The target is written beside its place and renamed in only when whole, so a
// failure, Ctrl+C or SIGTERM leaves the old target (or none) and no partial file; the temporary files go
// with the program.
#include "engine/include/zeldmus32/zeldmus32.h"
#include "platform/audio/device_service.h"
#include "platform/codec/bit_rates.h"
#include "platform/codec/mp3_results.h"
#include "platform/fs/write_beside.h"
#include "platform/messages/message_box.h"
#include "platform/messages/messages.h"
#include "platform/music/smf_loader.h"
#include "platform/music/soundfont.h"
#include "platform/process/stop_signals.h"
#include "song/include/song/lyrics.h"
#include "song/include/song/performance_file.h"
#include "tools/mp3/mp3_encoding.h"
#include "tools/play/wavetap_registration.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

using namespace lyrovia;
namespace service = lyrovia::audio::service;

namespace {

constexpr auto kPoll = std::chrono::milliseconds(10);
constexpr auto kStartLimit = std::chrono::seconds(10);

int usage(FILE* to, int status) {
    std::fprintf(
        to,
        "usage: lyrovia-export SONG_OR_PERFORMANCE OUT.wav|OUT.mp3 [--bitrate K] [--encoder lame|system]\n"
        "                      [--soundfont FILE] [--quiet]\n"
        "Renders the song (.mid, .kar, .rmi) or the performance (.pfc: the song mixed with its recorded\n"
        "voice) into one wave file, or an MP3 file at K kbit/s (default 128) through the LAME encoder\n"
        "(default) or the system's encoder. --quiet shows no progress, only errors.\n");
    return status;
}

void complain(const std::string& text) { std::fprintf(stderr, "lyrovia-export: %s\n", text.c_str()); }

// One line per stage: updated in place on a terminal, a line per step otherwise.
class Progress {
public:
    bool quiet = false;
    void show(const char* stage, int percent) {
        if (quiet || (std::strcmp(stage, stage_) == 0 && percent == percent_)) return;
        stage_ = stage;
        percent_ = percent;
        std::fprintf(stderr, "\r%-34s %3d %%", stage, percent);
        if (!::isatty(2)) std::fputc('\n', stderr);
        std::fflush(stderr);
    }
    void end() {
        if (::isatty(2) && percent_ >= 0) std::fputc('\n', stderr);
        percent_ = -1;
    }

private:
    const char* stage_ = "";
    int percent_ = -1;
};

// The private folder of the temporary files, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lyrovia-export-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    bool ok() const { return !path_.empty(); }
    std::string file(const char* name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct Options {
    std::string input, output;
    int kbps = 128;
    bool lame = true;
    bool mp3 = false;
    bool quiet = false;
};

bool parseKbps(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || v <= 0 || v > 100000) return false;
    out = int(v);
    return true;
}

std::string lowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// The performance's recorded voice copied into `voice`; false for a plain song. A voice that cannot be
// read is reported and the song exported alone, as the program loads such a performance.
bool extractVoice(const std::string& input, const std::string& voice) {
    int tempo = 120;
    std::uint32_t songPart = 0;
    song::FreeLyricList(song::ExtractLyrics(input, ".MID", tempo, songPart));
    if (songPart == 0) return false;
    if (FILE* f = std::fopen(voice.c_str(), "wb")) std::fclose(f);
    switch (song::ReadVoiceChunk(input, songPart, voice)) {
    case song::VoiceChunkRead::Read:
        return true;
    case song::VoiceChunkRead::NoChunk:
        return false;
    case song::VoiceChunkRead::Empty:
    case song::VoiceChunkRead::CopyFailed:
        complain("the recorded voice of " + input + " cannot be read; the song is exported without it");
        return false;
    }
    return false;
}

// The engine rendering the song into a wave through the capture effect, and the voice conversion that
// runs meanwhile.
class Render {
public:
    explicit Render(Progress& progress) : progress_(progress) {}
    ~Render() {
        if (conversion_) service::AbortACMConversion(conversion_);
        if (engine_) zelCloseDown(engine_);
    }

    // Renders song into wave; with a voice, converts it into convertedVoice in the engine's format. False,
    // said why, on failure or a stop signal.
    bool run(const std::string& song, const std::string& wave, const std::string& voice,
             const std::string& convertedVoice) {
        engine_ = zelInit(queue_->handle());
        if (!engine_) return fail("the engine could not be created");
        if (zelPlay(engine_, song.c_str(), 0, nullptr, nullptr, 1.0, 1, wave.c_str()) != ZEL_OK)
            return fail("Could not initialize Conversion");
        const auto begun = std::chrono::steady_clock::now();
        bool started = false, ended = false, voiceDone = voice.empty();
        while (!ended || !voiceDone) {
            if (process::stopSignal()) return false;
            zelProcessMessage(engine_);
            messages::Message m;
            while (queue_->take(m)) {
                if (m.id == WM_ZEL_STARTED && !started) {
                    started = true;
                    if (!voice.empty() && !startVoice(voice, convertedVoice)) return false;
                }
                // A capture announces itself with an end before the song starts: that one is not the song's.
                if (m.id == WM_ZEL_ENDED && started) ended = true;
                if (m.id == WM_ZEL_ABORTED && started)
                    return fail("the song could not be rendered whole: its wave could not be written (is the "
                                "disk full?)");
            }
            if (!started && std::chrono::steady_clock::now() - begun > kStartLimit)
                return fail("the song did not start");
            if (started && !ended) {
                int32_t percent = 0;
                zelGetProgress(engine_, &percent);
                progress_.show("Converting MIDI to PCM format...", std::clamp<int>(percent, 0, 99));
            }
            if (conversion_) {
                int percent = 0;
                const int status = service::GetACMStatus(conversion_, &percent);
                if (status == service::ACM_STATUS_FAILED) {
                    conversion_ = 0;
                    // It runs beside the render and writes as much, so a full disk may stop it first.
                    return fail("ERROR: Failed to convert the format of recorded wave. (is the disk full?)");
                }
                if (status == service::ACM_STATUS_DONE) {
                    conversion_ = 0;
                    voiceDone = true;
                }
            }
            if (!ended || !voiceDone) std::this_thread::sleep_for(kPoll);
        }
        // Taking the capture effect out completes the wave file.
        zelStop(engine_);
        progress_.show("Converting MIDI to PCM format...", 100);
        progress_.end();
        if (GetWaveDataSize(wave.c_str()) == 0) return fail("no audio was rendered (is the disk full?)");
        return true;
    }

private:
    bool startVoice(const std::string& voice, const std::string& convertedVoice) {
        ZEL_WAVEFORMAT format{};
        if (zelGetWaveFormat(engine_, &format) != ZEL_OK) return fail("Failed to prepare the output wave");
        WaveFormat target;
        static_assert(sizeof format == WaveFormat::kSize);
        target.formatTag = format.formatTag;
        target.channels = format.channels;
        target.samplesPerSec = format.samplesPerSec;
        target.avgBytesPerSec = format.avgBytesPerSec;
        target.blockAlign = format.blockAlign;
        target.bitsPerSample = format.bitsPerSample;
        conversion_ = service::ACMBeginConvertPCMEx(voice.c_str(), convertedVoice.c_str(), &target);
        if (!conversion_)
            return fail("Failed to prepare the output wave: the recorded voice cannot be converted");
        return true;
    }
    bool fail(const std::string& why) {
        progress_.end();
        complain(why);
        return false;
    }

    Progress& progress_;
    std::shared_ptr<messages::MessageQueue> queue_ = messages::MessageQueue::create();
    ZEL_HANDLE engine_ = nullptr;
    service::ConversionHandle conversion_ = 0;
};

// The engine's mixer: the converted voice first (the output takes its format), then the song.
bool mix(const std::string& voice, const std::string& song, const std::string& output, Progress& progress) {
    ZEL_MIX_HANDLE job = zelMixWaves(voice.c_str(), song.c_str(), output.c_str());
    if (!job) {
        complain("ERROR: Failed to initiate Mixing of Wave files.");
        return false;
    }
    for (;;) {
        if (process::stopSignal()) {
            zelCloseDownMixing(job);
            return false;
        }
        int32_t percent = 0;
        const ZEL_RESULT status = zelGetMixingProgress(job, &percent);
        if (status == ZEL_MIX_DONE || status == ZEL_MIX_FAILED) {
            zelCloseDownMixing(job);
            progress.show("Mixing the performance and the Midi...", status == ZEL_MIX_DONE ? 100 : percent);
            progress.end();
            if (status == ZEL_MIX_FAILED) complain("ERROR: Failed to get mixing status. (is the disk full?)");
            return status == ZEL_MIX_DONE;
        }
        progress.show("Mixing the performance and the Midi...", std::clamp<int>(percent, 0, 99));
        std::this_thread::sleep_for(kPoll);
    }
}

int run(const Options& options) {
    if (!std::filesystem::is_regular_file(options.input) || ::access(options.input.c_str(), R_OK) != 0) {
        complain("cannot read " + options.input);
        return 1;
    }
    if (auto check = music::loadSegmentFromFile(options.input); !check.segment) {
        complain(options.input + ": " + check.error);
        return 1;
    }
    ScratchFolder scratch;
    if (!scratch.ok()) {
        complain("no temporary folder could be made");
        return 1;
    }
    WavetapRegistration registration;
    if (!registration.error().empty()) {
        complain("the capture effect is not available: " + registration.error());
        return 1;
    }
    // The engine's error box (no sound output, for one) is printed, and the run fails.
    messages::setMessageBoxPresenter([](const messages::MessageBoxRequest& box) {
        complain(box.caption + ": " + box.text);
        return messages::defaultAnswer(box.flags);
    });

    Progress progress;
    progress.quiet = options.quiet;
    const std::string voice = scratch.file("voice.wav");
    const bool hasVoice = extractVoice(options.input, voice);
    const std::string convertedVoice = scratch.file("voice-converted.wav");
    const std::string rendered = scratch.file("render.wav");
    // The wave the export ends in: the target itself for a wave, else a temporary one to encode from.
    auto makeWave = [&](const std::string& wave) {
        Render render(progress);
        if (!render.run(options.input, hasVoice ? rendered : wave, hasVoice ? voice : "", convertedVoice))
            return false;
        return !hasVoice || mix(convertedVoice, rendered, wave, progress);
    };

    bool ok = false;
    if (!options.mp3) {
        // The capture or the mix writes a file beside the target, renamed in only when whole.
        ok = std::filesystem::exists(std::filesystem::absolute(options.output).parent_path());
        if (!ok) complain("the folder of " + options.output + " does not exist");
        ok = ok && fs::writeBesideAndRename(options.output, makeWave, 0644);
        if (!ok && !process::stopSignal() && std::filesystem::exists(options.output) &&
            ::access(options.output.c_str(), W_OK) != 0)
            complain(options.output + " cannot be written");
        else if (!ok && !process::stopSignal())
            complain("no file is saved");
    } else {
        const std::string wave = scratch.file("export.wav");
        ok = makeWave(wave);
        if (ok && options.lame) {
            const auto rates = codec::lameBitRates(wave);
            if (std::find(rates.begin(), rates.end(), options.kbps) == rates.end()) {
                std::string offered;
                for (int r : rates)
                    offered += " " + std::to_string(r);
                complain("the LAME encoder does not offer " + std::to_string(options.kbps) +
                         " kbit/s for this audio; it offers" + offered);
                ok = false;
            }
        }
        if (ok) {
            std::string detail;
            const int code = tools::encodeWaveToMp3(
                wave, options.output, options.kbps, options.lame,
                [&](int percent) { progress.show("Converting to Mp3...", percent); }, detail);
            progress.end();
            ok = code == 0;
            if (!ok && !process::stopSignal())
                complain(std::string(codec::describeMp3Result(code)) + " (code " + std::to_string(code) +
                         ")" + (detail.empty() ? "" : ": " + detail));
        }
        if (!ok && !process::stopSignal()) complain("An error has occurred while saving Mp3 file.");
    }
    if (const int signal = process::stopSignal()) {
        progress.end();
        complain("stopped by signal " + std::to_string(signal) + "; no file is saved");
        return process::exitStatusFor(signal);
    }
    if (!ok) return 1;
    if (!options.quiet) std::fprintf(stderr, "%s is saved successfully.\n", options.output.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stderr, nullptr, _IOLBF, 0);
    process::catchStopSignals();
    // Nothing is heard: the engine renders on its capture output, and the performance it makes before
    // the song needs no sound card either.
    ::setenv("LYROVIA_AUDIO", "virtual", 1);
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") return usage(stdout, 0);
        if (arg == "--bitrate" && i + 1 < argc && parseKbps(argv[i + 1], options.kbps)) {
            ++i;
        } else if (arg == "--encoder" && i + 1 < argc &&
                   (!std::strcmp(argv[i + 1], "lame") || !std::strcmp(argv[i + 1], "system"))) {
            options.lame = !std::strcmp(argv[++i], "lame");
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--soundfont" && i + 1 < argc) {
            music::setSoundfontSetting(argv[++i]);
        } else if (!arg.empty() && arg[0] != '-' && options.input.empty()) {
            options.input = arg;
        } else if (!arg.empty() && arg[0] != '-' && options.output.empty()) {
            options.output = arg;
        } else {
            complain("bad argument " + arg);
            return usage(stderr, 2);
        }
    }
    if (options.input.empty() || options.output.empty()) return usage(stderr, 2);
    const std::string ext = lowerExtension(options.output);
    if (ext != ".wav" && ext != ".mp3") {
        complain("the target must end in .wav or .mp3: " + options.output);
        return 2;
    }
    options.mp3 = ext == ".mp3";
    return run(options);
}
