// Which media types the capture effect takes: uncompressed audio it can write as a wave file as it is,
// the same on input and output since the audio passes unchanged.
#pragma once

#include "platform/com/media_type.h"
#include "platform/com/result.h"

namespace lyrovia::wavetap {

// S_OK when type may be set on one stream while the other stream holds other (null when unset),
// else DMO_E_INVALIDTYPE.
com::HResult checkMediaType(const com::MediaType& type, const com::MediaType* other);

// The preferred types: index 0 PCM, 1 IEEE float (format block of zeros); DMO_E_NO_MORE_ITEMS after.
// When the other stream's type is set, that type is the only one offered.
com::HResult preferredMediaType(std::uint32_t index, const com::MediaType* other, com::MediaType* type);

}  // namespace lyrovia::wavetap
