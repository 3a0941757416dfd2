// The device and conversion service the program relies on: wave device counts and names, the system's
// preferred devices, and wave file conversion to another PCM format in the background.
//
// These names are also exported by the mixer library with other contracts, so they live in this
// namespace rather than in the flat C symbol space. Any thread; none of them blocks on a conversion.
#pragma once

#include "platform/audio/wave_format.h"

#include <cstdint>

namespace lyrovia::audio::service {

constexpr int kDescriptionChars = 256;
constexpr int ACM_STATUS_DONE = 1000;
constexpr int ACM_STATUS_FAILED = 1001;

using ConversionHandle = std::uintptr_t;

int GetNumberOfOutputDevices();
int GetNumberOfInputDevices();
// 0 and the name (cut to 255 characters) in text[256]; nonzero for an unknown device or no buffer.
int GetOutputDeviceDescription(int device, char* text);
int GetInputDeviceDescription(int device, char* text);
// 0 and the preferred device's number; nonzero when there is no device.
int GetPreferredOutputDeviceIndex(int* device);
int GetPreferredInputDeviceIndex(int* device);

// Starts converting `source` into a complete wave file at `target` in `format` (PCM, 8 or 16 bits).
// Nonzero handle, or 0 when it did not start.
ConversionHandle ACMBeginConvertPCMEx(const char* source, const char* target, const WaveFormat* format);
// ACM_STATUS_DONE, ACM_STATUS_FAILED, or the percent (0..100) while running, also written to *percent.
int GetACMStatus(ConversionHandle handle, int* percent);
// Stops the conversion (the partial target is deleted by the worker) and forgets the handle.
void AbortACMConversion(ConversionHandle handle);

}  // namespace lyrovia::audio::service
