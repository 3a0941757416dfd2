// Which MP3 encoders and bit rates an export offers for a source wave, without Qt: the encoders are asked
// through a probe, so the rules run the same on the real codecs and on a test's stand-in. GUI thread only;
// the probe's calls block on reading the wave.
#pragma once

#include <string>
#include <vector>

namespace lyrovia::gui {

constexpr const char* kLameCodecName = "Lame Encoder";
constexpr const char* kSystemCodecName = "Windows ACM Default";

// What the export asks of the encoders.
class Mp3CodecProbe {
public:
    virtual ~Mp3CodecProbe() = default;
    // The LAME encoder loads.
    virtual bool lamePresent() = 0;
    // 0 when the system's encoder can encode the wave; 436 or 438 when there is no usable one; else the
    // reason (an MP3 result code).
    virtual int systemCodecFound(const std::string& wave) = 0;
    virtual bool lameTakes(const std::string& wave, int kbps) = 0;
    virtual bool systemTakes(const std::string& wave, int kbps) = 0;
};

// True for the codes that say the system has no usable MP3 encoder.
bool noSystemCodec(int code);
// The LAME entry's name, compared without regard to case.
bool isLameCodecName(const std::string& name);

// What is offered for one source wave.
struct Mp3CodecChoices {
    enum class Verdict {
        Offer,         // the lists below hold something to choose
        AskDownload,   // no encoder at all: the question of the missing component, and no export
        CannotEncode,  // no encoder takes this wave at any rate
    };
    Verdict verdict = Verdict::Offer;
    std::vector<std::string> codecs;  // LAME first when present, then the system's encoder
    std::vector<int> lameRates, systemRates;

    // The rates of the named codec: LAME's for its entry (exact name), else the system's.
    const std::vector<int>& ratesFor(const std::string& codec) const;
};

Mp3CodecChoices mp3CodecChoices(Mp3CodecProbe& probe, const std::string& wave);

// The saved codec and bit rate, when both could be read.
struct SavedMp3Choice {
    std::string codec;
    int kbps = 0;
};

// The codec shown first: the saved one when the list holds exactly that name, else the first.
std::string initialCodec(const Mp3CodecChoices& choices, const SavedMp3Choice* saved);
// True when the saved bit rate suits the wave with the saved codec, so an export starts without asking:
// LAME when the saved name is LAME's (any case), else the system's encoder.
bool savedChoiceFits(const Mp3CodecChoices& choices, const SavedMp3Choice& saved);

}  // namespace lyrovia::gui
