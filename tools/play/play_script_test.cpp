/*
 * Checks the script parser on one valid script written out of time order and on a set of items
 * that must each be refused with a message.
 */
#include "tools/play/play_script.h"

#include <gtest/gtest.h>

TEST(PlayScript, ParsesAndOrdersActions) {
    std::string error;
    auto actions =
        parsePlayScript("6:seek 50; 2.5:pause ;4:resume;8:volume 3=100;9:instrument 0=40;7:key -2", error);
    ASSERT_TRUE(actions) << error;
    ASSERT_EQ(actions->size(), 6u);
    // The pause is written second but has the earliest time, so it comes first after sorting.
    EXPECT_EQ((*actions)[0].kind, PlayAction::Pause);
    EXPECT_DOUBLE_EQ((*actions)[0].at, 2.5);
    EXPECT_EQ((*actions)[2].kind, PlayAction::Seek);
    EXPECT_DOUBLE_EQ((*actions)[2].value, 50);
    EXPECT_DOUBLE_EQ((*actions)[3].value, -2);
    EXPECT_EQ((*actions)[4].channel, 3);
    EXPECT_DOUBLE_EQ((*actions)[4].value, 100);
}

TEST(PlayScript, RejectsWhatItCannotDo) {
    // The cases cover a missing time, an unknown name, a surplus or missing argument, values past
    // 234 and 127, and a negative time.
    for (const char* bad : {"pause", "x:pause", "1:jump", "1:pause 3", "1:seek", "1:volume 3",
                            "1:volume 300=1", "1:instrument 0=128", "-1:pause"}) {
        std::string error;
        EXPECT_FALSE(parsePlayScript(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}
