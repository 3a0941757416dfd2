// Playback of one PCM wave file through a ring of eight buffers on a wave output device.
#include "platform/audio/wave_file_reader.h"
#include "wave/include/zelwave/zelwave.h"
#include "wave/src/wave_state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace lyrovia;
using audio::MmResult;

namespace zelwave {

namespace {

constexpr std::size_t kFileBufferBytes = 65536;

// Opens and checks a wave file, naming what is wrong in an error box.
bool openChecked(riff::RiffFile& file, const std::string& path, audio::WaveFileInfo& info) {
    const audio::WaveFileError e = audio::openWaveFile(file, path, kFileBufferBytes, info, true);
    switch (e) {
    case audio::WaveFileError::None:
        return true;
    case audio::WaveFileError::CannotOpen:
        errorBox(withPath("Cannot Open File: %s", path));
        break;
    case audio::WaveFileError::NotWave:
        errorBox(withPath("File: %s, is not a WAVE file", path));
        break;
    case audio::WaveFileError::NoFmt:
        errorBox(withPath("WAVE file: %s, has no fmt chunk.", path));
        break;
    case audio::WaveFileError::ShortFmt:
        errorBox(withPath("Error reading fmt chunk from: %s", path));
        break;
    case audio::WaveFileError::NotPcm:
        errorBox(withPath("Format of File: %s, not supported.", path));
        break;
    case audio::WaveFileError::NoData:
        errorBox(withPath("WAVE file: %s, has no data chunk.", path));
        break;
    }
    return false;
}

bool formatAccepted(const audio::WaveFormat& format) {
    return audio::WaveOut::query(state().settings.playbackDevice, format) == MmResult::NoError;
}

// At most an eighth of a second for formats above 8191 bytes a second, in steps of 1024 bytes
// because the division comes first. 22050 Hz 16-bit mono: 44100 / 8192 = 5, so 5120 bytes or 116
// ms.
std::uint32_t playBufferSize(const audio::WaveFormat& f) {
    const std::uint64_t bytesPerSecond = std::uint64_t(f.blockAlign) * f.samplesPerSec;
    if (bytesPerSecond > 8191)
        return std::uint32_t(std::min<std::uint64_t>(bytesPerSecond / 8192 * 1024, UINT32_MAX));
    return 1024;
}

std::int64_t readData(WavePlayback& p, std::uint8_t* dst, std::size_t n) {
    const std::int64_t got = p.file.read(dst, n);
    return got < 0 ? 0 : got;
}

// Fills a returned (or fresh) buffer from the file and queues it; false when nothing was queued.
bool fillAndQueue(WavePlayback& p, DeviceBuffer& b) {
    if (p.played >= p.dataSize && p.direction == OffsetDirection::None) return false;
    audio::WaveHeader& h = *b.header;
    std::uint8_t* data = b.data.get();
    std::size_t lead = 0;  // silence before the data read
    std::size_t wanted = b.size;
    bool readSome = true;
    if (p.direction == OffsetDirection::Forward) {
        // A forward step must leave data to play: with 10000 bytes left, a step of 9999 is taken
        // and one of 10000 is ignored. An ignored step is still cleared below.
        if (std::uint64_t(p.offset) < p.dataSize - std::min<std::uint64_t>(p.played, p.dataSize)) {
            p.file.seek(p.offset, SEEK_CUR);
            p.played += std::uint64_t(p.offset);
        }
    } else if (p.direction == OffsetDirection::Back && std::uint64_t(p.offset) < p.played) {
        p.file.seek(-p.offset, SEEK_CUR);
        p.played -= std::uint64_t(p.offset);
    } else if (p.direction == OffsetDirection::Back) {
        // Further back than the start: restart the data after that much silence.
        p.file.seek(p.dataStart, SEEK_SET);
        p.played = 0;
        // A step longer than the buffer is spread over several. With 5120-byte buffers, 12000
        // bytes give two silent buffers, leaving 6880 and then 1760; the third holds 1760 bytes of
        // silence, then data. Until then direction stays Back, which leads the next call here
        // again.
        if (std::uint64_t(p.offset) >= b.size) {
            p.offset -= b.size;
            lead = b.size;
            readSome = false;
        } else {
            lead = std::size_t(p.offset);
        }
        std::memset(data, silenceByte(p.format), lead);
        wanted = b.size - lead;
    }
    std::size_t length = lead;
    if (readSome) {
        p.direction = OffsetDirection::None;  // an offset is applied once, with the first data read
        p.offset = 0;
        const std::int64_t got = readData(p, data + lead, wanted);
        p.played += std::uint64_t(got);
        length += std::size_t(got);
        // A read can run past the data chunk into what follows it, which must not be played. With
        // dataSize 10000 and played going from 9216 to 10240, the 1024 bytes read are cut by 240
        // to 784.
        if (p.played > p.dataSize) length -= std::size_t(std::min<std::uint64_t>(p.played - p.dataSize, got));
        // A file cut short of its data chunk's size ends where its bytes end.
        if (got < std::int64_t(wanted) && p.played < p.dataSize) p.dataSize = std::uint32_t(p.played);
    }
    auto& st = state();
    // The echo runs before the silencing, so its ring keeps following the file and the right
    // repeats are there when sound returns.
    if (st.echo && st.settings.echoDelayMs > kMinEchoDelayMs)
        st.echo->apply(data, length, st.settings.echoDelayMs, p.format.bitsPerSample);
    if (st.settings.silencePlayback) std::memset(data, silenceByte(p.format), length);
    h.bufferLength = std::uint32_t(length);
    // A refused buffer is not counted in inFlight, since no message will bring it back. NoDriver
    // marks the playback as lost so the handler stops refilling.
    if (const MmResult r = p.device->write(&h); r != MmResult::NoError) {
        p.deviceLost = p.deviceLost || r == MmResult::NoDriver;
        return false;
    }
    ++p.inFlight;
    return true;
}

// Shared by a normal end, a stop and a lost device. The device must give up the buffers before
// they are unprepared and freed. deviceLost is left alone for ProcessWavePlayMsg to read
// afterwards.
void closePlayback(WavePlayback& p) {
    if (p.device) {
        p.device->reset();
        p.file.close();
        for (auto& b : p.buffers)
            if (b.header) p.device->unprepare(b.header.get());
        freeBuffers(p.buffers);
        state().echo.reset();
        p.device->close();  // posts MM_WOM_CLOSE: the caller's sign that playback ended
        p.device.reset();
    } else {
        p.file.close();
        freeBuffers(p.buffers);
    }
    p.bufferCount = 0;
    p.inFlight = 0;
    p.playing = false;
}

void measureBuffer(WavePlayback& p, int index) {
    const DeviceBuffer& b = p.buffers[std::size_t(index)];
    measurePeaks(b.data.get(), b.header->bufferLength, p.format, p.peaks);
}

// Moves the file position and leaves the refilling to ProcessWavePlayMsg, which fills the buffers
// the reset hands back. A target past the end is kept: played then exceeds dataSize, nothing more
// is queued, and playback closes with the last buffer.
void seekAbsolute(std::int32_t seconds) {
    WavePlayback& p = state().playback;
    if (!p.playing) return;
    p.device->reset();
    // The reset must not set a paused playback going, so the pause is applied again.
    if (p.paused) p.device->pause();
    const audio::WaveFormat& f = p.format;
    // 3 s of 22050 Hz 16-bit mono is 3 * 2 * 1 * 22050 = 132300 bytes; negative seconds go to the
    // start.
    std::uint64_t target =
        std::uint64_t(std::max(seconds, 0)) * (f.bitsPerSample / 8) * f.channels * f.samplesPerSec;
    if (f.blockAlign) target -= target % f.blockAlign;
    p.file.seek(p.dataStart + std::int64_t(target), SEEK_SET);
    p.played = target;
}

}  // namespace

// Peaks and the message handler of the monitor live with the recording; playback forwards to it.
bool handleMonitorDone(std::uint32_t wparam, std::intptr_t lparam);

}  // namespace zelwave

using namespace zelwave;

extern "C" {

// Uses its own file object, so a running playback is not disturbed. A format the device refuses
// gives 0 without a box.
int32_t AudioLoadFile(const char* path) {
    if (!path || !*path) return 0;
    riff::RiffFile file;
    audio::WaveFileInfo info;
    if (!openChecked(file, path, info)) return 0;
    file.close();
    return formatAccepted(info.format) ? 1 : 0;
}

// Starts in stages: file, buffers, device, preparation, echo, first fill. A stage that fails
// releases what the earlier ones took and returns 0, except that a missing echo line just leaves
// the sound dry.
int32_t AudioPlayFile(ZelWaveWindow window, const char* path) {
    auto& st = state();
    WavePlayback& p = st.playback;
    if (!path || !*path || p.playing) return 0;
    audio::WaveFileInfo info;
    if (!openChecked(p.file, path, info)) {
        errorBox("Cannot Open Wave File");
        return 0;
    }
    p.format = info.format;
    p.dataStart = info.dataStart;
    p.dataSize = info.dataSize;
    p.played = 0;

    const std::uint32_t size = playBufferSize(p.format);
    p.bufferCount = allocateBuffers(p.buffers, kBufferCount, size);
    if (p.bufferCount < 2) {
        freeBuffers(p.buffers);
        p.file.close();
        errorBox("Cannot Allocate Enough Play Buffers");
        return 0;
    }
    if (!formatAccepted(p.format)) {
        errorBox("Wave Format not supported");
        freeBuffers(p.buffers);
        p.file.close();
        return 0;
    }
    if (audio::WaveOut::open(p.device, st.settings.playbackDevice, p.format, window) != MmResult::NoError) {
        ownedBox(window, "Cannot open audio device .Make sure that it is not in use by another application ");
        freeBuffers(p.buffers);
        p.file.close();
        return 0;
    }
    for (int i = 0; i < p.bufferCount; ++i) {
        if (p.device->prepare(p.buffers[std::size_t(i)].header.get()) != MmResult::NoError) {
            ownedBox(window, "Cannot Prepare Play Buffers");
            p.device->close();
            p.device.reset();
            freeBuffers(p.buffers);
            p.file.close();
            return 0;
        }
    }
    st.echo = EchoLine::create(p.format.samplesPerSec, p.format.channels);
    if (!st.echo) errorBox("Cannot Allocate Echo Buffer");

    p.playing = true;
    p.paused = false;
    p.deviceLost = false;
    p.inFlight = 0;
    st.recordingHasRun = false;

    p.file.seek(p.dataStart, SEEK_SET);
    // Queuing while paused lets sound begin with the buffers filled, instead of running dry
    // between the first writes.
    p.device->pause();
    int queued = 0;
    while (queued < p.bufferCount && fillAndQueue(p, p.buffers[std::size_t(queued)]))
        ++queued;
    p.queuedAtStart = queued;
    p.peaks = Peaks{};
    if (queued > 0) measureBuffer(p, 0);
    p.levelIndex = 1;
    p.device->restart();
    if (queued == 0) closePlayback(p);  // no data at all: end at once rather than wait forever
    return 1;
}

// Drives playback: a finished buffer is refilled and queued again until the data runs out, then
// the call that takes in the last one closes the device.
int32_t ProcessWavePlayMsg(uint32_t message, uint32_t wparam, intptr_t lparam) {
    if (message != audio::MM_WOM_DONE) return 0;
    if (handleMonitorDone(wparam, lparam)) return 0;
    WavePlayback& p = state().playback;
    // The message carries 16 bits of the device id, so just that much is compared.
    if (!p.playing || !p.device || wparam != (p.device->id() & 0xFFFF)) return 0;
    const int index = findBuffer(p.buffers, lparam);
    if (index < 0) return 0;  // a late message from an earlier playback
    --p.inFlight;
    if (p.queuedAtStart > 0) {
        // Buffers finish in queue order, so the next one is now playing and supplies the peaks.
        // levelIndex counts from 1: with 8 queued at the start, 8 % 8 + 1 leads back to 1.
        p.levelIndex = p.levelIndex % p.queuedAtStart + 1;
        measureBuffer(p, p.levelIndex - 1);
    }
    // A lost device hands its buffers back unplayed: queue nothing more, and end once all are back.
    p.deviceLost = p.deviceLost || p.device->lost();
    if (!p.deviceLost && p.played < p.dataSize && fillAndQueue(p, p.buffers[std::size_t(index)])) return 0;
    // Nothing left to queue, but the device still holds sound; closing now would cut it off.
    if (p.inFlight > 0) return 0;
    closePlayback(p);
    return p.deviceLost ? ZELWAVE_DEVICE_LOST : 0;
}

int32_t AudioStopPlaying(void) {
    WavePlayback& p = state().playback;
    if (p.playing) closePlayback(p);
    return 0;
}

int32_t AudioPause(void) {
    WavePlayback& p = state().playback;
    if (!p.playing) return 0;
    MmResult r;
    if (p.paused) {
        r = p.device->restart();
        p.paused = false;
    } else {
        r = p.device->pause();
        p.paused = true;
    }
    return int32_t(r);
}

int32_t AudioResume(void) { return AudioPause(); }

int32_t AudioRewind(int32_t seconds) {
    seekAbsolute(seconds);
    return 0;
}

int32_t AudioForward(int32_t seconds) {
    seekAbsolute(seconds);
    return 0;
}

// n counts half seconds and the fraction is dropped: 5 becomes 2 units forward, -5 becomes 2 units
// back. Zero counts as Back with no distance. The step waits for the next buffer fill; a second
// call before that replaces it.
int32_t UpdateOffsetForPlayBack(int32_t n) {
    WavePlayback& p = state().playback;
    p.offset = std::int64_t(n * 0.5) * kBytesPerOffsetSecond;
    if (n > 0) {
        p.direction = OffsetDirection::Forward;
        return 1;
    }
    p.offset = -p.offset;
    p.direction = OffsetDirection::Back;
    return 2;
}

int32_t AudioPlaySilenceWave(int32_t flag) {
    state().settings.silencePlayback = flag != 0;
    return flag;
}

void AudioGetWavePlayLevels(int32_t* left, int32_t* right) {
    const WavePlayback& p = state().playback;
    const int32_t l = p.playing ? levelOf(p.peaks.left, p.format.bitsPerSample) : 0;
    const int32_t r = p.playing ? levelOf(p.peaks.right, p.format.bitsPerSample) : 0;
    if (left) *left = l;
    if (right) *right = r;
}

// Asks the device rather than using played, which runs ahead by the buffers still queued.
uint32_t AudioGetCurrentPos(void) {
    const WavePlayback& p = state().playback;
    return p.device ? p.device->positionMs() : 0;
}

// Read when a device is next opened, by playback or by the monitor; a running one stays where it
// is.
int32_t AudioSetPlaybackDevice(int32_t device) {
    state().settings.playbackDevice = device;
    return device;
}

// A negative delay is stored as 0, which means no echo, but returned unchanged.
int32_t AudioSetEchoDelay(int32_t milliseconds) {
    state().settings.echoDelayMs = std::uint32_t(std::max(milliseconds, 0));
    return milliseconds;
}

}  // extern "C"
