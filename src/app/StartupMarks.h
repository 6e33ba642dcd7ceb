#pragma once
// Where the time goes before the first frame: named marks on the monotonic
// clock under the logging category "qx4.startup", silent unless switched on
// (QT_LOGGING_RULES="qx4.startup.debug=true"). Each line carries the clock
// itself, so a program that started this one can place the marks on its own
// time line, and the time since the first mark:
//   qx4.startup: mark <clock ms> <ms since first mark> <what>

#include "LogCategories.h"

#include <functional>

class QWidget;

namespace StartupMarks {

void mark(const char *what);

// Marks what once, when widget has handled its first paint.
void markFirstPaint(QWidget *widget, const char *what);

// Runs then once, from the event loop, after widget has handled its first
// paint, or after fallbackMs if no paint comes (a window never exposed).
void afterFirstPaint(QWidget *widget, std::function<void()> then, int fallbackMs);

}  // namespace StartupMarks
