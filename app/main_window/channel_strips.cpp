/*
 * Builds a strip of controls for each channel, side by side, and later brings the strips in line
 * with the session's state. buildChannelStrips makes each strip through buildStrip, stores its
 * widget pointers in the caller's array and adds the row names last. applyStripStates walks that
 * same array and sets mostly just the values that differ; before the array is filled it does
 * nothing. Qt's parent tree owns the widgets, and the array only points to them.
 */
#include "app/main_window/channel_strips.h"

#include "app/controls/skin.h"

#include <QAbstractButton>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>

namespace lyrovia::gui {

namespace {

// The strip's number: a caption on the strip's own background that reports clicks.
class NumberButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;
    QSize sizeHint() const override { return {22, fontMetrics().height()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (!isEnabled()) p.setOpacity(skin::kDisabledOpacity);
        p.setPen(isDown() ? skin::colour::accent : skin::colour::text);
        // While pressed, the text moves one pixel right and down and takes the accent colour; no
        // frame is drawn that could show the click.
        p.drawText(rect().translated(isDown() ? 1 : 0, isDown() ? 1 : 0), Qt::AlignCenter, text());
    }
};

}  // namespace

QAbstractButton* makeStripCaption(const QString& caption, QWidget* parent) {
    auto* b = new NumberButton(parent);
    b->setText(caption);
    return b;
}

namespace {

// Sixteen strips and the row names fit beside the player controls at the window's smallest width.
constexpr int kMeterHeight = kStripMeterHeight;
constexpr int kLampSize = kStripLampSize;
constexpr qreal kUnusedOpacity = 0.4;

template <class T> T* named(T* w, const char* stem, int strip) {
    // Strips count from 0 in code and from 1 in names: strip 0 of "MuteTrack" becomes
    // "MuteTrack01" with the tag 0, strip 9 becomes "MuteTrack10" with the tag 9.
    w->setObjectName(QString("%1%2").arg(stem).arg(strip + 1, 2, 10, QChar('0')));
    w->setProperty("tag", strip);
    return w;
}

QLabel* rowName(const QString& text, QWidget& parent) {
    auto* label = new QLabel(text, &parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// A word written one letter a line, downwards.
QLabel* downwards(const QString& word, QWidget& parent) {
    QStringList letters;
    for (QChar c : word)
        letters << QString(c);
    auto* label = new QLabel(letters.join('\n'), &parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * 0.65);
    label->setFont(f);
    return label;
}

ChannelStrip buildStrip(int i, QWidget& panel) {
    ChannelStrip s;
    s.Bevel = named(new QFrame(&panel), "Bevel", i);
    s.Bevel->setFrameShape(QFrame::StyledPanel);
    s.Bevel->setFrameShadow(QFrame::Sunken);
    auto* grid = new QGridLayout(s.Bevel);
    grid->setContentsMargins(0, 1, 0, 1);
    grid->setSpacing(1);
    s.MuteTrack = named(new TLedButton(s.Bevel), "MuteTrack", i);
    s.MuteTrack->setLedType(TLedType::blueLedButton);
    s.SoloTrack = named(new TLedButton(s.Bevel), "SoloTrack", i);
    s.SoloTrack->setLedType(TLedType::yellowLedButton);
    s.InfoTrack = named(new TOwnButton(s.Bevel), "InfoTrack", i);
    s.InfoTrack->setOwnType(TOwnButtonType::notesButton);
    s.volLEDTrack = named(new TLedProgress(s.Bevel), "volLEDTrack", i);
    s.volLEDTrack->setFixedSize(7, kMeterHeight);
    s.volTrack = named(new TCoolSliderV(s.Bevel), "volTrack", i);
    s.volTrack->setFixedSize(TCoolSliderV::kThumbWidth, kMeterHeight);
    s.volTrack->setMin(kStripVolumeMin);
    s.volTrack->setMax(kStripVolumeMax);
    s.volTrack->setPosition(0);
    // Padded with a blank to two characters: " 1" for the first strip, "16" for the sixteenth.
    s.MasterTrack = named(makeStripCaption(QString("%1").arg(i + 1, 2), s.Bevel), "MasterTrack", i);
    s.MasterTrack->setToolTip(QString("Channel %1").arg(i + 1));
    for (QWidget* w : {static_cast<QWidget*>(s.MuteTrack), static_cast<QWidget*>(s.SoloTrack),
                       static_cast<QWidget*>(s.InfoTrack)})
        w->setFixedSize(kLampSize, kLampSize);
    // Lamps, button and number span both columns; only row 3 is split, with the meter on the left
    // and the slider on the right.
    grid->addWidget(s.MuteTrack, 0, 0, 1, 2, Qt::AlignHCenter);
    grid->addWidget(s.SoloTrack, 1, 0, 1, 2, Qt::AlignHCenter);
    grid->addWidget(s.InfoTrack, 2, 0, 1, 2, Qt::AlignHCenter);
    grid->addWidget(s.volLEDTrack, 3, 0, Qt::AlignHCenter);
    grid->addWidget(s.volTrack, 3, 1, Qt::AlignHCenter);
    grid->addWidget(s.MasterTrack, 4, 0, 1, 2, Qt::AlignHCenter);
    return s;
}

// The names of the rows, at the right of the last strip and level with its controls.
QWidget* rowNames(QWidget& panel) {
    auto* names = new QWidget(&panel);
    auto* grid = new QGridLayout(names);
    grid->setContentsMargins(2, 1, 0, 1);
    grid->setSpacing(1);
    grid->addWidget(rowName("Mute", *names), 0, 0, 1, 2);
    grid->addWidget(rowName("Solo", *names), 1, 0, 1, 2);
    grid->addWidget(rowName("Instr", *names), 2, 0, 1, 2);
    grid->addWidget(downwards("Activity", *names), 3, 0);
    grid->addWidget(downwards("Volume", *names), 3, 1);
    // The names have a grid of their own, so their first four rows get the heights of the strips'
    // controls to stay level with them; row 4, where the strips have their number, takes what is
    // left.
    for (int row = 0; row < 3; ++row)
        grid->setRowMinimumHeight(row, kLampSize);
    grid->setRowMinimumHeight(3, kMeterHeight);
    grid->setRowStretch(4, 1);
    return names;
}

// The getter, the setter and the value must agree on one type V, or the call does not compile; B
// may be a base class of W.
template <class W, class B, class V>
void setIfChanged(W* w, V (B::*get)() const, void (B::*set)(V), V value) {
    if ((w->*get)() != value) (w->*set)(value);
}

}  // namespace

// panel must already have a layout. Each call appends a new set of strips and overwrites the
// pointers in strips, so call it once per panel.
void buildChannelStrips(ChannelStrips& strips, QWidget& panel) {
    QLayout* row = panel.layout();
    for (int i = 0; i < kStripCount; ++i) {
        strips[std::size_t(i)] = buildStrip(i, panel);
        row->addWidget(strips[std::size_t(i)].Bevel);
    }
    row->addWidget(rowNames(panel));
}

void applyStripStates(ChannelStrips& strips, const StripStates& states) {
    // buildChannelStrips fills the whole array in one go, so the first strip speaks for them all.
    if (!strips[0].Bevel) return;
    for (std::size_t i = 0; i < strips.size(); ++i) {
        ChannelStrip& s = strips[i];
        const StripState& state = states[i];
        setIfChanged(s.MuteTrack, &TLedButton::state, &TLedButton::setState, state.Mute);
        setIfChanged(s.SoloTrack, &TLedButton::state, &TLedButton::setState, state.Solo);
        setIfChanged(s.volTrack, &TCoolSliderV::position, &TCoolSliderV::setPosition, state.Volume);
        setIfChanged(s.volLEDTrack, &TLedProgress::level, &TLedProgress::setLevel, state.Activity);
        const QString instrument = QString::fromStdString(state.InstrumentHint);
        if (s.InfoTrack->toolTip() != instrument) s.InfoTrack->setToolTip(instrument);
        const QString number = QString::fromStdString(state.NumberHint);
        if (s.MasterTrack->toolTip() != number) s.MasterTrack->setToolTip(number);
        // A strip whose channel the song does not use is dimmed, so the ones that matter stand out.
        const bool dimmed = s.Bevel->graphicsEffect() != nullptr;
        // Equal means out of step: a used strip that is dimmed loses the effect, an unused one
        // that is not dimmed gets one. In the other two cases the effect is left alone.
        if (dimmed == state.Used) {
            if (state.Used) {
                // Qt deletes the installed effect here, so the next dimming needs a new one.
                s.Bevel->setGraphicsEffect(nullptr);
            } else {
                auto* effect = new QGraphicsOpacityEffect(s.Bevel);
                effect->setOpacity(kUnusedOpacity);
                s.Bevel->setGraphicsEffect(effect);
            }
        }
        s.Bevel->setProperty("unused", !state.Used);
    }
}

}  // namespace lyrovia::gui
