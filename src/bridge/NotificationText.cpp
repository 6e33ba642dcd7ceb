/*
 * Keeps the balloon's prefixes behind one mutex, so that a reader gets its own copy while another
 * thread may be replacing them.
 */
#include "NotificationText.h"

#include <QMutexLocker>

QStringList dpiSwitchText(8, QStringLiteral("DPI Switch to"));
QMutex dpiSwitchTextLock;
std::atomic<uint32_t> dpiStageValue[9] = {};

QString dpiSwitchPrefix(int stage)
{
    QMutexLocker lock(&dpiSwitchTextLock);
    const int entry = (stage >= 1 && stage <= 6) ? stage - 1 : 6;
    return entry < dpiSwitchText.size() ? dpiSwitchText.at(entry) : QString();
}

void setDpiSwitchText(const QStringList &texts)
{
    QMutexLocker lock(&dpiSwitchTextLock);
    // Entries without a new text keep their old one: three texts replace entries 0 to 2.
    for (int i = 0; i < texts.size() && i < dpiSwitchText.size(); ++i)
        dpiSwitchText[i] = texts.at(i);
}
