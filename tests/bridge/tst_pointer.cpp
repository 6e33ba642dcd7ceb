// Desktop pointer settings: the levels the scene stores and the values the
// desktop receives, failures, and the GSettings backend on a keyfile.

#include "BridgeFixture.h"
#include "DesktopPointerSettings.h"
#include "PointerSettings.h"

#include <QSettings>
#include <QTest>

#include <cmath>

namespace {
struct FakePointer final : PointerSettings {
    bool succeed = true;
    MouseParameters system{6, 10, 0};
    QList<int> speeds;
    QList<unsigned> lines;
    QList<unsigned> doubleClicks;
    QList<MouseParameters> parameterWrites;

    bool getMouseParameters(MouseParameters &p) override
    {
        if (succeed)
            p = system;
        return succeed;
    }
    bool setMouseParameters(const MouseParameters &p) override
    {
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
};

// A value of the mouse group in the GSettings keyfile.
QString keyfileValue(const QString &configHome, const QString &key)
{
    const QStringList lines =
        QString::fromUtf8(Workspace::read(configHome + "/glib-2.0/settings/keyfile")).split('\n');
    bool inGroup = false;
    for (const QString &line : lines) {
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

private:
    QTemporaryDir configHome;
};

void tst_Pointer::initTestCase()
{
    // Before anything touches GSettings: a private keyfile instead of the desktop's.
    QVERIFY(configHome.isValid());
    qputenv("GSETTINGS_BACKEND", "keyfile");
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
}

void tst_Pointer::levels_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<uint>("level");
    QTest::addColumn<uint>("system");

    QTest::newRow("speed 0") << "speed" << 0u << 1u;
    QTest::newRow("speed 1") << "speed" << 1u << 2u;
    QTest::newRow("speed 5") << "speed" << 5u << 10u;
    QTest::newRow("speed max 10") << "speed" << 10u << 20u;
    QTest::newRow("speed max+1 11") << "speed" << 11u << 20u;
    QTest::newRow("speed 4294967295") << "speed" << 4294967295u << 20u;
    QTest::newRow("double-click 0") << "double-click" << 0u << 900u;
    QTest::newRow("double-click 5") << "double-click" << 5u << 550u;
    QTest::newRow("double-click max 10") << "double-click" << 10u << 200u;
    QTest::newRow("double-click max+1 11") << "double-click" << 11u << 200u;
    QTest::newRow("double-click 13") << "double-click" << 13u << 200u;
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
    view.setPointerSettings(&fake);
    view.ui_02H_SetCurrentProfile(4);
    const QString key = setting == "speed" ? "sensor/cursorSpeed_Kz3"
                        : setting == "lines" ? "sensor/verticalScrollLines_Kz3"
                                             : "sensor/doubleClickSpeed_Kz3";
    if (setting == "speed") {
        QCOMPARE(view.getCursorSpeed(), 0u);
        view.setCursorSpeed(level);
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
    QTest::ignoreMessage(QtDebugMsg, "setCursorSpeed Failed");
    view.setCursorSpeed(7);
    QTest::ignoreMessage(QtDebugMsg, "setVerticalScrollLines Failed");
    view.setVerticalScrollLines(8);
    QTest::ignoreMessage(QtDebugMsg, "setDoubleClickSpeed Failed");
    view.setDoubleClickSpeed(9);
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
    QCOMPARE(fake.parameterWrites, (QList<PointerSettings::MouseParameters>{{6, 10, 1}}));
    fake.system = {3, 4, 1};
    QCOMPARE(view.getAcceleration(), true);
    view.setAcceleration(false);
    QCOMPARE(fake.parameterWrites.last(), (PointerSettings::MouseParameters{3, 4, 0}));
    // Nothing of it is stored.
    view.profileSettings[0]->sync();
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
    myQQuickView view;  // the desktop's own settings
    view.setCursorSpeed(speedLevel);
    view.setDoubleClickSpeed(doubleClickLevel);
    QVERIFY(std::abs(keyfileValue(configHome.path(), "speed").toDouble() - speed) < 1e-9);
    QCOMPARE(keyfileValue(configHome.path(), "double-click"), doubleClick);

    // The desktop has no wheel-lines setting.
    QTest::ignoreMessage(QtDebugMsg, "setVerticalScrollLines Failed");
    view.setVerticalScrollLines(3);
    QCOMPARE(view.getVerticalScrollLines(), 3u);
}

QTEST_MAIN(tst_Pointer)
#include "tst_pointer.moc"
