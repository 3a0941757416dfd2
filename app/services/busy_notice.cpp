#include "app/services/busy_notice.h"

#include "app/controls/skin.h"
#include "app/services/paint_at_once.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace lyrovia::gui {
namespace {

QPointer<TFileLoadingForm> g_notice;

QLabel* boldLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, skin::colour::text);
    l->setPalette(pal);
    return l;
}

}  // namespace

TFileLoadingForm::TFileLoadingForm(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("FileLoadingForm");
    setFixedSize(282, 50);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(2);
    TitleLabel = boldLabel(this);
    MessageLabel = boldLabel(this);
    MessageLabel->setTextFormat(Qt::PlainText);
    TitleLabel->setTextFormat(Qt::PlainText);
    column->addWidget(TitleLabel);
    column->addWidget(MessageLabel);
}

void TFileLoadingForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), skin::colour::window);
    skin::paintRaisedFace(p, QRectF(rect()).adjusted(1, 1, -1, -1), false);
    // A thin accent line along the bottom says "working" without an animation nobody would see.
    p.fillRect(QRectF(12, height() - 4, width() - 24, 2), skin::colour::accent);
}

void ShowBusyNotice(const std::string& title, const std::string& message, QWidget* owner) {
    HideBusyNotice();
    auto* notice = new TFileLoadingForm(owner);
    notice->TitleLabel->setText(QString::fromStdString(title.empty() ? kDefaultBusyTitle : title));
    notice->MessageLabel->setText(QString::fromStdString(message));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        notice->move(screen->geometry().center() - notice->rect().center());
    g_notice = notice;
    // The caller goes on without the message loop, so the notice must be drawn now.
    showAndPaintAtOnce(notice);
}

void HideBusyNotice() {
    if (!g_notice) return;
    TFileLoadingForm* notice = g_notice;
    g_notice = nullptr;
    notice->hide();
    delete notice;
}

TFileLoadingForm* currentBusyNotice() { return g_notice; }

}  // namespace lyrovia::gui
