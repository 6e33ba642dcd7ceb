// The three handlers start-up registers: what reaches the main window, in which
// order, and that a null context is ignored.

#include "HookEvents.h"
#include "HookHandlers.h"
#include "InputHookTarget.h"
#include "InputHooks.h"

#include <QTest>

namespace {

// Writes each call as one line into a single list, so comparing the list checks the order between
// different kinds of call as well as their arguments. Codes are in hexadecimal, positions in
// decimal, and down is 1, up is 0.
class RecordingTarget : public InputHookTarget {
public:
    void sendKeyboardEvent(bool isDown, int usbCode) override
    {
        calls << QStringLiteral("scene key %1 %2").arg(isDown).arg(usbCode, 0, 16);
    }
    void watchRestoreKeys(bool isDown, quint8 usage) override
    {
        calls << QStringLiteral("chord %1 %2").arg(isDown).arg(usage, 0, 16);
    }
    void sendMouseEvent(bool isDown, quint32 mouseCode, qint32 x, qint32 y) override
    {
        calls << QStringLiteral("scene mouse %1 %2 %3,%4").arg(isDown).arg(mouseCode, 0, 16).arg(x).arg(y);
    }
    void showCopyDataWarning(const QString &text) override { calls << QStringLiteral("warning ") + text; }

    QStringList calls;
};

}  // namespace

class TestHookHandlers : public QObject {
    Q_OBJECT

private slots:
    void handlersForward();
    void registeredHandlersReachTheTarget();
};

void TestHookHandlers::handlersForward()
{
    // Without a main window the handlers do nothing (and must not touch it).
    keyHookHandler(0x04, true, nullptr);
    mouseHookHandler(0xF0, true, 1, 2, nullptr);
    // This message is one that produces a warning when there is a target, so only the null context
    // keeps it from having an effect.
    copyDataHandler(CopyDataMessage{9487, 2, "hi"}, nullptr);

    RecordingTarget target;
    keyHookHandler(0xE5, true, &target);
    keyHookHandler(0x45, false, &target);
    mouseHookHandler(0xF1, false, -3, 700, &target);
    copyDataHandler(CopyDataMessage{9487, 2, "hi"}, &target);
    copyDataHandler(CopyDataMessage{9487, 3, "hi"}, &target);  // count includes the NUL
    copyDataHandler(CopyDataMessage{9488, 2, "hi"}, &target);
    // Each key event reaches the scene first and the chord watcher second. The last two messages
    // leave no line: one has a count of 3 for a text of two bytes, the other a different
    // identifier.
    QCOMPARE(target.calls, (QStringList{"scene key 1 e5", "chord 1 e5", "scene key 0 45", "chord 0 45",
                                        "scene mouse 0 f1 -3,700", "warning hi"}));
}

void TestHookHandlers::registeredHandlersReachTheTarget()
{
    RecordingTarget target;
    registerHookHandlers(&target);
    InputHooks::keyboardProc(HookEvent::HcAction, HookEvent::WmKeyDown, {0x58, 0});
    // The flags are 0 here, so the message alone makes this a release. Scan code 0x58 turns into
    // usage 0x45 on the way.
    InputHooks::keyboardProc(HookEvent::HcAction, HookEvent::WmKeyUp, {0x58, 0});
    InputHooks::mouseProc(HookEvent::HcAction, HookEvent::WmLButtonDown, {5, 6});
    // True means the message was consumed, which takes a registered copy-data handler.
    QVERIFY(InputHooks::filterCopyData(CopyDataMessage{9487, 1, "x"}));
    QCOMPARE(target.calls, (QStringList{"scene key 1 45", "chord 1 45", "scene key 0 45", "chord 0 45",
                                        "scene mouse 1 f0 5,6", "warning x"}));
}

QTEST_APPLESS_MAIN(TestHookHandlers)
#include "tst_hookhandlers.moc"
