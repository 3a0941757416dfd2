// Renders every control and the lyrics panel into PNG files under <build>/gallery, to look at the
// controls as a user sees them. The checks make sure each picture was really painted.
#include "app/controls/balloon.h"
#include "app/controls/bitmap_buttons.h"
#include "app/controls/cool_button.h"
#include "app/controls/cool_slider.h"
#include "app/controls/cool_slider_v.h"
#include "app/controls/eq_bmp_button.h"
#include "app/controls/faders.h"
#include "app/controls/led_controls.h"
#include "app/controls/lyric_box.h"
#include "app/controls/own_button.h"
#include "app/controls/readouts.h"
#include "app/controls/skin.h"
#include "app/controls/web_eq_slider.h"
#include "app/services/app_icon.h"
#include "app/tests/gui_test_support.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace lyrovia;
using namespace lyrovia::gui;

namespace {

// Builds one window that holds rows of controls in chosen states, shows it, then draws each
// collected control into its own picture and the whole window into a last one. The controls are
// gathered in lists as they are made, and their place in a list becomes the number in the file
// name. Drawing starts only after the window is exposed and the lyric list is attached. A picture
// passes if two sampled pixels differ; controls that can be greyed out must also look different
// from their usable twin. A separate test takes the application icon from the built-in resources
// to pixels.
constexpr qreal kScale = 2.0;

// Runs on each save. The folder is made on first use, and mkpath also succeeds when it is already
// there.
QString galleryFolder() {
    QString folder = QStringLiteral(LYROVIA_BINARY_DIR "/gallery");
    QDir().mkpath(folder);
    return folder;
}

// Renders w at twice the pixel density over the window colour and saves it.
QImage save(QWidget* w, const QString& name, bool transparent = false) {
    // The pixmap is sized in device pixels and then told its ratio, so painting still happens in
    // the widget's own units: a 40x40 button gives an 80x80 image on which it paints as 40x40.
    // Without the ratio it would fill only the top left quarter.
    QPixmap pm(w->size() * kScale);
    pm.setDevicePixelRatio(kScale);
    pm.fill(transparent ? Qt::transparent : skin::colour::window);
    // Neither set of flags includes DrawWindowBackground, so the fill above stays visible wherever
    // the widget paints nothing. The opaque case draws child widgets too, which the picture of the
    // whole page depends on; the transparent case draws only the widget itself.
    w->render(&pm, QPoint(), QRegion(), transparent ? QWidget::RenderFlags() : QWidget::DrawChildren);
    QImage image = pm.toImage();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns an image. After a failed write the image still goes back to the
    // caller, so its other checks run.
    EXPECT_TRUE(image.save(galleryFolder() + "/" + name + ".png")) << name.toStdString();
    return image;
}

// A picture that is all one colour was not painted.
bool hasDetail(const QImage& image) {
    // The top left pixel is the reference, compared with its alpha. Looking at each second pixel
    // in both directions is one sample per widget unit at a scale of 2. A single differing sample
    // is enough, so this proves that something was drawn, not that it was drawn correctly.
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (image.pixel(x, y) != first) return true;
    // An image without pixels also ends here, since the loops never run, and so counts as not
    // painted.
    return false;
}

// The label has no parent yet; adding it to the page's grid gives it one, and with that an owner.
QLabel* caption(const QString& text) {
    auto* l = new QLabel(text);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, skin::colour::secondaryText);
    l->setPalette(pal);
    return l;
}

// Builds a short verse as a linked list and returns its head, which the caller must release with
// FreeLyricList. Ticks rise from node to node. Words are split into syllables, and a trailing
// blank marks the end of a word: "Twin" at 480 and "kle " at 600 make one word. A "/" node stands
// before each line of the verse.
song::TlyricList* sampleLyrics() {
    const std::pair<std::uint32_t, const char*> nodes[] = {
        {0, "/"},       {480, "Twin"},   {600, "kle "},  {720, "twin"},    {840, "kle "},   {960, "lit"},
        {1080, "tle "}, {1200, "star"},  {1440, "/"},    {1920, "How "},   {2040, "I "},    {2160, "won"},
        {2280, "der "}, {2400, "what "}, {2520, "you "}, {2640, "are"},    {2880, "/"},     {3360, "Up "},
        {3480, "a"},    {3600, "bove "}, {3720, "the "}, {3840, "world "}, {3960, "so "},   {4080, "high"},
        {4320, "/"},    {4800, "Like "}, {4920, "a "},   {5040, "dia"},    {5160, "mond "}, {5280, "in "},
        {5400, "the "}, {5520, "sky"},
    };
    song::TlyricList *first = nullptr, *last = nullptr;
    for (const auto& [tick, text] : nodes) {
        // The tail is passed in and the new tail comes back; null on the first pass starts the
        // list. The head is remembered once, as it cannot be reached from the tail variable later.
        last = song::AppendLyric(tick, text, last);
        if (!first) first = last;
    }
    return first;
}

}  // namespace

TEST(Gallery, EveryControlRendersToAPicture) {
    // The page lives on the stack and owns the widgets placed in its layouts, so they are created
    // with new and never deleted here. They go when the test returns.
    QWidget page;
    page.setAutoFillBackground(true);
    auto* grid = new QGridLayout(&page);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    // The caption uses the current row and the control beside it moves the row on, so the caption
    // must be added first.
    int row = 0;

    // Transport.
    auto* transport = new QWidget;
    auto* t = new QHBoxLayout(transport);
    t->setContentsMargins(0, 0, 0, 0);
    t->setSpacing(6);
    std::vector<QWidget*> buttons;
    for (auto glyph : {skin::Glyph::Play, skin::Glyph::Pause, skin::Glyph::Stop, skin::Glyph::Rewind,
                       skin::Glyph::Forward, skin::Glyph::ToStart}) {
        auto* b = new TSimpleBmpButton(glyph);
        b->setFixedSize(40, 40);
        if (glyph == skin::Glyph::Pause) {
            b->setPauseButton(true);
            b->setPaused(true);
        }
        // Greyed out through the control's own switch instead of QWidget's setEnabled, as is done
        // for the other picture buttons in this test.
        if (glyph == skin::Glyph::ToStart) b->setOwnEnabled(false);
        t->addWidget(b);
        buttons.push_back(b);
    }
    auto* rec = new TRecBmpButton;
    rec->setFixedSize(40, 40);
    rec->setRecording(true);
    auto* recIdle = new TRecBmpButton;
    recIdle->setFixedSize(40, 40);
    auto* monitorOn = new TMonitorButton;
    monitorOn->setFixedSize(40, 40);
    monitorOn->setStateOn(true);
    auto* monitorOff = new TMonitorButton;
    monitorOff->setFixedSize(40, 40);
    // The list type is spelled out because the four pointers are of different classes, from which
    // a plain braced list could not deduce one element type.
    for (QWidget* b : std::initializer_list<QWidget*>{rec, recIdle, monitorOn, monitorOff}) {
        t->addWidget(b);
        buttons.push_back(b);
    }
    t->addStretch();
    grid->addWidget(caption("Transport"), row, 0);
    grid->addWidget(transport, row++, 1);

    auto* files = new QWidget;
    auto* f = new QHBoxLayout(files);
    f->setContentsMargins(0, 0, 0, 0);
    f->setSpacing(6);
    for (auto glyph : {skin::Glyph::Open, skin::Glyph::Save, skin::Glyph::Clear, skin::Glyph::Disc,
                       skin::Glyph::List, skin::Glyph::Info, skin::Glyph::Notes, skin::Glyph::Plus,
                       skin::Glyph::Minus, skin::Glyph::SizeSmall, skin::Glyph::SizeMedium,
                       skin::Glyph::SizeLarge, skin::Glyph::Font, skin::Glyph::Paint}) {
        auto* b = new TSimpleBmpButton(glyph);
        // The size follows the order in which Glyph declares its values: Plus and whatever comes
        // after it get 24x24, the ones before it 32x32. Reordering that enumeration changes the
        // sizes here.
        b->setFixedSize(glyph >= skin::Glyph::Plus ? QSize(24, 24) : QSize(32, 32));
        f->addWidget(b);
        buttons.push_back(b);
    }
    f->addStretch();
    grid->addWidget(caption("Commands"), row, 0);
    grid->addWidget(files, row++, 1);

    // LEDs and meters.
    auto* leds = new QWidget;
    auto* l = new QHBoxLayout(leds);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    // Collects more than LEDs: the order of adding gives led-0 to led-7 for the four colours, each
    // lit and then unlit, led-8 to led-11 for the meters, led-12 to led-14 for the faders, and
    // led-15 and led-16 for the two own buttons.
    std::vector<QWidget*> ledWidgets;
    for (auto type : {TLedType::redLedButton, TLedType::greenLedButton, TLedType::yellowLedButton,
                      TLedType::blueLedButton}) {
        for (bool on : {true, false}) {
            auto* led = new TLedButton;
            led->setFixedSize(22, 22);
            led->setLedType(type);
            led->setState(on);
            l->addWidget(led);
            ledWidgets.push_back(led);
        }
    }
    l->addSpacing(24);
    for (int level : {3, 8, 12, 19}) {
        auto* meter = new TLedProgress;
        meter->setFixedSize(14, 86);
        meter->setLevel(level);
        l->addWidget(meter);
        ledWidgets.push_back(meter);
    }
    l->addSpacing(24);
    // Limits are set before the position, so the position is given against its final range: 60
    // within 0 to 90 stands two thirds of the way along.
    auto addFader = [&](TFader* fader, int lo, int hi, int pos) {
        fader->setFixedSize(22, 86);
        fader->setLoLimit(lo);
        fader->setHiLimit(hi);
        fader->setCurrentPos(pos);
        l->addWidget(fader);
        ledWidgets.push_back(fader);
    };
    addFader(new TRecSlider, 0, 90, 60);
    addFader(new TVSlider, 0, 63, 20);
    addFader(new TEchoTrackbar, 0, 500, 300);
    l->addSpacing(24);
    for (auto type : {TOwnButtonType::infoButton, TOwnButtonType::notesButton}) {
        auto* own = new TOwnButton;
        own->setFixedSize(22, 22);
        own->setOwnType(type);
        l->addWidget(own);
        ledWidgets.push_back(own);
    }
    l->addStretch();
    grid->addWidget(caption("LEDs, meters, faders"), row, 0);
    grid->addWidget(leds, row++, 1);

    // Read-outs.
    auto* readouts = new QWidget;
    auto* r = new QHBoxLayout(readouts);
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(10);
    auto* bar = new TBarBox;
    bar->setFixedSize(130, 36);
    bar->display(12, 3, 480);
    auto* time = new TTimeBox;
    time->setFixedSize(106, 37);
    time->display(7, 2);
    r->addWidget(bar);
    r->addWidget(time);
    auto* statusColumn = new QVBoxLayout;
    std::vector<TFileStatusBox*> statuses;
    for (auto kind : {TFileLoadedType::midiKaraoke, TFileLoadedType::performance, TFileLoadedType::none}) {
        auto* s = new TFileStatusBox;
        s->setFixedSize(200, 24);
        s->setFileLoaded(kind);
        statusColumn->addWidget(s);
        statuses.push_back(s);
    }
    r->addLayout(statusColumn);
    r->addStretch();
    grid->addWidget(caption("Read-outs"), row, 0);
    grid->addWidget(readouts, row++, 1);

    auto* slider = new TCoolSliderH;
    slider->setFixedSize(420, 18);
    slider->setPosition(35);
    // A second slider with a selected range of 20 to 45 and the position beyond it at 70, to
    // compare with the plain one above. It takes a row of its own without a caption.
    auto* sliderSel = new TCoolSliderH;
    sliderSel->setFixedSize(420, 18);
    sliderSel->setPosition(70);
    sliderSel->setSelStart(20);
    sliderSel->setSelEnd(45);
    grid->addWidget(caption("Progress"), row, 0);
    grid->addWidget(slider, row++, 1);
    grid->addWidget(sliderSel, row++, 1);

    // The settings windows' controls in their states: sliders of each scale and thumb, with and without the
    // position hint, focused and disabled; caption buttons up, down, toggled, disabled; picture buttons.
    auto* settings = new QWidget;
    auto* sc = new QHBoxLayout(settings);
    sc->setContentsMargins(0, 0, 0, 0);
    sc->setSpacing(8);
    std::vector<QWidget*> settingsWidgets;
    auto addSetting = [&](QWidget* w) {
        sc->addWidget(w);
        settingsWidgets.push_back(w);
    };
    // One pass for each type number, used for both scale and thumb. Positions spread out as 20, 50
    // and 80 so the thumbs do not line up, and only the last pass turns the position hint on.
    for (int type = 0; type < 3; ++type) {
        auto* eq = new TWebEQSliderV;
        eq->setFixedSize(TWebEQSliderV::kThumbWidth + 4, 100);
        eq->setScaleType(type);
        eq->setImageType(type);
        eq->setPosition(20 + 30 * type);
        eq->setShowPosHints(type == 2);
        eq->setHintMin(-12);
        eq->setHintMax(12);
        addSetting(eq);
    }
    auto* eqOff = new TWebEQSliderV;
    eqOff->setFixedSize(TWebEQSliderV::kThumbWidth + 4, 100);
    eqOff->setEnabled(false);
    addSetting(eqOff);
    auto* strip = new TCoolSliderV;
    strip->setFixedSize(TCoolSliderV::kThumbWidth, 100);
    strip->setPosition(30);
    addSetting(strip);
    QPixmap note(16, 16);
    // A new pixmap has undefined contents, so it is cleared before the glyph is painted.
    note.fill(Qt::transparent);
    {
        // The inner block ends the painter's life, and with it the painting, before the pixmap is
        // copied into buttons or scaled.
        QPainter np(&note);
        skin::paintGlyph(np, skin::Glyph::Notes, QRectF(0, 0, 16, 16), Qt::black);
    }
    // One flag sets both toggle mode and the down state, so the button that is down is also the
    // only toggle button. This helper disables through setEnabled, while the one for the equaliser
    // buttons uses setOwnEnabled.
    auto coolButton = [&](const QString& text, bool down, bool enabled, bool withGlyph) {
        auto* b = new TCoolButton;
        b->setFixedSize(76, 25);
        b->setCaption(text);
        if (withGlyph) b->setGlyph(note);
        b->setToggleButton(down);
        b->setDown(down);
        b->setEnabled(enabled);
        addSetting(b);
    };
    coolButton("&Apply", false, true, false);
    coolButton("&Loop", true, true, false);
    coolButton("Apply", false, false, false);
    coolButton("", false, true, true);
    coolButton("", false, false, true);
    auto eqButton = [&](const QString& text, bool pressed, bool enabled, bool border) {
        auto* b = new TEQBmpButton;
        b->setFixedSize(64, 22);
        b->setCaption(text);
        b->setGlyph(note.scaled(12, 12, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // Centres the glyph vertically: 22 high less 12 for the scaled glyph leaves 10, half of it
        // above. Changing the button height or the glyph size means changing this too.
        b->setGlyphTop(5);
        b->setPressed(pressed);
        b->setOwnEnabled(enabled);
        b->setDraw3dBorder(border);
        addSetting(b);
    };
    eqButton("Bass", false, true, false);
    eqButton("Treble", true, true, true);
    eqButton("Off", false, false, false);
    sc->addStretch();
    grid->addWidget(caption("Settings controls"), row, 0, Qt::AlignTop);
    grid->addWidget(settings, row++, 1);

    // Each class that can be greyed out, side by side with its usable twin, and the read-outs given values
    // out of their range (the bare display).
    auto* states = new QWidget;
    auto* st = new QHBoxLayout(states);
    st->setContentsMargins(0, 0, 0, 0);
    st->setSpacing(6);
    std::vector<std::pair<QWidget*, QWidget*>> twins;  // usable, greyed out
    // Calls make twice to get two separate widgets with equal settings and greys out only the
    // second. Any difference between their pictures then comes from the greying, which is what the
    // comparison further down relies on. A make function must therefore give the same result on
    // each call.
    auto addTwins = [&](const std::function<QWidget*()>& make, const std::function<void(QWidget*)>& greyOut) {
        QWidget* usable = make();
        QWidget* greyed = make();
        greyOut(greyed);
        st->addWidget(usable);
        st->addWidget(greyed);
        st->addSpacing(10);
        twins.emplace_back(usable, greyed);
    };
    const auto disable = [](QWidget* w) { w->setEnabled(false); };
    addTwins(
        [] {
            auto* led = new TLedButton;
            led->setFixedSize(22, 22);
            led->setLedType(TLedType::blueLedButton);
            led->setState(true);
            return led;
        },
        disable);
    addTwins(
        [] {
            auto* own = new TOwnButton;
            own->setFixedSize(22, 22);
            own->setOwnType(TOwnButtonType::notesButton);
            return own;
        },
        disable);
    addTwins(
        [] {
            auto* meter = new TLedProgress;
            meter->setFixedSize(14, 86);
            meter->setLevel(12);
            return meter;
        },
        disable);
    addTwins(
        [] {
            auto* fader = new TRecSlider;
            fader->setFixedSize(22, 86);
            fader->setLoLimit(0);
            fader->setHiLimit(90);
            fader->setCurrentPos(45);
            return fader;
        },
        disable);
    addTwins(
        [] {
            auto* volume = new TCoolSliderV;
            volume->setFixedSize(TCoolSliderV::kThumbWidth, 86);
            volume->setPosition(30);
            return volume;
        },
        disable);
    addTwins(
        [] {
            auto* progress = new TCoolSliderH;
            progress->setFixedSize(120, 18);
            progress->setPosition(60);
            return progress;
        },
        disable);
    // The three button classes from here on need their own lambda, since setOwnEnabled is not a
    // QWidget method. The cast is valid because the widget comes from the make function in the
    // same call; the two must name the same class.
    addTwins(
        [] {
            auto* b = new TSimpleBmpButton(skin::Glyph::Play);
            b->setFixedSize(40, 40);
            return b;
        },
        [](QWidget* w) { static_cast<TSimpleBmpButton*>(w)->setOwnEnabled(false); });
    addTwins(
        [] {
            auto* b = new TRecBmpButton;
            b->setFixedSize(40, 40);
            return b;
        },
        [](QWidget* w) { static_cast<TRecBmpButton*>(w)->setOwnEnabled(false); });
    addTwins(
        [] {
            auto* b = new TMonitorButton;
            b->setFixedSize(40, 40);
            b->setStateOn(true);
            return b;
        },
        [](QWidget* w) { static_cast<TMonitorButton*>(w)->setOwnEnabled(false); });
    auto* well = new TRecessedPanel;
    well->setFixedSize(40, 40);
    well->setBevel(2);
    st->addWidget(well);
    auto* emptyBar = new TBarBox;
    emptyBar->setFixedSize(130, 36);
    emptyBar->display(1000, 1, 0);
    auto* emptyTime = new TTimeBox;
    emptyTime->setFixedSize(106, 37);
    emptyTime->display(0, 100);
    st->addWidget(emptyBar);
    st->addWidget(emptyTime);
    st->addStretch();
    grid->addWidget(caption("Usable, greyed out, empty"), row, 0, Qt::AlignTop);
    grid->addWidget(states, row++, 1);

    auto* lyrics = new TLyricBox;
    lyrics->setFixedSize(620, 180);
    // font() gives a copy, so the changes take effect only when it is set again.
    QFont lf = lyrics->font();
    lf.setPointSize(22);
    lf.setBold(true);
    lyrics->setFont(lf);
    grid->addWidget(caption("Lyrics"), row, 0, Qt::AlignTop);
    grid->addWidget(lyrics, row++, 1);

    page.show();
    // Exposure means the window is laid out and on screen, so the controls have their final places
    // before they are drawn. On a timeout the test stops here, before the lyric list is created.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // The test owns the list and the box is handed a pointer to it. The box lives until the page
    // goes at the end of the test, longer than the list, so it has to be detached before the list
    // is freed.
    song::TlyricList* list = sampleLyrics();
    lyrics->SetLyrics(list, false);
    lyrics->setTickCount(720);  // "twin" of the second "twinkle"

    // Names follow the order of adding: button-0 to button-5 are the transport glyphs, 6 to 9 the
    // record and monitor buttons, 10 to 23 the commands. A button added in the middle shifts the
    // names of those after it.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        EXPECT_TRUE(hasDetail(save(buttons[i], QString("button-%1").arg(i)))) << i;
    for (std::size_t i = 0; i < ledWidgets.size(); ++i)
        EXPECT_TRUE(hasDetail(save(ledWidgets[i], QString("led-%1").arg(i)))) << i;
    EXPECT_TRUE(hasDetail(save(bar, "bar-box")));
    EXPECT_TRUE(hasDetail(save(time, "time-box")));
    for (std::size_t i = 0; i < statuses.size(); ++i)
        EXPECT_TRUE(hasDetail(save(statuses[i], QString("file-status-%1").arg(i))));
    EXPECT_TRUE(hasDetail(save(slider, "slider")));
    for (std::size_t i = 0; i < settingsWidgets.size(); ++i)
        EXPECT_TRUE(hasDetail(save(settingsWidgets[i], QString("settings-%1").arg(i)))) << i;
    for (std::size_t i = 0; i < twins.size(); ++i) {
        const QImage usable = save(twins[i].first, QString("state-%1-usable").arg(i));
        const QImage greyed = save(twins[i].second, QString("state-%1-greyed").arg(i));
        EXPECT_TRUE(hasDetail(greyed)) << i;
        // Compares size and pixels. The twins have the same fixed size, so only a change in the
        // painting can make them differ.
        EXPECT_NE(usable, greyed) << i << ": greyed out looks different";
    }
    EXPECT_TRUE(hasDetail(save(well, "recessed-panel")));
    // Asked of the controls directly, because a picture with digits would pass the detail check
    // just as well as one without.
    EXPECT_FALSE(emptyBar->showsDigits());
    EXPECT_FALSE(emptyTime->showsDigits());
    EXPECT_TRUE(hasDetail(save(emptyBar, "bar-box-empty")));
    EXPECT_TRUE(hasDetail(save(emptyTime, "time-box-empty")));
    EXPECT_TRUE(hasDetail(save(lyrics, "lyric-box")));
    EXPECT_TRUE(hasDetail(save(&page, "gallery")));

    // The slider is 18 high, so the point (40, 18) lies at its lower edge; it is turned into
    // screen coordinates for the balloon.
    showBalloon(slider, "Volume low!", "Wave output volume is low!", balloonWarning,
                slider->mapToGlobal(QPoint(40, 18)), 60000);
    // ASSERT, since the next line uses the pointer.
    ASSERT_TRUE(currentBalloon());
    // Kept transparent so that the area around the balloon's shape stays clear in the PNG instead
    // of taking the window colour.
    EXPECT_TRUE(hasDetail(save(currentBalloon(), "balloon", /*transparent=*/true)));
    hideBalloon();

    lyrics->SetLyrics(nullptr, false);  // the list is about to go
    song::FreeLyricList(list);
}

// Checks the icon in steps: the resource exists, the icon loads, and it yields a picture. The last
// step is needed because a QIcon can be non-null and still give no pixels.
TEST(Gallery, ApplicationIconIsBuiltIn) {
    EXPECT_TRUE(QFile::exists(":/lyrovia/lyrovia.svg")) << "the SVG is compiled into the program";
    const QIcon icon = applicationIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage image = icon.pixmap(128, 128).toImage();
    EXPECT_TRUE(image.save(galleryFolder() + "/icon.png"));
    EXPECT_TRUE(hasDetail(image));
}
