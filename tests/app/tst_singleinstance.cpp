// One configurator per user: the guard, its messages, and a crashed first instance.

#include "SingleInstance.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <csignal>

class tst_SingleInstance : public QObject {
    Q_OBJECT
private slots:
    void secondInstanceReachesFirst();
    void copyDataTravels_data();
    void copyDataTravels();
    void crashedFirstInstanceLeavesNoObstacle();
    void socketIsPrivate();

private:
    QTemporaryDir dir;
};

void tst_SingleInstance::secondInstanceReachesFirst()
{
    SingleInstance first(QStringLiteral("guard"), dir.path());
    QVERIFY(!first.isRunning());
    QSignalSpy received(&first, &SingleInstance::messageReceived);

    // The second start runs where a second process would: not on this thread.
    auto second = QtConcurrent::run([this] {
        SingleInstance other(QStringLiteral("guard"), dir.path());
        return other.isRunning() && other.sendMessage(QString(), 5000);
    });
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received[0][0].toString(), QString());
    second.waitForFinished();
    QVERIFY(second.result());

    // Another program key is another guard.
    SingleInstance unrelated(QStringLiteral("other"), dir.path());
    QVERIFY(!unrelated.isRunning());
}

void tst_SingleInstance::copyDataTravels_data()
{
    QTest::addColumn<uint>("number");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("warning text") << 9487u << QByteArray("Hello \xe4\xbd\xa0\xe5\xa5\xbd");
    QTest::newRow("with NUL") << 9487u << QByteArray("abc\0", 4);
    QTest::newRow("empty, top number") << 0xFFFFFFFFu << QByteArray();
}

void tst_SingleInstance::copyDataTravels()
{
    QFETCH(uint, number);
    QFETCH(QByteArray, bytes);
    const QString key = QStringLiteral("copy-%1").arg(QTest::currentDataTag());
    SingleInstance first(key, dir.path());
    QVERIFY(!first.isRunning());
    QSignalSpy received(&first, &SingleInstance::copyDataReceived);
    auto sent = QtConcurrent::run([&] {
        SingleInstance other(key, dir.path());
        return other.isRunning() && other.sendCopyData(number, bytes, 5000);
    });
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received[0][0].toUInt(), number);
    QCOMPARE(received[0][1].toByteArray(), bytes);
    sent.waitForFinished();
    QVERIFY(sent.result());
}

void tst_SingleInstance::crashedFirstInstanceLeavesNoObstacle()
{
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), dir.path()});
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readAll().trimmed(), QByteArray("first"));
    {
        SingleInstance probe(QStringLiteral("crash"), dir.path());
        QVERIFY(probe.isRunning());
    }
    ::kill(pid_t(holder.processId()), SIGKILL);
    QVERIFY(holder.waitForFinished(5000));

    SingleInstance next(QStringLiteral("crash"), dir.path());
    QVERIFY(!next.isRunning());
}

void tst_SingleInstance::socketIsPrivate()
{
    SingleInstance first(QStringLiteral("private"), dir.path());
    QVERIFY(!first.isRunning());
    const QFile::Permissions perms = QFileInfo(first.serverName()).permissions();
    QVERIFY(!(perms & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup)));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--hold") == 0) {
        // A first instance that will be killed without cleaning up.
        SingleInstance instance(QStringLiteral("crash"), QString::fromLocal8Bit(argv[2]));
        if (instance.isRunning())
            return 2;
        fputs("first\n", stdout);
        fflush(stdout);
        return app.exec();
    }
    tst_SingleInstance test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_singleinstance.moc"
