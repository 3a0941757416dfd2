#include "app/services/engine_library.h"

#include "platform/fs/fs.h"
#include "platform/messages/trace.h"

#include <dlfcn.h>

namespace lyrovia::gui {
namespace {

EngineExports g_exports;
void* g_library = nullptr;

template <typename Pointer> bool bind(Pointer& slot, const char* name) {
    slot = reinterpret_cast<Pointer>(dlsym(g_library, name));
    if (!slot) messages::tracef("engine export %s is missing", name);
    return slot != nullptr;
}

}  // namespace

EngineExports& engine() { return g_exports; }

bool LoadEngineLibrary(const std::string& folder) {
    // Kept mapped after dlclose: the synthesizer's own libraries register types that cannot be registered
    // twice in a process, so a reload must find the same copy.
    if (!g_library)
        g_library = dlopen((folder + kEngineLibraryName).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!g_library) {
        messages::tracef("engine library: %s", dlerror());
        return false;
    }
    EngineExports& e = g_exports;
    // Every name is looked up even after a miss, so the trace lists all that are missing.
    bool all = true;
    all &= bind(e.zelCheckDirectXVersion, "zelCheckDirectXVersion");
    all &= bind(e.zelInit, "zelInit");
    all &= bind(e.zelPlay, "zelPlay");
    all &= bind(e.zelPause, "zelPause");
    all &= bind(e.zelStop, "zelStop");
    all &= bind(e.zelCloseDown, "zelCloseDown");
    all &= bind(e.zelSetTempo, "zelSetTempo");
    all &= bind(e.zelSetTransposition, "zelSetTransposition");
    all &= bind(e.zelSetInstrument, "zelSetInstrument");
    all &= bind(e.zelSetGlobalVolume, "zelSetGlobalVolume");
    all &= bind(e.zelSetVolume, "zelSetVolume");
    all &= bind(e.zelGetTime, "zelGetTime");
    all &= bind(e.zelRewindToRepeat, "zelRewindToRepeat");
    all &= bind(e.zelFastForward, "zelFastForward");
    all &= bind(e.zelRewind, "zelRewind");
    all &= bind(e.zelGetTempo, "zelGetTempo");
    all &= bind(e.zelGetLength, "zelGetLength");
    all &= bind(e.zelResetPaused, "zelResetPaused");
    all &= bind(e.zelSetTimingDisplayMode, "zelSetTimingDisplayMode");
    all &= bind(e.zelGetFileDuration, "zelGetFileDuration");
    all &= bind(e.zelProcessMessage, "zelProcessMessage");
    all &= bind(e.zelGetDirectMusicDevice, "zelGetDirectMusicDevice");
    all &= bind(e.zelIsPlaying, "zelIsPlaying");
    all &= bind(e.zelGetProgress, "zelGetProgress");
    all &= bind(e.zelMixWaves, "zelMixWaves");
    all &= bind(e.zelGetMixingProgress, "zelGetMixingProgress");
    all &= bind(e.zelCloseDownMixing, "zelCloseDownMixing");
    all &= bind(e.zelGetWaveFormat, "zelGetWaveFormat");
    all &= bind(e.GetWaveDataSize, "GetWaveDataSize");
    all &= bind(e.zelChangeWndForMessages, "zelChangeWndForMessages");
    all &= bind(e.zelSendNoteMessage, "zelSendNoteMessage");
    all &= bind(e.zelSetPlaybackDevice, "zelSetPlaybackDevice");
    return all;
}

void UnloadEngineLibrary() {
    if (g_library) dlclose(g_library);
    g_library = nullptr;
    g_exports = EngineExports{};
}

std::string engineLoadFailureText(const std::string& folder) {
    if (fs::fileExists(folder + kEngineLibraryName))
        return "ERROR : ZELDMUS32.DLL could not be loaded, It may be corrupt!";
    return "ERROR : ZELDMUS32.DLL is missing";
}

}  // namespace lyrovia::gui
