// The virtual cards of tests/cards, in this order: mixer ids 0-4, output devices 0-3, input devices 0-4.
#pragma once

#include "platform/levels/software_levels.h"
#include "platform/mixer/mixer.h"
#include "zelmix32/zelmix32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zelmix_test {

// The numbers are positions in the LYROVIA_MIXER list built in SetUp, so a card added or moved
// there must move here too.
enum Card { kMux = 0, kBare = 1, kMixer = 2, kBroken = 3, kCapture = 4 };

// Gives each test its own settings folder and clears the selections and software levels that an
// earlier test in the same process may have left.
class ZelmixTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep parallel runs, and the tests within one run, out
        // of each other's folders.
        settings_ = std::filesystem::temp_directory_path() /
                    ("zelmix-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(settings_);
        // Both variables are set before resetBackend, so a backend made after the reset finds this
        // test's folder and card list.
        setenv("XDG_CONFIG_HOME", settings_.c_str(), 1);
        const std::string cards = ZELMIX_CARDS;
        setenv("LYROVIA_MIXER",
               ("virtual:" + cards + "/mux_card.ini," + cards + "/bare_card.ini," + cards +
                "/mixer_card.ini," + cards + "/broken_card.ini," + cards + "/capture_card.ini")
                   .c_str(),
               1);
        lyrovia::mixer::resetBackend();  // fresh card values for every test
        DeSelectOutputDevice();
        DeSelectInputDevice();
        SetCallbackWindow(0);
        for (auto line : {lyrovia::levels::SoftwareLine::WaveOut, lyrovia::levels::SoftwareLine::Synth}) {
            lyrovia::levels::setGain(line, 1.0f);
            lyrovia::levels::setMute(line, false);
        }
    }
    void TearDown() override {
        DeSelectOutputDevice();
        DeSelectInputDevice();
        lyrovia::mixer::resetBackend();
        std::filesystem::remove_all(settings_);
    }

    // A control's values as the card holds them, read past the library.
    static std::vector<std::uint32_t> cardValues(int mixerId, int controlId, int channels) {
        // A failed read is reported without stopping the test, and the vector may then be short,
        // so a caller that indexes it should check its size.
        auto m = lyrovia::mixer::openMixer(mixerId, 0);
        std::vector<std::uint32_t> values;
        if (!m || !m->getValues(controlId, channels, values)) ADD_FAILURE() << "control " << controlId;
        return values;
    }

    // The id of a control on a named line of a card (destination or source).
    static int controlId(int mixerId, const std::string& line, std::uint32_t type) {
        auto m = lyrovia::mixer::openMixer(mixerId, 0);
        // A destination is tried before its sources and the first match wins. A line with the
        // right name but no control of this type doesn't end the search.
        for (const auto& d : m->destinations()) {
            if (d.name == line)
                if (auto* c = lyrovia::mixer::findControl(d, type)) return c->id;
            for (const auto& s : d.sources)
                if (s.name == line)
                    if (auto* c = lyrovia::mixer::findControl(s, type)) return c->id;
        }
        ADD_FAILURE() << "no control on " << line;
        return -1;
    }

    void writeQuillonIni(const std::string& deviceName) {
        const auto folder = settings_ / "Tolvane" / "Lyrovia";
        std::filesystem::create_directories(folder);
        // The stream is a temporary, so the file is closed by the end of this statement and can be
        // read once the function returns. An existing file is replaced.
        std::ofstream(folder / "Quillon.INI") << "[Selected midi device]\nDevice name=" << deviceName << "\n";
    }

    std::filesystem::path settings_;
};

}  // namespace zelmix_test
