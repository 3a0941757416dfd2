// Balloon notices: a rounded tip with a bold title, a text and an icon, pointing at a spot on the screen,
// hidden again after a given time. Only one exists at a time. GUI thread only.
#pragma once

#include <QPoint>
#include <QString>

class QWidget;

namespace lyrovia::gui {

enum BalloonIcon { balloonNone = 0, balloonInfo = 1, balloonWarning = 2, balloonError = 3 };

// Shows a balloon owned by owner, its tip at screenPoint, for milliseconds; hides any other first. icon
// is a BalloonIcon code (other codes show no icon). The balloon goes when its owner does.
void showBalloon(QWidget* owner, const QString& title, const QString& text, int icon,
                 const QPoint& screenPoint, int milliseconds);
// Hides the balloon, if one is shown.
void hideBalloon();
// The balloon on screen, if any (its title, text and icon are readable through properties "title",
// "text" and "icon").
QWidget* currentBalloon();

}  // namespace lyrovia::gui
