// lyrovia-songgen DESCRIPTION OUTPUT: turns a song description into a Standard MIDI file.
#include "description_parser.h"
#include "midi_writer.h"
#include "platform/fs/write_beside.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {
constexpr const char* kUsage =
    "usage: lyrovia-songgen DESCRIPTION.song OUTPUT.mid|OUTPUT.kar\n"
    "Turns a song description (tracks, notes and words as text) into a Standard MIDI file.\n";
}

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (argc != 3) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string input = argv[1];
    const std::string output = argv[2];
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::cerr << "lyrovia-songgen: cannot read " << input << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();

    std::vector<std::uint8_t> bytes;
    try {
        bytes = lyrovia::songgen::writeMidiFile(lyrovia::songgen::parseDescription(text.str()));
    } catch (const lyrovia::songgen::DescriptionError& error) {
        std::cerr << input;
        if (error.line() > 0) std::cerr << ":" << error.line();
        std::cerr << ": " << error.what() << "\n";
        return 1;
    }

    // Written beside the target and renamed over it, so a failed run never leaves half a song behind.
    const bool written = lyrovia::fs::writeBesideAndRename(
        output,
        [&](const std::string& temporary) {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            out.close();
            return bool(out);
        },
        0644);
    if (!written) {
        std::cerr << "lyrovia-songgen: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
