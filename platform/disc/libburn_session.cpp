/*
 * Turns staged audio and data images into libburn discs and writes them to a grabbed drive.
 * writeRedbook and writeJoliet each build a DiscParts, with one session and its tracks and
 * sources, then hand its disc to write(), which starts libburn's background write and polls it
 * until the drive is idle, passing progress and cancel requests through ProgressEvents. The parts
 * live in the caller's frame, so they outlast the write. A GrabbedDrive must hold the drive for
 * all of this, and grabbing it starts both libraries through startLibburn.
 */
#include "platform/disc/libburn_session.h"

#include "platform/disc/joliet_image.h"
#include "platform/disc/redbook_image.h"
#include "platform/messages/trace.h"

// libisofs takes its struct burn_source from libburn's header when that comes first.
#include <libburn/libburn.h>
#include <libisofs/libisofs.h>
#include <stdint.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

using namespace burn;
// libisofs declares a burn_source of its own outside libburn's namespace: name libburn's plainly.
using BurnSource = burn::burn_source;

namespace lyrovia::disc {
namespace {

// A CD's 1x speed in libburn's kB/s (1000 bytes).
constexpr int kCdSpeedKbps = 176;
// With the 50 ms pause after each refusal, 100 pauses come to about 5 seconds before write() stops
// trying.
constexpr int kWriteAttempts = 100;

// g_started is written inside the call_once and read after it, so callers on any thread see the
// finished value without a lock.
std::once_flag g_start;
bool g_started = false;

// Each early return leaves g_started false, and the call_once never runs this again, so a failed
// start lasts for the life of the process.
void startOnce() {
    if (iso_init() < 0) return;
    iso_set_msgs_severities(const_cast<char*>("NEVER"), const_cast<char*>("NEVER"),
                            const_cast<char*>("libisofs : "));
    if (burn_initialize() != 1) return;
    // libburn's own messages would go to standard error; we report its outcomes ourselves.
    // libburn's messages are queued for us (refusals are read there) rather than printed.
    burn_msgs_set_severities(const_cast<char*>("SORRY"), const_cast<char*>("NEVER"),
                             const_cast<char*>("libburn : "));
    g_started = true;
}

// Empties libburn's message queue into the trace; true when one said that the drive was still busy with
// an earlier operation.
bool refusedAsBusy() {
    bool busy = false;
    int code = 0, osErrno = 0;
    char text[BURN_MSGS_MESSAGE_LEN], severity[80];
    // Keeps reading after a match: a message left in the queue would make the next attempt look
    // refused too.
    while (burn_msgs_obtain(const_cast<char*>("SORRY"), &code, text, &osErrno, severity) == 1) {
        messages::tracef("disc: libburn %s: %s", severity, text);
        if (std::strstr(text, "still going on")) busy = true;
    }
    return busy;
}

// Owns one reference to each libburn object made for a disc. libburn counts references, so a track
// keeps its source and a session its tracks whatever the order here; the destructor gives back
// only ours.
struct DiscParts {
    burn_disc* disc = nullptr;
    burn_session* session = nullptr;
    std::vector<burn_track*> tracks;
    std::vector<BurnSource*> sources;
    ~DiscParts() {
        for (auto* s : sources)
            burn_source_free(s);
        for (auto* t : tracks)
            burn_track_free(t);
        if (session) burn_session_free(session);
        if (disc) burn_disc_free(disc);
    }
    bool start() {
        disc = burn_disc_create();
        session = burn_session_create();
        return disc && session && burn_disc_add_session(disc, session, BURN_POS_END) == 1;
    }
    // Takes over the source before anything else can fail, so the caller need not free it after a
    // false. A null source is refused, which lets callers pass a constructor's result straight in.
    // A pregap of 0 leaves libburn's default in place.
    bool addTrack(BurnSource* source, int mode, int pregap) {
        if (!source) return false;
        sources.push_back(source);
        burn_track* track = burn_track_create();
        if (!track) return false;
        tracks.push_back(track);
        burn_track_define_data(track, 0, 0, 0, mode);
        if (pregap > 0 && burn_track_set_pregap_size(track, pregap, 0) != 1) return false;
        return burn_track_set_source(track, source) == BURN_SOURCE_OK &&
               burn_session_add_track(session, track, BURN_POS_END) == 1;
    }
};

// Blocks until the drive is idle again. The caller keeps ownership of the disc. burnComplete is
// sent only once a write has been tried; the early returns report through the result alone.
DiscResult write(burn_drive* drive, burn_disc* disc, int speedX, bool multisession, ProgressEvents& events) {
    burn_write_opts* opts = burn_write_opts_new(drive);
    if (!opts) return DiscResult::Failed;

    burn_write_opts_set_perform_opc(opts, 0);
    burn_write_opts_set_multi(opts, multisession ? 1 : 0);
    burn_write_opts_set_underrun_proof(opts, 1);
    char reasons[BURN_REASONS_LEN] = {};
    // Picks the write type from the options, the disc's layout and the medium, so the multisession
    // choice has to be set before this call.
    if (burn_write_opts_auto_write_type(opts, disc, reasons, 0) == BURN_WRITE_NONE) {
        messages::tracef("disc: no way to write this disc: %s", reasons);
        burn_write_opts_free(opts);
        return burn_disc_get_status(drive) == BURN_DISC_EMPTY ? DiscResult::NoMedium : DiscResult::WrongDisc;
    }
    // libburn takes 0 as the fastest speed; 4x becomes 4 * 176 = 704 kB/s.
    burn_drive_set_speed(drive, 0, speedX > 0 ? speedX * kCdSpeedKbps : 0);
    events.preparingBurn(0);
    // libburn refuses a write at once while the thread of the previous write on that drive slot is still
    // winding down: after a cancelled write that takes a while after the drive was reported idle. Such a
    // refusal touches nothing: try again for a few seconds.
    for (int attempt = 0;; ++attempt) {
        burn_disc_write(opts, disc);
        // The queue is read first, so libburn's messages reach the trace even on the last attempt.
        if (!refusedAsBusy() || attempt == kWriteAttempts) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // libburn holds its own reference to the options while its thread writes.
    burn_write_opts_free(opts);

    bool cancelled = false;
    burn_progress progress{};
    for (;;) {
        const burn_drive_status status = burn_drive_get_status(drive, &progress);
        if (status == BURN_DRIVE_IDLE) break;
        // A cancel is only a request: the loop goes on until libburn reports idle, because the
        // drive cannot be released before that. After the first yes the events are not asked
        // again.
        if (!cancelled && events.queryCancel()) {
            cancelled = true;
            burn_drive_cancel(drive);
        }
        switch (status) {
        case BURN_DRIVE_WRITING:
        case BURN_DRIVE_WRITING_SYNC:
            // libburn counts tracks from 0, the events from 1.
            events.trackProgress(progress.track + 1, progress.tracks);
            events.blockProgress(progress.sector, progress.sectors);
            break;
        case BURN_DRIVE_WRITING_LEADIN:
        case BURN_DRIVE_WRITING_PREGAP:
            events.preparingBurn(0);
            break;
        case BURN_DRIVE_WRITING_LEADOUT:
        case BURN_DRIVE_CLOSING_TRACK:
        case BURN_DRIVE_CLOSING_SESSION:
            events.closingDisc(0);
            break;
        default:
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!cancelled && burn_drive_wrote_well(drive) != 1) messages::tracef("disc: libburn's write failed");
    // A cancel wins even if the write happened to finish well before it took effect.
    const DiscResult result = cancelled                           ? DiscResult::Cancelled
                              : burn_drive_wrote_well(drive) == 1 ? DiscResult::Ok
                                                                  : DiscResult::Failed;
    events.burnComplete(result);
    return result;
}

}  // namespace

bool startLibburn() {
    std::call_once(g_start, startOnce);
    return g_started;
}

// Gives up any drive held before, so one object can be used for several grabs in turn.
DiscResult GrabbedDrive::grab(const std::string& address) {
    release(false);
    if (!startLibburn()) return DiscResult::Failed;
    char adr[BURN_DRIVE_ADR_LEN] = {};
    // Leaves room for the terminator: string::copy adds none, and the zero-filled buffer supplies
    // it.
    if (address.size() >= sizeof adr) return DiscResult::NoDevice;
    address.copy(adr, address.size());
    if (burn_drive_scan_and_grab(&info_, adr, 1) != 1 || !info_) {
        messages::tracef("disc: libburn could not take the drive %s", adr);
        info_ = nullptr;
        // A path that exists but could not be grabbed is taken to be in use. A "stdio:" address is
        // no path access() could find, so it counts as busy as well.
        return access(address.c_str(), F_OK) == 0 || address.rfind("stdio:", 0) == 0 ? DiscResult::Busy
                                                                                     : DiscResult::NoDevice;
    }
    drive_ = info_[0].drive;
    return DiscResult::Ok;
}

// The drive goes first because drive_ was taken from the info_ array. Clearing both pointers makes
// a second call harmless, which grab() and the destructor rely on.
void GrabbedDrive::release(bool eject) {
    if (drive_) burn_drive_release(drive_, eject ? 1 : 0);
    if (info_) burn_drive_info_free(info_);
    drive_ = nullptr;
    info_ = nullptr;
}

MediaInfo mediaOf(burn_drive* drive) {
    MediaInfo media;
    switch (burn_disc_get_status(drive)) {
    case BURN_DISC_BLANK:
        media.state = MediaState::Blank;
        break;
    case BURN_DISC_APPENDABLE:
        media.state = MediaState::Appendable;
        break;
    case BURN_DISC_FULL:
        media.state = MediaState::Full;
        break;
    // Every other status, such as a medium libburn finds unsuitable, is reported as no medium.
    default:
        media.state = MediaState::NoMedium;
        return media;
    }
    if (media.state != MediaState::Full) {
        const off_t bytes = burn_disc_available_space(drive, nullptr);
        // Rounds down to whole blocks; a zero or negative answer counts as no space.
        media.freeBlocks = bytes > 0 ? std::uint32_t(bytes / off_t(kDataBlockBytes)) : 0;
        media.multisession = true;
    }
    return media;
}

// The ISO is not stored anywhere first: libisofs generates it while libburn reads the source, so
// the staged files must stay in place until write() returns.
DiscResult writeJoliet(burn_drive* drive, const JolietImage& image, int speedX, bool multisession,
                       ProgressEvents& events) {
    if (!startLibburn()) return DiscResult::Failed;
    IsoImage* iso = nullptr;
    if (iso_image_new(image.volumeName().c_str(), &iso) < 0) return DiscResult::Failed;
    iso_image_set_volume_id(iso, image.volumeName().c_str());
    IsoWriteOpts* opts = nullptr;
    BurnSource* source = nullptr;
    bool built = iso_write_opts_new(&opts, 0) >= 0;
    if (built) {
        // Profile 0 starts at ISO level 1 with no extensions, so both are set here.
        iso_write_opts_set_iso_level(opts, 2);
        iso_write_opts_set_joliet(opts, 1);
        // Stops at the first file that cannot be added. Progress counts from 0: three files give
        // 0, 1 and 2 of 3.
        for (std::size_t i = 0; built && i < image.names().size(); ++i) {
            const std::string& name = image.names()[i];
            events.addProgress(int(i), int(image.names().size()));
            const std::string path = image.stagingFolder() + "/" + name;
            built =
                iso_tree_add_new_node(iso, iso_image_get_root(iso), name.c_str(), path.c_str(), nullptr) >= 0;
        }
        // The same struct under libisofs's name.
        ::burn_source* isoSource = nullptr;
        built = built && iso_image_create_burn_source(iso, opts, &isoSource) >= 0;
        source = reinterpret_cast<BurnSource*>(isoSource);
    }
    // The burn source keeps what it needs of the options and the image, so our references can go
    // before the write.
    if (opts) iso_write_opts_free(opts);
    iso_image_unref(iso);
    if (!built) {
        messages::tracef("disc: libisofs could not make the Joliet image of %s",
                         image.stagingFolder().c_str());
        if (source) burn_source_free(source);
        return DiscResult::Failed;
    }
    DiscParts parts;
    if (!parts.start() || !parts.addTrack(source, BURN_MODE1, 0)) return DiscResult::Failed;
    return write(drive, parts.disc, speedX, multisession, events);
}

DiscResult writeRedbook(burn_drive* drive, const RedbookImage& image, int speedX, int gapBlocks,
                        ProgressEvents& events) {
    if (!startLibburn()) return DiscResult::Failed;
    DiscParts parts;
    if (!parts.start()) return DiscResult::Failed;
    // One reader of the staging file; each track reads its own stretch of it through an offset source
    // chained to the one before (libburn wants them all kept until the write ends).
    BurnSource* file = burn_file_source_new(image.stagingPath().c_str(), nullptr);
    if (!file) return DiscResult::Failed;
    parts.sources.push_back(file);
    BurnSource* previous = nullptr;
    off_t offset = 0;
    for (std::size_t i = 0; i < image.tracks().size(); ++i) {
        // Tracks of 600, 2 and 751 blocks of 2,352 bytes start at offsets 0, 1,411,200 and
        // 1,415,904.
        const off_t bytes = off_t(image.tracks()[i]) * off_t(kAudioBlockBytes);
        BurnSource* stretch = burn_offst_source_new(file, previous, offset, bytes, 0);
        // Gaps are made by libburn as pregaps and are not in the staging file. The first track
        // passes 0 and keeps libburn's default.
        if (!parts.addTrack(stretch, BURN_AUDIO, i == 0 ? 0 : gapBlocks)) return DiscResult::Failed;
        previous = stretch;
        offset += bytes;
    }
    return write(drive, parts.disc, speedX, false, events);
}

}  // namespace lyrovia::disc
