// How our controls look: the palette and the painted pieces every control is made of (faces, wells,
// lamps, glyphs, seven-segment digits). Everything is drawn with QPainter so it stays crisp at any pixel
// ratio; nothing is loaded from image files. GUI thread only.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QRectF>

class QApplication;

namespace lyrovia::gui::skin {

namespace colour {
inline const QColor window{0x2B, 0x2F, 0x36};
inline const QColor recessed{0x23, 0x27, 0x2D};
inline const QColor faceTop{0x3A, 0x40, 0x49};
inline const QColor faceBottom{0x30, 0x35, 0x3D};
inline const QColor text{0xE6, 0xE8, 0xEB};
inline const QColor secondaryText{0x9A, 0xA3, 0xAD};
inline const QColor accent{0x3F, 0xA7, 0xF5};
inline const QColor readout{0x0C, 0x0F, 0x12};
inline const QColor timeDigits{0x7C, 0xF3, 0xFF};
inline const QColor counterDigits{0xFF, 0xC8, 0x57};
inline const QColor ledRed{0xFF, 0x4D, 0x4D};
inline const QColor ledGreen{0x3D, 0xDC, 0x84};
inline const QColor ledYellow{0xFF, 0xD2, 0x3F};
inline const QColor ledBlue{0x4D, 0xA3, 0xFF};
inline const QColor ledOrange{0xFF, 0x9F, 0x43};
inline const QColor record{0xE5, 0x39, 0x35};
// The lyrics panel: its title bar, the paper the words are printed on, and the grey of words the singer
// chose to look like a panel without a song.
inline const QColor lyricsBar{0x00, 0x00, 0x00};
inline const QColor lyricsPaper{0xEB, 0xEB, 0xEB};
inline const QColor lyricsInk{0x00, 0x00, 0x00};
inline const QColor lyricsGrey{0x80, 0x80, 0x80};
// Tool tips: dark text on pale yellow.
inline const QColor tipBase{0xFF, 0xFF, 0xDF};
inline const QColor tipText{0x00, 0x00, 0x00};
}  // namespace colour

constexpr qreal kRadius = 4.0;
constexpr qreal kDisabledOpacity = 0.4;

// The same hue, as an unlit lamp or segment.
QColor unlit(const QColor& lit);

// A raised control face: rounded, soft vertical gradient, 1 px highlight along the top. Pressed faces
// are darker. tint replaces the gradient's colours (the record button's "on" look).
void paintRaisedFace(QPainter& p, const QRectF& r, bool pressed, const QColor& tint = QColor());
// A recessed well: darker than the window, with a shadow along its top edge.
void paintRecessedWell(QPainter& p, const QRectF& r, const QColor& fill = colour::recessed);
// The focus mark: 1 px accent outline just inside the edge.
void paintFocusOutline(QPainter& p, const QRectF& r);
// A round lamp; lit lamps glow.
void paintLamp(QPainter& p, const QPointF& centre, qreal radius, const QColor& colour, bool lit);

enum class Glyph {
    None,
    Play,
    Pause,
    Stop,
    Rewind,
    Forward,
    ToStart,
    Record,
    Open,
    Disc,
    List,
    Save,
    Clear,
    Monitor,
    Plus,
    Minus,
    SizeSmall,
    SizeMedium,
    SizeLarge,
    Info,
    Notes,
    Font,
    Paint,
};
// Draws glyph filling box (square, centred) in colour.
void paintGlyph(QPainter& p, Glyph glyph, const QRectF& box, const QColor& colour);

// One seven-segment digit (0-9) in box; unlit segments are drawn faintly so the display reads as one.
void paintDigit(QPainter& p, int digit, const QRectF& box, const QColor& colour);
void paintColon(QPainter& p, const QRectF& box, const QColor& colour);
// Small capitals centred under a read-out.
void paintCaption(QPainter& p, const QRectF& box, const QString& text, const QColor& colour);

// The palette and style for native pieces (menus, dialogs, message boxes), matching the painted ones.
QPalette chromePalette();
void applyChromeStyle(QApplication& app);

}  // namespace lyrovia::gui::skin
