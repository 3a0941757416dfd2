// The vocal synchronisation settings: the playback-start offset (steps of 300 ms, negative: the voice
// first) and the rewind/forward adjustment (seconds), kept for each performance file in its own section of
// the INI file, or once for every performance in the user's preferences when the singer asks for the same
// settings everywhere. Read and written at the moment of use. GUI thread only.
#pragma once

#include <string>

namespace lyrovia::gui {

constexpr int kPlaybackDistanceLimit = 20;  // the offset's steps run -20 ... 20
constexpr int kRewindAdjustLimit = 10;      // the adjustment runs -10 ... 10

struct SyncSliders {
    int playbackDistance = 0;
    int rewindAdjust = 0;
    // Synchronisation is on when either is not 0.
    bool on() const { return playbackDistance != 0 || rewindAdjust != 0; }
    friend bool operator==(const SyncSliders&, const SyncSliders&) = default;
};

struct SyncRead {
    SyncSliders sliders;
    bool useSame = false;
    // A value was there but could not be read: it counts as 0, and the user is told.
    bool failed = false;
};

// True for a performance file (".pfc", any case).
bool isPerformanceFile(const std::string& path);

// The settings for openFile (empty: no file open): the shared pair when the same settings are used for
// all, else the performance's own pair (0 and 0 for a file that is not a performance). Values out of the
// sliders' ranges are brought into them.
SyncRead readSyncSettings(const std::string& iniFile, const std::string& openFile);

// Stores whether the same settings serve every performance, and the pair: shared when they do, else in
// openFile's section when it is a performance. False when something could not be written.
bool writeSyncSettings(const std::string& iniFile, const std::string& openFile, bool useSame,
                       const SyncSliders& sliders);

}  // namespace lyrovia::gui
