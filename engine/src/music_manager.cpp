/*
 * Turns a song file or a block of bytes into a MusicSegment and carries its commands to the
 * performance it was made for. Both factories pass the loader's result through one helper, which
 * sets the status and puts the parsed song under shared ownership. A segment must be downloaded
 * before it can play.
 */
#include "engine/src/music_manager.h"

#include "platform/music/smf_loader.h"

using namespace lyrovia::music;

namespace {
// Takes the constructor call as a function because the constructor is private and only the member
// factories can reach it.
std::unique_ptr<MusicSegment>
wrap(LoadResult result, LoadStatus& status,
     const std::function<std::unique_ptr<MusicSegment>(std::shared_ptr<const Segment>)>& make) {
    if (!result.segment) {
        status = result.fileNotFound ? LoadStatus::FailedOpen : LoadStatus::Failed;
        return nullptr;
    }
    status = LoadStatus::Ok;
    return make(std::make_shared<const Segment>(std::move(*result.segment)));
}
}  // namespace

std::unique_ptr<MusicSegment> MusicSegment::fromFile(Performance& perf, const std::string& path,
                                                     LoadStatus& status) {
    return wrap(loadSegmentFromFile(path), status, [&](std::shared_ptr<const Segment> s) {
        return std::unique_ptr<MusicSegment>(new MusicSegment(perf, std::move(s)));
    });
}

std::unique_ptr<MusicSegment>
MusicSegment::fromMemory(Performance& perf, const std::vector<std::uint8_t>& bytes, LoadStatus& status) {
    return wrap(loadSegmentFromMemory(bytes.data(), bytes.size()), status,
                [&](std::shared_ptr<const Segment> s) {
                    return std::unique_ptr<MusicSegment>(new MusicSegment(perf, std::move(s)));
                });
}

MusicSegment::~MusicSegment() {
    // Its instruments go once no other loaded song needs them.
    if (downloaded_) perf_.unload(*segment_);
}

bool MusicSegment::download() {
    downloaded_ = perf_.download(*segment_);
    return downloaded_;
}

bool MusicSegment::play() {
    // Without a successful download the performance is not asked at all.
    if (!downloaded_) return false;
    // startPoint_ is kept, so a later play starts from there again unless setStartPoint changes
    // it.
    return perf_.playSegment(segment_, startPoint_) != nullptr;
}

void MusicSegment::stop() { perf_.stop(segment_.get()); }

bool MusicSegment::setRepeats(int repeats) {
    // Songs play once; the runtime has no looping of its own.
    return repeats == 0;
}

bool MusicSegment::isPlaying() { return perf_.isPlaying(segment_.get()); }
