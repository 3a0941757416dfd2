#include "platform/music/system_sysex.h"

namespace lyrovia::music {

namespace {
constexpr std::uint8_t kAllDevices = 0x7F;

bool forUs(std::uint8_t device) { return device == kSysexDeviceId || device == kAllDevices; }

// Roland's checksum: the address and data bytes and the checksum add up to a multiple of 128.
bool rolandChecksumOk(const std::uint8_t* data, std::size_t length) {
    int sum = 0;
    for (std::size_t i = 4; i + 1 < length; ++i)
        sum += data[i];
    return ((0x80 - (sum & 0x7F)) & 0x7F) == (data[length - 1] & 0x7F);
}
}  // namespace

SysexAction classifySysex(const std::uint8_t* data, std::size_t length, bool gsMode) {
    SysexAction action;
    if (!data || length < 4 || !forUs(data[1])) return action;
    // Universal non-real-time, General MIDI: 01 system on, 03 General MIDI 2 system on.
    if (data[0] == 0x7E && data[2] == 0x09) {
        if (data[3] == 0x01 || data[3] == 0x03) action.effect = SysexEffect::Reset;
        return action;
    }
    // Roland GS data set: 41 dev 42 12 addr(3) data... checksum.
    if (data[0] == 0x41 && length >= 9 && data[2] == 0x42 && data[3] == 0x12 &&
        rolandChecksumOk(data, length)) {
        const int address = data[4] << 16 | data[5] << 8 | data[6];
        const std::size_t dataBytes = length - 8;
        if (address == 0x40007F) {
            if (dataBytes == 1 && (data[7] == 0x00 || data[7] == 0x7F)) {
                action.effect = SysexEffect::Reset;
                action.gsMode = data[7] == 0x00;
            }
            return action;
        }
        if (gsMode && (address & 0xFFF0FF) == 0x401015 && dataBytes == 1 && data[7] <= 0x02) {
            // The part number of the address: part 0 is MIDI channel 10, parts 1-9 channels 1-9.
            const int part = (address >> 8) & 0x0F;
            action.effect = SysexEffect::RhythmPart;
            action.channel = part >= 0x0A ? part : (part == 0 ? 9 : part - 1);
            action.drum = data[7] != 0x00;
        }
        return action;
    }
    // Yamaha XG parameter change: 43 1n 4C addr(3) data; 00 00 7E/7F is the system on.
    if (data[0] == 0x43 && length == 7 && data[2] == 0x4C && data[3] == 0 && data[4] == 0 &&
        (data[5] == 0x7E || data[5] == 0x7F) && data[6] == 0)
        action.effect = SysexEffect::Reset;
    return action;
}

}  // namespace lyrovia::music
