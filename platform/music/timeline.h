// The performance's clock: music time as a piecewise-linear function of reference time. A piece starts
// at every tempo change and every change of the master tempo factor. Control side only.
#pragma once

#include "platform/music/music_types.h"

#include <vector>

namespace lyrovia::music {

class Timeline {
public:
    Timeline();
    double musicAt(ReferenceTime ref) const;
    ReferenceTime referenceAt(double music) const;
    // The tempo (microseconds per quarter, before the factor) from a music time on.
    void setTempoAt(double music, std::uint32_t microsPerQuarter);
    // The master tempo factor from a reference time on.
    void setFactorAt(ReferenceTime ref, double factor);
    double factor() const { return factor_; }

private:
    struct Piece {
        ReferenceTime ref;
        double music;
        std::uint32_t tempo;
        double ticksPerRef;
    };
    double rate(std::uint32_t tempo) const;
    std::vector<Piece> pieces_;
    double factor_ = 1.0;
};

}  // namespace lyrovia::music
