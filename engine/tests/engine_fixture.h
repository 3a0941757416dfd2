// An engine instance on a stepped output with TimGM6mb, a message queue as its window, and song files
// written to a private folder.
#pragma once

#include "engine/include/zeldmus32/zeldmus32.h"
#include "engine/src/engine_instance.h"
#include "platform/messages/messages.h"
#include "platform/music/offline_output.h"
#include "platform/music/soundfont.h"
#include "platform/music/stepped_output.h"
#include "platform/music/tests/midi_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        lyrovia::music::setSoundfontSetting("/usr/share/sounds/sf2/TimGM6mb.sf2");
        lyrovia::music::setOutputProvider(&out);
        // Captures too are stepped here, as on a device; the offline capture output has tests of its own.
        lyrovia::music::setCaptureOutputProvider(&out);
        dir = std::filesystem::temp_directory_path() /
              ("zel-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        queue = lyrovia::messages::MessageQueue::create();
    }
    void TearDown() override {
        if (engine) zelCloseDown(engine);
        lyrovia::music::setOutputProvider(nullptr);
        lyrovia::music::setCaptureOutputProvider(nullptr);
        std::filesystem::remove_all(dir);
    }

    void init() {
        engine = zelInit(queue->handle());
        ASSERT_NE(engine, nullptr);
        drain();
    }
    std::string song(const std::string& name,
                     const std::vector<lyrovia::music::testing::TrackBuilder>& tracks,
                     std::uint16_t division = 96) {
        const std::string path = (dir / name).string();
        lyrovia::music::testing::writeFile(path, lyrovia::music::testing::smf(1, division, tracks));
        return path;
    }
    // A song of `quarters` quarter notes at 120 bpm with one note on channel 0 at the start.
    std::string plainSong(const std::string& name, int quarters) {
        lyrovia::music::testing::TrackBuilder t;
        t.note(0, 0, 60, 100, 48).end(static_cast<std::uint32_t>(quarters * 96 - 48));
        return song(name, {t});
    }
    ZEL_RESULT play(const std::string& path, int32_t key = 0, const int16_t* volumes = nullptr,
                    const uint16_t* instruments = nullptr, double tempo = 1.0) {
        return zelPlay(engine, path.c_str(), key, volumes, instruments, tempo, 0, nullptr);
    }
    // Advances the output by `ms` milliseconds, then lets the engine deliver its notifications.
    void advance(double ms) {
        out.advanceMs(ms);
        zelProcessMessage(engine);
    }
    // Queues 4096 frames (about 93 ms) ahead of the output, as the sequencer thread of a real device
    // does: a segment played now starts only after them.
    void queueAhead() {
        lyrovia::music::Performance* perf = engine->performance();
        ASSERT_NE(perf, nullptr);
        const auto rendered = static_cast<std::uint64_t>(perf->referenceTime() * 441 / 100000);
        perf->pump(rendered + 4096);
    }
    std::vector<std::uint32_t> drain(bool withNotes = false) {
        std::vector<std::uint32_t> ids;
        lyrovia::messages::Message m;
        while (queue->take(m)) {
            if (!withNotes && (m.id == WM_ZEL_NOTE || m.id == WM_ZEL_PROGRAM)) continue;
            ids.push_back(m.id);
        }
        return ids;
    }
    std::vector<lyrovia::messages::Message> drainAll() {
        std::vector<lyrovia::messages::Message> all;
        lyrovia::messages::Message m;
        while (queue->take(m))
            all.push_back(m);
        return all;
    }
    int32_t position() {
        int32_t min = -1, sec = -1, pos = -1;
        EXPECT_EQ(zelGetTime(engine, &min, &sec, &pos), ZEL_OK);
        return pos;
    }

    lyrovia::music::SteppedOutput out;
    std::shared_ptr<lyrovia::messages::MessageQueue> queue;
    ZEL_HANDLE engine = nullptr;
    std::filesystem::path dir;
};

using Ids = std::vector<std::uint32_t>;
