// lyrovia-play's take: the voice recorded from the input device while the song plays (with the monitor
// and its echo when asked), then written behind the song as a performance file. The wave library's
// device messages reach it through the same queue as the engine's. One thread.
#pragma once

#include "platform/messages/messages.h"

#include <string>

class PerformanceTake {
public:
    PerformanceTake() = default;
    ~PerformanceTake();
    PerformanceTake(const PerformanceTake&) = delete;
    PerformanceTake& operator=(const PerformanceTake&) = delete;

    // Starts recording mono 16-bit at 22050 Hz into a temporary wave file; false (with error) when the
    // file or the recorder cannot be had.
    bool start(lyrovia::messages::Handle window, bool monitor, int echoMilliseconds, std::string& error);
    // Hands a wave device message to the library; false for any other message.
    bool handle(const lyrovia::messages::Message& m);
    void stop();
    // The recorder has closed its device: the take is whole.
    bool closed() const { return closed_; }
    bool deviceLost() const { return lost_; }
    // The song's file followed by the take's "Qxpf" chunk, written beside out and renamed over it.
    bool save(const std::string& song, const std::string& out, std::string& error) const;
    const std::string& wavePath() const { return wave_; }

private:
    std::string wave_;
    bool recording_ = false, closed_ = false, lost_ = false;
};
