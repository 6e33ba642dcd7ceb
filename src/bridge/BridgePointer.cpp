// Desktop pointer settings kept per profile: each setter stores the level and
// then applies it; the getters return the stored level.

#include "myQQuickView.h"

#include "LogCategories.h"
#include "PointerLevels.h"
#include "PointerSettings.h"

#include <QtGlobal>
#include <QSettings>

void myQQuickView::setCursorSpeed(uint cursorSpeed)
{
    // The raw level is kept and only the applied value is bounded: level 7 gives speed 14, while
    // 15 is stored as 15 but applied as 20. If applying fails, the stored level stays.
    current().setValue(QStringLiteral("sensor/cursorSpeed_Kz3"), cursorSpeed);
    if (!pointer().setMouseSpeed(pointerlevels::mouseSpeed(cursorSpeed)))
        qCDebug(lcBridge, "setCursorSpeed Failed");
}

uint myQQuickView::getCursorSpeed()
{
    return current().value(QStringLiteral("sensor/cursorSpeed_Kz3"), 0).toUInt();
}

void myQQuickView::setVerticalScrollLines(uint lines)
{
    current().setValue(QStringLiteral("sensor/verticalScrollLines_Kz3"), lines);
    // Unlike the two speeds, the line count is passed on as given, with no level mapping here.
    if (!pointer().setWheelScrollLines(lines))
        qCDebug(lcBridge, "setVerticalScrollLines Failed");
}

bool myQQuickView::hasDesktopScrollLines()
{
    return pointer().hasWheelScrollLines();
}

uint myQQuickView::getVerticalScrollLines()
{
    return current().value(QStringLiteral("sensor/verticalScrollLines_Kz3"), 0).toUInt();
}

void myQQuickView::setDoubleClickSpeed(uint speed)
{
    current().setValue(QStringLiteral("sensor/doubleClickSpeed_Kz3"), speed);
    // A higher level means less time: level 3 gives 900 - 210 = 690 ms.
    if (!pointer().setDoubleClickTime(pointerlevels::doubleClickTime(speed)))
        qCDebug(lcBridge, "setDoubleClickSpeed Failed");
}

uint myQQuickView::getDoubleClickSpeed()
{
    return current().value(QStringLiteral("sensor/doubleClickSpeed_Kz3"), 0).toUInt();
}

void myQQuickView::setAcceleration(bool acceleration)
{
    PointerSettings::MouseParameters parameters{};
    // The parameters are written back together, so the current ones are read first; without that,
    // the entries other than index 2 would be overwritten with zeros. Nothing is stored in the
    // profile here.
    if (!pointer().getMouseParameters(parameters)) {
        qCDebug(lcBridge, "setAcceleration Failed");
        return;
    }
    parameters[2] = acceleration ? 1 : 0;
    if (!pointer().setMouseParameters(parameters))
        qCDebug(lcBridge, "setAcceleration Failed");
}

// Asks the desktop, not the profile; a nonzero entry counts as on, and a failed read reports off.
bool myQQuickView::getAcceleration()
{
    PointerSettings::MouseParameters parameters{};
    if (!pointer().getMouseParameters(parameters)) {
        qCDebug(lcBridge, "getAcceleration Failed");
        return false;
    }
    return parameters[2] != 0;
}
