// The main window on a real X server (Xvfb), playing the demo song: what a user's desktop shows, taken
// from the server's own picture of the window rather than from our painting into an image.
#include "app/tests/gui_test_support.h"
#include "app/tests/player_window_fixture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

namespace lyrovia::gui {
namespace {

using testing::pause;
using testing::waitFor;

using XvfbScreenshot = testing::PlayerWindowTest;

TEST_F(XvfbScreenshot, TheWindowPlayingTheDemoWithASyllableSung) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run this under X (run_under_xvfb.sh)";
    auto w = openWindow();
    w->resize(1000, 560);
    ASSERT_TRUE(waitFor([&] { return w->isVisible() && w->windowHandle()->isExposed(); }));
    w->PlayButtonClick();
    ASSERT_TRUE(waitFor([&] { return w->state().Playing; }));
    pause(300);
    // Forward skips the introduction, so the picture shows a syllable being sung.
    w->FForwardButtonClick();
    ASSERT_TRUE(waitFor([&] { return !w->state().Seeking && w->LyricBox1->layout().highlight().has_value(); },
                        15000));
    pause(300);

    const QPixmap shot = w->screen()->grabWindow(w->winId());
    ASSERT_FALSE(shot.isNull());
    const QImage image = shot.toImage();
    EXPECT_TRUE(image.save(QString(LYROVIA_BINARY_DIR) + "/lyrovia-main-window-xvfb.png"));
    // The X server's picture holds the sung syllable in red on the lyrics' light background.
    const QRect lyrics(w->LyricBox1->mapTo(w.get(), QPoint(0, 0)), w->LyricBox1->size());
    EXPECT_GT(testing::countPixels(image, w->LyricBox1->sungColour(), 40, lyrics), 20);
    EXPECT_GT(testing::countPixels(image, w->LyricBox1->backgroundColour(), 8, lyrics),
              lyrics.width() * lyrics.height() / 2);
    w->StopButtonClick();
}

}  // namespace
}  // namespace lyrovia::gui
