// Lyric extraction over arbitrary bytes, in both lyric modes, and the words read in the encoding found
// for them (every syllable must come out valid UTF-8).
#include "song/lyric_encoding.h"
#include "song/lyrics.h"
#include "song/text_encoding.h"
#include "tests/fuzz/fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static lyrovia::fuzz::FuzzInputFile file;
    const std::string& path = file.write(data, size);
    for (const char* mode : {".KAR", ".MID"}) {
        int tempo = 0;
        std::uint32_t offset = 0;
        lyrovia::song::TlyricList* list = lyrovia::song::ExtractLyrics(path, mode, tempo, offset);
        for (auto* node = list; node; node = node->next)
            if (node->next && node->next->previous != node) __builtin_trap();
        lyrovia::song::transcodeLyricList(list, "auto");
        for (auto* node = list; node; node = node->next)
            if (!lyrovia::song::isValidUtf8(node->text)) __builtin_trap();
        lyrovia::song::FreeLyricList(list);
    }
    return 0;
}
