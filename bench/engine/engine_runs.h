// What the benchmark's child process does with the engine: play a song through the offline output (the
// render path of the audio device, without a device thread) as fast as the machine allows, to its end
// or to its first sound.
#pragma once

#include <string>

// Plays the song to its end. Exit status of the child: 0 when the song played and ended.
int renderSong(const std::string& songPath);
// Plays the song until the engine has rendered its first sample that is not silence, then ends the
// process at once.
int renderToFirstSound(const std::string& songPath);
