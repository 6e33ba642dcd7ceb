/*
 * Defines the input log category, with messages below warning level off by default.
 */
#include "InputLog.h"

Q_LOGGING_CATEGORY(lcInput, "qx4.input", QtWarningMsg)
