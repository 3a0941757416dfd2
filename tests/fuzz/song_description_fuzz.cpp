// The song generator's description reader and MIDI writer on arbitrary text: a fault is a DescriptionError,
// never a crash or a hang. The generator's sources are compiled in because fuzz targets link only the song
// and platform libraries.
#include "tools/songgen/src/description_parser.cpp"
#include "tools/songgen/src/midi_writer.cpp"
#include "tools/songgen/src/pitch_names.cpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto song =
            lyrovia::songgen::parseDescription(std::string(reinterpret_cast<const char*>(data), size));
        lyrovia::songgen::writeMidiFile(song);
    } catch (const lyrovia::songgen::DescriptionError&) {
    }
    return 0;
}
