// The main window's file commands on the real engine (virtual audio): Save, Save As, New, the question
// about a changed song when another file is opened, and the recent-file order.
#include "app/dialogs/lyric_font_dialog.h"
#include "app/main_window/quillon.h"
#include "app/services/engine_library.h"
#include "app/services/lyric_font_settings.h"
#include "app/services/prompt_service.h"
#include "app/services/recent_files.h"
#include "app/services/splash_hold.h"
#include "app/services/termination.h"
#include "app/tests/gui_test_support.h"
#include "app/tests/player_window_fixture.h"
#include "platform/fs/fs.h"
#include "platform/ini/ini_file.h"
#include "platform/instance/single_instance.h"
#include "platform/messages/message_box.h"
#include "platform/tests/support/scripted_presenter.h"
#include "song/lyrics.h"
#include "song/midi_file.h"
#include "song/tempo_map.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace lyrovia::gui {
namespace {

using messages::IDCANCEL;
using messages::IDNO;
using messages::IDOK;
using messages::IDYES;

// The order of the pairs fixes the filter numbers used in the tests: 1 is Midi and 2 is Karaoke.
// The extension added to a name is in capitals, as in the patterns.
const std::string kSaveFilter = "Midi files (*.mid)|*.MID|Karaoke files (*.kar)|*.KAR";

// A format-1 song: the tempo in the conductor track, then one syllable (as a karaoke text and, by
// default, as a lyric) and one note on channel 0.
std::string songBytes(std::uint32_t microsPerQuarter, unsigned char secondWordType = 0x05) {
    // The two track lengths, 11 and 24, are written by hand and must be changed with the events.
    // The first word has a delta of 1, and the note ends 0x5F = 95 ticks later, at tick 96, which
    // is one quarter at this division. The tempo takes three bytes, high byte first: 500000 is 07
    // A1 20.
    const unsigned char bytes[] = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 11, 0x00, 0xFF, 0x51,
        0x03, static_cast<unsigned char>(microsPerQuarter >> 16),
        static_cast<unsigned char>(microsPerQuarter >> 8), static_cast<unsigned char>(microsPerQuarter), 0x00,
        0xFF, 0x2F, 0x00, 'M', 'T', 'r', 'k', 0, 0, 0, 24,
        // words at tick 0 are not sung
        0x01, 0xFF, 0x01, 0x02, 'L', 'a', 0x00, 0xFF, secondWordType, 0x02, 'L', 'a', 0x00, 0x90, 0x3C, 0x64,
        0x5F, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    // The explicit size keeps the zero bytes, at the first of which a plain C string would end.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void writeFile(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the next line runs. An existing file is cut to nothing first, and a failed write goes
    // unreported.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
// A missing or unreadable file also gives an empty string, so tests that care about the difference
// ask fs::fileExists.
std::string readAll(const std::string& path) { return fs::readFile(path).value_or(""); }

// The tempo the program opens a saved file with (0 when it cannot be read).
int savedTempo(const std::string& path) {
    // Beats per minute are 60,000,000 divided by the microseconds per quarter: 500000 gives 120,
    // 600000 gives 100 and 1200000 gives 50.
    const std::optional<song::TempoMap> map = song::ReadTempoMap(path);
    return map ? song::OpeningTempo(*map) : 0;
}

using testing::waitFor;

// A press of the Right key on a slider: what the singer does to move it one step.
void stepRight(QWidget* slider) {
    // One step adds 1 to the tempo, from 120 to 121, but 2 to the key shift. The tests rely on
    // both.
    testing::key(slider, QEvent::KeyPress, Qt::Key_Right);
    testing::key(slider, QEvent::KeyRelease, Qt::Key_Right);
}

// Gives each test a main window without a song, plus helpers that write songs into the temporary
// home folder and run commands as the singer would. Dialog answers are queued in prompts_ and
// message box answers in boxes_ before the command that needs them, because the command runs to
// its end inside the call.
class FileCommandsTest : public testing::PlayerWindowTest {
protected:
    void SetUp() override {
        PlayerWindowTest::SetUp();
        // The base set-up must come first, since the window is opened with what it prepares.
        window_ = openWindow("");
    }
    void TearDown() override {
        // The window goes before the base fixture takes down what the window was using.
        window_.reset();
        PlayerWindowTest::TearDown();
    }

    // An empty name gives the folder itself with its closing slash, which some tests use to
    // measure path lengths or to list the folder.
    std::string file(const std::string& name) const { return home_.path().toStdString() + "/" + name; }
    // Writes the song anew on each call, so calling it with an existing name replaces that file.
    std::string song(const std::string& name, std::uint32_t micros = 500000) {
        const std::string path = file(name);
        writeFile(path, songBytes(micros));
        return path;
    }
    void open(const std::string& path) {
        // The path has to be queued first, as the Open command asks for it at once.
        prompts_.fileAnswers.push_back(path);
        window_->Open1Click();
    }
    // Looks the state up through window_ at each call, so it stays right after a test replaces the
    // window. It needs a window to exist.
    const MainWindowState& st() const { return window_->state(); }

    std::unique_ptr<TQuillon> window_;
};

// The chosen filter decides the extension. A typed .mid or .kar that differs from it is replaced,
// so song.kar under filter 1 becomes song.MID, and in my.song.mid just the last part changes. A
// typed extension that matches apart from case is kept, so same.mid stays same.mid.
TEST_F(FileCommandsTest, SaveAsNamesTheFileAfterTheChosenFilter) {
    struct Case {
        std::string songName, typed;
        int chosenFilter;  // 0: the one offered
        // The filter the dialog starts with follows the open song: 1 for .mid, and 2 for .kar and
        // .pfc, in either case of letters.
        int offered;
        std::string written;
    } cases[] = {
        {"a.kar", "song.kar", 1, 2, "song.MID"},   {"b.mid", "song", 2, 1, "song.KAR"},
        {"c.pfc", "take.mid", 0, 2, "take.KAR"},   {"d.KAR", "my.song.mid", 0, 2, "my.song.KAR"},
        {"e.MID", "plain.kar", 0, 1, "plain.MID"}, {"f.kar", "same.mid", 1, 2, "same.mid"},
        {"g.mid", "lower.kar", 2, 1, "lower.kar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.songName);
        const std::string path = song(c.songName, 600000);
        open(path);
        ASSERT_TRUE(st().SongLoaded);
        ASSERT_NE(st().LyricList, nullptr);
        EXPECT_TRUE(window_->ui().SaveAs1->isEnabled());
        // Forgets the dialogs of earlier rows, so the count below covers this row's command alone.
        // The list of filters is not cleared, which is why its last entry is read.
        prompts_.saveDialogs.clear();
        prompts_.saveAnswers.push_back({file(c.typed), c.chosenFilter});
        window_->SaveAs1Click();
        ASSERT_EQ(prompts_.saveDialogs.size(), 1u);
        EXPECT_EQ(prompts_.saveDialogs[0].fileName, path);
        EXPECT_EQ(prompts_.saveDialogs[0].filterIndex, c.offered);
        EXPECT_EQ(prompts_.saveFilters.back(), kSaveFilter);
        const std::string written = file(c.written);
        EXPECT_EQ(savedTempo(written), 100);
        EXPECT_EQ(st().SongPath, written);
        // Since the save leaves the song unchanged, the next row can open another one without
        // being asked about it.
        EXPECT_FALSE(st().SongChanged);
        EXPECT_EQ(window_->windowTitle().toStdString(), "Lyrovia - " + c.written);
        EXPECT_TRUE(fs::fileExists(path)) << "the song it came from stays";
    }
    // All the target names are new and the songs are intact, so any message box at all is a
    // failure here.
    for (auto& t : boxes_.texts())
        ADD_FAILURE() << t;
}

TEST_F(FileCommandsTest, SaveAsAsksAgainAfterNoOrATooLongName) {
    const std::string path = song("song.mid");
    const std::string taken = file("taken.MID");
    writeFile(taken, "old");
    open(path);
    // The folder, the x's and the four characters of .MID add up to exactly 255, the shortest
    // length this test expects to be refused. The extension counts, although the user did not type
    // it.
    const std::string longName = file(std::string(255 - file("").size() - 4, 'x'));
    ASSERT_EQ((longName + ".MID").size(), 255u);
    // Two answers for three dialogs: the name refused with No, then the long name. The third
    // dialog finds nothing queued, and the command ends without saving.
    prompts_.saveAnswers = {{file("taken"), 1}, {longName, 1}};
    boxes_.answerNext(IDNO);
    window_->SaveAs1Click();
    EXPECT_EQ(prompts_.saveDialogs.size(), 3u) << "No and the long name each show the dialog again";
    EXPECT_EQ(boxes_.texts(), (std::vector<std::string>{"File: " + taken + " already exists, Overwrite it?",
                                                        "File name is too big,Please try again!"}));
    EXPECT_EQ(boxes_.shown()[0].flags, messages::MB_YESNO) << "a plain question, without an icon";
    EXPECT_EQ(readAll(taken), "old");
    // Neither refusal may move the song to the new name.
    EXPECT_EQ(st().SongPath, path);

    // The same name with Yes this time, so the earlier No is shown to have left nothing behind.
    prompts_.saveAnswers = {{file("taken"), 1}};
    boxes_.answerNext(IDYES);
    window_->SaveAs1Click();
    EXPECT_EQ(savedTempo(taken), 120);
    EXPECT_EQ(st().SongPath, taken);

    // The typed extension in another case is still the filter's: the named file is the one asked about.
    const std::string lower = file("lower.mid");
    writeFile(lower, "old");
    prompts_.saveAnswers = {{lower, 1}};
    boxes_.answerNext(IDNO);
    window_->SaveAs1Click();
    // Two boxes from the first command, one from the second and one from this third.
    ASSERT_EQ(boxes_.texts().size(), 4u);
    EXPECT_EQ(boxes_.texts()[3], "File: " + lower + " already exists, Overwrite it?");
    EXPECT_EQ(readAll(lower), "old");
    // This check needs a file system that tells upper and lower case apart, since lower.mid does
    // exist.
    EXPECT_FALSE(fs::fileExists(file("lower.MID")));
}

// Saving fails after the singer has already agreed to overwrite. Until the new song is complete,
// the target, the song's path and its changed mark all have to stay as they were.
TEST_F(FileCommandsTest, AFailedSaveAsKeepsTheOldTargetAndTheSongsOwnFile) {
    const std::string path = song("song.mid");
    const std::string taken = file("taken.MID");
    writeFile(taken, "old");
    open(path);
    stepRight(window_->ui().TempoSlider);
    // The working copy gone bad: the saver cannot read a song from it.
    writeFile(st().WorkingMidiPath, "no song");
    // Yes answers the overwrite question, OK the error that follows it.
    messages::ScriptedPresenter boxes({IDYES, IDOK});
    prompts_.saveAnswers = {{taken, 1}};
    window_->SaveAs1Click();
    ASSERT_EQ(boxes.texts().size(), 2u);
    EXPECT_EQ(boxes.texts()[1], "Cannot Save File");
    EXPECT_EQ(readAll(taken), "old") << "the target is replaced only by a whole song";
    EXPECT_EQ(st().SongPath, path);
    EXPECT_TRUE(st().SongChanged);
    // Just song.mid and taken.MID may be there. Hidden files are listed too, so a leftover whose
    // name starts with a dot would be counted.
    EXPECT_EQ(QDir(QString::fromStdString(file(""))).entryList(QDir::Files | QDir::Hidden).size(), 2u)
        << "no temporary file is left beside the target";

    // A new name that could not be saved does not stay behind as an empty file.
    prompts_.saveAnswers = {{file("fresh.mid"), 1}};
    // The working copy is still spoiled, so this save fails as well, now with a target that did
    // not exist before.
    window_->SaveAs1Click();
    EXPECT_FALSE(fs::fileExists(file("fresh.mid")));
    EXPECT_EQ(st().SongPath, path);
}

// Both targets fail before anything is written, with different messages: an existing file without
// write permission, and a name in a folder that does not exist.
TEST_F(FileCommandsTest, SaveAsRefusesReadOnlyAndUncreatableTargets) {
    const std::string path = song("song.mid");
    const std::string readOnly = file("locked.MID");
    writeFile(readOnly, "keep");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    struct Case {
        std::string typed;
        std::string message;
        unsigned icon;
    } cases[] = {
        {file("locked"),
         readOnly + " This file exists with read only attribute, please Save As with a different file name.",
         0},
        {file("no/such/folder/new.mid"), "Cannot Create File .", messages::MB_ICONERROR},
    };
    open(path);
    for (const Case& c : cases) {
        messages::ScriptedPresenter boxes({IDYES});
        prompts_.saveAnswers = {{c.typed, 1}};
        window_->SaveAs1Click();
        ASSERT_FALSE(boxes.shown().empty());
        // Looks at the last box, because an overwrite question may come before the refusal.
        EXPECT_EQ(boxes.shown().back().text, c.message);
        // Masks out the button bits, so only the icon is compared. The read-only message is
        // expected without one.
        EXPECT_EQ(boxes.shown().back().flags & messages::MB_ICONMASK, c.icon);
        EXPECT_EQ(st().SongPath, path);
    }
    EXPECT_EQ(readAll(readOnly), "keep");
}

// Cancel keeps the old song and its edits, No drops the edits and opens the other song, and Yes
// saves first. The song starts at tempo 120 and is moved one step, so 121 in the first file proves
// that it was saved.
TEST_F(FileCommandsTest, TheChangedSongQuestionDecidesWhatOpens) {
    struct Case {
        int answer;
        bool secondOpened;
        int tempoInFirst;
        bool noteRaised;
    } cases[] = {
        {IDCANCEL, false, 120, false},
        {IDNO, true, 120, false},
        {IDYES, true, 121, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The answer is part of the names, so a file saved in one row cannot affect the tempo
        // expected in another.
        const std::string first = song("first" + std::to_string(c.answer) + ".mid");
        const std::string second = song("second" + std::to_string(c.answer) + ".mid");
        open(first);
        stepRight(window_->ui().TempoSlider);
        stepRight(window_->ui().KeySlider);
        ASSERT_TRUE(st().SongChanged);
        messages::ScriptedPresenter boxes({c.answer});
        open(second);
        ASSERT_EQ(boxes.texts(),
                  std::vector<std::string>{"The file " + first + "  has changed. Do you want to save it ?"});
        EXPECT_EQ(boxes.shown()[0].flags, messages::MB_YESNOCANCEL | messages::MB_ICONERROR);
        EXPECT_EQ(st().SongPath, c.secondOpened ? second : first);
        // After Cancel the edits are still unsaved; after No or Yes the second song has just been
        // opened and has none.
        EXPECT_EQ(st().SongChanged, !c.secondOpened);
        EXPECT_TRUE(window_->ui().LyricBox1->isVisible());
        EXPECT_EQ(savedTempo(first), c.tempoInFirst);
        // Key +2 moves the note 0x3C to 0x3E.
        EXPECT_EQ(readAll(first).find("\x90\x3E") != std::string::npos, c.noteRaised);
        if (!c.secondOpened) {
            // The edits must also survive in the window, not just the changed mark.
            EXPECT_EQ(st().Tempo, 121);
            EXPECT_EQ(st().KeyShift, 2);
            // Leave this song unchanged for the next case.
            boxes.answerNext(IDNO);
            ASSERT_TRUE(window_->CloseSong());
        }
    }
}

// Two other ways of opening a file must ask the same question as the Open command. Both target a
// song that is not open, so a path still equal to the first one shows that Cancel was respected.
TEST_F(FileCommandsTest, CancellingTheQuestionOpensNothingFromTheRecentFilesOrASecondCopy) {
    const std::string first = song("first.mid");
    const std::string second = song("second.mid");
    // Opened in this order, first ends up at the top of the recent files and second at index 1,
    // the entry clicked below.
    open(second);
    open(first);
    ASSERT_EQ(window_->ui().MRU[1]->data().toString().toStdString(), second);
    instance::InstanceListener listener(instance::kMainWindowClass, window_->handle());
    ASSERT_TRUE(listener.listening());
    struct Route {
        const char* name;
        std::function<void()> go;
    } routes[] = {
        {"recent file", [&] { window_->MRU0Click(1); }},
        {"second copy",
         [&] { ASSERT_TRUE(instance::handToFirstInstance(instance::kMainWindowClass, second)); }},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.name);
        stepRight(window_->ui().TempoSlider);
        messages::ScriptedPresenter boxes({IDCANCEL});
        r.go();
        // A file handed over by a second copy arrives through the event loop, so the question may
        // appear after go() has returned.
        EXPECT_TRUE(waitFor([&] { return !boxes.texts().empty(); }));
        EXPECT_EQ(st().SongPath, first);
        EXPECT_TRUE(st().SongLoaded);
        EXPECT_TRUE(st().SongChanged);
    }
}

// Answering Yes promises a saved song. When that save fails, closing has to be called off, or the
// edits would be lost.
TEST_F(FileCommandsTest, AFailedSaveInTheQuestionKeepsTheSongOpen) {
    struct Case {
        const char* name;
        // Damages the song on disk after it was opened and edited, so opening works and only the
        // save meets the trouble.
        void (*spoil)(const std::string&);
        std::string (*message)(const std::string&);
    } cases[] = {
        {"read-only", [](const std::string& p) { ::chmod(p.c_str(), 0444); },
         [](const std::string& p) {
             return p +
                    " This file exists with read only attribute, please Save As with a different file name.";
         }},
        {"deleted", [](const std::string& p) { fs::removeFile(p); },
         [](const std::string&) { return std::string("Cannot Save File"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = song(std::string(c.name) + ".mid");
        open(path);
        stepRight(window_->ui().TempoSlider);
        c.spoil(path);
        messages::ScriptedPresenter boxes({IDYES});
        // False means the song was not closed, which is what a caller about to open another file
        // has to check.
        EXPECT_FALSE(window_->CloseSong());
        ASSERT_EQ(boxes.texts().size(), 2u);
        EXPECT_EQ(boxes.texts()[1], c.message(path));
        EXPECT_TRUE(st().SongLoaded);
        EXPECT_TRUE(st().SongChanged);
        // The deleted song has no content left to compare. The read-only one must hold its
        // original bytes, not a partly written song.
        if (fs::fileExists(path)) {
            EXPECT_EQ(readAll(path), songBytes(500000));
        }
        // Gives up the edits so that the next row starts without a question.
        boxes.answerNext(IDNO);
        EXPECT_TRUE(window_->CloseSong());
    }
}

// A format-0 song (one track with a lyric, on channels 0 and 1) that the split copy spreads over tracks.
std::string format0Bytes() {
    // The track length of 33 covers all events from the tempo to the end mark. Both notes sound
    // from tick 1 to tick 96 and differ in channel as well as pitch, which is what gives the split
    // something to separate.
    const unsigned char bytes[] = {'M',  'T',  'h',  'd',  0,    0,    0,    6,    0,    0,    0,
                                   1,    0,    96,   'M',  'T',  'r',  'k',  0,    0,    0,    33,
                                   0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x01, 0xFF, 0x05, 0x02,
                                   'L',  'a',  0x00, 0x90, 0x3C, 0x64, 0x00, 0x91, 0x40, 0x64, 0x5F,
                                   0x80, 0x3C, 0x00, 0x00, 0x81, 0x40, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// A save replaces the song part at the start and deals with what follows by file type: the voice
// chunk of a .pfc is carried over, while stray bytes behind a .mid are dropped. In grown.pfc the
// song part gets longer, so the voice has to move back instead of being overwritten.
TEST_F(FileCommandsTest, SaveRewritesTheSongPartAndKeepsAPerformancesVoice) {
    // The song part as the saver writes it: the split working copy.
    auto splitOf = [&](const std::string& songPart) {
        const std::string source = file("source.mid"), copy = file("copy.mid");
        writeFile(source, songPart);
        int added = 0;
        std::string error;
        song::ConvertMidiFile(source, copy, added, error);
        EXPECT_TRUE(error.empty()) << error;
        const std::string split = readAll(copy);
        // The names are used again by the next call, and neither file should stay among the songs.
        fs::removeFile(source);
        fs::removeFile(copy);
        return split;
    };
    const std::string format1 = splitOf(songBytes(500000));
    const std::string split0 = splitOf(format0Bytes());
    ASSERT_GT(split0.size(), format0Bytes().size()) << "the split song part is longer than the file's";
    // A four-byte tag, then the size 4 with its low byte first, then four bytes of data. The
    // length 8 is given explicitly because the size contains zero bytes.
    const std::string voice = std::string("Qxpf\x04\0\0\0", 8) + "RIFF";
    const std::string junk(40, '\x7F');
    struct Case {
        std::string name, contents;
        std::size_t songLength;    // of the saved song part
        std::string expectedTail;  // what must follow the saved song
    } cases[] = {
        {"take.pfc", format1 + voice, format1.size(), voice},
        {"grown.pfc", format0Bytes() + voice, split0.size(), voice},
        {"stale.mid", format1 + junk, format1.size(), ""},
    };
    messages::ScriptedPresenter boxes({IDOK, IDOK, IDOK, IDOK});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file(c.name);
        writeFile(path, c.contents);
        // Set before the save. With the common umask of 022 a newly created file would get 0644,
        // so a save that loses the old mode shows up.
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        open(path);
        ASSERT_TRUE(st().SongLoaded);
        stepRight(window_->ui().TempoSlider);
        window_->Save1Click();
        const std::string saved = readAll(path);
        // Checked before the tail is cut out, since substr throws when the start lies beyond the
        // end.
        ASSERT_EQ(saved.size(), c.songLength + c.expectedTail.size());
        EXPECT_EQ(saved.substr(c.songLength), c.expectedTail);
        EXPECT_EQ(savedTempo(path), 121);
        // The word struct is needed because a function with the same name hides the type.
        struct stat info {};
        // The mask below removes the file type bits and leaves the permission bits to compare.
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u) << "the saved file keeps its permissions";
        // Reopened as saved: the new tempo is the song's own, and the voice is found behind the new part.
        EXPECT_TRUE(st().SongLoaded);
        EXPECT_FALSE(st().SongChanged);
        EXPECT_EQ(st().FileTempo, 121);
        EXPECT_EQ(st().SongPath, path);
        // The stored boundary must be the new one. For grown.pfc the old, shorter length would
        // point into the middle of the split song instead of at the voice.
        if (!c.expectedTail.empty()) {
            EXPECT_EQ(st().MidiPartLength, c.songLength);
        }
    }
    // Opening a format-0 song brings up a notice about its conversion. Any other text here would
    // mean that a load or save went wrong.
    for (const std::string& t : boxes.texts())
        EXPECT_EQ(t.rfind("Since the MIDI file you wish to load", 0), 0u) << t;

    // A song opened through a link is saved into the file the link leads to; the link stays.
    const std::string real = song("real.mid");
    const std::string link = file("link.mid");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    open(link);
    stepRight(window_->ui().TempoSlider);
    window_->Save1Click();
    EXPECT_EQ(savedTempo(real), 121);
    // Had the save put a new file in place of the link, this would give an empty target.
    EXPECT_EQ(QFileInfo(QString::fromStdString(link)).symLinkTarget().toStdString(), real);
}

// Covers the changed mark when a save succeeds but its reload does not. A mark left over from
// then, or set by a slider moved with no song loaded, would make the next song look edited.
TEST_F(FileCommandsTest, ChangesDoNotCarryOverToTheNextSong) {
    const std::string first = song("first.mid");
    const std::string second = song("second.mid");
    open(first);
    stepRight(window_->ui().TempoSlider);
    // Saved, but the reload finds no room for its working copy: no song is loaded afterwards.
    fs::setFreeSpaceOverride(10);
    messages::ScriptedPresenter boxes({IDCANCEL});
    window_->Save1Click();
    fs::setFreeSpaceOverride(std::nullopt);
    // Refusing to go on without space asks the program to end. That request is global and has to
    // be withdrawn before the test can continue.
    resetProgramTermination();
    ASSERT_FALSE(st().SongLoaded);
    EXPECT_EQ(savedTempo(first), 121);
    // Forced on, so that the key press reaches the slider even though no song is loaded.
    window_->ui().TempoSlider->setEnabled(true);
    stepRight(window_->ui().TempoSlider);
    const std::size_t asked = boxes.texts().size();
    open(second);
    ASSERT_TRUE(st().SongLoaded);
    EXPECT_FALSE(st().SongChanged) << "the next song starts unchanged";
    EXPECT_TRUE(window_->CloseSong());
    EXPECT_EQ(boxes.texts().size(), asked) << "nothing asks about saving";
}

// A rewrite would drop the bytes behind the song, as it does for any other .mid with a tail.
// Finding the tail intact shows that nothing was written.
TEST_F(FileCommandsTest, SaveWithoutChangesWritesNothing) {
    const std::string path = song("song.mid");
    const std::string before = readAll(path) + "tail";
    writeFile(path, before);
    open(path);
    window_->Save1Click();
    EXPECT_EQ(readAll(path), before);
}

// Runs New twice on the same edited song. After Cancel everything stays usable; after No the
// controls that need a song are switched off and the lyrics font returns to its default.
TEST_F(FileCommandsTest, NewClosesTheSongAndHidesTheLyricsUnlessCancelled) {
    const std::string path = song("song.kar");
    open(path);
    stepRight(window_->ui().TempoSlider);
    const QFont before = window_->ui().LyricBox1->font();

    boxes_.answerNext(IDCANCEL);
    window_->New1Click();
    EXPECT_TRUE(st().SongLoaded);
    EXPECT_TRUE(window_->ui().LyricPanel->isVisible());
    EXPECT_EQ(window_->ui().LyricBox1->font(), before);
    EXPECT_TRUE(window_->ui().Save1->isEnabled());
    EXPECT_TRUE(window_->ui().TempoSlider->isEnabled());

    boxes_.answerNext(IDNO);
    window_->New1Click();
    EXPECT_FALSE(st().SongLoaded);
    EXPECT_TRUE(st().SongPath.empty());
    EXPECT_FALSE(window_->ui().LyricPanel->isVisible()) << "the panel goes with its bar";
    EXPECT_FALSE(window_->ui().Save1->isEnabled());
    EXPECT_FALSE(window_->ui().SaveAs1->isEnabled());
    EXPECT_FALSE(window_->ui().PlayButton->ownEnabled());
    EXPECT_FALSE(window_->ui().Font1->isEnabled());
    EXPECT_FALSE(window_->ui().FontButton->ownEnabled());
    // Has to be read straight after the command, before the event loop runs: a recurring state
    // check switches the tempo slider on again even without a song.
    for (QWidget* s : {window_->ui().TempoSlider, window_->ui().KeySlider, window_->ui().MasterVolumeSlider})
        EXPECT_FALSE(s->isEnabled());
    EXPECT_EQ(window_->ui().LyricBox1->font().family(), "Times new Roman");
    EXPECT_EQ(window_->ui().LyricBox1->font().pointSize(), 18);
    EXPECT_FALSE(window_->ui().LyricBox1->font().bold());
    EXPECT_EQ(window_->windowTitle(), "Lyrovia");
    // The tempo step was discarded with No, so the file still has its first tempo.
    EXPECT_EQ(savedTempo(path), 120);

    // The next song brings the panel back.
    open(path);
    EXPECT_TRUE(window_->ui().LyricPanel->isVisible());
    EXPECT_TRUE(window_->ui().LyricBox1->isVisible());
}

// Opens the song afresh for each slider, so that the mark can only come from the slider under
// test.
TEST_F(FileCommandsTest, TheSingersChangesMarkTheSong) {
    const std::string path = song("song.mid");
    for (TCoolSliderH* slider :
         {window_->ui().TempoSlider, window_->ui().KeySlider, window_->ui().MasterVolumeSlider}) {
        open(path);
        ASSERT_FALSE(st().SongChanged);
        stepRight(slider);
        EXPECT_TRUE(st().SongChanged);
        boxes_.answerNext(IDNO);
        ASSERT_TRUE(window_->CloseSong());
    }
    // A song far slower than most opens at its own tempo, unchanged.
    open(song("slow.mid", 1200000));
    EXPECT_EQ(st().Tempo, 50);
    // A slider that could not reach 50 would show a different tempo from the song's own and might
    // count the correction as an edit.
    EXPECT_EQ(window_->ui().TempoSlider->position(), 50);
    EXPECT_FALSE(st().SongChanged);
}

// Five entries are kept, newest first. The sixth song pushes out the first, and opening one that
// is already listed moves it to the front without leaving a second entry.
TEST_F(FileCommandsTest, OpeningReordersTheRecentFiles) {
    std::vector<std::string> paths;
    for (int i = 1; i <= 6; ++i)
        paths.push_back(song("song" + std::to_string(i) + ".mid"));
    for (const std::string& p : paths)
        open(p);
    EXPECT_EQ(readRecentFiles(settingsIniPath()),
              (RecentFiles{paths[5], paths[4], paths[3], paths[2], paths[1]}));
    open(paths[4]);
    EXPECT_EQ(readRecentFiles(settingsIniPath()),
              (RecentFiles{paths[4], paths[5], paths[3], paths[2], paths[1]}));
    // The menu counts from 1, so index 1 carries the number 2, and the ampersand makes that digit
    // its shortcut key.
    EXPECT_EQ(window_->ui().MRU[1]->text().toStdString(), "&2 " + paths[5]);
}

// Three spellings of one path have to end up as a single entry, while song.mid and Song.mid remain
// two files. This needs a case-sensitive file system.
TEST_F(FileCommandsTest, TheRecentFilesNameEachFileOnceAndTellNamesApartByCase) {
    const std::string lower = song("song.mid");
    const std::string upper = song("Song.mid");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home_.path()));
    // The folder has to exist for the path that goes into it and back out to resolve.
    QDir().mkdir("sub");
    open("song.mid");
    open("./sub/../song.mid");
    // Put back at once, because the current folder belongs to the whole process. The entries are
    // stored as full paths and do not depend on it.
    QDir::setCurrent(previous);
    open(lower);
    open(upper);
    // The temporary folder may itself be reached through a link, so the expected paths are
    // resolved in the same way as the stored ones.
    const std::string folder = std::filesystem::canonical(home_.path().toStdString()).string() + "/";
    EXPECT_EQ(readRecentFiles(settingsIniPath()),
              (RecentFiles{folder + "Song.mid", folder + "song.mid", "", "", ""}));
}

// Closing the window goes through the same question as opening another song: Cancel refuses the
// close, Yes saves and then closes.
TEST_F(FileCommandsTest, QuittingAsksAboutAChangedSongAsOpeningDoes) {
    const std::string path = song("song.mid");
    const std::string before = readAll(path);
    const std::string question = "The file " + path + "  has changed. Do you want to save it ?";
    open(path);
    stepRight(window_->ui().KeySlider);
    ASSERT_TRUE(st().SongChanged);

    boxes_.answerNext(IDCANCEL);
    // close() returns false when the window refuses, so the same window and song can be used for
    // the second attempt.
    EXPECT_FALSE(window_->close()) << "Cancel keeps the program open";
    ASSERT_EQ(boxes_.texts(), std::vector<std::string>{question});
    EXPECT_EQ(boxes_.shown()[0].flags, messages::MB_YESNOCANCEL | messages::MB_ICONERROR);
    EXPECT_TRUE(st().SongLoaded);
    EXPECT_TRUE(st().SongChanged);
    EXPECT_EQ(readAll(path), before);

    boxes_.answerNext(IDYES);
    EXPECT_TRUE(window_->close());
    EXPECT_EQ(boxes_.texts().size(), 2u);
    EXPECT_NE(readAll(path), before) << "Yes saves the song";

    // An unchanged song closes without a question.
    window_ = openWindow("");
    open(path);
    const std::size_t asked = boxes_.texts().size();
    EXPECT_TRUE(window_->close());
    EXPECT_EQ(boxes_.texts().size(), asked);
}

// The look belongs to the singer, not the song: loading another file keeps the font and colours,
// and closing the window stores the font.
TEST_F(FileCommandsTest, TheSingersLyricsLookHoldsAcrossSongs) {
    const std::string ini = settingsIniPath();
    open(song("first.kar"));
    QFont chosen("Serif", 26);
    chosen.setItalic(true);
    prompts_.fontAnswers = {LyricFontChoice{chosen, QColor(0, 0, 255)}};
    window_->Font1Click();
    prompts_.colourAnswers = {QColor(Qt::black)};
    window_->PaintButtonClick();

    open(song("second.kar"));
    EXPECT_EQ(window_->ui().LyricBox1->font().family(), "Serif");
    EXPECT_EQ(window_->ui().LyricBox1->font().pointSize(), 26);
    EXPECT_TRUE(window_->ui().LyricBox1->font().italic());
    EXPECT_EQ(window_->ui().LyricBox1->fontColour(), QColor(0, 0, 255));
    EXPECT_EQ(window_->ui().LyricBox1->backgroundColour(), QColor(Qt::black));

    EXPECT_TRUE(window_->close());
    EXPECT_EQ(ini::readString(ini, "FONT", "Font_Size", ""), "26");
    EXPECT_EQ(ini::readString(ini, "FONT", "Font Name", ""), "Serif");
    // The style is a sum of 1 for bold and 2 for italic, so italic alone is 2.
    EXPECT_EQ(ini::readString(ini, "FONT", "Font_Style", ""), "2");
}

// Follows the look from the settings into the window and back. The two ways of choosing a font
// differ in when they save: the button writes the settings at once, the menu item leaves that to
// closing the window.
TEST_F(FileCommandsTest, TheLyricsLookComesFromTheIniAndGoesBack) {
    const std::string ini = settingsIniPath();
    ini::writeString(ini, "FONT", "Font_Size", "20");
    // Colours are stored as one number with red in the lowest byte, then green, then blue. Grey
    // and pure green read the same in either direction; blue, used further down, does not.
    ini::writeString(ini, "FONT", "Font_Color", std::to_string(0x808080));
    ini::writeString(ini, "Background", "Background_color", std::to_string(0x00FF00));
    // The settings file is read as the window is made.
    window_.reset();
    window_ = openWindow("");
    // The menu item works without a song; the button waits for one with lyrics.
    EXPECT_TRUE(window_->ui().Font1->isEnabled());
    EXPECT_FALSE(window_->ui().FontButton->ownEnabled());
    EXPECT_TRUE(window_->ui().BackgroundColor1->isEnabled());
    EXPECT_TRUE(window_->ui().PaintButton->ownEnabled());

    open(song("song.kar"));
    EXPECT_EQ(window_->ui().LyricBox1->font().pointSize(), 20);
    EXPECT_EQ(window_->ui().LyricBox1->fontColour(), QColor(Qt::black)) << "grey lyrics turn black at load";
    EXPECT_EQ(window_->ui().LyricBox1->backgroundColour(), QColor(0, 255, 0));
    EXPECT_TRUE(window_->ui().Font1->isEnabled());
    EXPECT_TRUE(window_->ui().FontButton->ownEnabled());

    QFont chosen("Serif", 30);
    chosen.setBold(true);
    prompts_.fontAnswers = {LyricFontChoice{chosen, QColor(0, 0, 255)}};
    window_->FontButtonClick();
    // The dialog is offered what the panel shows now. The colour is therefore black, not the grey
    // still standing in the settings.
    ASSERT_EQ(prompts_.fontsShown.size(), 1u);
    EXPECT_EQ(prompts_.fontsShown[0].font.pointSize(), 20);
    EXPECT_EQ(prompts_.fontsShown[0].colour, QColor(Qt::black));
    EXPECT_EQ(window_->ui().LyricBox1->font().pointSize(), 30);
    EXPECT_EQ(window_->ui().LyricBox1->fontColour(), QColor(0, 0, 255));
    EXPECT_EQ(ini::readString(ini, "FONT", "Font_Size", ""), "30");
    EXPECT_EQ(ini::readString(ini, "FONT", "Font_Style", ""), "1");
    EXPECT_EQ(ini::readString(ini, "FONT", "Font Name", ""), "Serif");
    // Blue sits in the highest of the three bytes, so RGB (0, 0, 255) is stored as 0xFF0000.
    EXPECT_EQ(ini::readString(ini, "FONT", "Font_Color", ""), std::to_string(0xFF0000));

    // The menu item changes the panel only; closing the window writes it.
    QFont smaller("Serif", 12);
    smaller.setItalic(true);
    // An empty entry stands for a cancelled dialog, so the first click cancels and the second one
    // chooses.
    prompts_.fontAnswers = {std::nullopt, LyricFontChoice{smaller, QColor(Qt::darkGreen)}};
    window_->Font1Click();
    EXPECT_EQ(window_->ui().LyricBox1->font().pointSize(), 30) << "a cancelled dialog changes nothing";
    EXPECT_EQ(window_->ui().LyricBox1->fontColour(), QColor(0, 0, 255));
    window_->Font1Click();
    EXPECT_EQ(window_->ui().LyricBox1->font().pointSize(), 12);
    EXPECT_EQ(window_->ui().LyricBox1->fontColour(), QColor(Qt::darkGreen));
    // Still the size chosen with the button, although the panel now shows 12.
    EXPECT_EQ(ini::readString(ini, "FONT", "Font_Size", ""), "30");

    prompts_.colourAnswers = {QColor(10, 20, 30), std::nullopt};
    window_->PaintButtonClick();
    EXPECT_EQ(window_->ui().LyricBox1->backgroundColour(), QColor(10, 20, 30));
    // Written at once, with red 10 in the low byte, green 20 above it and blue 30 on top.
    EXPECT_EQ(ini::readInt(ini, "Background", "Background_color", 0), 30 << 16 | 20 << 8 | 10);
    window_->PaintButtonClick();
    EXPECT_EQ(window_->ui().LyricBox1->backgroundColour(), QColor(10, 20, 30));

    EXPECT_TRUE(window_->close());
    // The close brings the settings up to date with the menu item's choice.
    EXPECT_EQ(ini::readString(ini, "FONT", "Font_Size", ""), "12");
    EXPECT_EQ(ini::readString(ini, "FONT", "Font_Style", ""), "2");
    EXPECT_EQ(ini::readInt(ini, "FONT", "Font_Color", 0), toColorRef(QColor(Qt::darkGreen)));
}

// Without a song, the panel need not be showing the saved font. Closing must not write the panel's
// font over the stored one; style 3, bold and italic together, would be lost as well.
TEST_F(FileCommandsTest, ARunWithoutASongKeepsTheSavedFont) {
    const std::string ini = settingsIniPath();
    window_.reset();
    ini::writeString(ini, "FONT", "Font Name", "Serif");
    ini::writeString(ini, "FONT", "Font_Size", "26");
    ini::writeString(ini, "FONT", "Font_Style", "3");
    window_ = std::make_unique<TQuillon>();
    window_->show();
    EXPECT_TRUE(window_->close());
    EXPECT_EQ(ini::readString(ini, "FONT", "Font Name", ""), "Serif");
    EXPECT_EQ(ini::readString(ini, "FONT", "Font_Size", ""), "26");
    EXPECT_EQ(ini::readString(ini, "FONT", "Font_Style", ""), "3");
}

// The dialog embeds Qt's font chooser and adds a colour button. Its result combines the chooser's
// current font with a colour that the dialog keeps itself.
TEST_F(FileCommandsTest, TheFontDialogCarriesTheWordsColour) {
    QFont serif("Serif", 30);
    TLyricFontDialog dialog({serif, QColor(Qt::red)});
    EXPECT_FALSE(dialog.FontChooser->isWindow()) << "the font chooser sits inside the dialog";
    // The surrounding dialog decides between accepting and cancelling, so the chooser must not
    // bring its own buttons. A native font dialog would be a separate window and could not be
    // embedded at all.
    EXPECT_TRUE(dialog.FontChooser->testOption(QFontDialog::NoButtons));
    EXPECT_TRUE(dialog.FontChooser->testOption(QFontDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog.choice().font.pointSize(), 30);
    EXPECT_EQ(dialog.choice().colour, QColor(Qt::red));

    prompts_.colourAnswers = {QColor(Qt::blue), std::nullopt};
    dialog.ColourButton->click();
    // The colour dialog has to start from the colour in use.
    EXPECT_EQ(prompts_.coloursShown, std::vector<QColor>{QColor(Qt::red)});
    EXPECT_EQ(dialog.choice().colour, QColor(Qt::blue));
    dialog.ColourButton->click();
    EXPECT_EQ(dialog.choice().colour, QColor(Qt::blue)) << "a cancelled colour dialog keeps the colour";
    dialog.FontChooser->setCurrentFont(QFont("Serif", 12));
    EXPECT_EQ(dialog.choice().font.pointSize(), 12);

    dialog.show();
    // The chooser is a dialog too, and by default Escape would close just the chooser, leaving an
    // empty frame around it.
    testing::key(dialog.FontChooser, QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible()) << "Escape in the font chooser cancels the dialog";
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// A modal box runs the event loop, so a second copy's hand-off can arrive while a file command waits for
// an answer. This presenter hands a file over while the question starting with prefix is up.
class HandOffDuringQuestion {
public:
    // The new presenter is installed while previous_ is being initialised, before the other
    // members exist. That works because it reads them when a box is shown, not when it is
    // installed. It keeps a pointer to this object, which therefore must not be moved or copied
    // while installed.
    HandOffDuringQuestion(std::string prefix, std::function<void()> handOff, std::function<bool()> arrived)
        : previous_(messages::setMessageBoxPresenter([this](const messages::MessageBoxRequest& r) {
              if (!fired_ && r.text.rfind(prefix_, 0) == 0) {
                  // Set before the hand-off, since the wait below runs the event loop and another
                  // box with the same beginning could come up in it.
                  fired_ = true;
                  handOff_();
                  // The box is not answered until the hand-off has arrived or the time is up, so
                  // the file really does come in the middle of the command.
                  delivered = waitFor(arrived_, 3000);
              }
              return previous_(r);
          })),
          prefix_(std::move(prefix)), handOff_(std::move(handOff)), arrived_(std::move(arrived)) {}
    // Puts back the presenter it wraps. The object has to be gone before that one is, which is why
    // the tests give it a block of its own.
    ~HandOffDuringQuestion() { messages::setMessageBoxPresenter(previous_); }
    // Stays false if the expected question never came up or the file did not arrive in time, so a
    // test cannot pass without having met the situation.
    bool delivered = false;

private:
    messages::MessageBoxPresenter previous_;
    std::string prefix_;
    std::function<void()> handOff_;
    std::function<bool()> arrived_;
    bool fired_ = false;
};

// A command that is waiting for an answer is halfway through changing the state. A file arriving
// then is put aside and opened when the command is done; otherwise two loads would be mixed.
TEST_F(FileCommandsTest, ASecondCopysFileWaitsForTheRunningCommand) {
    // Words only as karaoke texts: loading it as ".mid" asks whether to read them the karaoke way.
    const std::string words = file("words.mid");
    // Type 0x06 is a marker, not a lyric, so the karaoke text is the one form of the words left.
    writeFile(words, songBytes(500000, 0x06));
    const std::string changed = song("changed.mid");
    const std::string plain = song("plain.mid");
    const std::string handed = song("handed.kar");
    instance::InstanceListener listener(instance::kMainWindowClass, window_->handle());
    ASSERT_TRUE(listener.listening());
    struct Case {
        const char* question;  // how the box starts
        std::string before;    // opened and changed first, when set
        std::string opened;    // what the command opens
        int answer;
    } cases[] = {
        {"This file does not contain lyrics", "", words, IDYES},
        {"The file ", changed, plain, IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        if (!c.before.empty()) {
            open(c.before);
            stepRight(window_->ui().TempoSlider);
        }
        // The second answer is a spare: should an unexpected question come up, it gets an answer
        // and is then caught by the count of boxes below.
        messages::ScriptedPresenter boxes({c.answer, IDYES});
        {
            // Created after the scripted presenter, so it wraps that one and passes the question
            // on to it for the answer.
            HandOffDuringQuestion handOff(
                c.question,
                [&] { ASSERT_TRUE(instance::handToFirstInstance(instance::kMainWindowClass, handed)); },
                [&] { return window_->handOffWaiting() || st().SongPath == handed; });
            // Returns after the question has been answered and the command's own song is loaded.
            open(c.opened);
            EXPECT_TRUE(handOff.delivered);
        }
        EXPECT_EQ(st().SongPath, c.opened) << "the command finishes first";
        // For the words stored as karaoke text, this shows that the Yes was acted on even though a
        // file arrived meanwhile.
        EXPECT_NE(st().LyricList, nullptr);
        EXPECT_TRUE(waitFor([&] { return st().SongPath == handed; })) << "then the handed file opens";
        EXPECT_FALSE(window_->handOffWaiting());
        EXPECT_EQ(window_->windowTitle(), "Lyrovia - handed.kar");
        EXPECT_EQ(window_->ui().MRU[0]->data().toString().toStdString(), handed);
        ASSERT_EQ(boxes.shown().size(), 1u) << "the command asks once, and the handed file asks nothing";
        if (c.answer == IDYES) {
            EXPECT_EQ(boxes.shown()[0].flags, messages::MB_YESNO) << "a plain question, without an icon";
        }
    }
}

// Closing while a song plays asks first, and a file can arrive under that question too. What
// happens to it depends on the answer: it opens if the singer stays and is dropped if the singer
// quits.
TEST_F(FileCommandsTest, ASecondCopysFileWaitsForTheQuitQuestion) {
    const std::string playing = song("playing.mid");
    const std::string handed = song("handed.kar");
    instance::InstanceListener listener(instance::kMainWindowClass, window_->handle());
    ASSERT_TRUE(listener.listening());
    window_->show();
    // Staying opens the handed file afterwards; quitting opens nothing into the closing window.
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        open(playing);
        window_->PlayButtonClick();
        // Playing begins some time after the click, and the quit question depends on it.
        ASSERT_TRUE(waitFor([&] { return st().Playing; }));
        messages::ScriptedPresenter boxes({answer});
        bool closed = false;
        {
            HandOffDuringQuestion handOff(
                "Are you sure, you want to quit ?",
                [&] { ASSERT_TRUE(instance::handToFirstInstance(instance::kMainWindowClass, handed)); },
                [&] { return window_->handOffWaiting() || st().SongPath == handed; });
            closed = window_->close();
            EXPECT_TRUE(handOff.delivered);
        }
        EXPECT_EQ(closed, answer == IDYES);
        EXPECT_EQ(st().SongPath, playing) << "nothing opens under the question";
        if (answer == IDNO) {
            EXPECT_TRUE(st().Playing);
            EXPECT_TRUE(waitFor([&] { return st().SongPath == handed; })) << "then the handed file opens";
            window_->StopButtonClick();
        } else {
            // Checks that something does not happen, so it has to sit out a short time. A pending
            // file could otherwise open just after the check.
            EXPECT_FALSE(waitFor([&] { return st().SongPath != playing; }, 300));
            EXPECT_FALSE(window_->handOffWaiting());
        }
        ASSERT_EQ(boxes.shown().size(), 1u);
    }
}

// Opening a file from outside may bring the window to the front, and that must not take it out of
// full screen or bring back the controls and the menu.
TEST_F(FileCommandsTest, AHandedFileOpensInTheFullScreenTheSingerChose) {
    const std::string handed = song("handed.kar");
    instance::InstanceListener listener(instance::kMainWindowClass, window_->handle());
    ASSERT_TRUE(listener.listening());
    window_->show();
    window_->LargeButtonClick();
    ASSERT_TRUE(waitFor([&] { return window_->isFullScreen(); }));
    ASSERT_TRUE(instance::handToFirstInstance(instance::kMainWindowClass, handed));
    ASSERT_TRUE(waitFor([&] { return st().SongPath == handed; }));
    // Leaves time for late window events, which could still undo full screen after the path has
    // changed.
    testing::pause(100);
    EXPECT_TRUE(window_->isFullScreen());
    EXPECT_TRUE(st().FullScreen);
    EXPECT_FALSE(window_->ui().PlayerControls->isVisible());
    EXPECT_FALSE(window_->ui().File1->menuAction()->isVisible());
}

// A second copy started while this one shows its splash: the splash reads this clock while it is up.
std::string g_startUpHandOff;
// Kept in globals because the clock is a plain function and cannot carry state of its own.
bool g_handedDuringStart = false;
std::int64_t handingOffClock() {
    if (!g_startUpHandOff.empty()) {
        g_handedDuringStart = instance::handToFirstInstance(instance::kMainWindowClass, g_startUpHandOff);
        // Emptied after the first reading, so the file is handed over once however often the
        // splash looks at the clock.
        g_startUpHandOff.clear();
    }
    // Returns the real time, so the splash ends as usual.
    return timeOfDayMs();
}

// The listener has to be up while the window is still being built, yet the file may not open until
// construction is finished. Both are checked: the hand-over succeeds during the constructor, and
// the song appears once the event loop runs.
TEST_F(FileCommandsTest, AFileHandedOverDuringStartUpOpensOnceTheWindowIsUp) {
    const std::string handed = song("handed.kar");
    window_.reset();
    g_startUpHandOff = handed;
    // Must be in place before the window is made, as the constructor shows the splash that reads
    // it.
    setSplashClock(handingOffClock);
    window_ = std::make_unique<TQuillon>(std::string{}, nullptr, true);
    // Removes the test clock, so later windows in the same process do not use it.
    setSplashClock(nullptr);
    EXPECT_TRUE(g_handedDuringStart) << "the starting copy already takes files";
    EXPECT_FALSE(st().SongLoaded) << "nothing opens inside the unfinished window";
    window_->show();
    EXPECT_TRUE(waitFor([&] { return st().SongPath == handed; }));
    EXPECT_EQ(window_->windowTitle(), "Lyrovia - handed.kar");
}

// The voice is located by the length of the song in the original file, here 55 bytes. The split
// copy is longer and has no such boundary, so measuring the copy instead would miss the chunk.
TEST_F(FileCommandsTest, APerformanceIsReadBeforeItsSplitCopyIsMade) {
    // Format 0: one track with a lyric, playing channels 0 and 1, which the split copy spreads over tracks.
    const unsigned char format0[] = {'M',  'T',  'h',  'd',  0,    0,    0,    6,    0,    0,    0,
                                     1,    0,    96,   'M',  'T',  'r',  'k',  0,    0,    0,    33,
                                     0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x01, 0xFF, 0x05, 0x02,
                                     'L',  'a',  0x00, 0x90, 0x3C, 0x64, 0x00, 0x91, 0x40, 0x64, 0x5F,
                                     0x80, 0x3C, 0x00, 0x00, 0x81, 0x40, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    const std::string songPart(reinterpret_cast<const char*>(format0), sizeof format0);
    const std::string path = file("take.pfc");
    // The length 12 covers the tag, the size and the data; without it the string would end at the
    // first zero.
    writeFile(path, songPart + std::string("Qxpf\x04\0\0\0RIFF", 12));
    open(path);
    ASSERT_TRUE(st().SongLoaded);
    EXPECT_EQ(st().MidiPartLength, songPart.size()) << "the voice chunk starts behind the file's own song";
    ASSERT_NE(st().LyricList, nullptr);
    EXPECT_EQ(window_->ui().FileStatusDisplay->fileLoaded(), TFileLoadedType::performance)
        << "its voice chunk is read";
    EXPECT_EQ(fs::readFile(st().RecordedVoicePath), "RIFF");
    EXPECT_EQ(st().SongPath, path);
    EXPECT_EQ(st().WorkingMidiPath, st().SplitCopyPath) << "the song plays from the split copy";
    const std::string copy = readAll(st().WorkingMidiPath);
    // A MIDI header takes 14 bytes, and byte 9 in it is the low byte of the format number.
    ASSERT_GT(copy.size(), 14u);
    EXPECT_EQ(copy[9], 1) << "a format-1 working copy";
    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_EQ(boxes_.shown()[0].text.rfind("Since the MIDI file you wish to load contains MIDI events", 0),
              0u);
    EXPECT_EQ(boxes_.shown()[0].flags, messages::MB_ICONINFORMATION);

    // A performance file that holds no song leaves nothing loaded, not the file itself to play.
    const std::string bad = file("bad.pfc");
    writeFile(bad, "not a song at all");
    messages::ScriptedPresenter boxes;
    open(bad);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].flags, messages::MB_OK);
    EXPECT_FALSE(st().SongLoaded);
    EXPECT_TRUE(st().WorkingMidiPath.empty());
    EXPECT_TRUE(st().SplitCopyPath.empty());
    EXPECT_EQ(window_->windowTitle(), "Lyrovia");
    EXPECT_FALSE(window_->ui().PlayButton->ownEnabled());
}

// The free space is checked before the current song is given up. Without room the program asks to
// end, and the song that was open stays as it was.
TEST_F(FileCommandsTest, ARecentFileChecksTheTemporarySpaceFirst) {
    const std::string first = song("first.mid");
    const std::string second = song("second.mid");
    open(second);
    open(first);
    fs::setFreeSpaceOverride(10);
    messages::ScriptedPresenter boxes({IDCANCEL});
    // Index 1 is the song opened before the current one.
    window_->MRU0Click(1);
    fs::setFreeSpaceOverride(std::nullopt);
    // Read before the reset, which clears the request so that it cannot reach later tests in this
    // process.
    const bool ended = programTerminating();
    resetProgramTermination();
    ASSERT_FALSE(boxes.texts().empty());
    EXPECT_EQ(boxes.texts()[0].rfind("You do not have enough space free for temporary files.", 0), 0u);
    EXPECT_TRUE(ended);
    EXPECT_EQ(st().SongPath, first) << "the recent file is not opened";
}

// The slider is not switched on by the command alone: a recurring check in the window does it, so
// the test waits instead of looking once.
TEST_F(FileCommandsTest, TheStateCheckOffersTheTempoWhileNoVoiceIsRecorded) {
    EXPECT_FALSE(window_->ui().TempoSlider->isEnabled()) << "no song at start";
    EXPECT_TRUE(waitFor([&] { return window_->ui().TempoSlider->isEnabled(); }, 2000));
    open(song("song.mid"));
    window_->PlayButtonClick();
    ASSERT_TRUE(waitFor([&] { return st().Playing; }));
    // Switched off by hand, so that only the recurring check can bring it back.
    window_->ui().TempoSlider->setEnabled(false);
    EXPECT_TRUE(waitFor([&] { return window_->ui().TempoSlider->isEnabled(); }, 2000))
        << "also while playing";
    window_->StopButtonClick();
}

// Covers the numbers written with a saved song. The master volume becomes an offset that fits
// (volume - 100) * 64 / 50, rounded: 120 gives 25.6, so 26, and 101 gives 1.28, so 1.
TEST(SongSaveLevels, MasterTermAndOffsetsFollowTheTracksChannels) {
    struct Case {
        int volume, m;
    } masters[] = {{50, -64}, {100, 0}, {150, 64}, {120, 26}, {101, 1}, {99, -1}};
    for (const Case& c : masters)
        EXPECT_EQ(masterTerm(c.volume), c.m) << c.volume;

    std::array<song::trackInfo, song::kTrackInfoCount> tracks{};
    tracks[1].channel = 0;
    tracks[2].channel = 9;
    ChannelSettingsTable settings{};
    settings[0].VolumeOffset = 3;
    settings[9].VolumeOffset = -31;
    // Results are indexed by track, settings by channel. Each track starts from the master's 64
    // and adds twice the offset of its channel: track 1 on channel 0 gets 64 + 2 * 3 = 70, and
    // track 2 on channel 9 gets 64 - 2 * 31 = 2.
    const song::TrackShorts offsets = saveVelocityOffsets(150, settings, tracks);
    EXPECT_EQ(offsets[0], 64);  // the conductor plays no channel
    EXPECT_EQ(offsets[1], 64 + 6);
    EXPECT_EQ(offsets[2], 64 - 62);
    EXPECT_EQ(offsets[9], 64) << "channel 9's offset belongs to the track that plays it";

    SavedInstrumentTable saved;
    // 255 marks the tracks without a saved instrument and has to come through unchanged, also for
    // tracks far beyond those in use.
    saved.fill(255);
    saved[2] = 40;
    const song::TrackShorts programs = savePrograms(saved);
    EXPECT_EQ(programs[2], 40);
    EXPECT_EQ(programs[1], 255);
    EXPECT_EQ(programs[200], 255);
}

}  // namespace
}  // namespace lyrovia::gui
