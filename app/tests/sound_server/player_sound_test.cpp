// The player as a singer uses it: the demo song opened in the window, played through SDL to a real
// sound server, with the lyrics following. The song is read back from the server's null sink.
#include "app/main_window/quillon.h"
#include "app/services/engine_library.h"
#include "app/services/prompt_service.h"
#include "app/tests/support/scripted_prompts.h"
#include "platform/audio/tests/pulse/sdl_server_test.h"
#include "platform/messages/message_box.h"
#include "platform/tests/support/scripted_presenter.h"
#include "platform/tests/test_env.h"

#include <QApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>

namespace lyrovia::gui {
namespace {

const std::string kDemo = std::string(LYROVIA_SOURCE_DIR) + "/samples/twinkle_twinkle.kar";

template <typename Pred> bool waitFor(Pred pred, int ms) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}

// Root mean square of the left channel of 16-bit stereo bytes, in full scale.
double loudness(const std::vector<char>& bytes) {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4, ++n) {
        const double v = std::int16_t(std::uint8_t(bytes[i]) | std::uint8_t(bytes[i + 1]) << 8) / 32768.0;
        sum += v * v;
    }
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

class PlayerOnSoundServer : public lyrovia::testing::SdlServerTest {
protected:
    void SetUp() override {
        SdlServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        UnloadEngineLibrary();
        ASSERT_TRUE(LoadEngineLibrary(std::string(LYROVIA_PROGRAM_DIR) + "/"));
    }
    void TearDown() override { UnloadEngineLibrary(); }

    lyrovia::testing::ScratchFolder scratch_;
    messages::ScriptedPresenter boxes_;
    ScriptedPrompts prompts_;
};

TEST_F(PlayerOnSoundServer, TheDemoSongSoundsWithItsSyllablesFollowing) {
    const std::string captured = scratch_.file("sink.raw");
    lyrovia::testing::SinkRecorder sink(captured);
    ASSERT_TRUE(sink.started());

    {
        TQuillon window;
        window.show();
        ASSERT_FALSE(window.engineFailed());
        prompts_.fileAnswers.push_back(kDemo);
        window.Open1Click();
        ASSERT_TRUE(window.state().SongLoaded);
        ASSERT_NE(window.state().LyricList, nullptr);

        window.PlayButtonClick();
        ASSERT_TRUE(waitFor([&] { return window.state().Playing; }, 10000)) << "the song never started";
        // The demo sings from its fifth bar (about 11 s in): a syllable must light up and the panel move on.
        EXPECT_TRUE(waitFor([&] { return window.ui().LyricBox1->layout().highlight().has_value(); }, 20000))
            << "no syllable was highlighted";
        const int firstSyllable = window.ui().LyricBox1->layout().currentSyllable();
        const int firstLine = window.ui().LyricBox1->layout().currentLine();
        EXPECT_TRUE(waitFor(
            [&] {
                const auto& l = window.ui().LyricBox1->layout();
                return l.currentLine() != firstLine || l.currentSyllable() != firstSyllable;
            },
            8000))
            << "the highlight did not move on";
        window.StopButtonClick();
        EXPECT_FALSE(window.state().Playing);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sink.finish();

    std::ifstream in(captured, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 44100u * 4) << "parec recorded less than a second";
    EXPECT_GT(loudness(bytes), 0.005) << "the song did not reach the sound server";
    for (const auto& box : boxes_.shown())
        ADD_FAILURE() << "unexpected message box: " << box.text;
}

}  // namespace
}  // namespace lyrovia::gui
