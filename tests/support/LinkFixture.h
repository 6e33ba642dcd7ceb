#pragma once
// A device link wired to the in-process virtual mouse, with helpers to read
// back the reports the mouse received. Link qx4_testsupport_link.

#include "support/Hex.h"

#include "DeviceTable.h"
#include "LinkState.h"
#include "VirtualHidBus.h"
#include "VirtualMouse.h"
#include "devicelink/Hid_Thread.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace support {

// What a device check does before the connection check: the link matches the
// built-in device table, whose encode flag switches the cipher.
inline void matchDeviceTable(Hid_Thread &link)
{
    const DeviceTable table = readDeviceTable(QString::fromLatin1(deviceTableResource));
    link.matchDevices(table.entries);
    isEncode = table.isEncode;
}

struct LinkFixture {
    explicit LinkFixture(int model = 0, bool plugged = true)
        : mouse(std::make_shared<VirtualMouse>(model)), link(&bus)
    {
        isEncode = false;
        std::fill(std::begin(SecrecyCode), std::end(SecrecyCode), uint8_t(0));
        if (plugged)
            bus.plug(mouse);
        check();
    }

    // A device check, with the bus's log cleared afterwards.
    void check()
    {
        matchDeviceTable(link);
        bus.clearLog();
    }

    // Reports of one kind, as hex text ("00 8b 00 ...").
    QStringList reports(ReportKind kind) const
    {
        QStringList out;
        for (const ReportLogEntry &e : bus.log())
            if (e.kind == kind && !e.failed)
                out << hex(e.bytes);
        return out;
    }

    VirtualHidBus bus;
    std::shared_ptr<VirtualMouse> mouse;
    Hid_Thread link;
};

// A block whose bytes count up from start.
inline MouseBlock countingBlock(uint8_t start)
{
    MouseBlock b{};
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = uint8_t(start + i);
    return b;
}

}  // namespace support
