// The X11 active-window watcher on a private Xvfb, with the test in the
// window manager's place: each window that comes to the front is reported
// once with its class, instance and executable (the executable only for a
// program of this host); a window gone before we ask is reported without
// them; no display means no watcher.

#include "ActiveWindowWatcher.h"
#include "FakeWindowManager.h"
#include "X11ActiveWindowWatcher.h"
#include "XvfbServer.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTest>

// Runs X11ActiveWindowWatcher against a private X server while FakeWindowManager sets the active
// window. Two table tests call the static helpers parseWmClass and sameHost directly; the others
// create windows, activate them and read the resulting AppIdentity reports through a QSignalSpy
// and next(). The server and the window manager are shared by the whole class, so the front window
// left by one test is still set when the next starts. Tests therefore take a new watcher's first
// report before they judge their own activations.
Q_DECLARE_METATYPE(AppIdentity)

class tst_ActiveWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void wmClass_data();
    void wmClass();
    void sameHost_data();
    void sameHost();
    void followsEveryActivation();
    void executableFromThePid_data();
    void executableFromThePid();
    void windowGoneBeforeAsked();
    void noDisplay();

private:
    // Waits for the next report of the watcher.
    AppIdentity next(QSignalSpy &spy);

    // Declared before wm, so it is destroyed after it: the server is still there while the window
    // manager is torn down.
    XvfbServer xvfb;
    FakeWindowManager wm;
};

void tst_ActiveWindow::initTestCase()
{
    // Done before a spy is made, because QSignalSpy keeps signal arguments through the meta-type
    // system.
    qRegisterMetaType<AppIdentity>();
    QString error;
    // The server has to be up before wm can open its display. If either check fails, Qt Test runs
    // none of the test functions.
    QVERIFY2(xvfb.start(&error), qPrintable(error));
    QVERIFY(wm.open(xvfb.displayName()));
}

void tst_ActiveWindow::wmClass_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("windowClass");
    // The lengths are given because the QByteArray constructor would otherwise stop at the first
    // NUL. Here 9 + 1 + 7 + 1 = 18 bytes, both NULs included.
    QTest::newRow("both halves") << QByteArray("Navigator\0firefox\0", 18) << "Navigator" << "firefox";
    QTest::newRow("no final NUL") << QByteArray("steam\0Steam", 11) << "steam" << "Steam";
    QTest::newRow("instance only") << QByteArray("xterm\0", 6) << "xterm" << "";
    QTest::newRow("empty") << QByteArray() << "" << "";
    // The leading NUL ends an empty instance, so the class must still be found behind it and not
    // move into the first place.
    QTest::newRow("empty instance") << QByteArray("\0Gimp\0", 6) << "" << "Gimp";
    const char utf8[] = "编辑器\0Editor\0";
    // sizeof also counts the terminator the compiler adds; taking 1 off leaves only the NULs
    // written in the literal.
    QTest::newRow("UTF-8") << QByteArray(utf8, sizeof utf8 - 1) << QStringLiteral("编辑器") << "Editor";
}

void tst_ActiveWindow::wmClass()
{
    QFETCH(QByteArray, bytes);
    const auto [instance, windowClass] = X11ActiveWindowWatcher::parseWmClass(bytes);
    QTEST(instance, "instance");
    QTEST(windowClass, "windowClass");
}

void tst_ActiveWindow::sameHost_data()
{
    QTest::addColumn<QByteArray>("clientMachine");
    QTest::addColumn<QString>("localHost");
    QTest::addColumn<bool>("same");
    QTest::newRow("same name") << QByteArray("box") << "box" << true;
    QTest::newRow("case") << QByteArray("BOX") << "box" << true;
    // Length 4 takes in the literal's terminator, so a property value stored with its NUL still
    // has to match.
    QTest::newRow("with its NUL") << QByteArray("box", 4) << "box" << true;
    QTest::newRow("client's full name") << QByteArray("box.example.org") << "box" << true;
    QTest::newRow("our full name") << QByteArray("box") << "box.example.org" << true;
    QTest::newRow("other host") << QByteArray("server") << "box" << false;
    // A short name matches the first label of a full one, but two full names must agree as a
    // whole: both begin with "box" here and still differ.
    QTest::newRow("other full names") << QByteArray("box.example.net") << "box.example.org" << false;
    QTest::newRow("other full name") << QByteArray("server.example.org") << "box" << false;
    QTest::newRow("prefix is not a label") << QByteArray("boxer") << "box" << false;
}

void tst_ActiveWindow::sameHost()
{
    QFETCH(QByteArray, clientMachine);
    QFETCH(QString, localHost);
    QTEST(X11ActiveWindowWatcher::sameHost(clientMachine, localHost), "same");
}

AppIdentity tst_ActiveWindow::next(QSignalSpy &spy)
{
    // A queued report is taken at once, since wait() only returns for a new emission. On a timeout
    // the result is a default AppIdentity, which is why callers also compare the window id.
    if (spy.isEmpty() && !spy.wait(3000))
        return {};
    return spy.takeFirst().at(0).value<AppIdentity>();
}

void tst_ActiveWindow::followsEveryActivation()
{
    const unsigned long browser = wm.createWindow("Navigator", "firefox");
    const unsigned long editor = wm.createWindow("gedit", "Gedit");
    // Activated before the watcher exists, so the first report can only come from start() looking
    // at the current state, not from a change.
    wm.activate(browser);
    X11ActiveWindowWatcher watcher(xvfb.displayName());
    // Connected before start(), so that a report made during the start is not lost.
    QSignalSpy spy(&watcher, &ActiveWindowWatcher::activated);
    QVERIFY(watcher.start());

    // The window in front when watching starts.
    AppIdentity app = next(spy);
    QCOMPARE(app.window, quint64(browser));
    QCOMPARE(app.windowClass, QStringLiteral("firefox"));
    QCOMPARE(app.instance, QStringLiteral("Navigator"));
    // The window was created without a process id, so pid stays 0 and there is no executable;
    // key() then rests on the class.
    QCOMPARE(app.pid, 0);
    QCOMPARE(app.executable, QString());
    QCOMPARE(app.key(), QStringLiteral("firefox"));

    wm.activate(editor);
    app = next(spy);
    QCOMPARE(app.window, quint64(editor));
    QCOMPARE(app.windowClass, QStringLiteral("Gedit"));

    // The same window set again is no change; the next one is reported.
    wm.activate(editor);
    // Both changes are made before anything is read: had the repeated editor been reported, next()
    // would return it here instead of the browser.
    wm.activate(browser);
    app = next(spy);
    QCOMPARE(app.window, quint64(browser));
    // Gives a surplus report time to arrive before the count is taken.
    QTest::qWait(100);
    QCOMPARE(spy.count(), 0);

    // No window in front (the desktop): an empty identity.
    wm.activate(0);
    app = next(spy);
    QCOMPARE(app.window, quint64(0));
    QVERIFY(app.isEmpty());
    wm.destroyWindow(browser);
    wm.destroyWindow(editor);
}

void tst_ActiveWindow::executableFromThePid_data()
{
    QTest::addColumn<QByteArray>("clientMachine");  // null: not set
    QTest::addColumn<bool>("known");
    QTest::newRow("host not said") << QByteArray() << true;
    QTest::newRow("this host") << QSysInfo::machineHostName().toUtf8() << true;
    // Run elsewhere through ssh -X: the number is that host's, not the local sleep's.
    QTest::newRow("another host") << QByteArray("elsewhere.invalid") << false;
}

void tst_ActiveWindow::executableFromThePid()
{
    QFETCH(QByteArray, clientMachine);
    QFETCH(bool, known);
    const QString sleepPath = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    QVERIFY(!sleepPath.isEmpty());
    QProcess sleeper;
    sleeper.start(sleepPath, {QStringLiteral("30")});
    QVERIFY(sleeper.waitForStarted());
    // Instance and class are left empty so that key() has nothing but the executable to go by. The
    // process id is valid only once waitForStarted() has succeeded.
    const unsigned long w = wm.createWindow("", "", sleeper.processId());
    if (!clientMachine.isNull())
        wm.setClientMachine(w, clientMachine);

    X11ActiveWindowWatcher watcher(xvfb.displayName());
    QSignalSpy spy(&watcher, &ActiveWindowWatcher::activated);
    QVERIFY(watcher.start());
    // Takes the report of whatever was in front at the start; otherwise the next call would return
    // that one instead of w.
    next(spy);
    wm.activate(w);
    const AppIdentity app = next(spy);
    QCOMPARE(app.window, quint64(w));
    if (known) {
        QCOMPARE(app.pid, sleeper.processId());
        // Compared with links resolved, because the path found for sleep may itself be a symbolic
        // link.
        QCOMPARE(app.executable, QFileInfo(sleepPath).canonicalFilePath());
        // Without a class the executable's name is what the user sees.
        QCOMPARE(app.key(), QFileInfo(app.executable).fileName());
    } else {
        QCOMPARE(app.pid, 0);
        QCOMPARE(app.executable, QString());
        // The window id is set, yet the identity counts as empty: isEmpty() does not go by the
        // window.
        QVERIFY(app.isEmpty());
    }
    // The process has to live until the checks are done, as its executable is looked up from the
    // running pid. Waiting after the kill lets QProcess be destroyed with its child finished.
    sleeper.kill();
    sleeper.waitForFinished();
    wm.destroyWindow(w);
}

void tst_ActiveWindow::windowGoneBeforeAsked()
{
    X11ActiveWindowWatcher watcher(xvfb.displayName());
    QSignalSpy spy(&watcher, &ActiveWindowWatcher::activated);
    QVERIFY(watcher.start());
    next(spy);
    const unsigned long w = wm.createWindow("short", "Lived");
    // Destroyed before it is activated, so the watcher is given an id that no longer names a
    // window. The id must still be reported, without names.
    wm.destroyWindow(w);
    wm.activate(w);
    const AppIdentity app = next(spy);
    QCOMPARE(app.window, quint64(w));
    QVERIFY(app.isEmpty());
    // Still watching.
    const unsigned long other = wm.createWindow("term", "XTerm");
    wm.activate(other);
    QCOMPARE(next(spy).windowClass, QStringLiteral("XTerm"));
    wm.destroyWindow(other);
}

void tst_ActiveWindow::noDisplay()
{
    X11ActiveWindowWatcher watcher(":987");
    QVERIFY(!watcher.start());
    // Only whether a watcher is handed out is checked: none for true, one for false. The test does
    // not start the latter.
    QVERIFY(!ActiveWindowWatcher::createForSession(true));
    QVERIFY(ActiveWindowWatcher::createForSession(false));
}

// A core application is enough: it provides the event loop that wait() and qWait() need, and the
// test process itself needs no display.
QTEST_GUILESS_MAIN(tst_ActiveWindow)
#include "tst_activewindow.moc"
