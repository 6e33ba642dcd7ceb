#pragma once
// The programs' logging categories, one per part, in one place. Debug
// messages are off by default; QT_LOGGING_RULES switches them on, for
// example "qx4.link.debug=true" or "qx4.*.debug=true". Warnings are on.
// The texts the link, the bridge and the updater print at debug level are
// fixed (the tests read them), so a test that reads one switches its
// category on first.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLink)     // qx4.link: the device link's connection and transfers
Q_DECLARE_LOGGING_CATEGORY(lcWatch)    // qx4.watch: the device watch
Q_DECLARE_LOGGING_CATEGORY(lcBridge)   // qx4.bridge: settings files and the scene's requests
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)   // qx4.update: the firmware updater
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)  // qx4.desktop: files, install layout, tray, notifications, single instance
Q_DECLARE_LOGGING_CATEGORY(lcInput)    // qx4.input: key and button capture, copy-data warnings
Q_DECLARE_LOGGING_CATEGORY(lcStartup)  // qx4.startup: the start-up time marks
