// The fluidsynth command-line renderer as the reference our renders are held against, and the measures
// used to compare a render with it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace lyrovia::music::testing {

inline constexpr const char* kTestSoundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// `fluidsynth -F` of a MIDI file at 44.1 kHz: interleaved stereo 16-bit samples, empty when it failed.
inline std::vector<std::int16_t> fluidsynthRender(const std::string& midiPath,
                                                  const std::string& soundfont = kTestSoundfont) {
    const std::string raw = midiPath + ".reference.raw";
    std::vector<std::string> args = {"fluidsynth", "-ni",   "-q", "-T", "raw",     "-O",    "s16",
                                     "-r",         "44100", "-F", raw,  soundfont, midiPath};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return {};
    int status = 0;
    if (::waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    std::ifstream in(raw, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(raw);
    std::vector<std::int16_t> pcm(bytes.size() / 2);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                           static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    return pcm;
}

// The first frame of interleaved stereo whose left sample leaves silence, or SIZE_MAX.
inline std::size_t firstSoundFrame(const std::vector<std::int16_t>& pcm) {
    for (std::size_t i = 0; i + 1 < pcm.size(); i += 2)
        if (std::abs(pcm[i]) > 40) return i / 2;
    return SIZE_MAX;
}

// Energy (sum of squares over both channels) of `count` consecutive slots of `slotFrames` frames,
// counted from `fromFrame`; slots past the end count what they hold.
inline std::vector<double> slotEnergies(const std::vector<std::int16_t>& pcm, std::size_t fromFrame,
                                        std::size_t slotFrames, int count) {
    std::vector<double> energies;
    for (int slot = 0; slot < count; ++slot) {
        const std::size_t begin = std::min(pcm.size(), (fromFrame + slot * slotFrames) * 2);
        const std::size_t end = std::min(pcm.size(), begin + slotFrames * 2);
        double sum = 0;
        for (std::size_t i = begin; i < end; ++i)
            sum += double(pcm[i]) * pcm[i];
        energies.push_back(sum);
    }
    return energies;
}

}  // namespace lyrovia::music::testing
