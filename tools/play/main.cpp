// lyrovia-play: plays a song through the engine, as the main window drives it: zelProcessMessage every
// 100 ms, every posted message printed with a time stamp, and once a second the time, position and
// progress. Exits when the song ends; SIGINT and SIGTERM stop it first. With --capture the song is written
// to a wave file through the capture effect instead of being heard. With --playlist the songs of a
// playlist file play one after the other, as the main window plays a playlist in sequence.
#include "app/session/playlist_file.h"
#include "engine/include/zeldmus32/zeldmus32.h"
#include "platform/messages/message_box.h"
#include "platform/messages/messages.h"
#include "platform/music/smf_loader.h"
#include "platform/music/soundfont.h"
#include "platform/process/stop_signals.h"
#include "tools/play/play_script.h"
#include "tools/play/wavetap_registration.h"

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

void usage() {
    std::fprintf(stderr,
                 "usage: lyrovia-play [options] song.mid\n"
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
                 "  --capture OUT.wav         write the song to a wave file (silently, in real time)\n"
                 "  --playlist LIST.pl        play the playlist's songs in order (not with --capture)\n");
}

// The songs of a playlist file, as the playlist window reads it; empty (after saying why) when it gives
// none.
std::optional<std::vector<std::string>> readPlaylist(const std::string& path) {
    using Outcome = lyrovia::gui::PlaylistFileRead::Outcome;
    const lyrovia::gui::PlaylistFileRead read = lyrovia::gui::readPlaylistFile(path);
    switch (read.outcome) {
    case Outcome::Read:
        break;
    case Outcome::NoList:
        std::fprintf(stderr, "lyrovia-play: %s is not a playlist: it has no [FILE-LIST] section\n",
                     path.c_str());
        return std::nullopt;
    case Outcome::TooLarge:
        std::fprintf(stderr, "lyrovia-play: %s is too large to be a playlist\n", path.c_str());
        return std::nullopt;
    case Outcome::Unreadable:
        std::fprintf(stderr, "lyrovia-play: cannot read the playlist %s\n", path.c_str());
        return std::nullopt;
    }
    if (read.invalid > 0)
        std::fprintf(stderr, "lyrovia-play: %d entries of %s are missing or not songs, and are left out\n",
                     read.invalid, path.c_str());
    if (read.paths.empty()) {
        std::fprintf(stderr, "lyrovia-play: %s has no songs to play\n", path.c_str());
        return std::nullopt;
    }
    return read.paths;
}

}  // namespace

int main(int argc, char** argv) {
    std::string songPath, device, scriptText, capturePath, playlistPath;
    double tempo = 1.0;
    int key = 0, master = 0;
    bool printNotes = true;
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
        } else if (arg == "--playlist") {
            playlistPath = value();
        } else if (arg == "--no-notes") {
            printNotes = false;
        } else if (arg == "-h" || arg == "--help") {
            usage();
            return 0;
        } else if (!arg.empty() && arg[0] != '-' && songPath.empty()) {
            songPath = arg;
        } else {
            std::fprintf(stderr, "lyrovia-play: bad argument %s\n", arg.c_str());
            usage();
            return 2;
        }
    }
    if (songPath.empty() == playlistPath.empty() || (!playlistPath.empty() && !capturePath.empty())) {
        usage();
        return 2;
    }
    std::vector<std::string> songs{songPath};
    if (!playlistPath.empty()) {
        const auto list = readPlaylist(playlistPath);
        if (!list) return 1;
        songs = *list;
    }
    std::string error;
    auto script = parsePlayScript(scriptText, error);
    if (!script) {
        std::fprintf(stderr, "lyrovia-play: script: %s\n", error.c_str());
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

    auto queue = lyrovia::messages::MessageQueue::create();
    if (!device.empty()) zelSetPlaybackDevice(nullptr, device.c_str());
    ZEL_HANDLE engine = zelInit(queue->handle());
    if (!engine) {
        std::fprintf(stderr, "lyrovia-play: the engine could not be created\n");
        return 1;
    }
    zelSetGlobalVolume(engine, master);
    // One song from its start to its end (or a stop signal), its messages printed as they come.
    struct SongRun {
        bool ended = false;
        int stopSignal = 0;
    };
    auto playSong = [&](const std::string& song) {
        SongRun run;
        // The engine reports a song it cannot load only by not starting it; say why up front.
        if (auto check = lyrovia::music::loadSegmentFromFile(song); !check.segment) {
            std::fprintf(stderr, "lyrovia-play: %s: %s\n", song.c_str(), check.error.c_str());
            return run;
        }
        const auto start = std::chrono::steady_clock::now();
        auto elapsed = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        if (zelPlay(engine, song.c_str(), key, volumes.data(), instruments.data(), tempo, capture ? 1 : 0,
                    capture ? capturePath.c_str() : nullptr) != ZEL_OK) {
            std::fprintf(stderr, "lyrovia-play: the song could not be played\n");
            return SongRun{};
        }

        std::size_t nextAction = 0;
        double nextReport = 1.0;
        bool started = false, ended = false, captureLost = false;
        while (!ended && !captureLost) {
            if ((run.stopSignal = lyrovia::process::stopSignal()) != 0) {
                std::fprintf(stderr, "lyrovia-play: stopped by signal %d\n", run.stopSignal);
                break;
            }
            zelProcessMessage(engine);
            lyrovia::messages::Message m;
            while (queue->take(m)) {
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
                    break;
                case PlayAction::Resume:
                    what = "resume";
                    r = zelPlay(engine, song.c_str(), key, nullptr, nullptr, tempo, 0, nullptr);
                    break;
                case PlayAction::Rewind:
                    what = "rewind", r = zelRewind(engine, static_cast<int32_t>(a.value));
                    break;
                case PlayAction::Forward:
                    what = "forward", r = zelFastForward(engine, static_cast<int32_t>(a.value));
                    break;
                case PlayAction::Seek: {
                    what = "seek";
                    int32_t length = 0;
                    zelGetLength(engine, &length);
                    r = zelRewindToRepeat(engine, static_cast<int32_t>(length * a.value / 100.0));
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
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (captureLost)
            std::fprintf(
                stderr,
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
        run.ended = ended;
        return run;
    };
    // A song that cannot be played is said and the next one plays; the run then fails.
    bool allEnded = true;
    int stopSignal = 0;
    for (std::size_t i = 0; i < songs.size() && !stopSignal; ++i) {
        if (songs.size() > 1 || !playlistPath.empty())
            std::printf("song %zu of %zu: %s\n", i + 1, songs.size(), songs[i].c_str());
        const SongRun run = playSong(songs[i]);
        allEnded = allEnded && run.ended;
        stopSignal = run.stopSignal;
    }
    zelCloseDown(engine);
    lyrovia::messages::Message m;
    while (queue->take(m))
        std::printf("%s\n", messageName(m.id));
    if (stopSignal) return lyrovia::process::exitStatusFor(stopSignal);
    return allEnded && !engineError ? 0 : 1;
}
