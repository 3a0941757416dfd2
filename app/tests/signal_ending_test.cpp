// The program told to stop from outside (a desktop logging out, kill) while a changed song plays: it
// ends as Quit does without asking anything, keeps the song as a recovery copy, and the next start
// says where the copy is, or that it could not be kept.
#include "app/main_window/quillon.h"
#include "app/tests/gui_test_support.h"
#include "app/tests/player_window_fixture.h"
#include "platform/fs/fs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <unistd.h>

namespace lyrovia::gui {
namespace {

using testing::waitFor;

// The key of the song's first note, as an independent reader (midicsv) finds it; -1 when none.
int firstNoteKey(const std::string& path) {
    FILE* csv = ::popen(("midicsv '" + path + "' 2>/dev/null").c_str(), "r");
    if (!csv) return -1;
    char line[256];
    int key = -1;
    while (key < 0 && std::fgets(line, sizeof line, csv)) {
        int track = 0, channel = 0, note = 0, velocity = 0;
        long tick = 0;
        if (std::sscanf(line, "%d, %ld, Note_on_c, %d, %d, %d", &track, &tick, &channel, &note, &velocity) ==
                5 &&
            velocity > 0)
            key = note;
    }
    ::pclose(csv);
    return key;
}

class SignalEndingTest : public testing::PlayerWindowTest {};

TEST_F(SignalEndingTest, AChangedSongIsKeptAsARecoveryCopyThatTheNextStartReports) {
    const std::string original = testing::kDemoSong;
    const int originalKey = firstNoteKey(original);
    ASSERT_GT(originalKey, 0);
    struct Case {
        bool folderBlocked;  // a file in the recovery folder's place: no copy can be written
        unsigned icon;
    } cases[] = {
        {false, messages::MB_ICONINFORMATION},
        {true, messages::MB_ICONWARNING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folderBlocked);
        const std::string copy = recoveryFolder() + "twinkle_twinkle.kar";
        fs::removeFile(copy);
        ::rmdir(recoveryFolder().substr(0, recoveryFolder().size() - 1).c_str());
        if (c.folderBlocked) std::ofstream(recoveryFolder().substr(0, recoveryFolder().size() - 1)) << "x";

        auto w = openWindow(original);
        testing::key(w->ui().KeySlider, QEvent::KeyPress, Qt::Key_Right);
        testing::key(w->ui().KeySlider, QEvent::KeyRelease, Qt::Key_Right);
        ASSERT_TRUE(w->state().SongChanged);
        const int shift = w->state().KeyShift;
        ASSERT_NE(shift, 0);
        w->PlayButtonClick();
        ASSERT_TRUE(waitFor([&] { return w->state().Playing; }));
        const std::size_t boxesBefore = boxes_.shown().size();

        w->EndOnSignal();
        EXPECT_EQ(boxes_.shown().size(), boxesBefore) << "a question was asked: " << boxes_.texts().back();
        EXPECT_FALSE(w->state().Playing);
        EXPECT_FALSE(w->isVisible());
        w.reset();
        EXPECT_EQ(firstNoteKey(original), originalKey) << "the song itself is not saved over";
        if (c.folderBlocked) {
            EXPECT_FALSE(fs::fileExists(copy));
        } else {
            ASSERT_TRUE(fs::fileExists(copy));
            EXPECT_EQ(firstNoteKey(copy), originalKey + shift) << "the copy holds the change";
        }

        // The next start tells the user, once.
        auto next = openWindow("");
        ASSERT_EQ(boxes_.shown().size(), boxesBefore + 1);
        const messages::MessageBoxRequest report = boxes_.shown().back();
        const std::string head =
            "Lyrovia was ended while " + original + " had changes that were not saved. They ";
        EXPECT_EQ(report.text,
                  c.folderBlocked ? head + "could not be kept." : head + "were kept in " + copy + " .");
        EXPECT_EQ(report.flags, c.icon);
        next.reset();
        auto third = openWindow("");
        EXPECT_EQ(boxes_.shown().size(), boxesBefore + 1);
        third.reset();
        fs::removeFile(recoveryFolder().substr(0, recoveryFolder().size() - 1));
    }
}

}  // namespace
}  // namespace lyrovia::gui
