#pragma once
// The logging category of key and button capture ("qx4.input"): why capture
// could not start, which backend runs. Warnings are on by default.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcInput)
