// lyrovia-config: the preferences from the command line. Lists the playback and recording devices with
// their numbers, the installed soundfonts and the lyric encodings, and shows and sets the saved devices,
// the temporary folder, the soundfont and the lyric encoding, in the settings files the program uses.
#include "app/preferences/device_settings.h"
#include "app/preferences/lyric_encoding_setting.h"
#include "app/preferences/settings_ini.h"
#include "app/preferences/temp_folder.h"
#include "platform/music/soundfont.h"
#include "song/lyric_encoding.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace lyrovia;
using gui::DeviceDirection;

// Takes the stream so that requested help goes to stdout and the reminder after a wrong command to
// stderr.
void usage(std::ostream& out) {
    out << "usage: lyrovia-config COMMAND\n"
           "  devices                          the playback and recording devices and their numbers\n"
           "  soundfonts                       the soundfonts installed on the system\n"
           "  encodings                        the lyric encodings that can be chosen\n"
           "  show                             the saved settings\n"
           "  set playback N|default           the playback device\n"
           "  set recording N|default          the recording device\n"
           "  set temp-folder FOLDER|default   the folder for temporary files\n"
           "  set soundfont FILE|default       the soundfont MIDI songs play with\n"
           "  set lyric-encoding NAME|auto     how lyrics that are not UTF-8 are read\n"
           "The settings are those of the user's Lyrovia ($XDG_CONFIG_HOME/Tolvane/Lyrovia/); the program "
           "reads\n"
           "the devices when it starts, the soundfont at each new song; it keeps its own lyric encoding "
           "while it\n"
           "runs and writes it when it closes.\n";
}

// Returns the exit status 1, so a command can report and leave with return fail(...). Status 2 is
// kept for a wrong command line.
int fail(const std::string& why) {
    std::cerr << "lyrovia-config: " << why << "\n";
    return 1;
}

const char* label(DeviceDirection d) { return d == DeviceDirection::Playback ? "playback" : "recording"; }

int listDevices() {
    for (DeviceDirection d : {DeviceDirection::Playback, DeviceDirection::Recording}) {
        const auto entries = gui::deviceEntries(d);
        std::cout << label(d) << " devices:\n";
        if (entries.empty()) std::cout << "  none\n";
        // The number of the list's last entry marks the preferred device. With an empty list -1
        // stands in, and back() is not called.
        const int preferred = entries.empty() ? -1 : entries.back().number;
        for (const auto& e : entries)
            if (!e.isDefault)
                std::cout << "  " << e.number << "  " << e.name
                          << (e.number == preferred ? "  (preferred)" : "") << "\n";
    }
    return 0;
}

int listSoundfonts() {
    const std::string fallback = music::defaultSoundfont();
    const std::string chosen = music::savedSoundfont();
    const auto installed = music::installedSoundfonts();
    if (installed.empty()) std::cout << "no soundfont installed\n";
    // A chosen soundfont that lies outside the installed ones gets no line here; the show command
    // names it.
    for (const std::string& path : installed) {
        std::error_code ec;
        // Compares the files themselves, so a link to the default counts as the default too. With
        // the error code passed, a file that cannot be examined gives false instead of an
        // exception.
        const bool isDefault = !fallback.empty() && std::filesystem::equivalent(path, fallback, ec);
        std::cout << path << (isDefault ? "  (default)" : "") << (path == chosen ? "  (chosen)" : "") << "\n";
    }
    return 0;
}

int listEncodings() {
    for (const auto& choice : song::lyricEncodingChoices())
        std::cout << choice.name << "  " << choice.caption << "\n";
    return 0;
}

// Tells three cases apart: nothing saved or a negative number is the default; a saved number
// without a device in force is shown with a note; otherwise number and name. The saved number is
// kept in the text even when its device is gone, so the user sees what the settings hold.
std::string shownDevice(DeviceDirection d) {
    const auto saved = gui::savedDevice(d);
    if (!saved || *saved < 0) return "default (" + gui::deviceName(d, -1) + ")";
    const int inForce = gui::deviceInForce(d);
    if (inForce < 0) return std::to_string(*saved) + " (no such device now: the default is used)";
    return std::to_string(*saved) + " " + gui::deviceName(d, *saved);
}

int show() {
    std::cout << "playback device: " << shownDevice(DeviceDirection::Playback) << "\n";
    std::cout << "recording device: " << shownDevice(DeviceDirection::Recording) << "\n";
    // An empty setting stands for the system's folder, which is what setTempFolder stores for
    // default.
    const std::string folder = gui::TempFolderSetting();
    std::cout << "temporary folder: "
              << (folder.empty() ? gui::SystemTempFolder() + " (the system's)" : folder) << "\n";
    const std::string soundfont = music::savedSoundfont();
    if (soundfont.empty())
        std::cout << "soundfont: default (" << music::defaultSoundfont() << ")\n";
    else if (const std::string problem = music::soundfontFileProblem(soundfont); !problem.empty())
        std::cout << "soundfont: " << soundfont << " (cannot be used: the default plays. " << problem
                  << ")\n";
    else
        std::cout << "soundfont: " << soundfont << "\n";
    std::cout << "lyric encoding: " << gui::readLyricEncoding(gui::settingsIniPath()) << "\n";
    return 0;
}

// Stores -1 for default. Other values must be the number of a device present now, as the devices
// command prints it.
int setDevice(DeviceDirection d, const std::string& value) {
    int device = -1;
    if (value != "default") {
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), device);
        // One entry of the list is the default and not a device, hence the minus one: four entries
        // leave three devices, and 0 to 2 are accepted.
        const int count = static_cast<int>(gui::deviceEntries(d).size()) - 1;
        // The end check refuses trailing characters: 2x parses as 2 but stops before the x. A
        // number too large for int is caught by ec, and a minus sign, which from_chars accepts, by
        // the test for negatives.
        if (ec != std::errc() || end != value.data() + value.size() || device < 0 || device >= count)
            return fail("no " + std::string(label(d)) + " device " + value + " (see lyrovia-config devices)");
    }
    // Both directions are saved in one call, so the one not being set is read back and written
    // again unchanged. If it was never saved, it becomes -1, the default.
    const int input =
        d == DeviceDirection::Recording ? device : gui::savedDevice(DeviceDirection::Recording).value_or(-1);
    const int output =
        d == DeviceDirection::Playback ? device : gui::savedDevice(DeviceDirection::Playback).value_or(-1);
    if (!gui::saveDevices(input, output)) return fail("the settings cannot be written");
    return 0;
}

int setTempFolder(const std::string& value) {
    std::string folder = value == "default" ? std::string() : value;
    if (!folder.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) return fail("no folder " + folder);
        // Made absolute because the program that reads the setting may run from another directory,
        // where a relative name would lead elsewhere.
        folder = std::filesystem::absolute(folder, ec).string();
    }
    if (!gui::SetTempFolderSetting(folder)) return fail("the settings cannot be written");
    return 0;
}

int setSoundfont(const std::string& value) {
    std::string path = value == "default" ? std::string() : value;
    if (!path.empty()) {
        // The same check show uses. It runs before anything is saved, so a refused file leaves the
        // old setting in place, and its text is passed on as the error.
        if (const std::string problem = music::soundfontFileProblem(path); !problem.empty())
            return fail(problem);
        std::error_code ec;
        path = std::filesystem::absolute(path, ec).string();
    }
    if (!music::saveSoundfont(path)) return fail("the settings cannot be written");
    return 0;
}

int setLyricEncoding(const std::string& value) {
    // An unknown name is refused before the settings file is touched, so the earlier encoding
    // stays.
    if (!gui::isLyricEncodingChoice(value))
        return fail("no lyric encoding " + value + " (see lyrovia-config encodings)");
    if (!gui::writeLyricEncoding(gui::settingsIniPath(), value))
        return fail("the settings cannot be written");
    return 0;
}

}  // namespace

// Each command is matched together with its exact number of arguments. A surplus word, a missing
// value or an unknown setting name therefore matches nothing and falls through to the usage text
// and status 2.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        usage(std::cout);
        return 0;
    }
    if (args.size() == 1 && args[0] == "devices") return listDevices();
    if (args.size() == 1 && args[0] == "soundfonts") return listSoundfonts();
    if (args.size() == 1 && args[0] == "encodings") return listEncodings();
    if (args.size() == 1 && args[0] == "show") return show();
    if (args.size() == 3 && args[0] == "set") {
        const std::string& what = args[1];
        const std::string& value = args[2];
        if (what == "playback") return setDevice(DeviceDirection::Playback, value);
        if (what == "recording") return setDevice(DeviceDirection::Recording, value);
        if (what == "temp-folder") return setTempFolder(value);
        if (what == "soundfont") return setSoundfont(value);
        if (what == "lyric-encoding") return setLyricEncoding(value);
    }
    usage(std::cerr);
    return 2;
}
