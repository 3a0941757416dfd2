// The encoders of this machine as the MP3 export sees them: our LAME stream library and the system's
// encoder. GUI thread (or any); each call blocks on reading the wave and opening trial streams.
#pragma once

#include "app/session/mp3_codec_choice.h"

namespace lyrovia::gui {

class SystemMp3CodecProbe final : public Mp3CodecProbe {
public:
    bool lamePresent() override;
    int systemCodecFound(const std::string& wave) override;
    bool lameTakes(const std::string& wave, int kbps) override;
    bool systemTakes(const std::string& wave, int kbps) override;
};

}  // namespace lyrovia::gui
