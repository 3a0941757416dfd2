// The About window: the program's picture, its version and the way to the maker's web page. The same
// window is the splash shown while the main window is being created. GUI thread only.
#pragma once

#include "app/services/web_pages.h"

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

namespace lyrovia::gui {

constexpr const char* kWebPageValue = kMakerPage.value;

// "Version " + version, or the notice for a build that carries none.
std::string versionLabelText(const char* version);
// The maker's web page: the "WebPage" setting, or our default.
std::string makerWebPage();

class TAboutQuillon : public QDialog {
    Q_OBJECT

public:
    explicit TAboutQuillon(QWidget* owner = nullptr);

    // Shows the picture alone, borderless, and paints it at once (the caller keeps the message loop
    // from running).
    void showAsSplash();
    // Hides the splash and gives the window back its buttons, ready to be shown as the About window.
    void endSplash();

    void WebButtonClick();

    QWidget* Picture = nullptr;
    QLabel* VersionLabel = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* WebButton = nullptr;
};

}  // namespace lyrovia::gui
