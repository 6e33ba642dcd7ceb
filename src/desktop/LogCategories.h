#pragma once
// The program's logging categories, one per part, in one place. Debug
// messages are off by default; QT_LOGGING_RULES switches them on, for
// example "qx4.bridge.debug=true" or "qx4.*.debug=true". Warnings are on.
// (Key capture and the start-up marks keep their categories "qx4.input" and
// "qx4.startup" beside their code.)

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLink)     // qx4.link: the device link's transfers
Q_DECLARE_LOGGING_CATEGORY(lcWatch)    // qx4.watch: the device watch
Q_DECLARE_LOGGING_CATEGORY(lcBridge)   // qx4.bridge: settings files and the scene's requests
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)   // qx4.update: the firmware updater
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)  // qx4.desktop: files, install layout, tray, notifications
