/*
 * Spawns a program with an argument list and a merged environment, waits for it and turns the
 * kernel's usage figures into a ChildRun. If the spawn or the wait fails, the result keeps its
 * defaults, so `ok` is false. The median then reduces the figures of repeated runs to one.
 */
#include "bench/engine/child_process.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

ChildRun runChild(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // envp needs writable char pointers, so they point into this copy, which must live until the
    // spawn is done.
    std::vector<std::string> names = env;
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        const std::string name(*e, eq ? static_cast<std::size_t>(eq - *e) : std::strlen(*e));
        // An inherited variable that `env` also sets is dropped, so the child does not get both
        // values.
        const bool replaced = std::any_of(env.begin(), env.end(),
                                          [&](const std::string& n) { return n.rfind(name + "=", 0) == 0; });
        if (!replaced) envp.push_back(*e);
    }
    for (auto& n : names)
        envp.push_back(n.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) return run;
    int status = 0;
    rusage r{};
    // wait4 gives the usage of this child, where getrusage(RUSAGE_CHILDREN) would mix in earlier
    // runs.
    if (wait4(pid, &status, 0, &r) < 0) return run;
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.cpuSeconds = r.ru_utime.tv_sec + r.ru_stime.tv_sec + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    // Linux gives ru_maxrss in kilobytes.
    run.peakRssMb = r.ru_maxrss / 1024.0;
    return run;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
