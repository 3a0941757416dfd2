/*
 * Reads the shortcut list into command and key pairs: readShortcutFile loads the whole file and
 * hands its text to parseShortcuts, which cuts it line by line.
 */
#include "app/help/shortcut_file.h"

#include <fstream>
#include <sstream>

namespace lyrovia::gui {

std::vector<ShortcutLine> parseShortcuts(const std::string& text) {
    std::vector<ShortcutLine> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The first "-" splits, so "Zoom out-Ctrl+-" gives the keys "Ctrl+-".
        const auto dash = line.find('-');
        if (dash == std::string::npos) continue;
        lines.push_back({line.substr(0, dash), line.substr(dash + 1)});
    }
    return lines;
}

std::optional<std::vector<ShortcutLine>> readShortcutFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return parseShortcuts(text.str());
}

}  // namespace lyrovia::gui
