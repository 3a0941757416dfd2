// The encoders and bit rates an MP3 export offers, for each mix of encoders a machine may have, and when
// the saved choice starts an export without asking.
#include "app/session/mp3_codec_choice.h"

#include <gtest/gtest.h>

#include <set>

namespace lyrovia::gui {
namespace {

class FakeProbe : public Mp3CodecProbe {
public:
    bool lame = true;
    int systemCode = 0;
    std::set<int> lameOk, systemOk;
    std::string askedWave;
    bool lamePresent() override { return lame; }
    int systemCodecFound(const std::string& wave) override {
        askedWave = wave;
        return systemCode;
    }
    bool lameTakes(const std::string&, int kbps) override { return lameOk.count(kbps) != 0; }
    bool systemTakes(const std::string&, int kbps) override { return systemOk.count(kbps) != 0; }
};

using Verdict = Mp3CodecChoices::Verdict;
const std::set<int> kSome = {64, 128, 320};

TEST(Mp3CodecChoice, TheCodecListHoldsTheEncodersThatTakeTheWave) {
    struct Row {
        const char* name;
        bool lame;
        int systemCode;
        std::set<int> lameOk, systemOk;
        Verdict verdict;
        std::vector<std::string> codecs;
    };
    const Row rows[] = {
        {"both", true, 0, kSome, {32, 64}, Verdict::Offer, {kLameCodecName, kSystemCodecName}},
        {"LAME alone", true, 436, kSome, kSome, Verdict::Offer, {kLameCodecName}},
        {"LAME, the system's encoder takes no rate", true, 0, kSome, {}, Verdict::Offer, {kLameCodecName}},
        {"LAME with a wave the system cannot read",
         true,
         501,
         kSome,
         kSome,
         Verdict::Offer,
         {kLameCodecName}},
        {"the system's encoder alone", false, 0, {}, kSome, Verdict::Offer, {kSystemCodecName}},
        {"no encoder at all (436)", false, 436, {}, kSome, Verdict::AskDownload, {}},
        {"no usable encoder (438)", false, 438, {}, kSome, Verdict::AskDownload, {}},
        {"the system's encoder refuses the wave", false, 437, {}, kSome, Verdict::CannotEncode, {}},
        {"no rate suits either", true, 0, {}, {}, Verdict::CannotEncode, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FakeProbe probe;
        probe.lame = r.lame;
        probe.systemCode = r.systemCode;
        probe.lameOk = r.lameOk;
        probe.systemOk = r.systemOk;
        const auto c = mp3CodecChoices(probe, "in.wav");
        EXPECT_EQ(probe.askedWave, "in.wav");
        EXPECT_EQ(c.verdict, r.verdict);
        EXPECT_EQ(c.codecs, r.codecs);
        if (r.verdict != Verdict::Offer) continue;
        // Each list keeps the candidates' order, and only what its own encoder takes.
        const std::vector<int> lame(r.lame ? r.lameOk.begin() : r.lameOk.end(), r.lameOk.end());
        EXPECT_EQ(c.lameRates, lame);
        EXPECT_EQ(c.ratesFor(kLameCodecName), lame);
        const std::vector<int> system(r.systemCode == 0 ? r.systemOk.begin() : r.systemOk.end(),
                                      r.systemOk.end());
        EXPECT_EQ(c.ratesFor(kSystemCodecName), system);
    }
}

TEST(Mp3CodecChoice, TheSavedChoiceIsShownAndStartsTheExportOnlyWhenItFitsTheWave) {
    FakeProbe probe;
    probe.lameOk = {32, 128, 320};
    probe.systemOk = {64, 128};
    const auto c = mp3CodecChoices(probe, "in.wav");
    struct Row {
        const char* name;
        SavedMp3Choice saved;
        std::string shown;
        bool starts;
    };
    const Row rows[] = {
        {"LAME at a rate it takes", {"Lame Encoder", 320}, kLameCodecName, true},
        {"LAME at a rate it does not take", {"Lame Encoder", 64}, kLameCodecName, false},
        {"the system's encoder at its rate", {"Windows ACM Default", 64}, kSystemCodecName, true},
        {"the system's encoder at LAME's rate only", {"Windows ACM Default", 320}, kSystemCodecName, false},
        // The list is searched by the exact name; the fit test knows LAME in any case.
        {"LAME's name in other letters", {"LAME ENCODER", 32}, kLameCodecName, true},
        // A codec that is not offered starts nothing, even at a rate another one takes.
        {"an unknown codec", {"Other", 128}, kLameCodecName, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(initialCodec(c, &r.saved), r.shown);
        EXPECT_EQ(savedChoiceFits(c, r.saved), r.starts);
    }
    EXPECT_EQ(initialCodec(c, nullptr), kLameCodecName);

    // Without LAME a saved LAME choice waits for the user.
    probe.lame = false;
    const auto systemOnly = mp3CodecChoices(probe, "in.wav");
    const SavedMp3Choice lame{"Lame Encoder", 128};
    EXPECT_EQ(initialCodec(systemOnly, &lame), kSystemCodecName);
    EXPECT_FALSE(savedChoiceFits(systemOnly, lame));
}

}  // namespace
}  // namespace lyrovia::gui
