#include "engine/tests/engine_fixture.h"

#include "platform/messages/message_box.h"
#include "platform/messages/trace.h"
#include "platform/tests/support/scripted_presenter.h"

#include <cstring>

using namespace lyrovia;

TEST(EngineInit, NullWindowGivesNoInstance) { EXPECT_EQ(zelInit(0), nullptr); }

TEST(EngineInit, NullHandleResults) {
    int32_t v = 0;
    double d = 0;
    ZEL_BOOL b = 0;
    EXPECT_EQ(zelPlay(nullptr, "x.mid", 0, nullptr, nullptr, 1.0, 0, nullptr), ZEL_NO_HANDLE);
    EXPECT_EQ(zelSetTransposition(nullptr, 2), ZEL_E_FAIL);
    EXPECT_EQ(zelPause(nullptr), ZEL_FAILED);
    EXPECT_EQ(zelGetTime(nullptr, &v, &v, &v), ZEL_FAILED);
    EXPECT_EQ(zelGetTempo(nullptr, &d), ZEL_FAILED);
    EXPECT_EQ(zelIsPlaying(nullptr, &b), ZEL_FAILED);
    EXPECT_EQ(zelProcessMessage(nullptr), ZEL_FAILED);
    EXPECT_EQ(zelCloseDown(nullptr), ZEL_FAILED);
}

TEST_F(EngineTest, NoOutputDeviceShowsTheErrorBoxOnceAndStillGivesAHandle) {
    music::SteppedOutput none(std::vector<std::string>{});
    music::setOutputProvider(&none);
    messages::ScriptedPresenter boxes;
    messages::TraceRecorder trace;
    engine = zelInit(queue->handle());
    ASSERT_NE(engine, nullptr);
    ASSERT_EQ(boxes.shown().size(), 1u);
    const auto box = boxes.shown()[0];
    EXPECT_EQ(box.text,
              "Please check that you have a sound card and DirectX8 or higher installed and running "
              "properly on your system");
    EXPECT_EQ(box.caption, "ZELDMUS32.DLL");
    EXPECT_EQ(box.flags & messages::MB_ICONMASK, messages::MB_ICONERROR);
    EXPECT_EQ(box.owner, queue->handle());
    EXPECT_TRUE(trace.contains("Warning: No sound card found\n"));

    // A song cannot start either: the box again, a failure that says the user has been told, no start
    // messages, and the queries fail.
    EXPECT_EQ(play(plainSong("a.mid", 4)), ZEL_NO_OUTPUT);
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(zelProcessMessage(engine), ZEL_FAILED);
    EXPECT_EQ(drain(), Ids{});
    EXPECT_EQ(zelSendNoteMessage(engine, 0, 60, 768, 127), ZEL_FAILED);
    ZEL_BOOL playing = 1;
    EXPECT_EQ(zelIsPlaying(engine, &playing), ZEL_FAILED);
    EXPECT_EQ(playing, 0);
}

TEST_F(EngineTest, CloseDownPostsClosedownFirstAndItArrivesAfterTheInstanceIsGone) {
    init();
    ASSERT_EQ(play(plainSong("a.mid", 8)), ZEL_OK);
    advance(100);
    drain();
    EXPECT_EQ(zelCloseDown(engine), ZEL_OK);
    engine = nullptr;
    EXPECT_EQ(drain(), Ids{WM_ZEL_CLOSEDOWN});
    EXPECT_EQ(out.openStreams(), 0);
}

TEST_F(EngineTest, ChangeWindowRefusesNullAndRedirectsMessages) {
    init();
    auto other = messages::MessageQueue::create();
    EXPECT_EQ(zelChangeWndForMessages(engine, 0), ZEL_INVALID_ARGUMENT);
    ASSERT_EQ(play(plainSong("a.mid", 8)), ZEL_OK);
    EXPECT_EQ(drain(), (Ids{WM_ZEL_PLAYING, WM_ZEL_STARTED}));
    EXPECT_EQ(zelChangeWndForMessages(engine, other->handle()), ZEL_OK);
    EXPECT_EQ(zelPause(engine), ZEL_OK);
    EXPECT_EQ(drain(), Ids{});
    messages::Message m;
    ASSERT_TRUE(other->take(m));
    EXPECT_EQ(m.id, static_cast<std::uint32_t>(WM_ZEL_PAUSED));
}

TEST_F(EngineTest, PlaybackDeviceChosenByDescriptionDefaultOtherwise) {
    music::SteppedOutput two({"Built-in Audio", "USB Headset"});
    music::setOutputProvider(&two);
    struct Case {
        const char* set;
        int expectedDevice;
    } cases[] = {
        {"usb headset", 1},  // case does not matter
        {"", 1},             // empty keeps the earlier choice
        {"No Such Card", -1},
    };
    for (const auto& c : cases) {
        zelSetPlaybackDevice(nullptr, c.set);
        ZEL_HANDLE h = zelInit(queue->handle());
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(two.lastOpenedDevice(), c.expectedDevice) << c.set;
        zelCloseDown(h);
    }
    drain();
}

TEST_F(EngineTest, DefaultPortIsTheSoftwareSynth) {
    init();
    char description[ZEL_PATH_CHARS];
    std::memset(description, 'x', sizeof description);
    ZEL_BOOL software = 0;
    EXPECT_EQ(zelGetDirectMusicDevice(engine, description, &software), ZEL_OK);
    EXPECT_NE(std::string(description).find("FluidSynth"), std::string::npos);
    EXPECT_EQ(software, 1);
    software = 0;
    EXPECT_EQ(zelGetDirectMusicDevice(engine, nullptr, &software), ZEL_FAILED);
    EXPECT_EQ(software, 1);
}

TEST_F(EngineTest, TestNotesPlayBeforeAnySongIsLoaded) {
    init();
    out.setCapture(true);
    EXPECT_EQ(zelSendNoteMessage(engine, 0, 69, 768, 127), ZEL_OK);
    out.advanceMs(200);
    int peak = 0;
    for (auto s : out.takeCaptured())
        peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 1000);
    EXPECT_EQ(drain(true), Ids{});  // test notes do not pass the song's tool
    int32_t percent = 7;
    EXPECT_EQ(zelGetProgress(engine, &percent), ZEL_OK);  // no song: nothing written
    EXPECT_EQ(percent, 7);
}
