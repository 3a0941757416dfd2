// The burn library, loaded from the program's folder the first time the Burn command runs and kept until
// exit, bound export by export. The pointers are process-wide; the burn window and its progress window
// call the library through burnLibrary(). GUI thread only, except where the library's own header allows
// a call from its burn thread.
#pragma once

#include "discora/discora.h"

#include <string>

namespace lyrovia::gui {

struct BurnExports {
    decltype(&::StartDeviceEnumerationXP) StartDeviceEnumerationXP = nullptr;
    decltype(&::GetNextDeviceInfoXP) GetNextDeviceInfoXP = nullptr;
    decltype(&::EndDeviceEnumerationXP) EndDeviceEnumerationXP = nullptr;
    decltype(&::SetActiveDiskRecorderXP) SetActiveDiskRecorderXP = nullptr;
    decltype(&::GetCDInfo) GetCDInfo = nullptr;
    decltype(&::IsCDBurningXPPossible) IsCDBurningXPPossible = nullptr;
    decltype(&::StartCDBurningXP) StartCDBurningXP = nullptr;
    decltype(&::GetCDBurningStatusXP) GetCDBurningStatusXP = nullptr;
    decltype(&::StopCDBurningXP) StopCDBurningXP = nullptr;
    decltype(&::StartKeepingTrackOfFiles) StartKeepingTrackOfFiles = nullptr;
    decltype(&::AddToBeBurned) AddToBeBurned = nullptr;
    decltype(&::CheckAndGetModifiedFileName) CheckAndGetModifiedFileName = nullptr;
    decltype(&::StopKeepingTrackOfFiles) StopKeepingTrackOfFiles = nullptr;
};

constexpr const char* kBurnLibraryName = "libDiscora.so";

// The bound exports (all null until BindBurnLibraries succeeded).
BurnExports& burnLibrary();

// Loads the library from the program's folder and binds every export; true when all are there. Once it
// has succeeded later calls return true at once. On failure the library is let go and nothing is bound.
bool BindBurnLibraries();
// Lets the library go (at the main window's end); errors are ignored.
void FreeBurnLibraries();

}  // namespace lyrovia::gui
