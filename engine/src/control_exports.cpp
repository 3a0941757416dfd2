#include "engine/src/engine_instance.h"

using namespace lyrovia;

namespace {

// A message for "now": reference time 0 lies in the past, so it takes effect at once. Stamped with
// the performance's own graph, so the song's tools do not see the engine's own controls.
music::PMsgPtr immediateMessage(music::Performance& perf, std::uint32_t type, std::uint32_t pchannel) {
    auto m = perf.allocPMsg(64);
    m->type = type;
    m->flags = music::PMSGF_REFTIME;
    m->referenceTime = 0;
    m->pchannel = pchannel;
    m->group = 0xFFFFFFFF;
    perf.graph().stampPMsg(*m);
    return m;
}

}  // namespace

extern "C" {

ZEL_RESULT zelSetTempo(ZEL_HANDLE handle, double factor) {
    if (!handle || !handle->manager) return ZEL_FAILED;
    handle->tempo = factor;
    if (music::Performance* perf = handle->performance()) perf->setMasterTempo(static_cast<float>(factor));
    return ZEL_OK;
}

ZEL_RESULT zelGetTempo(ZEL_HANDLE handle, double* factor) {
    if (!handle || !handle->manager) return ZEL_FAILED;
    music::Performance* perf = handle->performance();
    if (factor && perf) *factor = static_cast<double>(perf->masterTempo());
    return ZEL_OK;
}

ZEL_RESULT zelSetTransposition(ZEL_HANDLE handle, int16_t semitones) {
    if (!handle) return ZEL_E_FAIL;
    music::Performance* perf = handle->performance();
    if (!perf) return ZEL_OK;
    for (std::uint32_t pch = 0; pch < ZEL_MAX_TRACKS; ++pch) {
        if (pch == 9) continue;  // the drum channel
        auto m = immediateMessage(*perf, music::PMSGT_TRANSPOSE, pch);
        m->transposition = semitones;
        m->mergeIndex = 0;
        perf->sendPMsg(std::move(m));
    }
    return ZEL_OK;
}

ZEL_RESULT zelSetVolume(ZEL_HANDLE handle, const int16_t* volumes) {
    if (!handle || !handle->manager) return ZEL_FAILED;
    if (!volumes) return ZEL_OK;
    for (int i = 0; i < ZEL_MAX_TRACKS; ++i)
        handle->volumes[i] = volumes[i];
    music::Performance* perf = handle->performance();
    if (!perf) return ZEL_OK;
    for (std::uint32_t pch = 0; pch < ZEL_MAX_TRACKS; ++pch) {
        if (volumes[pch] < 0) continue;
        auto m = immediateMessage(*perf, music::PMSGT_MIDI, pch);
        m->status = 0xB0;
        m->byte1 = 7;
        m->byte2 = static_cast<std::uint8_t>(volumes[pch] & 0xFF);
        perf->sendPMsg(std::move(m));
    }
    return ZEL_OK;
}

ZEL_RESULT zelSetGlobalVolume(ZEL_HANDLE handle, int32_t hundredthsDb) {
    if (!handle || !handle->manager) return ZEL_FAILED;
    if (music::Performance* perf = handle->performance()) perf->setMasterVolume(hundredthsDb);
    handle->masterVolume = hundredthsDb;
    return ZEL_OK;
}

ZEL_RESULT zelSetInstrument(ZEL_HANDLE handle, int32_t pchannel, uint8_t program) {
    if (!handle) return ZEL_FAILED;
    if (!handle->instruments) return ZEL_OK;
    if (program == 255) return ZEL_OK;
    // The table has one entry per PChannel; anything beyond it is refused rather than written.
    if (pchannel < 0 || pchannel >= ZEL_MAX_TRACKS) return ZEL_FAILED;
    handle->instruments[pchannel] = program;
    music::Performance* perf = handle->performance();
    if (!perf) return ZEL_OK;
    auto m = immediateMessage(*perf, music::PMSGT_PATCH, static_cast<std::uint32_t>(pchannel));
    m->instrument = program;
    perf->sendPMsg(std::move(m));
    return ZEL_OK;
}

ZEL_RESULT zelSendNoteMessage(ZEL_HANDLE handle, int32_t pchannel, uint8_t note, int32_t duration,
                              uint8_t velocity) {
    if (!handle) return ZEL_FAILED;
    music::Performance* perf = handle->performance();
    if (!perf) return ZEL_FAILED;
    auto m = perf->allocPMsg(80);
    m->type = music::PMSGT_NOTE;
    m->flags = music::PMSGF_MUSICTIME;
    m->musicTime = 0;
    m->referenceTime = 0;
    m->pchannel = static_cast<std::uint32_t>(pchannel);
    m->group = 0xFFFFFFFF;
    m->duration = duration;
    m->velocity = velocity;
    m->noteFlags = music::NOTEF_NOTEON;
    m->timeRange = 250;
    m->durRange = 5;
    m->velRange = 0;
    m->playModeFlags = 0;
    m->midiValue = note;
    if (!perf->graph().stampPMsg(*m)) return ZEL_FAILED;
    return perf->sendPMsg(std::move(m)) ? ZEL_OK : ZEL_FAILED;
}

}  // extern "C"
