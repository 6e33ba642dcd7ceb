#pragma once
// Ends the event loop on SIGINT and SIGTERM, so that the daemon closes its
// socket and removes the socket file on the way out.

class QuitOnSignal {
public:
    // Installs the handlers; call once, after the application object exists.
    static bool install();
};
