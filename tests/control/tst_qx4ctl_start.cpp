// qx4ctl when no configurator runs: it starts the one beside it, hidden in
// the notification area, waits for its channel and is answered by it; the
// next call finds the same configurator. Without a configurator beside it,
// it says so and exits with 1. A copy of the staged tree against the virtual
// mouse daemon.

#include "support/ChildProcess.h"
#include "support/TreeCopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

struct Run {
    int exit = -1;
    QString out;
    QString err;
};

// The processes running a program file, by their /proc entries.
QList<qint64> processesOf(const QString &program)
{
    QList<qint64> pids;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString dir = it.next();
        bool number = false;
        const qint64 pid = it.fileName().toLongLong(&number);
        if (number && QFileInfo(dir + QStringLiteral("/exe")).symLinkTarget() == program)
            pids << pid;
    }
    return pids;
}

QByteArray commandLineOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll().replace('\0', ' ').trimmed() : QByteArray();
}

// Profile block n as the daemon's dump prints it: rows of "  OF: XX XX ...".
QByteArray blockBytes(const QByteArray &dump, int n)
{
    const QByteArray heading = "\nprofile block " + QByteArray::number(n) + ":\n";
    const qsizetype at = dump.indexOf(heading);
    if (at < 0)
        return {};
    QByteArray bytes;
    for (const QByteArray &line : dump.mid(at + heading.size()).split('\n')) {
        if (!line.startsWith("  ") || bytes.size() >= 128)
            break;
        bytes += QByteArray::fromHex(line.mid(line.indexOf(':') + 1).replace(' ', ""));
    }
    return bytes;
}

}  // namespace

class tst_Qx4ctlStart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void startsOneHiddenAndReusesIt();
    void withoutConfiguratorBeside();

private:
    Run ctl(const QString &program, const QStringList &args) const;

    QTemporaryDir temp;
    QString stage;
    QString socket;
    QProcessEnvironment env;
    support::ChildProcess daemon;
    QList<qint64> started;
};

void tst_Qx4ctlStart::initTestCase()
{
    QVERIFY(temp.isValid());
    stage = temp.filePath(QStringLiteral("stage"));
    QVERIFY(support::copyTree(QStringLiteral(QX4_STAGE_DIR), stage));
    // The shipped settings, whatever a run from the staged tree has changed there.
    QVERIFY(QDir(stage + QStringLiteral("/modules/setting")).removeRecursively());
    QVERIFY(support::copyTree(QStringLiteral(QX4_SHIPPED_MODULES "/setting"), stage + QStringLiteral("/modules/setting")));
    const QString runtime = temp.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    socket = runtime + QStringLiteral("/virtualmouse");

    env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("HOME"), temp.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), temp.filePath(QStringLiteral("home/.config")));
    env.insert(QStringLiteral("QX4_VIRTUAL_MOUSE"), socket);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));

    daemon.setProcessEnvironment(env);
    daemon.setStandardOutputFile(temp.filePath(QStringLiteral("daemon.log")));
    daemon.start(QStringLiteral(QX4_VIRTUALMOUSE_PROGRAM), {QStringLiteral("--socket"), socket});
    QVERIFY(daemon.waitForText(temp.filePath(QStringLiteral("daemon.log")), "listening on", 20000));
}

void tst_Qx4ctlStart::cleanupTestCase()
{
    // The configurator qx4ctl started is no child of the test: it goes by its id.
    for (qint64 pid : started)
        ::kill(pid_t(pid), SIGTERM);
    daemon.stop();
}

Run tst_Qx4ctlStart::ctl(const QString &program, const QStringList &args) const
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    if (!process.waitForFinished(90000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

void tst_Qx4ctlStart::startsOneHiddenAndReusesIt()
{
    const QString configurator = QFileInfo(stage + QStringLiteral("/qx4-configurator")).canonicalFilePath();
    QVERIFY(processesOf(configurator).isEmpty());

    const Run status = ctl(stage + QStringLiteral("/qx4ctl"), {QStringLiteral("status")});
    started = processesOf(configurator);
    QCOMPARE(status.err, QString());
    QVERIFY2(status.out.startsWith(QStringLiteral("connected: yes\nmodel: QX4\nprofile: 1 Standard\ndpi stages:\n"
                                                  "  1: 400 dpi, on, active\n")),
             qPrintable(status.out));
    QCOMPARE(status.exit, 0);
    QCOMPARE(started.size(), 1);
    QCOMPARE(commandLineOf(started[0]), configurator.toUtf8() + " --hidden");

    // The second call is answered by the same configurator, which writes the stage.
    const Run dpi = ctl(stage + QStringLiteral("/qx4ctl"), {QStringLiteral("dpi"), QStringLiteral("1"),
                                                           QStringLiteral("850")});
    QCOMPARE(dpi.out, QStringLiteral("DPI stage 1: 850 dpi\n"));
    QCOMPARE(dpi.exit, 0);
    QCOMPARE(processesOf(configurator), started);
    QProcess log;
    log.setProcessEnvironment(env);
    log.start(QStringLiteral(QX4_VIRTUALMOUSE_PROGRAM), {QStringLiteral("ctl"), QStringLiteral("--socket"), socket,
                                                         QStringLiteral("dump")});
    QVERIFY(log.waitForFinished(10000));
    // Block 1's DPI bytes 82 to 100: stage 1 is 850 / 50 = 0x11; stage 8 (16000) has the high bit.
    const QByteArray dump = log.readAllStandardOutput();
    QCOMPARE(blockBytes(dump, 1).mid(82, 19).toHex(' '),
             QByteArray("80 80 11 10 20 40 60 80 a0 40 11 10 20 40 60 80 a0 40 1f"));
}

void tst_Qx4ctlStart::withoutConfiguratorBeside()
{
    const QString alone = temp.filePath(QStringLiteral("alone"));
    QVERIFY(QDir().mkpath(alone));
    QVERIFY(QFile::copy(stage + QStringLiteral("/qx4ctl"), alone + QStringLiteral("/qx4ctl")));
    // Its own runtime folder: the configurator of the test above is not there.
    const QString runtime = temp.filePath(QStringLiteral("run-alone"));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QProcessEnvironment kept = env;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    auto restore = qScopeGuard([&] { env = kept; });
    const Run run = ctl(alone + QStringLiteral("/qx4ctl"), {QStringLiteral("rate"), QStringLiteral("500")});
    QCOMPARE(run.err, QStringLiteral("qx4ctl: no configurator runs, and none was found beside qx4ctl\n"));
    QCOMPARE(run.out, QString());
    QCOMPARE(run.exit, 1);
}

QTEST_GUILESS_MAIN(tst_Qx4ctlStart)
#include "tst_qx4ctl_start.moc"
