// Card descriptions come from any file LYROVIA_MIXER names: parsing must never crash or hang.
#include "platform/mixer/control_values.h"
#include "platform/mixer/virtual_card.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto card = lyrovia::mixer::parseCard(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!card) return 0;
    for (const auto& destination : card->destinations)
        for (const auto& control : destination.controls)
            (void)lyrovia::mixer::valueCount(control, 1);
    return 0;
}
