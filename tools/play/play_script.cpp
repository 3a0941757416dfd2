/*
 * Turns a text of timed actions into a list sorted by time. The text is cut at semicolons, each
 * item is split into time, name and argument, and the name is looked up in a table that tells
 * whether an argument is needed. The first bad item ends the parse with a message and no list.
 */
#include "tools/play/play_script.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Accepts s only if strtod consumes all of it: "1.5" passes, while "1.5x" stops at the x and
// fails.
bool number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0';
}

}  // namespace

// Writes channel and value only on success. With max 127, "3=100" gives channel 3 and value 100.
bool parseChannelValue(const std::string& text, int max, int& channel, int& value) {
    const auto eq = text.find('=');
    if (eq == std::string::npos) return false;
    double ch, v;
    if (!number(trim(text.substr(0, eq)), ch) || !number(trim(text.substr(eq + 1)), v)) return false;
    // The casts catch fractions, as 2.5 differs from 2. The range tests come first, so a huge
    // number is refused before it is converted to int.
    if (ch < 0 || ch > 234 || ch != static_cast<int>(ch) || v < 0 || v > max || v != static_cast<int>(v))
        return false;
    channel = static_cast<int>(ch);
    value = static_cast<int>(v);
    return true;
}

std::optional<std::vector<PlayAction>> parsePlayScript(const std::string& text, std::string& error) {
    static const struct {
        const char* name;
        PlayAction::Kind kind;
        bool needsValue;
    } kinds[] = {{"pause", PlayAction::Pause, false},
                 {"resume", PlayAction::Resume, false},
                 {"rewind", PlayAction::Rewind, true},
                 {"forward", PlayAction::Forward, true},
                 {"seek", PlayAction::Seek, true},
                 {"tempo", PlayAction::Tempo, true},
                 {"key", PlayAction::Key, true},
                 {"volume", PlayAction::Volume, true},
                 {"instrument", PlayAction::Instrument, true}};
    std::vector<PlayAction> actions;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ';')) {
        item = trim(item);
        // Empty items are skipped, so a trailing semicolon is harmless and an empty script gives
        // an empty list, not an error.
        if (item.empty()) continue;
        const auto colon = item.find(':');
        PlayAction a{};
        if (colon == std::string::npos || !number(trim(item.substr(0, colon)), a.at) || a.at < 0) {
            error = "\"" + item + "\": expected <seconds>:<action>";
            return std::nullopt;
        }
        std::string rest = trim(item.substr(colon + 1));
        const auto space = rest.find(' ');
        // Without a space, substr takes the whole rest as the name and arg stays empty.
        const std::string name = rest.substr(0, space);
        const std::string arg = space == std::string::npos ? "" : trim(rest.substr(space + 1));
        const auto* k =
            std::find_if(std::begin(kinds), std::end(kinds), [&](const auto& x) { return name == x.name; });
        if (k == std::end(kinds)) {
            error = "\"" + name + "\" is not an action";
            return std::nullopt;
        }
        a.kind = k->kind;
        bool ok = true;
        if (a.kind == PlayAction::Volume || a.kind == PlayAction::Instrument) {
            int ch = 0, v = 0;
            ok = parseChannelValue(arg, 127, ch, v);
            a.channel = ch;
            a.value = v;
        } else if (k->needsValue) {
            // Only the form is checked here; the number's range is not limited.
            ok = number(arg, a.value);
        } else {
            // An action that takes no value refuses one, so "1:pause 3" fails.
            ok = arg.empty();
        }
        if (!ok) {
            error = "\"" + item + "\": bad argument";
            return std::nullopt;
        }
        actions.push_back(a);
    }
    // The stable sort keeps actions with the same time in the order they were written.
    std::stable_sort(actions.begin(), actions.end(),
                     [](const PlayAction& x, const PlayAction& y) { return x.at < y.at; });
    return actions;
}
