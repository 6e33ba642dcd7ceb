// Desktop pointer settings: the levels the scene stores and the values the
// desktop receives, failures, the GSettings backend on a keyfile, and the
// Plasma wheel-lines entry in kdeglobals.

#include "BridgeFixture.h"
#include "DesktopPointerSettings.h"
#include "KdeGlobals.h"
#include "PointerSettings.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSettings>
#include <QTest>

#include <cmath>

namespace {
// Stands in for the desktop: it notes the values it is given and answers with one shared flag.
// Values are noted even when the answer is a failure, so a test can tell a refused call from one
// that was not made.
struct FakePointer final : PointerSettings {
    bool succeed = true;
    // The third value is the acceleration switch; the acceleration tests expect the first two to
    // come back unchanged in each write.
    MouseParameters system{6, 10, 0};
    QList<int> speeds;
    QList<unsigned> lines;
    QList<unsigned> doubleClicks;
    QList<MouseParameters> parameterWrites;

    bool getMouseParameters(MouseParameters &p) override
    {
        // On failure the caller's structure is left untouched, so its content means nothing unless
        // the result is true.
        if (succeed)
            p = system;
        return succeed;
    }
    bool setMouseParameters(const MouseParameters &p) override
    {
        // A write is noted but does not change "system"; a test that wants the desktop to report
        // new values has to set them itself.
        parameterWrites << p;
        return succeed;
    }
    bool setMouseSpeed(int speed) override
    {
        speeds << speed;
        return succeed;
    }
    bool setWheelScrollLines(unsigned l) override
    {
        lines << l;
        return succeed;
    }
    bool setDoubleClickTime(unsigned ms) override
    {
        doubleClicks << ms;
        return succeed;
    }
    bool hasWheelScrollLines() override { return succeed; }
};

// A value of the mouse group in the GSettings keyfile.
QString keyfileValue(const QString &configHome, const QString &key)
{
    // The values are returned as the text GSettings wrote, so callers convert or compare strings.
    // A key that is not in the group gives a null string.
    const QStringList lines =
        QString::fromUtf8(Workspace::read(configHome + "/glib-2.0/settings/keyfile")).split('\n');
    bool inGroup = false;
    for (const QString &line : lines) {
        // Each header line switches the flag, so a key of the same name in another group is not
        // picked up.
        if (line.startsWith('['))
            inGroup = line == "[org/gnome/desktop/peripherals/mouse]";
        else if (inGroup && line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return {};
}
}  // namespace

class tst_Pointer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void levels_data();
    void levels();
    void failuresKeepTheStoredLevel();
    void acceleration();
    void accelerationFailures();
    void gsettingsBackend_data();
    void gsettingsBackend();
    void plasmaSession_data();
    void plasmaSession();
    void kdeglobalsText_data();
    void kdeglobalsText();
    void plasmaBackend_data();
    void plasmaBackend();
    void sceneAsksWhetherTheDesktopTakesLines();

private:
    // Shared by all the cases and kept until the test object goes, because the GSettings keyfile
    // and kdeglobals both live in it. A case that leaves a file here can affect a later one.
    QTemporaryDir configHome;
};

void tst_Pointer::initTestCase()
{
    // Before anything touches GSettings: a private keyfile instead of the desktop's.
    QVERIFY(configHome.isValid());
    qputenv("GSETTINGS_BACKEND", "keyfile");
    // GLib works out its configuration folder once per process, so changing this variable in a
    // later case would not move the keyfile. The same folder decides where kdeglobals is looked
    // for.
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    // The cases read the texts of settings the desktop refused.
    QLoggingCategory::setFilterRules(QStringLiteral("qx4.bridge.debug=true"));
}

void tst_Pointer::levels_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<uint>("level");
    QTest::addColumn<uint>("system");

    // The desktop speed is twice the level, held between 1 and 20: level 5 gives 10, level 0 gives
    // 1 instead of 0, and level 11 gives 20 instead of 22.
    QTest::newRow("speed 0") << "speed" << 0u << 1u;
    QTest::newRow("speed 1") << "speed" << 1u << 2u;
    QTest::newRow("speed 5") << "speed" << 5u << 10u;
    QTest::newRow("speed max 10") << "speed" << 10u << 20u;
    QTest::newRow("speed max+1 11") << "speed" << 11u << 20u;
    // The largest unsigned value shows that the level is capped before it is doubled: doubled
    // first, it would wrap to 4294967294, which is -2 as an int.
    QTest::newRow("speed 4294967295") << "speed" << 4294967295u << 20u;
    // The time is 900 ms less 70 ms for each level, so level 5 gives 900 - 350 = 550. Levels above
    // 10 stay at 200.
    QTest::newRow("double-click 0") << "double-click" << 0u << 900u;
    QTest::newRow("double-click 5") << "double-click" << 5u << 550u;
    QTest::newRow("double-click max 10") << "double-click" << 10u << 200u;
    QTest::newRow("double-click max+1 11") << "double-click" << 11u << 200u;
    // Without the cap this would be 900 - 910 = -10, which wraps to a huge number in an unsigned
    // time.
    QTest::newRow("double-click 13") << "double-click" << 13u << 200u;
    // Line counts reach the desktop unchanged, including 0 and the 1000 that stands for one
    // screen.
    QTest::newRow("lines 0") << "lines" << 0u << 0u;
    QTest::newRow("lines 3") << "lines" << 3u << 3u;
    QTest::newRow("lines one screen") << "lines" << 1000u << 1000u;
}

void tst_Pointer::levels()
{
    QFETCH(QString, setting);
    QFETCH(uint, level);
    QFETCH(uint, system);
    Workspace ws;
    myQQuickView view;
    FakePointer fake;
    // The fake is a local object declared after the view, so the view must not delete it, and it
    // is gone before the view is destroyed.
    view.setPointerSettings(&fake);
    view.ui_02H_SetCurrentProfile(4);
    const QString key = setting == "speed" ? "sensor/cursorSpeed_Kz3"
                        : setting == "lines" ? "sensor/verticalScrollLines_Kz3"
                                             : "sensor/doubleClickSpeed_Kz3";
    if (setting == "speed") {
        QCOMPARE(view.getCursorSpeed(), 0u);
        view.setCursorSpeed(level);
        // Comparing the whole list also proves that the desktop was called exactly once. The
        // getter then returns the level as given, not the capped one: level 11 reads back as 11
        // although the desktop got 20.
        QCOMPARE(fake.speeds, QList<int>{int(system)});
        QCOMPARE(view.getCursorSpeed(), level);
    } else if (setting == "lines") {
        view.setVerticalScrollLines(level);
        QCOMPARE(fake.lines, QList<unsigned>{system});
        QCOMPARE(view.getVerticalScrollLines(), level);
    } else {
        view.setDoubleClickSpeed(level);
        QCOMPARE(fake.doubleClicks, QList<unsigned>{system});
        QCOMPARE(view.getDoubleClickSpeed(), level);
    }
    // Stored as given in the current profile.
    view.profileSettings[4]->sync();
    // File numbers run one above profile numbers, so profile 4 is p5.bin. QSettings delays its
    // writes, hence the sync() before the file is read.
    QCOMPARE(QSettings("./modules/setting/p5.bin", QSettings::IniFormat).value(key).toString(),
             QString::number(level));
}

void tst_Pointer::failuresKeepTheStoredLevel()
{
    Workspace ws;
    myQQuickView view;
    FakePointer fake;
    fake.succeed = false;
    view.setPointerSettings(&fake);
    // ignoreMessage() has to come before the call, and the test fails if the message never
    // arrives, so each of these lines also checks that the refusal is reported.
    QTest::ignoreMessage(QtDebugMsg, "setCursorSpeed Failed");
    view.setCursorSpeed(7);
    QTest::ignoreMessage(QtDebugMsg, "setVerticalScrollLines Failed");
    view.setVerticalScrollLines(8);
    QTest::ignoreMessage(QtDebugMsg, "setDoubleClickSpeed Failed");
    view.setDoubleClickSpeed(9);
    // A refusal by the desktop does not undo the choice: the level is stored in the profile either
    // way.
    QCOMPARE(view.getCursorSpeed(), 7u);
    QCOMPARE(view.getVerticalScrollLines(), 8u);
    QCOMPARE(view.getDoubleClickSpeed(), 9u);
}

void tst_Pointer::acceleration()
{
    Workspace ws;
    myQQuickView view;
    FakePointer fake;
    view.setPointerSettings(&fake);
    QCOMPARE(view.getAcceleration(), false);
    view.setAcceleration(true);
    // The view reads the current parameters and changes only the third, so {6, 10, 0} becomes {6,
    // 10, 1}.
    QCOMPARE(fake.parameterWrites, (QList<PointerSettings::MouseParameters>{{6, 10, 1}}));
    // The first two values change as well, so the next write shows that the parameters are read
    // afresh: it must be {3, 4, 0}, while remembered ones would give {6, 10, 0}.
    fake.system = {3, 4, 1};
    QCOMPARE(view.getAcceleration(), true);
    view.setAcceleration(false);
    QCOMPARE(fake.parameterWrites.last(), (PointerSettings::MouseParameters{3, 4, 0}));
    // Nothing of it is stored.
    view.profileSettings[0]->sync();
    // A stored key would make p1.bin differ from pD.bin, which it otherwise matches byte for byte.
    QCOMPARE(Workspace::read("./modules/setting/p1.bin"), Workspace::read("./modules/setting/pD.bin"));
}

void tst_Pointer::accelerationFailures()
{
    Workspace ws;
    myQQuickView view;
    FakePointer fake;
    fake.succeed = false;
    view.setPointerSettings(&fake);
    QTest::ignoreMessage(QtDebugMsg, "setAcceleration Failed");
    view.setAcceleration(true);
    // When the parameters cannot be read nothing may be written, since the first two values would
    // not be the desktop's own.
    QVERIFY(fake.parameterWrites.isEmpty());
    QTest::ignoreMessage(QtDebugMsg, "getAcceleration Failed");
    QCOMPARE(view.getAcceleration(), false);
}

void tst_Pointer::gsettingsBackend_data()
{
    QTest::addColumn<uint>("speedLevel");
    QTest::addColumn<double>("speed");
    QTest::addColumn<uint>("doubleClickLevel");
    QTest::addColumn<QString>("doubleClick");
    QTest::newRow("slowest") << 0u << -1.0 << 0u << "900";
    // GSettings takes a speed from -1 to 1, onto which the desktop speeds 1 to 20 are spread in 19
    // steps. Level 5 is speed 10, nine steps up: -1 + 18/19, or about -0.053, so the middle level
    // is not quite 0.
    QTest::newRow("middle") << 5u << -1.0 + 2.0 * 9 / 19 << 5u << "550";
    QTest::newRow("fastest") << 10u << 1.0 << 10u << "200";
    QTest::newRow("beyond the range") << 12u << 1.0 << 13u << "200";
}

void tst_Pointer::gsettingsBackend()
{
    QFETCH(uint, speedLevel);
    QFETCH(double, speed);
    QFETCH(uint, doubleClickLevel);
    QFETCH(QString, doubleClick);
    Workspace ws;
    // Set before the view exists, so that its own backend finds a session that is not Plasma.
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    myQQuickView view;  // the desktop's own settings
    view.setCursorSpeed(speedLevel);
    view.setDoubleClickSpeed(doubleClickLevel);
    // The number has been through text, so it is compared with a tolerance; the double-click time
    // is a whole number and can be compared as written.
    QVERIFY(std::abs(keyfileValue(configHome.path(), "speed").toDouble() - speed) < 1e-9);
    QCOMPARE(keyfileValue(configHome.path(), "double-click"), doubleClick);

    // The desktop has no wheel-lines setting.
    QTest::ignoreMessage(QtDebugMsg, "setVerticalScrollLines Failed");
    view.setVerticalScrollLines(3);
    QCOMPARE(view.getVerticalScrollLines(), 3u);
    QVERIFY(!view.hasDesktopScrollLines());
    // Outside Plasma the refused line count must not end up in a kdeglobals file either.
    QVERIFY(!QFile::exists(configHome.path() + "/kdeglobals"));
}

void tst_Pointer::plasmaSession_data()
{
    QTest::addColumn<QByteArray>("desktop");
    QTest::addColumn<bool>("plasma");
    // The variable is a list separated by colons. A whole entry has to be KDE, in any case:
    // "Neon:KDE" counts, "NotKDE" does not.
    QTest::newRow("KDE") << QByteArray("KDE") << true;
    QTest::newRow("kde, any case") << QByteArray("kde") << true;
    QTest::newRow("KDE after another name") << QByteArray("Neon:KDE") << true;
    QTest::newRow("GNOME") << QByteArray("GNOME") << false;
    QTest::newRow("GNOME on Ubuntu") << QByteArray("ubuntu:GNOME") << false;
    QTest::newRow("a name containing KDE") << QByteArray("NotKDE") << false;
    // Passing a null array to qputenv() leaves the variable empty instead of removing it.
    QTest::newRow("none") << QByteArray() << false;
}

void tst_Pointer::plasmaSession()
{
    QFETCH(QByteArray, desktop);
    QFETCH(bool, plasma);
    qputenv("XDG_CURRENT_DESKTOP", desktop);
    QCOMPARE(kdeglobals::isPlasmaSession(), plasma);
    QCOMPARE(DesktopPointerSettings().hasWheelScrollLines(), plasma);
}

void tst_Pointer::kdeglobalsText_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<uint>("lines");
    QTest::addColumn<QString>("after");
    // An empty text stands for a missing file, and the new group then starts without the blank
    // line that otherwise separates it from the one before.
    QTest::newRow("no file") << "" << 5u << "[KDE]\nWheelScrollLines=5\n";
    QTest::newRow("group added after the others")
        << "[General]\nfont=Noto Sans,10\n" << 3u << "[General]\nfont=Noto Sans,10\n\n[KDE]\nWheelScrollLines=3\n";
    QTest::newRow("entry replaced in place")
        << "[KDE]\nSingleClick=false\nWheelScrollLines=3\nwidgetStyle=Breeze\n[WM]\nactiveBlend=1\n" << 1000u
        << "[KDE]\nSingleClick=false\nWheelScrollLines=1000\nwidgetStyle=Breeze\n[WM]\nactiveBlend=1\n";
    // The same key under [General] must keep its 9. The new entry follows the last one of [KDE],
    // before the blank line that sets off the next group.
    QTest::newRow("entry added to the group, other groups untouched")
        << "# user file\n[General]\nWheelScrollLines=9\n\n[KDE]\nSingleClick=false\n\n[WM]\nactiveBlend=1\n" << 7u
        << "# user file\n[General]\nWheelScrollLines=9\n\n[KDE]\nSingleClick=false\nWheelScrollLines=7\n\n[WM]\nactiveBlend=1\n";
    QTest::newRow("no newline at the end")
        << "[KDE]\nWheelScrollLines=2" << 4u << "[KDE]\nWheelScrollLines=4\n";
    // [$i] is KConfig's mark for a locked group or entry. The empty result means "refused"; it
    // cannot be mistaken for a new text, which holds at least the group and its entry.
    QTest::newRow("locked group") << "[KDE][$i]\nSingleClick=true\n" << 4u << "";
    QTest::newRow("locked entry") << "[KDE]\nWheelScrollLines[$i]=3\n" << 4u << "";
}

void tst_Pointer::kdeglobalsText()
{
    QFETCH(QString, before);
    QFETCH(uint, lines);
    QFETCH(QString, after);
    QCOMPARE(kdeglobals::withWheelScrollLines(before, lines), after);
}

void tst_Pointer::plasmaBackend_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<uint>("lines");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("applied");
    QTest::newRow("new file") << QByteArray() << 6u << QByteArray("[KDE]\nWheelScrollLines=6\n") << true;
    QTest::newRow("one screen")
        << QByteArray("[KDE]\nWheelScrollLines=3\n") << 1000u << QByteArray("[KDE]\nWheelScrollLines=1000\n") << true;
    // A refused change has to leave the file byte for byte as it was, not replace it with the
    // empty text that withWheelScrollLines() returns.
    QTest::newRow("locked entry stays")
        << QByteArray("[KDE]\nWheelScrollLines[$i]=3\n") << 6u << QByteArray("[KDE]\nWheelScrollLines[$i]=3\n") << false;
}

void tst_Pointer::plasmaBackend()
{
    QFETCH(QByteArray, before);
    QFETCH(uint, lines);
    QFETCH(QByteArray, after);
    QFETCH(bool, applied);
    Workspace ws;
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    const QString path = configHome.path() + "/kdeglobals";
    QFile::remove(path);
    if (!before.isEmpty()) {
        // The file object ends with this block, which closes it and flushes the bytes before the
        // view reads them.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    QCOMPARE(kdeglobals::filePath(), path);
    myQQuickView view;  // the desktop's own settings
    QVERIFY(view.hasDesktopScrollLines());
    // Only for a refused row: an expected message that does not come would fail the others.
    if (!applied)
        QTest::ignoreMessage(QtDebugMsg, "setVerticalScrollLines Failed");
    view.setVerticalScrollLines(lines);
    QCOMPARE(Workspace::read(path), after);
    QCOMPARE(view.getVerticalScrollLines(), lines);
    // gsettingsBackend() requires that this file is absent from the shared folder. If a check
    // above fails this line is skipped, but the next row removes the file at its start.
    QFile::remove(path);
}

void tst_Pointer::sceneAsksWhetherTheDesktopTakesLines()
{
    Workspace ws;
    myQQuickView view;
    FakePointer fake;
    view.setPointerSettings(&fake);
    QVERIFY(view.hasDesktopScrollLines());
    // The same view must now give the other answer, so it has to ask the backend each time and not
    // remember the first reply.
    fake.succeed = false;
    QVERIFY(!view.hasDesktopScrollLines());
}

QTEST_MAIN(tst_Pointer)
#include "tst_pointer.moc"
