#include "WindowKeyCapture.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

namespace {

constexpr quint32 kKeycodeOffset = 8;  // native scan code = Linux key code + 8

}  // namespace

WindowKeyCapture::WindowKeyCapture(QWindow *window) : m_window(window) {}

WindowKeyCapture::~WindowKeyCapture()
{
    stop();
}

bool WindowKeyCapture::start(KeyboardProc keyboard, MouseProc mouse)
{
    stop();
    if (!m_window)
        return false;
    m_keyboard = keyboard;
    m_mouse = mouse;
    m_keys = EvdevKeyConverter();
    m_held.clear();
    m_window->installEventFilter(this);
    m_running = true;
    return true;
}

void WindowKeyCapture::stop()
{
    if (!m_running)
        return;
    m_running = false;
    if (m_window)
        m_window->removeEventFilter(this);
}

bool WindowKeyCapture::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::KeyPress:
            handleKey(*static_cast<QKeyEvent *>(event), true);
            break;
        case QEvent::KeyRelease:
            handleKey(*static_cast<QKeyEvent *>(event), false);
            break;
        case QEvent::MouseButtonPress:
            handleButton(*static_cast<QMouseEvent *>(event), true);
            break;
        case QEvent::MouseButtonRelease:
            handleButton(*static_cast<QMouseEvent *>(event), false);
            break;
        case QEvent::FocusOut:
        case QEvent::Hide:
            releaseHeldKeys();
            break;
        default:
            break;
        }
    }
    // Watching only: the window handles every event as usual.
    return false;
}

void WindowKeyCapture::handleKey(const QKeyEvent &event, bool isDown)
{
    // Auto-repeat arrives as release and press pairs on some platforms; the
    // raw path never sees them, and neither does the scene here.
    if (event.isAutoRepeat() || event.nativeScanCode() <= kKeycodeOffset)
        return;
    deliverKey(quint16(event.nativeScanCode() - kKeycodeOffset), isDown);
}

void WindowKeyCapture::deliverKey(quint16 evdevCode, bool isDown)
{
    if (isDown)
        m_held.insert(evdevCode);
    else
        m_held.erase(evdevCode);
    const std::optional<HookKeyEvent> converted = m_keys.convert(evdevCode, isDown);
    if (converted && m_keyboard)
        m_keyboard(HookEvent::HcAction, converted->message, converted->data);
}

void WindowKeyCapture::releaseHeldKeys()
{
    const std::set<quint16> held = std::exchange(m_held, {});
    for (quint16 code : held)
        deliverKey(code, false);
}

void WindowKeyCapture::handleButton(const QMouseEvent &event, bool isDown)
{
    quint32 message = 0;
    switch (event.button()) {
    case Qt::LeftButton:
        message = isDown ? HookEvent::WmLButtonDown : HookEvent::WmLButtonUp;
        break;
    case Qt::RightButton:
        message = isDown ? HookEvent::WmRButtonDown : HookEvent::WmRButtonUp;
        break;
    case Qt::MiddleButton:
        message = isDown ? HookEvent::WmMButtonDown : HookEvent::WmMButtonUp;
        break;
    default:
        return;
    }
    // Where the window sits on the screen is all Wayland tells a client, so
    // the position is the window's idea of the global one.
    const QPoint at = event.globalPosition().toPoint();
    if (m_mouse)
        m_mouse(HookEvent::HcAction, message, MouseHookData{at.x(), at.y()});
}
