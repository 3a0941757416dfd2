// GUI tests need one QApplication for the whole run; they paint offscreen unless told otherwise.
#include "app/main_window/quillon.h"
#include "app/services/program_entry.h"
#include "app/services/program_folder.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window's start-up touches the sound card's mixer: tests use a virtual card, never the machine's.
    if (qEnvironmentVariableIsEmpty("LYROVIA_MIXER"))
        qputenv("LYROVIA_MIXER", "virtual:" LYROVIA_SOURCE_DIR "/mixer/tests/cards/mux_card.ini");
    QApplication app(argc, argv);
    // The program's libraries (engine, capture effect) are built into the program's folder, not ours.
    lyrovia::gui::setProgramFolder(LYROVIA_PROGRAM_DIR);
    lyrovia::gui::setUpApplication(app);
    // A fresh settings folder asks for the audio wizard at the first show; the wizard's own tests run it.
    lyrovia::gui::TQuillon::RunWizardAtFirstStart = false;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
