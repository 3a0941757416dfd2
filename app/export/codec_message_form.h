// The question asked when this machine has no MP3 encoder at all: it offers the page where one is found.
// GUI thread only.
#pragma once

#include "platform/messages/messages.h"

namespace lyrovia::gui {

class TCodecMessageForm {
public:
    // Asks (Yes/No) whether to fetch the MP3 component; Yes opens its page in the browser.
    static void AskForMp3Component(messages::Handle owner);
};

}  // namespace lyrovia::gui
