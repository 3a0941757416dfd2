// Software lines: the wave output and synthesizer lines of our own audio, for cards whose mixer lacks
// them (a sound server's mixer has only a master and a capture control). Their volume and mute act on
// the levels the wave devices and the music runtime apply (platform/levels), so the program's voice and
// MIDI level controls always do something.
#pragma once

#include "platform/mixer/mixer.h"

namespace lyrovia::mixer {

// Wraps a mixer that serves an output device: the speakers destination gains a "Wave" source line when
// it has no wave output line, and a "SW Synth" line when it has no synthesizer line. Each has a stereo
// volume (0-65535, linear gain) and a mute. A mixer without a speakers destination is returned as it is.
std::unique_ptr<Mixer> withSoftwareLines(std::unique_ptr<Mixer> mixer, messages::Handle callback);

}  // namespace lyrovia::mixer
