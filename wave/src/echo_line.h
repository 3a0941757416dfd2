// The echo: a ring of the dry input, so each sound comes back once, 70 % as loud, after the delay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zelwave {

constexpr std::uint32_t kMaxEchoDelayMs = 1000;
constexpr std::uint32_t kMinEchoDelayMs = 10;  // at or below this no echo is applied

class EchoLine {
public:
    // Half a second of samples; nullptr when there is no memory for it.
    static std::unique_ptr<EchoLine> create(std::uint32_t sampleRate, std::uint16_t channels);
    // Runs the echo over `bytes` bytes of PCM (8 or 16 bits; other widths are left alone).
    void apply(std::uint8_t* data, std::size_t bytes, std::uint32_t delayMs, unsigned bitsPerSample);
    std::size_t ringLength(std::uint32_t delayMs) const;

private:
    std::vector<std::int32_t> ring_;
    std::uint32_t sampleRate_ = 0;
    std::uint16_t channels_ = 0;
    std::uint32_t read_ = 0, write_ = 0;
};

}  // namespace zelwave
