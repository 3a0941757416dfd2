// Any bytes through the MIDI file loader: it must answer with a segment or an error, nothing else.
#include "platform/music/smf_loader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto result = lyrovia::music::loadSegmentFromMemory(data, size);
    if (result.segment) {
        const auto& seg = *result.segment;
        for (const auto& e : seg.events)
            if (e.kind == lyrovia::music::SegmentEventKind::Sysex &&
                e.sysexOffset + static_cast<std::size_t>(e.sysexLength) > seg.sysexData.size())
                __builtin_trap();
        (void)seg.referenceSpan(0, seg.length, 1.0);
    }
    return 0;
}
