// The engine library, loaded at start from the program's folder and bound export by export. The
// pointers are process-wide: every window calls the engine through engine(). Tests may replace single
// pointers (to make an export fail) after binding. GUI thread only.
#pragma once

#include "zeldmus32/zeldmus32.h"

#include <string>

namespace lyrovia::gui {

struct EngineExports {
    decltype(&::zelCheckDirectXVersion) zelCheckDirectXVersion = nullptr;
    decltype(&::zelInit) zelInit = nullptr;
    decltype(&::zelPlay) zelPlay = nullptr;
    decltype(&::zelPause) zelPause = nullptr;
    decltype(&::zelStop) zelStop = nullptr;
    decltype(&::zelCloseDown) zelCloseDown = nullptr;
    decltype(&::zelSetTempo) zelSetTempo = nullptr;
    decltype(&::zelSetTransposition) zelSetTransposition = nullptr;
    decltype(&::zelSetInstrument) zelSetInstrument = nullptr;
    decltype(&::zelSetGlobalVolume) zelSetGlobalVolume = nullptr;
    decltype(&::zelSetVolume) zelSetVolume = nullptr;
    decltype(&::zelGetTime) zelGetTime = nullptr;
    decltype(&::zelRewindToRepeat) zelRewindToRepeat = nullptr;
    decltype(&::zelFastForward) zelFastForward = nullptr;
    decltype(&::zelRewind) zelRewind = nullptr;
    decltype(&::zelGetTempo) zelGetTempo = nullptr;
    decltype(&::zelGetLength) zelGetLength = nullptr;
    decltype(&::zelResetPaused) zelResetPaused = nullptr;
    decltype(&::zelSetTimingDisplayMode) zelSetTimingDisplayMode = nullptr;
    decltype(&::zelGetFileDuration) zelGetFileDuration = nullptr;
    decltype(&::zelProcessMessage) zelProcessMessage = nullptr;
    decltype(&::zelGetDirectMusicDevice) zelGetDirectMusicDevice = nullptr;
    decltype(&::zelIsPlaying) zelIsPlaying = nullptr;
    decltype(&::zelGetProgress) zelGetProgress = nullptr;
    // The mixing exports are used by the export windows.
    decltype(&::zelMixWaves) zelMixWaves = nullptr;
    decltype(&::zelGetMixingProgress) zelGetMixingProgress = nullptr;
    decltype(&::zelCloseDownMixing) zelCloseDownMixing = nullptr;
    decltype(&::zelGetWaveFormat) zelGetWaveFormat = nullptr;
    decltype(&::GetWaveDataSize) GetWaveDataSize = nullptr;
    decltype(&::zelChangeWndForMessages) zelChangeWndForMessages = nullptr;
    decltype(&::zelSendNoteMessage) zelSendNoteMessage = nullptr;
    decltype(&::zelSetPlaybackDevice) zelSetPlaybackDevice = nullptr;
};

constexpr const char* kEngineLibraryName = "libZELDMUS32.so";

// The bound exports (all null until LoadEngineLibrary succeeded).
EngineExports& engine();

// Loads the library from folder (ending in "/") and binds all 32 exports in their fixed order. False
// when it cannot be loaded or any export is missing; on a missing export the library stays loaded.
bool LoadEngineLibrary(const std::string& folder);
// Frees the library if it is loaded and forgets its handle and pointers.
void UnloadEngineLibrary();
// The start-up message for a failed load: a library file that is there but unusable reads as corrupt.
std::string engineLoadFailureText(const std::string& folder);

}  // namespace lyrovia::gui
