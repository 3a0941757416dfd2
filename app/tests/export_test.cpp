// Export To > Wave on the real engine: a performance exported with its voice converted and mixed in step,
// and an export abandoned midway that leaves neither the target nor a temporary file.
#include "app/export/save_to_wave_form.h"
#include "app/preferences/temp_folder.h"
#include "app/tests/player_window_fixture.h"
#include "platform/core/wave_format.h"
#include "platform/music/tests/midi_bytes.h"

#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace lyrovia::gui::testing {

namespace {

using music::testing::TrackBuilder;

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A song of `quarters` quarter notes at 120 bpm, silent for its first two seconds, then a note a beat.
std::vector<std::uint8_t> song(int quarters) {
    TrackBuilder t;
    t.event(0, {0xC0, 0});
    std::uint32_t delta = 4 * 96;
    for (int q = 4; q < quarters; ++q) {
        t.note(delta, 0, std::uint8_t(60 + q % 12), 90, 48);
        delta = 48;
    }
    t.end(48);
    return music::testing::smf(0, 96, {t});
}

// The recorded voice: a 1 kHz tone at a quarter of full scale, 22,050 Hz mono, three seconds.
std::vector<std::uint8_t> voiceWave() {
    const std::uint32_t frames = 22050 * 3;
    const auto header = pcmWaveFileHeader(makePcmFormat(22050, 1, 16), frames * 2);
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto s = static_cast<std::int16_t>(std::lround(8192 * std::sin(2 * M_PI * 1000 * i / 22050.0)));
        bytes.push_back(std::uint8_t(s));
        bytes.push_back(std::uint8_t(std::uint16_t(s) >> 8));
    }
    return bytes;
}

// The song followed by the voice chunk, as the program saves a performance.
std::string writePerformance(const std::string& path, const std::vector<std::uint8_t>& songBytes) {
    std::vector<std::uint8_t> bytes = songBytes;
    const auto voice = voiceWave();
    const auto size = static_cast<std::uint32_t>(voice.size());
    bytes.insert(bytes.end(), {'Q', 'x', 'p', 'f', std::uint8_t(size), std::uint8_t(size >> 8),
                               std::uint8_t(size >> 16), std::uint8_t(size >> 24)});
    bytes.insert(bytes.end(), voice.begin(), voice.end());
    if (size & 1) bytes.push_back(0);
    music::testing::writeFile(path, bytes);
    return path;
}

std::vector<std::string> exportTemporaries() {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(GetTempFolder(), ignored))
        if (entry.path().filename().string().rfind("tze", 0) == 0) names.push_back(entry.path().string());
    return names;
}

class ExportTest : public PlayerWindowTest {
protected:
    // A temporary folder of the test's own: tests running beside it make files of the same names.
    void SetUp() override {
        PlayerWindowTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(home_.filePath("tmp")));
        ASSERT_TRUE(SetTempFolderSetting(home_.filePath("tmp").toStdString()));
    }
    std::string file(const char* name) const { return home_.filePath(name).toStdString(); }
};

}  // namespace

TEST_F(ExportTest, APerformanceIsSavedWithItsVoiceMixedInStep) {
    auto w = openWindow(writePerformance(file("take.pfc"), song(8)));
    ASSERT_FALSE(w->state().RecordedVoicePath.empty()) << "the performance brought no voice";
    ASSERT_TRUE(w->ui().SaveAsWaveMenu->isEnabled());
    const std::string target = file("take");  // typed without an extension
    prompts_.saveAnswers.push_back({target, 1});
    w->ui().SaveAsWaveMenu->trigger();

    ASSERT_FALSE(boxes_.texts().empty());
    EXPECT_EQ(boxes_.texts().back(), target + ".wav is saved successfully.");
    EXPECT_EQ(w->state().ExportedWavePath, target + ".wav");
    EXPECT_FALSE(w->state().RenderingToWave);
    EXPECT_TRUE(exportTemporaries().empty());
    const auto bytes = readBytes(target + ".wav");
    ASSERT_GT(bytes.size(), 44u);
    // The engine's format (the voice was converted to it): 44.1 kHz stereo 16-bit, the song's four seconds.
    EXPECT_EQ(bytes[22] | bytes[23] << 8, 2);
    EXPECT_EQ(bytes[24] | bytes[25] << 8 | bytes[26] << 16, 44100);
    const std::size_t frames = (bytes.size() - 44) / 4;
    EXPECT_EQ(frames, 4u * 44100);
    // The song is silent for its first two seconds: there the file holds the voice alone, from its first
    // frame, at its own level and pitch.
    double sum = 0;
    int crossings = 0;
    std::int16_t previous = 0;
    const std::size_t voiced = 44100 * 3 / 2;
    for (std::size_t f = 0; f < voiced; ++f) {
        const auto left = std::int16_t(bytes[44 + 4 * f] | bytes[45 + 4 * f] << 8);
        sum += double(left) * left;
        crossings += (left < 0) != (previous < 0);
        previous = left;
    }
    EXPECT_NEAR(std::sqrt(sum / voiced), 8192 / std::sqrt(2.0), 300);
    EXPECT_NEAR(crossings / 1.5 / 2, 1000, 10);

    // Played again, the song sounds on the device, not into the render's silence.
    w->PlayButtonClick();
    EXPECT_TRUE(waitFor([&] { return w->state().Playing; }));
    w->StopButtonClick();
}

TEST_F(ExportTest, AnExportAbandonedMidwayLeavesNoFile) {
    // Half an hour of song: it cannot be rendered before the Cancel below.
    auto w = openWindow(writePerformance(file("long.pfc"), song(3600)));
    const std::string target = file("long.wav");
    prompts_.saveAnswers.push_back({target, 1});
    boxes_.answerNext(messages::IDYES);  // "Are you sure ...?"
    bool clicked = false, sawRenderFile = false;
    QTimer cancel;
    cancel.setInterval(50);
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        auto* form = qobject_cast<TSaveToWaveForm*>(QApplication::activeModalWidget());
        if (!form || clicked || !w->state().Playing) return;
        sawRenderFile = !exportTemporaries().empty();
        clicked = true;
        form->CancelButton->click();
    });
    cancel.start();
    w->ui().SaveAsWaveMenu->trigger();
    cancel.stop();

    ASSERT_TRUE(clicked) << "the export window was not shown";
    EXPECT_TRUE(sawRenderFile) << "no temporary render to remove";
    EXPECT_EQ(boxes_.texts(),
              (std::vector<std::string>{"Are you sure you want to close this conversion process ?"}));
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(exportTemporaries().empty());
    EXPECT_FALSE(w->state().RenderingToWave);
    EXPECT_FALSE(w->state().Playing);
}

}  // namespace lyrovia::gui::testing
