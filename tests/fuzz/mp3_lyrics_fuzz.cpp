// The MP3 lyrics reader over arbitrary bytes.
#include "song/mp3_lyrics.h"
#include "tests/fuzz/fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static lyrovia::fuzz::FuzzInputFile file;
    lyrovia::song::TlyricList* list = nullptr;
    int code = 0;
    const bool read = lyrovia::song::ReadMp3Lyrics(file.write(data, size), list, code);
    // Success and code 0 must go together, and a failed read must leave the list null, so a caller
    // has nothing to free after a failure.
    if (read != (code == 0) || (!read && list)) __builtin_trap();
    lyrovia::song::FreeLyricList(list);
    return 0;
}
