// Encoding a wave file to MP3 from a command-line tool, with either encoder: the work runs on a thread of
// its own while the caller's thread shows its percentage and turns a stop signal into the encoder's stop.
// A stopped or failed encoding leaves no MP3 behind. Used by lyrovia-mp3 and lyrovia-export.
#pragma once

#include <functional>
#include <string>

namespace lyrovia::tools {

// Runs work on a thread of its own; every 100 ms shows percent() through show (below 100) and, once a
// stop signal has come, calls stop(). Returns work's result, showing 100 when it is 0.
int runWithProgress(const std::function<int()>& work, const std::function<int()>& percent,
                    const std::function<void()>& stop, const std::function<void(int)>& show);

// 0, or the MP3 result code (mp3_results.h) of the failure; detail says more when there is more to say.
int encodeWaveToMp3(const std::string& wave, const std::string& mp3, int kbps, bool lame,
                    const std::function<void(int)>& show, std::string& detail);

}  // namespace lyrovia::tools
