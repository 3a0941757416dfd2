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
    // Freeing the tail of a list leaves the nodes before it a whole list. Only the first node given can
    // have a live predecessor: every later one's predecessor is freed by then and must not be touched.
    if (first && first->previous && first->previous->next == first) first->previous->next = nullptr;
    while (first) {
        TlyricList* next = first->next;
        delete first;
        first = next;
    }
}

}  // namespace lyrovia::song
