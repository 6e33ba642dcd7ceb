/*
 * Turns the INI device table into DeviceEntry values. readDeviceTable takes the clamped count from
 * entryCount, then reads the numbered groups from 0 upwards, with hex16 and hexInt replacing
 * unusable text by defaults. Damaged values therefore never stop the reading.
 */
#include "DeviceTable.h"

#include "LogCategories.h"

#include <QSettings>

#include <algorithm>

namespace {

// A table lists a handful of products; a larger count is a damaged or hostile
// file, and each entry costs a HID enumeration in the device check, so the
// reader stops there.
constexpr int maxEntries = 64;

int entryCount(const QSettings &ini)
{
    // Read as 64 bits so that 5000000000 still arrives as too large and is cut to 64. Text that is
    // no number gives 0, and a negative count ends as 0 below.
    const qlonglong total = ini.value(QStringLiteral("common/total"), 0).toLongLong();
    if (total > maxEntries) {
        qCDebug(lcLink).noquote() << QStringLiteral("Device table: %1 entries announced, reading the first %2")
                                  .arg(total)
                                  .arg(maxEntries);
        return maxEntries;
    }
    return int(std::max<qlonglong>(total, 0));
}

uint16_t hex16(const QSettings &ini, const QString &key)
{
    bool ok = false;
    const uint value = ini.value(key, QStringLiteral("0")).toString().trimmed().toUInt(&ok, 16);
    // A value that does not fit becomes 0 and is not truncated: "1FFFF" gives 0, not FFFF.
    return ok && value <= 0xFFFF ? uint16_t(value) : 0;
}

int32_t hexInt(const QSettings &ini, const QString &key, int32_t fallback)
{
    // An absent key reads as empty text, which fails to parse and so yields the fallback. "10"
    // yields 16.
    bool ok = false;
    const int value = ini.value(key).toString().trimmed().toInt(&ok, 16);
    return ok ? value : fallback;
}

}  // namespace

DeviceTable readDeviceTable(const QString &fileName, const QStringList &productNames)
{
    QSettings ini(fileName, QSettings::IniFormat);
    DeviceTable table;
    const int count = entryCount(ini);
    for (int i = 0; i < count; ++i) {
        const QString group = QString::number(i) + QLatin1Char('/');
        // A missing group still adds an entry of defaults, so that entry numbers and productNames
        // stay in step.
        DeviceEntry entry;
        entry.type = hexInt(ini, group + QStringLiteral("type"), -1);
        entry.vid = hex16(ini, group + QStringLiteral("vid"));
        entry.pid = hex16(ini, group + QStringLiteral("pid"));
        entry.usagePage = hex16(ini, group + QStringLiteral("usagePage"));
        entry.usage = hex16(ini, group + QStringLiteral("usage"));
        entry.usagePage2 = hex16(ini, group + QStringLiteral("usagePage2"));
        entry.usage2 = hex16(ini, group + QStringLiteral("usage2"));
        entry.productName = productNames.value(i);
        // Unlike the ids above, this number is decimal.
        entry.reportLength = ini.value(group + QStringLiteral("reportLength"), 0u).toUInt();
        table.entries.append(entry);
    }
    table.isEncode = ini.value(QStringLiteral("common/isEncode"), false).toBool();
    return table;
}
