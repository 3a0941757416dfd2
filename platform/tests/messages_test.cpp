/*
 * Covers the message queue, message boxes and trace output. Any thread may post to a handle, and
 * the messages wait until the owner pumps the queue, which passes them to a handler. Message boxes
 * and traces are captured by objects that are active for as long as they live, so their scope
 * decides which calls they see.
 */
#include "platform/messages/message_box.h"
#include "platform/messages/messages.h"
#include "platform/messages/trace.h"
#include "platform/tests/support/scripted_presenter.h"

#include <gtest/gtest.h>

#include <thread>

using namespace lyrovia::messages;

TEST(Messages, OrderPerHandleIsKeptAcrossThreads) {
    auto queue = MessageQueue::create();
    constexpr int kThreads = 4, kEach = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // wparam names the posting thread and lparam counts its messages, so the order can be
            // checked per thread however the threads interleave.
            for (int i = 0; i < kEach; ++i)
                postMessage(queue->handle(), 957, WParam(t), LParam(i));
        });
    for (auto& th : threads)
        th.join();

    // Starting at -1 makes 0 the first number expected from each thread; a lost, repeated or
    // swapped message breaks the step of one.
    std::vector<LParam> last(kThreads, -1);
    int count = queue->pump([&](const Message& m) {
        EXPECT_EQ(m.target, queue->handle());
        EXPECT_EQ(m.id, 957u);
        EXPECT_EQ(m.lparam, last[m.wparam] + 1) << "thread " << m.wparam;
        last[m.wparam] = m.lparam;
    });
    // All threads were joined before the pump, so one pass must deliver all 4 * 2000 = 8000
    // messages.
    EXPECT_EQ(count, kThreads * kEach);
}

TEST(Messages, UnboundHandlesDropMessages) {
    auto queue = MessageQueue::create();
    Handle h = queue->handle();
    EXPECT_TRUE(isHandleBound(h));
    unbindHandle(h);
    EXPECT_FALSE(isHandleBound(h));
    EXPECT_FALSE(postMessage(h, 1));
    // Handle 0 is refused like an unbound one.
    EXPECT_FALSE(postMessage(0, 1));
    EXPECT_EQ(queue->size(), 0u);
}

TEST(Messages, PumpUntilWaitsForAMessageFromAnotherThread) {
    auto queue = MessageQueue::create();
    bool seen = false;
    // The delay lets the pump start waiting first, so the post has to wake it; the thread touches
    // only the queue, not seen.
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        postMessage(queue->handle(), 960, 1, 2);
    });
    bool ok = queue->pumpUntil([&](const Message& m) { seen = m.id == 960; }, [&] { return seen; },
                               std::chrono::seconds(5));
    poster.join();
    EXPECT_TRUE(ok);
    // A condition that never holds ends in a timeout, reported as false.
    EXPECT_FALSE(queue->pumpUntil(
        nullptr, [] { return false; }, std::chrono::milliseconds(10)));
}

TEST(MessageBox, ScriptedPresenterRecordsAndAnswers) {
    {
        // The script holds one answer, used up by the first box.
        ScriptedPresenter presenter({IDNO});
        EXPECT_EQ(showMessageBox(7, "Overwrite?", "Tolvane Lyrovia", MB_YESNO | MB_ICONQUESTION), IDNO);
        // Script exhausted: the first button of the set.
        EXPECT_EQ(showMessageBox(7, "Again?", "Tolvane Lyrovia", MB_RETRYCANCEL), IDRETRY);
        auto shown = presenter.shown();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].owner, 7u);
        EXPECT_EQ(shown[0].text, "Overwrite?");
        EXPECT_EQ(shown[0].caption, "Tolvane Lyrovia");
        EXPECT_EQ(shown[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION));
    }
    // The presenter is uninstalled with its scope: the default answers without asking.
    testing::internal::CaptureStderr();
    // Without a presenter the box returns the OK answer, and its text goes to stderr so the
    // message is not lost.
    EXPECT_EQ(showMessageBox(0, "Disk full", "Tolvane Lyrovia", MB_OK | MB_ICONERROR), IDOK);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Disk full"), std::string::npos);
}

TEST(Trace, RecorderCollectsFormattedLines) {
    TraceRecorder recorder;
    tracef("MIDI Time = %d min %d sec", 3, 25);
    trace("Warning: No sound card found\n");
    EXPECT_TRUE(recorder.contains("MIDI Time = 3 min 25 sec"));
    // Two calls make two lines; the newline at the end of the second text does not add a third.
    EXPECT_EQ(recorder.lines().size(), 2u);
}
