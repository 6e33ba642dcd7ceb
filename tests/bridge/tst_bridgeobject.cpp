// The bridge as the scene sees it: its meta-object with the 64 slots in their
// order, calls made by name from script with the scene's value types, the
// scene entry points it invokes, and the link's busy token.

#include "BridgeFixture.h"

#include <QFocusEvent>
#include <QJSEngine>
#include <QMetaMethod>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

class tst_BridgeObject : public QObject {
    Q_OBJECT
private slots:
    void slotTable();
    void scriptCalls();
    void sceneEntryPoints();
    void busyTokenAndFocus();
};

void tst_BridgeObject::slotTable()
{
    // Signatures stand in the normalised form that methodSignature() returns, without spaces,
    // const or references. The lists are compared element by element, so a slot that moves to
    // another place fails just like one that is missing.
    QStringList expected = {
        "initUI()", "runUI()", "getLang()", "getProfile()", "setProfile(QVariant)", "clearHidBusy()",
        "loadProfile(int)", "loadProfileMacroData(int)", "saveProfile(int,QStringList)", "resetProfile(int)",
        "copyProfile(int,int)", "getGlobalStrings(QVariant,QString)", "createMacroIni(QVariant,QVariant)",
        "updataNameList(QVariant,QStringList)", "modifyMacroName(QVariant,QVariant)", "isMacroUse(QVariant)",
        "deleteMacroIni(QVariant)", "getNameList(QVariant)", "saveMacroIni(QVariant,QStringList,QVariantList,QVariant)",
        "sendMacroData(QVariantList,QVariant)", "loadMacroIni(QVariant)", "loadMacroType(QVariant)",
        "loadMacroIndex(QVariant)", "setMacroIndex(QVariant,QVariant)", "getKeydefine(QVariant)",
        "changeMacroFileIndex(QVariant)", "saveGundata(QVariantList)", "modifyGundata(QVariant,QVariantList)",
        "getGunData(QVariant)", "getXYSensitive(QVariant)", "getselectGun(QVariant)",
        "setXYSensitive(QVariant,QVariant)", "setSelectGun(QVariant,QVariant)", "setMacroKey(int,QVariant)",
        "getMacroKey(int)", "ui_01H_SetReportRate(uchar)", "ui_02H_SetCurrentProfile(int)",
        "ui_03H_SetKeyboardoption(uchar,uchar,uchar,uchar)", "ui_04H_SetGunData(uchar,uchar,uchar,uchar,uchar)",
        "mouseSetXYSensitive(QVariant,QVariant)", "ui_81H_GetReportRate()", "ui_83H_GetKeyboardoption()",
        "setAcceleration(bool)", "setCursorSpeed(uint)", "setVerticalScrollLines(uint)", "setDoubleClickSpeed(uint)",
        "ui_0DH_SetRGBLedEffect(uchar,uchar,uchar,QVariantList)", "mouseSetColor(uchar,QVariantList)",
        "ui_11H_SetDPISet(uchar,QVariantList,QVariantList,QVariantList)", "ui_11H_SetDPISelect(QVariantList)",
        "mouseSetKeyMatrix(QVariantList)", "ui_12H_SetGunKeyMatrix(QVariantList)", "getAcceleration()",
        "getCursorSpeed()", "getVerticalScrollLines()", "getDoubleClickSpeed()", "ui_8BH_GetCurrentDPIStage()",
        "ui_8DH_GetRGBLedEffect()", "ui_90H_GetLED8StageColor(uchar)", "openUpdateExe()", "ui_91H_GetDPISet()",
        "ui_91H_GetDPISelect()", "mouseSetProfile(uint)", "mouseReadProfile(uint)"};
    // Counts the literal list before more is appended, so that an entry lost while editing it is
    // noticed here.
    QCOMPARE(expected.size(), 64);
    // This program's own slots follow the original set.
    expected << QStringList{"transfersPending()", "monotonicTime()", "hasDesktopScrollLines()", "setKeyCapture(bool)",
                            "fireModeEntryShown()", "appBindings()", "bindApp(QString,int)", "unbindApp(QString)",
                            "recentApps()", "autoSwitch()", "setAutoSwitch(bool)", "appFollowAvailable()"};
    const QMetaObject &mo = myQQuickView::staticMetaObject;
    QCOMPARE(QByteArray(mo.className()), QByteArray("myQQuickView"));
    QStringList declared;
    // methodOffset() skips the inherited methods. Any signal or invokable declared in the class
    // itself would fail the type check.
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const QMetaMethod m = mo.method(i);
        QCOMPARE(m.methodType(), QMetaMethod::Slot);
        QCOMPARE(m.access(), QMetaMethod::Public);
        declared << QString::fromLatin1(m.methodSignature());
    }
    QCOMPARE(declared, expected);
    // Must precede the view, which is then built and destroyed while the temporary folder is the
    // working directory.
    Workspace ws;
    myQQuickView view;
    QCOMPARE(view.qt_metacast("myQQuickView"), static_cast<void *>(&view));
}

void tst_BridgeObject::scriptCalls()
{
    BridgeFixture f;
    QJSEngine engine;
    // The view has no parent, so the engine would otherwise take ownership and its garbage
    // collector could delete an object that the fixture's unique_ptr also deletes.
    QJSEngine::setObjectOwnership(f.view.get(), QJSEngine::CppOwnership);
    engine.globalObject().setProperty("ui_View", engine.newQObject(f.view.get()));
    auto run = [&](const QString &code) {
        const QJSValue v = engine.evaluate(code);
        if (v.isError())
            qWarning() << code << v.toString();
        return v;
    };
    QVERIFY(run("ui_View.getLang() === 'English'").toBool());
    run("ui_View.ui_01H_SetReportRate(4)");
    // The command only queues its write, so the mouse may be read only after the queue has
    // drained.
    f.settle();
    QCOMPARE(int(f.mouse->reportRate()), 4);
    run("ui_View.ui_11H_SetDPISet(7, [1,2,3,4,5,6,7,8], [400,800,1600,3200,6400,12800,16000,200],"
        " [1,1,1,1,0,0,0,0])");
    f.settle();
    // Byte 100 has one bit per stage flag: the first four flags are 1, giving 0x0F. Byte 82 marks
    // the stages from 12800 up, here indexes 5 and 6, so 0x20 + 0x40 = 0x60.
    QCOMPARE(int(f.mouse->profileBlock(1)[100]), 0x0F);
    QCOMPARE(int(f.mouse->profileBlock(1)[82]), 0x60);
    QCOMPARE(run("ui_View.ui_91H_GetDPISet()[5]").toInt(), 12800);
    // Sixteen numbers padded with 48 zeros make 64, four for each of 16 slots. Slot 3 is numbers
    // 12 to 15, hence "0 0 4 0" below.
    run("ui_View.mouseSetKeyMatrix([1,0,240,0, 1,0,241,0, 1,0,242,0, 0,0,4,0].concat(new Array(48).fill(0)))");
    QCOMPARE(run("ui_View.getKeydefine(3).join(' ')").toString(), QStringLiteral("0 0 4 0"));
    QCOMPARE(run("ui_View.updataNameList(2, ['Standard0'])").toBool(), true);
    QCOMPARE(run("ui_View.getNameList(2).length").toInt(), 2);
    QCOMPARE(run("parseInt(ui_View.getProfile())").toInt(), 0);
    // The loose == accepts the text "4" as well as the number.
    QCOMPARE(run("ui_View.getXYSensitive(0) == 4").toBool(), true);
    run("ui_View.setCursorSpeed(11)");  // whatever the desktop does, the level is stored
    QCOMPARE(run("ui_View.getCursorSpeed()").toInt(), 11);
    QCOMPARE(run("ui_View.sendMacroData([0,1,10,4,129,4,0,0], 0)").toBool(), true);
    f.settle();
    QVERIFY(f.mouse->macroSlot(1).has_value());

    // No language setting: the scene gets undefined.
    Workspace::write("./modules/setting/apConfig.bin", "");
    // Built after the setting file was emptied; the fixture's view was constructed before that and
    // does not serve for this case.
    myQQuickView bare;
    engine.globalObject().setProperty("bare", engine.newQObject(&bare));
    // This view lives on the stack, so the engine must never delete it.
    QJSEngine::setObjectOwnership(&bare, QJSEngine::CppOwnership);
    QVERIFY(run("bare.getLang()").isUndefined());
    QVERIFY(!run("bare.getLang() == 'ChineseSimplified'").toBool());
}

void tst_BridgeObject::sceneEntryPoints()
{
    Workspace ws;
    // Each function only records its name and arguments, which makes both the calls and their
    // order visible. The scene's function for runUI() is called run.
    Workspace::write("scene.qml",
                     "import QtQuick\n"
                     "Item {\n"
                     "  property var calls: []\n"
                     "  function initUI() { calls.push('initUI') }\n"
                     "  function run() { calls.push('run') }\n"
                     "  function detectKeyboard(isDown, usbCode) { calls.push('kb ' + isDown + ' ' + usbCode) }\n"
                     "  function detectMouse(isDown, code, x, y) { calls.push('ms ' + isDown + ' ' + code + ' ' + x + ' ' + y) }\n"
                     "}\n");
    myQQuickView view;
    view.setSource(QUrl::fromLocalFile(QDir::current().absoluteFilePath("scene.qml")));
    QVERIFY2(view.rootObject(), qPrintable(view.errors().isEmpty() ? QString() : view.errors().first().toString()));
    view.initUI();
    view.runUI();
    view.sendKeyboardEvent(true, 0x04);
    // The negative coordinate reaches the scene as an unsigned 32-bit number: -1 becomes
    // 4294967295.
    view.sendMouseEvent(false, 0xF0, -1, 20);
    // Queued: nothing has run yet.
    QCOMPARE(view.rootObject()->property("calls").toStringList(), QStringList());
    // Turns the event loop until the queued calls have run, and checks that they ran in the order
    // they were made.
    QTRY_COMPARE(view.rootObject()->property("calls").toStringList(),
                 (QStringList{"initUI", "run", "kb true 4", "ms false 240 4294967295 20"}));
}

void tst_BridgeObject::busyTokenAndFocus()
{
    BridgeFixture f;
    // False means that a command holds the link. The first clearHidBusy() gives it back, and a
    // second one on an idle link changes nothing.
    f.link.commandIdle = false;
    f.view->clearHidBusy();
    QVERIFY(f.link.commandIdle);
    f.view->clearHidBusy();
    QVERIFY(f.link.commandIdle);
    f.view->mouseSetXYSensitive(40, 60);
    f.settle();
    QCOMPARE(int(f.mouse->profileBlock(1)[74]), 40);

    QFocusEvent event(QEvent::FocusIn);
    // An event starts out accepted, so it is ignored first; only the view's own handling can then
    // make the check below pass.
    event.ignore();
    QCoreApplication::sendEvent(f.view.get(), &event);
    QVERIFY(event.isAccepted());
}

QTEST_MAIN(tst_BridgeObject)
#include "tst_bridgeobject.moc"
