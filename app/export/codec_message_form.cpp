/*
 * Shows string 6016 as a Yes/No question over the owner window and opens the component's web page
 * on IDYES; any other answer returns without doing anything.
 */
#include "app/export/codec_message_form.h"

#include "app/services/prompt_service.h"
#include "app/services/string_errors.h"
#include "app/services/web_pages.h"
#include "platform/messages/message_box.h"

namespace lyrovia::gui {

namespace {
constexpr int kNoMp3ComponentText = 6016;
}

void TCodecMessageForm::AskForMp3Component(messages::Handle owner) {
    if (ShowStringMessage(kNoMp3ComponentText, {}, messages::MB_YESNO, owner) == messages::IDYES)
        prompts().openWebPage(webPageAddress(kMp3ComponentPage));
}

}  // namespace lyrovia::gui
