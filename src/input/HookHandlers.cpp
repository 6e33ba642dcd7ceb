/*
 * Passes captured keys, buttons and copy-data messages on to the window, which each handler
 * recovers from the context pointer stored at registration.
 */
#include "HookHandlers.h"

#include "InputHookTarget.h"
#include "InputHooks.h"

void keyHookHandler(quint8 usage, bool isDown, void *context)
{
    // The cast is valid only for a context that was an InputHookTarget pointer when it became
    // void, as in registerHookHandlers.
    auto *target = static_cast<InputHookTarget *>(context);
    if (!target)
        return;
    target->sendKeyboardEvent(isDown, usage);
    target->watchRestoreKeys(isDown, usage);
}

void mouseHookHandler(quint8 mouseCode, bool isDown, qint32 x, qint32 y, void *context)
{
    auto *target = static_cast<InputHookTarget *>(context);
    if (!target)
        return;
    target->sendMouseEvent(isDown, mouseCode, x, y);
}

void copyDataHandler(const CopyDataMessage &data, void *context)
{
    auto *target = static_cast<InputHookTarget *>(context);
    if (!target)
        return;
    if (const std::optional<QString> text = CopyDataWarning::textOf(data))
        target->showCopyDataWarning(*text);
}

void registerHookHandlers(InputHookTarget *target)
{
    // Only the raw pointer is stored, so target must outlive its registration.
    InputHooks::setKeyHandler(&keyHookHandler, target);
    InputHooks::setMouseHandler(&mouseHookHandler, target);
    InputHooks::setCopyDataHandler(&copyDataHandler, target);
}
