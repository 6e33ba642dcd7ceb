/*
 * Switches key capture on and off on request and records how far it reaches. The constructor sets
 * where the backend comes from, setWanted starts or stops InputHooks, and the destructor undoes
 * both.
 */
#include "KeyCaptureControl.h"

#include "InputHooks.h"
#include "LogCategories.h"
#include "WindowKeyCapture.h"

KeyCaptureControl::KeyCaptureControl(CaptureSession::Kind kind, std::function<QWindow *()> window) : m_kind(kind)
{
    if (kind == CaptureSession::Kind::Wayland) {
        InputHooks::setBackendFactory([window = std::move(window)]() -> std::unique_ptr<InputCaptureBackend> {
            return std::make_unique<WindowKeyCapture>(window ? window() : nullptr);
        });
    }
}

KeyCaptureControl::~KeyCaptureControl()
{
    InputHooks::remove();
    // The factory holds the window function, which a later install would otherwise still call.
    if (m_kind == CaptureSession::Kind::Wayland)
        InputHooks::setBackendFactory(nullptr);
}

KeyCaptureControl::State KeyCaptureControl::setWanted(bool wanted)
{
    if (!wanted) {
        InputHooks::remove();
        m_state = State::Off;
        return m_state;
    }
    // A running capture is left alone, because init would replace its backend and forget which
    // keys are down.
    if (!InputHooks::isInstalled() && !InputHooks::init()) {
        qCWarning(lcInput, "key capture could not start (%s): keys and buttons cannot be recorded",
                  m_kind == CaptureSession::Kind::Wayland ? "no window to read keys from"
                                                          : "no X display with XInput 2.2");
        m_state = State::Unavailable;
        return m_state;
    }
    m_state = CaptureSession::seesOtherPrograms(m_kind) ? State::Desktop : State::WindowOnly;
    qCDebug(lcInput, "key capture started (%s)", m_state == State::Desktop ? "desktop" : "own window only");
    return m_state;
}

bool KeyCaptureControl::takeWindowOnlyNotice()
{
    // The notice is used up only in the WindowOnly state, so asking earlier does not lose it.
    if (m_state != State::WindowOnly || m_windowOnlyTold)
        return false;
    m_windowOnlyTold = true;
    return true;
}
