/*
 * Checks that the source is a PCM wave and that its converted data would fit, then runs a
 * conversion job and polls it until it ends. The source is opened here just to read its format and
 * size, and the job gets its path instead. While polling, the job's percent goes to the status
 * record and an abort becomes a cancel.
 */
#include "burn/src/cd_audio_conversion.h"

#include "burn/src/burn_status.h"
#include "platform/audio/pcm_convert.h"
#include "platform/audio/wave_file_reader.h"
#include "platform/fs/fs.h"

#include <chrono>
#include <thread>

namespace lyrovia::discora {

WaveFormat cdAudioFormat() { return makePcmFormat(44100, 2, 16); }

int convertToCdAudio(const std::string& source, const std::string& target) {
    riff::RiffFile file;
    audio::WaveFileInfo info;
    if (audio::openWaveFile(file, source, 65536, info, true) != audio::WaveFileError::None ||
        !audio::isPlayablePcm(info.format)) {
        fs::removeFile(target);
        return 1;
    }
    file.close();
    const WaveFormat cd = cdAudioFormat();
    // Room for the converted data, counted in whole seconds of the source plus one.
    const std::uint64_t seconds =
        info.dataSize / (std::uint64_t(info.format.samplesPerSec) * info.format.blockAlign) + 1;
    // A 10.5 s source at 22,050 Hz, 16-bit mono holds 463,050 bytes: 10 whole seconds plus one is
    // 11, times 176,400 bytes is 1,894 KiB.
    const std::uint64_t neededKiB = seconds * cd.avgBytesPerSec / 1024;
    const auto free = fs::freeSpace(fs::folderOf(target));
    // When the free space can't be read, the check is passed over and the conversion is tried.
    if (free && *free / 1024 < neededKiB) {
        fs::removeFile(target);
        return 2;
    }
    auto job = audio::PcmConversionJob::start(source, target, cd);
    if (!job) {
        fs::removeFile(target);
        return 4;
    }
    while (job->state() == audio::PcmConversionJob::State::Running) {
        // A cancel does not leave the loop; polling goes on until the job itself stops running.
        if (aborted()) job->cancel();
        status().doneUnits.store(job->percent(), std::memory_order_relaxed);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    job->wait();
    switch (job->state()) {
    case audio::PcmConversionJob::State::Done:
        status().doneUnits.store(100);
        return 0;
    case audio::PcmConversionJob::State::Cancelled:
        return 3;
    default:
        fs::removeFile(target);
        return 4;
    }
}

}  // namespace lyrovia::discora
