// Working copies read by an independent reader (midicsv): it must read each one without complaint and
// find every channel event of the source at the tick it had there.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "converter_cases.h"
#include "platform/tests/temp_folder.h"
#include "song/midi_file.h"

extern char** environ;

using lyrovia::testing::TempFolder;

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

ProgramRun runMidicsv(const std::string& midiPath, const TempFolder& dir) {
    const std::string outPath = dir.file("csv.out"), errPath = dir.file("csv.err");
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

// Converts source and compares midicsv's reading of the working copy with its reading of the source.
void checkWithMidicsv(const smf::Bytes& bytes, const TempFolder& dir) {
    const std::string src = dir.file("song.mid"), wc = dir.file("work.mid");
    smf::writeFile(src, bytes);
    int added = 0;
    std::string error;
    lyrovia::song::ConvertMidiFile(src, wc, added, error);
    ASSERT_EQ(error, "");

    ProgramRun source = runMidicsv(src, dir), work = runMidicsv(wc, dir);
    ASSERT_EQ(source.exitCode, 0) << source.err;
    EXPECT_EQ(work.exitCode, 0);
    EXPECT_EQ(work.err, "");

    // Every channel event of the source appears once in the working copy, at its source tick.
    std::vector<ChannelEvent> expected = listingOf(source.out).events;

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

TEST(WorkingCopyUnderMidicsv, ReadsCleanlyWithEveryChannelEventAtItsSourceTick) {
    ASSERT_TRUE(std::filesystem::exists(kMidicsv)) << "midicsv is needed for this check";
    TempFolder dir;
    for (const auto& c : converter_cases::convertingCases()) {
        SCOPED_TRACE(c.name);
        checkWithMidicsv(c.source, dir);
    }
}

// A song of several tracks, some sharing channels, some playing several, some with words only, with
// running status wherever a status repeats: the merges meet every mix of these.
smf::Bytes shuffledSong(std::mt19937& random) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const std::uint32_t deltas[] = {0, 0, 1, 5, 30, 200, 5000};
    std::vector<smf::Track> tracks;
    int count = pick(1, 10);
    for (int t = 0; t < count; ++t) {
        smf::Track track;
        std::vector<std::uint8_t> channels;
        for (int n = pick(0, 3); n > 0; --n)
            channels.push_back(std::uint8_t(pick(0, 15)));
        bool words = pick(0, 1) == 1;
        std::uint8_t running = 0;
        for (int e = pick(0, 40); e > 0; --e) {
            std::uint32_t delta = deltas[pick(0, 6)];
            if (channels.empty() || (words && pick(0, 5) == 0)) {
                track.meta(delta, 0x01, std::string(std::size_t(pick(0, 4)), char('a' + pick(0, 6))));
                continue;
            }
            const std::uint8_t kinds[] = {0x80, 0x90, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0};
            std::uint8_t status =
                std::uint8_t(kinds[pick(0, 7)] | channels[std::size_t(pick(0, int(channels.size()) - 1))]);
            std::uint8_t d1 = std::uint8_t(pick(0, 127)), d2 = std::uint8_t(pick(0, 127));
            bool oneByte = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0;
            if (status == running && pick(0, 3) != 0) {
                oneByte ? track.ev(delta, {d1}) : track.ev(delta, {d1, d2});
            } else {
                oneByte ? track.ev(delta, {status, d1}) : track.ev(delta, {status, d1, d2});
                running = status;
            }
        }
        tracks.push_back(track.end(deltas[pick(0, 6)]));
    }
    return smf::file(count == 1 ? 0 : 1, tracks, 480);
}

TEST(WorkingCopyUnderMidicsv, KeepsEveryChannelEventOfShuffledSongs) {
    ASSERT_TRUE(std::filesystem::exists(kMidicsv)) << "midicsv is needed for this check";
    TempFolder dir;
    std::mt19937 random(20261216);
    for (int song = 0; song < 60; ++song) {
        SCOPED_TRACE("song " + std::to_string(song));
        checkWithMidicsv(shuffledSong(random), dir);
    }
}

}  // namespace
