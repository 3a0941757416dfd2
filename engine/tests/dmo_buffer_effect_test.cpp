// The capture's effect on the render path: it hands the object the song from its first tick, makes the
// render wait for a slow writer instead of dropping audio, and fails, without hanging, when the writer
// cannot keep up or the object cannot keep a block.
#include "engine/src/dmo_buffer_effect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

using namespace lyrovia;

namespace {

constexpr std::uint32_t kFrameBytes = 4;

// An in-place object that keeps what it is handed, behind a gate the test opens.
class GatedObject final : public com::IMediaObjectInPlace {
public:
    com::HResult QueryInterface(const com::Guid&, void** object) override {
        *object = nullptr;
        return com::E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs_; }
    std::uint32_t Release() override {
        const std::uint32_t left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    com::HResult Process(std::uint32_t size, std::uint8_t* data, com::ReferenceTime, std::uint32_t) override {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [&] { return open_; });
        kept_.insert(kept_.end(), data, data + size);
        return refuse_ ? com::S_FALSE : com::S_OK;
    }
    com::HResult Clone(com::IMediaObjectInPlace**) override { return com::E_NOTIMPL; }
    com::HResult GetLatency(com::ReferenceTime*) override { return com::E_NOTIMPL; }

    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    void refuseBlocks() { refuse_ = true; }
    std::vector<std::uint8_t> kept() {
        std::lock_guard lock(mutex_);
        return kept_;
    }

private:
    ~GatedObject() = default;
    std::atomic<std::uint32_t> refs_{1};
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    std::atomic<bool> refuse_{false};
    std::vector<std::uint8_t> kept_;
};

struct Effect {
    explicit Effect(std::chrono::milliseconds patience = DmoBufferEffect::kWriterPatience) {
        object = new GatedObject;
        object->AddRef();  // the test's own reference
        effect = DmoBufferEffect::wrap(com::ComPtr<com::IMediaObjectInPlace>::attach(object), kFrameBytes,
                                       patience);
    }
    ~Effect() {
        object->open();
        effect.reset();
        object->Release();
    }
    // A block of `frames` frames whose 16-bit samples count on from `next`.
    std::vector<std::int16_t> block(std::size_t frames) {
        std::vector<std::int16_t> samples(frames * 2);
        for (auto& s : samples)
            s = static_cast<std::int16_t>(next++);
        return samples;
    }
    GatedObject* object;
    std::shared_ptr<DmoBufferEffect> effect;
    std::uint16_t next = 0;
};

std::vector<std::uint8_t> bytesOf(const std::vector<std::int16_t>& samples, std::size_t fromFrame = 0) {
    std::vector<std::uint8_t> bytes((samples.size() - fromFrame * 2) * 2);
    std::memcpy(bytes.data(), samples.data() + fromFrame * 2, bytes.size());
    return bytes;
}

}  // namespace

TEST(DmoBufferEffect, HandsOverFromTheSongsFirstTick) {
    Effect e;
    e.object->open();
    auto before = e.block(512);
    e.effect->process(before.data(), 512);  // the song has not started
    auto first = e.block(512);
    e.effect->segmentStarts(100);
    e.effect->process(first.data(), 512);
    auto later = e.block(512);
    e.effect->segmentStarts(0);  // a later start changes nothing
    e.effect->process(later.data(), 512);
    e.effect->finish();
    auto expected = bytesOf(first, 100);
    const auto rest = bytesOf(later);
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(e.object->kept(), expected);
    EXPECT_FALSE(e.effect->failed());
}

// The song's end is where the object's audio stops, whenever the owner takes the effect out: in the
// block it starts in, in a later one, at a block's first frame. An end before any start is not the song's.
TEST(DmoBufferEffect, HandsOverUpToTheSongsLastFrame) {
    struct Case {
        const char* what;
        std::size_t startAt, endBlock, endAt;  // the end in block endBlock (0: the start's block)
    };
    for (const Case& c : {Case{"same block", 100, 0, 300}, Case{"a later block", 100, 2, 50},
                          Case{"a block's first frame", 0, 1, 0}, Case{"at once", 100, 0, 100}}) {
        SCOPED_TRACE(c.what);
        Effect e;
        e.object->open();
        auto before = e.block(512);
        e.effect->segmentEnds(10);  // an earlier song's end
        e.effect->process(before.data(), 512);
        std::vector<std::int16_t> expected;
        for (std::size_t n = 0; n < 5; ++n) {
            auto samples = e.block(512);
            if (n == 0) e.effect->segmentStarts(c.startAt);
            if (n == c.endBlock) e.effect->segmentEnds(c.endAt);
            e.effect->process(samples.data(), 512);
            const std::size_t from = n == 0 ? c.startAt : 0;
            const std::size_t to = n < c.endBlock ? 512 : n == c.endBlock ? c.endAt : from;
            expected.insert(expected.end(), samples.begin() + std::ptrdiff_t(from * 2),
                            samples.begin() + std::ptrdiff_t(to * 2));
        }
        e.effect->finish();
        const auto kept = e.object->kept();
        std::vector<std::int16_t> keptSamples(kept.size() / 2);
        if (!kept.empty()) std::memcpy(keptSamples.data(), kept.data(), kept.size());
        EXPECT_EQ(keptSamples, expected);
        EXPECT_FALSE(e.effect->failed());
    }
}

// Three times what the ring holds while the writer is held up for a while: the render waits, and the
// object receives every frame in order.
TEST(DmoBufferEffect, ASlowWriterMakesTheRenderWaitAndNothingIsLost) {
    Effect e;
    e.effect->segmentStarts(0);
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        e.object->open();
    });
    std::vector<std::uint8_t> expected;
    const auto began = std::chrono::steady_clock::now();
    for (int i = 0; i < 3 * 64; ++i) {  // 64 blocks of 16 KB fill the ring
        auto samples = e.block(4096);
        const auto bytes = bytesOf(samples);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
        e.effect->process(samples.data(), 4096);
    }
    EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(250));
    opener.join();
    e.effect->finish();
    EXPECT_FALSE(e.effect->failed());
    EXPECT_EQ(e.effect->lostFrames(), 0u);
    EXPECT_TRUE(e.object->kept() == expected);
}

TEST(DmoBufferEffect, AWriterThatCannotKeepUpFailsTheEffectWithoutHangingTheRender) {
    Effect e(std::chrono::milliseconds(100));
    e.effect->segmentStarts(0);
    const auto began = std::chrono::steady_clock::now();
    for (int i = 0; i < 2 * 64; ++i) {
        auto samples = e.block(4096);
        e.effect->process(samples.data(), 4096);
    }
    const auto waited = std::chrono::steady_clock::now() - began;
    EXPECT_GE(waited, std::chrono::milliseconds(100));
    EXPECT_LT(waited, std::chrono::seconds(2));  // it waited once, not for every block
    EXPECT_TRUE(e.effect->failed());
    EXPECT_GT(e.effect->lostFrames(), 0u);
}

TEST(DmoBufferEffect, AnObjectThatDoesNotKeepABlockFailsTheEffect) {
    Effect e;
    e.object->refuseBlocks();
    e.object->open();
    e.effect->segmentStarts(0);
    auto samples = e.block(512);
    e.effect->process(samples.data(), 512);
    e.effect->finish();
    EXPECT_TRUE(e.effect->failed());
    EXPECT_EQ(e.effect->lostFrames(), 512u);
}
