// The bindings of applications to profiles: the list operations as a table,
// the file they are kept in, and the bridge slots the scene and the command
// line call, with the profile list deciding which numbers may be bound.

#include "AppBindings.h"
#include "BridgeFixture.h"

#include <QSettings>
#include <QTest>

using appbindings::Binding;
using appbindings::Bindings;

// Tests application bindings at three levels: list operations in memory, the settings file, and
// the view's slots on top of both. The list tests change a fetched copy or only look up in a
// constant list, while the file and slot tests each set up their own Workspace or BridgeFixture.
// In the slot tests updataNameList comes first, because the profile numbers it delivers decide
// what bindApp accepts and which stored bindings survive. Lists are mostly compared as text, which
// checks order and spelling too.
Q_DECLARE_METATYPE(Bindings)
Q_DECLARE_METATYPE(AppIdentity)

namespace {
// Starting list for many rows. It stays constant: QFETCH gives each row its own copy to change.
const Bindings two{{"firefox", 1}, {"Steam", 2}};

// Fills only the three names a lookup goes by; the window and process id keep their defaults.
AppIdentity identity(const QString &instance, const QString &windowClass, const QString &exe = {})
{
    AppIdentity app;
    app.instance = instance;
    app.windowClass = windowClass;
    app.executable = exe;
    return app;
}

// Writes a list as "firefox=1 Steam=2", in list order and with the stored spelling, so one
// comparison covers order, case and numbers. An empty list gives an empty string.
QString text(const Bindings &list)
{
    QStringList out;
    for (const Binding &b : list)
        out << QStringLiteral("%1=%2").arg(b.app).arg(b.profile);
    return out.join(QLatin1Char(' '));
}
}  // namespace

class tst_AppBindings : public QObject {
    Q_OBJECT
private slots:
    void listOperations_data();
    void listOperations();
    void lookup_data();
    void lookup();
    void fileRoundTrip();
    void fileSettings();
    void bridgeSlots();
    void deletedProfileDropsItsBindings();
};

void tst_AppBindings::listOperations_data()
{
    QTest::addColumn<Bindings>("before");
    QTest::addColumn<QString>("op");  // bind, unbind, keep
    QTest::addColumn<QString>("app");
    QTest::addColumn<int>("profile");  // for keep: profiles 0..profile-1 kept, and 5
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("after");

    QTest::newRow("bind new") << two << "bind" << "gimp" << 0 << true << "firefox=1 Steam=2 gimp=0";
    // The entry is replaced where it stands, not moved to the end, and takes over the new spelling
    // along with the new number.
    QTest::newRow("bind replaces, any case") << two << "bind" << "FireFox" << 3 << true << "FireFox=3 Steam=2";
    QTest::newRow("bind trims") << Bindings{} << "bind" << "  code  " << 4 << true << "code=4";
    // Trimming leaves nothing, so the bind is refused although the profile number is fine, and the
    // list is unchanged.
    QTest::newRow("bind blank") << two << "bind" << "   " << 1 << false << "firefox=1 Steam=2";
    QTest::newRow("unbind, any case") << two << "unbind" << "steam" << 0 << true << "firefox=1";
    QTest::newRow("unbind missing") << two << "unbind" << "gimp" << 0 << false << "firefox=1 Steam=2";
    QTest::newRow("unbind empty") << two << "unbind" << "" << 0 << false << "firefox=1 Steam=2";
    // Profile count 2 keeps {0, 1, 5}, so Steam on 2 goes. With 3 the set also holds 2, nothing is
    // removed and the result is false; with 1 both entries go.
    QTest::newRow("keep drops profile 2") << two << "keep" << "" << 2 << true << "firefox=1";
    QTest::newRow("keep all") << two << "keep" << "" << 3 << false << "firefox=1 Steam=2";
    QTest::newRow("keep none of them") << two << "keep" << "" << 1 << true << "";
}

void tst_AppBindings::listOperations()
{
    QFETCH(Bindings, before);
    QFETCH(QString, op);
    QFETCH(QString, app);
    QFETCH(int, profile);
    bool result = false;
    if (op == "bind") {
        result = appbindings::bind(before, app, profile);
    } else if (op == "unbind") {
        result = appbindings::unbind(before, app);
    } else {
        // The 5 makes the kept numbers a set with a gap, not just a run from 0; no row binds to
        // it.
        QSet<int> kept{5};
        for (int p = 0; p < profile; ++p)
            kept.insert(p);
        // keepProfiles returns how many bindings it removed; the table only asks whether there
        // were any.
        result = appbindings::keepProfiles(before, kept) > 0;
    }
    QTEST(result, "result");
    // The operations work on the list in place, so "before" now holds the outcome. This also
    // proves that a refused operation left it alone.
    QTEST(text(before), "after");
}

void tst_AppBindings::lookup_data()
{
    QTest::addColumn<AppIdentity>("app");
    QTest::addColumn<int>("profile");
    // Both names are bound, "navigator" to 4 and "FIREFOX" to 1. The class gives 1 although the
    // instance's entry stands first in the list, so the kind of name decides, not the list
    // position.
    QTest::newRow("class wins over instance") << identity("Navigator", "firefox") << 1;
    QTest::newRow("instance") << identity("Navigator", "Other") << 4;
    QTest::newRow("class, any case") << identity("x", "Steam") << 2;
    // Only the last part of the path is compared: "/usr/bin/sleep" matches the entry "sleep".
    QTest::newRow("executable name") << identity("a", "b", "/usr/bin/sleep") << 3;
    QTest::newRow("class before executable") << identity("", "steam", "/usr/bin/sleep") << 2;
    QTest::newRow("nothing matches") << identity("xterm", "XTerm", "/usr/bin/xterm") << -1;
    QTest::newRow("empty identity") << AppIdentity{} << -1;
    // Names must match whole: neither "fire" nor "fox" may find "FIREFOX".
    QTest::newRow("no part of a name") << identity("fire", "fox") << -1;
}

void tst_AppBindings::lookup()
{
    QFETCH(AppIdentity, app);
    const Bindings list{{"navigator", 4}, {"FIREFOX", 1}, {"steam", 2}, {"sleep", 3}};
    QTEST(appbindings::profileFor(list, app), "profile");
}

void tst_AppBindings::fileRoundTrip()
{
    // Set up before the first load, since the settings path is relative to the current directory.
    // The test relies on starting without stored bindings.
    Workspace ws;
    QCOMPARE(text(appbindings::load()), QString());
    // The third name holds characters that mean something in INI files or QSettings keys (slash,
    // backslash, equals sign), plus a space and non-ASCII text. Its profile 0 is a valid number
    // and must not be taken for "none".
    const Bindings list{{"firefox", 1}, {"Steam", 2}, {"名字 with/slash\\and=sign", 0}};
    appbindings::save(list);
    QCOMPARE(appbindings::load(), list);
    // INI like every other settings file, beside the profiles.
    QSettings file(QStringLiteral("./modules/setting/appBinding.bin"), QSettings::IniFormat);
    // Read with plain QSettings to pin the layout on disk: a "size" entry and elements counted
    // from 1, so bindings/2 is Steam.
    QCOMPARE(file.value(QStringLiteral("bindings/size")).toInt(), 3);
    QCOMPARE(file.value(QStringLiteral("bindings/1/app")).toString(), QStringLiteral("firefox"));
    QCOMPARE(file.value(QStringLiteral("bindings/2/profile")).toInt(), 2);
    // An empty list leaves no group behind; entries without a number are skipped.
    appbindings::save({});
    QCOMPARE(Workspace::read(appbindings::file).contains("bindings"), false);
    // Three entries are announced but only the first is usable: the second has "x" for its number,
    // the third an empty application name. Neither may stop the others from loading.
    Workspace::write(appbindings::file, "[bindings]\nsize=3\n1\\app=a\n1\\profile=1\n2\\app=b\n2\\profile=x\n"
                                        "3\\app=\n3\\profile=2\n");
    QCOMPARE(text(appbindings::load()), QStringLiteral("a=1"));
}

void tst_AppBindings::fileSettings()
{
    Workspace ws;
    QCOMPARE(appbindings::autoSwitch(), true);
    // With nothing stored, the argument comes back as the default; further down, after 2 has been
    // stored, the same call gives 2.
    QCOMPARE(appbindings::userProfile(4), 4);
    appbindings::setAutoSwitch(false);
    appbindings::setUserProfile(2);
    appbindings::save(two);
    QCOMPARE(appbindings::autoSwitch(), false);
    QCOMPARE(appbindings::userProfile(4), 2);
    // Saving the bindings keeps the switch settings.
    appbindings::save({});
    QCOMPARE(appbindings::autoSwitch(), false);
    QCOMPARE(appbindings::userProfile(4), 2);
}

void tst_AppBindings::bridgeSlots()
{
    BridgeFixture f;
    // The digit at the end of each name is the profile's number, not its position: this list holds
    // 0, 1 and 3, so 2 is free.
    f.view->updataNameList(2, {"Standard0", "Game1", "Work3"});
    QCOMPARE(f.view->appBindings(), QVariantList());
    QVERIFY(f.view->bindApp("firefox", 1));
    QVERIFY(f.view->bindApp("Steam", 3));
    QVERIFY(f.view->bindApp("STEAM", 0));  // one binding per application
    QVERIFY(!f.view->bindApp("", 1));
    QVERIFY(!f.view->bindApp("  ", 1));
    QVERIFY(!f.view->bindApp("gimp", 2));  // no profile 2 in the list
    QVERIFY(!f.view->bindApp("gimp", -1));
    QVERIFY(!f.view->bindApp("gimp", 6));
    // The shape the slot hands out: one map per binding with "app" and "profile". STEAM stands
    // where Steam stood, with 0 in place of 3.
    const QVariantList expected{QVariantMap{{"app", "firefox"}, {"profile", 1}},
                                QVariantMap{{"app", "STEAM"}, {"profile", 0}}};
    QCOMPARE(f.view->appBindings(), expected);
    QVERIFY(f.view->unbindApp("Firefox"));
    // The call before has already removed the entry, and a second removal reports false.
    QVERIFY(!f.view->unbindApp("firefox"));
    QCOMPARE(f.view->appBindings().size(), 1);

    // Without a follower (no window): nothing was in front, the switch is still stored.
    QCOMPARE(f.view->recentApps(), QStringList());
    QCOMPARE(f.view->appFollowAvailable(), false);
    QCOMPARE(f.view->autoSwitch(), true);
    f.view->setAutoSwitch(false);
    QCOMPARE(f.view->autoSwitch(), false);
    // Read through a separate QSettings object, so the value is shown to be in the file and not
    // just remembered by the view.
    QCOMPARE(QSettings(appbindings::file, QSettings::IniFormat).value("switch/auto").toBool(), false);

    // A one-entry profile list carries the placeholder; it is no profile.
    f.view->updataNameList(2, {"Solo0"});
    QVERIFY(f.view->bindApp("solo", 0));
    // Number 1 was valid under the earlier list; the new list replaces that one and leaves only 0.
    QVERIFY(!f.view->bindApp("solo", 1));
}

void tst_AppBindings::deletedProfileDropsItsBindings()
{
    BridgeFixture f;
    // Two applications share profile 1, so its deletion below has to drop more than one binding.
    f.view->updataNameList(2, {"Standard0", "Game1", "Work2"});
    QVERIFY(f.view->bindApp("firefox", 1));
    QVERIFY(f.view->bindApp("steam", 1));
    QVERIFY(f.view->bindApp("code", 2));
    // A rename keeps the number, and so the bindings.
    f.view->updataNameList(2, {"Standard0", "Play1", "Work2"});
    QCOMPARE(text(appbindings::load()), QStringLiteral("firefox=1 steam=1 code=2"));
    // Profile 1 deleted: its bindings go, the others stay, in their order.
    f.view->updataNameList(2, {"Standard0", "Work2"});
    // The numbers left are 0 and 2. Work2 has moved up to second place but keeps its number, so
    // the binding of "code" still holds.
    QCOMPARE(text(appbindings::load()), QStringLiteral("code=2"));
    // Other name lists leave the bindings alone.
    f.view->updataNameList(0, {"Macro_0"});
    // Had the macro names been taken for the profile list, number 2 would be missing from it and
    // this binding would be gone.
    QCOMPARE(text(appbindings::load()), QStringLiteral("code=2"));
}

QTEST_MAIN(tst_AppBindings)
#include "tst_appbindings.moc"
