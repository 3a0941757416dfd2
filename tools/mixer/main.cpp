// lyrovia-mixer [--output N] [--input N] COMMAND... : runs the commands in order in one process, so that
// a virtual card keeps what earlier commands set.
#include "platform/mixer/mixer.h"
#include "tools/mixer/mixer_commands.h"

#include <cstring>
#include <iostream>
#include <string>

namespace {

void usage(std::ostream& out) {
    out << "usage: lyrovia-mixer [--output N] [--input N] COMMAND...\n"
           "commands, run in order:\n"
           "  devices               wave output and input devices and their mixers\n"
           "  lines                 every mixer's lines and controls with their values\n"
           "  sources               the input device's recording sources\n"
           "  select-source WHICH   record from source WHICH: an index, mic or mix\n"
           "  get CONTROL           read a control\n"
           "  set CONTROL VALUE     write a control; VALUE is a number, or left,right for a volume\n"
           "controls:";
    for (const auto& name : lyrovia::mixertool::controlNames())
        out << " " << name;
    out << "\n"
           "Selecting the output device unmutes the master and raises low wave and master volumes, as the\n"
           "program does. input-volume and input-level need select-source first.\n"
           "The backend comes from LYROVIA_MIXER=alsa|virtual:<card.ini>[,...] (default alsa).\n";
}

bool parseDevice(const char* text, int& device) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < 0 || value > 0xFFFF) return false;
    device = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lyrovia::mixertool;
    Selection sel;
    int i = 1;
    while (i < argc) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        }
        if (arg != "--output" && arg != "--input") break;
        if (i + 1 >= argc || !parseDevice(argv[i + 1], arg == "--output" ? sel.output : sel.input)) {
            std::cerr << arg << " needs a device number\n";
            return 2;
        }
        i += 2;  // the option and its device number
    }
    if (i >= argc) {
        usage(std::cerr);
        return 2;
    }
    lyrovia::mixer::backend();
    if (const auto error = lyrovia::mixer::backendError(); !error.empty())
        std::cerr << "mixer: " << error << "\n";
    bool ok = true;
    while (i < argc) {
        const std::string command = argv[i++];
        auto operand = [&](std::string& out) {
            if (i >= argc) return false;
            out = argv[i++];
            return true;
        };
        std::string a, b;
        if (command == "devices") {
            ok = listDevices(std::cout) && ok;
        } else if (command == "lines") {
            ok = listLines(std::cout) && ok;
        } else if (command == "sources") {
            ok = listSources(sel, std::cout, std::cerr) && ok;
        } else if (command == "select-source" && operand(a)) {
            ok = selectSource(sel, a, std::cout, std::cerr) && ok;
        } else if (command == "get" && operand(a)) {
            ok = getControl(sel, a, std::cout, std::cerr) && ok;
        } else if (command == "set" && operand(a) && operand(b)) {
            ok = setControl(sel, a, b, std::cout, std::cerr) && ok;
        } else {
            std::cerr << "bad command \"" << command << "\" or missing operand\n";
            usage(std::cerr);
            return 2;
        }
    }
    return ok ? 0 : 1;
}
