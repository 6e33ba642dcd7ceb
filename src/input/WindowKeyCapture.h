#pragma once
// Capture from the configurator's own window: its key and button events,
// restated like every other backend's. This is what a Wayland session allows:
// keys are seen only while the window has the keyboard focus, buttons only
// over the window.
//
// A key event's native scan code is the X keycode, the Linux key code + 8,
// on both the xcb and the wayland platform plugins; EvdevKeyConverter takes it
// from there, so the usages are those of the raw X11 path. Events without a
// native scan code (synthesised ones, other platforms) and auto-repeats are
// not passed on. Keys still down when the window loses the focus are
// reported released then, since their release will go to another program.

#include "EvdevKeyConverter.h"
#include "InputCaptureBackend.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <set>

class QKeyEvent;
class QMouseEvent;

class WindowKeyCapture final : public QObject, public InputCaptureBackend {
    Q_OBJECT
public:
    // window: whose events are read; null makes start fail.
    explicit WindowKeyCapture(QWindow *window);
    ~WindowKeyCapture() override;

    bool start(KeyboardProc keyboard, MouseProc mouse) override;
    void stop() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void handleKey(const QKeyEvent &event, bool isDown);
    void handleButton(const QMouseEvent &event, bool isDown);
    void deliverKey(quint16 evdevCode, bool isDown);
    void releaseHeldKeys();

    QPointer<QWindow> m_window;
    bool m_running = false;
    KeyboardProc m_keyboard = nullptr;
    MouseProc m_mouse = nullptr;
    EvdevKeyConverter m_keys;
    std::set<quint16> m_held;
};
