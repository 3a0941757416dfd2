// A media buffer over memory of its own, for hosts that drive media objects through
// ProcessInput/ProcessOutput.
#pragma once

#include "platform/com/media_object.h"

namespace lyrovia::com {

// A new buffer of maxLength bytes with length 0 and one reference, or null when out of memory.
IMediaBuffer* createMediaBuffer(std::uint32_t maxLength);

}  // namespace lyrovia::com
