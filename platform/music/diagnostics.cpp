/*
 * Answers property reads from this layer's version constants and the synthesizer library, matching
 * names exactly, case included.
 */
#include "platform/music/diagnostics.h"

#include <fluidsynth.h>

namespace lyrovia::music {

std::optional<DiagnosticValue> Diagnostics::property(const std::string& container,
                                                     const std::string& name) const {
    if (container != "DxDiag_SystemInfo") return std::nullopt;
    if (name == "dwDirectXVersionMajor") return DiagnosticValue{kRuntimeVersionMajor};
    if (name == "dwDirectXVersionMinor") return DiagnosticValue{kRuntimeVersionMinor};
    if (name == "szDirectXVersionLetter") return DiagnosticValue{std::string(kRuntimeVersionLetter)};
    // FluidSynth reports the version of the library loaded at run time, which may differ from the
    // headers built against.
    if (name == "szSynthesizerVersion") return DiagnosticValue{std::string(fluid_version_str())};
    return std::nullopt;
}

}  // namespace lyrovia::music
