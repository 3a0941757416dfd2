#include "app/services/program_folder.h"

#include <QCoreApplication>

namespace lyrovia::gui {
namespace {
std::string g_folder;
}

std::string programFolder() {
    if (!g_folder.empty()) return g_folder;
    return QCoreApplication::applicationDirPath().toStdString() + "/";
}

void setProgramFolder(const std::string& folder) {
    g_folder = folder;
    if (!g_folder.empty() && g_folder.back() != '/') g_folder += '/';
}

}  // namespace lyrovia::gui
