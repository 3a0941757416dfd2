// The recorded voice of a performance file, played beside its song by lyrovia-play as the main window
// plays it: started before or after the song by the vocal offset, paused and resumed with it, moved with
// it, and stopped with it. Main thread only.
#pragma once

#include "platform/messages/messages.h"

#include <cstdint>
#include <string>

class PerformanceVoice {
public:
    PerformanceVoice() = default;
    ~PerformanceVoice();
    PerformanceVoice(const PerformanceVoice&) = delete;
    PerformanceVoice& operator=(const PerformanceVoice&) = delete;

    // Reads the voice chunk of path into a temporary wave file. False (with error set) when the file is a
    // performance whose voice cannot be read; a plain song gives true and no voice.
    bool open(const std::string& path, std::string& error);
    bool present() const { return !wave_.empty(); }
    bool playing() const { return playing_; }

    // Starts the voice, its device reporting to owner. False when the wave library refused it.
    bool start(lyrovia::messages::Handle owner);
    void pause();
    // To second `seconds` of the song: a voice that had ended starts again first.
    void moveTo(lyrovia::messages::Handle owner, int seconds);
    // Stops it; the voice's position in milliseconds when it stopped (0 when it was not playing).
    std::uint32_t stop();
    // Hands a wave output message to the library; true when it was one.
    bool handle(const lyrovia::messages::Message& m);

private:
    std::string wave_;
    bool playing_ = false;
};
