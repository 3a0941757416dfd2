// What both kinds of libburn recorder share: starting libburn and libisofs once per process, grabbing a
// drive by address, turning our images into libburn discs, and the write itself with its progress.
#pragma once

#include "platform/disc/disc.h"

#include <string>

// libburn declares its API in namespace burn for C++.
namespace burn {
struct burn_drive;
struct burn_drive_info;
}  // namespace burn

namespace lyrovia::disc {

using burn::burn_drive;
using burn::burn_drive_info;

class RedbookImage;
class JolietImage;

// Starts libburn and libisofs on first use; false when either will not start. Any thread.
bool startLibburn();

// A drive held by us: released (and ejected when asked) on destruction.
class GrabbedDrive {
public:
    GrabbedDrive() = default;
    ~GrabbedDrive() { release(false); }
    GrabbedDrive(const GrabbedDrive&) = delete;
    GrabbedDrive& operator=(const GrabbedDrive&) = delete;

    // address: a libburn drive address ("/dev/sr0", "stdio:/path/file.iso").
    DiscResult grab(const std::string& address);
    void release(bool eject);
    burn_drive* drive() const { return drive_; }

private:
    burn_drive_info* info_ = nullptr;
    burn_drive* drive_ = nullptr;
};

// The medium in a grabbed drive, in our terms.
MediaInfo mediaOf(burn_drive* drive);

// Writes the image to the grabbed drive. speedX 0 means the drive's fastest. Polls events.queryCancel
// while libburn writes and cancels the write when it answers true.
DiscResult writeJoliet(burn_drive* drive, const JolietImage& image, int speedX, bool multisession,
                       ProgressEvents& events);
DiscResult writeRedbook(burn_drive* drive, const RedbookImage& image, int speedX, int gapBlocks,
                        ProgressEvents& events);

}  // namespace lyrovia::disc
