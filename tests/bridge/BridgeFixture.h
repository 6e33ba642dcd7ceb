#pragma once
// Test fixtures of the bridge: a temporary working directory holding a copy of
// the shipped "modules/" tree, and a bridge view wired to the in-process
// virtual mouse.

#include "support/CurrentFolder.h"
#include "support/TreeCopy.h"

#include "DeviceTable.h"
#include "devicelink/Hid_Thread.h"
#include "LinkState.h"
#include "VirtualHidBus.h"
#include "VirtualMouse.h"
#include "myQQuickView.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The working directory of the program lies three levels below a temporary
// root, so that a path escaping "./modules/" still lands inside the root and
// shows up in allFiles().
struct Workspace {
    explicit Workspace(bool withShippedFiles = true)
        : work(root.path() + QStringLiteral("/a/b/work"))
    {
        QDir().mkpath(work);
        if (withShippedFiles)
            support::copyTree(QStringLiteral(QX4_SHIPPED_MODULES), work + QStringLiteral("/modules"));
        current = std::make_unique<support::CurrentFolder>(work);
    }

    // Every file below the temporary root, relative to it.
    QStringList allFiles() const
    {
        QStringList files;
        QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next().mid(root.path().size() + 1);
        files.sort();
        return files;
    }

    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }

    QTemporaryDir root;
    QString work;
    std::unique_ptr<support::CurrentFolder> current;
};

// A bridge on a fresh workspace, its link on the virtual mouse (model 0).
struct BridgeFixture {
    explicit BridgeFixture(bool withShippedFiles = true)
        : workspace(withShippedFiles), mouse(std::make_shared<VirtualMouse>(0)), link(&bus)
    {
        isEncode = false;
        bus.plug(mouse);
        link.matchDevices(readDeviceTable(deviceTableResource).entries);
        view = std::make_unique<myQQuickView>();
        view->hidLink = &link;
        bus.clearLog();
    }

    // The link's writes travel on its transfer queue: wait until the mouse has them.
    void settle() const { QVERIFY(link.waitForTransfers()); }

    // Payload of every accepted command block of one opcode, in order, as the
    // mouse received the blocks (feature reports without the report ID).
    QList<std::vector<uint8_t>> blocks(uint8_t opcode) const
    {
        settle();
        QList<std::vector<uint8_t>> out;
        for (const ReportLogEntry &e : bus.log())
            if (e.kind == ReportKind::SetFeature && !e.failed && e.bytes.size() >= 2 && e.bytes[1] == opcode)
                out << std::vector<uint8_t>(e.bytes.begin() + 1, e.bytes.end());
        return out;
    }

    int reportCount() const
    {
        settle();
        int n = 0;
        for (const ReportLogEntry &e : bus.log())
            n += e.failed ? 0 : 1;
        return n;
    }

    Workspace workspace;
    VirtualHidBus bus;
    std::shared_ptr<VirtualMouse> mouse;
    Hid_Thread link;
    std::unique_ptr<myQQuickView> view;
};
