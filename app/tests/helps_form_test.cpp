// The help text window: a file of the program's folder shown under its caption, closed by Close, and a
// file that cannot be read told to the user without opening the window.
#include "app/dialogs/helps_form.h"
#include "app/services/program_folder.h"
#include "platform/tests/support/scripted_presenter.h"
#include "platform/tests/test_env.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace lyrovia::gui {
namespace {

// Loads text files from a scratch program folder into the help form, through loadFile directly and
// through showHelp, which blocks while the form is open. A timer queued before showHelp plays the
// user inside that modal loop. The program folder is process-wide, so the fixture sets it for each
// test and clears it afterwards.
class HelpsFormTest : public ::testing::Test {
protected:
    lyrovia::testing::ScratchFolder folder_;
    THelpsForm form_;

    // Both members are built before this body runs, so form_ is created before the folder is set;
    // the tests rely on it looking the folder up at each load.
    HelpsFormTest() { setProgramFolder(folder_.path() + "/"); }
    ~HelpsFormTest() override { setProgramFolder(""); }
    void writeText(const std::string& name, const std::string& text) { folder_.write(name, text); }
};

TEST_F(HelpsFormTest, ShowsTheFileUnderItsCaptionAndCloseClosesIt) {
    writeText("Steps.txt", "First line\nSecond line, accents: caf\xc3\xa9\n");
    messages::ScriptedPresenter boxes;
    bool shownModally = false;
    // The state is recorded inside the callback because the form is hidden again by the time
    // showHelp returns.
    QTimer::singleShot(0, &form_, [&] {
        shownModally = form_.isVisible() && form_.isModal();
        form_.CloseButton->click();
    });
    form_.showHelp("Steps.txt", "Some Window Help");
    EXPECT_TRUE(shownModally);
    EXPECT_FALSE(form_.isVisible());
    // The bytes c3 a9 are UTF-8 for one accented letter, so this fails if the file is read in
    // another encoding.
    EXPECT_EQ(form_.Memo1->toPlainText(),
              QString::fromUtf8("First line\nSecond line, accents: caf\xc3\xa9\n"));
    EXPECT_TRUE(form_.Memo1->isReadOnly());
    EXPECT_EQ(form_.windowTitle(), "Some Window Help");
    EXPECT_TRUE(boxes.texts().empty());

    writeText("Other.txt", "other");
    ASSERT_TRUE(form_.loadFile("Other.txt"));
    EXPECT_EQ(form_.windowTitle(), "Audio Configuration Wizard Help") << "the wizard's caption by default";
    EXPECT_EQ(form_.Memo1->toPlainText(), "other") << "a second file replaces the first";
}

TEST_F(HelpsFormTest, AFileThatCannotBeReadIsToldAndTheWindowStaysClosed) {
    // Puts known text into the memo first, so the end of the test can show that a failed load
    // leaves it alone.
    writeText("Kept.txt", "kept");
    ASSERT_TRUE(form_.loadFile("Kept.txt"));
    messages::ScriptedPresenter boxes;
    bool opened = false;
    QTimer::singleShot(0, &form_, [&] {
        opened = form_.isVisible();
        // If the form did open, this ends its modal loop, so the test fails and does not hang.
        form_.reject();
    });
    form_.showHelp("Missing.txt");
    EXPECT_FALSE(opened);
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_NE(boxes.texts()[0].find(folder_.path() + "/Missing.txt"), std::string::npos) << boxes.texts()[0];
    EXPECT_EQ(form_.Memo1->toPlainText(), "kept");
    QCoreApplication::processEvents();  // the check above runs while the test's variables live
}

}  // namespace
}  // namespace lyrovia::gui
