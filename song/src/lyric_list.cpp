#include "song/lyrics.h"

namespace lyrovia::song {

TlyricList* AppendLyric(std::uint32_t tick, const std::string& text, TlyricList* last) {
    auto* node = new TlyricList;
    node->startTick = tick;
    node->endTick = tick;
    node->text = text;
    node->previous = last;
    if (last) {
        last->next = node;
        last->endTick = tick;
    }
    return node;
}

void FreeLyricList(TlyricList* first) {
    while (first) {
        TlyricList* next = first->next;
        if (first->previous && first->previous->next == first) first->previous->next = nullptr;
        delete first;
        first = next;
    }
}

} // namespace lyrovia::song
