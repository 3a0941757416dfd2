// lyrovia-inspect [--json] [--working-copy PATH] [--lyric-encoding auto|NAME] SONG: shows what the player
// makes of a song file.
#include "report_output.h"
#include "song_report.h"

#include <exception>
#include <iostream>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: lyrovia-inspect [--json] [--working-copy PATH] [--lyric-encoding auto|NAME]\n"
    "                       FILE.mid|.kar|.rmi|.pfc|.mp3\n"
    "Shows what the player makes of a song, performance or MP3 song: its tracks, tempo, lyrics\n"
    "and, for a performance, its voice.\n"
    "  --json                   the report as JSON\n"
    "  --working-copy PATH      keep the player's working copy of the song at PATH\n"
    "  --lyric-encoding NAME    read lyric bytes that are not UTF-8 in NAME (default: auto)\n";

// The usage text goes to stderr here and the returned 2 becomes the exit status, while --help
// writes the same text to stdout and exits with 0.
int usage() {
    std::cerr << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool json = false;
    std::string keepAt;
    std::string encoding = "auto";
    std::string path;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            return 0;
        }
        // An option that takes a value matches only when another word follows it. With
        // --working-copy as the last word, its test fails, the word falls through to the
        // starts_with test and the run ends in usage().
        if (argument == "--json")
            json = true;
        else if (argument == "--working-copy" && i + 1 < argc)
            keepAt = argv[++i];
        else if (argument == "--lyric-encoding" && i + 1 < argc)
            encoding = argv[++i];
        else if (argument == "--") {
            // Exactly one word may follow "--", and no path may have been given before it. This
            // lets a file name begin with a dash: for "--json -- -a.mid", argc is 4 and i is 2, so
            // i + 2 == argc holds.
            if (i + 2 != argc || !path.empty()) return usage();
            path = argv[++i];
        } else if (argument.starts_with("-") || !path.empty())
            return usage();
        else
            path = argument;
    }
    if (path.empty()) return usage();

    try {
        auto report = lyrovia::inspect::inspectSong(path, keepAt, encoding);
        if (json)
            lyrovia::inspect::printJson(report, std::cout);
        else
            lyrovia::inspect::printText(report, std::cout);
        // The report has been printed by now even when it holds an error. The message goes to
        // stderr, so stdout under --json carries nothing but the JSON object.
        if (!report.error.empty()) {
            std::cerr << "lyrovia-inspect: " << report.error << "\n";
            return 1;
        }
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "lyrovia-inspect: " << failure.what() << "\n";
        return 1;
    }
}
