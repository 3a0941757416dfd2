// The keyboard shortcut list: one shortcut a line, the command's name, "-", then the keys; lines without
// "-" are notes and are skipped. Plain C++, any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lyrovia::gui {

constexpr const char* kShortcutFileName = "shortcuts.txt";

struct ShortcutLine {
    std::string command;  // before the first "-", blanks kept
    std::string keys;     // everything after it
};

std::vector<ShortcutLine> parseShortcuts(const std::string& text);
// nullopt when the file cannot be opened.
std::optional<std::vector<ShortcutLine>> readShortcutFile(const std::string& path);

}  // namespace lyrovia::gui
