// The inspector end to end on arbitrary files: conversion, lyric extraction, the working-copy walk and the
// JSON report, which must always parse. The first byte picks the extension (and so the reading mode).
// The tool's sources are compiled in here because fuzz targets link only the song and platform libraries.
#include "tools/inspect/src/report_output.cpp"
#include "tools/inspect/src/song_report.cpp"
#include "tools/inspect/src/song_type.cpp"
#include "tools/inspect/src/text_encoding.cpp"
#include "tools/inspect/src/track_walk.cpp"
#include "tools/inspect/src/voice_chunk.cpp"

#include "tools/inspect/tests/json_reader.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <unistd.h>

namespace {

const char* const kExtensions[] = {".mid", ".kar", ".pfc", ".rmi", ".MIDI", ".mp3"};

std::string inputPath(std::size_t choice) {
    static std::string paths[std::size(kExtensions)];
    std::string& path = paths[choice];
    if (path.empty()) {
        const char* folder = std::getenv("TMPDIR");
        std::string pattern = std::string(folder && *folder ? folder : "/tmp") +
                              "/lyrovia-inspect-fuzz-XXXXXX" + kExtensions[choice];
        int fd = ::mkstemps(pattern.data(), int(std::strlen(kExtensions[choice])));
        if (fd < 0) std::abort();
        ::close(fd);
        path = pattern;
        std::atexit([] {
            for (const auto& p : paths)
                if (!p.empty()) std::remove(p.c_str());
        });
    }
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string path = inputPath(data[0] % std::size(kExtensions));
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size > 1 && std::fwrite(data + 1, 1, size - 1, file) != size - 1) std::abort();
    std::fclose(file);

    auto report = lyrovia::inspect::inspectSong(path, "");
    std::ostringstream json;
    lyrovia::inspect::printJson(report, json);
    lyrovia::testing::JsonReader::parse(json.str());  // throws (and so fails the run) on invalid JSON
    std::ostringstream text;
    lyrovia::inspect::printText(report, text);
    return 0;
}
