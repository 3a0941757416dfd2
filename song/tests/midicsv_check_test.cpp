// Working copies read by an independent reader (midicsv): it must read each one without complaint and
// find every channel event of the source at the tick it had there.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "converter_cases.h"
#include "song/midi_file.h"
#include "temp_dir.h"

extern char** environ;

namespace {

const char* const kMidicsv = "/usr/bin/midicsv";

struct ProgramRun {
    int exitCode = -1;
    std::string out, err;
};

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ProgramRun runMidicsv(const std::string& midiPath, const TempDir& dir) {
    const std::string outPath = dir.file("csv.out").string(), errPath = dir.file("csv.err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string program = kMidicsv;
    std::vector<char*> argv{program.data(), const_cast<char*>(midiPath.c_str()), nullptr};
    ProgramRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, kMidicsv, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = slurp(outPath);
        run.err = slurp(errPath);
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

struct ChannelEvent {
    int track;
    int channel;
    std::string key;  // "tick type channel data..." as midicsv prints them
};

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(' '), e = s.find_last_not_of(" \r");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

struct Listing {
    std::vector<ChannelEvent> events;
    int tracks = 0, endedTracks = 0;
};

// The channel events of midicsv's listing, and how many tracks it saw start and end.
Listing listingOf(const std::string& csv) {
    Listing listing;
    std::istringstream lines(csv);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, ',');)
            f.push_back(trim(field));
        if (f.size() < 3) continue;
        listing.tracks += f[2] == "Start_track";
        listing.endedTracks += f[2] == "End_track";
        if (f[2].size() < 2 || f[2].substr(f[2].size() - 2) != "_c" || f.size() < 4) continue;
        std::string key = f[1] + " " + f[2];
        for (std::size_t i = 3; i < f.size(); ++i)
            key += " " + f[i];
        listing.events.push_back({std::stoi(f[0]), std::stoi(f[3]), key});
    }
    return listing;
}

std::vector<std::string> keys(const std::vector<ChannelEvent>& events) {
    std::vector<std::string> k;
    for (const auto& e : events)
        k.push_back(e.key);
    std::sort(k.begin(), k.end());
    return k;
}

TEST(WorkingCopyUnderMidicsv, ReadsCleanlyWithEveryChannelEventAtItsSourceTick) {
    ASSERT_TRUE(std::filesystem::exists(kMidicsv)) << "midicsv is needed for this check";
    TempDir dir;
    const std::string src = dir.file("song.mid").string(), wc = dir.file("work.mid").string();
    for (const auto& c : converter_cases::convertingCases()) {
        SCOPED_TRACE(c.name);
        smf::writeFile(src, c.source);
        int added = 0;
        std::string error;
        lyrovia::song::ConvertMidiFile(src, wc, added, error);
        ASSERT_EQ(error, "");

        ProgramRun source = runMidicsv(src, dir), work = runMidicsv(wc, dir);
        ASSERT_EQ(source.exitCode, 0) << source.err;
        EXPECT_EQ(work.exitCode, 0);
        EXPECT_EQ(work.err, "");

        // The working copy's first track is the source's first track as split: it repeats that track's
        // first channel, which also has its own track.
        std::vector<ChannelEvent> expected = listingOf(source.out).events;
        std::vector<ChannelEvent> firstTrack;
        for (const auto& e : expected)
            if (e.track == 1) firstTrack.push_back(e);
        for (const auto& e : firstTrack)
            if (e.channel == firstTrack.front().channel) expected.push_back(e);

        // midicsv reads a track up to its end-of-track; without one it reads on and makes up events.
        Listing listing = listingOf(work.out);
        EXPECT_GT(listing.tracks, 0);
        EXPECT_EQ(listing.endedTracks, listing.tracks);
        const std::vector<ChannelEvent>& found = listing.events;
        EXPECT_EQ(keys(found), keys(expected));
        for (const auto& e : found)
            for (const auto& other : found)
                if (e.track == other.track && e.track > 1) {
                    EXPECT_EQ(e.channel, other.channel) << e.key;
                }
    }
}

}  // namespace
