// Profiles that follow the application in front, end to end: the real main
// window and scene on the in-process virtual mouse, a private Xvfb whose
// active window the test sets as a window manager would, and two
// applications bound to two profiles. Each switch must bring that profile's
// blocks and macro to the mouse once and show the profile in the scene; a
// burst of activations writes once; a dialog puts a switch off until it
// closes; without a binding the user's own profile comes back; deleting a
// profile drops its bindings; following can be switched off; a Wayland
// session is told once that following is unavailable there.

#include "AppBindings.h"
#include "FakeWindowManager.h"
#include "MacroStore.h"
#include "ProfileFollower.h"
#include "Widget.h"
#include "XvfbServer.h"
#include "support/WindowFixture.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QQuickItem>
#include <QSettings>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <unistd.h>

namespace {

constexpr uint8_t keyMatrixOpcode = 0x0D;
constexpr uint8_t macroOpcode = 0x0F;
constexpr uint8_t keyboardOptionOpcode = 0x03;
constexpr uint8_t reportRateOption = 0x01;

// Profile p gets report-rate code rate and a button that plays macro.
void writeProfile(int profile, int rate, int button, const QString &macro)
{
    QSettings p(QStringLiteral("./modules/setting/p%1.bin").arg(profile + 1), QSettings::IniFormat);
    p.setValue(QStringLiteral("sensor/reportRate_Kz3"), rate);
    p.setValue(QStringLiteral("keydefine_Kz3/%1").arg(button), QVariantList{9, 0, button + 1, 0});
    p.setValue(QStringLiteral("macro/%1").arg(button), macro);
}

struct Scene {
    Scene()
    {
        QSettings settings(QStringLiteral("./modules/setting/apConfig.bin"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("common/language"), QStringLiteral("English"));
        QSettings names(QStringLiteral("./modules/setting/name.bin"), QSettings::IniFormat);
        names.setValue(QStringLiteral("profile/profileName"), QStringList{"Standard0", "Browse1", "Play2", "Spare3"});
        names.setValue(QStringLiteral("macro/macroName"), QStringList{"Jump", "Dash"});
        macrostore::create(QStringLiteral("Jump"), 0);
        // Key A (usage 0x04) for 100 ms, once; key B (0x05) for 50 ms, three times.
        macrostore::save(QStringLiteral("Jump"), {"1,A", "0,100", "2,A"}, 1);
        macrostore::create(QStringLiteral("Dash"), 1);
        macrostore::save(QStringLiteral("Dash"), {"1,B", "0,50", "2,B"}, 3);
        for (int p : {1, 2, 3})
            QFile::copy(QStringLiteral("./modules/setting/p1.bin"), QStringLiteral("./modules/setting/p%1.bin").arg(p + 1));
        writeProfile(1, 2, 3, QStringLiteral("Jump"));  // 500 Hz, button 3 plays Jump from slot 4
        writeProfile(2, 8, 4, QStringLiteral("Dash"));  // 125 Hz, button 4 plays Dash from slot 5
    }
};

}  // namespace

class tst_AppFollow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void eachBoundApplicationBringsItsProfile();
    void aBurstOfActivationsWritesOnce();
    void withoutBindingTheUsersProfileReturns();
    void aDialogPutsTheSwitchOff();
    void ourOwnWindowIsNoApplication();
    void deletingAProfileDropsItsBindings();
    void followingSwitchedOff();
    void unavailableWithoutX11();

private:
    QVariant call(QObject *target, const char *function, const QVariantList &args = {});
    // Power-on or a switch done: the main screen shows, free, and every write reached the mouse.
    bool settled() const { return real->settled(15000); }
    int currentProfile() { return real->root()->property("profileNo").toInt(); }
    // Brings the window to the front, gives the follower its moment to decide
    // (waitMs: a switch that must not come has had its chance), then waits
    // until profile is current and every write has reached the mouse. The
    // window manager's change goes through X and the follower's timers, so on
    // a busy machine the switch may come later than waitMs.
    void activate(unsigned long w, int profile, int waitMs = ProfileFollower::debounceMs + 200);
    // Command blocks the mouse accepted since the log was cleared.
    int writes() const;
    // The accepted command blocks of the opcode since the log was cleared.
    QList<std::vector<uint8_t>> blocks(uint8_t opcode) const;
    // The switch to profile brought: one key-matrix page, one macro, the
    // report rate, and the scene shows the profile.
    void checkProfileArrived(int profile);

    XvfbServer xvfb;
    FakeWindowManager wm;
    // The real main window and scene on the virtual mouse, from initTestCase on.
    std::unique_ptr<support::WindowFixture> real;
    unsigned long browser = 0, game = 0, terminal = 0;
};

QVariant tst_AppFollow::call(QObject *target, const char *function, const QVariantList &args)
{
    QVariant result;
    bool ok = false;
    if (args.isEmpty())
        ok = QMetaObject::invokeMethod(target, function, Q_RETURN_ARG(QVariant, result));
    else
        ok = QMetaObject::invokeMethod(target, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, args[0]));
    if (!ok)
        qFatal("scene function %s not called", function);
    return result;
}

void tst_AppFollow::activate(unsigned long w, int profile, int waitMs)
{
    wm.activate(w);
    QTest::qWait(waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(currentProfile(), profile, 5000);
    QVERIFY(settled());
}

QList<std::vector<uint8_t>> tst_AppFollow::blocks(uint8_t opcode) const
{
    QList<std::vector<uint8_t>> out;
    for (const ReportLogEntry &e : real->bus.log())
        if (e.kind == ReportKind::SetFeature && !e.failed && e.bytes.size() >= 2 && e.bytes[1] == opcode)
            out << std::vector<uint8_t>(e.bytes.begin() + 1, e.bytes.end());
    return out;
}

int tst_AppFollow::writes() const
{
    int n = 0;
    for (const ReportLogEntry &e : real->bus.log())
        n += e.kind == ReportKind::SetFeature && !e.failed ? 1 : 0;
    return n;
}

void tst_AppFollow::checkProfileArrived(int profile)
{
    QCOMPARE(currentProfile(), profile);
    QCOMPARE(real->window->view()->currentProfile, profile);
    QQuickItem *page = real->item(QStringLiteral("profileMain"));
    QCOMPARE(call(page, "currentNumber").toInt(), profile);
    // One whole-profile write: one key-matrix page, one macro, one report rate.
    QList<std::vector<uint8_t>> pages;
    for (const auto &b : blocks(keyMatrixOpcode))
        if (b[2] == 0x80)
            pages << b;
    QCOMPARE(pages.size(), 1);
    // Profiles 1 and 2 have a button that plays a macro, the others none.
    QCOMPARE(blocks(macroOpcode).size(), profile == 1 || profile == 2 ? 1 : 0);
    // The report rate follows the rate panel, which writes it when it takes
    // the stored value and again with the whole profile: the last one counts.
    QList<std::vector<uint8_t>> rates;
    for (const auto &b : blocks(keyboardOptionOpcode))
        if (b[1] == reportRateOption)
            rates << b;
    QVERIFY(!rates.isEmpty());
    // The mouse holds the profile: its report rate, its macro button, its macro.
    const uint8_t rate = profile == 1 ? 2 : profile == 2 ? 8 : 1;
    QCOMPARE(int(rates.last()[2]), int(rate));
    QCOMPARE(real->mouse->reportRate(), rate);
    QCOMPARE(int(real->item(QStringLiteral("reprotRateMain"))->property("reportValue").toInt()), int(rate));
    if (profile != 1 && profile != 2)
        return;
    const int button = profile == 1 ? 3 : 4;
    const auto matrix = real->mouse->keyMatrixPage(1);
    QVERIFY(matrix.has_value());
    QCOMPARE(int((*matrix)[4 * button]), 9);
    QCOMPARE(int((*matrix)[4 * button + 2]), button + 1);
    const auto macro = real->mouse->macroSlot(uint8_t(button + 1));
    QVERIFY(macro.has_value());
    // Repeat count (two bytes), then the press with the delay after it in
    // 10 ms steps, then the release (bit 7) with the shortest delay.
    const QByteArray expected = profile == 1 ? QByteArray::fromRawData("\x00\x01\x0a\x04\x81\x04\x00", 7)
                                             : QByteArray::fromRawData("\x00\x03\x05\x05\x81\x05\x00", 7);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(macro->data()), 7), expected);
}

void tst_AppFollow::initTestCase()
{
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QString error;
    QVERIFY2(xvfb.start(&error), qPrintable(error));
    QVERIFY(wm.open(xvfb.displayName()));
    // The follower watches the display of the session; the window itself is offscreen.
    qputenv("DISPLAY", xvfb.displayName());
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("XDG_SESSION_TYPE");
    real = std::make_unique<support::WindowFixture>();
    Scene scene;
    browser = wm.createWindow("Navigator", "firefox");
    game = wm.createWindow("steam", "Steam");
    terminal = wm.createWindow("xterm", "XTerm");
    wm.activate(terminal);

    real->start();
    QVERIFY(settled());
    QVERIFY(real->window->profileFollower->available());
    QVERIFY(real->window->view()->bindApp("firefox", 1));
    QVERIFY(real->window->view()->bindApp("steam", 2));
    QCOMPARE(currentProfile(), 0);
}

void tst_AppFollow::cleanupTestCase()
{
    real.reset();
}

void tst_AppFollow::init()
{
    QVERIFY(settled());
    real->bus.clearLog();
}

void tst_AppFollow::eachBoundApplicationBringsItsProfile()
{
    QSignalSpy switched(real->window->profileFollower, &ProfileFollower::switched);
    activate(browser, 1);
    checkProfileArrived(1);
    real->bus.clearLog();
    activate(game, 2);
    checkProfileArrived(2);
    QCOMPARE(switched.size(), 2);
    // The applications that were in front, newest first, each once.
    QCOMPARE(real->window->view()->recentApps(), (QStringList{"Steam", "firefox", "XTerm"}));
    // The same application again changes nothing.
    real->bus.clearLog();
    wm.activate(browser);
    activate(game, 2);
    QCOMPARE(writes(), 0);
    QCOMPARE(switched.size(), 2);
}

void tst_AppFollow::aBurstOfActivationsWritesOnce()
{
    // Five activations within 300 ms, as a quick Alt+Tab goes: only the last
    // one counts. It is a burst only while the follower hears each activation
    // well within debounceMs of the one before; a machine so busy that it
    // held this test up longer than that gets another try, at most two.
    const QList<std::pair<unsigned long, QString>> burst{
        {browser, "firefox"}, {game, "Steam"}, {terminal, "XTerm"}, {game, "Steam"}, {browser, "firefox"}};
    for (int attempt = 1;; ++attempt) {
        activate(terminal, 0);
        QCOMPARE(currentProfile(), 0);
        real->bus.clearLog();
        QSignalSpy switched(real->window->profileFollower, &ProfileFollower::switched);
        QElapsedTimer sinceHeard;
        qint64 longestGap = 0;
        for (const auto &step : burst) {
            wm.activate(step.first);
            const QString app = step.second;
            QVERIFY(QTest::qWaitFor([&] { return real->window->view()->recentApps().value(0) == app; }, 5000));
            if (sinceHeard.isValid())
                longestGap = std::max(longestGap, sinceHeard.elapsed());
            sinceHeard.start();
            QTest::qWait(60);
        }
        if (longestGap >= ProfileFollower::debounceMs - 50 && attempt < 3) {
            qInfo("try %d was no burst: %lld ms between two activations", attempt, qlonglong(longestGap));
            continue;
        }
        QTest::qWait(ProfileFollower::debounceMs + 200);
        QTRY_COMPARE_WITH_TIMEOUT(currentProfile(), 1, 5000);
        QVERIFY(settled());
        QCOMPARE(switched.size(), 1);
        checkProfileArrived(1);
        return;
    }
}

void tst_AppFollow::withoutBindingTheUsersProfileReturns()
{
    activate(terminal, 0);
    QCOMPARE(currentProfile(), 0);
    activate(game, 2);
    QCOMPARE(currentProfile(), 2);
    // The user picks profile 3 himself on the profile page and closes it.
    QQuickItem *page = real->item(QStringLiteral("profileMain"));
    call(page, "selectRow", {call(page, "rowOfNumber", {3})});
    call(real->root(), "profileClosed");
    QVERIFY(settled());
    QCOMPARE(appbindings::userProfile(-1), 3);
    activate(browser, 1);
    QCOMPARE(currentProfile(), 1);
    // No binding for the terminal: the user's own choice comes back, not profile 0.
    real->bus.clearLog();
    activate(terminal, 3);
    checkProfileArrived(3);
    // Automatic switches do not count as the user's choice.
    QCOMPARE(appbindings::userProfile(-1), 3);
    call(page, "selectRow", {call(page, "rowOfNumber", {0})});
    call(real->root(), "profileClosed");
    QVERIFY(settled());
}

void tst_AppFollow::aDialogPutsTheSwitchOff()
{
    activate(terminal, 0);
    QCOMPARE(currentProfile(), 0);
    QQuickItem *editor = real->item(QStringLiteral("macroEditorMain"));
    call(editor, "open");
    QVERIFY(real->item(QStringLiteral("mainMask"))->isVisible());
    real->bus.clearLog();
    wm.activate(browser);
    QTest::qWait(ProfileFollower::debounceMs + 3 * ProfileFollower::retryMs);
    QCOMPARE(currentProfile(), 0);
    QCOMPARE(blocks(keyMatrixOpcode).size(), 0);
    // Once the dialog is closed the switch is made, once.
    call(editor, "closeOrAsk");
    QTest::qWait(ProfileFollower::retryMs + 100);
    QTRY_COMPARE_WITH_TIMEOUT(currentProfile(), 1, 5000);
    QVERIFY(settled());
    checkProfileArrived(1);
}

void tst_AppFollow::ourOwnWindowIsNoApplication()
{
    activate(game, 2);
    QCOMPARE(currentProfile(), 2);
    const QStringList before = real->window->view()->recentApps();
    const unsigned long ours = wm.createWindow("qx4-configurator", "qx4-configurator", getpid());
    real->bus.clearLog();
    activate(ours, 2);
    QCOMPARE(currentProfile(), 2);
    QCOMPARE(writes(), 0);
    QCOMPARE(real->window->view()->recentApps(), before);
    wm.destroyWindow(ours);
}

void tst_AppFollow::deletingAProfileDropsItsBindings()
{
    activate(terminal, 0);
    QVERIFY(real->window->view()->bindApp("xterm", 3));
    activate(browser, 1);
    activate(terminal, 3);
    QCOMPARE(currentProfile(), 3);
    // The user deletes profile 3 on the profile page; the page selects the row after it.
    QQuickItem *page = real->item(QStringLiteral("profileMain"));
    QCOMPARE(page->property("currentRow").toInt(), 3);
    call(page, "deleteCurrent");
    call(real->root(), "profileClosed");
    QVERIFY(settled());
    const QVariantList expected{QVariantMap{{"app", "firefox"}, {"profile", 1}},
                                QVariantMap{{"app", "steam"}, {"profile", 2}}};
    QCOMPARE(real->window->view()->appBindings(), expected);
    const int users = currentProfile();
    QCOMPARE(appbindings::userProfile(-1), users);
    activate(browser, 1);
    QCOMPARE(currentProfile(), 1);
    activate(terminal, users);
    QCOMPARE(currentProfile(), users);
}

void tst_AppFollow::followingSwitchedOff()
{
    activate(browser, 1);
    QCOMPARE(currentProfile(), 1);
    QMenu *menu = real->window->trayIcon->contextMenu();
    QAction *follow = menu->findChild<QAction *>(QStringLiteral("trayAutoSwitch"));
    QVERIFY(follow);
    QVERIFY(follow->isEnabled());
    QVERIFY(follow->isChecked());
    QCOMPARE(follow->text(), QStringLiteral("Switch profiles by application"));
    // Off: the user's own profile comes back, and the front no longer matters.
    follow->trigger();
    QVERIFY(settled());
    QCOMPARE(real->window->view()->autoSwitch(), false);
    const int users = appbindings::userProfile(-1);
    QVERIFY(users != 1);
    QCOMPARE(currentProfile(), users);
    real->bus.clearLog();
    activate(game, users);
    activate(browser, users);
    QCOMPARE(currentProfile(), users);
    QCOMPARE(writes(), 0);
    // On again: the application in front decides.
    follow->trigger();
    QTest::qWait(ProfileFollower::debounceMs + 200);
    QTRY_COMPARE_WITH_TIMEOUT(currentProfile(), 1, 5000);
    QVERIFY(settled());
    QCOMPARE(currentProfile(), 1);
}

void tst_AppFollow::unavailableWithoutX11()
{
    real->window.reset();
    for (const char *language : {"English", "ChineseSimplified"}) {
        QSettings(QStringLiteral("./modules/setting/apConfig.bin"), QSettings::IniFormat)
            .setValue(QStringLiteral("common/language"), QString::fromLatin1(language));
        qputenv("WAYLAND_DISPLAY", "wayland-0");
        Widget other(nullptr, &real->bus);
        QSignalSpy balloons(&other, &Widget::balloonShown);
        QVERIFY(!other.profileFollower->available());
        QVERIFY(!other.view()->appFollowAvailable());
        QAction *follow = other.trayIcon->contextMenu()->findChild<QAction *>(QStringLiteral("trayAutoSwitch"));
        QVERIFY(follow && !follow->isEnabled());
        QTRY_COMPARE(balloons.size(), 1);
        const QString text = balloons.at(0).at(1).toString();
        if (QByteArray(language) == "English")
            QCOMPARE(text, QStringLiteral("Switching profiles by application is unavailable: this desktop does not "
                                          "tell which program is in front (Wayland). Everything else works as usual."));
        else
            QCOMPARE(text, QStringLiteral("此桌面不告知前台是哪个程序（Wayland），无法按应用自动切换配置。其他功能照常可用。"));
        QTest::qWait(200);
        QCOMPARE(balloons.size(), 1);
        qunsetenv("WAYLAND_DISPLAY");
    }
    // No display at all and no Wayland session (a headless run): nobody to
    // tell; the tray entry is off all the same.
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":987");
    Widget headless(nullptr, &real->bus);
    QSignalSpy balloons(&headless, &Widget::balloonShown);
    QVERIFY(!headless.profileFollower->available());
    QAction *follow = headless.trayIcon->contextMenu()->findChild<QAction *>(QStringLiteral("trayAutoSwitch"));
    QVERIFY(follow && !follow->isEnabled());
    QTest::qWait(200);
    QCOMPARE(balloons.size(), 0);
    qputenv("DISPLAY", display);
}

QTEST_MAIN(tst_AppFollow)
#include "tst_appfollow.moc"
