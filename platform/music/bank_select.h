// Bank selects: which soundfont bank a channel's controller 0 and 32 name for its next program change,
// as General MIDI 2, GS and XG files use them, and the programs a segment selects with them.
//
// Plain logic, any thread.
#pragma once

#include "platform/music/segment.h"

#include <compare>
#include <cstdint>
#include <vector>

namespace lyrovia::music {

constexpr int kDrumBank = 128;  // the soundfont bank of the drum kits

// A preset of the soundfont: bank (128 = drum kits) and program.
struct PresetId {
    int bank = 0;
    int program = 0;
    auto operator<=>(const PresetId&) const = default;
};

// No preset: a channel before its first instrument, or one that has let go of its instrument.
constexpr PresetId kNoPreset{-1, -1};

// A channel's instrument before any program change: the standard kit on drum channels, else the piano.
constexpr PresetId defaultPreset(bool drumChannel) {
    return drumChannel ? PresetId{kDrumBank, 0} : PresetId{0, 0};
}

// The bank select controllers of one channel, as they stand.
struct BankSelect {
    std::uint8_t msb = 0;  // controller 0
    std::uint8_t lsb = 0;  // controller 32
};

// The soundfont bank a program change selects on a channel with these bank selects:
//  - a drum channel, General MIDI 2's rhythm bank (MSB 120) and XG's drum kits (MSB 126, 127): the kits;
//  - General MIDI 2's melodic bank (MSB 121) and XG's normal voices (MSB 0): the variation in the LSB;
//  - any other MSB (GS variations and capital tones): the bank of that number.
int soundfontBank(BankSelect bank, bool drumChannel);

// Updates a channel's bank selects from a controller change; false for other controllers.
bool applyBankSelect(BankSelect& bank, std::uint8_t controller, std::uint8_t value);

// The presets a segment asks for up to `until` (music time): its program changes', with the bank selects
// in effect where each comes, and the default instrument of a channel that plays a note before its first
// program change (before any fallback to what the soundfont holds), without repeats.
std::vector<PresetId> presetsAskedFor(const Segment& segment, MusicTime until);

}  // namespace lyrovia::music
