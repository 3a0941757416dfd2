// The channel strips in the window on the real engine (virtual audio): built with the first song, their
// texts and hints, the lamps and sliders acting on the playing song's channel volumes at once, and the
// meters following the demo's music; the voice strip's fader.
#include "app/controls/balloon.h"
#include "app/main_window/quillon.h"
#include "app/services/engine_library.h"
#include "app/tests/gui_test_support.h"
#include "app/tests/player_window_fixture.h"

#include "zelmix32/zelmix32.h"

#include <QAbstractButton>
#include <QFrame>

#include <gtest/gtest.h>

#include <vector>

namespace lyrovia::gui {
namespace {

using testing::waitFor;
using ChannelStripsWindowTest = testing::PlayerWindowTest;

std::vector<std::vector<std::int16_t>> gVolumeCalls;
decltype(&::zelSetVolume) gRealSetVolume = nullptr;

// Keeps the channel volumes the window hands the engine while it lives.
class VolumeSpy {
public:
    VolumeSpy() {
        gVolumeCalls.clear();
        gRealSetVolume = engine().zelSetVolume;
        engine().zelSetVolume = [](ZEL_HANDLE h, const std::int16_t* volumes) {
            gVolumeCalls.emplace_back(volumes, volumes + kChannelTables);
            return gRealSetVolume(h, volumes);
        };
    }
    ~VolumeSpy() { engine().zelSetVolume = gRealSetVolume; }
    // The 64 channels' volumes of the one call since the last look.
    std::vector<std::int16_t> take() {
        EXPECT_EQ(gVolumeCalls.size(), 1u);
        std::vector<std::int16_t> last =
            gVolumeCalls.empty() ? std::vector<std::int16_t>{} : gVolumeCalls.back();
        gVolumeCalls.clear();
        return last;
    }
};

// The demo plays channels 0-3 and 9 (the drums).
constexpr int kDemoChannels[] = {0, 1, 2, 3, 9};

bool demoUses(int channel) {
    for (int c : kDemoChannels)
        if (c == channel) return true;
    return false;
}

TEST_F(ChannelStripsWindowTest, TheStripsShowTheSongsChannelsAndDriveItWhileItPlays) {
    auto w = openWindow(testing::kDemoSong);
    const ChannelStrips& strips = w->ui().Strips;
    ASSERT_NE(strips[0].Bevel, nullptr) << "the strips are made with the first song";
    EXPECT_TRUE(w->ui().Panel5->isVisible());
    EXPECT_EQ(strips[0].MasterTrack->text(), " 1");
    EXPECT_EQ(strips[15].MasterTrack->text(), "16");
    for (int i = 0; i < kStripCount; ++i) {
        const ChannelStrip& s = strips[std::size_t(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(s.MasterTrack->toolTip(), QString("Channel %1").arg(i + 1));
        EXPECT_EQ(s.Bevel->graphicsEffect() == nullptr, demoUses(i)) << "unused strips are dimmed";
        EXPECT_EQ(s.InfoTrack->toolTip() == "No Instrument Availiable", !demoUses(i));
        EXPECT_EQ(s.volTrack->position(), 0);
    }

    w->PlayButtonClick();
    ASSERT_TRUE(waitFor([&] { return w->state().Playing && w->ui().StopButton->ownEnabled(); }));
    // The meters light with the music on the channels that play, and only there.
    ASSERT_TRUE(waitFor([&] {
        int lit = 0;
        for (int c : kDemoChannels)
            if (strips[std::size_t(c)].volLEDTrack->level() > 0) ++lit;
        return lit >= 3;
    }));
    for (int i = 0; i < kStripCount; ++i) {
        if (!demoUses(i)) {
            EXPECT_EQ(strips[std::size_t(i)].volLEDTrack->level(), 0) << i;
        }
    }

    VolumeSpy spy;
    ASSERT_TRUE(strips[1].MuteTrack->isEnabled()) << "the strips are usable while a song is loaded";
    testing::click(strips[1].MuteTrack);
    ASSERT_TRUE(strips[1].MuteTrack->state());
    ASSERT_TRUE(w->state().ChannelSettings[1].Mute);
    std::vector<std::int16_t> v = spy.take();
    ASSERT_EQ(v.size(), 64u);
    EXPECT_EQ(v[1], 0) << "the muted channel is silent";
    EXPECT_EQ(v[0], 60);
    EXPECT_EQ(v[9], 60);
    for (std::size_t ch = 0; ch < v.size(); ++ch)
        EXPECT_EQ(v[ch], ch == 1 ? 0 : 60) << "that channel alone: " << ch;

    testing::click(strips[2].SoloTrack);
    v = spy.take();
    EXPECT_EQ(v[2], 60) << "the soloed channel alone is heard";
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[9], 0);

    testing::click(strips[2].MuteTrack);
    v = spy.take();
    EXPECT_FALSE(strips[2].SoloTrack->state()) << "muting a soloed channel takes its solo away";
    EXPECT_TRUE(strips[2].MuteTrack->state());
    EXPECT_EQ(v[2], 0);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[0], 60);

    // Up is louder: the slider's top is its minimum, the channel's offset its position negated.
    strips[0].volTrack->setPosition(-10);
    emit strips[0].volTrack->OnScroll(-10);
    v = spy.take();
    EXPECT_EQ(v[0], 80);
    EXPECT_EQ(w->state().ChannelSettings[0].VolumeOffset, 10);

    w->StopButtonClick();
    for (const ChannelStrip& s : strips)
        EXPECT_EQ(s.volLEDTrack->level(), 0) << "Stop puts the meters out";
}

TEST_F(ChannelStripsWindowTest, EveryStripIsShownWholeSideBySide) {
    auto w = openWindow(testing::kDemoSong);
    const ChannelStrips& strips = w->ui().Strips;
    testing::pause(300);
    for (int i = 0; i < kStripCount; ++i) {
        const ChannelStrip& s = strips[std::size_t(i)];
        SCOPED_TRACE(i);
        for (const QWidget* control :
             {static_cast<const QWidget*>(s.Bevel), static_cast<const QWidget*>(s.MuteTrack),
              static_cast<const QWidget*>(s.volLEDTrack), static_cast<const QWidget*>(s.MasterTrack)})
            EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
        if (i > 0) {
            EXPECT_GT(s.Bevel->x(), strips[std::size_t(i - 1)].Bevel->geometry().right()) << "side by side";
        }
    }
}

// The wave output volume the mixer holds (one value for every channel).
std::uint32_t waveOutputVolume() {
    std::uint32_t values[2] = {};
    EXPECT_EQ(GetCurrentOutputVolSetting(1, values), 0);
    return values[0];
}

TEST_F(ChannelStripsWindowTest, TheVoiceFaderSetsTheVoicesVolumeAndPlayWarnsWhenItIsAtTheBottom) {
    auto w = openWindow(testing::writeDemoPerformance(home_.filePath("take.pfc").toStdString()));
    TRecSlider* fader = w->ui().Voice.WaveOutSlider;
    ASSERT_TRUE(fader->isEnabled()) << "a performance's voice is there to set";
    EXPECT_EQ(fader->currentPos(), 45);
    EXPECT_EQ(fader->toolTip(), "50 %");
    // Up is louder: a press above the thumb walks it up to the pointer, a right click on it centres it.
    testing::mouse(fader, QEvent::MouseButtonPress, Qt::LeftButton, {5, 0});
    testing::mouse(fader, QEvent::MouseButtonRelease, Qt::LeftButton, {5, 0});
    EXPECT_EQ(fader->currentPos(), 90);
    EXPECT_EQ(waveOutputVolume(), 65535u);
    const QPoint thumb(5, fader->thumbTop() + 2);
    testing::mouse(fader, QEvent::MouseButtonPress, Qt::RightButton, thumb);
    testing::mouse(fader, QEvent::MouseButtonRelease, Qt::RightButton, thumb);
    EXPECT_EQ(fader->currentPos(), 45);
    EXPECT_EQ(waveOutputVolume(), 32768u) << "45 x 65535 / 90 = 32767.5, to the even neighbour";

    // Play with the fader at the bottom: the singer is told the voice will hardly be heard.
    const struct {
        int position;
        bool warned;
    } cases[] = {{1, false}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        hideBalloon();
        fader->setCurrentPos(c.position);
        w->PlayButtonClick();
        ASSERT_TRUE(waitFor([&] { return w->state().Playing; }));
        QWidget* balloon = currentBalloon();
        EXPECT_EQ(balloon != nullptr, c.warned);
        if (balloon) {
            EXPECT_EQ(balloon->property("title").toString(), "Volume low!");
            EXPECT_EQ(balloon->property("text").toString(), "Wave output volume is low!");
            EXPECT_EQ(balloon->property("icon").toInt(), balloonWarning);
        }
        w->StopButtonClick();
        ASSERT_TRUE(waitFor([&] { return !w->state().Playing; }));
    }
    EXPECT_EQ(waveOutputVolume(), 0u);
    hideBalloon();
}

}  // namespace
}  // namespace lyrovia::gui
