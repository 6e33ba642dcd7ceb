// Start of the firmware updater "./update/update": the device watch is told
// to stop, the slot waits half a second, the updater starts without arguments
// and outlives the configurator.

#include "BridgeFixture.h"

#include <QElapsedTimer>
#include <QTest>

namespace {
// An updater that notes its start (argument count and folder), then, after a
// while, that it finished.
void installUpdater(const QByteArray &body)
{
    QDir().mkpath("update");
    Workspace::write("update/update", "#!/bin/sh\n" + body);
    QFile::setPermissions("update/update", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

int filesStartingWith(const QString &prefix)
{
    return QDir("update").entryList({prefix + "*"}, QDir::Files).size();
}
}  // namespace

class tst_Launcher : public QObject {
    Q_OBJECT
private slots:
    void startsUpdaterWithWatchStopped_data();
    void startsUpdaterWithWatchStopped();
    void updaterOutlivesTheConfigurator();
    void missingUpdater();
};

void tst_Launcher::startsUpdaterWithWatchStopped_data()
{
    QTest::addColumn<bool>("watching");
    QTest::addColumn<int>("calls");
    QTest::newRow("watch running") << true << 1;
    QTest::newRow("watch not running") << false << 1;
    QTest::newRow("chosen twice") << true << 2;
}

void tst_Launcher::startsUpdaterWithWatchStopped()
{
    QFETCH(bool, watching);
    QFETCH(int, calls);
    BridgeFixture f;
    installUpdater("echo \"$#\" > \"update/started.$$\"\n");
    f.link.watchRunning = watching;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < calls; ++i)
        f.view->openUpdateExe();
    QVERIFY(timer.elapsed() >= 500 * calls);
    QVERIFY(!f.link.watchRunning);
    QTRY_COMPARE_WITH_TIMEOUT(filesStartingWith("started."), calls, 10000);
    for (const QString &name : QDir("update").entryList({"started.*"}, QDir::Files))
        QCOMPARE(Workspace::read("update/" + name), QByteArray("0\n"));
    QCOMPARE(f.reportCount(), 0);
}

void tst_Launcher::updaterOutlivesTheConfigurator()
{
    BridgeFixture f;
    installUpdater("touch update/started; sleep 1; touch update/finished\n");
    f.view->openUpdateExe();
    f.view.reset();  // the configurator quits while the updater works
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists("update/finished"), 10000);
}

void tst_Launcher::missingUpdater()
{
    BridgeFixture f;
    f.link.watchRunning = true;
    f.view->openUpdateExe();
    QVERIFY(!f.link.watchRunning);
    QVERIFY(!QFile::exists("update"));
}

QTEST_MAIN(tst_Launcher)
#include "tst_launcher.moc"
