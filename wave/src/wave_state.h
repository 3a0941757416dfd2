// The library-wide state: settings, the one playback and the one recording. Touched only on the thread
// of the callback window, so it takes no locks.
#pragma once

#include "platform/audio/wave_format.h"
#include "platform/audio/wave_in.h"
#include "platform/audio/wave_out.h"
#include "platform/messages/messages.h"
#include "platform/riff/riff_file.h"
#include "wave/src/echo_line.h"
#include "wave/src/peak_levels.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace zelwave {

constexpr int kBufferCount = 8;
constexpr std::int64_t kBytesPerOffsetSecond = 44100;

// A device buffer: its data block and the header handed to the device.
struct DeviceBuffer {
    std::unique_ptr<std::uint8_t[]> data;
    std::unique_ptr<lyrovia::audio::WaveHeader> header;
    std::uint32_t size = 0;
};
// Allocates up to `count` zero-filled buffers of `size` bytes; returns how many it got.
int allocateBuffers(std::array<DeviceBuffer, kBufferCount>& buffers, int count, std::uint32_t size);
void freeBuffers(std::array<DeviceBuffer, kBufferCount>& buffers);
// The index of the buffer whose header is at `address`, or -1.
int findBuffer(const std::array<DeviceBuffer, kBufferCount>& buffers, std::intptr_t address);
// The byte value of silence in a format.
inline std::uint8_t silenceByte(const lyrovia::audio::WaveFormat& f) {
    return f.bitsPerSample == 8 ? 0x80 : 0;
}

enum class OffsetDirection { None, Forward, Back };

struct Settings {
    int playbackDevice = -1;
    int recordingDevice = -1;
    std::uint32_t echoDelayMs = 10;
    bool silencePlayback = false;
    bool monitorPassesInput = true;
    bool recordSilence = false;
};

struct WavePlayback {
    lyrovia::riff::RiffFile file;
    lyrovia::audio::WaveFormat format;
    std::int64_t dataStart = 0;
    std::uint32_t dataSize = 0;
    std::uint64_t played = 0;
    std::unique_ptr<lyrovia::audio::WaveOut> device;
    std::array<DeviceBuffer, kBufferCount> buffers;
    int bufferCount = 0;
    int queuedAtStart = 0;
    int inFlight = 0;
    bool playing = false;
    bool paused = false;
    bool deviceLost = false;  // its buffers come back unplayed and are not queued again
    std::int64_t offset = 0;
    OffsetDirection direction = OffsetDirection::None;
    Peaks peaks;
    int levelIndex = 0;
};

struct MonitorOutput {
    std::unique_ptr<lyrovia::audio::WaveOut> device;
    std::array<DeviceBuffer, kBufferCount> buffers;
    int bufferCount = 0;
    int position = 0;
    int preRoll = 3;
};

struct WaveRecording {
    lyrovia::audio::WaveFormat format;
    std::uint32_t bufferSize = 0;
    std::array<DeviceBuffer, kBufferCount> buffers;
    int bufferCount = 0;
    std::string target;
    std::string tempPath;
    lyrovia::riff::RiffFile file;
    lyrovia::riff::ChunkInfo riffChunk, dataChunk;
    std::unique_ptr<lyrovia::audio::WaveIn> device;
    MonitorOutput monitor;
    bool active = false;  // from a successful start until the last buffer is back
    bool recording = false;
    bool noFile = false;
    bool monitorRequested = false;
    bool monitorUnavailable = false;
    bool writeFailed = false;
    bool deviceLost = false;  // ended by the input device going away
    std::uint64_t fileSize = 0;
    std::int64_t freeKB = -1;  // -1: unknown, no check
    int returnedAfterStop = 0;
    int dropped = 0;
    Peaks peaks;
};

struct LibraryState {
    Settings settings;
    WavePlayback playback;
    WaveRecording recording;
    std::unique_ptr<EchoLine> echo;
    bool recordingHasRun = false;
};

LibraryState& state();

// Error boxes: without owner, caption "ERROR!", or owned by the window with the program's caption.
void errorBox(const std::string& text);
void ownedBox(lyrovia::messages::Handle owner, const std::string& text);
std::string withPath(const char* format, const std::string& path);

}  // namespace zelwave
