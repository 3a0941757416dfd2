/*
 * Maps handles to message sinks in one process-wide table, and supplies a queue that is itself
 * such a sink. A post looks up the sink under the table's mutex, then delivers with that mutex
 * released; a queue stores the message under its own mutex and wakes waiters, and its owner takes
 * it out by pumping.
 */
#include "platform/messages/messages.h"

#include <atomic>
#include <unordered_map>

namespace lyrovia::messages {

namespace {

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<Handle, std::shared_ptr<MessageSink>> sinks;
    Handle next = 0x1000;  // small values look like nothing in particular; 0 is "no window"
};

HandleTable& table() {
    static HandleTable* instance = new HandleTable;  // never destroyed: posts may come during exit
    return *instance;
}

}  // namespace

Handle bindHandle(std::shared_ptr<MessageSink> sink) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    Handle h = t.next;
    // Numbers only move forward (0x1000, 0x1004, ...), so a stale handle finds nothing instead of
    // reaching a newer sink.
    t.next += 4;
    t.sinks.emplace(h, std::move(sink));
    return h;
}

void unbindHandle(Handle handle) {
    // Declared before the lock so that it is destroyed after it: if this is the last reference,
    // the sink's destructor runs with the table unlocked and may use the table itself.
    std::shared_ptr<MessageSink> released;
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.sinks.find(handle);
    if (it != t.sinks.end()) {
        released = std::move(it->second);
        t.sinks.erase(it);
    }
}

bool isHandleBound(Handle handle) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    return t.sinks.count(handle) != 0;
}

bool postMessage(Handle handle, std::uint32_t id, WParam wparam, LParam lparam) {
    std::shared_ptr<MessageSink> sink;
    {
        auto& t = table();
        std::lock_guard lock(t.mutex);
        auto it = t.sinks.find(handle);
        if (it == t.sinks.end()) return false;
        // This copy keeps the sink alive if another thread unbinds the handle before deliver()
        // returns.
        sink = it->second;
    }
    sink->deliver(Message{handle, id, wparam, lparam});
    return true;
}

std::shared_ptr<MessageQueue> MessageQueue::create() {
    std::shared_ptr<MessageQueue> queue(new MessageQueue);
    // The table now shares ownership, so the queue lives at least until its handle is unbound,
    // even if the caller drops its pointer.
    queue->handle_ = bindHandle(queue);
    return queue;
}

MessageQueue::~MessageQueue() = default;

void MessageQueue::deliver(const Message& message) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(message);
    }
    cv_.notify_all();
}

bool MessageQueue::take(Message& out) {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return false;
    out = queue_.front();
    queue_.pop_front();
    return true;
}

bool MessageQueue::waitAndTake(Message& out, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!cv_.wait_for(lock, timeout, [&] { return !queue_.empty(); })) return false;
    out = queue_.front();
    queue_.pop_front();
    return true;
}

int MessageQueue::pump(const Handler& handler) {
    int count = 0;
    Message m;
    // take() releases the lock before the handler runs, so a handler may post to this same queue.
    while (take(m)) {
        if (handler) handler(m);
        ++count;
    }
    return count;
}

bool MessageQueue::pumpUntil(const Handler& handler, const std::function<bool()>& pred,
                             std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    pump(handler);
    while (!pred()) {
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return pred();
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        Message m;
        // Waits in slices of at most 20 ms, so pred() is checked again even when it changes
        // without a message arriving.
        if (waitAndTake(m, std::min(left, std::chrono::milliseconds(20)))) {
            if (handler) handler(m);
            pump(handler);
        }
    }
    return true;
}

std::size_t MessageQueue::size() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace lyrovia::messages
