/*
 * Defines the logging categories with their default thresholds: info for the first five, warning
 * for input and startup.
 */
#include "LogCategories.h"

Q_LOGGING_CATEGORY(lcLink, "qx4.link", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWatch, "qx4.watch", QtInfoMsg)
Q_LOGGING_CATEGORY(lcBridge, "qx4.bridge", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUpdate, "qx4.update", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDesktop, "qx4.desktop", QtInfoMsg)
Q_LOGGING_CATEGORY(lcInput, "qx4.input", QtWarningMsg)
Q_LOGGING_CATEGORY(lcStartup, "qx4.startup", QtWarningMsg)
