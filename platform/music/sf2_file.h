// The structure of a SoundFont 2 file as the synth reads it: presets, instruments, their zones with
// generators and modulators, and the sample headers; the sample data itself stays in the file, located
// by smplOffset (and sm24Offset for 24-bit fonts), to be read sample by sample when a preset is loaded.
//
// The zone rules are the synth's own: a key range must come first in a zone and a velocity range next,
// anything after the instrument (or sample) is ignored, a repeated generator replaces the earlier one,
// generators that make no sense in a preset zone are dropped, and a zone without instrument (or sample)
// is the global zone only when it comes first. Zones keep the order of the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lyrovia::music {

// SoundFont generator numbers this reader handles specially.
enum Sf2Generator : std::uint16_t {
    kSf2KeyRange = 43,
    kSf2VelRange = 44,
    kSf2Instrument = 41,
    kSf2SampleId = 53,
    kSf2OverridingRootKey = 58,
    kSf2GeneratorCount = 59,  // generators 0..58 are defined
};

struct Sf2Modulator {
    std::uint16_t source = 0;
    std::uint16_t destination = 0;
    std::int16_t amount = 0;
    std::uint16_t amountSource = 0;
    std::uint16_t transform = 0;
};

struct Sf2Zone {
    std::uint8_t keyLo = 0, keyHi = 128, velLo = 0, velHi = 128;  // 128: no range given
    std::array<bool, kSf2GeneratorCount> set{};
    std::array<std::int16_t, kSf2GeneratorCount> amount{};
    std::vector<Sf2Modulator> modulators;
    int target = -1;  // the instrument (preset zone) or sample (instrument zone); -1: a global zone
};

struct Sf2Instrument {
    std::string name;
    std::vector<Sf2Zone> zones;  // the global zone, if any, first
};

struct Sf2Preset {
    std::string name;
    int bank = 0;
    int program = 0;
    std::vector<Sf2Zone> zones;  // the global zone, if any, first
};

struct Sf2Sample {
    std::string name;
    std::uint32_t start = 0, end = 0, loopStart = 0, loopEnd = 0;  // in sample points; end one past
    std::uint32_t sampleRate = 0;
    std::uint8_t originalPitch = 60;
    std::int8_t pitchCorrection = 0;
    std::uint16_t type = 1;
    bool usable = false;  // not in ROM, of a known type and within the sample data
};

struct Sf2File {
    int versionMajor = 0, versionMinor = 0;
    std::uint64_t smplOffset = 0, smplBytes = 0;
    std::uint64_t sm24Offset = 0, sm24Bytes = 0;  // zero: 16-bit samples only
    std::vector<Sf2Preset> presets;
    std::vector<Sf2Instrument> instruments;
    std::vector<Sf2Sample> samples;
};

// Reads `bytes` bytes at `offset` of the file; false when they are not all there.
using Sf2Reader = std::function<bool(std::uint64_t offset, void* to, std::size_t bytes)>;

struct Sf2ReadResult {
    std::optional<Sf2File> file;
    std::string error;  // why the file cannot be used, in words
};

// Reads a SoundFont 2 file of fileSize bytes. A file of another kind, or one whose structure is broken
// (indices out of range or going backwards, chunks cut short), gives an error and no file.
Sf2ReadResult readSf2(const Sf2Reader& read, std::uint64_t fileSize);

}  // namespace lyrovia::music
