// Image recorders: a disc written to files instead of a medium, for machines without a writer and for
// tests. A data disc goes through libburn's pseudo drive on a file (the code path of a real writer); an
// audio disc, which libburn will not write to a file, becomes a BIN/CUE pair written here.
#include "platform/disc/cue_sheet.h"
#include "platform/disc/joliet_image.h"
#include "platform/disc/libburn_session.h"
#include "platform/disc/recorders.h"
#include "platform/disc/redbook_image.h"
#include "platform/fs/fs.h"
#include "platform/fs/write_beside.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace lyrovia::disc {
namespace {

// Removes a file on destruction unless kept.
struct PartFile {
    std::string path;
    bool keep = false;
    // Runs on every way out of a recording, so a failed or cancelled one does not leave its part
    // file behind.
    ~PartFile() {
        if (!keep) fs::removeFile(path);
    }
};

// There is no device to hold, so open(), close() and eject() just succeed and the eject flag of
// the record calls is ignored. The medium is the scripted state given at construction, and
// recording does not change it: a blank one still reports blank afterwards.
class ImageRecorder final : public Recorder {
public:
    ImageRecorder(RecorderInfo info, MediaState medium) : info_(std::move(info)), medium_(medium) {}

    const RecorderInfo& info() const override { return info_; }
    DiscResult open() override { return DiscResult::Ok; }
    void close() override {}

    DiscResult media(MediaInfo& out) override {
        // A missing or full medium is reported through the state with 0 free blocks, not as an
        // error. Blank gives 80 * 60 * 75 = 360,000 free blocks and appendable half of that,
        // 180,000.
        out.state = medium_;
        out.multisession = medium_ == MediaState::Blank || medium_ == MediaState::Appendable;
        out.freeBlocks = medium_ == MediaState::Blank        ? kImageCapacityBlocks
                         : medium_ == MediaState::Appendable ? kImageCapacityBlocks / 2
                                                             : 0;
        return DiscResult::Ok;
    }

    // An image is written as fast as the file system takes it: no speeds to choose from.
    std::vector<int> writeSpeeds() override { return {}; }
    RecorderProperties properties() const override { return properties_; }
    DiscResult setProperties(const RecorderProperties& properties) override {
        // A refused call leaves the earlier properties in force. Zero is valid for both: the
        // fastest speed, and no gap.
        if (properties.writeSpeed < 0 || properties.audioGapBlocks < 0) return DiscResult::Refused;
        properties_ = properties;
        return DiscResult::Ok;
    }

    // Writes to a ".iso.part" file through a libburn drive opened on it, then moves it to the
    // ".iso" name, so an unfinished image does not appear under the final name.
    DiscResult recordData(const JolietImage& image, ProgressEvents& events, bool) override {
        if (const DiscResult usable = mediumTakesWrite(); usable != DiscResult::Ok) return usable;
        PartFile part{info_.path + ".iso.part"};
        // Clears what an interrupted run may have left, so the pseudo drive does not start on old
        // content.
        fs::removeFile(part.path);
        GrabbedDrive drive;
        if (const DiscResult grabbed = drive.grab("stdio:" + part.path); grabbed != DiscResult::Ok)
            return grabbed;
        // The false asks for a closed disc: the image's own multisession setting is not used here.
        const DiscResult result = writeJoliet(drive.drive(), image, properties_.writeSpeed, false, events);
        // Let go of the drive before the result is looked at, so it is released after a failure
        // too and libburn is done with the file before it is moved.
        drive.release(false);
        if (result != DiscResult::Ok) return result;
        if (!fs::moveIntoPlace(part.path, info_.path + ".iso")) return DiscResult::Failed;
        // Set only after the move has worked; a failed move leaves it false and the part file is
        // removed.
        part.keep = true;
        return DiscResult::Ok;
    }

    // A medium that takes no recording returns before the first event. After that check every
    // outcome, cancelling included, ends in a single burnComplete() with the value that is
    // returned. The steps are chained through result: each runs only while it is still Ok.
    DiscResult recordAudio(const RedbookImage& image, ProgressEvents& events, bool) override {
        if (const DiscResult usable = mediumTakesWrite(); usable != DiscResult::Ok) return usable;
        events.preparingBurn(0);
        PartFile bin{info_.path + ".bin.part"};
        PartFile cue{info_.path + ".cue.part"};
        DiscResult result = copyBlocks(image, bin.path, events);
        if (result == DiscResult::Ok) {
            events.closingDisc(0);
            // The sheet names the data file by its final name and without a folder, so the pair
            // can be moved elsewhere together. The gap goes into the sheet alone; no silence is
            // added to the data.
            const std::string sheet =
                cueSheet(fs::fileNameOf(info_.path) + ".bin", image.tracks(), properties_.audioGapBlocks);
            result = writeText(cue.path, sheet) ? DiscResult::Ok : DiscResult::Failed;
        }
        // The sheet goes in last: without it the image is not there, so a sheet that cannot be put in
        // place takes the data out again.
        if (result == DiscResult::Ok && !fs::moveIntoPlace(bin.path, info_.path + ".bin"))
            result = DiscResult::Failed;
        if (result == DiscResult::Ok && !fs::moveIntoPlace(cue.path, info_.path + ".cue")) {
            fs::removeFile(info_.path + ".bin");
            result = DiscResult::Failed;
        }
        events.burnComplete(result);
        return result;
    }

    DiscResult eject() override { return DiscResult::Ok; }

private:
    // Blank and Appendable both pass; the other two states map to the result a real recorder would
    // give for them.
    DiscResult mediumTakesWrite() const {
        switch (medium_) {
        case MediaState::NoMedium:
            return DiscResult::NoMedium;
        case MediaState::Full:
            return DiscResult::DiscFull;
        default:
            return DiscResult::Ok;
        }
    }

    static bool writeText(const std::string& path, const std::string& text) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        const bool written = fs::writeAll(fd, text.data(), text.size());
        // close() stands first so that the descriptor is closed even when the write failed; its
        // own result counts because a file system may report a write error only then.
        return ::close(fd) == 0 && written;
    }

    // The staging file's blocks into path, reporting them as a writer reports its blocks.
    static DiscResult copyBlocks(const RedbookImage& image, const std::string& path, ProgressEvents& events) {
        // Both descriptors are closed on every path from here on, including the one where the
        // output cannot be opened.
        const int in = ::open(image.stagingPath().c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) return DiscResult::Failed;
        const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0) {
            ::close(in);
            return DiscResult::Failed;
        }
        // One second of sound, 75 * 2352 = 176,400 bytes. Cancelling is asked about once per
        // chunk, so this size also sets how soon a stop takes effect.
        constexpr std::size_t kChunkBlocks = kBlocksPerSecond;
        std::vector<std::uint8_t> chunk(kChunkBlocks * kAudioBlockBytes);
        const auto total = std::uint64_t(image.totalBlocks());
        const int tracks = int(image.tracks().size());
        DiscResult result = DiscResult::Ok;
        std::uint64_t done = 0;
        std::size_t track = 0;
        // The block just past the current track, counted from the start of the disc; track is an
        // index from 0.
        std::uint64_t trackEnd = tracks > 0 ? image.tracks()[0] : 0;
        while (done < total && result == DiscResult::Ok) {
            if (events.queryCancel()) {
                result = DiscResult::Cancelled;
                break;
            }
            // The track reported is the one holding the chunk's first block. With tracks of 100
            // and 100 blocks, the chunks at 0 and 75 report track 1 and the one at 150 reports
            // track 2. A loop rather than a single step, so short or empty tracks are passed over.
            while (done >= trackEnd && track + 1 < image.tracks().size())
                trackEnd += image.tracks()[++track];
            events.trackProgress(int(track) + 1, tracks);
            const std::size_t blocks = std::size_t(std::min<std::uint64_t>(kChunkBlocks, total - done));
            const std::size_t bytes = blocks * kAudioBlockBytes;
            // A short read counts as a failure: the staging file must hold all the blocks that
            // totalBlocks() promises.
            if (::pread(in, chunk.data(), bytes, off_t(done * kAudioBlockBytes)) != ssize_t(bytes) ||
                !fs::writeAll(out, chunk.data(), bytes))
                result = DiscResult::Failed;
            done += blocks;
            events.blockProgress(int(done), int(total));
        }
        ::close(in);
        // Flushed before the caller moves the file into place. An error here or in close()
        // replaces only Ok, so Cancelled stays Cancelled.
        if (::fsync(out) != 0 && result == DiscResult::Ok) result = DiscResult::Failed;
        if (::close(out) != 0 && result == DiscResult::Ok) result = DiscResult::Failed;
        return result;
    }

    RecorderInfo info_;
    MediaState medium_;
    RecorderProperties properties_;
};

}  // namespace

RecorderInfo imageRecorderInfo(const std::string& base) {
    RecorderInfo info;
    info.vendor = "Lyrovia";
    info.product = "Image Recorder";
    info.path = base;
    // DriveBackend tells image recorders from real drives by this flag alone.
    info.isImage = true;
    return info;
}

std::unique_ptr<Recorder> makeImageRecorder(const RecorderInfo& info, MediaState medium) {
    return std::make_unique<ImageRecorder>(info, medium);
}

}  // namespace lyrovia::disc
