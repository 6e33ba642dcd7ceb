#pragma once
// The three handlers that start-up registers with InputHooks, each with the
// main window (an InputHookTarget) as context. A null context does nothing.

#include "CopyDataWarning.h"

#include <QtGlobal>

class InputHookTarget;

// The key to the scene first, then to the window chord.
void keyHookHandler(quint8 usage, bool isDown, void *context);
// The button to the scene.
void mouseHookHandler(quint8 mouseCode, bool isDown, qint32 x, qint32 y, void *context);
// A well-formed warning message shows its text; anything else is ignored.
void copyDataHandler(const CopyDataMessage &data, void *context);

// Registers the three handlers in start-up order with target as their context.
void registerHookHandlers(InputHookTarget *target);
