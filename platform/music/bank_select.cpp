/*
 * Maps bank select controllers to soundfont banks and replays a segment's events to list the
 * presets it needs. Controller changes only update the channel's stored pair; the bank is worked
 * out when a patch event arrives.
 */
#include "platform/music/bank_select.h"

#include <algorithm>
#include <array>

namespace lyrovia::music {

int soundfontBank(BankSelect bank, bool drumChannel) {
    // Tested first, so a drum channel gets the kits whatever its MSB. Elsewhere MSB 121 with LSB 3
    // gives bank 3, and MSB 8 gives bank 8 with the LSB ignored.
    if (drumChannel || bank.msb == 120 || bank.msb == 126 || bank.msb == 127) return kDrumBank;
    if (bank.msb == 0 || bank.msb == 121) return bank.lsb;
    return bank.msb;
}

bool applyBankSelect(BankSelect& bank, std::uint8_t controller, std::uint8_t value) {
    if (controller == 0) {
        bank.msb = value & 0x7F;
        return true;
    }
    if (controller == 32) {
        bank.lsb = value & 0x7F;
        return true;
    }
    return false;
}

std::vector<PresetId> presetsAskedFor(const Segment& segment, MusicTime until) {
    std::array<BankSelect, kMaxPChannels> banks{};
    std::array<bool, kMaxPChannels> programmed{};
    std::vector<PresetId> asked;
    auto ask = [&](PresetId id) {
        if (std::find(asked.begin(), asked.end(), id) == asked.end()) asked.push_back(id);
    };
    for (const auto& e : segment.events) {
        // Stopping here relies on the events being sorted by time; one exactly at until still
        // counts.
        if (e.time > until) break;
        if (e.pchannel >= kMaxPChannels) continue;
        BankSelect& bank = banks[e.pchannel];
        if (e.kind == SegmentEventKind::Midi && e.status == 0xB0) {
            applyBankSelect(bank, e.data1, e.data2);
        } else if (e.kind == SegmentEventKind::Patch) {
            programmed[e.pchannel] = true;
            ask({soundfontBank(bank, isDrumPChannel(e.pchannel)), e.data1 & 0x7F});
        } else if (e.kind == SegmentEventKind::Note && !programmed[e.pchannel]) {
            // Marks the channel so that its later notes skip the default preset.
            programmed[e.pchannel] = true;
            ask(defaultPreset(isDrumPChannel(e.pchannel)));
        }
    }
    return asked;
}

}  // namespace lyrovia::music
