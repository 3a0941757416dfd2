/*
 * Builds short lists with AppendLyric and checks the links and end ticks that an append sets on
 * both the new node and its predecessor, then checks that FreeLyricList releases from the given
 * node onward and cuts it off its predecessor.
 */
#include "song/lyrics.h"

#include <gtest/gtest.h>

namespace lyrovia::song {
namespace {

TEST(LyricList, AppendLinksBothWaysAndEndsEachNodeAtTheNext) {
    TlyricList* first = AppendLyric(10, "Twin", nullptr);
    TlyricList* second = AppendLyric(25, "kle", first);
    TlyricList* third = AppendLyric(40, "/", second);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(second->next, third);
    EXPECT_EQ(third->previous, second);
    EXPECT_EQ(second->previous, first);
    EXPECT_EQ(first->previous, nullptr);
    EXPECT_EQ(third->next, nullptr);
    EXPECT_EQ(first->endTick, 25u);
    EXPECT_EQ(second->endTick, 40u);
    // With nothing after it, the last node ends at its own start tick, 40, until a further append
    // moves that end.
    EXPECT_EQ(third->endTick, 40u);
    FreeLyricList(first);
}

TEST(LyricList, FreeingATailLeavesTheHeadAWholeList) {
    TlyricList* first = AppendLyric(1, "a", nullptr);
    TlyricList* second = AppendLyric(2, "b", first);
    TlyricList* last = second;
    for (std::uint32_t tick = 3; tick < 8; ++tick)
        last = AppendLyric(tick, "c", last);
    FreeLyricList(second);
    EXPECT_EQ(first->next, nullptr);
    FreeLyricList(first);
    FreeLyricList(nullptr);
}

}  // namespace
}  // namespace lyrovia::song
