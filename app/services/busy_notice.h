// The small "please wait" window shown over the desktop while a long step runs without the message
// loop (loading a song into the engine, preparing an export or a burn list). At most one exists. GUI
// thread only.
#pragma once

#include <QWidget>

#include <string>

class QLabel;

namespace lyrovia::gui {

constexpr const char* kDefaultBusyTitle = "Loading, Please wait ...";

class TFileLoadingForm : public QWidget {
    Q_OBJECT

public:
    explicit TFileLoadingForm(QWidget* owner = nullptr);
    QLabel* TitleLabel = nullptr;
    QLabel* MessageLabel = nullptr;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// Closes a notice already shown and shows a new one (title empty: the default title) centred on the
// screen, painted at once.
void ShowBusyNotice(const std::string& title, const std::string& message, QWidget* owner = nullptr);
// Closes and frees the notice, if one is shown.
void HideBusyNotice();
// The notice shown now, or nullptr.
TFileLoadingForm* currentBusyNotice();

}  // namespace lyrovia::gui
