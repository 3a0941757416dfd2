// Helpers of the tool tests: a private folder, running a program with its output captured, reading and
// writing files, and reading a MIDI file back through midicsv.
#pragma once

#include "platform/tests/temp_folder.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace lyrovia::testing {

using TempDir = TempFolder;

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

struct RunResult {
    int exitCode = -1;  // -1: did not start or did not exit normally
    std::string out;
    std::string err;
};

// Runs a program without a shell; extraEnvironment entries ("NAME=value") are added to this process's.
inline RunResult runProgram(const std::vector<std::string>& arguments,
                            const std::vector<std::string>& extraEnvironment = {}) {
    TempDir capture;
    const std::string outPath = capture.file("stdout"), errPath = capture.file("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    for (const auto& extra : extraEnvironment) {
        auto name = extra.substr(0, extra.find('=') + 1);
        std::erase_if(environment, [&](const std::string& e) { return e.starts_with(name); });
        environment.push_back(extra);
    }
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    RunResult result;
    pid_t pid = 0;
    int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return result;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

// One line of midicsv's output.
struct CsvRecord {
    int track = 0;
    std::uint32_t tick = 0;
    std::string type;
    std::vector<std::string> fields;  // the rest, split at ", " (quoted texts kept whole, quotes removed)
};

inline std::vector<CsvRecord> parseMidicsv(const std::string& csv) {
    std::vector<CsvRecord> records;
    std::istringstream lines(csv);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> parts;
        std::string part;
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            char c = line[i];
            if (c == '"') {
                // midicsv doubles a quote inside a text.
                if (quoted && i + 1 < line.size() && line[i + 1] == '"')
                    part += '"', ++i;
                else
                    quoted = !quoted;
            } else if (c == ',' && !quoted) {
                parts.push_back(part);
                part.clear();
                if (i + 1 < line.size() && line[i + 1] == ' ') ++i;
            } else {
                part += c;
            }
        }
        parts.push_back(part);
        if (parts.size() < 3) continue;
        CsvRecord record;
        record.track = std::stoi(parts[0]);
        record.tick = std::uint32_t(std::stoul(parts[1]));
        record.type = parts[2];
        record.fields.assign(parts.begin() + 3, parts.end());
        records.push_back(std::move(record));
    }
    return records;
}

inline bool isChannelEvent(const CsvRecord& r) { return r.type.size() > 2 && r.type.ends_with("_c"); }

}  // namespace lyrovia::testing
