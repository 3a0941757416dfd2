#include "tools/mixer/mixer_commands.h"

#include "platform/mixer/mixer.h"
#include "zelmix32/zelmix32.h"

#include <charconv>
#include <iomanip>

namespace lyrovia::mixertool {

namespace {

using RawOp = int32_t (*)(int32_t, uint32_t*);
using GetOp = int32_t (*)();
using SetOp = int32_t (*)(int32_t);

enum class Side { Output, Input };

// One row per control the exports reach: raw volumes (one or two values), levels and switches.
struct ControlEntry {
    const char* name;
    Side side;
    RawOp rawGet = nullptr;
    RawOp rawSet = nullptr;
    GetOp get = nullptr;
    SetOp set = nullptr;
};

const ControlEntry kControls[] = {
    {"master-volume", Side::Output, GetCurrentMasterOutputVolSetting, SetCurrentMasterOutputVolSetting},
    {"wave-volume", Side::Output, GetCurrentOutputVolSetting, SetCurrentOutputVolSetting},
    {"midi-volume", Side::Output, GetCurrentMidiOutputVolSetting, SetCurrentMidiOutputVolSetting},
    {"mic-volume", Side::Output, GetMicOutputVolSetting, SetMicOutputVolSetting},
    {"input-volume", Side::Input, GetCurrentInputVolSetting, SetCurrentInputVolSetting},
    {"output-level", Side::Output, nullptr, nullptr, GetCurrentOutputLevel, SetCurrentOutputLevel},
    {"input-level", Side::Input, nullptr, nullptr, GetCurrentInputLevel, SetCurrentInputLevel},
    {"master-mute", Side::Output, nullptr, nullptr, GetMasterOutMuteSetting, SetMasterOutMuteSetting},
    {"wave-mute", Side::Output, nullptr, nullptr, GetWaveOutMuteSetting, SetWaveOutMuteSetting},
    {"midi-mute", Side::Output, nullptr, nullptr, GetMidiOutMuteSetting, SetMidiOutMuteSetting},
    {"mic-mute", Side::Output, nullptr, nullptr, GetMicOutMuteSetting, SetMicOutMuteSetting},
    {"mic-select", Side::Output, nullptr, nullptr, GetMicOutSelectSetting, SetMicOutSelectSetting},
};

const ControlEntry* findEntry(const std::string& name) {
    for (const auto& e : kControls)
        if (name == e.name) return &e;
    return nullptr;
}

const char* meaning(int32_t result) {
    switch (result) {
    case -1:
        return "no device, no such switch, or refused";
    case -2:
        return "no such control or source";
    case -3:
        return "read or write failed";
    default:
        return "failed";
    }
}

bool ensureSide(Selection& sel, Side side, std::ostream& err) {
    if (side == Side::Output && !sel.outputSelected) {
        if (SelectOutputDevice(sel.output) != 0) {
            err << "cannot select output device " << sel.output << "\n";
            return false;
        }
        sel.outputSelected = true;
    }
    if (side == Side::Input && !sel.inputSelected) {
        if (SelectInputDevice(sel.input) != 0) {
            err << "cannot select input device " << sel.input << "\n";
            return false;
        }
        sel.inputSelected = true;
    }
    return true;
}

bool parseInt(const std::string& text, long long& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

void printControl(std::ostream& out, mixer::Mixer& m, const mixer::Control& c, const char* indent) {
    out << indent << "control " << c.id << ": " << mixer::controlTypeName(c.type) << " \"" << c.name << "\"";
    std::vector<std::uint32_t> values;
    if (mixer::isSelector(c.type)) {
        const bool read = m.getValues(c.id, 1, values);
        out << "\n";
        for (std::size_t i = 0; i < c.items.size(); ++i)
            out << indent << "  item " << i << ": \"" << c.items[i].name << "\" " << (read ? values[i] : 0u)
                << "\n";
        return;
    }
    if (c.type == mixer::CONTROL_VOLUME) out << " range " << c.minimum << "-" << c.maximum;
    out << " values";
    if (m.getValues(c.id, c.channels, values))
        for (auto v : values)
            out << " " << v;
    else
        out << " (unreadable)";
    out << "\n";
}

}  // namespace

std::vector<std::string> controlNames() {
    std::vector<std::string> names;
    for (const auto& e : kControls)
        names.emplace_back(e.name);
    return names;
}

bool listDevices(std::ostream& out) {
    char text[64];
    const auto outputs = mixer::backend().outputDevices();
    const auto inputs = mixer::backend().inputDevices();
    out << "backend " << mixer::backend().name() << "\n";
    for (int i = 0; i < GetNumberOfOutputDevices(); ++i) {
        GetOutputDeviceDescription(i, text);
        out << "output " << i << ": \"" << text << "\" mixer "
            << outputs.at(static_cast<std::size_t>(i)).mixer << "\n";
    }
    for (int i = 0; i < GetNumberOfInputDevices(); ++i) {
        GetInputDeviceDescription(i, text);
        out << "input " << i << ": \"" << text << "\" mixer " << inputs.at(static_cast<std::size_t>(i)).mixer
            << "\n";
    }
    return true;
}

bool listLines(std::ostream& out) {
    for (int id = 0; id < mixer::backend().mixerCount(); ++id) {
        auto m = mixer::openMixer(id, 0);
        if (!m) {
            out << "mixer " << id << ": cannot be opened\n";
            continue;
        }
        out << "mixer " << id << ": \"" << m->name() << "\"\n";
        for (const auto& d : m->destinations()) {
            out << "  destination " << d.id << ": " << mixer::componentTypeName(d.componentType) << " \""
                << d.name << "\" (" << d.shortName << "), " << d.channels << " channels\n";
            for (const auto& c : d.controls)
                printControl(out, *m, c, "    ");
            for (const auto& s : d.sources) {
                out << "    source " << s.id << ": " << mixer::componentTypeName(s.componentType) << " \""
                    << s.name << "\" (" << s.shortName << "), " << s.channels << " channels\n";
                for (const auto& c : s.controls)
                    printControl(out, *m, c, "      ");
            }
        }
    }
    return true;
}

bool listSources(Selection& sel, std::ostream& out, std::ostream& err) {
    if (!ensureSide(sel, Side::Input, err)) return false;
    const int32_t count = GetNumberOfInputSources();
    if (count < 0) {
        err << "sources: " << count << " (" << meaning(count) << ")\n";
        return false;
    }
    char text[64];
    for (int32_t i = 0; i < count; ++i) {
        if (GetInputSourceDescription(i, text) != 0) text[0] = '\0';
        out << "source " << i << ": \"" << text << "\""
            << (IsCurrentInputSourceSelected(i) ? " selected" : "") << "\n";
    }
    out << "microphone source: " << GetMicrophoneSourceIndex() << "\n";
    out << "output mix source: " << GetOutputMixSourceIndex() << "\n";
    return true;
}

bool getControl(Selection& sel, const std::string& name, std::ostream& out, std::ostream& err) {
    const ControlEntry* e = findEntry(name);
    if (!e) {
        err << "unknown control \"" << name << "\"\n";
        return false;
    }
    if (!ensureSide(sel, e->side, err)) return false;
    int32_t result = 0;
    if (e->rawGet) {
        std::uint32_t values[2] = {};
        result = e->rawGet(2, values);
        if (result == -1) {  // a mono control answers one channel only
            result = e->rawGet(1, values);
            if (result == 0) {
                out << name << ": " << values[0] << "\n";
                return true;
            }
        }
        if (result == 0) {
            out << name << ": " << values[0] << " " << values[1] << "\n";
            return true;
        }
    } else {
        result = e->get();
        if (result >= 0) {
            out << name << ": " << result << "\n";
            return true;
        }
    }
    err << name << ": " << result << " (" << meaning(result) << ")\n";
    return false;
}

bool setControl(Selection& sel, const std::string& name, const std::string& value, std::ostream& out,
                std::ostream& err) {
    const ControlEntry* e = findEntry(name);
    if (!e) {
        err << "unknown control \"" << name << "\"\n";
        return false;
    }
    const auto comma = value.find(',');
    long long first = 0, second = 0;
    const bool two = comma != std::string::npos;
    if (!parseInt(value.substr(0, comma), first) || (two && !parseInt(value.substr(comma + 1), second)) ||
        (two && !e->rawSet)) {
        err << name << ": \"" << value << "\" is not a value (a number, or left,right for a volume)\n";
        return false;
    }
    if (!ensureSide(sel, e->side, err)) return false;
    int32_t result = 0;
    if (e->rawSet) {
        if (first < 0 || first > 0xFFFFFFFFLL || second < 0 || second > 0xFFFFFFFFLL) {
            err << name << ": values run from 0 to 4294967295\n";
            return false;
        }
        std::uint32_t values[2] = {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(second)};
        result = e->rawSet(two ? 2 : 1, values);
    } else {
        if (first < INT32_MIN || first > INT32_MAX) {
            err << name << ": \"" << value << "\" is out of range\n";
            return false;
        }
        result = e->set(static_cast<int32_t>(first));
    }
    if (result != 0) {
        err << name << ": " << result << " (" << meaning(result) << ")\n";
        return false;
    }
    out << name << " set\n";
    return true;
}

bool selectSource(Selection& sel, const std::string& which, std::ostream& out, std::ostream& err) {
    if (!ensureSide(sel, Side::Input, err)) return false;
    long long index = 0;
    if (which == "mic")
        index = GetMicrophoneSourceIndex();
    else if (which == "mix")
        index = GetOutputMixSourceIndex();
    else if (!parseInt(which, index) || index < INT32_MIN || index > INT32_MAX) {
        err << "select-source: \"" << which << "\" is not a source (a number, mic or mix)\n";
        return false;
    }
    if (index < 0) {
        err << "select-source " << which << ": no such source (" << index << ")\n";
        return false;
    }
    const int32_t result = SelectInputSource(static_cast<int32_t>(index));
    if (result != 0) {
        err << "select-source " << which << ": " << result << " (" << meaning(result) << ")\n";
        return false;
    }
    out << "source " << index << " selected\n";
    return true;
}

}  // namespace lyrovia::mixertool
