#include "InputHooks.h"

#include "KeyStateFilter.h"
#include "KeyTables.h"
#include "KeyTranslation.h"
#include "MouseButtons.h"
#include "PlatformCaptureBackend.h"

namespace {

struct HookState {
    InputHooks::BackendFactory factory;
    std::unique_ptr<InputCaptureBackend> backend;
    KeyStateFilter usageDown;
    InputHooks::KeyHandler keyHandler = nullptr;
    void *keyContext = nullptr;
    InputHooks::MouseHandler mouseHandler = nullptr;
    void *mouseContext = nullptr;
    InputHooks::CopyDataHandler copyDataHandler = nullptr;
    void *copyDataContext = nullptr;
};

// Lives until the process ends and is deliberately never destroyed: a backend
// still installed at exit must not be torn down after the application object.
HookState &state()
{
    static HookState *s = new HookState;
    return *s;
}

}  // namespace

namespace InputHooks {

bool init()
{
    KeyTables::build();
    return install();
}

bool install()
{
    HookState &s = state();
    if (s.backend)
        remove();
    // Capture runs only while a page asks for keys, so a key pressed under the
    // last capture may have been released while nobody watched: what was down
    // then is not known now. Kept, its next press would read as a repeat.
    s.usageDown = KeyStateFilter();
    std::unique_ptr<InputCaptureBackend> backend = s.factory ? s.factory() : createPlatformCaptureBackend();
    if (!backend || !backend->start(&keyboardProc, &mouseProc))
        return false;
    s.backend = std::move(backend);
    return true;
}

void remove()
{
    HookState &s = state();
    if (!s.backend)
        return;
    s.backend->stop();
    s.backend.reset();
}

bool isInstalled()
{
    return state().backend != nullptr;
}

void setKeyHandler(KeyHandler handler, void *context)
{
    state().keyHandler = handler;
    state().keyContext = context;
}

void setMouseHandler(MouseHandler handler, void *context)
{
    state().mouseHandler = handler;
    state().mouseContext = context;
}

void setCopyDataHandler(CopyDataHandler handler, void *context)
{
    state().copyDataHandler = handler;
    state().copyDataContext = context;
}

void keyboardProc(int hookCode, quint32 message, const KeyboardHookData &event)
{
    const bool isDown = hookCode == HookEvent::HcAction
        && (message == HookEvent::WmKeyDown || message == HookEvent::WmSysKeyDown);
    const quint8 usage = KeyTranslation::usageFor(event.scanCode, event.flags);
    if (usage == 0)
        return;
    HookState &s = state();
    if (!s.usageDown.update(usage, isDown))
        return;
    if (s.keyHandler)
        s.keyHandler(usage, isDown, s.keyContext);
}

void mouseProc(int /*hookCode*/, quint32 message, const MouseHookData &event)
{
    const std::optional<MouseButtonRow> row = MouseButtons::forMessage(message);
    HookState &s = state();
    if (row && s.mouseHandler)
        s.mouseHandler(row->mouseCode, row->isDown, event.x, event.y, s.mouseContext);
}

bool filterCopyData(const CopyDataMessage &message)
{
    HookState &s = state();
    if (!s.copyDataHandler)
        return false;
    s.copyDataHandler(message, s.copyDataContext);
    return true;
}

bool isUsageDown(quint8 usage)
{
    return state().usageDown.isDown(usage);
}

void setBackendFactory(BackendFactory factory)
{
    state().factory = std::move(factory);
}

}  // namespace InputHooks
