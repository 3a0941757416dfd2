// The settings windows' Help! buttons: each shows its window's help, either the help window at the
// window's page or the help text window with the window's own text file from the program's folder.
#include "app/dialogs/helps_form.h"
#include "app/dialogs/midi_device_form.h"
#include "app/dialogs/offset_form.h"
#include "app/dialogs/preference.h"
#include "app/dialogs/processing_mode.h"
#include "app/help/help_service.h"
#include "app/help/help_window.h"
#include "app/session/main_window_state.h"
#include "app/tests/support/scripted_prompts.h"
#include "platform/tests/support/scripted_presenter.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lyrovia::gui {
namespace {

// Clicks the Help! button of real settings dialogs and checks what opens: the shared help window,
// found through help::openHelpWindow(), or a modal text form. IdleMonitorTest and IdleHost stand
// in for the audio monitor and the preferences' owner, so the dialogs can be built without a main
// window. The help window outlives the click and has to be deleted by the test or by the fixture's
// TearDown. The text form blocks the click, so a timer queued beforehand reads and closes it.
class IdleMonitorTest : public MonitorTest {
public:
    bool start(int) override { return true; }
    void stop() override {}
};

class IdleHost : public PreferenceHost {
public:
    MainWindowState state;
    MainWindowState& preferenceState() override { return state; }
    void chooseProcessingMode() override {}
    void showOffsetForm() override {}
    void selectMicrophone() override {}
    messages::Handle messageOwner() const override { return 0; }
};

class HelpButtonsTest : public ::testing::Test {
protected:
    // The help window is reached through a function and not held by the fixture, so one left open
    // would still be there when the next test asks for it.
    void TearDown() override {
        if (help::openHelpWindow()) delete help::openHelpWindow();
    }
    // Clicks help and returns the caption and text of the help text window it shows ("" when none).
    static std::pair<QString, QString> textShownBy(QPushButton* help) {
        std::pair<QString, QString> shown;
        // Queued before the click because click() does not return while the modal form is open;
        // the callback runs inside that form's event loop and its CloseButton ends the loop.
        QTimer::singleShot(0, [&] {
            if (auto* form = qobject_cast<THelpsForm*>(QApplication::activeModalWidget())) {
                shown = {form->windowTitle(), form->Memo1->toPlainText()};
                form->CloseButton->click();
            }
        });
        help->click();
        return shown;
    }
    messages::ScriptedPresenter boxes_;
    ScriptedPrompts prompts_;
    IdleMonitorTest monitor_;
    IdleHost host_;
};

TEST_F(HelpButtonsTest, TheProcessingWindowsOpenTheHelpWindowAtTheirPages) {
    struct Case {
        const char* window;
        std::function<std::unique_ptr<QDialog>(QPushButton*&)> make;
        QString page, fragment;
    };
    // Each maker returns a plain QDialog, which has no HelpButton member, so the button comes back
    // through the reference parameter.
    const Case cases[] = {
        {"processing mode",
         [&](QPushButton*& help) {
             auto form = std::make_unique<TProcessForm>(true, true, 4096, monitor_);
             help = form->HelpButton;
             return form;
         },
         "processing_mode.html", ""},
        {"software buffer test",
         [&](QPushButton*& help) {
             auto form = std::make_unique<TConfigSoftwareForm>(4096, monitor_);
             help = form->HelpButton;
             return form;
         },
         "processing_mode.html", "buffer-test"},
    };
    for (const Case& c : cases) {
        QPushButton* help = nullptr;
        auto window = c.make(help);
        ASSERT_TRUE(help->isEnabled()) << c.window;
        help->click();
        help::THelpWindow* shown = help::openHelpWindow();
        ASSERT_NE(shown, nullptr) << c.window;
        EXPECT_EQ(shown->currentPage().fileName(), c.page) << c.window;
        EXPECT_EQ(shown->currentPage().fragment(), c.fragment) << c.window;
        // Both cases expect processing_mode.html, so a window kept from the first case could
        // satisfy the page check of the second without its button working.
        delete shown;
    }
    EXPECT_TRUE(boxes_.texts().empty());
}

TEST_F(HelpButtonsTest, ThePreferencesOpenTheHelpIndex) {
    TPreference preferences(host_);
    preferences.HelpBtn->click();
    help::THelpWindow* shown = help::openHelpWindow();
    ASSERT_NE(shown, nullptr);
    // Tab 1 is the index; tab 0 holds the contents.
    EXPECT_EQ(shown->Tabs->currentIndex(), 1);
}

TEST_F(HelpButtonsTest, TheSynchronisationAndMidiDeviceWindowsShowTheirHelpTexts) {
    QTemporaryDir scratch;
    // The settings file lies in a temporary folder, which is declared first and therefore outlives
    // the form using it.
    TOffsetForm offsets((scratch.path() + "/Lyrovia.INI").toStdString());
    const auto offsetHelp = textShownBy(offsets.HelpButton);
    EXPECT_EQ(offsetHelp.first, "Synchronization Vocals help");
    EXPECT_TRUE(offsetHelp.second.contains("Synchronize Vocals")) << offsetHelp.second.toStdString();

    TMidiOutDeviceSelectForm midi;
    const auto midiHelp = textShownBy(midi.HelpButton);
    EXPECT_EQ(midiHelp.first, "Set Midi Device Help");
    EXPECT_TRUE(midiHelp.second.contains("soundfont", Qt::CaseInsensitive)) << midiHelp.second.toStdString();
    // A help text that cannot be read is reported in a message box, so an empty list also shows
    // that both files were found.
    EXPECT_TRUE(boxes_.texts().empty());
}

}  // namespace
}  // namespace lyrovia::gui
