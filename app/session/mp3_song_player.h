// What an MP3 song asks of the world around the session: the MP3 decoder, which turns the song into a
// wave file, and the wave library, which plays that wave (its device messages go to the window). The
// program binds them to the decoder and the wave library; the session's tests bind a fake. GUI thread
// only.
#pragma once

#include <cstdint>
#include <string>

namespace lyrovia::gui {

class Mp3SongPlayer {
public:
    virtual ~Mp3SongPlayer() = default;
    // Decodes mp3 into the existing file wave; false with the reason for the user in error.
    virtual bool decode(const std::string& mp3, const std::string& wave, std::string& error) = 0;
    // The song's playing time in milliseconds (0 when it cannot be measured).
    virtual std::uint32_t lengthMs(const std::string& mp3) = 0;
    // The wave library: play the wave from its start (false when it cannot), pause or resume (a toggle),
    // stop, move to a second of the wave, and the milliseconds played since the start or the last move.
    virtual bool play(const std::string& wave) = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void seek(std::int32_t seconds) = 0;
    virtual std::uint32_t positionMs() = 0;
};

}  // namespace lyrovia::gui
