// The main window's Help menu: the help window, the quick help (also shown once after the start while
// the settings ask for it) and the shortcut list.
#include "app/help/help_service.h"
#include "app/help/quick_help_form.h"
#include "app/help/shortcut_form.h"
#include "app/main_window/quillon.h"

namespace lyrovia::gui {

void TQuillon::HelpTopics1Click() { help::showIndex(this); }

void TQuillon::HowToUseHelp1Click() { help::showContents(this); }

void TQuillon::QuickHelpDemoClick() { showQuickHelpDemo(this); }

void TQuillon::Shortcutkeys1Click() {
    TShortCutForm form(this);
    form.exec();
}

void TQuillon::startTipsTimer() {
    if (st().TipsTimerStarted || !quickHelpDueAtStart()) return;
    st().TipsTimerStarted = true;
    TipsTimer.start();
}

void TQuillon::TipsTimerTimer() {
    // At the start a quick help that cannot be shown is not reported: the user did not ask for it.
    auto* form = new TQuickHelpDemoForm(this);
    if (!form->open()) delete form;
}

}  // namespace lyrovia::gui
