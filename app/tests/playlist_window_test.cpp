// The playlist window on the real player (engine on the virtual audio device): lists read from playlist
// files the tests write, songs added, played one by one and in sequence.
#include "app/dialogs/play_list_form.h"
#include "app/session/playlist_settings.h"
#include "app/tests/gui_test_support.h"
#include "app/tests/player_window_fixture.h"
#include "platform/fs/fs.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace lyrovia::gui {
namespace {

using messages::IDNO;
using messages::IDYES;
using testing::waitFor;

// A song of one beat at 120 beats a minute, with one sung syllable: it ends half a second after it starts.
void writeShortSong(const std::string& path) {
    // The track is the same for every song the tests write, so songs differ by path alone, and the
    // checks compare paths or file names rather than contents.
    const unsigned char bytes[] = {'M',  'T',  'h',  'd',  0,    0,    0,    6,    0,    0,
                                   0,    1,    0,    96,   'M',  'T',  'r',  'k',  0,    0,
                                   0,    18,   0x00, 0xFF, 0x05, 0x02, 'L',  'a',  0x00, 0x90,
                                   0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    // The length is passed explicitly because the data holds zero bytes, at which streaming it as
    // text would stop. The stream is a temporary, so the file is closed and complete once this
    // statement ends.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Base for the playlist tests. song() and playlistFile() put files on disk first, then open()
// starts the player with one of those lists. form_ stays null until open() has run, so a test must
// call it before touching the window.
class PlaylistWindowTest : public testing::PlayerWindowTest {
protected:
    // Writes the file and hands back its full path, which is the form playlist().paths() and the
    // state's SongPath are compared with. Using a name twice rewrites the same file.
    std::string song(const std::string& name) {
        const std::string path = songs_.filePath(QString::fromStdString(name)).toStdString();
        writeShortSong(path);
        return path;
    }
    // The text goes out unchanged, in binary mode, so a test decides each section, key and line
    // end itself, malformed lists included.
    std::string playlistFile(const std::string& name, const std::string& text) {
        const std::string path = songs_.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The window and its playlist window, shown with the last playlist (when given) reloaded.
    void open(const std::string& lastPlaylist = {}) {
        // The setting has to be in place before the window is shown, because showing it is what
        // reloads the last playlist. Written later, it would leave the test with an empty list.
        writePlaylistSettings({lastPlaylist, false});
        // The empty name skips the scripted Open dialog, so the player starts with no song loaded
        // and whatever plays later came from the playlist.
        window_ = openWindow("");
        form_ = &window_->PlayListForm();
        form_->show();
    }
    // Waiting for the start first matters: right after a play request Playing may still be false,
    // and the second wait alone would then pass before the song had begun. A failed ASSERT here
    // leaves this helper, not the calling test.
    void waitForEnd() {
        ASSERT_TRUE(waitFor([&] { return window_->state().Playing; }));
        ASSERT_TRUE(waitFor([&] { return !window_->state().Playing; }));
    }
    // Reads the file names from the visible list itself, so a test can check the display
    // separately from the paths held by playlist().
    std::vector<std::string> shownNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < form_->FileList->topLevelItemCount(); ++i)
            names.push_back(form_->FileList->topLevelItem(i)->text(0).toStdString());
        return names;
    }

    // A folder apart from the settings in home_, so adding it as a folder finds nothing but the
    // files the test wrote.
    QTemporaryDir songs_;
    // Declared after songs_ and therefore destroyed before it: the player is gone by the time its
    // song files are deleted. The scripted dialogs and boxes of the base class outlive it too.
    std::unique_ptr<TQuillon> window_;
    // Not owned: it points at the playlist window reached through window_ and is valid no longer
    // than that.
    TPlayListForm* form_ = nullptr;
};

TEST_F(PlaylistWindowTest, KeysAreReadByPositionUpToTheirCount) {
    const std::string a = song("a.kar"), b = song("b.mid"), c = song("c.mid");
    // Three entries, so keys 0, 1 and 2 are looked up. Key 2 does not exist and is skipped, and
    // key 5 lies past the count, so c never gets in although its file is there.
    open(playlistFile("list.pl", "[FILE-LIST]\n0=" + a + "\n1=" + b + "\n5=" + c + "\n"));
    EXPECT_EQ(form_->playlist().paths(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"a.kar", "b.mid"}));
    // The second list runs parallel to the first: row 1 shows b.mid in one and its full path in
    // the other.
    EXPECT_EQ(form_->FilePathList->topLevelItem(1)->text(0).toStdString(), b);
    EXPECT_EQ(form_->windowTitle(), "Playlist: list.pl");
    EXPECT_TRUE(boxes_.texts().empty()) << "an empty key is skipped without a word";
}

TEST_F(PlaylistWindowTest, AListOfMissingFilesAndAFileWithoutAListAreReported) {
    // Neither path exists: x.kar was never written to the folder, and the other folder is made up.
    const std::string gone = playlistFile(
        "gone.pl", "[FILE-LIST]\n0=" + songs_.filePath("x.kar").toStdString() + "\n1=/nowhere/y.mid\n");
    open(gone);
    EXPECT_TRUE(form_->playlist().empty());
    // Two missing files give one pair of boxes, not a box for each file. The comparison covers the
    // whole history, so an extra box would fail it.
    EXPECT_EQ(boxes_.texts(), (std::vector<std::string>{"No files are added to the list",
                                                        "Some files are invalid or does not exists"}));
    // The list stays the current one even though none of its entries could be added.
    EXPECT_EQ(form_->currentPlaylist(), gone);

    // A file that holds no list: said so, nothing else changes.
    const std::string notes = playlistFile("notes.pl", "[Notes]\n0=" + song("a.kar") + "\n");
    // The key and the song behind it are good; the section name alone makes the file unacceptable.
    prompts_.fileAnswers.push_back(notes);
    form_->OpenPlaylistButtonClick();
    EXPECT_EQ(boxes_.texts().back(), notes + " is not a playlist: it has no [FILE-LIST] section.");
    EXPECT_EQ(form_->currentPlaylist(), gone);
}

TEST_F(PlaylistWindowTest, DuplicatesAreRefusedAndPathsComparedExactly) {
    const std::string lower = song("a.kar"), upper = song("A.KAR"), b = song("b.mid"), c = song("c.mid");
    const std::string text = songs_.filePath("words.txt").toStdString();
    // The text file really exists, so its refusal below is about the extension and not about a
    // missing file.
    std::ofstream(text) << "la";
    open();
    // The unsuitable file sits between two good ones, which shows that refusing it does not end
    // the adding.
    prompts_.fileListAnswers.push_back({lower, text, upper});
    form_->AddFileButtonClick();
    EXPECT_EQ(form_->playlist().paths(), (std::vector<std::string>{lower, upper}))
        << "names differing in case are two files";
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{text + "\r\nFile does not have a known extension."});
    EXPECT_TRUE(form_->modified());
    EXPECT_TRUE(form_->RemoveFileButton->isEnabled());

    // A duplicate before the last file asks whether to go on; No stops the adding there.
    boxes_.answerNext(IDNO);
    // The duplicate comes first with two new files behind it. After No neither b nor c is added,
    // so the size stays 2.
    prompts_.fileListAnswers.push_back({lower, b, c});
    form_->AddFileButtonClick();
    EXPECT_EQ(boxes_.texts().back(), "a.kar already exists in the list!\r\nContinue with the next file ?");
    EXPECT_EQ(form_->playlist().size(), 2u);
    // Yes goes on; the last file being a duplicate is said and ends the adding.
    boxes_.answerNext(IDYES);
    // Here upper is the duplicate that asks, b is new and gets added, and lower is a duplicate
    // with nothing after it, so its box has no question to put.
    prompts_.fileListAnswers.push_back({upper, b, lower});
    form_->AddFileButtonClick();
    EXPECT_EQ(boxes_.texts().back(), "a.kar already exists in the list!");
    // The flags also carry the buttons, so the mask cuts out the icon part before comparing.
    EXPECT_EQ(boxes_.shown().back().flags & messages::MB_ICONMASK, messages::MB_ICONWARNING);
    EXPECT_EQ(form_->playlist().paths(), (std::vector<std::string>{lower, upper, b}));

    // A folder brings its songs in name order, the ones listed already asked about.
    boxes_.answerNext(IDYES);
    boxes_.answerNext(IDYES);
    // The folder also holds words.txt, which does not reach the list. Of its songs just c.mid is
    // new, so it lands behind the three already there.
    prompts_.folderAnswers.push_back(songs_.path().toStdString());
    form_->AddFolderButtonClick();
    EXPECT_EQ(form_->playlist().paths(), (std::vector<std::string>{lower, upper, b, c}));
}

TEST_F(PlaylistWindowTest, ListsAreSavedOpenedMovedAndRemovedFrom) {
    const std::string a = song("a.kar"), b = song("b.mid");
    open();
    prompts_.fileListAnswers.push_back({a, b});
    form_->AddFileButtonClick();
    // Moving entry 1 up turns {a, b} into {b, a}, and the selection follows the entry from 1 to 0.
    form_->select(1);
    form_->MoveUpButtonClick();
    EXPECT_EQ(form_->playlist().paths(), (std::vector<std::string>{b, a}));
    EXPECT_EQ(form_->selection(), 0u) << "the moved entry stays selected";

    // The name is given without an extension; the checks below look for evening.pl, so saving has
    // to append it.
    const std::string saved = songs_.filePath("evening").toStdString();
    prompts_.saveAnswers.push_back({saved, 1});
    form_->SavePlayListButtonClick();
    EXPECT_EQ(boxes_.texts().back(), "playlist saved.");
    // The keys are numbered afresh from 0 in the order shown, so b, added second, is now key 0.
    EXPECT_EQ(fs::readFile(saved + ".pl").value_or(""), "[FILE-LIST]\n0=" + b + "\n1=" + a + "\n");
    EXPECT_EQ(readPlaylistSettings().lastPlaylist, saved + ".pl");
    EXPECT_FALSE(form_->modified());

    // Removing needs a selection; the changed list is offered for saving when the window closes.
    form_->FileList->clearSelection();
    form_->RemoveFileButtonClick();
    EXPECT_EQ(boxes_.texts().back(), "Please select a music file in the list");
    form_->select(0);
    form_->RemoveFileButtonClick();
    EXPECT_EQ(form_->playlist().paths(), std::vector<std::string>{a});
    // The answer is queued before close(), because the question comes up while close() is still
    // running.
    boxes_.answerNext(IDYES);
    form_->close();
    // The question is the last box but one: the save that follows the Yes adds a box of its own.
    EXPECT_EQ(boxes_.texts()[boxes_.texts().size() - 2], "Playlist has changed, Do you want to save it ?");
    EXPECT_EQ(fs::readFile(saved + ".pl").value_or(""), "[FILE-LIST]\n0=" + a + "\n");

    // Shown again: the last playlist comes back, with the path list when that was chosen.
    form_->ShowPathCheckBox->setChecked(true);
    // setChecked() does not emit clicked(), so the handler is called directly, as a click would
    // lead to it.
    form_->ShowPathCheckBoxClick();
    form_->show();
    EXPECT_EQ(form_->playlist().paths(), std::vector<std::string>{a});
    EXPECT_TRUE(form_->FilePathList->isVisible());
    EXPECT_FALSE(form_->FileList->isVisible());
    EXPECT_TRUE(readPlaylistSettings().showPath);
}

TEST_F(PlaylistWindowTest, SavingAListWhoseFileWasDeletedAsksForAName) {
    const std::string a = song("a.kar");
    const std::string list = playlistFile("list.pl", "[FILE-LIST]\n0=" + a + "\n");
    open(list);
    ASSERT_EQ(form_->currentPlaylist(), list);
    // Deleted only after open() has read it: the window still names the file as its current
    // playlist, but the disk no longer has it.
    ASSERT_EQ(std::remove(list.c_str()), 0);
    const std::string other = songs_.filePath("other.pl").toStdString();
    prompts_.saveAnswers.push_back({other, 1});
    form_->SavePlayListButtonClick();
    EXPECT_EQ(prompts_.saveDialogs.size(), 1u);
    EXPECT_EQ(prompts_.saveFilters.back(), "Playlist files (*.pl) |*.pl");
    EXPECT_TRUE(fs::fileExists(other));
    // The save went to the new name alone and did not bring the deleted file back.
    EXPECT_FALSE(fs::fileExists(list));
    EXPECT_EQ(form_->currentPlaylist(), other);
    // Saved again: the file exists now, no dialog.
    form_->SavePlayListButtonClick();
    EXPECT_EQ(prompts_.saveDialogs.size(), 1u);
}

TEST_F(PlaylistWindowTest, TheSongThatIsPlayingIsNotStartedAgain) {
    const std::string a = song("a.kar");
    open(playlistFile("list.pl", "[FILE-LIST]\n0=" + a + "\n"));
    QWidget* below = form_->FileList->viewport();
    // Five pixels above the bottom edge lies below the single row, so the double click hits no
    // entry and is answered like a missing selection.
    testing::doubleClick(below, {5, below->height() - 5});
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"Please select a music file in the list"});
    form_->select(0);
    form_->PlaySelection(true);
    ASSERT_TRUE(waitFor([&] { return window_->state().Playing; }));
    EXPECT_EQ(window_->state().SongPath, a);
    EXPECT_TRUE(window_->state().PlaylistPlaying);
    // The song lasts half a second, so the second start is tried right away, while the first is
    // still playing.
    form_->PlaySelection(true);
    EXPECT_EQ(boxes_.texts().back(), "This file is already being played.");
    EXPECT_TRUE(window_->state().Playing);
    window_->StopButtonClick();
    EXPECT_FALSE(window_->state().PlaylistPlaying);
    // Enter released in the list plays it again once it has stopped.
    testing::key(form_->FileList, QEvent::KeyRelease, Qt::Key_Return);
    // Playing again after the stop shows that the refusal above depended on the song sounding, not
    // on it having been played before.
    EXPECT_TRUE(waitFor([&] { return window_->state().Playing; }));
    window_->StopButtonClick();
}

TEST_F(PlaylistWindowTest, SongsPlayInSequenceAndTheLastEntryEndsIt) {
    const std::string a = song("a.mid"), b = song("b.mid");
    open(playlistFile("list.pl", "[FILE-LIST]\n0=" + a + "\n1=" + b + "\n"));
    form_->PlayAllFilesCheck->setChecked(true);
    form_->select(0);
    form_->PlaySelection(false);
    waitForEnd();
    // The next entry follows by itself.
    ASSERT_TRUE(waitFor([&] { return window_->state().Playing && window_->state().SongPath == b; }));
    EXPECT_EQ(form_->selection(), 1u);
    // The second song has to end before the pause below can show that nothing else starts.
    ASSERT_TRUE(waitFor([&] { return !window_->state().Playing; }));
    // The pause keeps processing events, so a follow-up start, had one been scheduled, would get
    // its chance to run before the checks.
    testing::pause(700);
    EXPECT_FALSE(window_->state().Playing) << "nothing follows the last entry";
    EXPECT_EQ(window_->state().SongPath, b);
    EXPECT_EQ(form_->selection(), 1u);
    EXPECT_TRUE(window_->ui().Open1->isEnabled()) << "the file commands are back once the sequence ends";
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{});

    // Without "Play all in Sequence" a song's end is the end.
    form_->PlayAllFilesCheck->setChecked(false);
    form_->select(0);
    form_->PlaySelection(false);
    waitForEnd();
    testing::pause(700);
    EXPECT_FALSE(window_->state().Playing);
    EXPECT_EQ(window_->state().SongPath, a);
}

TEST_F(PlaylistWindowTest, AFileGoneSinceTheListWasReadIsReported) {
    const std::string a = song("a.kar");
    open(playlistFile("list.pl", "[FILE-LIST]\n0=" + a + "\n"));
    // The list was read while the song existed, so the loss is noticed when playing starts and not
    // when the list is loaded.
    ASSERT_EQ(std::remove(a.c_str()), 0);
    form_->select(0);
    form_->PlaySelection(true);
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"File not found : " + a});
    EXPECT_FALSE(window_->state().SongLoaded);
    // A start that fails must clear its own flag and give the file commands back, or the player
    // would be stuck waiting for a song that never begins.
    EXPECT_FALSE(window_->state().PlaylistStarting);
    EXPECT_TRUE(window_->ui().Open1->isEnabled());
}

TEST_F(PlaylistWindowTest, F6ClosesTheWindowAndEscapeDoesNot) {
    open();
    // Escape is tried first, while the window is still open; after F6 it would prove nothing.
    testing::key(form_, QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_TRUE(form_->isVisible());
    testing::key(form_, QEvent::KeyPress, Qt::Key_F6);
    EXPECT_FALSE(form_->isVisible());
    // Closing the window also makes its menu item available again.
    EXPECT_TRUE(window_->ui().Playlist1->isEnabled());
}

}  // namespace
}  // namespace lyrovia::gui
