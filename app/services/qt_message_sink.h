// The program's end of the platform message layer: a window handle bound to a QObject. Messages posted
// to the handle from any thread arrive as PlatformMessageEvent on the object's thread, in posting order.
// Once the object is destroyed the handle is unbound and later posts are dropped.
#pragma once

#include "platform/messages/messages.h"

#include <QEvent>

class QObject;

namespace lyrovia::gui {

class PlatformMessageEvent : public QEvent {
public:
    explicit PlatformMessageEvent(const messages::Message& message)
        : QEvent(eventType()), message_(message) {}
    static QEvent::Type eventType();
    const messages::Message& message() const { return message_; }

private:
    messages::Message message_;
};

// Binds a new handle to target. GUI thread (target's thread).
messages::Handle bindObject(QObject* target);
// The object a handle is bound to, or nullptr. GUI thread.
QObject* objectForHandle(messages::Handle handle);

}  // namespace lyrovia::gui
