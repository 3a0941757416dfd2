// Recording from a wave input device into a temporary wave file that replaces the target at the end, with
// the monitor: a second output that plays the input back, three buffers behind, with the echo.
#include "platform/audio/wave_file_reader.h"
#include "platform/fs/fs.h"
#include "platform/fs/write_beside.h"
#include "platform/messages/trace.h"
#include "wave/include/zelwave/zelwave.h"
#include "wave/src/wave_state.h"

#include <cstdio>
#include <cstring>

using namespace lyrovia;
using audio::MmResult;

namespace zelwave {

namespace {

constexpr std::size_t kFileBufferBytes = 65536;
constexpr std::int64_t kMinFreeKB = 100;

// The reset takes the buffers back from the device so they can be unprepared and freed. The shared
// echo line is left to the caller.
void closeMonitor(MonitorOutput& m) {
    if (m.device) {
        m.device->reset();
        for (auto& b : m.buffers)
            if (b.header) m.device->unprepare(b.header.get());
        m.device->close();
        m.device.reset();
    }
    freeBuffers(m.buffers);
    m.bufferCount = 0;
}

// Uses the recording's format and buffer size, so one input block fills one output buffer, and the
// recording's window, so the monitor's messages reach ProcessWavePlayMsg. A false return leaves
// neither device nor buffers behind; true with monitorUnavailable set means there was no memory
// for the echo.
bool openMonitor(WaveRecording& r, messages::Handle window) {
    MonitorOutput& m = r.monitor;
    m.bufferCount = allocateBuffers(m.buffers, kBufferCount, r.bufferSize);
    if (m.bufferCount == 0) {
        errorBox("Cannot Allocate Enough Play Buffers");
        return false;
    }
    const int device = state().settings.playbackDevice;
    if (audio::WaveOut::query(device, r.format) != MmResult::NoError ||
        audio::WaveOut::open(m.device, device, r.format, window) != MmResult::NoError) {
        freeBuffers(m.buffers);
        m.bufferCount = 0;
        return false;
    }
    for (int i = 0; i < m.bufferCount; ++i) {
        if (m.device->prepare(m.buffers[std::size_t(i)].header.get()) != MmResult::NoError) {
            ownedBox(window, "Cannot Prepare Play Buffers");
            closeMonitor(m);
            return false;
        }
    }
    state().echo = EchoLine::create(r.format.samplesPerSec, r.format.channels);
    if (!state().echo) {
        errorBox("Cannot Allocate Echo Buffer");
        closeMonitor(m);
        r.monitorUnavailable = true;
        return true;  // the recording goes on without the monitor
    }
    return true;
}

void discardTempFile(WaveRecording& r) {
    if (r.file.isOpen()) r.file.close();
    if (!r.tempPath.empty()) fs::removeFile(r.tempPath);
    r.tempPath.clear();
}

// Leaves the file at the first data byte, with the RIFF and data chunks still open;
// finishRecording closes them. On false the caller must run discardTempFile, since the file may
// already exist.
bool createTempFile(WaveRecording& r) {
    r.tempPath = fs::createUniqueTempFile(fs::tempFolder(), "WW");
    if (r.tempPath.empty()) return false;
    if (!r.file.open(r.tempPath, riff::OpenMode::Create, kFileBufferBytes)) return false;
    r.riffChunk = {};
    r.riffChunk.formType = audio::kWaveForm;
    riff::ChunkInfo fmt;
    fmt.id = audio::kFmtChunk;
    const auto raw = r.format.toBytes();
    if (!r.file.createChunk(r.riffChunk, riff::CreateRiff) || !r.file.createChunk(fmt) ||
        r.file.write(raw.data(), raw.size()) != std::int64_t(raw.size()) || !r.file.ascend(fmt))
        return false;
    r.dataChunk = {};
    r.dataChunk.id = audio::kDataChunk;
    return r.file.createChunk(r.dataChunk);
}

// Runs once the device holds no more buffers. The file is completed first, then the buffers and
// the monitor go, then the take replaces the target, and the input device closes last.
void finishRecording(WaveRecording& r) {
    bool fileGood = true;
    if (!r.noFile && r.file.isOpen()) {
        // The inner data chunk has to be ended before the RIFF chunk that contains it, so that
        // both sizes come out right.
        fileGood = r.file.ascend(r.dataChunk) && r.file.ascend(r.riffChunk);
        // close comes first in the expression so that it runs even after a failed ascend.
        fileGood = r.file.close() && fileGood;
    }
    if (r.device) {
        for (auto& b : r.buffers)
            if (b.header) r.device->unprepare(b.header.get());
    }
    freeBuffers(r.buffers);
    r.bufferCount = 0;
    if (r.monitor.device) {
        closeMonitor(r.monitor);
        state().echo.reset();
    }
    if (!r.noFile) {
        // An unfinished take must not replace a good file: keep the target and drop the take.
        if (!fileGood) {
            errorBox("Error saving recording to disk");
            discardTempFile(r);
        } else if (!fs::moveIntoPlace(r.tempPath, r.target)) {
            // The take itself is sound: leave it where it is rather than lose it.
            messages::tracef("recording kept in %s: it could not be moved to %s", r.tempPath.c_str(),
                             r.target.c_str());
            errorBox("Error saving recording to disk");
        }
        r.tempPath.clear();
    }
    // Closing posts MM_WIM_CLOSE, the caller's sign that the target is complete: only now.
    if (r.device) r.device->close();
    r.device.reset();
    r.active = false;
}

// Asks for the end but does not finish: the reset hands the waiting buffers back as MM_WIM_DATA,
// and ProcessWaveRecMsg finishes with the last. recording goes off first, so those buffers are
// counted but not written. A pending playback step is dropped as well.
void stopRecording(WaveRecording& r) {
    r.recording = false;
    if (r.active && r.device) r.device->reset();
    state().playback.direction = OffsetDirection::None;
    state().playback.offset = 0;
}

void feedMonitor(WaveRecording& r, const std::uint8_t* input, std::uint32_t n) {
    MonitorOutput& m = r.monitor;
    // Positions run from 1 to kBufferCount and advance with each block, even without a monitor. If
    // fewer buffers were allocated, the blocks for the missing positions are skipped.
    m.position = m.position % kBufferCount + 1;
    if (!m.device || m.position > m.bufferCount) return;
    DeviceBuffer& b = m.buffers[std::size_t(m.position - 1)];
    // A buffer the device still plays (its clock running slow) skips this block rather than tear it.
    const bool busy = b.header->flags.load() & audio::WHDR_INQUEUE;
    if (!busy) {
        const std::uint32_t len = std::min(n, b.size);
        if (state().settings.monitorPassesInput)
            std::memcpy(b.data.get(), input, len);
        else
            std::memset(b.data.get(), silenceByte(r.format), len);
        auto& st = state();
        // Silencing comes before the echo here, so after a mute the repeats of earlier input still
        // ring out.
        if (st.echo && st.settings.echoDelayMs > kMinEchoDelayMs)
            st.echo->apply(b.data.get(), len, st.settings.echoDelayMs, r.format.bitsPerSample);
        b.header->bufferLength = len;
    }
    // The first three blocks are held back and written together with the third, preRoll going 3,
    // 2, 1, 0; from the fourth on a block is written as it comes. That lead keeps the output fed
    // when input arrives a little late.
    if (m.preRoll > 0) {
        if (--m.preRoll == 0)
            for (int i = 0; i < 3 && i < m.bufferCount; ++i)
                m.device->write(m.buffers[std::size_t(i)].header.get());
    } else if (!busy) {
        m.device->write(b.header.get());
    }
}

}  // namespace

// Claims the monitor's messages so that playback does not take them for its own. Nothing is
// refilled here, as feedMonitor feeds the monitor at the pace of the input.
bool handleMonitorDone(std::uint32_t wparam, std::intptr_t lparam) {
    MonitorOutput& m = state().recording.monitor;
    if (!m.device || wparam != (m.device->id() & 0xFFFF)) return false;
    return findBuffer(m.buffers, lparam) >= 0;
}

}  // namespace zelwave

using namespace zelwave;

extern "C" {

// Acquires in order: format check, buffers, temporary file, input device, monitor, then queues the
// buffers and starts. A failure releases what was taken before it and returns 0. A monitor that
// cannot open is fatal just when monitorRequired is nonzero.
int32_t AudioStartRecord(ZelWaveWindow window, const char* path, int32_t sampleRate, int32_t channels,
                         int32_t bitsPerSample, int32_t bufferSize, int32_t monitor,
                         int32_t monitorRequired) {
    auto& st = state();
    WaveRecording& r = st.recording;
    if (r.active) return 0;  // one recording at a time: the previous one is still finishing
    r.noFile = !path || !*path;
    r.target = r.noFile ? std::string() : std::string(path);
    r.monitorRequested = monitor != 0;
    r.monitorUnavailable = false;
    r.writeFailed = false;
    r.deviceLost = false;
    r.format = audio::makePcmFormat(std::uint32_t(sampleRate) & 0xFFFF, std::uint16_t(channels),
                                    std::uint16_t(bitsPerSample));
    r.bufferSize = std::uint32_t(std::max(bufferSize, 0));

    if (audio::WaveIn::query(st.settings.recordingDevice, r.format) != MmResult::NoError) {
        errorBox("Your device is unable to record at the rate or mode you have selected.  Please check your "
                 "manual.");
        return 0;
    }
    r.bufferCount = r.bufferSize ? allocateBuffers(r.buffers, kBufferCount, r.bufferSize) : 0;
    if (r.bufferCount < 2) {
        freeBuffers(r.buffers);
        errorBox(
            "Unable to allocate sufficient memory for record operation.  Please exit from other applications "
            "and try again.");
        return 0;
    }
    if (!r.noFile && !createTempFile(r)) {
        discardTempFile(r);
        freeBuffers(r.buffers);
        errorBox(
            "Unable to open file for temporary storage of record data.  Please exit from other applications "
            "and try again.");
        return 0;
    }
    if (audio::WaveIn::open(r.device, st.settings.recordingDevice, r.format, window) != MmResult::NoError) {
        errorBox("Your device is unavailable or unable to record .  Please check your installation.");
        freeBuffers(r.buffers);
        discardTempFile(r);
        return 0;
    }
    if (r.monitorRequested && !openMonitor(r, window)) {
        if (monitorRequired) {
            freeBuffers(r.buffers);
            r.device->close();
            r.device.reset();
            discardTempFile(r);
            return 0;
        }
        r.monitorUnavailable = true;
        errorBox(
            "Either your audio device is busy or Your sound card does not support full duplex operation.This "
            "means that you will not be able to listen to your karaoke file as you record your voice. "
            "However, "
            "you will be able to play back your performance without difficulty.");
    }
    for (int i = 0; i < r.bufferCount; ++i) {
        audio::WaveHeader* h = r.buffers[std::size_t(i)].header.get();
        r.device->prepare(h);
        r.device->addBuffer(h);
    }
    r.returnedAfterStop = 0;
    r.dropped = 0;
    r.fileSize = r.noFile ? 0 : std::uint64_t(r.file.tell());
    const auto free = fs::freeSpace(fs::tempFolder());
    // Free space is taken once, here; -1 means it is unknown and turns the disk check off.
    r.freeKB = free ? std::int64_t(*free / 1024) : -1;
    r.monitor.preRoll = 3;
    r.monitor.position = 0;
    r.peaks = Peaks{};
    if (r.device->start() != MmResult::NoError) {
        r.device->reset();
        r.active = true;
        closeMonitor(r.monitor);
        st.echo.reset();
        // The device was given the buffers, so it must be gone before they are freed.
        r.device.reset();
        freeBuffers(r.buffers);
        discardTempFile(r);
        r.active = false;
        errorBox("Unable to start recording.");
        return 0;
    }
    r.active = true;
    r.recording = true;
    st.recordingHasRun = true;
    return 1;
}

int32_t AudioStopRecord(void) {
    stopRecording(state().recording);
    return 1;
}

// Takes one filled buffer through meter, monitor and file, then queues it again or counts it. The
// call that accounts for the last buffer after a stop finishes the recording and reports a lost
// device.
int32_t ProcessWaveRecMsg(uint32_t message, uint32_t wparam, intptr_t lparam) {
    if (message != audio::MM_WIM_DATA) return 0;
    auto& st = state();
    WaveRecording& r = st.recording;
    if (!r.active || !r.device || wparam != (r.device->id() & 0xFFFF)) return 0;
    const int index = findBuffer(r.buffers, lparam);
    if (index < 0) return 0;  // a late message from an earlier recording
    DeviceBuffer& b = r.buffers[std::size_t(index)];
    audio::WaveHeader& h = *b.header;
    const std::uint32_t n = std::min(h.bytesRecorded, b.size);

    measurePeaks(b.data.get(), n, r.format, r.peaks);
    feedMonitor(r, b.data.get(), n);
    // Silencing waits until the meter and the monitor have had the input; the file alone goes
    // quiet, and it keeps its length.
    if (st.settings.recordSilence) std::memset(b.data.get(), silenceByte(r.format), n);

    bool dropped = false;
    if (!r.noFile && r.recording) {
        if (r.file.write(b.data.get(), n) != std::int64_t(n)) {
            r.writeFailed = true;
            errorBox("Error saving recording to disk");
            dropped = true;
        } else {
            r.fileSize += n;
            // The block just written counts too. With 5000 KB free at the start, the take stops
            // when fileSize reaches 4901 KB, as 5000 - 4901 = 99.
            if (r.freeKB >= 0 && r.freeKB - std::int64_t(r.fileSize / 1024) < kMinFreeKB) {
                stopRecording(r);
                errorBox("Hard Disk Full!");
            }
        }
    }
    // A stop for a full disk above has cleared recording, so this buffer falls to the last branch
    // and counts as returned.
    if (r.recording && !dropped) {
        if (r.device->addBuffer(&h) == MmResult::NoDriver) {
            // The device went away: what it captured is written; end the take there, as a stop would.
            r.deviceLost = true;
            stopRecording(r);
            ++r.returnedAfterStop;
        }
    } else if (dropped && r.recording) {
        ++r.dropped;  // never comes back: count it so the recording can still finish
    } else {
        ++r.returnedAfterStop;
    }
    // Finishing frees the buffers, so the device must hold none: with 8 buffers and 1 dropped, the
    // seventh return after the stop finishes.
    if (r.recording || r.returnedAfterStop + r.dropped < r.bufferCount) return 0;
    finishRecording(r);
    return r.deviceLost ? ZELWAVE_DEVICE_LOST : 0;
}

// Reads 0 from the moment of a stop, even while buffers are still coming back.
void AudioGetWaveRecLevels(int32_t* left, int32_t* right) {
    const WaveRecording& r = state().recording;
    const int32_t l = r.recording ? levelOf(r.peaks.left, r.format.bitsPerSample) : 0;
    const int32_t rt = r.recording ? levelOf(r.peaks.right, r.format.bitsPerSample) : 0;
    if (left) *left = l;
    if (right) *right = rt;
}

void GetWaveRecLevels(int32_t* left, int32_t* right) { AudioGetWaveRecLevels(left, right); }

// Works against its name: zero silences the monitor and nonzero lets the input through. The file
// is not affected.
int32_t AudioSuppressWave(int32_t flag) {
    state().settings.monitorPassesInput = flag != 0;
    return flag;
}

int32_t AudioRecordSilence(int32_t flag) {
    state().settings.recordSilence = flag != 0;
    return flag;
}

// Read by the next AudioStartRecord; a running recording keeps its device.
int32_t AudioSetRecordingDevice(int32_t device) {
    state().settings.recordingDevice = device;
    return device;
}

}  // extern "C"
