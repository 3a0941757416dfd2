// The one software-synth port of a performance: a FluidSynth instance with the GM soundfont.
//
// Created, configured and destroyed on the control side. While a render thread runs, only that thread
// calls into the synth (through Renderer); the synth is built without FluidSynth's own API lock.
#pragma once

#include "platform/music/segment.h"

#include <string>
#include <vector>

typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_hashtable_t fluid_settings_t;

namespace lyrovia::music {

struct PortInfo {
    std::string description;
    std::string guid;
    bool softwareSynth = true;
};

// The ports this runtime offers: one software synth, which is also the default port.
std::vector<PortInfo> listPorts();
const PortInfo& defaultPort();

class SynthPort {
public:
    // Loads the soundfont; on failure error() says why and synth() is null.
    SynthPort(double sampleRate, int channels);
    ~SynthPort();
    SynthPort(const SynthPort&) = delete;
    SynthPort& operator=(const SynthPort&) = delete;

    fluid_synth_t* synth() const { return synth_; }
    const std::string& error() const { return error_; }
    const std::string& soundfontPath() const { return soundfontPath_; }

    // Makes the instruments that the segment's program changes name resident, so that they sound at
    // once. Must not run while the render thread uses the synth.
    void download(const Segment& segment);

private:
    void pin(int bank, int program);
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    int soundfontId_ = -1;
    std::string soundfontPath_;
    std::string error_;
};

}  // namespace lyrovia::music
