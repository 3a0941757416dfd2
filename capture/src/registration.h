// What registering the plug-in writes: the effect in the audio-effect list of media objects, and both
// classes with their program identifiers and the plug-in's own full path.
#pragma once

#include "platform/com/class_registration.h"
#include "platform/com/result.h"

#include <string>

namespace lyrovia::wavetap {

const com::ClassRegistration& effectRegistration();
const com::ClassRegistration& pageRegistration();

// The full path of the library holding this code; empty when it cannot be told.
std::string ownLibraryPath();

// The media-object entry's own failure is not reported: the classes are what creating the effect needs.
com::HResult registerWavetap();
// Always S_OK: a half-removed registration is no reason to stop the program's shutdown.
com::HResult unregisterWavetap();

}  // namespace lyrovia::wavetap
