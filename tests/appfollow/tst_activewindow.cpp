// The X11 active-window watcher on a private Xvfb, with the test in the
// window manager's place: each window that comes to the front is reported
// once with its class, instance and executable; a window gone before we ask
// is reported without them; no display means no watcher.

#include "ActiveWindowWatcher.h"
#include "FakeWindowManager.h"
#include "X11ActiveWindowWatcher.h"
#include "XvfbServer.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

Q_DECLARE_METATYPE(AppIdentity)

class tst_ActiveWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void wmClass_data();
    void wmClass();
    void followsEveryActivation();
    void executableFromThePid();
    void windowGoneBeforeAsked();
    void noDisplay();

private:
    // Waits for the next report of the watcher.
    AppIdentity next(QSignalSpy &spy);

    XvfbServer xvfb;
    FakeWindowManager wm;
};

void tst_ActiveWindow::initTestCase()
{
    qRegisterMetaType<AppIdentity>();
    QString error;
    QVERIFY2(xvfb.start(&error), qPrintable(error));
    QVERIFY(wm.open(xvfb.displayName()));
}

void tst_ActiveWindow::wmClass_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("windowClass");
    QTest::newRow("both halves") << QByteArray("Navigator\0firefox\0", 18) << "Navigator" << "firefox";
    QTest::newRow("no final NUL") << QByteArray("steam\0Steam", 11) << "steam" << "Steam";
    QTest::newRow("instance only") << QByteArray("xterm\0", 6) << "xterm" << "";
    QTest::newRow("empty") << QByteArray() << "" << "";
    QTest::newRow("empty instance") << QByteArray("\0Gimp\0", 6) << "" << "Gimp";
    const char utf8[] = "编辑器\0Editor\0";
    QTest::newRow("UTF-8") << QByteArray(utf8, sizeof utf8 - 1) << QStringLiteral("编辑器") << "Editor";
}

void tst_ActiveWindow::wmClass()
{
    QFETCH(QByteArray, bytes);
    const auto [instance, windowClass] = X11ActiveWindowWatcher::parseWmClass(bytes);
    QTEST(instance, "instance");
    QTEST(windowClass, "windowClass");
}

AppIdentity tst_ActiveWindow::next(QSignalSpy &spy)
{
    if (spy.isEmpty() && !spy.wait(3000))
        return {};
    return spy.takeFirst().at(0).value<AppIdentity>();
}

void tst_ActiveWindow::followsEveryActivation()
{
    const unsigned long browser = wm.createWindow("Navigator", "firefox");
    const unsigned long editor = wm.createWindow("gedit", "Gedit");
    wm.activate(browser);
    X11ActiveWindowWatcher watcher(xvfb.displayName());
    QSignalSpy spy(&watcher, &ActiveWindowWatcher::activated);
    QVERIFY(watcher.start());

    // The window in front when watching starts.
    AppIdentity app = next(spy);
    QCOMPARE(app.window, quint64(browser));
    QCOMPARE(app.windowClass, QStringLiteral("firefox"));
    QCOMPARE(app.instance, QStringLiteral("Navigator"));
    QCOMPARE(app.pid, 0);
    QCOMPARE(app.executable, QString());
    QCOMPARE(app.key(), QStringLiteral("firefox"));

    wm.activate(editor);
    app = next(spy);
    QCOMPARE(app.window, quint64(editor));
    QCOMPARE(app.windowClass, QStringLiteral("Gedit"));

    // The same window set again is no change; the next one is reported.
    wm.activate(editor);
    wm.activate(browser);
    app = next(spy);
    QCOMPARE(app.window, quint64(browser));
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

void tst_ActiveWindow::executableFromThePid()
{
    const QString sleepPath = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    QVERIFY(!sleepPath.isEmpty());
    QProcess sleeper;
    sleeper.start(sleepPath, {QStringLiteral("30")});
    QVERIFY(sleeper.waitForStarted());
    const unsigned long w = wm.createWindow("", "", sleeper.processId());

    X11ActiveWindowWatcher watcher(xvfb.displayName());
    QSignalSpy spy(&watcher, &ActiveWindowWatcher::activated);
    QVERIFY(watcher.start());
    next(spy);
    wm.activate(w);
    const AppIdentity app = next(spy);
    QCOMPARE(app.pid, sleeper.processId());
    QCOMPARE(app.executable, QFileInfo(sleepPath).canonicalFilePath());
    // Without a class the executable's name is what the user sees.
    QCOMPARE(app.key(), QFileInfo(app.executable).fileName());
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
    QVERIFY(!ActiveWindowWatcher::createForSession(true));
    QVERIFY(ActiveWindowWatcher::createForSession(false));
}

QTEST_GUILESS_MAIN(tst_ActiveWindow)
#include "tst_activewindow.moc"
