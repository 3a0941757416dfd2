// The machine's own writers, through libburn.
#include "platform/disc/joliet_image.h"
#include "platform/disc/libburn_session.h"
#include "platform/disc/recorders.h"

#include <libburn/libburn.h>
#include <stdint.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace burn;

namespace lyrovia::disc {
namespace {

// Single CD speed in kB/s, rounded down from 176.4. A drive's 7056 kB/s gives 7056 / 176 = 40.
constexpr int kCdSpeedKbps = 176;

// A null drive_.drive() means that the recorder is not open, and the methods test that instead of
// keeping a flag. Both record calls go through record(), which opens the drive, writes and
// releases it.
class LibburnRecorder final : public Recorder {
public:
    explicit LibburnRecorder(RecorderInfo info) : info_(std::move(info)) {}

    const RecorderInfo& info() const override { return info_; }
    // Does nothing when the drive is already held, so record() and eject() can call it whether or
    // not the user opened the recorder first.
    DiscResult open() override { return drive_.drive() ? DiscResult::Ok : drive_.grab(info_.path); }
    void close() override { drive_.release(false); }

    DiscResult media(MediaInfo& out) override {
        // Does not grab the drive by itself: without an earlier open() this is a failure.
        if (!drive_.drive()) return DiscResult::Failed;
        out = mediaOf(drive_.drive());
        return DiscResult::Ok;
    }

    std::vector<int> writeSpeeds() override {
        std::vector<int> speeds;
        burn_speed_descriptor* list = nullptr;
        // An empty list stands both for a recorder that is not open and for a drive that gives no
        // speeds.
        if (!drive_.drive() || burn_drive_get_speedlist(drive_.drive(), &list) != 1) return speeds;
        for (auto* d = list; d; d = d->next) {
            const int x = d->write_speed / kCdSpeedKbps;
            // Descriptors that round to the same multiple are listed once, and those below single
            // speed, which divide to 0, are dropped.
            if (x > 0 && std::find(speeds.begin(), speeds.end(), x) == speeds.end()) speeds.push_back(x);
        }
        // The list belongs to the caller of burn_drive_get_speedlist() and has to be given back.
        burn_drive_free_speedlist(&list);
        std::sort(speeds.begin(), speeds.end());
        return speeds;
    }

    RecorderProperties properties() const override { return properties_; }
    DiscResult setProperties(const RecorderProperties& properties) override {
        if (properties.writeSpeed < 0 || properties.audioGapBlocks < 0) return DiscResult::Refused;
        properties_ = properties;
        return DiscResult::Ok;
    }

    DiscResult recordAudio(const RedbookImage& image, ProgressEvents& events, bool eject) override {
        // The drive is looked up inside the lambda, which record() runs after open(); before that
        // it may still be null.
        return record(eject, [&] {
            return writeRedbook(drive_.drive(), image, properties_.writeSpeed, properties_.audioGapBlocks,
                                events);
        });
    }
    DiscResult recordData(const JolietImage& image, ProgressEvents& events, bool eject) override {
        return record(eject, [&] {
            return writeJoliet(drive_.drive(), image, properties_.writeSpeed, image.multisession(), events);
        });
    }

    DiscResult eject() override {
        // The tray can be opened only through a held drive, so it is grabbed first and then
        // released with ejecting.
        const DiscResult opened = open();
        if (opened != DiscResult::Ok) return opened;
        drive_.release(true);
        return DiscResult::Ok;
    }

private:
    template <typename Write> DiscResult record(bool eject, Write write) {
        const DiscResult opened = open();
        if (opened != DiscResult::Ok) return opened;
        const DiscResult result = write();
        // The medium is ejected only after success; otherwise it stays in the drive. The drive is
        // released even if the user had opened it, so media() needs a new open() after a
        // recording.
        drive_.release(eject && result == DiscResult::Ok);
        return result;
    }

    RecorderInfo info_;
    GrabbedDrive drive_;
    RecorderProperties properties_;
};

}  // namespace

// Gives an empty list when libburn does not start or the scan fails, so the caller sees that as no
// drives.
std::vector<RecorderInfo> libburnDrives() {
    std::vector<RecorderInfo> drives;
    if (!startLibburn()) return drives;
    burn_drive_info* info = nullptr;
    unsigned int count = 0;
    // The scan runs on a thread of libburn's: asked again until it is over.
    int scanned = 0;
    // Zero means that the scan is still running, a negative value that it failed. Each wait is 20
    // ms, and the calling thread is blocked until the end.
    while ((scanned = burn_drive_scan(&info, &count)) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (scanned < 0 || !info) return drives;
    for (unsigned int i = 0; i < count; ++i) {
        char adr[BURN_DRIVE_ADR_LEN] = {};
        if (burn_drive_get_adr(&info[i], adr) != 1) continue;
        RecorderInfo r;
        r.vendor = info[i].vendor;
        r.product = info[i].product;
        // This address is what open() later passes to grab().
        r.path = adr;
        // Only drives that write CDs are recorders.
        if (info[i].write_cdr || info[i].write_cdrw) drives.push_back(std::move(r));
        // Gives up libburn's hold on the drive after the scan, so that it can be grabbed later by
        // its address.
        burn_drive_info_forget(&info[i], 0);
    }
    // The strings were copied into the RecorderInfo entries, so they outlive the scan's array.
    burn_drive_info_free(info);
    return drives;
}

std::unique_ptr<Recorder> makeLibburnRecorder(const RecorderInfo& info) {
    return std::make_unique<LibburnRecorder>(info);
}

}  // namespace lyrovia::disc
