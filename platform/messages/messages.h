// Window handles and posted messages.
//
// A Handle stands for a window that receives messages. The program binds a handle to a Qt object;
// tests and command-line tools bind it to a MessageQueue that they pump themselves. postMessage may be
// called from any thread; messages to one handle are delivered in the order they were posted.
// Messages posted to a handle that is not (or no longer) bound are dropped and postMessage returns false.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace lyrovia::messages {

using Handle = std::uintptr_t;  // 0 = no window
using WParam = std::uintptr_t;
using LParam = std::intptr_t;

struct Message {
    Handle target = 0;
    std::uint32_t id = 0;
    WParam wparam = 0;
    LParam lparam = 0;
};

// Receives the messages posted to one handle. deliver() is called on the posting thread, with no
// lock of ours held; it must be thread-safe and must not block for long.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void deliver(const Message& message) = 0;
};

// Binds a new handle to a sink. Any thread. The handle stays valid until unbindHandle.
Handle bindHandle(std::shared_ptr<MessageSink> sink);
// Unbinds a handle; later posts to it are dropped. Any thread. A delivery already under way may finish.
void unbindHandle(Handle handle);
// True while the handle is bound (the IsWindow of this layer).
bool isHandleBound(Handle handle);
// Posts a message. Any thread, never blocks on the receiver. Not real-time safe (takes a short lock).
bool postMessage(Handle handle, std::uint32_t id, WParam wparam = 0, LParam lparam = 0);

// A sink that keeps messages until its owner pumps them: the message loop of tests and tools.
class MessageQueue : public MessageSink, public std::enable_shared_from_this<MessageQueue> {
public:
    using Handler = std::function<void(const Message&)>;

    // Creates a queue bound to a new handle.
    static std::shared_ptr<MessageQueue> create();
    ~MessageQueue() override;

    Handle handle() const { return handle_; }
    void deliver(const Message& message) override;

    // Takes the oldest message, if any. Owner's thread.
    bool take(Message& out);
    // Waits up to timeout for a message. Owner's thread. Blocks.
    bool waitAndTake(Message& out, std::chrono::milliseconds timeout);
    // Dispatches every queued message to handler (messages posted meanwhile included); returns the count.
    int pump(const Handler& handler);
    // Pumps until pred() is true or the timeout passes; returns pred(). Blocks.
    bool pumpUntil(const Handler& handler, const std::function<bool()>& pred,
                   std::chrono::milliseconds timeout);
    std::size_t size() const;

private:
    MessageQueue() = default;
    Handle handle_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Message> queue_;
};

}  // namespace lyrovia::messages
