// The vocal synchronisation window: each performance's own settings in the INI file, the settings shared
// by all performances in the preferences, Apply, Cancel and Reset, and settings that cannot be read or
// written.
#include "app/dialogs/offset_form.h"
#include "app/preferences/temp_folder.h"
#include "platform/ini/ini_file.h"
#include "platform/registry/registry.h"
#include "platform/tests/support/scripted_presenter.h"
#include "platform/tests/test_env.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace lyrovia::gui {
namespace {

// Root of the registry key that holds the settings shared by all performances. A performance's own
// pair lives in the INI file instead, in a section named by its path, as Slider1 and Slider2.
constexpr auto kUser = registry::Root::CurrentUser;

// Members are built in the order declared: the scratch folder gives the INI path, and the form is
// built on that path. Every test therefore starts with an INI file of its own in a fresh folder.
class OffsetFormTest : public ::testing::Test {
protected:
    lyrovia::testing::ScratchFolder scratch_;
    std::string ini_ = scratch_.file("Lyrovia.INI");
    TOffsetForm form_{ini_};
    std::vector<std::pair<int, int>> told_;

    OffsetFormTest() {
        // Records every pair the form reports. Tests look at the last one, because moving two
        // sliders may report a half-changed pair on the way.
        form_.onOffsets = [this](int offset, int adjust) { told_.emplace_back(offset, adjust); };
    }
    std::pair<int, int> sliders() const {
        return {form_.PlaybackDistanceSlider->value(), form_.ForwardAndRewindAdjustSlider->value()};
    }
    // The values the form hands out, read apart from the slider positions so that a test can show
    // the two agree.
    std::pair<int, int> inForce() const { return {form_.vocalOffset(), form_.rewindAdjust()}; }
    // The file is named first, since the load looks up the settings of the file that is open.
    void load(const std::string& file) {
        form_.setOpenFile(file);
        form_.loadSettings();
    }
};

TEST_F(OffsetFormTest, EachPerformanceHasItsOwnSettings) {
    // The mixed cases cover a full pair, a section with Slider1 only, whose missing Slider2 counts
    // as 0, and an extension in capitals.
    ini::writeString(ini_, "/songs/a.pfc", "Slider1", "-3");
    ini::writeString(ini_, "/songs/a.pfc", "Slider2", "2");
    ini::writeString(ini_, "/songs/B.PFC", "Slider1", "5");
    ini::writeString(ini_, "/songs/song.kar", "Slider1", "7");
    ini::writeString(ini_, "/songs/wild.pfc", "Slider1", "99");  // beyond the slider: its end
    ini::writeString(ini_, "/songs/wild.pfc", "Slider2", "-40");
    struct Case {
        const char* file;
        std::pair<int, int> sliders;
    } cases[] = {
        {"/songs/a.pfc", {-3, 2}},      {"/songs/B.PFC", {5, 0}},
        {"/songs/song.kar", {0, 0}},  // not a performance: no settings of its own
        {"/songs/new.pfc", {0, 0}},   // none stored yet
        {"/songs/wild.pfc", {20, -10}}, {"", {0, 0}},
    };
    messages::ScriptedPresenter boxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Emptied for each case, so that a report left from the case before cannot satisfy the
        // checks below.
        told_.clear();
        load(c.file);
        EXPECT_EQ(sliders(), c.sliders);
        EXPECT_EQ(inForce(), c.sliders);
        ASSERT_FALSE(told_.empty());
        EXPECT_EQ(told_.back(), c.sliders) << "the main window is told what is in force";
        // One value other than 0 is enough: B.PFC with 5 and 0 has synchronisation on, while a new
        // file with 0 and 0 has it off.
        EXPECT_EQ(form_.syncOn(), c.sliders != std::make_pair(0, 0));
        EXPECT_FALSE(form_.UseSameForAllCheck->isChecked());
    }
    EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(OffsetFormTest, ApplyStoresThePerformancesSettingsAndCancelPutsBackTheLastApplied) {
    messages::ScriptedPresenter boxes;
    load("/songs/a.pfc");
    form_.PlaybackDistanceSlider->setValue(-4);
    EXPECT_EQ(form_.vocalOffset(), -4) << "the offset is the slider's position";
    form_.ForwardAndRewindAdjustSlider->setValue(3);
    EXPECT_EQ(form_.rewindAdjust(), 3) << "the adjustment follows its slider at once";
    form_.OKButton->click();
    // The default of 99 lies beyond the slider's end of 20, so a key that was not written cannot
    // pass for a stored value.
    EXPECT_EQ(ini::readInt(ini_, "/songs/a.pfc", "Slider1", 99), -4);
    EXPECT_EQ(ini::readInt(ini_, "/songs/a.pfc", "Slider2", 99), 3);
    EXPECT_EQ(registry::getString(kUser, kPreferencesKey, "USE_SAME_SETTINGS"), "0");
    EXPECT_FALSE(registry::getValue(kUser, kPreferencesKey, "SYNC_SLIDER1"))
        << "shared values only when shared";

    // Moved, then cancelled: back to what was applied, and the main window told so.
    form_.PlaybackDistanceSlider->setValue(8);
    form_.ForwardAndRewindAdjustSlider->setValue(-6);
    EXPECT_EQ(inForce(), std::make_pair(8, -6));
    form_.CancelButton->click();
    EXPECT_EQ(sliders(), std::make_pair(-4, 3));
    EXPECT_EQ(told_.back(), std::make_pair(-4, 3));

    // Reset: both to 0 at once; stored on Apply only.
    form_.ResetButton->click();
    EXPECT_EQ(inForce(), std::make_pair(0, 0));
    // The INI file still holds the -4 applied earlier, although 0 is already in force.
    EXPECT_EQ(ini::readInt(ini_, "/songs/a.pfc", "Slider1", 99), -4);
    form_.OKButton->click();
    // A stored 0 differs here from a missing key, which would read as 99.
    EXPECT_EQ(ini::readInt(ini_, "/songs/a.pfc", "Slider1", 99), 0);

    // A song that is not a performance has nowhere to keep settings of its own.
    load("/songs/song.mid");
    form_.PlaybackDistanceSlider->setValue(2);
    form_.OKButton->click();
    // The only section is the one from the performance applied before, so Apply wrote nothing for
    // the MIDI song.
    EXPECT_EQ(ini::sections(ini_), (std::vector<std::string>{"/songs/a.pfc"}));
    EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(OffsetFormTest, SharedSettingsServeEveryPerformance) {
    messages::ScriptedPresenter boxes;
    // A value of its own for a.pfc, which the shared pair must hide but not erase; the end of the
    // test reads it again.
    ini::writeString(ini_, "/songs/a.pfc", "Slider1", "6");
    load("/songs/b.pfc");
    form_.PlaybackDistanceSlider->setValue(-7);
    form_.ForwardAndRewindAdjustSlider->setValue(-2);
    // Checking the box stores the current pair for all at once.
    form_.UseSameForAllCheck->click();
    EXPECT_EQ(registry::getString(kUser, kPreferencesKey, "USE_SAME_SETTINGS"), "1");
    EXPECT_TRUE(ini::sections(ini_) == std::vector<std::string>{"/songs/a.pfc"})
        << "a performance's own section waits for Apply";
    // The shared pair also reaches a song that is not a performance and the empty name, both of
    // which get 0 and 0 when settings are not shared.
    for (const char* file : {"/songs/a.pfc", "/songs/other.PFC", "/songs/song.kar", ""}) {
        SCOPED_TRACE(file);
        load(file);
        EXPECT_TRUE(form_.UseSameForAllCheck->isChecked());
        EXPECT_EQ(inForce(), std::make_pair(-7, -2)) << "negative values survive the registry";
    }
    // Unchecked: each performance has its own again.
    form_.UseSameForAllCheck->click();
    load("/songs/a.pfc");
    EXPECT_EQ(sliders(), std::make_pair(6, 0));
    EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(OffsetFormTest, SettingsThatCannotBeReadOrWrittenAreTold) {
    ini::writeString(ini_, "/songs/a.pfc", "Slider1", "4");
    // The first value is valid and the second is not a number, so a load that stopped halfway
    // would leave 4 in force.
    ini::writeString(ini_, "/songs/a.pfc", "Slider2", "two");
    {
        // A presenter for each block keeps its count of boxes apart from the others.
        messages::ScriptedPresenter boxes;
        load("/songs/a.pfc");
        EXPECT_EQ(boxes.texts(),
                  (std::vector<std::string>{"An error occurred while reading synchronization settings."}));
        EXPECT_EQ(inForce(), std::make_pair(0, 0)) << "a pair read in part is not used";
    }
    {
        registry::setString(kUser, kPreferencesKey, "USE_SAME_SETTINGS", "1");
        registry::setString(kUser, kPreferencesKey, "SYNC_SLIDER1", "x");
        messages::ScriptedPresenter boxes;
        load("/songs/a.pfc");
        EXPECT_EQ(boxes.texts().size(), 1u);
        EXPECT_EQ(inForce(), std::make_pair(0, 0));
        // Sharing is switched off again so that the next block works on the performance's own
        // settings in the INI file.
        registry::setString(kUser, kPreferencesKey, "USE_SAME_SETTINGS", "0");
    }
    {
        // The INI file cannot be written (a folder stands in its name): told, and the sliders stay.
        TOffsetForm form(scratch_.path());
        messages::ScriptedPresenter boxes;
        form.setOpenFile("/songs/a.pfc");
        form.PlaybackDistanceSlider->setValue(3);
        form.OKButton->click();
        EXPECT_EQ(boxes.texts(),
                  (std::vector<std::string>{"An error occurred while saving synchronization settings."}));
        // A failed save does not take back the value: the 3 stays in force for this session.
        EXPECT_EQ(form.vocalOffset(), 3);
    }
}

}  // namespace
}  // namespace lyrovia::gui
