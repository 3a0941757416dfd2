/*
 * Passes reads and writes to a mixer after checking that both the mixer and the control exist, so
 * callers can hand over a missing one.
 */
#include "mixer/src/control_values.h"

namespace lyrovia::zelmix {

std::optional<std::vector<std::uint32_t>> readControl(mixer::Mixer* m, int controlId, int channels) {
    if (!m || controlId == -1) return std::nullopt;
    std::vector<std::uint32_t> values;
    // Refusing an empty list is what lets readFirst() take the front value.
    if (!m->getValues(controlId, channels, values) || values.empty()) return std::nullopt;
    return values;
}

bool writeControl(mixer::Mixer* m, int controlId, int channels, const std::vector<std::uint32_t>& values) {
    return m && controlId != -1 && m->setValues(controlId, channels, values);
}

std::optional<std::uint32_t> readFirst(mixer::Mixer* m, int controlId, int channels) {
    auto values = readControl(m, controlId, channels);
    if (!values) return std::nullopt;
    return values->front();
}

}  // namespace lyrovia::zelmix
