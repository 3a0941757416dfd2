// Walks every chunk of arbitrary bytes as a RIFF file, the way the wave readers do.
#include "platform/riff/riff_file.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

using namespace lyrovia::riff;

namespace {
// Nested lists recurse, so both limits matter: at most 64 chunks per level and 8 levels keep
// hostile nesting from exhausting the stack or running on.
void walk(RiffFile& f, const ChunkInfo* parent, int depth) {
    for (int i = 0; i < 64 && depth < 8; ++i) {
        ChunkInfo ck;
        if (!f.descend(ck, parent)) return;
        if (ck.id == kRiff || ck.id == kList) {
            walk(f, &ck, depth + 1);
        } else {
            // At most 64 bytes are read, so in a longer chunk ascend starts from the middle of the
            // data.
            std::uint8_t buf[64];
            f.read(buf, sizeof buf);
        }
        if (!f.ascend(ck)) return;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The process id keeps fuzzers running side by side off each other's file.
    static const std::string path = "/tmp/lyrovia-riff-fuzz-" + std::to_string(getpid()) + ".wav";
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    RiffFile f;
    // The last argument varies from 1 to 64 with the input's length: 130 bytes give 3.
    if (f.open(path, OpenMode::Read, 1 + size % 64)) {
        walk(f, nullptr, 0);
        ChunkInfo wave;
        wave.formType = makeFourCC('W', 'A', 'V', 'E');
        // The walk can stop anywhere in the file, so the search for the WAVE form has to start
        // again from the beginning.
        f.seek(0, SEEK_SET);
        if (f.descend(wave, nullptr, FindRiff)) {
            ChunkInfo chunk;
            chunk.id = makeFourCC('d', 'a', 't', 'a');
            f.descend(chunk, &wave, FindChunk);
        }
    }
    return 0;
}
