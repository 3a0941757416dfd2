// A strip's instrument dialog and channel information in the window, on the real engine (virtual audio):
// the 128 instruments in order, each one tried reaching the engine at once, Cancel putting the first one
// back, Restore Original, OK keeping the last one on the strip and in the saved song; the voice strip's
// buttons telling of a performance's voice in the same window.
#include "app/dialogs/channel_information.h"
#include "app/dialogs/instrument_dialog.h"
#include "app/tests/gui_test_support.h"
#include "app/tests/player_window_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace lyrovia::gui {
namespace {

using testing::waitFor;
using InstrumentDialogWindowTest = testing::PlayerWindowTest;
using Calls = std::vector<std::pair<int, int>>;

// Opens the strips' dialogs in a real main window and follows each instrument choice to the
// engine, the strip's tool tip, the window state and the saved song. InstrumentSpy swaps the
// engine's zelSetInstrument entry for one that records the call and passes it on. The dialogs are
// modal, so onModal and opensAWindow queue a callback before the click and work on the dialog from
// inside its event loop. Expectations made after onModal therefore see the state once the dialog
// has closed.
Calls gInstrumentCalls;
// Held in a global, like the recorded calls, because the replacement must be a plain function
// pointer and a lambda that captures cannot become one.
decltype(&::zelSetInstrument) gRealSetInstrument = nullptr;

// Keeps the instrument changes the window asks of the engine while it lives.
class InstrumentSpy {
public:
    // The real entry is saved before it is replaced. Only one spy may live at a time: a second
    // would save the first one's recorder as the real function, and the recorder would then call
    // itself without end.
    InstrumentSpy() {
        gInstrumentCalls.clear();
        gRealSetInstrument = engine().zelSetInstrument;
        engine().zelSetInstrument = [](ZEL_HANDLE h, std::int32_t channel, std::uint8_t program) {
            gInstrumentCalls.emplace_back(channel, program);
            return gRealSetInstrument(h, channel, program);
        };
    }
    // Restoring in the destructor also covers a test that a failed ASSERT leaves early.
    ~InstrumentSpy() { engine().zelSetInstrument = gRealSetInstrument; }
    // Hands over the calls and empties the list, so each expectation covers only what happened
    // since the last take().
    Calls take() { return std::exchange(gInstrumentCalls, {}); }
};

// Clicks opener and runs body on the modal window of type D it opens. A window body leaves open is
// closed, so a failing test cannot hang.
template <class D> void onModal(QWidget* opener, const std::function<void(D&)>& body) {
    // Stays false when no modal window opens or when it is of another type than D; both fail the
    // check at the end.
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        ran = d != nullptr;
        if (!d) return;
        body(*d);
        // A failed ASSERT inside body returns only from body, so the dialog can still be open
        // here.
        if (d->isVisible()) d->done(QDialog::Rejected);
    });
    // Covers what the first timer leaves open, such as a dialog of another type, by rejecting it
    // after five seconds. The timer is local, so it stops when the function returns and cannot
    // close a later dialog.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->done(QDialog::Rejected);
    });
    guard.start(5000);
    testing::click(opener);
    EXPECT_TRUE(ran) << "the click opens the window";
}

// Clicks opener and says whether it opened a modal window (closed again at once).
bool opensAWindow(QWidget* opener) {
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            d->done(QDialog::Rejected);
        }
    });
    testing::click(opener);
    QApplication::processEvents();  // the check runs here when nothing opened
    return opened;
}

// The demo: channel 1 plays the flute (73), channel 2 the piano, channel 10 the drums; 6 plays nothing.
TEST_F(InstrumentDialogWindowTest, TriesKeepsAndPutsBackTheChannelsInstrument) {
    auto w = openWindow(testing::kDemoSong);
    const ChannelStrips& strips = w->ui().Strips;
    w->PlayButtonClick();
    ASSERT_TRUE(waitFor([&] { return w->state().Playing; }));
    // Installed only once the song plays, so engine calls made while opening and starting it are
    // not counted.
    InstrumentSpy spy;

    onModal<TAboutBox>(strips[0].InfoTrack, [&](TAboutBox& box) {
        EXPECT_EQ(box.windowTitle(), "Channel : 1");
        EXPECT_EQ(box.Memo1->text(), "Flute");
        EXPECT_TRUE(box.Memo1->isReadOnly());
        ASSERT_EQ(box.ComboBox1->count(), 128);
        EXPECT_EQ(box.ComboBox1->itemText(0), "Acoustic Grand Piano");
        EXPECT_EQ(box.ComboBox1->itemText(24), "Acoustic Guitar (nylon)");
        EXPECT_EQ(box.ComboBox1->itemText(127), "Gunshot");
        EXPECT_EQ(box.ComboBox1->currentIndex(), 73) << "the list opens on the channel's instrument";
        EXPECT_EQ(box.Ok->text(), "OK");
        EXPECT_EQ(box.Button1->text(), "Cancel");
        EXPECT_EQ(box.Default->text(), "Restore Original");
        box.ComboBox1->setCurrentIndex(56);
        box.ComboBox1->setCurrentIndex(24);
        // The engine counts channels from 0, so strip 1 sends channel 0; the program number is the
        // row in the list.
        EXPECT_EQ(spy.take(), (Calls{{0, 56}, {0, 24}})) << "each one tried plays at once";
        box.Button1->click();
    });
    EXPECT_EQ(spy.take(), (Calls{{0, 73}})) << "Cancel puts the flute back";
    EXPECT_EQ(strips[0].InfoTrack->toolTip(), "Flute");
    EXPECT_FALSE(w->state().SongChanged);

    onModal<TAboutBox>(strips[0].InfoTrack, [&](TAboutBox& box) {
        box.ComboBox1->setCurrentIndex(40);
        box.Default->click();
        EXPECT_EQ(box.ComboBox1->currentIndex(), 73) << "Restore Original: the song's own";
        // The one call comes from choosing row 40. Restore Original moves the list back to 73
        // without telling the engine.
        EXPECT_EQ(spy.take(), (Calls{{0, 40}})) << "no engine call until the list changes or OK";
        box.ComboBox1->setCurrentIndex(41);
        box.Ok->click();
    });
    // Choosing row 41 sends the first pair and OK sends it again.
    EXPECT_EQ(spy.take(), (Calls{{0, 41}, {0, 41}})) << "tried, then kept";
    EXPECT_EQ(strips[0].InfoTrack->toolTip(), "Viola") << "the strip shows the new instrument";
    EXPECT_TRUE(w->state().SongChanged);
    EXPECT_EQ(w->state().ShownInstrument[0], 41);

    // Channel 6 has no instrument, so no row is selected, and OK with row -1 must not reach the
    // engine.
    onModal<TAboutBox>(strips[5].InfoTrack, [&](TAboutBox& box) {
        EXPECT_EQ(box.windowTitle(), "Channel : 6");
        EXPECT_EQ(box.Memo1->text(), " ");
        EXPECT_EQ(box.ComboBox1->currentIndex(), -1);
        box.Ok->click();
    });
    EXPECT_TRUE(spy.take().empty());
    EXPECT_EQ(strips[5].InfoTrack->toolTip(), "No Instrument Availiable");
    w->StopButtonClick();
}

TEST_F(InstrumentDialogWindowTest, SaveWritesTheKeptInstrumentIntoTheSong) {
    const std::string song = home_.filePath("twinkle.kar").toStdString();
    ASSERT_TRUE(QFile::copy(QString::fromStdString(testing::kDemoSong), QString::fromStdString(song)));
    // QFile::copy carries the permissions over, so a read-only demo song would give a copy that
    // Save cannot write.
    QFile::setPermissions(QString::fromStdString(song), QFile::ReadOwner | QFile::WriteOwner);
    auto w = openWindow(song);
    onModal<TAboutBox>(w->ui().Strips[1].InfoTrack, [&](TAboutBox& box) {
        EXPECT_EQ(box.Memo1->text(), "Acoustic Grand Piano");
        box.ComboBox1->setCurrentIndex(19);
        box.Ok->click();
    });
    ASSERT_TRUE(w->state().SongChanged);
    w->Save1Click();
    EXPECT_FALSE(w->state().SongChanged);
    // 255 lies outside the list's rows 0 to 127, so it cannot be mistaken for a chosen instrument
    // still waiting to be saved.
    for (std::uint16_t saved : w->state().SavedInstrument)
        EXPECT_EQ(saved, 255) << "written once";
    // The first window is destroyed before the song is reopened, so what follows comes from the
    // file and not from the old window's state.
    w.reset();

    // The saved song, opened afresh, plays the organ on channel 2.
    auto again = openWindow(song);
    EXPECT_EQ(again->ui().Strips[1].InfoTrack->toolTip(), "Church Organ");
    onModal<TAboutBox>(again->ui().Strips[1].InfoTrack, [&](TAboutBox& box) {
        EXPECT_EQ(box.ComboBox1->currentIndex(), 19);
        box.Default->click();
        // The file now holds 19 as the channel's instrument, so Restore Original leads there and
        // not back to the piano in row 0.
        EXPECT_EQ(box.ComboBox1->currentIndex(), 19) << "its own instrument now";
    });
}

TEST_F(InstrumentDialogWindowTest, TheVoiceButtonsTellOfThePerformanceAndChangeNothing) {
    {
        auto song = openWindow(testing::kDemoSong);
        EXPECT_FALSE(opensAWindow(song->ui().Voice.VoiceTrackBtn1)) << "no voice, nothing to tell";
        EXPECT_FALSE(opensAWindow(song->ui().Voice.VoiceTrackBtn2));
    }
    auto w = openWindow(testing::writeDemoPerformance(home_.filePath("take.pfc").toStdString()));
    ASSERT_FALSE(w->state().RecordedVoicePath.empty()) << "the performance brought its voice";
    const VoiceStrip& voice = w->ui().Voice;
    int channelHeight = 0;
    // Measures the dialog at its full height on a channel strip, for comparison below; onModal
    // closes it, since the body does not.
    onModal<TAboutBox>(w->ui().Strips[0].InfoTrack, [&](TAboutBox& box) { channelHeight = box.height(); });
    // A copy, not a reference, so that later changes to the state would show in the comparison.
    const auto shown = w->state().ShownInstrument;
    InstrumentSpy spy;
    for (QWidget* opener :
         {static_cast<QWidget*>(voice.VoiceTrackBtn1), static_cast<QWidget*>(voice.VoiceTrackBtn2)}) {
        onModal<TAboutBox>(opener, [&](TAboutBox& box) {
            EXPECT_EQ(box.windowTitle(), "Voice");
            EXPECT_EQ(box.Memo1->text(), "Performance");
            EXPECT_FALSE(box.Memo1->isEnabled());
            EXPECT_TRUE(box.CurrentLabel->isVisible());
            for (QWidget* gone : {static_cast<QWidget*>(box.NewLabel), static_cast<QWidget*>(box.ComboBox1),
                                  static_cast<QWidget*>(box.Default), static_cast<QWidget*>(box.Button1)})
                EXPECT_FALSE(gone->isVisible()) << gone->metaObject()->className();
            // Hiding the list is not enough: the window must also shrink by at least the list's
            // preferred height, or a gap would remain.
            EXPECT_LE(box.height(), channelHeight - box.ComboBox1->sizeHint().height())
                << "lower by the list's row";
            ASSERT_TRUE(box.Ok->isVisible());
            box.Ok->click();
            EXPECT_FALSE(box.isVisible());
        });
    }
    EXPECT_TRUE(spy.take().empty()) << "no instrument changes";
    EXPECT_EQ(w->state().ShownInstrument, shown);
    EXPECT_FALSE(w->state().SongChanged);
}

TEST_F(InstrumentDialogWindowTest, TheNumberButtonShowsTheChannelsInformation) {
    auto w = openWindow(testing::kDemoSong);
    onModal<TAboutTrack>(w->ui().Strips[0].MasterTrack, [&](TAboutTrack& about) {
        EXPECT_EQ(about.windowTitle(), "Channel : 1");
        const QStringList lines = about.Memo1->toPlainText().split('\n');
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0], "MIDI Channel : 1");
        EXPECT_EQ(lines[1], "Current Instrument(s) : Flute");
        EXPECT_TRUE(about.Memo1->isReadOnly());
        EXPECT_EQ(about.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(about.CloseButton->text(), "Close");
        about.CloseButton->click();
        EXPECT_FALSE(about.isVisible());
    });
    // Channel 7 has no instrument, so a fixed sentence takes the place of the name. The body
    // leaves the window open for onModal to close.
    onModal<TAboutTrack>(w->ui().Strips[6].MasterTrack, [&](TAboutTrack& about) {
        EXPECT_EQ(about.Memo1->toPlainText(),
                  "MIDI Channel : 7\nCurrent Instrument(s) : No Information avilable for this Channel");
    });
}

}  // namespace
}  // namespace lyrovia::gui
