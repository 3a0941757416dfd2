/*
 * Asks the probe which encoders are present and which candidate rates each takes for one wave,
 * then answers what an export may start with. mp3CodecChoices fills the lists; initialCodec and
 * savedChoiceFits only read them, so their answers hold for the wave that was probed. A verdict
 * other than Offer comes with an empty codec list, which makes initialCodec return an empty name
 * and savedChoiceFits false.
 */
#include "app/session/mp3_codec_choice.h"

#include "platform/codec/bit_rates.h"

#include <algorithm>
#include <cctype>

namespace lyrovia::gui {

namespace {

bool contains(const std::vector<int>& rates, int kbps) {
    return std::find(rates.begin(), rates.end(), kbps) != rates.end();
}

}  // namespace

bool noSystemCodec(int code) { return code == 436 || code == 438; }

bool isLameCodecName(const std::string& name) {
    const std::string lame = kLameCodecName;
    // The sizes are compared first because this form of std::equal takes no end for lame and would
    // read past it for a longer name.
    return name.size() == lame.size() &&
           std::equal(name.begin(), name.end(), lame.begin(),
                      [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

const std::vector<int>& Mp3CodecChoices::ratesFor(const std::string& codec) const {
    return codec == kLameCodecName ? lameRates : systemRates;
}

Mp3CodecChoices mp3CodecChoices(Mp3CodecProbe& probe, const std::string& wave) {
    Mp3CodecChoices c;
    const bool lame = probe.lamePresent();
    if (lame) c.codecs.push_back(kLameCodecName);
    // Without LAME the system's encoder is all there is: its verdict on the wave decides.
    const int found = probe.systemCodecFound(wave);
    // A failure of the system's encoder ends the search only without LAME; with LAME it just
    // leaves systemRates empty.
    if (found != 0 && !lame) {
        c.verdict = noSystemCodec(found) ? Mp3CodecChoices::Verdict::AskDownload
                                         : Mp3CodecChoices::Verdict::CannotEncode;
        c.codecs.clear();
        return c;
    }
    for (int kbps : codec::kCandidateBitRates) {
        if (lame && probe.lameTakes(wave, kbps)) c.lameRates.push_back(kbps);
        if (found == 0 && probe.systemTakes(wave, kbps)) c.systemRates.push_back(kbps);
    }
    // The system's entry needs at least one accepted rate, while LAME's was added on its presence
    // alone.
    if (!c.systemRates.empty()) c.codecs.push_back(kSystemCodecName);
    if (c.lameRates.empty() && c.systemRates.empty()) {
        c.verdict = Mp3CodecChoices::Verdict::CannotEncode;
        c.codecs.clear();
    }
    return c;
}

std::string initialCodec(const Mp3CodecChoices& choices, const SavedMp3Choice* saved) {
    if (choices.codecs.empty()) return {};
    if (saved &&
        std::find(choices.codecs.begin(), choices.codecs.end(), saved->codec) != choices.codecs.end())
        return saved->codec;
    return choices.codecs.front();
}

bool savedChoiceFits(const Mp3CodecChoices& choices, const SavedMp3Choice& saved) {
    // A codec no longer offered (or never known) does not start an export with another one.
    const bool lame = isLameCodecName(saved.codec);
    // The search below is exact, so a saved "lame encoder" is first replaced by the list's own
    // spelling.
    const std::string offered = lame ? kLameCodecName : saved.codec;
    if (std::find(choices.codecs.begin(), choices.codecs.end(), offered) == choices.codecs.end())
        return false;
    return contains(lame ? choices.lameRates : choices.systemRates, saved.kbps);
}

}  // namespace lyrovia::gui
