// The burn window on the burn library and its image recorder: audio lists burnt to a BIN/CUE, data lists
// to an ISO, a burn stopped midway, the length and work-space questions, and burn lists saved and read.
#include "app/burn/burn_list_file.h"
#include "app/dialogs/burn_preview.h"
#include "app/dialogs/burn_progress_dialog.h"
#include "app/dialogs/burn_speed_dialog.h"
#include "app/dialogs/enter_volume_label_form.h"
#include "app/dialogs/zel_burn_form.h"
#include "app/services/burn_library.h"
#include "app/tests/player_window_fixture.h"
#include "burn/tests/discora_fixture.h"
#include "platform/core/wave_format.h"
#include "platform/fs/fs.h"
#include "platform/registry/program_keys.h"
#include "platform/registry/registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace lyrovia::gui {
namespace {

using messages::IDNO;
using messages::IDYES;

// Runs act on the modal window of type W once it is up (from inside its own event loop), for as long as
// the returned timer lives.
template <class W> std::unique_ptr<QTimer> onModal(std::function<void(W&)> act) {
    auto timer = std::make_unique<QTimer>();
    QTimer* t = timer.get();
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, act] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
            t->stop();
            act(*w);
        }
    });
    t->start();
    return timer;
}

// The same for a window that the test is sure to open: the timer goes once it has acted.
template <class W> void whenShown(std::function<void(W&)> act) {
    QTimer* t = onModal<W>([act](W& w) { act(w); }).release();
    QObject::connect(t, &QTimer::timeout, t, [t] {
        if (!t->isActive()) t->deleteLater();
    });
}

void chooseSpeed(const char* choice) {
    whenShown<TOKBottomDlg>([choice](TOKBottomDlg& d) {
        d.burnSpeedDropDownBox->setCurrentText(choice);
        d.OKBtn->click();
    });
}

// A wave of 44,100 Hz 16-bit stereo silence lasting milliseconds, its data left as a hole in the file.
std::string sparseWave(const std::string& path, std::int64_t milliseconds) {
    const auto format = makePcmFormat(44100, 2, 16);
    const auto dataBytes = std::uint32_t(milliseconds * 1764 / 10);
    const auto header = pcmWaveFileHeader(format, dataBytes);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(header.data()), header.size());
    std::filesystem::resize_file(path, header.size() + dataBytes);
    return path;
}

class BurnWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        qputenv("XDG_CONFIG_HOME", home_.filePath("config").toUtf8());
        ASSERT_TRUE(BindBurnLibraries());
        form_ = std::make_unique<TZELBurnForm>(0);
    }
    void TearDown() override {
        form_.reset();
        fs::setFreeSpaceOverride(std::nullopt);
    }
    void show() {
        form_->show();
        QApplication::processEvents();
    }
    std::vector<std::string> shownNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < form_->TrackList->topLevelItemCount(); ++i)
            names.push_back(form_->TrackList->topLevelItem(i)->text(0).toStdString());
        return names;
    }
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& r : form_->rows())
            out.push_back(r.path);
        return out;
    }

    QTemporaryDir home_;
    discoratest::BurnFolder disc_;
    messages::ScriptedPresenter boxes_;
    ScriptedPrompts prompts_;
    std::unique_ptr<TZELBurnForm> form_;
};

TEST_F(BurnWindowTest, AnAudioListBecomesABinCueImageWhoseTracksHoldTheFiles) {
    show();
    EXPECT_EQ(form_->windowTitle(), "Tolvane Lyrovia");
    ASSERT_FALSE(form_->recorders().empty());
    EXPECT_EQ(form_->comboDevices->currentText(), "Lyrovia Image Recorder");
    EXPECT_FALSE(form_->BurnToCDButton->isEnabled()) << "nothing to burn yet";

    const std::string one = discoratest::writeTone(disc_, "one.wav", {44100, 2, 16, 1.0});
    const std::string two = discoratest::writeTone(disc_, "two.wav", {44100, 2, 16, 2.0});
    const std::string mp3 = discoratest::writeMp3(disc_, "three.mp3", 1.5);
    prompts_.fileListAnswers.push_back({one, two, mp3});
    form_->AddTrackButtonClick();
    EXPECT_EQ(prompts_.openTitles.back(), "Please add tracks");
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"one.wav", "two.wav", "three.mp3"}));
    EXPECT_EQ(form_->TrackList->topLevelItem(1)->text(1), "00:00:02");
    EXPECT_EQ(form_->TrackList->topLevelItem(1)->toolTip(0).toStdString(), two);
    EXPECT_EQ(form_->TimePanel->text(), "Total Time: 00:00:04");
    EXPECT_TRUE(form_->BurnToCDButton->isEnabled());

    chooseSpeed("2 X");
    form_->BurnToCDButtonClick();
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"A CD was recorded successfully."});
    EXPECT_EQ(savedBurnSpeed(), "2 X") << "the speed chosen is kept for the next burn";

    const discoratest::AudioImage image = discoratest::readAudioImage(disc_.file("disc"));
    ASSERT_EQ(image.trackBlocks.size(), 3u);
    EXPECT_EQ(image.trackBlocks[0], 600u) << "a one-second track is lengthened to the shortest a disc takes";
    const auto source = discoratest::fileBytes(one);
    const auto track = image.track(0);
    EXPECT_TRUE(std::equal(source.begin() + 44, source.end(), track.begin()));
    EXPECT_TRUE(disc_.leftovers().empty());
    EXPECT_EQ(form_->rows().size(), 3u) << "the list stays as it was";
}

TEST_F(BurnWindowTest, ADataListBecomesAnIsoWithDistinctNamesAndTheDefaultLabel) {
    show();
    form_->radioDataCD->click();
    EXPECT_EQ(form_->TrackList->headerItem()->text(0), "Files");
    EXPECT_EQ(form_->TimePanel->text(), "Total Size: 0.00 MB");
    EXPECT_TRUE(form_->MultisessionCheck->isEnabled());
    EXPECT_TRUE(form_->CheckFreeSpaceButton->isVisibleTo(form_.get()));

    const std::string name31 = std::string(27, 'n') + ".txt", name40 = std::string(36, 'a') + ".txt";
    const std::string a = disc_.folder().write(name40, std::string("first"));
    const std::string b = disc_.folder().write(std::string(36, 'a') + "b.txt", std::string("second"));
    const std::string c = disc_.folder().write(name31, std::string("third"));
    boxes_.answerNext(IDYES);
    boxes_.answerNext(IDYES);
    prompts_.fileListAnswers.push_back({a, b, c});
    form_->AddTrackButtonClick();
    ASSERT_EQ(form_->rows().size(), 3u);
    // Two long names are asked about; the 31-character one is not.
    ASSERT_EQ(boxes_.texts().size(), 2u);
    EXPECT_EQ(boxes_.texts()[0],
              "Filename: " + a +
                  " contains more than 31 characters.\nThis filename will be shortened to fit "
                  "into 31 characters.\nDo you want to continue ?");
    EXPECT_NE(form_->rows()[0].name, form_->rows()[1].name);
    EXPECT_EQ(form_->rows()[2].name, name31);

    form_->CheckFreeSpaceButtonClick();
    EXPECT_TRUE(form_->FreeSpaceInfoPanel->text().startsWith("Free Space: "));

    chooseSpeed("Default");
    whenShown<TEnterVolumeLabelForm>([](TEnterVolumeLabelForm& w) {
        EXPECT_TRUE(w.volLabelEdit->text().isEmpty());
        w.OKButton->click();
    });
    form_->BurnToCDButtonClick();
    EXPECT_EQ(boxes_.texts().back(), "A CD was recorded successfully.");
    const std::string iso = disc_.file("disc.iso");
    EXPECT_EQ(disctest::jolietVolumeName(iso), "My CD");
    const disctest::JolietListing listing = disctest::readJoliet(iso);
    ASSERT_EQ(listing.files.size(), 3u);
    for (const auto& row : form_->rows())
        EXPECT_TRUE(listing.files.count(row.name)) << row.name;
    EXPECT_EQ(listing.files.at(name31), "third");
}

TEST_F(BurnWindowTest, AbortMidwayLeavesNoImageAndNoTemporaryFile) {
    show();
    // An hour of sound: long enough that the window's abort comes well before the image is whole, even
    // on a loaded machine (stopped early, only the start of it is ever written).
    const std::string wave = sparseWave(disc_.file("long.wav"), 3'600'000);
    prompts_.fileListAnswers.push_back({wave});
    form_->AddTrackButtonClick();
    chooseSpeed("1 X");
    bool asked = false;
    whenShown<TBurnProgressDialog>([&](TBurnProgressDialog& p) {
        // Abort once the burn has started and offers it; the question is answered Yes.
        auto* poll = new QTimer(&p);
        QObject::connect(poll, &QTimer::timeout, [&p, poll, &asked] {
            if (!p.CancelBtn->isEnabled()) return;
            poll->stop();
            asked = true;
            p.CancelBtn->click();
        });
        poll->start(5);
    });
    boxes_.answerNext(IDYES);
    form_->BurnToCDButtonClick();
    ASSERT_TRUE(asked);
    ASSERT_FALSE(boxes_.texts().empty());
    EXPECT_EQ(boxes_.texts()[0], "Do you really want to stop CD Recording?");
    for (const std::string& text : boxes_.texts())
        EXPECT_NE(text, "A CD was recorded successfully.");
    EXPECT_FALSE(disc_.imageWritten());
    EXPECT_TRUE(disc_.leftovers().empty());
}

TEST_F(BurnWindowTest, LengthAndWorkSpaceQuestionsComeBeforeTheSpeed) {
    show();
    struct Case {
        std::int64_t milliseconds;
        std::uint64_t freeBytes;
        std::vector<int> answers;
        std::vector<std::string> asked;
        bool speedShown;
    };
    const std::string longer =
        "The total amount of audio selected for burning exceeds 74 minutes. Please make sure "
        "your media can record 01:15:00 minutes of audio before proceeding. Do you still "
        "want to Burn a CD.";
    const std::string room =
        "Warning : There is not enough free space on your system's  work drive. It is "
        "recommended that you make more free space, or select a fewer number of tracks to "
        "burn, and try again. Do you wish to continue?";
    const std::uint64_t plenty = 1ULL << 40;
    const std::uint64_t need74 = 74ULL * 60 * 176400 / 1024 * 1024;
    const Case cases[] = {
        {(74 * 60 + 59) * 1000LL, plenty, {}, {}, true},
        {75 * 60 * 1000LL, plenty, {IDNO}, {longer}, false},
        {75 * 60 * 1000LL, plenty, {IDYES}, {longer}, true},
        {(74 * 60 + 59) * 1000LL, need74 - 1, {IDNO}, {room}, false},
        {(74 * 60 + 59) * 1000LL, need74, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.milliseconds);
        SCOPED_TRACE(c.freeBytes);
        form_->ClearButtonClick();
        const std::string wave = sparseWave(disc_.file("long.wav"), c.milliseconds);
        prompts_.fileListAnswers.push_back({wave});
        form_->AddTrackButtonClick();
        fs::setFreeSpaceOverride(c.freeBytes);
        messages::ScriptedPresenter boxes(c.answers);
        bool speedShown = false;
        // The speed window is cancelled: nothing is burnt and the list stays.
        const auto speed = onModal<TOKBottomDlg>([&](TOKBottomDlg& d) {
            speedShown = true;
            d.CancelBtn->click();
        });
        form_->BurnToCDButtonClick();
        EXPECT_EQ(boxes.texts(), c.asked);
        if (!c.asked.empty() && c.asked.back() == room) {
            EXPECT_TRUE(boxes.shown().back().flags & messages::MB_DEFBUTTON2) << "No answers Enter";
        }
        EXPECT_EQ(speedShown, c.speedShown);
        EXPECT_EQ(form_->rows().size(), 1u);
        EXPECT_FALSE(disc_.imageWritten());
    }
}

TEST_F(BurnWindowTest, BurnListsRoundTripAndKeepOnlyWhatTheModeTakes) {
    show();
    const std::string one = discoratest::writeTone(disc_, "one.wav", {44100, 2, 16, 1.0});
    const std::string two = discoratest::writeMp3(disc_, "two.mp3", 1.0);
    const std::string text = disc_.folder().write("notes.txt", std::string("la"));
    const std::string gone = disc_.file("gone.wav");

    // Saved from the window, read back through the same rules.
    prompts_.fileListAnswers.push_back({one, two});
    form_->AddTrackButtonClick();
    prompts_.saveAnswers.push_back({disc_.file("saved"), 1});
    form_->SaveButtonClick();
    EXPECT_EQ(boxes_.texts().back(), "Burn list saved.");
    EXPECT_EQ(prompts_.saveFilters.back(), "CD Burn List (*.bl) |*.bl");
    EXPECT_EQ(burnwindow::readBurnList(disc_.file("saved.bl")), (std::vector<std::string>{one, two}));

    struct Case {
        const char* name;
        std::string list;
        std::vector<std::string> rows;
        std::vector<std::string> said;
    } cases[] = {
        {"round trip", "[FILE-LIST]\n0=" + one + "\n1=" + two + "\n", {one, two}, {}},
        {"keys 0 and 2", "[FILE-LIST]\n0=" + one + "\n2=" + two + "\n", {one}, {}},
        {"text and missing files",
         "[FILE-LIST]\n0=" + text + "\n1=" + gone + "\n2=" + two + "\n",
         {two},
         {"Some files are invalid or does not exists"}},
        {"nothing usable",
         "[FILE-LIST]\n0=" + gone + "\n",
         {},
         {"No files are added to the list", "Some files are invalid or does not exists"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages::ScriptedPresenter boxes;
        prompts_.fileAnswers.push_back(disc_.folder().write("case.bl", c.list));
        form_->OpenButtonClick();
        EXPECT_EQ(paths(), c.rows);
        EXPECT_EQ(boxes.texts(), c.said);
    }

    // A data list with a text file: going back to audio offers to save the list first, then drops it.
    form_->radioDataCD->click();
    prompts_.fileListAnswers.push_back({text});
    form_->AddTrackButtonClick();
    EXPECT_EQ(paths(), (std::vector<std::string>{text}));
    messages::ScriptedPresenter boxes({IDYES});
    prompts_.saveAnswers.push_back({disc_.file("before.bl"), 1});
    form_->radioAudioCD->click();
    ASSERT_FALSE(boxes.texts().empty());
    EXPECT_EQ(boxes.texts()[0],
              "Warning : Some files can not be burned on an Audio CD, they will be removed from "
              "the list.\nDo you want to save the list first ?");
    EXPECT_EQ(burnwindow::readBurnList(disc_.file("before.bl")), std::vector<std::string>{text});
    EXPECT_TRUE(form_->rows().empty());
    EXPECT_EQ(form_->TrackList->headerItem()->text(0), "Tracks");
    EXPECT_EQ(form_->TimePanel->text(), "Total Time : 00:00:00");
}

TEST_F(BurnWindowTest, PreviewOnSelectionFollowsTheRowAndIsRemembered) {
    show();
    form_->radioDataCD->click();
    const std::string wave = discoratest::writeTone(disc_, "one.wav", {44100, 2, 16, 1.0});
    const std::string text = disc_.folder().write("notes.txt", std::string("la"));
    prompts_.fileListAnswers.push_back({wave, text});
    form_->AddTrackButtonClick();
    ASSERT_EQ(form_->rows().size(), 2u);
    form_->OnSelPreviewCheck->click();
    EXPECT_EQ(registry::getString(registry::Root::CurrentUser, registry::kPreferencesKey, "PreviewOnSel"),
              "1");

    form_->TrackList->setCurrentItem(form_->TrackList->topLevelItem(1));
    EXPECT_FALSE(form_->PreviewButton->isEnabled()) << "a text file has nothing to play";
    form_->TrackList->setCurrentItem(form_->TrackList->topLevelItem(0));
    EXPECT_TRUE(form_->PreviewButton->isEnabled());
    // The wave plays, or the window says why it cannot: never a crash or a hang.
    EXPECT_TRUE(
        testing::waitFor([&] { return form_->preview().playing() || !boxes_.texts().empty(); }, 5000));
    form_->StopButtonClick();
    EXPECT_FALSE(form_->preview().playing());

    TZELBurnForm again(0);
    EXPECT_TRUE(again.OnSelPreviewCheck->isChecked()) << "the choice is kept for the next window";
}

TEST_F(BurnWindowTest, TheMainWindowsBurnCommandOpensTheWindow) {
    form_.reset();
    qputenv("LYROVIA_AUDIO", "virtual");
    qputenv("XDG_RUNTIME_DIR", home_.filePath("run").toUtf8());
    QDir().mkpath(home_.filePath("run"));
    QFile::setPermissions(home_.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(LoadEngineLibrary(testing::kProgramDir));
    auto window = std::make_unique<TQuillon>();
    window->show();
    ASSERT_TRUE(window->ui().BurnCDFileMenu->isEnabled());
    bool opened = false;
    whenShown<TZELBurnForm>([&](TZELBurnForm& f) {
        opened = true;
        EXPECT_FALSE(f.recorders().empty());
        f.CancelButton->click();
    });
    window->ui().BurnCDFileMenu->trigger();
    EXPECT_TRUE(opened);
    window.reset();
    UnloadEngineLibrary();
}

}  // namespace
}  // namespace lyrovia::gui
