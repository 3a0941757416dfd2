// lyrovia-inspect [--json] [--working-copy PATH] [--lyric-encoding auto|NAME] SONG: shows what the player
// makes of a song file.
#include "report_output.h"
#include "song_report.h"

#include <exception>
#include <iostream>
#include <string>

namespace {

int usage() {
    std::cerr << "usage: lyrovia-inspect [--json] [--working-copy PATH] [--lyric-encoding auto|NAME]\n"
                 "                       FILE.mid|.kar|.rmi|.pfc|.mp3\n";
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
        if (argument == "--json")
            json = true;
        else if (argument == "--working-copy" && i + 1 < argc)
            keepAt = argv[++i];
        else if (argument == "--lyric-encoding" && i + 1 < argc)
            encoding = argv[++i];
        else if (argument == "--") {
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
