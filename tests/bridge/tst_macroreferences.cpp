// Macros across profiles, end to end: the real scene on the real bridge over
// the in-process virtual mouse. Three profiles play macros on several
// buttons; after each delete, rename and import, every profile file's key
// definitions and names, and the mouse's key matrix and macro slots (the
// current profile at once, each other one once it is selected and written),
// name the right macro.

#include "BridgeFixture.h"
#include "FakeDialogs.h"

#include <QElapsedTimer>
#include <QJSValue>
#include <QQmlContext>
#include <QQuickItem>
#include <QSettings>
#include <QTest>

namespace {
// The window controller, as far as the scene calls it here.
class Controller : public QObject {
    Q_OBJECT
public slots:
    void onMinimize() {}
    void onClose() {}
    void onXChanged(int) {}
    void onYChanged(int) {}
    bool startSystemMove() { return false; }
};

using Assignments = QMap<int, QMap<int, QString>>;  // profile -> button -> macro

constexpr int defaults[16][4] = {
    {1, 0, 0xF0, 0}, {1, 0, 0xF1, 0}, {1, 0, 0xF2, 0}, {1, 0, 0xF4, 0}, {1, 0, 0xF3, 0}, {7, 0, 1, 0},
    {7, 0, 2, 0},    {0, 0, 0, 0},    {0, 0, 0, 0},    {0, 0, 0, 0},    {0, 0, 0, 0},    {0, 0, 0, 0},
    {0, 0, 0, 0},    {0, 0, 0, 0},    {4, 0, 1, 0},    {4, 0, 2, 0},
};

QString text(const QList<int> &numbers)
{
    QStringList t;
    for (int n : numbers)
        t << QString::number(n);
    return t.join(' ');
}

struct Scene {
    Scene()
    {
        f.view->setFileDialogs(&dialogs);
        f.view->rootContext()->setContextProperty("ui_View", f.view.get());
        f.view->rootContext()->setContextProperty("ui_Ctl", &controller);
        f.view->setSource(QUrl("qrc:/modules/qml/main"));
        root = f.view->rootObject();
        if (!root)
            return;
        editor = root->findChild<QObject *>("macroEditorMain");
        macroKey = root->findChild<QObject *>("macroKeyMain");
        mouseView = root->findChild<QObject *>("mouseMain");
        profilePage = root->findChild<QObject *>("profileMain");
        f.view->resetProfile(1);
        f.view->resetProfile(2);
        call(root, "initUI");
    }

    static QVariant call(QObject *o, const char *function, const QVariantList &a = {})
    {
        QVariant result;
        const QVariant x = a.value(0), y = a.value(1), z = a.value(2);
        bool ok = false;
        switch (a.size()) {
        case 0: ok = QMetaObject::invokeMethod(o, function, Q_RETURN_ARG(QVariant, result)); break;
        case 1: ok = QMetaObject::invokeMethod(o, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, x)); break;
        default:
            ok = QMetaObject::invokeMethod(o, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, x),
                                           Q_ARG(QVariant, y));
        }
        if (!ok)
            qFatal("scene function %s not called", function);
        return result.canConvert<QJSValue>() ? result.value<QJSValue>().toVariant() : result;
    }

    int macroIndex(const QString &name) { return int(call(editor, "macroNames").toStringList().indexOf(name)); }

    // A macro pressing and releasing one key, recorded as the user would.
    void record(const QString &name, int usage)
    {
        call(editor, "selectMacro", {macroIndex(name)});
        call(editor, "startRecord");
        call(editor, "detectKeyboard", {true, usage});
        call(editor, "detectKeyboard", {false, usage});
        call(editor, "stopRecord");
        keyOf[name] = usage;
    }

    void newMacro(const QString &expectedName, int usage)
    {
        call(editor, "newMacro");
        QCOMPARE(call(editor, "currentName").toString(), expectedName);
        record(expectedName, usage);
    }

    // Selects a profile on the profile page and closes it: the whole profile is written.
    void switchTo(int profile)
    {
        call(root, "profileSelected", {profile});
        call(root, "profileClosed");
        current = profile;
    }

    void assign(int button, const QString &macro)
    {
        mouseView->setProperty("selectKey", button);
        call(macroKey, "showUI");
        call(macroKey, "choose", {macroIndex(macro)});
        call(macroKey, "accept");
    }

    QList<int> definition(int profile, int button)
    {
        QList<int> d;
        for (const QVariant &v : f.view->profileSettings[profile]->value(QStringLiteral("keydefine_Kz3/%1").arg(button)).toList())
            d << v.toInt();
        return d;
    }

    static QList<int> expectedDefinition(const QMap<int, QString> &macros, int button)
    {
        if (macros.contains(button))
            return {9, 0, button + 1, 0};
        return {defaults[button][0], defaults[button][1], defaults[button][2], defaults[button][3]};
    }

    QByteArray block(const QString &macro) const
    {
        QByteArray b(128, 0);
        const int k = keyOf.value(macro);
        const int bytes[] = {0, 1, 1, k, 0x81, k};
        for (int i = 0; i < 6; ++i)
            b[i] = char(bytes[i]);
        return b;
    }

    // The files of all three profiles, then the mouse for the current one.
    void checkFiles(const Assignments &expected)
    {
        for (int p = 0; p < 3; ++p) {
            for (int b = 0; b < 16; ++b) {
                QCOMPARE(text(definition(p, b)), text(expectedDefinition(expected[p], b)));
                if (expected[p].contains(b)) {
                    const QString key = QStringLiteral("macro/%1").arg(b);
                    QCOMPARE(f.view->profileSettings[p]->value(key).toString(), expected[p][b]);
                }
            }
        }
    }

    void checkMouse(const QMap<int, QString> &macros)
    {
        QVERIFY(f.link.waitForTransfers());
        const auto page = f.mouse->keyMatrixPage(1);
        QVERIFY(page.has_value());
        for (int b = 0; b < 16; ++b) {
            if (b == 8)
                continue;  // the mouse's own slot
            QList<int> sent;
            for (int i = 0; i < 4; ++i)
                sent << int((*page)[4 * b + i]);
            QCOMPARE(text(sent), text(expectedDefinition(macros, b)));
        }
        for (auto it = macros.cbegin(); it != macros.cend(); ++it) {
            const auto slot = f.mouse->macroSlot(uint8_t(it.key() + 1));
            QVERIFY2(slot.has_value(), qPrintable(it.value()));
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(slot->data()), int(slot->size())), block(it.value()));
        }
    }

    void checkAll(const Assignments &expected)
    {
        checkFiles(expected);
        if (QTest::currentTestFailed())
            return;
        checkMouse(expected[current]);
        const int back = current;
        for (int p = 0; p < 3 && !QTest::currentTestFailed(); ++p) {
            if (p == back)
                continue;
            switchTo(p);
            checkMouse(expected[p]);
        }
        switchTo(back);
    }

    BridgeFixture f;
    FakeDialogs dialogs;
    Controller controller;
    QObject *root = nullptr;
    QObject *editor = nullptr;
    QObject *macroKey = nullptr;
    QObject *mouseView = nullptr;
    QObject *profilePage = nullptr;
    QMap<QString, int> keyOf;
    int current = 0;
};
}  // namespace

class tst_MacroReferences : public QObject {
    Q_OBJECT
private slots:
    void stepsAcrossProfiles_data();
    void stepsAcrossProfiles();
    void recordedDelaysFollowRealTime();
};

// Each step: what to do, then the expected assignments of profiles 0 to 2.
struct Step {
    QString action;  // "delete M", "rename M N", "edit M usage", "export P", "import P", "select P"
    Assignments expected;
};
Q_DECLARE_METATYPE(QList<Step>)

void tst_MacroReferences::stepsAcrossProfiles_data()
{
    QTest::addColumn<QList<Step>>("steps");
    // Profile 0: buttons 1, 3, 4; profile 1: 2, 3, 5; profile 2: 1, 4.
    const Assignments start{{0, {{1, "Macro_0"}, {3, "Macro_1"}, {4, "Macro_2"}}},
                            {1, {{2, "Macro_1"}, {3, "Macro_2"}, {5, "Macro_3"}}},
                            {2, {{1, "Macro_3"}, {4, "Macro_1"}}}};
    Assignments a = start;

    Assignments unusedGone = start;
    Assignments firstGone = start;
    firstGone[0].remove(1);
    Assignments usedEverywhereGone = firstGone;
    usedEverywhereGone[0].remove(3);
    usedEverywhereGone[1].remove(2);
    usedEverywhereGone[2].remove(4);
    QTest::newRow("delete: the unused last, the first, then one used in every profile")
        << QList<Step>{{"delete Macro_4", unusedGone}, {"delete Macro_0", firstGone},
                       {"select 1", firstGone}, {"delete Macro_1", usedEverywhereGone}};

    Assignments renamed = start;
    renamed[0][4] = "Combo";
    renamed[1][3] = "Combo";
    Assignments renamedThenGone = renamed;
    renamedThenGone[1].remove(5);
    renamedThenGone[2].remove(1);
    QTest::newRow("rename, then delete another, then edit the renamed one")
        << QList<Step>{{"rename Macro_2 Combo", renamed}, {"select 2", renamed},
                       {"delete Macro_3", renamedThenGone}, {"edit Combo 30", renamedThenGone}};

    // Profile 1 exported, Macro_3 then edited, the export taken into profile 2:
    // the stored Macro_3 stays with profile 1, the imported one is Macro_3_1.
    Assignments imported = start;
    imported[2] = {{2, "Macro_1"}, {3, "Macro_2"}, {5, "Macro_3_1"}};
    Assignments importedThenGone = imported;
    importedThenGone[1].remove(5);
    QTest::newRow("import beside a changed macro of the same name, then delete the stored one")
        << QList<Step>{{"export 1", start}, {"edit Macro_3 25", start}, {"select 2", start},
                       {"import 2", imported}, {"delete Macro_3", importedThenGone}};
}

void tst_MacroReferences::stepsAcrossProfiles()
{
    QFETCH(QList<Step>, steps);
    Scene s;
    QVERIFY(s.root);
    QVERIFY(s.editor && s.macroKey && s.mouseView && s.profilePage);
    s.newMacro("Macro_0", 0x04);
    s.newMacro("Macro_1", 0x05);
    s.newMacro("Macro_2", 0x06);
    s.newMacro("Macro_3", 0x07);
    s.newMacro("Macro_4", 0x08);
    const QList<std::pair<int, QList<std::pair<int, QString>>>> setup{
        {0, {{1, "Macro_0"}, {3, "Macro_1"}, {4, "Macro_2"}}},
        {1, {{2, "Macro_1"}, {3, "Macro_2"}, {5, "Macro_3"}}},
        {2, {{1, "Macro_3"}, {4, "Macro_1"}}}};
    for (const auto &[profile, buttons] : setup) {
        s.switchTo(profile);
        for (const auto &[button, macro] : buttons)
            s.assign(button, macro);
    }
    s.switchTo(0);

    const QString exported = s.f.workspace.root.path() + "/profile.pf";
    for (const Step &step : steps) {
        const QStringList words = step.action.split(' ');
        const QString &verb = words.first();
        if (verb == "delete") {
            Scene::call(s.editor, "selectMacro", {s.macroIndex(words[1])});
            Scene::call(s.editor, "deleteMacro");
            QCOMPARE(s.macroIndex(words[1]), -1);
        } else if (verb == "rename") {
            Scene::call(s.editor, "renameMacro", {s.macroIndex(words[1]), words[2]});
            s.keyOf[words[2]] = s.keyOf.value(words[1]);
        } else if (verb == "edit") {
            s.record(words[1], words[2].toInt());
        } else if (verb == "select") {
            s.switchTo(words[1].toInt());
        } else if (verb == "export") {
            s.switchTo(words[1].toInt());
            s.dialogs.saveAnswer = exported;
            Scene::call(s.profilePage, "exportProfile");
            QVERIFY(QFile::exists(exported));
            s.keyOf["Macro_3_1"] = s.keyOf.value("Macro_3");
            s.switchTo(0);
        } else if (verb == "import") {
            s.switchTo(words[1].toInt());
            s.dialogs.openAnswer = exported;
            Scene::call(s.profilePage, "importProfile");
        }
        s.checkAll(step.expected);
        if (QTest::currentTestFailed())
            qWarning() << "after" << step.action;
        QVERIFY(!QTest::currentTestFailed());
    }
}

// Key events injected through the bridge at known times, with "Rec Time" on:
// each stored delay is within one 10 ms unit of the real gap, however the
// event loop was kept busy meanwhile.
void tst_MacroReferences::recordedDelaysFollowRealTime()
{
    Scene s;
    QVERIFY(s.root);
    // "Rec Time" is ticked in the manager, so it is open, as for the user.
    Scene::call(s.editor, "open");
    Scene::call(s.editor, "newMacro");
    s.editor->findChild<QObject *>("delayRecord")->setProperty("checked", true);
    Scene::call(s.editor, "startRecord");
    const QList<std::pair<bool, int>> events{{true, 0x04}, {false, 0x04}, {true, 0x05}, {false, 0x05}};
    const QList<int> waits{430, 20, 1250};
    QElapsedTimer clock;
    QList<qint64> sentAt;
    for (int i = 0; i < events.size(); ++i) {
        if (i > 0) {
            // Busy, not idle: a timer counting ticks would fall behind here.
            QElapsedTimer busy;
            busy.start();
            while (busy.elapsed() < waits.at(i - 1))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // The gap is taken where the scene takes it: when the key is handled.
        s.f.view->sendKeyboardEvent(events.at(i).first, events.at(i).second);
        QCoreApplication::sendPostedEvents();
        if (i == 0)
            clock.start();
        sentAt << clock.elapsed();
    }
    Scene::call(s.editor, "stopRecord");
    const QStringList stored = s.f.view->loadMacroIni(Scene::call(s.editor, "currentName")).mid(0, 7);
    QCOMPARE(stored.size(), 7);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(stored.at(2 * i + 1).startsWith("0,"));
        const int delay = stored.at(2 * i + 1).mid(2).toInt();
        const qint64 gap = sentAt.at(i + 1) - sentAt.at(i);
        QVERIFY2(qAbs(delay - gap) <= 10, qPrintable(QStringLiteral("delay %1 ms for a gap of %2 ms").arg(delay).arg(gap)));
        QCOMPARE(delay % 10, 0);
    }
    QCOMPARE(stored.at(0), QStringLiteral("1,A"));
    QCOMPARE(stored.at(6), QStringLiteral("2,B"));
}

QTEST_MAIN(tst_MacroReferences)
#include "tst_macroreferences.moc"
