#include "engine/src/engine_instance.h"
#include "engine/src/mix_job.h"
#include "platform/audio/wave_file_reader.h"
#include "platform/audio/wave_mix.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

using namespace lyrovia;

namespace {
// Job paths fit the 260-character fields callers size their buffers by. A longer one is refused rather
// than cut: the cut path would name another file, and the output would overwrite it.
bool fitsPathField(const char* path) { return strnlen(path, ZEL_PATH_CHARS) < ZEL_PATH_CHARS; }
}  // namespace

void runMixJob(ZelMixJob& job) {
    job.total = std::max(GetWaveDataSize(job.first.c_str()), GetWaveDataSize(job.second.c_str()));
    audio::WaveMixHooks hooks;
    hooks.progress = [&job](std::uint64_t written) { job.reportWritten(written); };
    hooks.cancelled = [&job] { return job.cancel.load(std::memory_order_relaxed) != 0; };
    const bool ok = audio::mixWaveFiles(job.first, job.second, job.output, hooks);
    (ok ? job.done : job.failed).store(1, std::memory_order_release);
}

ZEL_MIX_HANDLE zelMixWaves(const char* first, const char* second, const char* output) {
    if (!first || !second || !output) return nullptr;
    if (!fitsPathField(first) || !fitsPathField(second) || !fitsPathField(output)) return nullptr;
    auto* job = new (std::nothrow) ZelMixJob;
    if (!job) return nullptr;
    try {
        job->first = first;
        job->second = second;
        job->output = output;
        job->worker = std::thread([job] { runMixJob(*job); });
    } catch (const std::exception&) {  // no memory or no thread
        delete job;
        return nullptr;
    }
    return job;
}

ZEL_RESULT zelGetMixingProgress(ZEL_MIX_HANDLE job, int32_t* percent) {
    if (!job) return ZEL_NO_HANDLE;
    // Read the outcome first: a worker that has finished has also stored its last progress.
    const bool done = job->done.load(std::memory_order_acquire) != 0;
    const bool failed = job->failed.load(std::memory_order_acquire) != 0;
    if (percent) *percent = job->progress.load(std::memory_order_relaxed);
    if (done) return ZEL_MIX_DONE;
    if (failed) return ZEL_MIX_FAILED;
    return ZEL_OK;
}

ZEL_RESULT zelCloseDownMixing(ZEL_MIX_HANDLE job) {
    if (!job) return ZEL_NO_HANDLE;
    job->cancel.store(1, std::memory_order_relaxed);
    if (job->worker.joinable()) job->worker.join();
    delete job;
    return ZEL_OK;
}

uint32_t GetWaveDataSize(const char* path) {
    if (!path) return 0;
    riff::RiffFile file;
    audio::WaveFileInfo info;
    if (audio::openWaveFile(file, path, 4096, info, false) != audio::WaveFileError::None) return 0;
    if (info.fmtChunkSize < 16) return 0;
    // Any other format than PCM states its extra bytes, which the chunk must hold.
    if (info.format.formatTag != audio::kWaveFormatPcm &&
        (info.fmtChunkSize < audio::WaveFormat::kSize ||
         audio::WaveFormat::kSize + info.format.extraSize > info.fmtChunkSize))
        return 0;
    return info.dataSize;
}
