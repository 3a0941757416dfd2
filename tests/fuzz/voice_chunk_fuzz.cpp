// Reads the voice chunk of arbitrary bytes taken as a performance file, the song part ending at each of a
// few offsets the input chooses, and writes a chunk back over it.
#include "fuzz_input_file.h"
#include "song/performance_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static lyrovia::fuzz::FuzzInputFile input;
    static lyrovia::fuzz::FuzzInputFile voice;
    // The first byte says where the song part ends; the chunk is looked for there.
    const std::size_t songPart = size > 0 ? data[0] % (size + 1) : 0;
    const std::string& path = input.write(data, size);
    const std::string& voicePath = voice.write(nullptr, 0);
    const lyrovia::song::VoiceChunkRead read = lyrovia::song::ReadVoiceChunk(path, songPart, voicePath);
    if (read == lyrovia::song::VoiceChunkRead::Read) {
        // What was read goes back in as the voice of the same file.
        if (lyrovia::song::AppendVoiceChunk(path, songPart, voicePath) !=
            lyrovia::song::VoiceChunkWrite::Written)
            std::abort();
        if (lyrovia::song::ReadVoiceChunk(path, songPart, voicePath) != lyrovia::song::VoiceChunkRead::Read)
            std::abort();
    }
    return 0;
}
