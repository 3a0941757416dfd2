/*
 * Looks up controls by walking a mixer's destination lines and the source lines below them, and
 * gives ids, with -1 for anything not found. Callers keep these ids and hand them to the read and
 * write functions, which take -1 as "no control".
 */
#include "mixer/src/control_search.h"

#include "platform/fs/fs.h"
#include "platform/ini/ini_file.h"

namespace lyrovia::zelmix {

using namespace lyrovia::mixer;

int destinationControl(const Mixer& m, std::uint32_t destination, std::uint32_t controlType) {
    const Line* line = findDestination(m, destination);
    const Control* control = line ? findControl(*line, controlType) : nullptr;
    return control ? control->id : -1;
}

int sourceControl(const Mixer& m, std::uint32_t destination, std::uint32_t source,
                  std::uint32_t controlType) {
    const Line* line = findDestination(m, destination);
    if (!line) return -1;
    for (const auto& s : line->sources) {
        if (s.componentType != source) continue;
        const Control* control = findControl(s, controlType);
        return control ? control->id : -1;
    }
    return -1;
}

int namedSpeakersSourceControl(const Mixer& m, const std::string& name, std::uint32_t controlType) {
    // midiDeviceName() gives an empty name when none is set, and that must not match a line that
    // has no name.
    if (name.empty()) return -1;
    const Line* speakers = findDestination(m, DST_SPEAKERS);
    if (!speakers) return -1;
    for (const auto& s : speakers->sources) {
        if (s.name != name) continue;
        if (const Control* control = findControl(s, controlType)) return control->id;
    }
    return -1;
}

std::optional<Range> levelRange(const Mixer& m, int fallback) {
    int id = destinationControl(m, DST_SPEAKERS, CONTROL_VOLUME);
    // The speakers' own volume wins even when a fallback is given.
    if (id == -1) id = fallback;
    const Control* control = id == -1 ? nullptr : findControlById(m, id);
    if (!control) return std::nullopt;
    return Range{control->minimum, control->maximum};
}

std::string midiDeviceName() {
    std::string name =
        ini::readString(fs::settingsFolder() + "Quillon.INI", "Selected midi device", "Device name", " ");
    // The cut comes before the blank test, so a name whose first 259 characters are blank counts
    // as none.
    if (name.size() > 259) name.resize(259);
    // The default is a single blank, which names no line.
    if (name.find_first_not_of(" \t") == std::string::npos) return {};
    return name;
}

}  // namespace lyrovia::zelmix
