// A firmware update as someone without the mouse does it: the staged
// configurator on an X display of its own against the virtual mouse daemon;
// its help menu starts the real updater, which finds the mouse; a click on
// Update sends the mouse into its bootloader, programs the image file that
// ships beside the updater and brings the mouse back running it. The daemon's
// dump tells what the mouse runs. Each test builds on the ones before it.

#include "AdoptedProcesses.h"
#include "X11Desktop.h"
#include "support/ChildProcess.h"
#include "support/TreeCopy.h"
#include "support/XvfbServer.h"
#include "updater/ImageFormat.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <span>

using support::ChildProcess;
using support::copyTree;

namespace {

constexpr int startTimeoutMs = 20000;
constexpr int stepTimeoutMs = 10000;
constexpr int updateTimeoutMs = 30000;

// The configurator's window and the places of its scene (window coordinates).
constexpr QSize configuratorSize(1000, 640);
constexpr QPoint helpButton(942, 12);
constexpr QPoint updateRow(870, 56);  // second row of the help menu
// Inside the help menu, right of the texts of its rows: the menu's own grey.
constexpr QRect menuSample(900, 70, 45, 15);
constexpr QRgb menuGrey = qRgb(0x7D, 0x7D, 0x7D);

// The firmware the virtual mouse runs before any update.
const QByteArray factoryFirmware("QX4 mouse firmware 1.00");

// Polls condition until it holds or timeoutMs pass, processing events in
// between. (QTRY_ would wait twice as long again on a failure.)
template <typename Condition>
bool within(int timeoutMs, Condition &&condition)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
}

QByteArray fileContent(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The two lines the daemon's dump gives a firmware image, up to its text.
QString firmwareHead(const QByteArray &image)
{
    return QStringLiteral("firmware: %1 bytes, sha256 %2")
        .arg(image.size())
        .arg(QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha256).left(8).toHex()));
}
QString firstBytesLine(const QByteArray &image)
{
    return QStringLiteral("\n  00: ") + QString::fromLatin1(image.left(16).toHex(' ').toUpper()) + QStringLiteral("\n");
}

// Share of the pixels of image within 4 of colour in each channel.
double shareOf(const QImage &image, QRgb colour)
{
    if (image.isNull())
        return 0;
    int near = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            near += qAbs(qRed(p) - qRed(colour)) <= 4 && qAbs(qGreen(p) - qGreen(colour)) <= 4
                && qAbs(qBlue(p) - qBlue(colour)) <= 4;
        }
    return double(near) / (image.width() * image.height());
}

// The updater's window puts its widgets in a column; the last row ends with
// the Update and the Exit button, bottom-aligned and apart by the layout's
// spacing. The lowest painted line of the window is their bottom edge. In a
// band above it every column that crosses a button shows some of it, and the
// gaps between widgets show only the window's background (its corner's
// colour): the rightmost run of painted columns is Exit, the one before it
// Update. Returns the middle of Update, window coordinates.
std::optional<QPoint> updateButtonCentre(const QImage &window, QString *seen)
{
    constexpr int band = 20;  // less than a button's height (at least 30)
    if (window.isNull()) {
        *seen = QStringLiteral("no picture of the updater");
        return std::nullopt;
    }
    const QRgb background = window.pixel(1, 1);
    int bottom = -1;
    for (int y = window.height() - 1; y >= 0 && bottom < 0; --y)
        for (int x = 0; x < window.width(); ++x)
            if (window.pixel(x, y) != background) {
                bottom = y;
                break;
            }
    if (bottom < band) {
        *seen = QStringLiteral("nothing painted in the updater's window");
        return std::nullopt;
    }
    QList<std::pair<int, int>> runs;  // painted columns, [first, last]
    for (int x = 0; x < window.width(); ++x) {
        bool painted = false;
        for (int y = bottom - band; y <= bottom && !painted; ++y)
            painted = window.pixel(x, y) != background;
        if (!painted)
            continue;
        if (!runs.isEmpty() && runs.last().second == x - 1)
            runs.last().second = x;
        else
            runs.append({x, x});
    }
    QStringList described;
    for (const auto &[first, last] : runs)
        described << QStringLiteral("%1-%2").arg(first).arg(last);
    *seen = QStringLiteral("bottom line %1, painted columns %2").arg(bottom).arg(described.join(QLatin1Char(' ')));
    if (runs.size() < 2)
        return std::nullopt;
    const auto [first, last] = runs[runs.size() - 2];
    if (last - first < 40)  // narrower than any button
        return std::nullopt;
    return QPoint((first + last) / 2, bottom - 12);
}

}  // namespace

class UpdateEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(temp.isValid());
        QVERIFY2(AdoptedProcesses::adopt(), "cannot adopt the processes the configurator starts");
        QString error;
        QVERIFY2(display.start(&error), qPrintable(error));
        QVERIFY2(desktop.open(display.name()), "no X display with XTest");

        const QString runtime = temp.filePath(QStringLiteral("run"));
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        socketPath = runtime + QStringLiteral("/virtualmouse");
        // The configurator writes its settings beside itself; the updater
        // and its image file lie in its sub-folder "update".
        stage = temp.filePath(QStringLiteral("stage"));
        QVERIFY(copyTree(QStringLiteral(QX4_STAGE_DIR), stage));
        updater = stage + QStringLiteral("/update/update");
        QVERIFY2(QFileInfo(updater).isExecutable(), qPrintable(updater));

        // What the update must leave in the mouse: the program of the image
        // file, as the updater reads it.
        const QByteArray file = fileContent(stage + QStringLiteral("/update/data.bin"));
        const auto parsed = Updater::parseImageFile(
            std::span(reinterpret_cast<const uint8_t *>(file.constData()), size_t(file.size())));
        QVERIFY2(parsed.error == Updater::ImageError::None, "the staged image file is not usable");
        QVERIFY(parsed.hasTitle);
        program = QByteArray(reinterpret_cast<const char *>(parsed.program.data()), qsizetype(parsed.program.size()));
        QVERIFY(program.size() > 16);
        QVERIFY(program != factoryFirmware);
        QStringDecoder decoder("GB18030");  // as the updater decodes it
        updaterTitle = decoder(QByteArrayView(parsed.title.data(), qsizetype(parsed.title.size())));

        base = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QX4_VIRTUAL_MOUSE", "DISPLAY"})
            base.remove(QString::fromLatin1(name));
        // The programs' logs are read for the link's and the updater's texts,
        // one message to a line without the category's name.
        base.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qx4.link.debug=true;qx4.update.debug=true"));
        base.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{message}"));
        base.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

        const QString daemonLog = temp.filePath(QStringLiteral("daemon.log"));
        daemon.setProcessEnvironment(base);
        daemon.setStandardOutputFile(daemonLog);
        daemon.setStandardErrorFile(daemonLog, QIODevice::Append);
        daemon.start(QStringLiteral(QX4_VIRTUALMOUSE_PROGRAM), {QStringLiteral("--socket"), socketPath});
        QByteArray said;
        QVERIFY2(daemon.waitForText(daemonLog, "listening on " + socketPath.toUtf8(), startTimeoutMs, &said),
                 said.constData());

        // The updater inherits the configurator's environment and its
        // standard error: both write to one log.
        QProcessEnvironment env = base;
        env.insert(QStringLiteral("DISPLAY"), display.name());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QX4_VIRTUAL_MOUSE"), socketPath);
        configurator.setProcessEnvironment(env);
        configurator.setWorkingDirectory(temp.path());
        configurator.setStandardOutputFile(QProcess::nullDevice());
        configurator.setStandardErrorFile(logPath());
        configurator.start(stage + QStringLiteral("/qx4-configurator"), {});
        QVERIFY2(configurator.waitForText(logPath(), "Device Connect", startTimeoutMs, &said), said.constData());
    }

    void cleanupTestCase() { stopAll(); }

    void mouseRunsItsFactoryFirmware()
    {
        const QString dump = ctl({QStringLiteral("dump")});
        QVERIFY2(dump.startsWith(QStringLiteral("plugged in\nmodel 0, vid 1209 pid 0001")), qPrintable(dump));
        const QString expected = firmwareHead(factoryFirmware) + QStringLiteral(", text \"QX4 mouse firmware 1.00\"")
            + firstBytesLine(factoryFirmware) + QStringLiteral("bootloader: absent\n");
        QVERIFY2(dump.endsWith(expected), qPrintable(dump));
    }

    // Help button, then the menu's "update" row: the configurator starts the
    // updater, whose window carries the image file's title and which finds
    // the mouse in its normal program.
    void helpMenuStartsTheUpdater()
    {
        QVERIFY2(within(stepTimeoutMs,
                        [&] {
                            configuratorWindow = desktop.windowSized(configuratorSize);
                            return configuratorWindow.id != 0;
                        }),
                 "no window of the configurator's size");
        // The scene takes no clicks before its main screen shows, after the
        // power-on lock: click the help button until the menu is there.
        QDeadlineTimer deadline(stepTimeoutMs);
        bool menuShown = false;
        while (!menuShown && !deadline.hasExpired()) {
            QVERIFY(desktop.click(configuratorWindow.geometry.topLeft() + helpButton));
            QDeadlineTimer look(1000);
            while (!(menuShown = shareOf(desktop.grab(configuratorWindow, menuSample), menuGrey) > 0.9)
                   && !look.hasExpired())
                QTest::qWait(50);
        }
        QVERIFY2(menuShown, "the help menu did not open");
        QVERIFY(AdoptedProcesses::running(updater).isEmpty());
        QVERIFY(desktop.click(configuratorWindow.geometry.topLeft() + updateRow));

        QVERIFY2(within(stepTimeoutMs,
                        [&] {
                            updaterWindow = desktop.windowTitled(updaterTitle);
                            return updaterWindow.id != 0;
                        }),
                 qPrintable("no window titled " + updaterTitle));
        QCOMPARE(AdoptedProcesses::running(updater).size(), 1);
        // "Device INDEX STATE": the mouse (0) found while waiting for it (0).
        QVERIFY2(configurator.waitForText(logPath(), "\nDevice 0 0\n", stepTimeoutMs),
                 fileContent(logPath()).constData());
        updaterFoundTheMouse = true;
    }

    // A click on Update; the mouse leaves for its bootloader, which the
    // updater programs; the mouse comes back running the image's program.
    void updateWritesTheImage()
    {
        QVERIFY2(updaterFoundTheMouse, "no updater to click");
        std::optional<QPoint> update;
        QString seen;
        QVERIFY2(within(stepTimeoutMs,
                        [&] {
                            update = updateButtonCentre(desktop.grab(updaterWindow), &seen);
                            return update.has_value();
                        }),
                 qPrintable(seen));
        QVERIFY(desktop.click(updaterWindow.geometry.topLeft() + *update));

        const QString after = firmwareHead(program);
        QString dump;
        QVERIFY2(within(updateTimeoutMs,
                        [&] {
                            dump = ctl({QStringLiteral("dump")});
                            return dump.startsWith(QStringLiteral("plugged in\n")) && dump.contains(after);
                        }),
                 qPrintable(dump + QString::fromLocal8Bit(fileContent(logPath()))));
        QVERIFY2(dump.endsWith(after + firstBytesLine(program) + QStringLiteral("bootloader: absent\n")),
                 qPrintable(dump));

        // The updater saw the mouse leave and its bootloader arrive in its
        // normal program state (1), and after the success (3) the bootloader
        // leave and the mouse come back.
        QByteArray log;
        QVERIFY2(within(stepTimeoutMs, [&] { return (log = fileContent(logPath())).contains("\nDevice 0 3\n"); }),
                 log.constData());
        qsizetype at = 0;
        for (const QByteArray line : {"\nDevice -1 1\n", "\nDevice 1 1\n", "\nUpdate Success\n", "\nDevice -1 3\n",
                                      "\nDevice 0 3\n"}) {
            const qsizetype next = log.indexOf(line, at);
            QVERIFY2(next >= 0, qPrintable(QStringLiteral("no %1 after offset %2 in:\n%3")
                                               .arg(QString::fromLatin1(line.trimmed()))
                                               .arg(at)
                                               .arg(QString::fromLocal8Bit(log))));
            at = next + 1;
        }
        QVERIFY(!log.contains("Update fail"));
        QCOMPARE(AdoptedProcesses::running(updater).size(), 1);
    }

private:
    QString logPath() const { return temp.filePath(QStringLiteral("configurator.log")); }

    // The daemon's control command; its output, empty when it failed.
    QString ctl(const QStringList &words) const
    {
        QProcess p;
        p.setProcessEnvironment(base);
        p.start(QStringLiteral(QX4_VIRTUALMOUSE_PROGRAM),
                QStringList{QStringLiteral("ctl"), QStringLiteral("--socket"), socketPath} + words);
        if (!p.waitForFinished(stepTimeoutMs)) {
            p.kill();
            p.waitForFinished();
            return {};
        }
        return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
    }

    void stopAll()
    {
        configurator.stop();
        if (!updater.isEmpty())
            AdoptedProcesses::stop(updater);
        daemon.stop();
    }

    QTemporaryDir temp;
    support::XvfbServer display{QStringLiteral("1280x800x24")};
    X11Desktop desktop;
    ChildProcess daemon;
    ChildProcess configurator;
    QProcessEnvironment base;
    QString socketPath;
    QString stage;
    QString updater;
    QString updaterTitle;
    QByteArray program;
    X11Desktop::Window configuratorWindow;
    X11Desktop::Window updaterWindow;
    bool updaterFoundTheMouse = false;

public:
    // Also when a test failed before cleanupTestCase could run.
    ~UpdateEndToEndTest() override { stopAll(); }
};

QTEST_GUILESS_MAIN(UpdateEndToEndTest)
#include "tst_e2e_update.moc"
