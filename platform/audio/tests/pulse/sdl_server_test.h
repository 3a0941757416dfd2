// The fixture of test suites that play and record through SDL to the private sound server.
#pragma once

#include "platform/audio/tests/pulse/child_process.h"

#include <gtest/gtest.h>

namespace lyrovia::testing {

class SdlServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::setenv("LYROVIA_AUDIO", "sdl", 1);
        bool skip = false;
        if (std::string why = server_.ensure(skip); !why.empty()) {
            (skip ? skip_ : failure_) = why;
            return;
        }
        ::setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    }
    static void TearDownTestSuite() { server_.stop(); }
    // Skips the test when there is no pulseaudio, fails it when the server would not start. Derived
    // fixtures call it first and return when IsSkipped() or HasFatalFailure().
    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        ASSERT_TRUE(failure_.empty()) << failure_;
    }

private:
    static inline std::string skip_, failure_;
    static inline PrivateSoundServer server_;
};

}  // namespace lyrovia::testing
