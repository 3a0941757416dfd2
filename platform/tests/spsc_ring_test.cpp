#include "platform/core/spsc_ring.h"

#include <gtest/gtest.h>

#include <thread>

using lyrovia::SpscRing;

TEST(SpscRing, HoldsItsCapacityInOrderAcrossTheWrap) {
    SpscRing<int> ring(4);
    int value = 0;
    EXPECT_TRUE(ring.empty());
    EXPECT_FALSE(ring.pop(value));
    for (int round = 0; round < 3; ++round) {  // the indices wrap past the storage twice
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(ring.push(round * 10 + i));
        EXPECT_FALSE(ring.push(99)) << "a full ring refuses";
        EXPECT_EQ(ring.freeSlots(), 0u);
        ASSERT_TRUE(ring.peek(value));
        EXPECT_EQ(value, round * 10) << "peek leaves the value in";
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(ring.pop(value));
            EXPECT_EQ(value, round * 10 + i);
        }
        EXPECT_TRUE(ring.empty());
        EXPECT_EQ(ring.freeSlots(), 4u);
    }
}

TEST(SpscRing, OneProducerAndOneConsumerThreadLoseAndReorderNothing) {
    SpscRing<unsigned> ring(64);
    constexpr unsigned kCount = 20000;
    std::thread producer([&] {
        for (unsigned i = 0; i < kCount;)
            if (ring.push(i)) ++i;
    });
    unsigned expected = 0, value = 0;
    while (expected < kCount) {
        if (!ring.peek(value)) continue;
        ring.drop();
        ASSERT_EQ(value, expected);
        ++expected;
    }
    producer.join();
    EXPECT_TRUE(ring.empty());
}
