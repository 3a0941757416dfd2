// The sound card's mixer as the program sees it: each mixer has destination lines (the speakers, the
// recording input), each destination has source lines (wave out, synthesizer, microphone ...), and every
// line has controls (volume, mute, on/off, single- and multiple-choice source selectors) whose values are
// read and written per channel. Wave devices are bound to the mixer of their card.
//
// Volume controls of the real backend speak the standard fader range 0-65535 whatever the hardware's own
// scale is, so levels computed against one control's bounds hold for every other.
//
// Backends come from a const table chosen by name: LYROVIA_MIXER=alsa|virtual:<file>[,<file>...]
// (default alsa).
//  - alsa: the ALSA simple mixer of every card, preceded by the "default" device when that is a sound
//    server or plug-in rather than a card (through the pulse plug-in: Master and Capture only).
//  - virtual: in-process cards, one per INI file (see virtual_card.h); deterministic, for tests and
//    headless runs.
// Whatever the backend, a mixer that serves an output device gets software lines for a wave output or a
// synthesizer line its card lacks; they act on the levels our own streams apply (software_lines.h).
//
// Threads: a Mixer object belongs to the thread that opened it (the GUI thread in the program); nothing
// here is real-time safe. Change notices are posted (messages::postMessage) to the callback handle given
// when the mixer was opened, from whatever thread notices the change.
#pragma once

#include "platform/messages/messages.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lyrovia::mixer {

// Component types of lines.
enum ComponentType : std::uint32_t {
    DST_UNDEFINED = 0,
    DST_SPEAKERS = 4,
    DST_WAVEIN = 7,
    SRC_UNDEFINED = 0x1000,
    SRC_DIGITAL = 0x1001,
    SRC_LINE = 0x1002,
    SRC_MICROPHONE = 0x1003,
    SRC_SYNTHESIZER = 0x1004,
    SRC_COMPACTDISC = 0x1005,
    SRC_TELEPHONE = 0x1006,
    SRC_PCSPEAKER = 0x1007,
    SRC_WAVEOUT = 0x1008,
    SRC_AUXILIARY = 0x1009,
    SRC_ANALOG = 0x100A,
};

// Control types.
enum ControlType : std::uint32_t {
    CONTROL_VOLUME = 0x50030001,
    CONTROL_MUTE = 0x20010002,
    CONTROL_ONOFF = 0x20010001,
    CONTROL_MUX = 0x70010001,    // single-choice source selector
    CONTROL_MIXER = 0x71010001,  // multiple-choice source selector
};

// Change notices posted to a mixer's callback handle: wparam = the mixer's id, lparam = the line or
// control id.
constexpr std::uint32_t MM_MIXM_LINE_CHANGE = 0x3D0;
constexpr std::uint32_t MM_MIXM_CONTROL_CHANGE = 0x3D1;

constexpr std::uint32_t kFaderMaximum = 65535;

bool isSelector(std::uint32_t controlType);
// "Volume", "Mute", ... and "speakers", "microphone", ...: for listings.
std::string controlTypeName(std::uint32_t controlType);
std::string componentTypeName(std::uint32_t componentType);

struct SelectorItem {
    std::string name;
    int lineId = -1;  // the source line the item stands for, -1 when none
    std::uint32_t componentType = SRC_UNDEFINED;
};

struct Control {
    int id = -1;
    std::uint32_t type = 0;
    std::string name;
    std::uint32_t minimum = 0;  // bounds of a volume (0-1 for switches and selector items)
    std::uint32_t maximum = 1;
    int channels = 1;                 // values the control keeps per item: 1 when it is mono or uniform
    std::vector<SelectorItem> items;  // a selector's choices; empty for other controls
};

struct Line {
    int id = -1;
    std::uint32_t componentType = DST_UNDEFINED;
    std::string name;
    std::string shortName;
    int channels = 2;
    std::vector<Control> controls;
    std::vector<Line> sources;  // a destination's source lines, in order
};

// One open mixer. Its lines and controls do not change while it is open.
class Mixer {
public:
    virtual ~Mixer() = default;
    virtual int id() const = 0;
    virtual std::string name() const = 0;
    virtual const std::vector<Line>& destinations() const = 0;

    // Reads a control's values. A volume or switch gives `channels` values, channel by channel; asking
    // for one value of a control with several channels gives one value that stands for all (the first
    // channel). A selector (channels must be 1) gives one value, 0 or 1, per item. False when the
    // control is unknown, channels is 0 or more than the control keeps, or the device refuses.
    virtual bool getValues(int controlId, int channels, std::vector<std::uint32_t>& values) = 0;
    // Writes values in the same shapes; one value for a control with several channels sets them all.
    // Values outside the control's bounds are refused. Posts MM_MIXM_CONTROL_CHANGE to the callback
    // handles of the mixer's open handles.
    virtual bool setValues(int controlId, int channels, const std::vector<std::uint32_t>& values) = 0;
};

// A wave device and the mixer of its card (-1: none).
struct WaveDevice {
    std::string productName;
    int mixer = -1;
};

// The backend contract. A backend lists its wave output and input devices (their index is the device
// number) and its mixers (ids 0 .. mixerCount()-1), and opens a mixer with a callback handle for change
// notices (0: none), or gives nullptr when it cannot. Mixers opened stay usable after the backend that
// made them is replaced.
class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    virtual std::vector<WaveDevice> outputDevices() = 0;
    virtual std::vector<WaveDevice> inputDevices() = 0;
    virtual int mixerCount() = 0;
    virtual std::unique_ptr<Mixer> open(int mixerId, messages::Handle callback) = 0;
};

// The process-wide backend chosen by LYROVIA_MIXER, created on first use. When the choice is unknown or
// its cards cannot be read, this is a backend without devices, and backendError() says why (also written
// to standard error each time the choice is made).
Backend& backend();
std::string backendError();
// Drops the current backend so that the next backend() follows LYROVIA_MIXER again (tests, tools).
// Not while another thread uses the backend.
void resetBackend();

// Opens a mixer of the current backend, with software lines added where its card lacks them.
std::unique_ptr<Mixer> openMixer(int mixerId, messages::Handle callback);

// Lookups in a mixer's lines: nullptr when there is none.
const Line* findDestination(const Mixer& mixer, std::uint32_t componentType);
const Control* findControl(const Line& line, std::uint32_t controlType);
const Control* findControlById(const Mixer& mixer, int controlId);

}  // namespace lyrovia::mixer
