// Choosing the audio backend by name: an unknown name is an error that says so and gives no devices, as
// the mixer's table does, rather than quietly playing on a device nobody chose.
#include "platform/audio/audio_stream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace lyrovia::audio;

TEST(AudioBackendTable, NamesInTheTableGiveTheirBackend) {
    std::string error = "stale";
    const auto chosen = createBackend("virtual", error);
    ASSERT_TRUE(chosen);
    EXPECT_STREQ(chosen->name(), "virtual");
    EXPECT_TRUE(error.empty()) << error;
}

TEST(AudioBackendTable, AnUnknownNameGivesNoDevicesAndAReason) {
    for (const char* name : {"oss", "Virtual", ""}) {
        std::string error;
        const auto none = createBackend(name, error);
        ASSERT_TRUE(none) << name;
        EXPECT_TRUE(none->outputDevices().empty()) << name;
        EXPECT_TRUE(none->inputDevices().empty()) << name;
        EXPECT_FALSE(none->openOutput(-1, PcmFormat{}, [](std::uint8_t*, std::size_t) {})) << name;
        EXPECT_FALSE(none->openInput(-1, PcmFormat{}, [](const std::uint8_t*, std::size_t) {})) << name;
        EXPECT_NE(error.find("unknown audio backend \"" + std::string(name) + "\""), std::string::npos)
            << error;
    }
}

// ctest runs each test in a process of its own, so this one makes the process-wide choice.
TEST(AudioBackendTable, TheProcessWideChoiceWritesTheReasonToStandardError) {
    ::setenv("LYROVIA_AUDIO", "oss", 1);
    testing::internal::CaptureStderr();
    Backend& chosen = backend();
    const std::string written = testing::internal::GetCapturedStderr();
    if (std::string(chosen.name()) != "none") GTEST_SKIP() << "the backend was chosen before this test";
    EXPECT_TRUE(chosen.outputDevices().empty());
    EXPECT_NE(backendError().find("unknown audio backend \"oss\""), std::string::npos) << backendError();
    EXPECT_NE(written.find("LYROVIA_AUDIO: " + backendError()), std::string::npos) << written;
}
