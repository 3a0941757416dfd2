// A mixing job: the opaque handle of zelMixWaves. The worker writes progress, done and failed; the
// caller's thread reads them and sets cancel. Each is one atomic 32-bit value, so no lock is taken.
#pragma once

#include "engine/include/zeldmus32/zeldmus32.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

struct ZelMixJob {
    std::thread worker;
    std::atomic<std::int32_t> cancel{0};
    std::string first;
    std::string second;
    std::string output;
    // The larger input's data size; progress is measured against it.
    std::uint32_t total = 0;
    std::atomic<std::int32_t> progress{0};
    std::atomic<std::int32_t> done{0};
    std::atomic<std::int32_t> failed{0};

    // Records that `written` bytes of output data exist.
    void reportWritten(std::uint64_t written) {
        const std::uint64_t of = total ? total : 1;
        const auto percent =
            static_cast<std::int32_t>(std::min<std::uint64_t>(written * 100 / of, INT32_MAX));
        // Only grows, even if the longer input turns out longer than its header said.
        if (percent > progress.load(std::memory_order_relaxed))
            progress.store(percent, std::memory_order_relaxed);
    }
};

// Runs a job to its end on the calling thread (the worker's body).
void runMixJob(ZelMixJob& job);
