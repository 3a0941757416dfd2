#include "platform/music/timeline.h"

#include <gtest/gtest.h>

using namespace lyrovia::music;

TEST(Timeline, TempoAndFactorChangesBendTheClock) {
    Timeline t;
    // 120 bpm: one quarter (768) per half second.
    EXPECT_DOUBLE_EQ(t.musicAt(5'000'000), 768.0);
    t.setTempoAt(768, 1'000'000);  // 60 bpm from the second beat
    EXPECT_DOUBLE_EQ(t.musicAt(15'000'000), 1536.0);
    EXPECT_EQ(t.referenceAt(1536), 15'000'000);
    t.setFactorAt(15'000'000, 2.0);  // twice as fast from there on
    EXPECT_DOUBLE_EQ(t.musicAt(20'000'000), 2304.0);
    EXPECT_EQ(t.referenceAt(768), 5'000'000);  // the past stays as it was
    // A tempo change planned after the factor change keeps its music time and takes the factor.
    t.setTempoAt(3072, 500'000);
    t.setFactorAt(15'000'000, 1.0);
    EXPECT_EQ(t.referenceAt(3072), 15'000'000 + 20'000'000);  // two quarters at 60 bpm
}
