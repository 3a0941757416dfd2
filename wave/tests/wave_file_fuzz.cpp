// Arbitrary bytes as a wave file: the reader, whole-file reads and conversion must stay in bounds.
#include "platform/audio/pcm_convert.h"
#include "platform/audio/wave_file_reader.h"

#include <cstdio>
#include <string>
#include <unistd.h>

// Takes one input along the path of a real file: saved, opened, read whole, converted. The process
// id in the name keeps parallel fuzzing processes from overwriting each other's file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/wave_file_fuzz_" + std::to_string(::getpid()) + ".wav";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    lyrovia::riff::RiffFile file;
    lyrovia::audio::WaveFileInfo info;
    if (lyrovia::audio::openWaveFile(file, path, 4096, info, false) == lyrovia::audio::WaveFileError::None) {
        file.close();
        lyrovia::audio::WaveFormat format;
        std::vector<std::uint8_t> pcm;
        // Samples of 1 MiB or more are not converted, which limits the work one input can cause.
        if (lyrovia::audio::readWholeWave(path, format, pcm) && pcm.size() < (1u << 20))
            (void)lyrovia::audio::convertPcm(format, lyrovia::audio::makePcmFormat(11025, 1, 8), pcm);
    }
    return 0;
}
