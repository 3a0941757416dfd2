/*
 * Wraps a wave format as an audio media type. Any tag other than IEEE float gets the PCM subtype,
 * and one block is one sample.
 */
#include "platform/com/media_type.h"

namespace lyrovia::com {

MediaType audioMediaType(const WaveFormat& fmt) {
    MediaType t;
    t.majortype = MEDIATYPE_Audio;
    t.subtype = fmt.formatTag == WAVE_FORMAT_IEEE_FLOAT ? MEDIASUBTYPE_IEEE_FLOAT : MEDIASUBTYPE_PCM;
    t.fixedSizeSamples = true;
    t.sampleSize = fmt.blockAlign;
    t.formattype = FORMAT_WaveFormatEx;
    auto bytes = fmt.toBytes();
    t.format.assign(bytes.begin(), bytes.end());
    return t;
}

}  // namespace lyrovia::com
