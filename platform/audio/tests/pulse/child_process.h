// Starting and stopping helper programs (the private sound server, parec, pactl) from the device tests,
// without a shell.
#pragma once

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace lyrovia::testing {

inline bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= all.size();) {
        const std::size_t end = std::min(all.find(':', start), all.size());
        if (::access((all.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Starts a program; stdin and stdout optionally from/to files. -1 when it cannot be started.
inline pid_t spawn(const std::vector<std::string>& args, const char* in = nullptr,
                   const char* out = nullptr) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in) posix_spawn_file_actions_addopen(&actions, 0, in, O_RDONLY, 0);
    if (out) posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit status of a child, -1 when it did not exit normally.
inline int waitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline void stop(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    waitFor(pid);
}

// Records what reaches the private server's null sink into a raw file (16-bit stereo at 44.1 kHz), with a
// second stream of silence keeping the sink running in real time from the start.
class SinkRecorder {
public:
    explicit SinkRecorder(const std::string& rawFile) {
        keeper_ = spawn({"pacat", "--playback", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                         "--device=lyrovia_sink"},
                        "/dev/zero");
        reader_ = spawn({"parec", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                         "--device=lyrovia_sink.monitor"},
                        nullptr, rawFile.c_str());
    }
    ~SinkRecorder() { finish(); }
    SinkRecorder(const SinkRecorder&) = delete;
    SinkRecorder& operator=(const SinkRecorder&) = delete;

    bool started() const { return keeper_ > 0 && reader_ > 0; }
    // Stops recording; the file then holds everything that reached the sink.
    void finish() {
        stop(reader_);
        stop(keeper_);
        reader_ = keeper_ = -1;
    }

private:
    pid_t keeper_ = -1, reader_ = -1;
};

// The private sound server of the device tests: started when PULSE_SERVER is unset (scripts/test-all
// starts one for the whole run), with a null sink to play into and a sine source to record from.
class PrivateSoundServer {
public:
    // Empty when a server is there to use; otherwise why not. skip is set when that is because
    // pulseaudio is not installed (a reason to skip, not a failure).
    std::string ensure(bool& skip) {
        skip = false;
        if (std::getenv("PULSE_SERVER")) return {};
        if (!onPath("pulseaudio")) {
            skip = true;
            return "pulseaudio is not installed: no sound server to test against";
        }
        char tmpl[] = "/tmp/lyrovia-pulse-XXXXXX";
        if (!::mkdtemp(tmpl)) return "no folder for the private PulseAudio server";
        dir_ = tmpl;
        const pid_t p = spawn({"sh", script(), "start", dir_}, nullptr, "/dev/null");
        if (p < 0 || waitFor(p) != 0)
            return "the private PulseAudio server did not start; see " + dir_ + "/server.log";
        ::setenv("PULSE_SERVER", ("unix:" + dir_ + "/native").c_str(), 1);
        started_ = true;
        return {};
    }
    // Stops the server if ensure started it.
    void stop() {
        if (!started_) return;
        const pid_t p = spawn({"sh", script(), "stop", dir_});
        if (p > 0) waitFor(p);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        ::unsetenv("PULSE_SERVER");
        started_ = false;
    }

private:
    static std::string script() { return LYROVIA_SOURCE_DIR "/platform/audio/tests/pulse/pulse-server.sh"; }
    std::string dir_;
    bool started_ = false;
};

}  // namespace lyrovia::testing
