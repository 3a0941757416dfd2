// Wavetap: an in-place audio effect that passes audio through unchanged and writes it to a wave file,
// served as a component plug-in (libWavetap.so) and created by class id.
//
// The plug-in exports only these four (signatures in platform/com/create_instance.h), found with dlsym:
//   DllRegisterServer    writes the registration entries; GUI thread; blocks on file I/O.
//   DllUnregisterServer  removes them, always S_OK; GUI thread; blocks on file I/O.
//   DllGetClassObject    the factory of the effect or of its property page; any thread; does not block.
//   DllCanUnloadNow      S_OK when no object and no server lock is left; any thread; does not block.
//
// A host registers the plug-in once, then creates the effect with com::createInstance(CLSID_Wavetap, ...),
// sets its media types, hands it the file name through ICaptureParams and runs audio through
// IMediaObjectInPlace::Process (or ProcessInput/ProcessOutput). The file is created with the first audio
// after a name was given and completed (sizes and "fact") when the effect is flushed, frees its streaming
// resources or is released.
//
// Threads: every interface may be called from any thread. Process is meant for the render thread: it
// takes no blocking lock and allocates nothing except when it starts a new file (opening the file and
// its I/O buffer); file writes go through that buffer. ICaptureParams holds a short lock to copy the
// name. The IMediaObject methods serialise on the object's lock and may block on file I/O (Flush,
// FreeStreamingResources and the final Release complete the file).
#pragma once

#include "platform/com/unknown.h"

#include <cstdint>

namespace lyrovia::wavetap {

inline constexpr com::Guid CLSID_Wavetap = com::guid("6BB59995-04E6-4615-AC51-F1ED5716E049");
inline constexpr com::Guid IID_ICaptureParams = com::guid("64314188-8ADF-46E8-A516-2CA98F8481C8");
inline constexpr com::Guid CLSID_WavetapPropertyPage = com::guid("BEC44EBD-A3DD-468F-870B-10D5FBB14C55");

// The plug-in's file in the program's folder.
inline constexpr char kLibraryFileName[] = "libWavetap.so";

// The parameter block, also the effect's saved settings (264 bytes, little-endian reserved value).
struct CaptureParams {
    std::uint32_t reserved = 0;  // always 0
    // The wave file's path, zero-terminated. The effect keeps at most 255 characters of it.
    char fileName[260] = {};
};
static_assert(sizeof(CaptureParams) == 264);
inline constexpr std::uint32_t kCaptureParamsSize = 264;
inline constexpr std::uint32_t kMaxFileNameLength = 255;

struct ICaptureParams : com::IUnknown {
    // Takes the file name for the next file the effect starts; an open file keeps its name.
    // E_POINTER for null. Any thread; holds the name lock briefly; not real-time safe (traces).
    virtual com::HResult SetAllParameters(const CaptureParams* params) = 0;
    // Fills reserved 0 and the current name. E_POINTER for null. Any thread.
    virtual com::HResult GetAllParameters(CaptureParams* params) = 0;

protected:
    ~ICaptureParams() = default;
};

}  // namespace lyrovia::wavetap
