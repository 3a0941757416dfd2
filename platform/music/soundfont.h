// Which GM soundfont the software synth loads: the one a tool was told to use, else LYROVIA_SOUNDFONT,
// else the one the user chose (a setting kept with the program's preferences, read each time a synth
// starts, so a new choice counts from the next song), else the system's default. A file that is missing
// or is not a soundfont is passed over for the next. The soundfonts installed on the system are listed
// for the user to choose from.
#pragma once

#include <string>
#include <vector>

namespace lyrovia::music {

constexpr const char* kSoundfontSettingValue = "Soundfont";

// Sets the soundfont this process is to use whatever the settings say (empty: none set). Control thread.
void setSoundfontSetting(const std::string& path);

// The user's chosen soundfont as stored (empty: none chosen, the default is used).
std::string savedSoundfont();
// Stores the user's choice (empty: back to the default). False when the settings cannot be written.
bool saveSoundfont(const std::string& path);

// Why the file at path cannot be loaded as a soundfont, in words; empty when it looks like one (it is
// there and starts as a soundfont does). Reads the file's first bytes.
std::string soundfontFileProblem(const std::string& path);

// The system's default GM soundfont: the first of the standard Debian files that looks like a soundfont.
// Empty when there is none.
std::string defaultSoundfont();

// The folders searched for installed soundfonts: the system's (/usr/share/sounds/sf2, sf3,
// /usr/share/soundfonts, /usr/local/share/soundfonts) and the user's ($XDG_DATA_HOME/soundfonts).
std::vector<std::string> soundfontFolders();
// The soundfont files (.sf2, .sf3) in folders, by path; a file reached by several names (the Debian
// default-GM.sf2 link) is listed once, under the first of them.
std::vector<std::string> installedSoundfonts(const std::vector<std::string>& folders = soundfontFolders());

// The soundfont to load as described above. Empty when there is none.
std::string findSoundfont();

}  // namespace lyrovia::music
