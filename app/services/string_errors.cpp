#include "app/services/string_errors.h"

#include "app/services/prompt_service.h"
#include "app/services/string_table.h"
#include "platform/messages/message_box.h"

namespace lyrovia::gui {

std::string formatStringText(const std::string& text, const std::vector<std::string>& arguments) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char kind = text[i + 1];
        if (kind == '%') {
            out += '%';
            ++i;
        } else if (kind == 's' || kind == 'd') {
            if (next < arguments.size()) out += arguments[next];
            ++next;
            ++i;
        } else {
            out += '%';
        }
    }
    return out;
}

int ShowStringMessage(int id, const std::vector<std::string>& arguments, unsigned flags,
                      messages::Handle owner) {
    std::string text = LoadStringText(id);
    if (text.empty()) return 0;
    if (!arguments.empty()) text = formatStringText(text, arguments);
    return prompts().message(owner, text, kCaption, flags);
}

void ShowStringError(int id, const std::vector<std::string>& arguments, messages::Handle owner) {
    ShowStringMessage(id, arguments, messages::MB_OK | messages::MB_ICONERROR, owner);
}

}  // namespace lyrovia::gui
