// The main window playing the demo, rendered offscreen into a PNG in the build tree: the picture the
// desktop integration ships (an AppStream screenshot). Checked for its size, the sung words and strips
// lit by the music.
#include "app/tests/gui_test_support.h"
#include "app/tests/player_window_fixture.h"

#include <QFileInfo>
#include <QFrame>
#include <QSet>

#include <gtest/gtest.h>

namespace lyrovia::gui {
namespace {

using testing::waitFor;
using Screenshot = testing::PlayerWindowTest;

using testing::kDemoChannels;

// The usual size of a desktop screenshot, at which the window shows every strip.
constexpr QSize kShotSize{1280, 720};

// The different colours in area of image: a blank strip has its background and a frame, little else.
int colourCount(const QImage& image, const QRect& area) {
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

TEST_F(Screenshot, TheMainWindowPlayingTheDemo) {
    auto w = openWindow(testing::kDemoSong);
    w->resize(kShotSize);
    ASSERT_TRUE(waitFor([&] { return w->isVisible() && w->size() == kShotSize; }));
    w->PlayButtonClick();
    ASSERT_TRUE(waitFor([&] { return w->state().Playing; }));
    // Past the introduction, with a syllable sung and most of the band's strips lit at the same moment.
    w->FForwardButtonClick();
    const ChannelStrips& strips = w->ui().Strips;
    ASSERT_TRUE(waitFor(
        [&] {
            return !w->state().Seeking && w->ui().LyricBox1->layout().highlight().has_value() &&
                   testing::litDemoStrips(*w) >= 3;
        },
        15000));

    const QImage shot = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    w->StopButtonClick();
    const QString path = QString(LYROVIA_BINARY_DIR) + "/lyrovia-main-window.png";
    ASSERT_TRUE(shot.save(path));
    EXPECT_GT(QFileInfo(path).size(), 20000) << "a picture with detail compresses less";
    EXPECT_EQ(shot.size(), kShotSize * w->devicePixelRatio());

    const QRect lyrics(w->ui().LyricBox1->mapTo(w.get(), QPoint(0, 0)), w->ui().LyricBox1->size());
    EXPECT_GT(testing::countPixels(shot, w->ui().LyricBox1->sungColour(), 40, lyrics), 20)
        << "a sung syllable";
    for (int c : kDemoChannels) {
        SCOPED_TRACE(c);
        const QWidget* bevel = strips[std::size_t(c)].Bevel;
        const QRect strip(bevel->mapTo(w.get(), QPoint(0, 0)), bevel->size());
        ASSERT_TRUE(shot.rect().contains(strip)) << "the strips are inside the picture";
        EXPECT_GE(strip.left(), lyrics.left()) << "under the lyrics, not under the player controls";
        EXPECT_GT(colourCount(shot, strip), 40) << "lamps, button, meter and slider painted";
    }
    EXPECT_GE(testing::litDemoMetersIn(shot, *w), 3) << "the strips lit by the music";
}

}  // namespace
}  // namespace lyrovia::gui
