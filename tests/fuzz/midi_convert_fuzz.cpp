// Feeds arbitrary bytes to the converter as a song file, then to the song saver, and the saver again
// with the working copy when one was written.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "song/midi_file.h"

namespace {

struct Scratch {
    std::filesystem::path dir;
    std::string song, work, saved;
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lyrovia-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        song = (dir / "song.mid").string();
        work = (dir / "work.mid").string();
        saved = (dir / "saved.mid").string();
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

bool writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scratch scratch;
    if (!writeFile(scratch.song, data, size)) std::abort();

    int added = 0;
    std::string error;
    std::filesystem::remove(scratch.work);
    lyrovia::song::ConvertMidiFile(scratch.song, scratch.work, added, error);
    if (!error.empty() && added != 0) std::abort();

    lyrovia::song::TrackShorts programs, offsets;
    programs.fill(255);
    offsets.fill(0);
    programs[1] = 40;
    offsets[1] = 30;
    offsets[2] = -30;
    if (!writeFile(scratch.saved, nullptr, 0)) std::abort();
    lyrovia::song::CopyMidiWithChanges(scratch.song, 90, programs, scratch.saved, 7, offsets);
    if (error.empty()) {
        if (!writeFile(scratch.saved, nullptr, 0)) std::abort();
        // The converter's own output must always be savable.
        if (!lyrovia::song::CopyMidiWithChanges(scratch.work, 90, programs, scratch.saved, -5, offsets))
            std::abort();
    }
    return 0;
}
