// The preferences window: the device lists with their default entries, what OK keeps and applies, the
// restart notice, the temporary folder, the lyrics settings, the processing mode and the windows it
// opens; and the MIDI device window's soundfont choice.
#include "app/dialogs/midi_device_form.h"
#include "app/dialogs/offset_form.h"
#include "app/dialogs/preference.h"
#include "app/main_window/quillon.h"
#include "app/preferences/temp_folder.h"
#include "app/session/main_window_state.h"
#include "app/tests/player_window_fixture.h"
#include "platform/audio/device_service.h"
#include "platform/audio/virtual_backend.h"
#include "platform/music/soundfont.h"
#include "platform/registry/registry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <fstream>

namespace lyrovia::gui {
namespace {

constexpr auto kUser = registry::Root::CurrentUser;
// The length 12 is given because the text contains zero bytes; without it the string would end at
// the first of them, after five characters.
const std::string kHeader = std::string("RIFF\x04\x00\x00\x00sfbk", 12);

// Stands in for the main window. The preferences read and change its state directly, while the
// requests that would open other windows are just counted, so a test can tell which were made.
class FakeHost : public PreferenceHost {
public:
    MainWindowState state;
    int modeChoices = 0, offsetShown = 0, microphone = 0;
    MainWindowState& preferenceState() override { return state; }
    void chooseProcessingMode() override {
        // Counts the request and flips the mode at once, as if the user had picked the other one,
        // which lets a test see whether the window refreshes its display.
        ++modeChoices;
        state.SoftwareMode = !state.SoftwareMode;
    }
    void showOffsetForm() override { ++offsetShown; }
    void selectMicrophone() override { ++microphone; }
    messages::Handle messageOwner() const override { return 0; }
};

// Preferences tests with a known set of audio devices. Most build TPreference on host_; the menu
// tests at the end use the real main window instead.
class PreferenceWindowTest : public testing::PlayerWindowTest {
protected:
    void SetUp() override {
        PlayerWindowTest::SetUp();
        // The result is not needed. The call makes the audio service start up, so that the virtual
        // backend exists when it is fetched on the next line.
        audio::service::GetNumberOfOutputDevices();
        backend_ = audio::VirtualBackend::active();
        ASSERT_NE(backend_, nullptr);
        // Two devices each way, so that an index can tell one from the other: output 0 is
        // Speakers, input 1 is Line.
        backend_->setDevices({"Speakers", "Headphones"}, {"Microphone", "Line"}, 1, 0);
    }
    void TearDown() override {
        // The backend is shared by the whole process, so the tests that follow get a plain pair of
        // devices back instead of the last list set here.
        backend_->setDevices({"Virtual Output"}, {"Virtual Input"});
        PlayerWindowTest::TearDown();
    }
    static QStringList items(const QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // Returns nothing when the value was never written, which is different from a stored default.
    // The number is read as signed 32 bits, so the default entry comes out as "-1" and not as
    // 4294967295.
    std::optional<std::string> saved(const char* name) {
        const auto v = registry::getValue(kUser, kMixerSettingsKey, name);
        if (!v) return std::nullopt;
        return std::to_string(static_cast<std::int32_t>(v->number));
    }

    // The boxes shown since the last forget().
    std::vector<std::string> told() const {
        const auto all = boxes_.texts();
        // The presenter keeps its whole history; seen_ marks how much of it the test has dealt
        // with, and only the boxes after that are copied.
        return {all.begin() + std::ptrdiff_t(seen_), all.end()};
    }
    void forget() { seen_ = boxes_.texts().size(); }

    audio::VirtualBackend* backend_ = nullptr;
    FakeHost host_;
    std::size_t seen_ = 0;
};

TEST_F(PreferenceWindowTest, TheListsShowTheSavedDevicesOrTheirDefaultEntries) {
    // A null in output or input means that the value is not written at all, as on a first start.
    struct Case {
        const char *output, *input;  // saved (null: none)
        const char *outputShown, *inputShown;
    } cases[] = {
        {nullptr, nullptr, "Default Playback Device", "Default Recording Device"},
        {"0", "1", "Speakers", "Line"},
        {"5", "-1", "Default Playback Device", "Default Recording Device"},  // a device that is gone
    };
    for (const Case& c : cases) {
        // Each case starts without saved devices; otherwise the "0" and "1" of the second would
        // still be there for a later one.
        registry::deleteKey(kUser, kMixerSettingsKey);
        if (c.output) registry::setString(kUser, kMixerSettingsKey, kLastOutputValue, c.output);
        if (c.input) registry::setString(kUser, kMixerSettingsKey, kLastInputValue, c.input);
        // The window picks up the saved devices when it is constructed, so every case builds a new
        // one after writing its values.
        TPreference form(host_);
        // The default entry stands behind the real devices, which keeps a row's position equal to
        // the device's index: saved "1" is row 1, Line.
        EXPECT_EQ(items(form.OutputDevicesComboBox),
                  (QStringList{"Speakers", "Headphones", "Default Playback Device"}));
        EXPECT_EQ(items(form.InputDevicesComboBox),
                  (QStringList{"Microphone", "Line", "Default Recording Device"}));
        EXPECT_EQ(form.OutputDevicesComboBox->currentText().toStdString(), c.outputShown);
        EXPECT_EQ(form.InputDevicesComboBox->currentText().toStdString(), c.inputShown);
        // Nothing is kept until OK; making the window asks nothing.
        EXPECT_EQ(saved(kLastOutputValue).has_value(), c.output != nullptr);
        // This includes the case with the vanished device: it falls back to the default entry
        // without a message.
        EXPECT_TRUE(told().empty());
    }
    QStringList tabs;
    TPreference form(host_);
    for (int i = 0; i < form.PreferencesTabs->count(); ++i)
        tabs << form.PreferencesTabs->tabText(i);
    EXPECT_EQ(tabs,
              (QStringList{"Devices", "Voice Processing", "Synchronization", "Temporary Files", "Misc"}));
    EXPECT_TRUE(form.HelpBtn->isEnabled());  // it opens the help index (help_buttons_test.cpp)
}

TEST_F(PreferenceWindowTest, MissingDevicesAreToldOnceEachAndLeaveTheirListEmpty) {
    // Each case takes away one direction and keeps a single device in the other, so exactly one
    // message is expected.
    struct Case {
        std::vector<std::string> outputs, inputs;
        std::vector<std::string> texts;
    } cases[] = {
        {{"Speakers"},
         {},
         {"Error : No input device found, Please make sure your audio device is connected to "
          "the system and it is working properly.  "}},
        {{},
         {"Microphone"},
         {"Error : No ouput device found, Please make sure your audio device is connected to "
          "the system and it is working properly.  "}},
    };
    for (const Case& c : cases) {
        forget();
        backend_->setDevices(c.outputs, c.inputs);
        TPreference form(host_);
        EXPECT_EQ(told(), c.texts);
        // One device plus the default entry makes 2. With no device the list is empty, without
        // even the default entry.
        EXPECT_EQ(form.InputDevicesComboBox->count(), c.inputs.empty() ? 0 : 2);
        EXPECT_EQ(form.OutputDevicesComboBox->count(), c.outputs.empty() ? 0 : 2);
        // OK keeps what there is: an empty list leaves its device at the default.
        form.show();
        form.OkBtn->click();
        // Looks at the direction that has no device: the input value in the first case, the output
        // value in the second.
        EXPECT_EQ(saved(c.inputs.empty() ? kLastInputValue : kLastOutputValue), "-1");
    }
}

TEST_F(PreferenceWindowTest, OkKeepsTheChoicesAndAChangedDeviceAsksForARestart) {
    host_.state.LyricEncoding = "auto";
    {
        TPreference form(host_);
        form.show();
        EXPECT_EQ(form.TempFileLocEdit->text().toStdString(), SystemTempFolder());
        // Only the output is changed; the input stays on its default entry, which the check after
        // OK relies on.
        form.OutputDevicesComboBox->setCurrentIndex(0);  // Speakers
        form.CharacterCheckBox->setChecked(true);
        // The encoding is found by its stored data, so the test does not depend on the order or
        // the wording of the entries.
        form.EncodingComboBox->setCurrentIndex(form.EncodingComboBox->findData("CP932"));
        // The answer is queued before the click, because the folder dialog takes it while the
        // handler is running.
        prompts_.folderAnswers.push_back(home_.filePath("tmp").toStdString());
        form.ChangeTempLocButtonClick();
        EXPECT_EQ(prompts_.folderTitles.back(),
                  "Please choose a temp folder, Program will use this folder to store temporary files.");
        form.OkBtn->click();
    }
    // One notice in all, although the text setting, the encoding and the folder were changed as
    // well.
    EXPECT_EQ(told(), std::vector<std::string>{"Please restart Tolvane Lyrovia to apply settings"});
    EXPECT_EQ(saved(kLastOutputValue), "0");
    // The default entry is row 2 of the list, but it is stored as -1. A stored 2 would come to
    // mean a real device once a third one was connected.
    EXPECT_EQ(saved(kLastInputValue), "-1") << "the default entry is kept as the system's choice";
    EXPECT_TRUE(host_.state.NonEnglishText);
    EXPECT_EQ(host_.state.LyricEncoding, "CP932");
    EXPECT_EQ(TempFolderSetting(), home_.filePath("tmp").toStdString());
    // The single OK passed the microphone choice on to the host once.
    EXPECT_EQ(host_.microphone, 1);

    // The same devices again: no notice. Default puts the system's folder back, kept as no choice.
    forget();
    {
        // A new window on the same host: what it shows has to come from the saved settings and the
        // host's state, not from the widgets of the first.
        TPreference form(host_);
        form.show();
        EXPECT_EQ(form.OutputDevicesComboBox->currentText(), "Speakers");
        EXPECT_TRUE(form.CharacterCheckBox->isChecked());
        EXPECT_EQ(form.EncodingComboBox->currentData().toString(), "CP932");
        EXPECT_EQ(form.TempFileLocEdit->text(), home_.filePath("tmp"));
        form.Button1Click();
        form.OkBtn->click();
    }
    EXPECT_TRUE(told().empty());
    EXPECT_EQ(TempFolderSetting(), "");

    // Cancel keeps nothing of what was changed.
    {
        TPreference form(host_);
        form.show();
        // Output, text setting and folder are all changed before Cancel, so the checks below would
        // catch any of them being stored too early.
        form.OutputDevicesComboBox->setCurrentIndex(1);
        form.CharacterCheckBox->setChecked(false);
        prompts_.folderAnswers.push_back(home_.filePath("other").toStdString());
        form.ChangeTempLocButtonClick();
        form.CancelBtn->click();
    }
    // Still the values kept by the earlier OK: Speakers, and the text setting switched on.
    EXPECT_EQ(saved(kLastOutputValue), "0");
    EXPECT_TRUE(host_.state.NonEnglishText);
    EXPECT_EQ(TempFolderSetting(), "");
    EXPECT_TRUE(told().empty());
}

TEST_F(PreferenceWindowTest, TheProcessingModeIsShownAndChangedOnlyWhileNothingPlays) {
    // processOn is true when neither playing nor recording is under way. The mode text depends on
    // software alone, so it is right even while the button is disabled.
    struct Case {
        bool playing, recording, software;
        bool processOn;
        const char* mode;
    } cases[] = {
        {false, false, true, true, "Software Processing"},
        {false, false, false, true, "Hardware Pass-Through"},
        {true, false, true, false, "Software Processing"},
        {false, true, false, false, "Hardware Pass-Through"},
    };
    for (const Case& c : cases) {
        host_.state.Playing = c.playing;
        host_.state.Recording = c.recording;
        host_.state.SoftwareMode = c.software;
        TPreference form(host_);
        form.show();
        EXPECT_EQ(form.ProcessButton->isEnabled(), c.processOn) << c.mode;
        EXPECT_EQ(form.ModeDisplayBox->text().toStdString(), c.mode);
    }
    // The last case left Recording set, which would disable the button, and click() does nothing
    // on a disabled button.
    host_.state.Playing = host_.state.Recording = false;
    host_.state.SoftwareMode = true;
    TPreference form(host_);
    form.show();
    // The host flips the mode from software to hardware during this click, so the window must read
    // the state again afterwards to show the new text.
    form.ProcessButton->click();
    EXPECT_EQ(host_.modeChoices, 1);
    EXPECT_EQ(form.ModeDisplayBox->text(), "Hardware Pass-Through") << "the mode chosen shows at once";
    form.OffsetButton->click();
    EXPECT_EQ(host_.offsetShown, 1);
}

TEST_F(PreferenceWindowTest, TheMidiDeviceWindowKeepsASoundfontThatIsOne) {
    const std::string good = home_.filePath("mine.sf2").toStdString();
    std::ofstream(good, std::ios::binary) << kHeader << "LIST";
    // The name ends in .sf2 as well, so it takes a look at the contents to turn this file down.
    const std::string text = home_.filePath("notes.sf2").toStdString();
    std::ofstream(text) << "notes";
    {
        TMidiOutDeviceSelectForm form;
        EXPECT_EQ(form.windowTitle(), "Midi device");
        // An ASSERT, because the following lines make sense only if the synthesizer is the single
        // device offered.
        ASSERT_EQ(form.MidiOutDeviceBox->count(), 1);
        EXPECT_EQ(form.MidiOutDeviceBox->currentText().toStdString(), synthesizerEntry());
        EXPECT_NE(synthesizerEntry().find("FluidSynth"), std::string::npos);
        EXPECT_EQ(form.chosenSoundfont(), "") << "the default";
        // The extra entry is the default; the installed soundfonts are counted at run time, since
        // they differ between machines.
        EXPECT_EQ(form.SoundfontComboBox->count(), 1 + int(music::installedSoundfonts().size()));

        prompts_.fileAnswers.push_back(text);
        form.SoundfontFileButtonClick();
        ASSERT_EQ(told().size(), 1u);
        EXPECT_NE(told()[0].find("is not a soundfont"), std::string::npos);
        // The refused file leaves the choice where it was.
        EXPECT_EQ(form.chosenSoundfont(), "");
        prompts_.fileAnswers.push_back(good);
        form.SoundfontFileButtonClick();
        EXPECT_EQ(form.chosenSoundfont(), good);
        // The good file was chosen in the window, but Cancel discards it, so nothing is saved
        // below.
        form.CancelButton->click();
    }
    EXPECT_EQ(music::savedSoundfont(), "");
    {
        // The same choice again, this time closed with OK, so that the button is the one
        // difference between the two rounds.
        TMidiOutDeviceSelectForm form;
        prompts_.fileAnswers.push_back(good);
        form.SoundfontFileButtonClick();
        form.OkButton->click();
    }
    EXPECT_EQ(music::savedSoundfont(), good);
    EXPECT_EQ(unusableSoundfontMessage(), "");
    TMidiOutDeviceSelectForm again;
    EXPECT_EQ(again.chosenSoundfont(), good) << "the choice shows next time";

    // A chosen file that has gone: the user is told, and the default plays.
    std::remove(good.c_str());
    EXPECT_NE(unusableSoundfontMessage().find("does not exist"), std::string::npos);
    // With no soundfont chosen there is nothing that could be missing, so the message goes away
    // even though the file is still gone.
    music::saveSoundfont("");
    EXPECT_EQ(unusableSoundfontMessage(), "");
}

TEST_F(PreferenceWindowTest, TheMenuItemOpensTheWindow) {
    auto w = openWindow("");
    EXPECT_TRUE(w->ui().Preferences->isEnabled());
    int shown = 0;
    // trigger() does not return until the preferences are closed, so the test acts from a timer
    // that fires inside the window's own event loop.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TPreference*>(top); form && form->isVisible()) {
                ++shown;
                // Set to the opposite of the current value, so OK makes a visible change whatever
                // the setting was at the start.
                form->CharacterCheckBox->setChecked(!w->state().NonEnglishText);
                form->OkBtn->click();
            }
    });
    // Started before trigger(); afterwards it would be too late, with no one left to close the
    // window.
    timer.start(50);
    const bool before = w->state().NonEnglishText;
    w->ui().Preferences->trigger();
    // Once OK has hidden the window, the visibility test keeps later ticks from counting it again.
    EXPECT_EQ(shown, 1);
    EXPECT_NE(w->state().NonEnglishText, before);
}

// From the menu to the synchronisation window of the open performance, as the singer gets there.
TEST_F(PreferenceWindowTest, TheSynchronizationTabOpensTheOffsetsOfTheOpenSong) {
    // Opens the demo song, because the offsets belong to a loaded performance.
    auto w = openWindow();
    QString caption;
    bool sawPreferences = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* form = qobject_cast<TPreference*>(QApplication::activeModalWidget());
        // Acts once, on the first tick that finds the preferences as the active modal window;
        // ticks before that simply return.
        if (!form || sawPreferences) return;
        sawPreferences = true;
        // Runs in the synchronisation window's own loop (a timer does not fire again inside its slot).
        QTimer::singleShot(50, [&] {
            // Checks the type of the active window first, so if the synchronisation window did not
            // open, caption stays empty and the last check reports it.
            if (auto* offsets = qobject_cast<TOffsetForm*>(QApplication::activeModalWidget())) {
                caption = offsets->windowTitle();
                offsets->CancelButton->click();
            }
        });
        // This click returns when the synchronisation window is closed, which the single shot
        // armed above takes care of; armed after the click, it would never run.
        form->OffsetButton->click();
        // Closes the preferences in turn, which lets the trigger() call below return.
        form->CancelBtn->click();
    });
    timer.start(50);
    w->ui().Preferences->trigger();
    EXPECT_TRUE(sawPreferences);
    EXPECT_EQ(caption, "Synchronize Vocals");
}

}  // namespace
}  // namespace lyrovia::gui
