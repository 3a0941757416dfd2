// An MP3 song's player bound to the program's: the MP3 decoder (its failures named by the string table)
// and the wave library, whose device messages go to the owner window. GUI thread only.
#pragma once

#include "app/session/mp3_song_player.h"
#include "platform/messages/messages.h"

namespace lyrovia::gui {

class Mp3SongBinding : public Mp3SongPlayer {
public:
    void setOwner(messages::Handle owner) { owner_ = owner; }
    bool decode(const std::string& mp3, const std::string& wave, std::string& error) override;
    std::uint32_t lengthMs(const std::string& mp3) override;
    bool play(const std::string& wave) override;
    void pause() override;
    void stop() override;
    void seek(std::int32_t seconds) override;
    std::uint32_t positionMs() override;

private:
    messages::Handle owner_ = 0;
};

}  // namespace lyrovia::gui
