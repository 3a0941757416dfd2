#include "app/services/qt_message_sink.h"

#include <QCoreApplication>
#include <QObject>

#include <map>
#include <mutex>

namespace lyrovia::gui {

namespace {

class ObjectSink : public messages::MessageSink {
public:
    explicit ObjectSink(QObject* target) : target_(target) {}

    void deliver(const messages::Message& message) override {
        // Held while posting so the target cannot be destroyed between the check and the post; Qt drops
        // events still queued for an object when it is deleted.
        std::lock_guard lock(mutex_);
        if (target_) QCoreApplication::postEvent(target_, new PlatformMessageEvent(message));
    }

    void detach() {
        std::lock_guard lock(mutex_);
        target_ = nullptr;
    }

    QObject* target() {
        std::lock_guard lock(mutex_);
        return target_;
    }

private:
    std::mutex mutex_;
    QObject* target_;
};

std::map<messages::Handle, std::shared_ptr<ObjectSink>>& boundObjects() {
    static std::map<messages::Handle, std::shared_ptr<ObjectSink>> objects;
    return objects;
}

}  // namespace

QEvent::Type PlatformMessageEvent::eventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

messages::Handle bindObject(QObject* target) {
    auto sink = std::make_shared<ObjectSink>(target);
    messages::Handle handle = messages::bindHandle(sink);
    boundObjects()[handle] = sink;
    QObject::connect(target, &QObject::destroyed, [handle, sink] {
        sink->detach();
        messages::unbindHandle(handle);
        boundObjects().erase(handle);
    });
    return handle;
}

QObject* objectForHandle(messages::Handle handle) {
    auto it = boundObjects().find(handle);
    return it == boundObjects().end() ? nullptr : it->second->target();
}

}  // namespace lyrovia::gui
