// Arbitrary bytes as an MP3: opening, the length and a whole decoding never crash or hang.
#include "platform/codec/mp3_decoder/src/mp3_source.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lyrovia::codec::Mp3Source source;
    if (!source.openMemory(data, size)) return 0;
    (void)lyrovia::codec::framesToMilliseconds(source.lengthFrames(), source.rate());
    std::vector<std::uint8_t> block(4608);
    while (source.read(block.data(), block.size()) > 0) {
    }
    return 0;
}
