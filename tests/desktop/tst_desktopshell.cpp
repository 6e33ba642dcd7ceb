// The main window on a Linux desktop: without a notification area it never
// hides itself out of reach and closing it quits; the tray menu's Show, Start
// at login and Language entries; a mouse this user may not open is explained
// once, with the commands that fix it.

#include "Autostart.h"
#include "BridgeFixture.h"
#include "Ui_Controler.h"
#include "app/Widget.h"

#include "Qx4AppInfo.h"

#include <QAction>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>

namespace {
// The mouse is plugged in, but every open is refused as hidraw refuses a user
// without the udev rule's access.
class LockedBus : public HidBackend {
public:
    // The wrapped bus is held by reference and must outlive this object, so a case declares the
    // bus first and the wrapper after it.
    explicit LockedBus(VirtualHidBus &bus) : bus(bus) {}
    // Enumeration is passed through, so the mouse still counts as present. Only opening fails,
    // which sets this case apart from one with nothing plugged in.
    std::vector<HidInterfaceInfo> enumerate(uint16_t v, uint16_t p) override { return bus.enumerate(v, p); }
    HidHandle *openPath(const std::string &path) override
    {
        // The path is kept before the refusal because lastError() builds its text from it.
        lastPath = path;
        return nullptr;
    }
    // openPath() never hands out a handle, so no handle from this bus can reach the calls below.
    // They report failure all the same.
    int setNonblocking(HidHandle *, int) override { return -1; }
    int sendFeatureReport(HidHandle *, const uint8_t *, size_t) override { return -1; }
    int getFeatureReport(HidHandle *, uint8_t *, size_t) override { return -1; }
    int write(HidHandle *, const uint8_t *, size_t) override { return -1; }
    int read(HidHandle *, uint8_t *, size_t) override { return -1; }
    int readTimeout(HidHandle *, uint8_t *, size_t, int) override { return -1; }
    void close(HidHandle *) override {}
    std::string lastError(HidHandle *) override
    {
        return "Failed to open a device with path '" + lastPath + "': Permission denied";
    }
    // Agrees with the "Permission denied" text above: EACCES is the errno of an open refused for
    // lack of rights.
    int lastOpenError() override { return EACCES; }

    VirtualHidBus &bus;
    std::string lastPath;
};

// Sets the process-wide hooks and the stored language, then builds the window, so that the
// constructor already runs under them. Declare it after the bus it uses: locals die in reverse
// order, and the window then goes before its backend.
struct Desktop {
    explicit Desktop(bool tray, HidBackend *backend, const QString &language = QStringLiteral("English"))
    {
        // The lambda captures by value because the static hook outlives this constructor. It stays
        // in force until the next Desktop or cleanupTestCase() replaces it.
        Widget::trayHostAvailable = [tray] { return tray; };
        // Empty: the language the file has.
        if (!language.isEmpty())
            QSettings(QStringLiteral("./modules/setting/apConfig.bin"), QSettings::IniFormat)
                .setValue(QStringLiteral("common/language"), language);
        Ui_Controler::sceneSource = QUrl::fromLocalFile(QStringLiteral(QX4_TEST_SCENE)).toString();
        window = std::make_unique<Widget>(nullptr, backend);
        // The spy can only be attached once the window exists, so balloons shown during
        // construction are not counted.
        balloons = std::make_unique<QSignalSpy>(window.get(), &Widget::balloonShown);
    }
    QStringList balloonTexts() const
    {
        QStringList texts;
        // Argument 1 of the signal is the text that the cases compare; the other arguments are
        // ignored.
        for (const QList<QVariant> &b : *balloons)
            texts << b.at(1).toString();
        return texts;
    }
    QAction *menuEntry(const char *name) const
    {
        // Entries are found by object name, which works in either language. Only the top level is
        // searched; the language choices are reached through the menu of their own entry.
        for (QAction *a : window->trayIcon->contextMenu()->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return nullptr;
    }
    std::unique_ptr<Widget> window;
    // Declared after the window, so the spy is destroyed first, while the object it watches still
    // exists.
    std::unique_ptr<QSignalSpy> balloons;
};

QString ruleCommands()
{
    // The path is quoted for the shell, in case the source folder has spaces in its name. The
    // closing newline lets the sentence after %3 start on its own line.
    return QStringLiteral("  sudo cp '" QX4_SOURCE_DIR "/packaging/linux/70-qx4.rules' /etc/udev/rules.d/\n"
                          "  sudo udevadm control --reload\n  sudo udevadm trigger\n");
}
}  // namespace

class tst_DesktopShell : public QObject {
    Q_OBJECT
private slots:
    // The cases read the link's connection texts.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("qx4.link.debug=true")); }
    // Runs before every case and every data row. The global deviceReady would otherwise carry over
    // from the row before, and the autostart entry would go to the real user's configuration
    // folder.
    void init()
    {
        deviceReady = false;
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    }
    // The last Desktop leaves its own answer in the static hook, so a fixed one is put back.
    void cleanupTestCase() { Widget::trayHostAvailable = [] { return true; }; }
    void deniedMouseIsExplainedOnce_data();
    void deniedMouseIsExplainedOnce();
    void missingMouseWithoutTrayKeepsTheWindow();
    void closeQuitsOnlyWithoutTray_data();
    void closeQuitsOnlyWithoutTray();
    void trayMenu_data();
    void trayMenu();
    void showComesBackWithoutMouse();
    void startAtLogin();
    void languageChoiceIsStored();
    void noRuntimeFilesSendNoInvalidRate();

private:
    QTemporaryDir config;
};

void tst_DesktopShell::deniedMouseIsExplainedOnce_data()
{
    QTest::addColumn<bool>("tray");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    // A placeholder: the test function replaces it with the path the bus really reports.
    const QString path = QStringLiteral("virtual/0/0");
    const QString reason = QStringLiteral("Failed to open a device with path 'virtual/0/0': Permission denied");
    // arg() with several strings fills all places in one pass, so a percent sign inside a path or
    // reason is not taken for another place.
    const QString english = QStringLiteral("The mouse is plugged in, but you may not open it (%1: %2).\n"
                                           "Install the device rule and let udev apply it:\n%3"
                                           "or unplug the mouse and plug it in again.")
                                .arg(path, reason, ruleCommands());
    QTest::newRow("tray, English") << true << "English" << english;
    QTest::newRow("no tray, English") << false << "English" << english;
    QTest::newRow("no tray, Chinese")
        << false << "ChineseSimplified"
        << QStringLiteral("鼠标已连接，但当前用户无权打开它（%1：%2）。\n请安装设备规则并让 udev 生效：\n%3或者拔下鼠标后重新插入。")
               .arg(path, reason, ruleCommands());
}

void tst_DesktopShell::deniedMouseIsExplainedOnce()
{
    QFETCH(bool, tray);
    QFETCH(QString, language);
    QFETCH(QString, text);
    Workspace workspace;
    VirtualHidBus bus;
    bus.plug(std::make_shared<VirtualMouse>(0));
    LockedBus locked(bus);
    Desktop d(tray, &locked, language);
    // The first interface the device table names.
    const QString path = QString::fromStdString(bus.enumerate(0, 0).at(0).path);
    // Replaces both occurrences, the path itself and the one quoted inside the reason.
    text.replace(QLatin1String("virtual/0/0"), path);

    d.window->showNormal();
    // Expected messages must be announced before the call that logs them, and the case fails if
    // one never comes. The warning has to match the balloon text in full.
    QTest::ignoreMessage(QtDebugMsg, "Device Error");
    QTest::ignoreMessage(QtWarningMsg, qPrintable(text));
    d.window->checkDevice();
    // Comparing the whole list proves that exactly one balloon was shown, with or without a tray.
    QCOMPARE(d.balloonTexts(), QStringList{text});
    // Without a tray the window stays, and says it too.
    QCOMPARE(d.window->isVisible(), !tray);
    auto *box = d.window->findChild<QMessageBox *>(QStringLiteral("mouseAccessMessage"));
    QCOMPARE(box != nullptr, !tray);
    if (box) {
        QVERIFY(box->isVisible());
        QCOMPARE(box->text(), text);
    }

    // Told once per run.
    QTest::ignoreMessage(QtDebugMsg, "Device Error");
    // The device error is logged again, but the list must still hold the single balloon of the
    // first call.
    d.window->checkDevice();
    QCOMPARE(d.balloonTexts(), QStringList{text});
}

void tst_DesktopShell::missingMouseWithoutTrayKeepsTheWindow()
{
    Workspace workspace;
    VirtualHidBus bus;  // nothing plugged in
    Desktop d(false, &bus);
    d.window->showNormal();
    QTest::ignoreMessage(QtDebugMsg, "Device Error");
    d.window->checkDevice();
    QVERIFY(d.window->isVisible());
    QVERIFY(d.balloonTexts().isEmpty());
    // Searched without a name, so a message box of any kind below the window fails the case.
    QVERIFY(!d.window->findChild<QMessageBox *>());
}

void tst_DesktopShell::closeQuitsOnlyWithoutTray_data()
{
    QTest::addColumn<bool>("tray");
    QTest::addColumn<int>("loopResult");  // 7: the loop ran until the test ended it
    QTest::newRow("tray: close hides") << true << 7;
    // Quitting the application ends its running event loops with 0, so 0 here means that the close
    // really quit.
    QTest::newRow("no tray: close quits") << false << 0;
}

void tst_DesktopShell::closeQuitsOnlyWithoutTray()
{
    QFETCH(bool, tray);
    QFETCH(int, loopResult);
    Workspace workspace;
    VirtualHidBus bus;
    Desktop d(tray, &bus);
    d.window->showNormal();
    QEventLoop loop;
    // Queued so that the close happens inside loop.exec(); a quit before that would find no loop
    // to end.
    QTimer::singleShot(0, d.window.get(), [&] { d.window->uiControler->onClose(); });
    // The loop is the timer's context object, so the timer is dropped with it and cannot fire on a
    // dead loop after an early quit.
    QTimer::singleShot(1500, &loop, [&] { loop.exit(7); });
    QCOMPARE(loop.exec(), loopResult);
    QVERIFY(!d.window->isVisible());
}

void tst_DesktopShell::trayMenu_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("texts");
    // The empty string stands for the separator, whose text is empty. The ampersand remains
    // because text() returns the mnemonic marker too.
    QTest::newRow("English") << "English"
                             << QStringList{"Show", "Start at login", "Switch profiles by application", "Language",
                                            QString(), "Quit (&Q)"};
    QTest::newRow("Chinese") << "ChineseSimplified"
                             << QStringList{"显示", "登录时启动", "按应用切换配置", "语言", QString(), "退出"};
}

void tst_DesktopShell::trayMenu()
{
    QFETCH(QString, language);
    QFETCH(QStringList, texts);
    Workspace workspace;
    VirtualHidBus bus;
    Desktop d(true, &bus, language);
    QStringList seen;
    for (const QAction *a : d.window->trayIcon->contextMenu()->actions())
        seen << a->text();
    QCOMPARE(seen, texts);
    QMenu *languages = d.menuEntry("trayLanguage")->menu();
    QVERIFY(languages);
    QStringList choices;
    // The star puts label and check mark into one string, so a single comparison also proves that
    // only the current language is checked.
    for (const QAction *a : languages->actions())
        choices << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
    const QStringList expected = language == QLatin1String("English") ? QStringList{"English *", "简体中文"}
                                                                       : QStringList{"English", "简体中文 *"};
    QCOMPARE(choices, expected);
}

void tst_DesktopShell::showComesBackWithoutMouse()
{
    Workspace workspace;
    VirtualHidBus bus;
    Desktop d(true, &bus);
    QVERIFY(!d.window->isVisible());
    d.menuEntry("trayShow")->trigger();
    // Polls while events are processed, so the window may appear some time after the trigger.
    QTRY_VERIFY(d.window->isVisible());
}

void tst_DesktopShell::startAtLogin()
{
    Workspace workspace;
    VirtualHidBus bus;
    const QString entry = config.path() + QStringLiteral("/autostart/" QX4_APP_ID ".desktop");
    // Checked before anything is triggered: a failure returns here, so no entry is written outside
    // the temporary folder.
    QCOMPARE(autostart::entryPath(), entry);
    Desktop d(true, &bus);
    QAction *atLogin = d.menuEntry("trayStartAtLogin");
    QVERIFY(atLogin->isCheckable());
    QVERIFY(!atLogin->isChecked());  // off by default

    // Triggering a checkable action toggles it: this first trigger switches the entry on, and the
    // one on the second window switches it off.
    atLogin->trigger();
    QVERIFY(atLogin->isChecked());
    QCOMPARE(Workspace::read(entry), autostart::entryText(QCoreApplication::applicationFilePath()));
    QVERIFY(Workspace::read(entry).contains(
        ("\nExec=\"" + QCoreApplication::applicationFilePath() + "\" --hidden\n").toUtf8()));

    // A second window shows that the check mark follows the stored entry and not the state of the
    // first window's action.
    Desktop again(true, &bus);
    QVERIFY(again.menuEntry("trayStartAtLogin")->isChecked());
    again.menuEntry("trayStartAtLogin")->trigger();
    QVERIFY(!QFile::exists(entry));
}

void tst_DesktopShell::languageChoiceIsStored()
{
    Workspace workspace;
    VirtualHidBus bus;
    Desktop d(true, &bus);
    QList<QAction *> choices = d.menuEntry("trayLanguage")->menu()->actions();
    // Index 1 is Chinese; index 0 is English, which Desktop stored when it was built.
    choices[1]->trigger();
    QCOMPARE(QSettings(QStringLiteral("./modules/setting/apConfig.bin"), QSettings::IniFormat)
                 .value("common/language").toString(),
             QStringLiteral("ChineseSimplified"));
    // The next start speaks Chinese.
    Desktop next(true, &bus, QString());
    // The empty language passed to this Desktop keeps it from overwriting the stored choice. The
    // last menu entry is Quit, so its text shows which language was loaded.
    QCOMPARE(next.window->trayIcon->contextMenu()->actions().last()->text(), QStringLiteral("退出"));
    QVERIFY(next.menuEntry("trayLanguage")->menu()->actions()[1]->isChecked());
    // The other keys of the file keep their values.
    QCOMPARE(QSettings(QStringLiteral("./modules/setting/apConfig.bin"), QSettings::IniFormat)
                 .value("common/name1").toString(),
             QStringLiteral("QX4 Mouse Configurator"));
}

// Started without its runtime files, the scene reads report rate 0 and
// writes it back at power-on: the mouse must not get it.
void tst_DesktopShell::noRuntimeFilesSendNoInvalidRate()
{
    BridgeFixture f(false);
    QCOMPARE(f.view->ui_81H_GetReportRate().toInt(), 0);
    QTest::ignoreMessage(QtWarningMsg, "Report rate 0 is not 1, 2, 4 or 8 ms: not sent");
    f.view->ui_01H_SetReportRate(0);
    QCOMPARE(f.blocks(0x03), QList<std::vector<uint8_t>>());
    // Not only the rate block is missing: no report of any kind was sent.
    QCOMPARE(f.reportCount(), 0);
    // The counter-check: a valid 4 ms goes out as exactly one block, so the silence before came
    // from the value 0 and not from a link that cannot send.
    f.view->ui_01H_SetReportRate(4);
    QCOMPARE(f.blocks(0x03).size(), 1);
    QCOMPARE(f.blocks(0x03).at(0).at(2), uint8_t(4));  // opcode, 01, rate
}

// The cases build real widgets and so need the full application object, which this macro creates
// before running them.
QTEST_MAIN(tst_DesktopShell)
#include "tst_desktopshell.moc"
