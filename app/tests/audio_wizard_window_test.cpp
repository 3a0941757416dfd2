// The audio configuration wizard over the main window, on the real engine, the virtual sound device and
// the virtual mixer card: every page in turn, Cancel on each page putting the card back, the scale of
// the MIDI test reaching the engine note by note, and the MIDI level stored by the wizard given to the
// main window's engine afterwards.
#include "app/controls/led_controls.h"
#include "app/controls/web_eq_slider.h"
#include "app/dialogs/processing_mode.h"
#include "app/services/program_folder.h"
#include "app/services/qt_message_sink.h"
#include "app/tests/player_window_fixture.h"
#include "platform/registry/program_keys.h"
#include "platform/registry/registry.h"
#include "zelmix32/zelmix32.h"
#include "zelwave/zelwave.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>

#include <functional>
#include <vector>

namespace lyrovia::gui {
namespace {

using testing::PlayerWindowTest;
using testing::waitFor;

// The mixer values the wizard changes for its tests.
struct CardState {
    int waveMute, outputLevel, micMute;
    bool operator==(const CardState&) const = default;
};
CardState cardState() { return {GetWaveOutMuteSetting(), GetCurrentOutputLevel(), GetMicOutMuteSetting()}; }
void setCard(const CardState& s) {
    SetWaveOutMuteSetting(s.waveMute);
    SetCurrentOutputLevel(s.outputLevel);
    SetMicOutMuteSetting(s.micMute);
}

// The notes handed to the engine, as (instance, note).
std::vector<std::pair<ZEL_HANDLE, int>> sentNotes;
ZEL_RESULT (*realSendNote)(ZEL_HANDLE, std::int32_t, std::uint8_t, std::int32_t, std::uint8_t) = nullptr;
ZEL_RESULT recordNote(ZEL_HANDLE h, std::int32_t pchannel, std::uint8_t note, std::int32_t duration,
                      std::uint8_t velocity) {
    if (pchannel == 0 && duration == 500 && velocity == 127) sentNotes.emplace_back(h, note);
    return realSendNote(h, pchannel, note, duration, velocity);
}

class AudioWizardWindowTest : public PlayerWindowTest {
protected:
    // Runs the wizard from the menu; script acts inside it and must end the run.
    void runWizard(TQuillon& w, const std::function<void(TAudioConfigWelcomeForm&)>& script) {
        bool ran = false;
        QTimer::singleShot(0, &w, [&] {
            auto* wizard = qobject_cast<TAudioConfigWelcomeForm*>(QApplication::activeModalWidget());
            ASSERT_NE(wizard, nullptr);
            ran = true;
            script(*wizard);
            if (wizard->isVisible()) {
                ADD_FAILURE() << "the script left the wizard open";
                wizard->reject();
            }
        });
        ASSERT_TRUE(w.ui().AudioConfigurationWizard->isEnabled());
        w.ui().AudioConfigurationWizard->trigger();
        EXPECT_TRUE(ran);
    }
    static QString caption(TAudioConfigWelcomeForm& f) { return f.windowTitle(); }
};

TEST_F(AudioWizardWindowTest, WalksThroughEveryPageAndOffersTheProcessingMode) {
    // The test sound and the help texts are made by the build beside the program.
    EXPECT_EQ(AudioLoadFile((programFolder() + kTestSoundFile).c_str()), 1);
    registry::setString(registry::Root::CurrentUser, registry::kPreferencesKey, "DMGlobalVol", "20");
    auto w = openWindow("");
    setCard({0, 50, 0});
    SetMasterOutMuteSetting(1);
    for (const bool configure : {false, true}) {
        SCOPED_TRACE(configure);
        SetMasterOutMuteSetting(1);
        bool processingModeShown = false;
        runWizard(*w, [&](TAudioConfigWelcomeForm& f) {
            EXPECT_EQ(f.pos().x(), w->x() + 130);
            EXPECT_EQ(f.pos().y(), w->y());
            EXPECT_EQ(caption(f), "Audio Configuration Wizard");
            EXPECT_TRUE(f.NextButton->hasFocus() || f.focusWidget() == f.NextButton);
            EXPECT_FALSE(f.BackButton->isVisible());
            EXPECT_EQ(GetMicOutMuteSetting(), 1) << "the microphone is kept from the speakers";
            EXPECT_EQ(f.Sliders[1]->position(), 20) << "the stored MIDI level";
            const QString steps[] = {
                "Audio Configuration Wizard - Step 1 of 4", "Audio Configuration Wizard - Step 2 of 4",
                "Audio Configuration Wizard - Step 3 of 4", "Audio Configuration Wizard - Step 4 of 4",
                "Audio Configuration Wizard - Complete"};
            for (const QString& step : steps) {
                f.NextButton->click();
                EXPECT_EQ(caption(f), step);
                if (step.endsWith("Step 1 of 4")) {
                    EXPECT_EQ(GetCurrentOutputLevel(), 79) << "raised for the test";
                    EXPECT_FALSE(f.MasterMutedLabel->isHidden()) << "the master was muted";
                    EXPECT_EQ(GetMasterOutMuteSetting(), 0);
                }
                if (step.endsWith("Step 2 of 4")) {
                    EXPECT_EQ(GetCurrentOutputLevel(), 50) << "put back";
                }
            }
            EXPECT_TRUE(f.FinishButton->isVisible());
            EXPECT_FALSE(f.NextButton->isVisible());
            EXPECT_FALSE(f.CancelButton->isVisible());
            EXPECT_TRUE(f.YesRadioButton->isChecked());
            (configure ? f.YesRadioButton : f.NoRadioButton)->setChecked(true);
            if (configure)
                QTimer::singleShot(0, &f, [&] {
                    auto* mode = qobject_cast<TProcessForm*>(QApplication::activeModalWidget());
                    processingModeShown = mode != nullptr;
                    if (mode) mode->reject();
                });
            f.FinishButton->click();
            if (configure) waitFor([&] { return processingModeShown; }, 2000);
        });
        EXPECT_EQ(processingModeShown, configure);
        EXPECT_FALSE(w->AudioConfigWelcomeForm()->isVisible());
        EXPECT_EQ(cardState(), (CardState{0, 50, 0}));
        EXPECT_EQ(registry::getString(registry::Root::CurrentUser, registry::kPreferencesKey, "DMGlobalVol")
                      .value_or(""),
                  "20");
    }
    const std::string notice =
        "In order to make sure you can hear the sound being played we have turned up your "
        "Wave Out volume.  This may result in the sound being louder than you expect.";
    EXPECT_EQ(boxes_.texts(), (std::vector<std::string>{notice, notice}));
}

TEST_F(AudioWizardWindowTest, CancelOnEachPagePutsTheMixerBack) {
    auto w = openWindow("");
    struct Case {
        int page;  // how many times Next is pressed
        bool test;
    } cases[] = {{0, false}, {1, false}, {1, true}, {2, true}, {3, true}, {4, true}, {5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        setCard({1, 50, 0});
        const CardState before = cardState();
        runWizard(*w, [&](TAudioConfigWelcomeForm& f) {
            for (int i = 0; i < c.page; ++i)
                f.NextButton->click();
            if (c.test) {
                const std::size_t step = static_cast<std::size_t>(c.page - 1);
                f.TestButtons[step]->click();
                EXPECT_EQ(f.TestButtons[step]->text(), "&Stop");
                EXPECT_TRUE(f.wizard().testRunning());
                waitFor([] { return false; }, 120);
            }
            // The complete page has no Cancel: the window's close box ends it alike.
            if (f.CancelButton->isVisible())
                f.CancelButton->click();
            else
                f.close();
        });
        EXPECT_FALSE(w->AudioConfigWelcomeForm()->wizard().testRunning());
        EXPECT_FALSE(w->AudioConfigWelcomeForm()->TestTimer.isActive());
        EXPECT_FALSE(w->AudioConfigWelcomeForm()->ScaleTimer.isActive());
        EXPECT_EQ(w->AudioConfigWelcomeForm()->LedProgress1->level(), 0);
        EXPECT_EQ(cardState(), before);
    }
}

TEST_F(AudioWizardWindowTest, TheScalePlaysItsEightNotesInOrderOnTheWizardsOwnEngine) {
    auto w = openWindow("");
    realSendNote = engine().zelSendNoteMessage;
    engine().zelSendNoteMessage = recordNote;
    sentNotes.clear();
    runWizard(*w, [&](TAudioConfigWelcomeForm& f) {
        f.NextButton->click();
        f.NextButton->click();
        f.ScaleTimer.setInterval(20);  // the scale's steps, hurried
        f.TestButtons[1]->click();
        const ZEL_HANDLE test = f.wizard().testEngine();
        ASSERT_NE(test, nullptr);
        EXPECT_NE(test, w->state().EngineHandle);
        EXPECT_TRUE(waitFor([&] { return sentNotes.size() >= 16; }));
        f.TestButtons[1]->click();
        EXPECT_EQ(f.TestButtons[1]->text(), "&Test");
        f.CancelButton->click();
    });
    engine().zelSendNoteMessage = realSendNote;
    ASSERT_GE(sentNotes.size(), 16u);
    const int scale[] = {60, 62, 64, 65, 67, 69, 71, 72};
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(sentNotes[i].second, scale[i / 2]) << i;
        EXPECT_NE(sentNotes[i].first, w->state().EngineHandle) << "on the wizard's own instance";
    }
}

std::vector<std::pair<ZEL_HANDLE, std::int32_t>> globalVolumes;
ZEL_RESULT (*realSetGlobalVolume)(ZEL_HANDLE, std::int32_t) = nullptr;
ZEL_RESULT recordGlobalVolume(ZEL_HANDLE h, std::int32_t v) {
    globalVolumes.emplace_back(h, v);
    return realSetGlobalVolume(h, v);
}

TEST_F(AudioWizardWindowTest, TheMidiLevelGoesFromTheWizardToTheMainWindowsEngine) {
    auto w = openWindow("");
    realSetGlobalVolume = engine().zelSetGlobalVolume;
    engine().zelSetGlobalVolume = recordGlobalVolume;
    globalVolumes.clear();
    runWizard(*w, [&](TAudioConfigWelcomeForm& f) {
        EXPECT_EQ(f.Sliders[1]->position(), 0) << "no level stored yet: the top";
        f.NextButton->click();
        f.NextButton->click();
        f.TestButtons[1]->click();
        f.Sliders[1]->setPosition(50);
        emit f.Sliders[1]->OnScroll(50);
        EXPECT_EQ(globalVolumes.back(), std::make_pair(f.wizard().testEngine(), -2204));
        f.NextButton->click();
        f.CancelButton->click();
    });
    ASSERT_FALSE(globalVolumes.empty());
    EXPECT_EQ(globalVolumes.back(), std::make_pair(w->state().EngineHandle, -2204)) << "applied afterwards";
    EXPECT_EQ(registry::getString(registry::Root::CurrentUser, registry::kPreferencesKey, "DMGlobalVol")
                  .value_or(""),
              "50");
    runWizard(*w, [&](TAudioConfigWelcomeForm& f) {
        EXPECT_EQ(f.Sliders[1]->position(), 50);
        f.CancelButton->click();
    });
    engine().zelSetGlobalVolume = realSetGlobalVolume;
}

TEST_F(AudioWizardWindowTest, EachStepsHelpOpensItsTextBesideTheProgram) {
    auto w = openWindow("");
    runWizard(*w, [&](TAudioConfigWelcomeForm& f) {
        for (std::size_t step = 0; step < 4; ++step) {
            f.NextButton->click();
            QString shown;
            QTimer::singleShot(0, &f, [&] {
                shown = f.HelpsForm->isVisible() ? f.HelpsForm->windowTitle() : QString();
                f.HelpsForm->CloseButton->click();
            });
            f.HelpButtons[step]->click();
            EXPECT_EQ(shown, "Audio Configuration Wizard Help") << step;
            EXPECT_GT(f.HelpsForm->Memo1->toPlainText().size(), 200) << step;
        }
        f.CancelButton->click();
    });
    for (const std::string& text : boxes_.texts())
        EXPECT_EQ(text.find("Cannot open file"), std::string::npos) << text;
}

TEST_F(AudioWizardWindowTest, TheFirstStartRunsTheWizardOverTheWindowOnce) {
    struct FirstStart {
        FirstStart() { TQuillon::RunWizardAtFirstStart = true; }
        ~FirstStart() { TQuillon::RunWizardAtFirstStart = false; }
    } firstStart;
    int shown = 0;
    bool windowShownFirst = false;
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* f = qobject_cast<TAudioConfigWelcomeForm*>(QApplication::activeModalWidget())) {
            ++shown;
            windowShownFirst = f->parentWidget() && f->parentWidget()->isVisible();
            f->reject();
        }
    });
    watcher.start();
    {
        auto w = openWindow("");
        EXPECT_TRUE(waitFor([&] { return shown == 1; }, 3000));
        EXPECT_TRUE(windowShownFirst);
        EXPECT_FALSE(w->state().ConfigWizardDue);
    }
    // The settings now say the wizard has run.
    auto again = openWindow("");
    testing::pause(300);
    EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace lyrovia::gui
