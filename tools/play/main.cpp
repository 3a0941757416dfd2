// lyrovia-play: plays a song through the engine, as the main window drives it: zelProcessMessage every
// 100 ms, every posted message printed with a time stamp, and once a second the time, position and
// progress. Exits when the song ends; SIGINT and SIGTERM stop it first. With --capture the song is written
// to a wave file through the capture effect instead of being heard: as fast as the machine renders it, or
// at its own pace on the output device with --realtime. With --record-performance the voice is recorded
// from the input device for the song's length and saved behind the song as a performance file. A
// performance file plays with its recorded voice in step, --vocal-offset moving the voice's start against
// the song's. With --playlist the songs of a playlist file play one after the other, as the main window plays
// a playlist in sequence.
#include "engine/include/zeldmus32/zeldmus32.h"
#include "platform/messages/message_box.h"
#include "platform/messages/messages.h"
#include "platform/music/offline_output.h"
#include "platform/music/smf_loader.h"
#include "platform/music/soundfont.h"
#include "platform/process/stop_signals.h"
#include "tools/play/performance_take.h"
#include "tools/play/performance_voice.h"
#include "tools/play/play_script.h"
#include "tools/play/playlist_run.h"
#include "tools/play/wavetap_registration.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* messageName(std::uint32_t id) {
    switch (id) {
    case WM_ZEL_PROGRAM:
        return "WM_ZEL_PROGRAM";
    case WM_ZEL_NOTE:
        return "WM_ZEL_NOTE";
    case WM_ZEL_STARTED:
        return "WM_ZEL_STARTED";
    case WM_ZEL_ABORTED:
        return "WM_ZEL_ABORTED";
    case WM_ZEL_PAUSED:
        return "WM_ZEL_PAUSED";
    case WM_ZEL_PLAYING:
        return "WM_ZEL_PLAYING";
    case WM_ZEL_CLOSEDOWN:
        return "WM_ZEL_CLOSEDOWN";
    case WM_ZEL_ENDED:
        return "WM_ZEL_ENDED";
    default:
        return "message";
    }
}

// The usage goes to stdout when asked for, to stderr after a mistake.
void usage(std::FILE* to = stderr) {
    std::fprintf(
        to, "usage: lyrovia-play [options] song.mid\n"
            "       lyrovia-play [options] --playlist LIST.pl\n"
            "  --backend sdl|virtual     audio backend (default: LYROVIA_AUDIO, else sdl)\n"
            "  --device NAME             output device by description\n"
            "  --soundfont FILE          GM soundfont to play with\n"
            "  --tempo FACTOR            tempo factor (1.0 = the song's own)\n"
            "  --key SEMITONES           transposition\n"
            "  --master HUNDREDTHS_DB    master volume (0 = normal)\n"
            "  --volume CH=V             channel volume 0-127 (repeatable)\n"
            "  --instrument CH=P         program 0-127 for a channel (repeatable)\n"
            "  --script 'T:ACTION;...'   timed actions: pause, resume, rewind P, forward P, seek P,\n"
            "                            tempo F, key N, volume CH=V, instrument CH=P\n"
            "  --no-notes                do not print WM_ZEL_NOTE\n"
            "  --capture OUT.wav         write the song to a wave file (silently, as fast as it renders)\n"
            "  --realtime                capture at the song's own pace on the output device\n"
            "  --record-performance OUT.pfc\n"
            "                            record the voice from the input device while the song plays\n"
            "                            and save song and voice as a performance file\n"
            "  --monitor                 hear the voice while it is recorded\n"
            "  --echo MS                 echo on the heard voice (0-500 ms)\n"
            "  --vocal-offset MS         a performance's voice starts MS milliseconds after the song\n"
            "                            starts playing (negative: before the song)\n"
            "  --playlist LIST.pl        play the playlist's songs in order, each with these options\n"
            "                            (not with --capture or --record-performance)\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string songPath, device, scriptText, capturePath, performancePath, playlistPath;
    std::vector<std::string> songOptions;  // what each song of a playlist is played with
    bool monitor = false;
    int echo = 0;
    double tempo = 1.0;
    int key = 0, master = 0, vocalOffset = 0;
    bool printNotes = true, realtime = false;
    std::vector<std::int16_t> volumes(ZEL_MAX_TRACKS, -1);
    std::vector<std::uint16_t> instruments(ZEL_MAX_TRACKS, 0xFFFF);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "lyrovia-play: %s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        int ch = 0, v = 0;
        if (arg == "--backend") {
            ::setenv("LYROVIA_AUDIO", value().c_str(), 1);
        } else if (arg == "--device") {
            device = value();
        } else if (arg == "--soundfont") {
            lyrovia::music::setSoundfontSetting(value());
        } else if (arg == "--tempo") {
            tempo = std::atof(value().c_str());
        } else if (arg == "--key") {
            key = std::atoi(value().c_str());
        } else if (arg == "--master") {
            master = std::atoi(value().c_str());
        } else if (arg == "--volume" && parseChannelValue(value(), 127, ch, v)) {
            volumes[ch] = static_cast<std::int16_t>(v);
        } else if (arg == "--instrument" && parseChannelValue(value(), 127, ch, v)) {
            instruments[ch] = static_cast<std::uint16_t>(v);
        } else if (arg == "--script") {
            scriptText = value();
        } else if (arg == "--capture") {
            capturePath = value();
            if (capturePath.empty()) {
                std::fprintf(stderr, "lyrovia-play: --capture needs a file name\n");
                return 2;
            }
        } else if (arg == "--realtime") {
            realtime = true;
        } else if (arg == "--vocal-offset") {
            const std::string text = value();
            char* end = nullptr;
            const long ms = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || ms < -60000 || ms > 60000) {
                std::fprintf(stderr, "lyrovia-play: --vocal-offset takes milliseconds, -60000 to 60000\n");
                return 2;
            }
            vocalOffset = static_cast<int>(ms);
        } else if (arg == "--record-performance") {
            performancePath = value();
            if (performancePath.empty()) {
                std::fprintf(stderr, "lyrovia-play: --record-performance needs a file name\n");
                return 2;
            }
        } else if (arg == "--monitor") {
            monitor = true;
        } else if (arg == "--echo") {
            echo = std::atoi(value().c_str());
            if (echo < 0 || echo > 500) {
                std::fprintf(stderr, "lyrovia-play: --echo takes 0 to 500 ms\n");
                return 2;
            }
        } else if (arg == "--playlist") {
            playlistPath = value();
        } else if (arg == "--no-notes") {
            printNotes = false;
        } else if (arg == "-h" || arg == "--help") {
            usage(stdout);
            return 0;
        } else if (!arg.empty() && arg[0] != '-' && songPath.empty()) {
            songPath = arg;
        } else {
            std::fprintf(stderr, "lyrovia-play: bad argument %s\n", arg.c_str());
            usage();
            return 2;
        }
    }
    if (songPath.empty() == playlistPath.empty() ||
        (!playlistPath.empty() && (!capturePath.empty() || !performancePath.empty()))) {
        usage();
        return 2;
    }
    if (!playlistPath.empty()) {
        for (int i = 1; i < argc; ++i) {
            if (std::string(argv[i]) == "--playlist")
                ++i;
            else
                songOptions.push_back(argv[i]);
        }
        return lyrovia::play::playPlaylist("/proc/self/exe", songOptions, playlistPath);
    }
    std::string error;
    auto script = parsePlayScript(scriptText, error);
    if (!script) {
        std::fprintf(stderr, "lyrovia-play: script: %s\n", error.c_str());
        return 2;
    }
    // The engine reports a song it cannot load only by not starting it; say why up front.
    if (auto check = lyrovia::music::loadSegmentFromFile(songPath); !check.segment) {
        std::fprintf(stderr, "lyrovia-play: %s\n", check.error.c_str());
        return 1;
    }
    if (!capturePath.empty() && !performancePath.empty()) {
        std::fprintf(stderr, "lyrovia-play: --capture and --record-performance cannot go together\n");
        return 2;
    }
    if (!(tempo > 0)) {
        std::fprintf(stderr, "lyrovia-play: the tempo factor must be positive\n");
        return 2;
    }

    // Ctrl+C stops the song as its end would, so a capture is left a complete wave file.
    lyrovia::process::catchStopSignals();
    // The engine's error box (no sound card, or the sound device gone in the middle of the song) is
    // printed, and the run fails.
    bool engineError = false;
    lyrovia::messages::setMessageBoxPresenter([&](const lyrovia::messages::MessageBoxRequest& box) {
        std::fprintf(stderr, "lyrovia-play: %s: %s\n", box.caption.c_str(), box.text.c_str());
        engineError = true;
        return lyrovia::messages::defaultAnswer(box.flags);
    });
    const bool capture = !capturePath.empty();
    std::optional<WavetapRegistration> registration;
    if (capture) {
        registration.emplace();
        if (!registration->error().empty()) {
            std::fprintf(stderr, "lyrovia-play: the capture effect is not available: %s\n",
                         registration->error().c_str());
            return 1;
        }
    }

    if (realtime) lyrovia::music::setCaptureOutputProvider(&lyrovia::music::outputProvider());
    // A capture is the song alone, and a take hears the song alone; a performance otherwise plays with its
    // voice.
    PerformanceVoice voice;
    if (!capture && performancePath.empty() && !voice.open(songPath, error)) {
        std::fprintf(stderr, "lyrovia-play: %s\n", error.c_str());
        return 1;
    }
    bool voiceFailed = false;

    auto queue = lyrovia::messages::MessageQueue::create();
    if (!device.empty()) zelSetPlaybackDevice(nullptr, device.c_str());
    ZEL_HANDLE engine = zelInit(queue->handle());
    if (!engine) {
        std::fprintf(stderr, "lyrovia-play: the engine could not be created\n");
        return 1;
    }
    zelSetGlobalVolume(engine, master);
    // The recorder starts first, then the song: the take's start is the song's.
    std::optional<PerformanceTake> take;
    if (!performancePath.empty()) {
        take.emplace();
        if (std::string why; !take->start(queue->handle(), monitor, echo, why)) {
            std::fprintf(stderr, "lyrovia-play: the take could not start: %s\n", why.c_str());
            zelCloseDown(engine);
            return 1;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    auto startVoice = [&] {
        if (voice.start(queue->handle())) {
            std::printf("[%8.3f] voice started\n", elapsed());
        } else {
            std::fprintf(stderr, "lyrovia-play: Could not play performance.\n");
            voiceFailed = true;
        }
    };
    // Voice first: the song follows once the offset has passed, the voice's device messages handled
    // meanwhile.
    if (voice.present() && vocalOffset < 0) {
        startVoice();
        while (voice.playing() && elapsed() * 1000 < -vocalOffset) {
            lyrovia::messages::Message m;
            if (queue->waitAndTake(m, std::chrono::milliseconds(2))) voice.handle(m);
        }
    }
    if (zelPlay(engine, songPath.c_str(), key, volumes.data(), instruments.data(), tempo, capture ? 1 : 0,
                capture ? capturePath.c_str() : nullptr) != ZEL_OK) {
        std::fprintf(stderr, "lyrovia-play: the song could not be played\n");
        zelCloseDown(engine);
        return 1;
    }
    std::printf("[%8.3f] song started\n", elapsed());
    // Song first: the voice starts the offset after the song reports playing.
    bool voiceDue = voice.present() && vocalOffset >= 0 && !voiceFailed;
    double voiceAt = 0;
    // The voice to where the song has been moved.
    auto moveVoice = [&] {
        int32_t minutes = 0, seconds = 0;
        if (!voice.present() || voiceDue || zelGetTime(engine, &minutes, &seconds, nullptr) != ZEL_OK) return;
        voice.moveTo(queue->handle(), minutes * 60 + seconds);
        std::printf("[%8.3f] voice moved to %d s\n", elapsed(), minutes * 60 + seconds);
    };

    std::size_t nextAction = 0;
    double nextReport = 1.0;
    bool started = false, ended = false, captureLost = false;
    int stopSignal = 0;
    while (!ended && !captureLost) {
        if ((stopSignal = lyrovia::process::stopSignal()) != 0) {
            std::fprintf(stderr, "lyrovia-play: stopped by signal %d\n", stopSignal);
            break;
        }
        zelProcessMessage(engine);
        lyrovia::messages::Message m;
        while (queue->take(m)) {
            if (take && take->handle(m)) continue;
            if (voice.handle(m)) continue;
            if (m.id == WM_ZEL_STARTED && !started) voiceAt = elapsed() + vocalOffset / 1000.0;
            if (m.id == WM_ZEL_STARTED) started = true;
            // A capture announces itself with an end before the song starts: that one is not the song's.
            if (m.id == WM_ZEL_ENDED && started) ended = true;
            // The engine ends a capture that lost audio with an abort and keeps no file of it.
            if (capture && started && m.id == WM_ZEL_ABORTED && GetWaveDataSize(capturePath.c_str()) == 0)
                captureLost = true;
            if (m.id == WM_ZEL_NOTE && !printNotes) continue;
            std::printf("[%8.3f] %-16s wParam=%lu lParam=%ld\n", elapsed(), messageName(m.id),
                        static_cast<unsigned long>(m.wparam), static_cast<long>(m.lparam));
        }
        if (ended && voice.playing())
            std::printf("[%8.3f] voice stopped at %u ms\n", elapsed(), unsigned(voice.stop()));
        if (started && voiceDue && !ended && elapsed() >= voiceAt) {
            voiceDue = false;
            startVoice();
        }
        const double now = elapsed();
        if (!started && now > 5.0) {
            std::fprintf(stderr, "lyrovia-play: the song did not start (no sound output?)\n");
            break;
        }
        for (; nextAction < script->size() && (*script)[nextAction].at <= now; ++nextAction) {
            const PlayAction& a = (*script)[nextAction];
            ZEL_RESULT r = ZEL_OK;
            const char* what = "";
            switch (a.kind) {
            case PlayAction::Pause:
                what = "pause", r = zelPause(engine);
                voice.pause();
                break;
            case PlayAction::Resume:
                what = "resume";
                r = zelPlay(engine, songPath.c_str(), key, nullptr, nullptr, tempo, 0, nullptr);
                voice.pause();  // the same toggle: the voice goes on where it paused
                break;
            case PlayAction::Rewind:
                what = "rewind", r = zelRewind(engine, static_cast<int32_t>(a.value));
                moveVoice();
                break;
            case PlayAction::Forward:
                what = "forward", r = zelFastForward(engine, static_cast<int32_t>(a.value));
                moveVoice();
                break;
            case PlayAction::Seek: {
                what = "seek";
                int32_t length = 0;
                zelGetLength(engine, &length);
                r = zelRewindToRepeat(engine, static_cast<int32_t>(length * a.value / 100.0));
                moveVoice();
                break;
            }
            case PlayAction::Tempo:
                what = "tempo", r = zelSetTempo(engine, a.value);
                break;
            case PlayAction::Key:
                what = "key", r = zelSetTransposition(engine, static_cast<int16_t>(a.value));
                break;
            case PlayAction::Volume:
                what = "volume";
                volumes[a.channel] = static_cast<std::int16_t>(a.value);
                r = zelSetVolume(engine, volumes.data());
                break;
            case PlayAction::Instrument:
                what = "instrument";
                r = zelSetInstrument(engine, a.channel, static_cast<uint8_t>(a.value));
                break;
            }
            std::printf("[%8.3f] action %s %g -> %d\n", elapsed(), what, a.value, r);
        }
        if (now >= nextReport) {
            nextReport += 1.0;
            // The engine writes nothing while no song state sounds (before the start, after the end).
            int32_t minutes = 0, seconds = 0, position = -1, percent = 0;
            const ZEL_RESULT t = zelGetTime(engine, &minutes, &seconds, &position);
            zelGetProgress(engine, &percent);
            if (t == ZEL_OK && position >= 0)
                std::printf("[%8.3f] time %d:%02d position %d progress %d%%\n", now, minutes, seconds,
                            position, percent);
        }
        std::fflush(stdout);
        // A voice due soon is started on time, not at the next tenth of a second.
        double wait = 0.1;
        if (started && voiceDue) wait = std::clamp(voiceAt - elapsed(), 0.001, 0.1);
        if (!ended) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    if (voice.playing()) std::printf("[%8.3f] voice stopped at %u ms\n", elapsed(), unsigned(voice.stop()));
    if (captureLost)
        std::fprintf(stderr,
                     "lyrovia-play: the capture failed: not all of the song's audio could be written to %s\n",
                     capturePath.c_str());
    if (capture && ended) {
        ZEL_WAVEFORMAT format{};
        if (zelGetWaveFormat(engine, &format) == ZEL_OK)
            std::printf("[%8.3f] captured format %u Hz, %u channels, %u bits\n", elapsed(),
                        unsigned(format.samplesPerSec), unsigned(format.channels),
                        unsigned(format.bitsPerSample));
        const std::uint32_t bytes = GetWaveDataSize(capturePath.c_str());
        if (bytes == 0) {
            std::fprintf(stderr, "lyrovia-play: no audio was captured to %s\n", capturePath.c_str());
            ended = false;
        } else {
            std::printf("[%8.3f] captured %u bytes (%.3f s) to %s\n", elapsed(), unsigned(bytes),
                        format.avgBytesPerSec ? double(bytes) / format.avgBytesPerSec : 0.0,
                        capturePath.c_str());
        }
    }
    bool takeSaved = true;
    if (take) {
        take->stop();
        // The recorder hands its last buffers over before it closes.
        const double until = elapsed() + 5.0;
        lyrovia::messages::Message w;
        while (!take->closed() && elapsed() < until) {
            while (queue->take(w))
                take->handle(w);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::string why;
        takeSaved = !take->deviceLost() && ended && take->save(songPath, performancePath, why);
        if (take->deviceLost()) why = "the input device went away during the take";
        if (!ended && why.empty()) why = "the song did not play to its end";
        if (takeSaved)
            std::printf("[%8.3f] performance saved to %s\n", elapsed(), performancePath.c_str());
        else
            std::fprintf(stderr, "lyrovia-play: no performance saved: %s\n", why.c_str());
    }
    zelCloseDown(engine);
    lyrovia::messages::Message m;
    while (queue->take(m))
        std::printf("[%8.3f] %s\n", elapsed(), messageName(m.id));
    if (stopSignal) return lyrovia::process::exitStatusFor(stopSignal);
    return ended && !engineError && takeSaved && !voiceFailed ? 0 : 1;
}
