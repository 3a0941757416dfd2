/*
 * Builds a fixed-size dialog from a painted picture with a version label on it and a strip of two
 * buttons below. The same object doubles as a splash: showAsSplash hides the buttons and shrinks
 * the window to the picture, and endSplash undoes both. The layout is plain pixel arithmetic from
 * the picture's size, so the constructor and endSplash must agree on the height.
 */
#include "app/dialogs/about_box.h"

#include "app/controls/skin.h"
#include "app/services/app_icon.h"
#include "app/services/paint_at_once.h"
#include "app/services/prompt_service.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace lyrovia::gui {
namespace {

constexpr int kPictureWidth = 400;
constexpr int kPictureHeight = 210;

#ifdef LYROVIA_VERSION
constexpr const char* kProgramVersion = LYROVIA_VERSION;
#else
constexpr const char* kProgramVersion = nullptr;
#endif

// The program's emblem, name and line, painted in the chrome colours.
class AboutPicture : public QWidget {
public:
    explicit AboutPicture(QWidget* parent) : QWidget(parent) { setFixedSize(kPictureWidth, kPictureHeight); }

protected:
    // The glow's centre (86, 96) is the middle of the emblem's rectangle, 30 + 56 and 40 + 56, so
    // the two must move together. Past its radius of 90 the gradient stays transparent, which lets
    // the second full fill keep the background.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient back(0, 0, 0, height());
        back.setColorAt(0, QColor(0x34, 0x3A, 0x43));
        back.setColorAt(1, QColor(0x1B, 0x1E, 0x23));
        p.fillRect(rect(), back);
        // A soft accent glow behind the emblem.
        QRadialGradient glow(QPointF(86, 96), 90);
        QColor accent = skin::colour::accent;
        accent.setAlpha(70);
        glow.setColorAt(0, accent);
        glow.setColorAt(1, Qt::transparent);
        p.fillRect(rect(), glow);
        applicationIcon().paint(&p, QRect(30, 40, 112, 112));

        QFont name = font();
        name.setPixelSize(46);
        name.setBold(true);
        p.setFont(name);
        p.setPen(skin::colour::text);
        p.drawText(QRect(160, 46, width() - 170, 60), Qt::AlignLeft | Qt::AlignVCenter, "Lyrovia");
        QFont line = font();
        line.setPixelSize(14);
        line.setLetterSpacing(QFont::AbsoluteSpacing, 2);
        p.setFont(line);
        p.setPen(skin::colour::secondaryText);
        p.drawText(QRect(162, 106, width() - 170, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   "SING ALONG KARAOKE");
        p.fillRect(QRectF(162, 136, 120, 2), skin::colour::accent);
    }
};

}  // namespace

std::string versionLabelText(const char* version) {
    // Null is tested before the first character is read; null and an empty string both give the
    // notice.
    if (!version || !*version) return "No Version Information Found";
    return std::string("Version ") + version;
}

std::string makerWebPage() { return webPageAddress(kMakerPage); }

TAboutQuillon::TAboutQuillon(QWidget* owner) : QDialog(owner) {
    setObjectName("AboutQuillon");
    setWindowTitle("About Lyrovia");
    QPalette pal = palette();
    pal.setColor(QPalette::Window, skin::colour::window);
    setPalette(pal);
    setAutoFillBackground(true);

    Picture = new AboutPicture(this);
    Picture->move(0, 0);
    // The label is a child of the picture, not of the dialog, so it stays visible on the splash
    // when the buttons are hidden.
    VersionLabel = new QLabel(QString::fromStdString(versionLabelText(kProgramVersion)), Picture);
    VersionLabel->setStyleSheet("color: #9AA3AD;");
    VersionLabel->setGeometry(162, kPictureHeight - 34, kPictureWidth - 172, 20);

    OKButton = new QPushButton("OK", this);
    WebButton = new QPushButton("&Web Site", this);
    OKButton->setDefault(true);
    const int top = kPictureHeight + 10;
    // Placed from the right edge inwards: the web button starts at 294, OK at 206, both at y =
    // 220, and the window becomes 220 + 26 + 12 = 258 high.
    WebButton->setGeometry(kPictureWidth - 10 - 96, top, 96, 26);
    OKButton->setGeometry(WebButton->x() - 8 - 80, top, 80, 26);
    setFixedSize(kPictureWidth, OKButton->y() + OKButton->height() + 12);

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(WebButton, &QPushButton::clicked, this, &TAboutQuillon::WebButtonClick);
}

void TAboutQuillon::WebButtonClick() {
    prompts().openWebPage(makerWebPage());
    // Closes with the same result as OK, so a caller of exec() can't tell the two buttons apart.
    accept();
}

void TAboutQuillon::showAsSplash() {
    // Changing the flags hides a visible window, so this comes before the show at the end.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    OKButton->hide();
    WebButton->hide();
    // The size must be set before centring, which uses rect(). On a 1920 x 1080 screen at the
    // origin the window lands at (760, 435).
    setFixedSize(Picture->size());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    showAndPaintAtOnce(this);
}

void TAboutQuillon::endSplash() {
    // Hidden first, so the buttons and the regrown strip don't flash up on the splash; they appear
    // when the window is next shown.
    hide();
    OKButton->show();
    WebButton->show();
    setFixedSize(width(), OKButton->y() + OKButton->height() + 12);
}

}  // namespace lyrovia::gui
