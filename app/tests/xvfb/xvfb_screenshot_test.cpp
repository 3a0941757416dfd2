// The main window on a real X server (Xvfb), playing the demo song: what a user's desktop shows, taken
// from the server's own picture of the window rather than from our painting into an image, with a
// syllable sung and the channel strips lit by the music.
#include "app/tests/gui_test_support.h"
#include "app/tests/player_window_fixture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#ifdef LYROVIA_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#endif

namespace lyrovia::gui {
namespace {

using testing::pause;
using testing::waitFor;

using XvfbScreenshot = testing::PlayerWindowTest;

#ifdef LYROVIA_HAVE_XCB
// A text property of an X window as the server holds it (what window managers and task bars show),
// read through a connection of our own; nullopt when the server has none.
std::optional<std::string> xTextProperty(xcb_window_t window, const char* name) {
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(xcb_connect(nullptr, nullptr),
                                                                   xcb_disconnect);
    if (xcb_connection_has_error(c.get())) return std::nullopt;
    auto atom = [&](const char* atomName) -> xcb_atom_t {
        auto cookie = xcb_intern_atom(c.get(), 0, std::uint16_t(std::strlen(atomName)), atomName);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(c.get(), cookie, nullptr), std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    auto cookie = xcb_get_property(c.get(), 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c.get(), cookie, nullptr), std::free);
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 8) return std::nullopt;
    const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(text, std::size_t(xcb_get_property_value_length(reply.get())));
}

TEST_F(XvfbScreenshot, TheWindowTitleOnTheServerIsExactlyTheProgramsCaption) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run this under X (run_under_xvfb.sh)";
    auto w = openWindow();
    ASSERT_TRUE(waitFor([&] { return w->isVisible() && w->windowHandle()->isExposed(); }));
    const auto window = static_cast<xcb_window_t>(w->winId());
    std::optional<std::string> title;
    ASSERT_TRUE(waitFor([&] {
        title = xTextProperty(window, "_NET_WM_NAME");
        return title && title->find("twinkle") != std::string::npos;
    }));
    // Nothing appended by the toolkit (such as the application's name).
    EXPECT_EQ(*title, "Lyrovia - twinkle_twinkle.kar");
    EXPECT_EQ(xTextProperty(window, "WM_NAME").value_or(""), "Lyrovia - twinkle_twinkle.kar");
}
#else
TEST_F(XvfbScreenshot, TheWindowTitleOnTheServerIsExactlyTheProgramsCaption) {
    GTEST_SKIP() << "built without the xcb headers (Debian package libxcb1-dev)";
}
#endif

TEST_F(XvfbScreenshot, TheWindowPlayingTheDemoWithASyllableSungAndTheStripsLit) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run this under X (run_under_xvfb.sh)";
    auto w = openWindow();
    w->resize(1000, 560);
    ASSERT_TRUE(waitFor([&] { return w->isVisible() && w->windowHandle()->isExposed(); }));
    w->PlayButtonClick();
    ASSERT_TRUE(waitFor([&] { return w->state().Playing; }));
    pause(300);
    // Forward skips the introduction, so the picture shows a syllable being sung while the band plays.
    w->FForwardButtonClick();
    ASSERT_TRUE(waitFor(
        [&] {
            return !w->state().Seeking && w->ui().LyricBox1->layout().highlight().has_value() &&
                   testing::litDemoStrips(*w) >= 3;
        },
        15000));
    // The meters follow single notes and fall back between them, so the server's picture is taken again
    // until it catches at least three of them lit (a loaded machine may draw a moment late).
    QImage image;
    const bool lit = waitFor(
        [&] {
            image = w->screen()->grabWindow(w->winId()).toImage();
            return !image.isNull() && testing::litDemoMetersIn(image, *w) >= 3;
        },
        10000);
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QString(LYROVIA_BINARY_DIR) + "/lyrovia-main-window-xvfb.png"));
    // The X server's picture holds the sung syllable in red on the lyrics' light background.
    const QRect lyrics(w->ui().LyricBox1->mapTo(w.get(), QPoint(0, 0)), w->ui().LyricBox1->size());
    EXPECT_GT(testing::countPixels(image, w->ui().LyricBox1->sungColour(), 40, lyrics), 20);
    EXPECT_GT(testing::countPixels(image, w->ui().LyricBox1->backgroundColour(), 8, lyrics),
              lyrics.width() * lyrics.height() / 2);
    EXPECT_TRUE(lit) << "the strips lit by the music: " << testing::litDemoMetersIn(image, *w);
    w->StopButtonClick();
}

}  // namespace
}  // namespace lyrovia::gui
