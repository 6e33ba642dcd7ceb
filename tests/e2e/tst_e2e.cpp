// The configurator as someone without the mouse runs it: the staged program
// on an X display of its own, against the virtual mouse daemon named by
// QX4_VIRTUAL_MOUSE, with the daemon's control command in the role of the
// hand on the mouse. Each test builds on the ones before it.

#include "support/ChildProcess.h"
#include "support/TreeCopy.h"
#include "support/XvfbServer.h"

#include <QDirIterator>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using support::ChildProcess;
using support::copyTree;

namespace {

constexpr int startTimeoutMs = 20000;
constexpr int stepTimeoutMs = 10000;

struct Ctl {
    int exit = -1;
    QString out;
};

}  // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(temp.isValid());
        QString error;
        QVERIFY2(display.start(&error), qPrintable(error));

        // A runtime folder of its own keeps the single-instance socket apart
        // from a configurator the user may be running.
        const QString runtime = temp.filePath(QStringLiteral("run"));
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        socketPath = runtime + QStringLiteral("/virtualmouse");
        // A copy of the staged tree: the configurator writes its settings
        // beside itself, and other tests read the staged files.
        stage = temp.filePath(QStringLiteral("stage"));
        QVERIFY(copyTree(QStringLiteral(QX4_STAGE_DIR), stage));

        base = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QX4_VIRTUAL_MOUSE", "DISPLAY"})
            base.remove(QString::fromLatin1(name));
        // The programs' logs are read for the link's connection texts.
        base.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qx4.link.debug=true"));
        base.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

        daemon.setProcessEnvironment(base);
        daemon.setStandardOutputFile(temp.filePath(QStringLiteral("daemon.log")));
        daemon.setStandardErrorFile(temp.filePath(QStringLiteral("daemon.log")), QIODevice::Append);
        daemon.start(QStringLiteral(QX4_VIRTUALMOUSE_PROGRAM), {QStringLiteral("--socket"), socketPath});
        QByteArray said;
        QVERIFY2(daemon.waitForText(temp.filePath(QStringLiteral("daemon.log")), "listening on " + socketPath.toUtf8(),
                                    startTimeoutMs, &said),
                 said.constData());

        startConfigurator(configurator, QStringLiteral("configurator.log"));
        QVERIFY2(configurator.waitForText(temp.filePath(QStringLiteral("configurator.log")), "Device Connect",
                                          startTimeoutMs, &said),
                 said.constData());
        QVERIFY(!said.contains("Device Error"));
    }

    void cleanupTestCase()
    {
        configurator.stop();
        daemon.stop();
    }

    // The connection check, then the power-on reads of profile blocks 0 and 1.
    void powerOnExchange()
    {
        const QRegularExpression command(QStringLiteral("set-feature FF00:FF00 ([0-9A-F ]+)\\n"));
        QStringList sent;
        QTRY_VERIFY_WITH_TIMEOUT((sent = sentCommands(command)).size() >= 3, stepTimeoutMs);
        QVERIFY2(QRegularExpression(QStringLiteral("^00 00 ([0-9A-F]{2} ){4}00 00 [0-9A-F]{2}$")).match(sent[0]).hasMatch(),
                 qPrintable(sent[0]));
        QCOMPARE(sent[1], QStringLiteral("00 8C 00 00 00 00 00 00 73"));
        QCOMPARE(sent[2], QStringLiteral("00 8C 01 00 00 00 00 00 72"));
    }

    // The DPI button: the configurator's watch takes the event report, and
    // the mouse keeps the stage.
    void dpiButtonReachesTheWatch()
    {
        const Ctl pressed = ctl({QStringLiteral("dpi"), QStringLiteral("3")});
        QCOMPARE(pressed.exit, 0);
        QCOMPARE(pressed.out, QStringLiteral("DPI button pressed: stage 3\n"));
        QTRY_VERIFY_WITH_TIMEOUT(ctl({QStringLiteral("log")}).out.contains(QStringLiteral("input       FF01:FF01 06 07 00 03\n")),
                                 stepTimeoutMs);

        const Ctl dump = ctl({QStringLiteral("dump")});
        QCOMPARE(dump.exit, 0);
        QVERIFY2(dump.out.startsWith(QStringLiteral("plugged in\nmodel 0, vid 1209 pid 0001")), qPrintable(dump.out));
        QVERIFY2(dump.out.contains(QStringLiteral("\ndpi stage: 03\ncurrent profile: 00\n")), qPrintable(dump.out));
        QVERIFY(dump.out.contains(QStringLiteral("\nprofile block 1:\n  00: ")));
    }

    // The window shows the scene: more than one colour where it lies.
    void windowIsPainted()
    {
        int colours = 0;
        QString seen;
        QTRY_VERIFY2_WITH_TIMEOUT((colours = windowColours(&seen)) > 1, qPrintable(seen), stepTimeoutMs);
    }

    // Unplugged, the watch notices; plugged in again, the daemon's notice
    // brings a new device check.
    void replugIsNoticed()
    {
        const QString log = temp.filePath(QStringLiteral("configurator.log"));
        QCOMPARE(ctl({QStringLiteral("unplug")}).exit, 0);
        QVERIFY(configurator.waitForText(log, "Device removed", stepTimeoutMs));
        QCOMPARE(ctl({QStringLiteral("plug")}).exit, 0);
        QTRY_COMPARE_WITH_TIMEOUT(fileText(log).count("Device Connect"), 2, stepTimeoutMs);
        QVERIFY2(!fileText(log).contains("Device Error"), fileText(log).constData());
    }

    void secondStartEndsWithCode1()
    {
        ChildProcess second;
        startConfigurator(second, QStringLiteral("second.log"));
        QVERIFY(second.waitForFinished(stepTimeoutMs));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        QCOMPARE(configurator.state(), QProcess::Running);
    }

private:
    QProcessEnvironment guiEnvironment() const
    {
        QProcessEnvironment env = base;
        env.insert(QStringLiteral("DISPLAY"), display.name());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

    static QByteArray fileText(const QString &name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void startConfigurator(ChildProcess &process, const QString &log)
    {
        QProcessEnvironment env = guiEnvironment();
        env.insert(QStringLiteral("QX4_VIRTUAL_MOUSE"), socketPath);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(temp.path());  // it moves to its own folder
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(temp.filePath(log));
        process.start(stage + QStringLiteral("/qx4-configurator"), {});
    }

    Ctl ctl(const QStringList &words) const
    {
        QProcess p;
        p.setProcessEnvironment(base);
        p.start(QStringLiteral(QX4_VIRTUALMOUSE_PROGRAM), QStringList{QStringLiteral("ctl"), QStringLiteral("--socket"), socketPath} + words);
        Ctl answer;
        if (!p.waitForFinished(stepTimeoutMs)) {
            p.kill();
            p.waitForFinished();
            return answer;
        }
        answer.exit = p.exitCode();
        answer.out = QString::fromUtf8(p.readAllStandardOutput());
        return answer;
    }

    // The bytes of every command block the configurator sent, in order.
    QStringList sentCommands(const QRegularExpression &command) const
    {
        QStringList sent;
        auto it = command.globalMatch(ctl({QStringLiteral("log")}).out);
        while (it.hasNext())
            sent << it.next().captured(1);
        return sent;
    }

    // Distinct colours inside the largest window on the display; 0 when
    // there is no window or no picture. seen says what was found.
    int windowColours(QString *seen) const
    {
        QProcess grab;
        grab.setProcessEnvironment(guiEnvironment());
        const QString file = temp.filePath(QStringLiteral("screen.png"));
        grab.start(QStringLiteral(QX4_SCREENGRAB_PROGRAM), {file});
        if (!grab.waitForFinished(stepTimeoutMs) || grab.exitCode() != 0) {
            *seen = QStringLiteral("grab failed: ") + QString::fromLocal8Bit(grab.readAllStandardError());
            return 0;
        }
        QRect window;
        const QRegularExpression line(QStringLiteral("^window (-?\\d+) (-?\\d+) (\\d+) (\\d+)$"), QRegularExpression::MultilineOption);
        auto it = line.globalMatch(QString::fromLatin1(grab.readAllStandardOutput()));
        while (it.hasNext()) {
            const auto m = it.next();
            const QRect r(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
            if (r.width() * r.height() > window.width() * window.height())
                window = r;
        }
        const QImage shot(file);
        const QRect area = window.intersected(shot.rect());
        if (area.isEmpty()) {
            *seen = QStringLiteral("no window on the screen");
            return 0;
        }
        QSet<QRgb> colours;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                colours.insert(shot.pixel(x, y));
        *seen = QStringLiteral("%1 colours in the window at %2,%3 %4x%5")
                    .arg(colours.size()).arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
        return int(colours.size());
    }

    QTemporaryDir temp;
    support::XvfbServer display{QStringLiteral("1280x800x24")};
    ChildProcess daemon;
    ChildProcess configurator;
    QProcessEnvironment base;
    QString socketPath;
    QString stage;
};

QTEST_GUILESS_MAIN(EndToEndTest)
#include "tst_e2e.moc"
