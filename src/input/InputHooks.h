#pragma once
// Desktop-wide key and button capture. Every key press and release on any
// keyboard, and every press and release of the left, right and middle mouse
// buttons, is translated to the codes the mouse and the scene use (HID usages
// 0x04 to 0xE7 for keys, 0xF0 to 0xF2 for buttons) and handed to the
// registered handlers. Observation never takes an event away from other
// programs.
//
// One set of process-wide state, used on the GUI thread only: the capture
// backend, the key-down state and the three handlers. Start-up registers the
// handlers; the capture switch (KeyCaptureControl) calls init when the scene
// asks for keys and remove when it no longer does, and start-up calls remove
// once more after the event loop. The key-down state and the handlers are
// never cleared.

#include "CopyDataWarning.h"
#include "HookEvents.h"
#include "InputCaptureBackend.h"

#include <functional>
#include <memory>

namespace InputHooks {

using KeyHandler = void (*)(quint8 usage, bool isDown, void *context);
using MouseHandler = void (*)(quint8 mouseCode, bool isDown, qint32 x, qint32 y, void *context);
using CopyDataHandler = void (*)(const CopyDataMessage &data, void *context);
using BackendFactory = std::function<std::unique_ptr<InputCaptureBackend>()>;

// Builds the translation tables, then installs; returns what install returns.
bool init();
// Removes an installed capture first, then starts a new backend. False when
// no backend could start: the program then runs without key capture.
bool install();
// Stops the capture; harmless when nothing is installed.
void remove();
bool isInstalled();

// Each stores a handler with its context, replacing an earlier one; null clears.
void setKeyHandler(KeyHandler handler, void *context);
void setMouseHandler(MouseHandler handler, void *context);
void setCopyDataHandler(CopyDataHandler handler, void *context);

// The low-level keyboard procedure: press or release, translation, repeat
// filter, key handler. A press is an action-code WM_KEYDOWN or WM_SYSKEYDOWN;
// everything else counts as a release.
void keyboardProc(int hookCode, quint32 message, const KeyboardHookData &event);
// The low-level mouse procedure: button messages to the mouse handler, unfiltered.
void mouseProc(int hookCode, quint32 message, const MouseHookData &event);
// The copy-data filter: hands a copy-data message to the copy-data handler.
// The shell calls it for each such message its single-instance channel
// receives. True when the message was consumed (a handler is registered).
bool filterCopyData(const CopyDataMessage &message);

// Whether the last reported event of a usage was a press.
bool isUsageDown(quint8 usage);

// Where install gets its backend from; null restores the platform's own.
void setBackendFactory(BackendFactory factory);

}  // namespace InputHooks
