// The ALSA simple mixer of one control device ("default", "hw:0", ...) seen as our mixer model.
#pragma once

#include "platform/mixer/mixer.h"

namespace lyrovia::mixer {

// Opens the simple mixer of an ALSA control device; nullptr when it cannot be opened or has no
// element we map. With a callback handle, a thread of its own watches the device and posts
// MM_MIXM_CONTROL_CHANGE for every control whose element changed, by us or by anyone else.
std::unique_ptr<Mixer> openAlsaMixer(int id, const std::string& device, messages::Handle callback);

}  // namespace lyrovia::mixer
