// Feeds arbitrary bytes to the converter as a song file, then to the song saver, and the saver again
// with the working copy when one was written.
#include <cstdlib>

#include "song/midi_file.h"
#include "tests/fuzz/fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static lyrovia::fuzz::FuzzInputFile song, work, saved;
    const std::string& songPath = song.write(data, size);
    const std::string& workPath = work.write(nullptr, 0);

    int added = 0;
    std::string error;
    lyrovia::song::ConvertMidiFile(songPath, workPath, added, error);
    if (!error.empty() && added != 0) std::abort();

    lyrovia::song::TrackShorts programs, offsets;
    programs.fill(255);
    offsets.fill(0);
    programs[1] = 40;
    offsets[1] = 30;
    offsets[2] = -30;
    lyrovia::song::CopyMidiWithChanges(songPath, {90, 120}, programs, saved.write(nullptr, 0), 7, offsets);
    // The converter's own output must always be savable.
    if (error.empty() && !lyrovia::song::CopyMidiWithChanges(workPath, {90, 120}, programs,
                                                             saved.write(nullptr, 0), -5, offsets))
        std::abort();
    return 0;
}
