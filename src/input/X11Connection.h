#pragma once
// Our own Xlib connections (raw capture, chord grab) must not end the program
// when the X server goes away: Xlib's handler for a broken connection is
// process-wide, and the default one, also the one the Qt platform plugin
// chains to, exits. Connections opened here survive the loss: their owner's
// flag is set instead, every further call on them returns at once, and the
// program goes on. Every other connection keeps the handler it had.

struct _XDisplay;

namespace X11Connection {

// Opens displayName (null or empty: $DISPLAY); null when there is no display.
// *lost is set to true when the server goes away; it must outlive the connection.
_XDisplay *open(const char *displayName, bool *lost);

// Closes a connection from open; harmless with null.
void close(_XDisplay *display);

}  // namespace X11Connection
