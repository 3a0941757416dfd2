// The read-outs of the main window: bar/beat/tick counter, song clock and file status. They repaint only
// when what they show changes, and paint their whole area themselves (no erase first). GUI thread only.
#pragma once

#include "app/session/file_loaded_type.h"

#include <QWidget>

namespace lyrovia::gui {

// Bar, beat and tick of the song position. Out-of-range values show the empty display.
class TBarBox : public QWidget {
    Q_OBJECT
public:
    explicit TBarBox(QWidget* parent = nullptr);
    void display(int bar, int beat, int tick);
    bool showsDigits() const;
    int bar() const { return bar_; }
    int beat() const { return beat_; }
    int tick() const { return tick_; }
    QSize sizeHint() const override { return {130, 36}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int bar_ = 0, beat_ = 0, tick_ = 0;
};

// Minutes and seconds of the song position.
class TTimeBox : public QWidget {
    Q_OBJECT
public:
    explicit TTimeBox(QWidget* parent = nullptr);
    void display(int seconds, int minutes);
    bool showsDigits() const { return minutes_ >= 0 && minutes_ <= 99; }
    int seconds() const { return seconds_; }
    int minutes() const { return minutes_; }
    QSize sizeHint() const override { return {106, 37}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int seconds_ = 0, minutes_ = 0;
};

// What kind of file is loaded: a song, a performance (song + recorded voice) or nothing.
class TFileStatusBox : public QWidget {
    Q_OBJECT
public:
    explicit TFileStatusBox(QWidget* parent = nullptr);
    TFileLoadedType fileLoaded() const { return fileLoaded_; }
    void setFileLoaded(TFileLoadedType kind);
    static QString caption(TFileLoadedType kind);
    QSize sizeHint() const override { return {200, 24}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TFileLoadedType fileLoaded_ = TFileLoadedType::none;
};

}  // namespace lyrovia::gui
