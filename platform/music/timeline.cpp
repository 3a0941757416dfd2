/*
 * Converts between reference time and music time through a list of straight pieces in time order,
 * each holding its start on both axes and its slope. The constructor's first piece is never
 * popped, so a lookup always finds one. Changes cut the list at their own time and append.
 */
#include "platform/music/timeline.h"

#include <algorithm>
#include <cmath>

namespace lyrovia::music {

Timeline::Timeline() { pieces_.push_back({0, 0.0, kDefaultTempo, rate(kDefaultTempo)}); }

double Timeline::rate(std::uint32_t tempo) const {
    // The factor 10 turns microseconds into 100 ns units: at 500000 per quarter, 768 / 5000000
    // ticks per unit.
    return kTicksPerQuarter * factor_ / (static_cast<double>(tempo) * 10.0);
}

double Timeline::musicAt(ReferenceTime ref) const {
    auto it = std::upper_bound(pieces_.begin(), pieces_.end(), ref,
                               [](ReferenceTime r, const Piece& p) { return r < p.ref; });
    // Times before the first piece are extrapolated backwards along it.
    const Piece& p = it == pieces_.begin() ? pieces_.front() : *(it - 1);
    return p.music + static_cast<double>(ref - p.ref) * p.ticksPerRef;
}

ReferenceTime Timeline::referenceAt(double music) const {
    auto it = std::upper_bound(pieces_.begin(), pieces_.end(), music,
                               [](double m, const Piece& p) { return m < p.music; });
    const Piece& p = it == pieces_.begin() ? pieces_.front() : *(it - 1);
    return p.ref + static_cast<ReferenceTime>(std::llround((music - p.music) / p.ticksPerRef));
}

void Timeline::setTempoAt(double music, std::uint32_t tempo) {
    if (tempo == 0) return;
    const ReferenceTime ref = referenceAt(music);
    while (pieces_.size() > 1 && pieces_.back().music >= music)
        pieces_.pop_back();
    // Only the first piece can still match here, so it is altered in place.
    if (pieces_.back().music >= music) {
        pieces_.back().tempo = tempo;
        pieces_.back().ticksPerRef = rate(tempo);
        return;
    }
    pieces_.push_back({ref, music, tempo, rate(tempo)});
}

void Timeline::setFactorAt(ReferenceTime ref, double factor) {
    // Written as a negation so that NaN is refused too.
    if (!(factor > 0.0)) return;
    // Tempo changes already planned after `ref` are planned again at the new rate.
    std::vector<Piece> later;
    while (pieces_.size() > 1 && pieces_.back().ref > ref) {
        later.push_back(pieces_.back());
        pieces_.pop_back();
    }
    const double music = musicAt(ref);
    factor_ = factor;
    const std::uint32_t tempo = pieces_.back().tempo;
    if (pieces_.back().ref == ref)
        pieces_.back().ticksPerRef = rate(tempo);
    else
        pieces_.push_back({ref, music, tempo, rate(tempo)});
    // Popped latest first, so replayed in reverse: setTempoAt discards what lies after its music
    // time.
    for (auto it = later.rbegin(); it != later.rend(); ++it)
        setTempoAt(it->music, it->tempo);
}

}  // namespace lyrovia::music
