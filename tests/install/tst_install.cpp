// The configurator as a distribution installs it: "cmake --install" into a
// temporary prefix, which is then made read only; the installed programs run
// from another folder with a private home, against the virtual mouse daemon,
// on an X display of their own. A setting changed with a click lands in the
// user's folder and is there again after a restart; nothing below the prefix
// changes. Also the validators of the installed desktop files and the
// programs' command lines.

#include "PrefixSnapshot.h"
#include "X11Desktop.h"
#include "support/ChildProcess.h"
#include "support/XvfbServer.h"

#include "Qx4AppInfo.h"

#include <QDeadlineTimer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using support::ChildProcess;

namespace {
// Time for a program to start up and write the awaited text to its log.
constexpr int startTimeoutMs = 20000;
// Limit for a single step: a command line run, the window's appearance, a click taking effect or a
// colour showing up.
constexpr int stepTimeoutMs = 10000;
// The window is recognised by exactly this size, so a change to the configurator's window size has
// to be made here too.
const QSize configuratorSize(1000, 640);
// The lighting page's radios in the window: Static, Breath.
const QPoint staticRadio(747, 325);
// Both points count from the window's top left corner. A click adds the window's position on the
// screen, while a grab uses them as they are.
const QPoint breathRadio(747, 350);

// An exit of -1 stands for a program that did not finish in time or crashed.
struct Run {
    int exit = -1;
    QString out;
    QString err;
};

// Share of the pixels around point that show the selection's orange.
double orangeAround(const QImage &image)
{
    int orange = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison adds 1 or 0. A pixel of (230, 120, 40) counts, one of (230, 140, 40)
            // does not.
            orange += c.red() > 200 && c.green() < 140 && c.blue() < 80;
        }
    // A null image has no pixels, so it yields 0 instead of a division by zero.
    return image.isNull() ? 0.0 : double(orange) / (image.width() * image.height());
}
}  // namespace

// Qt Test runs the slots in the order they are declared, and the later ones build on that:
// settingSurvivesRestart() leaves the display, the daemon and the configurator running for
// secondStart(), and the comparison of the prefix comes last so that it covers all earlier runs.
class tst_Install : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void installedLayout_data();
    void installedLayout();
    void validators_data();
    void validators();
    void commandLine_data();
    void commandLine();
    void settingSurvivesRestart();
    void secondStart();
    void nothingWrittenBelowThePrefix();

private:
    QString prefixed(const QString &relative) const { return prefix + QLatin1Char('/') + relative; }
    QString userFile(const QString &relative) const
    {
        // Matches the XDG_CONFIG_HOME that initTestCase() puts into the base environment.
        return temp.filePath(QStringLiteral("home/.config/" QX4_APP_FOLDER "/")) + relative;
    }
    Run run(const QString &program, const QStringList &args, const QProcessEnvironment &env) const;
    void startConfigurator(const QString &log);
    bool ledEffectShown(const QPoint &radio);

    // Declared first and so destroyed last, after the process objects whose files and socket lie
    // in it.
    QTemporaryDir temp;
    QString prefix;
    // The state of the prefix before any installed program has run, compared with a new snapshot
    // at the end.
    QMap<QString, QString> installed;
    // The environment shared by all started programs. It has no DISPLAY; whoever needs one adds it
    // to a copy.
    QProcessEnvironment base;
    support::XvfbServer display{QStringLiteral("1280x800x24")};
    X11Desktop desktop;
    ChildProcess daemon;
    ChildProcess configurator;
    // Set by startConfigurator(). An id of 0 means that no window was found.
    X11Desktop::Window window;
    QString socketPath;
};

// Installs, locks and records the prefix, then builds the private folders and the environment. No
// installed program may run before the snapshot is taken.
void tst_Install::initTestCase()
{
    QVERIFY(temp.isValid());
    prefix = temp.filePath(QStringLiteral("prefix"));
    QProcess install;
    // Both streams go into one, so the failure message below shows everything that cmake printed.
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(QX4_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(QX4_BUILD_DIR), QStringLiteral("--prefix"), prefix});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());

    // Comes before the snapshot, because that records permissions: the other way round, the
    // entries that lost their write permission would differ at the end.
    setWritable(prefix, false);
    installed = snapshotOf(prefix);

    // A home of its own; the programs start in a folder that is neither the
    // prefix nor the home.
    for (const char *folder : {"home", "elsewhere", "run"})
        QVERIFY(QDir().mkpath(temp.filePath(QLatin1String(folder))));
    // The XDG specification wants the runtime folder to be accessible to its owner only.
    QVERIFY(QFile::setPermissions(temp.filePath(QStringLiteral("run")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    base = QProcessEnvironment::systemEnvironment();
    // Inherited values would tie the programs to the session the test is started from. The
    // language variables have to go as well, since LC_ALL, LC_MESSAGES and LANGUAGE take
    // precedence over the LANG set below.
    for (const char *name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QX4_VIRTUAL_MOUSE", "DISPLAY", "XDG_CONFIG_HOME",
                             "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        base.remove(QString::fromLatin1(name));
    // The configurator's log is read for the link's connection texts.
    base.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qx4.link.debug=true"));
    const QString home = temp.filePath(QStringLiteral("home"));
    base.insert(QStringLiteral("HOME"), home);
    base.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    base.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    base.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    base.insert(QStringLiteral("XDG_RUNTIME_DIR"), temp.filePath(QStringLiteral("run")));
    base.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // The daemon gets this path with --socket, the configurator through QX4_VIRTUAL_MOUSE.
    socketPath = temp.filePath(QStringLiteral("run/virtualmouse"));
}

// The programs end before the prefix is unlocked. Entries of a folder without write permission
// cannot be deleted, so the temporary folder could not be removed otherwise. The prefix is empty
// if initTestCase() failed before choosing it.
void tst_Install::cleanupTestCase()
{
    configurator.stop();
    daemon.stop();
    // Writable again, so that the temporary folder can go.
    if (!prefix.isEmpty())
        setWritable(prefix, true);
}

void tst_Install::installedLayout_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("program");
    QTest::newRow("configurator") << "bin/qx4-configurator" << true;
    QTest::newRow("updater") << "libexec/" QX4_APP_FOLDER "/update" << true;
    QTest::newRow("command line") << "bin/qx4ctl" << true;
    QTest::newRow("factory profile") << "share/" QX4_APP_FOLDER "/modules/setting/pD.bin" << false;
    QTest::newRow("global settings") << "share/" QX4_APP_FOLDER "/modules/setting/apConfig.bin" << false;
    QTest::newRow("language file") << "share/" QX4_APP_FOLDER "/modules/i18n/lang_025044.ini" << false;
    QTest::newRow("tray icon") << "share/" QX4_APP_FOLDER "/modules/img/trayIcon.ico" << false;
    QTest::newRow("firmware image") << "share/" QX4_APP_FOLDER "/update/data.bin" << false;
    QTest::newRow("udev rule") << "lib/udev/rules.d/70-qx4.rules" << false;
    QTest::newRow("desktop entry") << "share/applications/" QX4_APP_ID ".desktop" << false;
    QTest::newRow("metainfo") << "share/metainfo/" QX4_APP_ID ".metainfo.xml" << false;
    QTest::newRow("scalable icon") << "share/icons/hicolor/scalable/apps/" QX4_APP_ID ".svg" << false;
    // One row per size; both places of %1 are filled by the one argument, so 16 gives the folder
    // 16x16.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        QTest::addRow("icon %d", size) << QStringLiteral("share/icons/hicolor/%1x%1/apps/" QX4_APP_ID ".png").arg(size)
                                       << false;
}

void tst_Install::installedLayout()
{
    QFETCH(QString, file);
    QFETCH(bool, program);
    const QFileInfo info(prefixed(file));
    QVERIFY2(info.isFile(), qPrintable(file));
    // Checked in both directions: programs have to be executable and data files must not be.
    QCOMPARE(info.isExecutable(), program);
    // Decoding the image shows that the icon is more than a file with the right name.
    if (file.endsWith(QLatin1String(".png")))
        QVERIFY(!QImage(info.filePath()).isNull());
}

void tst_Install::validators_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("desktop entry") << "desktop-file-validate"
                                   << QStringList{prefixed(QStringLiteral("share/applications/" QX4_APP_ID ".desktop"))};
    QTest::newRow("metainfo") << "appstreamcli"
                              << QStringList{"validate", "--no-net",
                                             prefixed(QStringLiteral("share/metainfo/" QX4_APP_ID ".metainfo.xml"))};
}

void tst_Install::validators()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, args);
    const QString path = QStandardPaths::findExecutable(tool);
    // A missing validator fails the test instead of skipping it.
    QVERIFY2(!path.isEmpty(), qPrintable(tool + QStringLiteral(" is missing: bash tools/deps.sh installs it")));
    const Run r = run(path, args, base);
    // Both streams are shown, whichever of them the tool writes its findings to.
    QVERIFY2(r.exit == 0, qPrintable(r.out + r.err));
}

// An empty "out" leaves standard output unchecked, but an empty "err" demands that standard error
// stay empty. The commandLine() test applies this rule.
void tst_Install::commandLine_data()
{
    QTest::addColumn<QString>("program");  // below the prefix, or the daemon of the build
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("out");  // the start of standard output
    QTest::addColumn<QString>("err");  // the start of standard error
    const QString version = QStringLiteral(" " QX4_VERSION "\n");
    const QList<std::pair<QString, QString>> programs{
        {QStringLiteral("bin/qx4-configurator"), QStringLiteral("qx4-configurator")},
        {QStringLiteral("libexec/" QX4_APP_FOLDER "/update"), QStringLiteral("update")},
        {QStringLiteral(QX4_VIRTUALMOUSE_PROGRAM), QStringLiteral("qx4-virtualmouse")},
        {QStringLiteral("bin/qx4ctl"), QStringLiteral("qx4ctl")}};
    // Four rows for each program: both spellings of help, the version, and an unknown option,
    // which must end with code 2 and a hint on standard error.
    for (const auto &[program, name] : programs) {
        QTest::addRow("%s --help", qPrintable(name))
            << program << name << QStringList{"--help"} << 0 << "Usage: " + name + " [options]" << QString();
        QTest::addRow("%s -h", qPrintable(name))
            << program << name << QStringList{"-h"} << 0 << "Usage: " + name + " [options]" << QString();
        QTest::addRow("%s --version", qPrintable(name))
            << program << name << QStringList{"--version"} << 0 << name + version << QString();
        QTest::addRow("%s unknown option", qPrintable(name))
            << program << name << QStringList{"--frobnicate"} << 2 << QString()
            << name + ": Unknown option 'frobnicate'.\nTry '" + name + " --help'.\n";
    }
    QTest::newRow("qx4-virtualmouse ctl --help")
        << programs[2].first << programs[2].second << QStringList{"ctl", "--help"} << 0
        << "Usage: qx4-virtualmouse ctl [options] COMMAND [ARGUMENT]" << QString();
    QTest::newRow("qx4-virtualmouse ctl without a command")
        << programs[2].first << programs[2].second << QStringList{"ctl"} << 2 << QString()
        << "qx4-virtualmouse: ctl needs a command\n";
    // The end of this row's name switches on an extra check in commandLine(). Renaming the row
    // would silently drop it.
    QTest::newRow("qx4-configurator --help names --hidden")
        << programs[0].first << programs[0].second << QStringList{"--help"} << 0 << QString() << QString();
}

// A relative program is looked up below the prefix, while the daemon's absolute path from the
// build is run as it is.
void tst_Install::commandLine()
{
    QFETCH(QString, program);
    QFETCH(QString, name);
    QFETCH(QStringList, args);
    QFETCH(int, exit);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // No display: the command line is answered before the application needs one.
    const Run r = run(QFileInfo(program).isAbsolute() ? program : prefixed(program), args, base);
    QCOMPARE(r.exit, exit);
    QVERIFY2(r.out.startsWith(out), qPrintable(r.out));
    // Every text starts with an empty string, so the second condition is what catches unexpected
    // output on standard error.
    QVERIFY2(r.err.startsWith(err) && (!err.isEmpty() || r.err.isEmpty()), qPrintable(r.err));
    if (QString::fromLatin1(QTest::currentDataTag()).endsWith(QLatin1String("names --hidden")))
        QVERIFY2(r.out.contains(QLatin1String("--hidden")), qPrintable(r.out));
}

// The display comes first, then the daemon, and the configurator only once the daemon listens,
// because startConfigurator() waits for the device to connect.
void tst_Install::settingSurvivesRestart()
{
    QString error;
    QVERIFY2(display.start(&error), qPrintable(error));
    QVERIFY(desktop.open(display.name()));
    const QString daemonLog = temp.filePath(QStringLiteral("daemon.log"));
    daemon.setProcessEnvironment(base);
    daemon.setStandardOutputFile(daemonLog);
    // Both streams share one file. Without Append, opening it for standard error would truncate
    // it.
    daemon.setStandardErrorFile(daemonLog, QIODevice::Append);
    daemon.start(QStringLiteral(QX4_VIRTUALMOUSE_PROGRAM), {QStringLiteral("--socket"), socketPath});
    QByteArray said;
    QVERIFY2(daemon.waitForText(daemonLog, "listening on " + socketPath.toUtf8(), startTimeoutMs, &said),
             said.constData());

    // First start: the user's folder is seeded from the shipped files.
    startConfigurator(QStringLiteral("first.log"));
    const QString profile = userFile(QStringLiteral("modules/setting/p1.bin"));
    // The shipped files are read only here, so a seeded copy that kept their permissions would
    // fail this check.
    QVERIFY(QFileInfo(profile).isWritable());
    // The first of the three values is the effect: 1 for Static, 2 once Breath is chosen.
    QCOMPARE(QSettings(profile, QSettings::IniFormat).value("color_Kz3/ledEffect").toStringList(),
             (QStringList{"1", "4", "0"}));
    QVERIFY(!QFile::exists(userFile(QStringLiteral("modules/setting/pD.bin"))));  // stays shipped
    QVERIFY(QFile::exists(userFile(QStringLiteral("modules/gun/gunData.bin"))));

    // A click on "Breath": stored in the user's profile file. The scene takes
    // clicks only after its power-on lock, so click until the file has it.
    QDeadlineTimer deadline(stepTimeoutMs);
    // Empty at first; value(0) then returns an empty string, so the loop is entered without
    // reading out of range.
    QStringList effect;
    while (effect.value(0) != QLatin1String("2") && !deadline.hasExpired()) {
        QVERIFY(desktop.click(window.geometry.topLeft() + breathRadio));
        // Gives the program time to store the click. With the ten second limit this makes about
        // twenty attempts at most.
        QTest::qWait(500);
        effect = QSettings(profile, QSettings::IniFormat).value("color_Kz3/ledEffect").toStringList();
    }
    // Also catches a deadline that ran out, and shows that the other two values were left alone.
    QCOMPARE(effect, (QStringList{"2", "4", "0"}));
    // The first instance has to be gone, because a start while one is running ends with code 1.
    configurator.stop();

    // Restarted, the program shows the change.
    startConfigurator(QStringLiteral("second.log"));
    QVERIFY2(ledEffectShown(breathRadio), "Breath is not selected after the restart");
    // A false result comes only after the full step timeout, so this line takes about ten seconds
    // when all is well.
    QVERIFY(!ledEffectShown(staticRadio));
    // The restart must not seed the profile anew over the user's change.
    QCOMPARE(QSettings(profile, QSettings::IniFormat).value("color_Kz3/ledEffect").toStringList(),
             (QStringList{"2", "4", "0"}));
    // The programs' working folder has to stay empty, which would reveal files written to a
    // relative path.
    QCOMPARE(QDir(temp.filePath(QStringLiteral("elsewhere"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

// While one runs: a start with --help prints the help and raises nothing; a
// plain second start ends with code 1.
void tst_Install::secondStart()
{
    // Relies on settingSurvivesRestart() having left its second instance running.
    QVERIFY(configurator.state() == QProcess::Running);
    QProcessEnvironment env = base;
    env.insert(QStringLiteral("DISPLAY"), display.name());
    const Run help = run(prefixed(QStringLiteral("bin/qx4-configurator")), {QStringLiteral("--help")}, env);
    QCOMPARE(help.exit, 0);
    QVERIFY2(help.out.startsWith(QLatin1String("Usage: qx4-configurator [options]")), qPrintable(help.out));
    const Run second = run(prefixed(QStringLiteral("bin/qx4-configurator")), {}, env);
    QCOMPARE(second.exit, 1);
    // The first instance has to survive both starts.
    QCOMPARE(configurator.state(), QProcess::Running);
}

void tst_Install::nothingWrittenBelowThePrefix()
{
    // Without this, two empty snapshots would count as equal.
    QVERIFY(!installed.isEmpty());
    const QMap<QString, QString> now = snapshotOf(prefix);
    // Finds added and removed entries. QMap returns its keys sorted, so the lists can be compared
    // directly.
    QCOMPARE(now.keys(), installed.keys());
    // Finds changed entries: a value joins size, modification time, permissions and content hash,
    // and the failure names the path.
    for (auto it = installed.cbegin(); it != installed.cend(); ++it)
        QVERIFY2(now.value(it.key()) == it.value(), qPrintable(it.key()));
}

Run tst_Install::run(const QString &program, const QStringList &args, const QProcessEnvironment &env) const
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(temp.filePath(QStringLiteral("elsewhere")));
    p.start(program, args);
    Run r;
    // Also taken when the program could not be started at all. After the kill, the second wait
    // lets the process end before the QProcess is destroyed.
    if (!p.waitForFinished(stepTimeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("did not finish");
        return r;
    }
    // After a crash the exit code has no meaning, so -1 takes its place.
    r.exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

void tst_Install::startConfigurator(const QString &log)
{
    QProcessEnvironment env = base;
    env.insert(QStringLiteral("DISPLAY"), display.name());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QX4_VIRTUAL_MOUSE"), socketPath);
    configurator.setProcessEnvironment(env);
    configurator.setWorkingDirectory(temp.filePath(QStringLiteral("elsewhere")));
    configurator.setStandardOutputFile(QProcess::nullDevice());
    // Each start gets its own log name, so the connection text of an earlier run cannot satisfy
    // the wait below.
    configurator.setStandardErrorFile(temp.filePath(log));
    configurator.start(prefixed(QStringLiteral("bin/qx4-configurator")), {});
    QByteArray said;
    // The text appears only with the qx4.link debug rule that initTestCase() puts into the
    // environment.
    QVERIFY2(configurator.waitForText(temp.filePath(log), "Device Connect", startTimeoutMs, &said), said.constData());
    QDeadlineTimer deadline(stepTimeoutMs);
    // The window may appear later than the connection text, so it is looked up every 100 ms until
    // one of the right size exists.
    while ((window = desktop.windowSized(configuratorSize)).id == 0 && !deadline.hasExpired())
        QTest::qWait(100);
    QVERIFY2(window.id != 0, "no window of the configurator's size");
}

// Polls, since the page may still be drawing. The square has 5 by 5 pixels with the radio in its
// middle: for (747, 350) it covers x 745 to 749 and y 348 to 352. More than 0.8 means at least 21
// of the 25 pixels. At least one picture is taken, whatever the deadline.
bool tst_Install::ledEffectShown(const QPoint &radio)
{
    const QRect area(radio - QPoint(2, 2), QSize(5, 5));
    QDeadlineTimer deadline(stepTimeoutMs);
    do {
        if (orangeAround(desktop.grab(window, area)) > 0.8)
            return true;
        QTest::qWait(200);
    } while (!deadline.hasExpired());
    return false;
}

QTEST_GUILESS_MAIN(tst_Install)
#include "tst_install.moc"
