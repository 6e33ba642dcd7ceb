#pragma once
// A link wired to the in-process virtual mouse, with helpers to read back the
// reports the mouse received.

#include "DeviceTable.h"
#include "Hid_Thread.h"
#include "LinkState.h"
#include "VirtualHidBus.h"
#include "VirtualMouse.h"

#include <QByteArray>
#include <QList>

#include <memory>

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

    // What a device check does before the connection check.
    void check()
    {
        const DeviceTable table = readDeviceTable(deviceTableResource);
        link.matchDevices(table.entries);
        isEncode = table.isEncode;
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

    static QString hex(const std::vector<uint8_t> &bytes)
    {
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())).toHex(' '));
    }

    VirtualHidBus bus;
    std::shared_ptr<VirtualMouse> mouse;
    Hid_Thread link;
};

// n bytes counting up from start.
inline MouseBlock countingBlock(uint8_t start)
{
    MouseBlock b{};
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = uint8_t(start + i);
    return b;
}
