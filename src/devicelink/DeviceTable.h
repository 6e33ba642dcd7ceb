#pragma once
// The device table: which USB devices the link talks to, through which two HID
// interfaces (commands, events), and the payload report length of each.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

struct DeviceEntry {
    int32_t type = -1;  // 0 keyboard, 1 mouse
    uint16_t vid = 0;
    uint16_t pid = 0;
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    uint16_t usagePage2 = 0;
    uint16_t usage2 = 0;
    QString productName;
    uint32_t reportLength = 0;
};

struct DeviceSlot {
    int32_t index = 0;
    QString productName;
    int32_t type = -1;
    QString commandPath;
    QString eventPath;
    int32_t reportLength = 0;
};

struct DeviceTable {
    QList<DeviceEntry> entries;
    bool isEncode = false;
};

// The table built into the programs.
inline constexpr char deviceTableResource[] = ":/DevInfo.ini";

// Reads a table in the INI layout of ":/DevInfo.ini". Entry i takes element i
// of productNames as its name (empty when the list is shorter). Keys that are
// absent or unreadable take their defaults; a missing file gives no entries.
DeviceTable readDeviceTable(const QString &fileName, const QStringList &productNames = {});
