#pragma once
// Capture under X11: XInput 2.2 raw key and button events of every master
// device, selected on the root window through a connection of our own and read
// from the Qt event loop. Raw events reach us whatever window has the focus or
// a grab, carry no auto-repeat, and may bring a release whose press came
// before we started; the keyboard procedure's key-down state copes with both.
//
// Key events arrive as X keycodes (Linux key code + 8) and are restated by
// EvdevKeyConverter; buttons 1, 3 and 2 become the left, right and middle
// button messages with the pointer position on the root window, every other
// button (wheel, side buttons) is ignored. When the X server goes away the
// capture ends quietly and the program keeps running.

#include "EvdevKeyConverter.h"
#include "InputCaptureBackend.h"

#include <QByteArray>

#include <memory>

class QSocketNotifier;
struct _XDisplay;

class X11RawCapture final : public InputCaptureBackend {
public:
    // displayName empty: the display of $DISPLAY.
    explicit X11RawCapture(QByteArray displayName = {});
    ~X11RawCapture() override;

    X11RawCapture(const X11RawCapture &) = delete;
    X11RawCapture &operator=(const X11RawCapture &) = delete;

    // False without a display or without XInput 2.2 on it.
    bool start(KeyboardProc keyboard, MouseProc mouse) override;
    void stop() override;

private:
    void drain();
    void handleKey(int keycode, bool isDown);
    void handleButton(int button, bool isDown);

    QByteArray m_displayName;
    _XDisplay *m_display = nullptr;
    bool m_connectionLost = false;
    int m_xiOpcode = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    KeyboardProc m_keyboard = nullptr;
    MouseProc m_mouse = nullptr;
    EvdevKeyConverter m_keys;
};
