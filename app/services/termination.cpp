#include "app/services/termination.h"

#include "platform/messages/trace.h"
#include "platform/process/stop_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

namespace lyrovia::gui {
namespace {
bool g_terminating = false;
}

void terminateProgram() {
    g_terminating = true;
    // Before the message loop runs, leaving it would only make the next loop end at once (a modal box
    // shown while the program ends); the entry checks the mark before it starts the loop instead.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

bool programTerminating() { return g_terminating; }

void resetProgramTermination() { g_terminating = false; }

StopSignalWatch::StopSignalWatch() {
    process::catchStopSignals();
    const int fd = process::stopSignalDescriptor();
    if (fd < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        // The descriptor stays readable: once is enough.
        notifier_->setEnabled(false);
        messages::tracef("ending on signal %d", process::stopSignal());
        if (ending_) ending_();
        terminateProgram();
    });
}

StopSignalWatch::~StopSignalWatch() = default;

void StopSignalWatch::setEnding(std::function<void()> ending) { ending_ = std::move(ending); }

int programStopSignal() { return process::stopSignal(); }

}  // namespace lyrovia::gui
