// Export To > Wave and > Mp3 on the real engine and the real encoders: a performance exported with its
// voice converted and mixed in step, the MP3 decoded back, and exports abandoned midway that leave neither
// the target nor a temporary file.
#include "app/export/mp3_to_wave_form.h"
#include "app/export/save_to_wave_form.h"
#include "app/export/wave_to_mp3_conversion_form.h"
#include "app/preferences/temp_folder.h"
#include "app/services/string_table.h"
#include "app/tests/player_window_fixture.h"
#include "platform/core/wave_format.h"
#include "platform/music/tests/midi_bytes.h"
#include "platform/registry/registry.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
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

// The export's temporary files: the render and the converted voice ("tze"), an MP3 export's wave ("Wze").
std::vector<std::string> exportTemporaries() {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(GetTempFolder(), ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("tze", 0) == 0 || name.rfind("Wze", 0) == 0) names.push_back(entry.path().string());
    }
    return names;
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The 16-bit samples of a wave file's data chunk, with its channel count and rate.
struct Pcm {
    int channels = 0, rate = 0;
    std::vector<std::int16_t> samples;
    std::size_t frames() const { return channels ? samples.size() / channels : 0; }
};
Pcm readPcm(const std::string& path) {
    const auto bytes = readBytes(path);
    Pcm pcm;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id(bytes.begin() + at, bytes.begin() + at + 4);
        const std::size_t size =
            bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | bytes[at + 7] << 24;
        if (id == "fmt ") {
            pcm.channels = bytes[at + 10] | bytes[at + 11] << 8;
            pcm.rate = bytes[at + 12] | bytes[at + 13] << 8 | bytes[at + 14] << 16;
        } else if (id == "data") {
            for (std::size_t i = at + 8; i + 1 < std::min(bytes.size(), at + 8 + size); i += 2)
                pcm.samples.push_back(std::int16_t(bytes[i] | bytes[i + 1] << 8));
            break;
        }
        at += 8 + size + (size & 1);
    }
    return pcm;
}

// A wave of `seconds` of a quiet tone in the given format.
std::string writeTone(const std::string& path, std::uint32_t rate, std::uint16_t channels, double seconds) {
    const auto frames = std::uint32_t(rate * seconds);
    const auto header = pcmWaveFileHeader(makePcmFormat(rate, channels, 16), frames * channels * 2);
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    for (std::uint32_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const auto s = std::int16_t(std::lround(2000 * std::sin(2 * M_PI * 440 * i / double(rate))));
            bytes.push_back(std::uint8_t(s));
            bytes.push_back(std::uint8_t(std::uint16_t(s) >> 8));
        }
    music::testing::writeFile(path, bytes);
    return path;
}

// While the export runs, acts on the conversion window once it is shown and waits for the user.
class ConversionWindowScript {
public:
    explicit ConversionWindowScript(std::function<void(TWaveToMP3ConversionForm&)> act)
        : act_(std::move(act)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* form = qobject_cast<TWaveToMP3ConversionForm*>(QApplication::activeModalWidget());
            if (form) act_(*form);
        });
        timer_.start();
    }

private:
    std::function<void(TWaveToMP3ConversionForm&)> act_;
    QTimer timer_;
};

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

TEST_F(ExportTest, APerformanceIsExportedToMp3AndDecodesBackToItsLength) {
    auto w = openWindow(writePerformance(file("take.pfc"), song(8)));
    ASSERT_TRUE(w->ui().SaveAsMp3Menu->isEnabled());
    const std::string target = file("take");  // typed without an extension
    prompts_.saveAnswers.push_back({target, 1});
    // Nothing saved yet: the window waits for the singer's choice, the highest rate offered.
    std::vector<std::string> codecs;
    int offered = 0;
    bool started = false;
    ConversionWindowScript script([&](TWaveToMP3ConversionForm& form) {
        if (started || !form.StartButton->isEnabled()) return;
        for (int i = 0; i < form.CodecNamesComboBox->count(); ++i)
            codecs.push_back(form.CodecNamesComboBox->itemText(i).toStdString());
        offered = form.BitRateComboBox->currentText().toInt();
        form.BitRateComboBox->setCurrentText("128");
        started = true;
        form.StartButton->click();
    });
    w->ui().SaveAsMp3Menu->trigger();

    ASSERT_TRUE(started) << "the conversion window was not shown";
    ASSERT_FALSE(codecs.empty());
    EXPECT_EQ(codecs.front(), kLameCodecName);
    EXPECT_EQ(offered, 320);
    EXPECT_EQ(prompts_.saveFilters.back(), "Mp3 files (*.mp3)|*.mp3");
    ASSERT_FALSE(boxes_.texts().empty());
    EXPECT_EQ(boxes_.texts().back(), target + ".mp3 is saved successfully.");
    EXPECT_EQ(w->state().ExportedMp3Path, target + ".mp3");
    EXPECT_EQ(w->state().ExportedWavePath, "") << "the intermediate wave is not an export";
    EXPECT_TRUE(exportTemporaries().empty());
    EXPECT_EQ(filesIn(home_.path().toStdString()),
              (std::vector<std::string>{"config", "run", "take.mp3", "take.pfc", "tmp"}));
    // The choice is kept for the next export.
    using registry::Root;
    EXPECT_EQ(registry::getString(Root::CurrentUser, kPreferencesKey, "MP3 Export Codec"), kLameCodecName);
    EXPECT_EQ(registry::getInteger(Root::CurrentUser, kPreferencesKey, "MP3 Export BitRate"), 128u);

    // Decoded, it is the song's four seconds (the encoder's tag gives the exact length) with the voice
    // alone over the song's silent start.
    const std::string decoded = file("decoded.wav");
    EXPECT_EQ(w->Mp3ToWave().DecodeMp3ToWave(target + ".mp3", decoded, "Decoding"), 0);
    EXPECT_EQ(w->Mp3ToWave().windowTitle(), "Decoding");
    const Pcm pcm = readPcm(decoded);
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.rate, 44100);
    EXPECT_NEAR(double(pcm.frames()), 4.0 * 44100, 1152);
    double sum = 0;
    const std::size_t from = 44100 / 4, to = 44100 * 3 / 2;
    for (std::size_t f = from; f < to && f < pcm.frames(); ++f)
        sum += double(pcm.samples[2 * f]) * pcm.samples[2 * f];
    EXPECT_NEAR(std::sqrt(sum / double(to - from)), 8192 / std::sqrt(2.0), 600);

    // The next export starts with the saved choice at once: nobody presses Start.
    const std::string again = file("again.mp3");
    prompts_.saveAnswers.push_back({again, 1});
    bool waited = false;
    ConversionWindowScript guard([&](TWaveToMP3ConversionForm& form) {
        if (!form.StartButton->isEnabled() || waited) return;
        waited = true;
        form.CancelBtn->click();
    });
    w->ui().SaveAsMp3Menu->trigger();
    EXPECT_FALSE(waited) << "the saved choice did not start the conversion";
    EXPECT_EQ(boxes_.texts().back(), again + " is saved successfully.");
    EXPECT_TRUE(std::filesystem::exists(again));
}

TEST_F(ExportTest, WithoutAnMp3EncoderTheExportOffersTheComponentAndGoesNoFurther) {
    class NoEncoder : public Mp3CodecProbe {
        bool lamePresent() override { return false; }
        int systemCodecFound(const std::string&) override { return 436; }
        bool lameTakes(const std::string&, int) override { return false; }
        bool systemTakes(const std::string&, int) override { return false; }
    } none;
    auto w = openWindow();
    auto* conversion = w->findChild<TWaveToMP3ConversionForm*>();
    ASSERT_NE(conversion, nullptr);
    conversion->setProbe(&none);
    boxes_.answerNext(messages::IDYES);
    w->ui().SaveAsMp3Menu->trigger();
    conversion->setProbe(nullptr);

    EXPECT_EQ(boxes_.texts(), (std::vector<std::string>{LoadStringText(6016)}));
    EXPECT_EQ(prompts_.webPages, (std::vector<std::string>{"https://lyrovia.example.org/mp3/"}));
    EXPECT_TRUE(prompts_.saveDialogs.empty()) << "an export began";
    EXPECT_FALSE(w->state().RenderingToWave);
}

TEST_F(ExportTest, AnMp3ExportCancelledWhileEncodingLeavesNoFile) {
    // Two minutes of song: long enough to be caught encoding.
    auto w = openWindow(writePerformance(file("long.pfc"), song(240)));
    const std::string target = file("long.mp3");
    prompts_.saveAnswers.push_back({target, 1});
    bool cancelled = false, sawWave = false;
    int stage = 0;
    ConversionWindowScript script([&](TWaveToMP3ConversionForm& form) {
        if (stage == 0 && form.StartButton->isEnabled()) {
            sawWave = !exportTemporaries().empty();
            stage = 1;
            form.StartButton->click();
        } else if (stage == 1 && !form.StartButton->isEnabled()) {
            stage = 2;
            cancelled = true;
            form.CancelBtn->click();
        }
    });
    w->ui().SaveAsMp3Menu->trigger();

    ASSERT_TRUE(cancelled) << "the conversion window was not shown";
    EXPECT_TRUE(sawWave) << "no intermediate wave to remove";
    EXPECT_EQ(boxes_.texts(), (std::vector<std::string>{"Warning: User has aborted the process."}));
    EXPECT_EQ(filesIn(home_.path().toStdString()),
              (std::vector<std::string>{"config", "long.pfc", "run", "tmp"}));
    EXPECT_TRUE(exportTemporaries().empty());
    EXPECT_FALSE(w->state().RenderingToWave);
    EXPECT_TRUE(w->ui().SaveAsMp3Menu->isEnabled());
}

TEST_F(ExportTest, TheLameEncoderOffersTheBitRatesItsSourceAllows) {
    TWaveToMP3ConversionForm form;
    struct Row {
        std::uint32_t rate;
        std::uint16_t channels;
        int lowest, highest;  // what the list must start and end with
    };
    // Never 20; nothing of 24 or below from 44.1 kHz; nothing above 160 up to 22.05 kHz.
    const Row rows[] = {
        {22050, 1, 24, 160},
        {22050, 2, 24, 160},
        {44100, 2, 32, 320},
        {48000, 1, 32, 320},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.rate) + " Hz, " + std::to_string(r.channels) + " channels");
        const std::string wave = writeTone(file("source.wav"), r.rate, r.channels, 0.2);
        ASSERT_EQ(form.StartMp3Encoding(wave, file("out.mp3")), 0);
        ASSERT_EQ(form.CodecNamesComboBox->itemText(0).toStdString(), kLameCodecName);
        form.CodecNamesComboBox->setCurrentIndex(0);
        std::vector<int> rates;
        form.CodecNamesComboBox->activated(0);
        for (int i = 0; i < form.BitRateComboBox->count(); ++i)
            rates.push_back(form.BitRateComboBox->itemText(i).toInt());
        ASSERT_FALSE(rates.empty());
        EXPECT_EQ(rates.front(), r.lowest);
        EXPECT_EQ(rates.back(), r.highest);
        EXPECT_TRUE(std::is_sorted(rates.begin(), rates.end()));
        EXPECT_EQ(form.BitRateComboBox->currentText().toInt(), r.highest) << "the highest is chosen";
        EXPECT_TRUE(form.StartButton->isEnabled());
    }
    EXPECT_TRUE(boxes_.texts().empty());

    // A file no encoder can read: no window, and the reason.
    music::testing::writeFile(file("noise.wav"), std::vector<std::uint8_t>(100, 7));
    EXPECT_NE(form.StartMp3Encoding(file("noise.wav"), file("out.mp3")), 0);
    EXPECT_EQ(boxes_.texts(),
              (std::vector<std::string>{"Error : The selected codec cannot produce MP3 files with "
                                        "given source format. Please change the source format "
                                        "and try again."}));
}

TEST_F(ExportTest, DecodingStoppedMidwayLeavesNoWave) {
    // A long quiet MP3 made by the program's own LAME path, then decoded and stopped at once.
    const std::string wave = writeTone(file("tone.wav"), 22050, 1, 240);
    TWaveToMP3ConversionForm encoder;
    ASSERT_EQ(encoder.StartMp3Encoding(wave, file("tone.mp3")), 0);
    bool started = false;
    QTimer::singleShot(0, [&] {
        started = true;
        encoder.BitRateComboBox->setCurrentText("32");
        encoder.StartButton->click();
    });
    encoder.OpenConversionWindow("");
    ASSERT_TRUE(started);
    ASSERT_EQ(encoder.ConversionResult(), 0);
    std::filesystem::remove(wave);

    Tmp3towaveForm form;
    bool clicked = false;
    QTimer cancel;
    cancel.setInterval(5);
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (clicked || QApplication::activeModalWidget() != &form) return;
        clicked = true;
        form.CancelButton->click();
    });
    cancel.start();
    EXPECT_EQ(form.DecodeMp3ToWave(file("tone.mp3"), file("back.wav"), "Lyrovia Mp3-To-Wave Conversion"),
              431);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(filesIn(home_.path().toStdString()),
              (std::vector<std::string>{"config", "run", "tmp", "tone.mp3"}));
}

}  // namespace lyrovia::gui::testing
