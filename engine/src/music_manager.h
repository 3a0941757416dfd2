// The engine's view of the music runtime: the performance (with its loader functions) and song
// segments wrapped with what they came from.
#pragma once

#include "platform/music/performance.h"
#include "platform/music/segment.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct MusicManager {
    std::unique_ptr<lyrovia::music::Performance> performance =
        std::make_unique<lyrovia::music::Performance>();
};

// FailedOpen means the file was not found; Failed stands for any other load that gave no segment.
enum class LoadStatus { Ok, FailedOpen, Failed };

class MusicSegment {
public:
    static std::unique_ptr<MusicSegment> fromFile(lyrovia::music::Performance& perf, const std::string& path,
                                                  LoadStatus& status);
    static std::unique_ptr<MusicSegment>
    fromMemory(lyrovia::music::Performance& perf, const std::vector<std::uint8_t>& bytes, LoadStatus& status);
    ~MusicSegment();

    bool download();
    bool play();
    void stop();
    bool setRepeats(int repeats);
    bool isPlaying();
    // Moves nothing that is already playing: the next play() reads the value.
    void setStartPoint(lyrovia::music::MusicTime start) { startPoint_ = start; }
    const lyrovia::music::Segment& segment() const { return *segment_; }

private:
    MusicSegment(lyrovia::music::Performance& perf, std::shared_ptr<const lyrovia::music::Segment> segment)
        : perf_(perf), segment_(std::move(segment)) {}
    // Not owned, and the destructor may still unload through it, so the performance must outlive
    // the segment.
    lyrovia::music::Performance& perf_;
    std::shared_ptr<const lyrovia::music::Segment> segment_;
    // Result of the last download(); it gates play() and tells the destructor whether there is
    // anything to unload.
    bool downloaded_ = false;
    lyrovia::music::MusicTime startPoint_ = 0;
};
