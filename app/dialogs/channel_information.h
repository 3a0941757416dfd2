// The channel information window of a strip's number button: a read-only list of what the song says
// about the channel, and Close. GUI thread only.
#pragma once

#include "app/session/instrument_dialog.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace lyrovia::gui {

class TAboutTrack : public QDialog {
    Q_OBJECT

public:
    explicit TAboutTrack(QWidget* parent = nullptr);
    // The caption and the lines of one channel.
    void fill(const ChannelInformation& info);

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* CloseButton = nullptr;
};

}  // namespace lyrovia::gui
