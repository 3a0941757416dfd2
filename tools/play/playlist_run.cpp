/*
 * Plays a playlist by running the program once per song, one child process at a time. The list is
 * read and checked first; then each song is spawned, polled until it exits, and its result folded
 * into the exit status. A stop signal is passed to the running child, and the list ends once that
 * child is gone.
 */
#include "tools/play/playlist_run.h"

#include "app/session/playlist_file.h"
#include "platform/process/stop_signals.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <thread>

extern char** environ;

namespace lyrovia::play {

namespace {

// The songs of the list; none (after saying why) when it gives none.
std::optional<std::vector<std::string>> readPlaylist(const std::string& path) {
    using Outcome = gui::PlaylistFileRead::Outcome;
    const gui::PlaylistFileRead read = gui::readPlaylistFile(path);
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
    // Left-out entries are only reported; the remaining songs still play.
    if (read.invalid > 0)
        std::fprintf(stderr, "lyrovia-play: %d entries of %s are missing or not songs, and are left out\n",
                     read.invalid, path.c_str());
    if (read.paths.empty()) {
        std::fprintf(stderr, "lyrovia-play: %s has no songs to play\n", path.c_str());
        return std::nullopt;
    }
    return read.paths;
}

// How a child finished: ended means it exited with status 0, and a nonzero stopSignal makes
// playPlaylist stop. The defaults stand for a song that could not be started.
struct SongRun {
    bool ended = false;
    int stopSignal = 0;
};

// One song played by a copy of this program; a stop signal reaching us is handed on to it.
SongRun playOne(const std::string& program, const std::vector<std::string>& options,
                const std::string& song) {
    std::vector<std::string> args{program};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(song);
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here until the spawn.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Flushed so that our lines, such as "song 1 of 3", appear ahead of the child's output even
    // when stdout is buffered.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "lyrovia-play: cannot start %s for %s\n", program.c_str(), song.c_str());
        return {};
    }
    SongRun run;
    int status = 0;
    bool handedOn = false;
    // Polled without blocking, so that a stop signal is noticed within about 20 ms instead of when
    // the song ends.
    while (waitpid(child, &status, WNOHANG) == 0) {
        // handedOn lets the signal be sent once, though the loop goes on until the child has
        // exited.
        if (const int signal = process::stopSignal(); signal != 0 && !handedOn) {
            run.stopSignal = signal;
            kill(child, signal);
            handedOn = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // A child killed by a signal that did not come through us ends the list as well, with that
    // signal's status.
    if (WIFSIGNALED(status) && !run.stopSignal) run.stopSignal = WTERMSIG(status);
    return run;
}

}  // namespace

int playPlaylist(const std::string& program, const std::vector<std::string>& options,
                 const std::string& listPath) {
    const auto songs = readPlaylist(listPath);
    if (!songs) return 1;
    process::catchStopSignals();
    bool allEnded = true;
    for (std::size_t i = 0; i < songs->size(); ++i) {
        std::printf("song %zu of %zu: %s\n", i + 1, songs->size(), (*songs)[i].c_str());
        const SongRun run = playOne(program, options, (*songs)[i]);
        if (run.stopSignal) return process::exitStatusFor(run.stopSignal);
        // One failed song makes the final status 1 but does not keep later songs from playing.
        allEnded = allEnded && run.ended;
    }
    return allEnded ? 0 : 1;
}

}  // namespace lyrovia::play
