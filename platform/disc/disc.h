// Disc recording: recorders (the machine's CD writers through libburn, and image recorders that write a
// disc image file instead), the content of an audio disc (Redbook tracks of 2,352-byte blocks) and of a
// data disc (a Joliet image), the recorder's properties, progress events and abort.
//
// Backends, chosen by LYROVIA_DISC (see backend_table.cpp):
//   libburn                  (default) the drives libburn finds, then one image recorder writing beside
//                            $HOME ("~/Lyrovia Disc.iso" or ".cue" + ".bin")
//   image:<base>[,media=M]   only an image recorder writing <base>.iso or <base>.cue + <base>.bin; M scripts
//                            the medium it reports: blank (default), appendable, full or none
//
// A backend must: list its recorders in a stable order; open a recorder for one user at a time; report the
// medium and its free blocks; take write speed and gap properties; record a Redbook or Joliet image,
// calling the progress events on the recording thread and stopping when queryCancel answers true; leave
// nothing behind on the medium's place (an image file) when recording fails or is cancelled.
//
// Threads: any one thread may use a recorder at a time; recording blocks until the disc is done. Nothing
// here is real-time safe.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lyrovia::disc {

// Audio CD blocks: 2,352 bytes, 1/75 s of 44,100 Hz 16-bit stereo.
inline constexpr std::size_t kAudioBlockBytes = 2352;
inline constexpr int kBlocksPerSecond = 75;
// The two-second pause a CD player expects before each track (and the lead-in gap of the first).
inline constexpr int kStandardGapBlocks = 150;
// Data blocks of a CD-ROM (Mode 1) and of the Joliet image.
inline constexpr std::size_t kDataBlockBytes = 2048;
// An 80-minute CD-R, what an image recorder offers.
inline constexpr std::uint32_t kImageCapacityBlocks = 80 * 60 * kBlocksPerSecond;

enum class MediaState { NoMedium, Blank, Appendable, Full };

enum class DiscResult {
    Ok,
    NoMedium,
    DiscFull,
    NoDevice,   // the recorder has gone
    Busy,       // someone else holds the recorder
    WrongDisc,  // the medium cannot take this kind of recording
    Refused,    // the recorder refused the properties
    Cancelled,
    Failed,
};

const char* resultText(DiscResult result);

struct RecorderInfo {
    std::string vendor;
    std::string product;
    std::string path;  // device address (libburn's) or the image's base path
    bool isImage = false;
};

struct MediaInfo {
    MediaState state = MediaState::NoMedium;
    std::uint32_t freeBlocks = 0;
    bool multisession = false;  // a further session can be appended
};

struct RecorderProperties {
    int writeSpeed = 0;      // in multiples of 176.4 kB/s (1x audio CD); 0: the recorder's fastest
    int audioGapBlocks = 0;  // silence the recorder writes before each audio track after the first
};

// Called on the recording thread.
class ProgressEvents {
public:
    virtual ~ProgressEvents() = default;
    virtual bool queryCancel() = 0;
    virtual void addProgress(int done, int total) = 0;
    virtual void blockProgress(int done, int total) = 0;
    virtual void trackProgress(int track, int tracks) = 0;
    virtual void preparingBurn(int seconds) = 0;
    virtual void closingDisc(int seconds) = 0;
    virtual void burnComplete(DiscResult result) = 0;
};

class RedbookImage;
class JolietImage;

class Recorder {
public:
    virtual ~Recorder() = default;
    virtual const RecorderInfo& info() const = 0;
    // Exclusive use of the recorder until close(); media() and recording need it.
    virtual DiscResult open() = 0;
    virtual void close() = 0;
    virtual DiscResult media(MediaInfo& out) = 0;
    // The write speeds the recorder offers for the medium in it, slowest first (may be empty).
    virtual std::vector<int> writeSpeeds() = 0;
    virtual RecorderProperties properties() const = 0;
    virtual DiscResult setProperties(const RecorderProperties& properties) = 0;
    // Writes the whole disc; blocks until it is done, failed or cancelled. Opens the recorder when it is
    // not open and closes it afterwards (ejecting the medium when asked).
    virtual DiscResult recordAudio(const RedbookImage& image, ProgressEvents& events, bool eject) = 0;
    virtual DiscResult recordData(const JolietImage& image, ProgressEvents& events, bool eject) = 0;
    virtual DiscResult eject() = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    // Searches for recorders: may take seconds on a machine with drives.
    virtual std::vector<RecorderInfo> recorders() = 0;
    // The recorder at that address, or nullptr with the reason in error.
    virtual std::unique_ptr<Recorder> openRecorder(const RecorderInfo& info, std::string& error) = 0;
};

// The process's backend, made from LYROVIA_DISC on first use. Any thread.
Backend& backend();
// Why the chosen backend could not start (empty when it did).
std::string backendError();
// Drops the backend so the next backend() reads LYROVIA_DISC again (tests, the command line).
void resetBackend();

}  // namespace lyrovia::disc
