// Virtual sound cards for tests and headless runs, each described by a small INI file:
//
//   [Card]
//   Name=Test Card
//   Output=Test Speakers
//   Input=Test Microphone
//   Destinations=Speakers,Recording
//
//   [Speakers]
//   Type=speakers
//   Name=Master Volume
//   Sources=Wave,Mic
//   Volume=40000,40000
//   Mute=0
//   ...
//
// [Card]: Name is the mixer's name; Output and Input are the product names of the card's wave output
// and input devices (a key left out: the card has no such device; quotes keep blanks: Output="   ");
// Destinations lists the sections of the destination lines, in order.
// A line's section: Type is a component type by name (speakers, wavein, microphone, synthesizer,
// waveout, line, compactdisc, auxiliary, analog, digital, telephone, pcspeaker, undefined) or by number
// (0x1003); Name (63 characters kept; default the section's name), ShortName (15; default Name);
// Channels (1-8, default 2); Sources: the sections of a destination's source lines, in order.
// Controls, in this order when present: Volume (one value per channel it keeps, so a single value makes
// a mono control) with VolumeRange=minimum,maximum (default 0,65535); Mute and OnOff (one value per
// channel); Mux (single-choice selector) and Mixer (multiple-choice), one value per item, the items
// being the destination's source lines or the names listed in Items.
// Values changed at run time live in the process only; the file is never written.
#pragma once

#include "platform/mixer/mixer.h"

#include <map>
#include <optional>
#include <string>

namespace lyrovia::mixer {

struct CardDescription {
    std::string name;
    std::optional<std::string> output;  // product names of the card's wave devices
    std::optional<std::string> input;
    std::vector<Line> destinations;
    std::map<int, std::vector<std::uint32_t>> values;  // by control id
};

// Parses a card description. On failure: nullopt, and error says what and where.
std::optional<CardDescription> parseCard(const std::string& text, std::string& error);

// A backend of virtual cards read from files (mixer ids and device numbers in file order). Empty with
// error set when a file cannot be read or parsed.
std::unique_ptr<Backend> makeVirtualBackend(const std::vector<std::string>& files, std::string& error);

}  // namespace lyrovia::mixer
