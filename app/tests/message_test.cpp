/*
 * Checks the two places where the platform's message calls meet Qt: messages posted to a handle,
 * which arrive as events at the QObject bound to it, and message boxes, which an installed
 * presenter shows as QMessageBox. Recorder collects the posted messages for the sink tests. A
 * message box holds up its caller until it is answered, so the box tests set up a BoxAnswerer
 * first, whose timer clicks a button from inside the box's own event loop. The presenter is shared
 * by the whole program, so each box test installs it at the start and clears it at the end.
 */
#include "app/controls/skin.h"
#include "app/services/message_icons.h"
#include "app/services/qt_message_box.h"
#include "app/services/qt_message_sink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace lyrovia;
using namespace lyrovia::gui;
using namespace lyrovia::messages;

namespace {

// Keeps the messages delivered to it, in order. Qt delivers posted events on the thread the object
// lives on, so received needs no lock even when other threads post. The cast relies on the type
// check before it.
class Recorder : public QObject {
public:
    std::vector<Message> received;

protected:
    void customEvent(QEvent* e) override {
        if (e->type() == PlatformMessageEvent::eventType())
            received.push_back(static_cast<PlatformMessageEvent*>(e)->message());
    }
};

// Answers the next message box by clicking button, and remembers what the box showed.
struct BoxAnswerer {
    // Must be one of the buttons the box offers, since box->button() gives null for others.
    QMessageBox::StandardButton button;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool iconShown = false;  // the box draws an icon the user can see
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QString text, title;
    QThread* thread = nullptr;
    QWidget* parent = nullptr;
    // The timeout handler captures this, so the answerer has to stay in place while the timer
    // lives. Being the last member, the timer is destroyed first and its connection goes with it.
    QTimer timer;

    explicit BoxAnswerer(QMessageBox::StandardButton b) : button(b) {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // Null until a message box is the active modal widget; the timer then simply tries
            // again 10 ms later.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            // One answerer answers one box; a later box needs its own.
            timer.stop();
            // Everything is read before the click, because the click closes the box and lets its
            // caller go on.
            icon = box->icon();
            iconShown = showsSomething(box->iconPixmap());
            buttons = box->standardButtons();
            if (box->defaultButton()) defaultButton = box->standardButton(box->defaultButton());
            text = box->text();
            title = box->windowTitle();
            thread = box->thread();
            parent = box->parentWidget();
            box->button(button)->click();
        });
        timer.start();
    }
};

}  // namespace

TEST(QtMessageSink, MessagesFromManyThreadsArriveInPostingOrder) {
    Recorder target;
    const Handle handle = bindObject(&target);
    EXPECT_EQ(objectForHandle(handle), &target);
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([=] {
            // The thread's number travels in wparam and its running count in lparam, which is what
            // the order check below relies on.
            for (int i = 0; i < kEach; ++i)
                postMessage(handle, 0x040B, WParam(t), LParam(i));
        });
    for (auto& th : threads)
        th.join();
    // All posters have finished, so this one call delivers the whole queue of 2000 messages.
    QCoreApplication::sendPostedEvents(&target);

    ASSERT_EQ(target.received.size(), std::size_t(kThreads * kEach));
    std::vector<LParam> last(kThreads, -1);
    for (const auto& m : target.received) {
        EXPECT_EQ(m.target, handle);
        EXPECT_EQ(m.id, 0x040Bu);
        // Threads may interleave freely, but each one's messages must count up without a gap or
        // repeat: for thread 2, last[2] goes from -1 to 0, then 1, up to 499.
        ASSERT_EQ(m.lparam, last[m.wparam] + 1) << "thread " << m.wparam;
        last[m.wparam] = m.lparam;
    }
}

TEST(QtMessageSink, ADestroyedObjectUnbindsItsHandle) {
    auto* target = new Recorder;
    const Handle handle = bindObject(target);
    EXPECT_TRUE(postMessage(handle, 0x0411));  // queued, then dropped with the object
    delete target;
    EXPECT_FALSE(isHandleBound(handle));
    EXPECT_FALSE(postMessage(handle, 0x0411));
    EXPECT_EQ(objectForHandle(handle), nullptr);
    // Gives a message still queued for the deleted object the chance to show itself.
    QCoreApplication::processEvents();
}

TEST(QtMessageBox, IconsButtonsAndAnswers) {
    installQtMessageBoxPresenter();
    struct Case {
        unsigned flags;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton click;
        int answer;
        // Checked when given: the button Enter presses.
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };
    // In the MB_DEFBUTTON2 case the default is No but Yes is clicked, so the answer has to come
    // from the click and not from the default. The last case names no icon and must get none.
    const Case cases[] = {
        {MB_OK | MB_ICONERROR, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, IDOK},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No, IDNO},
        {MB_YESNO | MB_ICONERROR, QMessageBox::Critical, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
         IDYES},
        {MB_RETRYCANCEL | MB_ICONWARNING, QMessageBox::Warning, QMessageBox::Retry | QMessageBox::Cancel,
         QMessageBox::Retry, IDRETRY},
        {MB_YESNOCANCEL | MB_ICONINFORMATION, QMessageBox::Information,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, IDYES, QMessageBox::No},
        {MB_ABORTRETRYIGNORE, QMessageBox::NoIcon,
         QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Ignore, IDIGNORE},
    };
    for (const auto& c : cases) {
        // Has to exist before the call below, which returns only once the box is answered.
        BoxAnswerer answerer(c.click);
        int answer = showMessageBox(0, "Performance is not saved. Do you want to save it ?",
                                    "Tolvane Lyrovia", c.flags);
        EXPECT_EQ(answer, c.answer) << c.flags;
        EXPECT_EQ(answerer.icon, c.icon) << c.flags;
        EXPECT_EQ(answerer.buttons, c.buttons) << c.flags;
        if (c.defaultButton != QMessageBox::NoButton) {
            EXPECT_EQ(answerer.defaultButton, c.defaultButton) << c.flags;
        }
        EXPECT_EQ(answerer.text, "Performance is not saved. Do you want to save it ?");
        EXPECT_EQ(answerer.title, "Tolvane Lyrovia");
    }
    setMessageBoxPresenter(nullptr);
}

// A desktop whose icon theme has no dialog icons this program can draw: the style gives empty ones.
class StyleWithoutDialogIcons : public QProxyStyle {
public:
    StyleWithoutDialogIcons() : QProxyStyle(QStyleFactory::create("Fusion")) {}
    // Leaves only the four message box icons empty; other icons still come from Fusion.
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        switch (which) {
        case SP_MessageBoxCritical:
        case SP_MessageBoxQuestion:
        case SP_MessageBoxWarning:
        case SP_MessageBoxInformation:
            return {};
        default:
            return QProxyStyle::standardIcon(which, option, widget);
        }
    }
};

TEST(QtMessageBox, EveryIconNamedIsShownEvenWhenTheDesktopHasNone) {
    installQtMessageBoxPresenter();
    for (bool desktopIcons : {true, false}) {
        // The style applies to the whole application and stays for the rest of the loop, so the
        // desktop's own icons have to be tried first.
        if (!desktopIcons) QApplication::setStyle(new StyleWithoutDialogIcons);
        // The 0 names no icon: it catches a fallback that would draw one on every box.
        for (unsigned icon : std::initializer_list<unsigned>{MB_ICONERROR, MB_ICONQUESTION, MB_ICONWARNING,
                                                             MB_ICONINFORMATION, 0}) {
            SCOPED_TRACE(::testing::Message()
                         << "icon " << icon << (desktopIcons ? "" : " without the desktop's"));
            BoxAnswerer answerer(QMessageBox::Ok);
            showMessageBox(0, "File not found : x.kar", "Tolvane Lyrovia", MB_OK | icon);
            EXPECT_EQ(answerer.iconShown, icon != 0);
        }
    }
    // Back to the program's own look for the tests that follow.
    skin::applyChromeStyle(*qApp);
    setMessageBoxPresenter(nullptr);
}

TEST(QtMessageBox, ABoxAskedForOnAnotherThreadIsShownOnTheGuiThreadOverItsOwner) {
    installQtMessageBoxPresenter();
    QWidget window;
    window.show();
    const Handle owner = bindObject(&window);
    BoxAnswerer answerer(QMessageBox::Yes);
    // Zero means not answered yet, which works because IDYES and the other answers are not zero.
    // Atomic, as the worker writes it while this thread reads.
    std::atomic<int> answer{0};
    std::thread worker([&] {
        answer = showMessageBox(owner, "Do you want to run it anyway ?", "", MB_YESNO | MB_ICONQUESTION);
    });
    // Waiting here keeps the GUI thread's events running, which the box needs; joining at once
    // would leave both threads waiting for each other. A timeout is only an EXPECT, because
    // returning before the join would destroy a running std::thread and end the program.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.load() != 0; }, 5000));
    worker.join();
    EXPECT_EQ(answer.load(), IDYES);
    EXPECT_EQ(answerer.thread, QApplication::instance()->thread());
    EXPECT_EQ(answerer.parent, &window);
    EXPECT_EQ(answerer.title, "Error") << "a box without a caption";
    setMessageBoxPresenter(nullptr);
}
