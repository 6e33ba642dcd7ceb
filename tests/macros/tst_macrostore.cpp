// Macro files, the plain-name rule, macro references across profiles and the
// download of a macro block to the virtual mouse.

#include "BridgeFixture.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSettings>
#include <QTest>
#include <QThread>

namespace {
// The path is relative to the current directory, so it is of use while a Workspace exists.
QString macroFile(const QString &name)
{
    return "./modules/macro/" + name + ".bin";
}

// Profiles count from 0 in the code and from 1 on disk: profile 0 is p1.bin and profile 9 is
// p10.bin.
QString profilePath(int p)
{
    return QStringLiteral("./modules/setting/p%1.bin").arg(p + 1);
}

// Assigns in profile p the given key definitions (button -> k0, k1, k2) and
// macro names, leaving the other buttons deactivated.
void setButtons(myQQuickView &view, int p, const QList<std::array<int, 4>> &defs)
{
    // The profile stays current after the return; callers rely on that when they call setMacroKey
    // next.
    view.ui_02H_SetCurrentProfile(p);
    // Four values for each of 16 buttons, as doubles. An entry {3, 9, 4, 0} gives 9, 0, 4, 0 at
    // positions 12 to 15: the second value is fixed at 0, and the entry's last two numbers go to
    // the third and fourth. The button must lie in 0 to 15.
    QVariantList keys(64, 0.0);
    for (const auto &d : defs) {
        keys[4 * d[0]] = double(d[1]);
        keys[4 * d[0] + 1] = 0.0;
        keys[4 * d[0] + 2] = double(d[2]);
        keys[4 * d[0] + 3] = double(d[3]);
    }
    view.mouseSetKeyMatrix(keys);
}

// The stored definition as text, such as "9 0 2 0", read from the profile's settings and not
// through the view's current profile.
QString definition(myQQuickView &view, int p, int button)
{
    return view.profileSettings[p]->value(QStringLiteral("keydefine_Kz3/%1").arg(button)).toStringList().join(' ');
}
}  // namespace

// The tests declare the workspace before the view. C++ destroys locals in reverse order, so the
// view is gone before its workspace.
class tst_MacroStore : public QObject {
    Q_OBJECT
private slots:
    void macroFileLifecycle();
    void hostileNames_data();
    void hostileNames();
    void whereMacrosAreUsed();
    void renameMacro();
    void renameOntoADeletedName();
    void deleteResetsItsButtonsEverywhere();
    void sendMacroData_data();
    void sendMacroData();
    void monotonicTimeMoves();
};

void tst_MacroStore::macroFileLifecycle()
{
    Workspace ws;
    myQQuickView view;
    QCOMPARE(view.createMacroIni("Macro_0", 3.0), QVariant(true));
    QCOMPARE(Workspace::read(macroFile("Macro_0")), QByteArray("[config]\ndid=-1\nindex=3\nrepeat=1\ntotal=0\n"));
    // The list holds the actions followed by the repeat count, so a new macro without actions
    // gives just "1".
    QCOMPARE(view.loadMacroIni("Macro_0"), QStringList{"1"});
    QCOMPARE(view.loadMacroType("Macro_0").toInt(), -1);
    QCOMPARE(view.loadMacroIndex("Macro_0").toUInt(), 3u);

    // Saving replaces the actions and the repeat count and keeps did and index. The values of the
    // third argument do not appear in the file.
    QCOMPARE(view.saveMacroIni("Macro_0", {"1,A", "0,100", "2,A"}, {0, 1, 10, 4}, 5.0), QVariant(true));
    QCOMPARE(Workspace::read(macroFile("Macro_0")),
             QByteArray("[config]\ndid=-1\nindex=3\nrepeat=5\ntotal=3\n\n[macro]\n0=\"1,A\"\n1=\"0,100\"\n2=\"2,A\"\n"));
    QCOMPARE(view.loadMacroIni("Macro_0"), (QStringList{"1,A", "0,100", "2,A", "5"}));

    // Fewer actions remove the surplus; none leave no "macro" keys.
    view.saveMacroIni("Macro_0", {"1,B"}, {}, 1);
    QCOMPARE(view.loadMacroIni("Macro_0"), (QStringList{"1,B", "1"}));
    // Looks for key 1. The remaining line is 0="1,B", which does not contain this pattern.
    QVERIFY(!Workspace::read(macroFile("Macro_0")).contains("1=\""));
    view.saveMacroIni("Macro_0", {}, {}, 2);
    QCOMPARE(Workspace::read(macroFile("Macro_0")), QByteArray("[config]\ndid=-1\nindex=3\nrepeat=2\ntotal=0\n"));

    // Creating again resets the count; the old actions stay until the next save.
    view.saveMacroIni("Macro_0", {"1,C", "2,C"}, {}, 1);
    // Creating sets total to 0 but leaves the [macro] section alone. Loading goes by total, so the
    // old actions are in the file and yet not returned.
    view.createMacroIni("Macro_0", 7);
    QCOMPARE(view.loadMacroIni("Macro_0"), QStringList{"1"});
    QVERIFY(Workspace::read(macroFile("Macro_0")).contains("0=\"1,C\""));
    view.setMacroIndex("Macro_0", 4);
    QCOMPARE(view.loadMacroIndex("Macro_0").toInt(), 4);

    // A file announcing absurd totals is read to a bound, not to exhaustion.
    Workspace::write(macroFile("Big"), "[config]\ntotal=2000000000\nrepeat=1\n[macro]\n0=\"1,A\"\n");
    const QStringList big = view.loadMacroIni("Big");
    QCOMPARE(big.first(), QStringLiteral("1,A"));
    QCOMPARE(big.at(1), QStringLiteral("0"));  // absent entries read "0"
    // Leaves room for 4096 actions and the repeat count after them.
    QVERIFY(big.size() <= 4097);

    // Missing files.
    QCOMPARE(view.saveMacroIni("None", {"1,A"}, {}, 1), QVariant(false));
    QCOMPARE(view.loadMacroIni("None"), QStringList());
    QCOMPARE(view.loadMacroType("None"), QVariant(0));
    QCOMPARE(view.loadMacroIndex("None"), QVariant(0));
    // Setting an index on a missing macro must not bring its file into being.
    view.setMacroIndex("None", 2);
    QVERIFY(!QFile::exists(macroFile("None")));
    QCOMPARE(view.deleteMacroIni("Macro_0"), QVariant(true));
    QCOMPARE(view.deleteMacroIni("Macro_0"), QVariant(false));
    QVERIFY(!QFile::exists(macroFile("Macro_0")));
}

void tst_MacroStore::hostileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "../evil";
    QTest::newRow("two parents") << "../../evil";
    QTest::newRow("three parents") << "../../../evil";
    QTest::newRow("backslash") << "..\\evil";
    QTest::newRow("slash inside") << "sub/evil";
    QTest::newRow("absolute") << "/tmp/evil";
    QTest::newRow("drive") << "C:evil";
    QTest::newRow("dot") << ".";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("empty") << "";
    QTest::newRow("260 characters") << QString(260, QLatin1Char('m'));
    // The limit counts bytes, not characters: 86 characters of 3 bytes in UTF-8 are 258, before
    // ".bin" is added.
    QTest::newRow("86 CJK characters") << QString(86, QChar(0x5B8F));
    // With ".bin" this makes 249 bytes, below the 255 that common file systems allow, and it is
    // refused all the same. renameMacro shows that 243 bytes are accepted.
    QTest::newRow("one byte beyond the file-name limit") << QString(245, QLatin1Char('m'));
}

void tst_MacroStore::hostileNames()
{
    QFETCH(QString, name);
    Workspace ws;
    // Files a hostile name could reach if it were used as a path.
    Workspace::write("./modules/evil.bin", "[config]\ntotal=0\n");
    // What the name ".." would become once ".bin" is appended; the next file is what the empty
    // name would become. They exist so that a load or delete by such a name would find something.
    Workspace::write("./modules/macro/...bin", "[config]\ntotal=0\n");
    Workspace::write("./modules/macro/.bin", "[config]\ntotal=0\n");
    myQQuickView view;
    view.createMacroIni("Good", 0);
    // Taken after "Good" exists and before the first bad name is used, so a file created, removed
    // or moved by the calls below shows as a difference.
    const QStringList files = ws.allFiles();
    const QByteArray good = Workspace::read(macroFile("Good"));

    QCOMPARE(view.createMacroIni(name, 1), QVariant(false));
    QCOMPARE(view.saveMacroIni(name, {"1,A"}, {}, 1), QVariant(false));
    QCOMPARE(view.loadMacroIni(name), QStringList());
    QCOMPARE(view.loadMacroType(name), QVariant(0));
    QCOMPARE(view.loadMacroIndex(name), QVariant(0));
    // This call returns nothing to compare; the file list and contents below show that it had no
    // effect.
    view.setMacroIndex(name, 9);
    QCOMPARE(view.deleteMacroIni(name), QVariant(false));
    // The bad name is tried as the new name and then as the old one, since both become paths.
    QCOMPARE(view.modifyMacroName("Good", name), QVariant(false));
    QCOMPARE(view.modifyMacroName(name, "Other"), QVariant(false));

    QCOMPARE(ws.allFiles(), files);
    QCOMPARE(Workspace::read(macroFile("Good")), good);
    QCOMPARE(Workspace::read("./modules/evil.bin"), QByteArray("[config]\ntotal=0\n"));
}

void tst_MacroStore::whereMacrosAreUsed()
{
    // Only the current profile's buttons that play the macro: the other
    // profiles' buttons get their macros when their profile is written.
    Workspace ws;
    myQQuickView view;
    for (int p : {0, 1, 5}) {
        // The third number is the button plus 1: button 3 plays slot 4. Button 2 is given last to
        // show that the answers come in button order.
        setButtons(view, p, {{3, 9, 4, 0}, {5, 9, 6, 0}, {11, 9, 12, 0}, {2, 9, 3, 0}});
        // Goes to the profile that setButtons has just made current.
        view.setMacroKey(3, "M");
        view.setMacroKey(5, "Other");
        view.setMacroKey(11, p == 5 ? "M" : "Other");
        view.setMacroKey(2, "M");
        // A name under a button that plays no macro is no use of it.
        view.setMacroKey(7, "M");
    }
    view.ui_02H_SetCurrentProfile(5);
    // The answer starts with "Name", also when no button uses the macro, and the buttons follow in
    // ascending order.
    QCOMPARE(view.isMacroUse("M"), (QStringList{"Name", "2", "3", "11"}));
    view.ui_02H_SetCurrentProfile(1);
    QCOMPARE(view.isMacroUse("M"), (QStringList{"Name", "2", "3"}));
    QCOMPARE(view.isMacroUse("Other"), (QStringList{"Name", "5", "11"}));
    QCOMPARE(view.isMacroUse("Nobody"), QStringList{"Name"});
    view.ui_02H_SetCurrentProfile(2);
    // Profile 2 was not set up, so the uses in profiles 0, 1 and 5 must not appear.
    QCOMPARE(view.isMacroUse("M"), QStringList{"Name"});
    view.ui_02H_SetCurrentProfile(5);
    QCOMPARE(view.getMacroKey(11).toString(), QStringLiteral("M"));
    // The stored name can still be read although isMacroUse skips this button, which plays no
    // macro. A button without a name gives 0.
    QCOMPARE(view.getMacroKey(7).toString(), QStringLiteral("M"));
    QCOMPARE(view.getMacroKey(12), QVariant(0));
}

void tst_MacroStore::renameMacro()
{
    Workspace ws;
    myQQuickView view;
    view.createMacroIni("Old", 0);
    view.saveMacroIni("Old", {"1,A", "2,A"}, {}, 1);
    view.createMacroIni("Taken", 1);
    for (int p : {0, 2, 5, 6, 9}) {
        setButtons(view, p, {{1, 9, 2, 0}, {2, 9, 3, 0}});
        view.setMacroKey(1, "Old");
        view.setMacroKey(2, "Taken");
    }
    // Collects the name under one button from all ten profiles, with an empty string where none is
    // stored, so one comparison covers changed and unchanged profiles.
    const auto names = [&](int button) {
        QStringList found;
        for (int p = 0; p < 10; ++p)
            found << view.profileSettings[p]->value(QStringLiteral("macro/%1").arg(button)).toString();
        return found;
    };

    // Onto an existing macro: refused, nothing changes.
    QCOMPARE(view.modifyMacroName("Old", "Taken"), QVariant(false));
    QCOMPARE(names(1), (QStringList{"Old", "", "Old", "", "", "Old", "Old", "", "", "Old"}));
    QVERIFY(QFile::exists(macroFile("Old")));

    // Every profile, the ones the scene lists and the others alike.
    QCOMPARE(view.modifyMacroName("Old", "New"), QVariant(true));
    QVERIFY(!QFile::exists(macroFile("Old")));
    QCOMPARE(view.loadMacroIni("New"), (QStringList{"1,A", "2,A", "1"}));
    QCOMPARE(names(1), (QStringList{"New", "", "New", "", "", "New", "New", "", "", "New"}));
    QCOMPARE(names(2), (QStringList{"Taken", "", "Taken", "", "", "Taken", "Taken", "", "", "Taken"}));
    for (int p : {0, 2, 5, 6, 9}) {
        // Renaming changes the name under the button and leaves the definition alone; the slot
        // belongs to the button, not to the name.
        QCOMPARE(definition(view, p, 1), QStringLiteral("9 0 2 0"));
        view.ui_02H_SetCurrentProfile(p);
        QCOMPARE(view.isMacroUse("New"), (QStringList{"Name", "1"}));
    }

    QCOMPARE(view.modifyMacroName("Missing", "Other"), QVariant(false));
    QVERIFY(!QFile::exists(macroFile("Other")));
    // A name whose file name would not fit is refused, and nothing moves.
    const QString tooLong = QString(82, QChar(0x5B8F));
    // 82 characters of 3 bytes are 246 bytes and are refused; 81 are 243 and are accepted.
    QCOMPARE(view.modifyMacroName("New", tooLong), QVariant(false));
    QVERIFY(QFile::exists(macroFile("New")));
    QCOMPARE(names(1).first(), QStringLiteral("New"));
    const QString fits = QString(81, QChar(0x5B8F));
    QCOMPARE(view.modifyMacroName("New", fits), QVariant(true));
    // Saving under the longest name accepted for this character shows that the file can be
    // rewritten there and not just moved.
    QCOMPARE(view.saveMacroIni(fits, {"1,B"}, {}, 2), QVariant(true));
    QCOMPARE(view.loadMacroIni(fits), (QStringList{"1,B", "2"}));
}

void tst_MacroStore::renameOntoADeletedName()
{
    // Two macros of equal size, last written within the same millisecond:
    // after deleting the second and renaming the first onto its name, the
    // first's actions load.
    Workspace ws;
    myQQuickView view;
    view.createMacroIni("A", 0);
    view.saveMacroIni("A", {"1,A"}, {}, 1);
    view.createMacroIni("B", 0);
    view.saveMacroIni("B", {"1,B"}, {}, 1);
    // Loading B here matters: QSettings keeps parsed files in memory and notices a change by size
    // and modification time. Once A's file takes B's name with both equal, B's old actions could
    // come back from memory.
    QCOMPARE(view.loadMacroIni("B"), (QStringList{"1,B", "1"}));
    const QDateTime written = QFileInfo(macroFile("B")).lastModified();
    {
        // The inner scope closes the file before it is renamed. Setting the time needs an open
        // file.
        QFile a(macroFile("A"));
        QVERIFY(a.open(QIODevice::ReadWrite));
        QVERIFY(a.setFileTime(written, QFileDevice::FileModificationTime));
    }
    QCOMPARE(view.deleteMacroIni("B"), QVariant(true));
    QCOMPARE(view.modifyMacroName("A", "B"), QVariant(true));
    QCOMPARE(view.loadMacroIni("B"), (QStringList{"1,A", "1"}));
}

void tst_MacroStore::deleteResetsItsButtonsEverywhere()
{
    BridgeFixture f;
    myQQuickView &view = *f.view;
    view.createMacroIni("Gone", 0);
    view.createMacroIni("Kept", 1);
    // Button, function, slot byte, byte 3; then the name under the button.
    for (int p = 0; p < 10; ++p) {
        // Button 3 has function 1, not 9, so it plays no macro although it gets a name below.
        setButtons(view, p, {{0, 9, 1, 0}, {1, 9, 2, 0}, {3, 1, 2, 7}, {9, 9, 10, 0}, {14, 9, 15, 2}});
        view.setMacroKey(0, "Gone");
        view.setMacroKey(1, "Kept");
        view.setMacroKey(3, "Gone");  // left from an earlier macro: no use
        view.setMacroKey(9, "Gone");
        view.setMacroKey(14, "Gone");
    }
    // An older file whose slot byte drifted (button 4 on slot 4) and a
    // button with no name of its own, found through its slot byte.
    view.profileSettings[2]->setValue("keydefine_Kz3/4", QVariantList{9, 1, 4, 0});
    view.profileSettings[2]->setValue("macro/4", "Kept");
    // Slot 1 belongs to button 0, named "Gone". Without a name of its own, button 6 plays that
    // macro and must be reset with it.
    view.profileSettings[2]->setValue("keydefine_Kz3/6", QVariantList{9, 0, 1, 0});
    view.ui_02H_SetCurrentProfile(1);
    QCOMPARE(view.isMacroUse("Gone"), (QStringList{"Name", "0", "9", "14"}));

    QCOMPARE(view.deleteMacroIni("Gone"), QVariant(true));
    for (int p = 0; p < 10; ++p) {
        // Each reset button goes back to a definition of its own: button 0 to 1 0 240 0, button 9
        // to 0 0 0 0 and button 14 to 4 0 1 0.
        QCOMPARE(definition(view, p, 0), QStringLiteral("1 0 240 0"));
        QCOMPARE(definition(view, p, 1), QStringLiteral("9 0 2 0"));
        // Button 3 keeps its definition because it did not play the macro; its leftover name is
        // removed all the same, as the loop below checks.
        QCOMPARE(definition(view, p, 3), QStringLiteral("1 0 2 7"));
        QCOMPARE(definition(view, p, 9), QStringLiteral("0 0 0 0"));
        QCOMPARE(definition(view, p, 14), QStringLiteral("4 0 1 0"));
        QCOMPARE(view.profileSettings[p]->value("macro/1").toString(), QStringLiteral("Kept"));
        for (int b : {0, 3, 9, 14})
            QVERIFY(!view.profileSettings[p]->contains(QStringLiteral("macro/%1").arg(b)));
    }
    QCOMPARE(definition(view, 2, 4), QStringLiteral("9 1 4 0"));
    QCOMPARE(definition(view, 2, 6), QStringLiteral("7 0 2 0"));
    view.ui_02H_SetCurrentProfile(2);
    QCOMPARE(view.getMacroKey(4).toString(), QStringLiteral("Kept"));
    QCOMPARE(view.isMacroUse("Kept"), (QStringList{"Name", "1", "4"}));

    // A list position means nothing any more: the old renumbering slot
    // leaves every profile as it is.
    QByteArray before[10];
    for (int p = 0; p < 10; ++p) {
        // QSettings may hold changes in memory, so they are written out before the file is read.
        // The same call after changeMacroFileIndex brings a pending change to disk, where the
        // comparison sees it.
        view.profileSettings[p]->sync();
        before[p] = Workspace::read(profilePath(p));
    }
    view.changeMacroFileIndex(1.0);
    for (int p = 0; p < 10; ++p) {
        view.profileSettings[p]->sync();
        QCOMPARE(Workspace::read(profilePath(p)), before[p]);
    }
    QCOMPARE(view.deleteMacroIni("Gone"), QVariant(false));
}

void tst_MacroStore::sendMacroData_data()
{
    QTest::addColumn<QVariant>("index");
    QTest::addColumn<QVariantList>("data");
    // The slot is the button plus 1. Button 12 is past the last one sent, and its row expects no
    // report.
    QTest::addColumn<int>("slot");  // 0: nothing sent
    QTest::addColumn<QByteArray>("block");

    const QVariantList pressA = {0, 1, 0x0A, 4, 0x81, 4, 0, 0};
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // string at once.
    const QByteArray pressABytes("\x00\x01\x0a\x04\x81\x04\x00\x00", 8);
    QTest::newRow("button 0 to slot 1") << QVariant(0.0) << pressA << 1 << pressABytes;
    QTest::newRow("button 11 to slot 12") << QVariant(11.0) << pressA << 12 << pressABytes;
    QTest::newRow("button 12 not sent") << QVariant(12.0) << pressA << 0 << QByteArray();
    QTest::newRow("index 256 counts as 0") << QVariant(256) << pressA << 1 << pressABytes;
    // Values are cut to their low byte: -1 becomes 0xff, and 300 becomes 300 - 256 = 44 or 0x2c.
    QTest::newRow("negatives wrap") << QVariant(3) << QVariantList{-1, 300, 0, 0} << 4
                                    << QByteArray("\xff\x2c\x00\x00", 4);
    // A block holds 128 bytes. Of the 130 values the first 126 are kept, and the last two bytes
    // must be zero; the padding in sendMacroData adds them to the expected block.
    QVariantList tooLong;
    QByteArray cut;
    for (int i = 0; i < 130; ++i) {
        tooLong << (i % 2 ? 4 : 0x0A);
        if (i < 126)
            cut += char(i % 2 ? 4 : 0x0A);
    }
    QTest::newRow("130 bytes cut with end marker") << QVariant(2) << tooLong << 3 << cut;
}

void tst_MacroStore::sendMacroData()
{
    QFETCH(QVariant, index);
    QFETCH(QVariantList, data);
    QFETCH(int, slot);
    QFETCH(QByteArray, block);
    BridgeFixture f;
    // The call returns true for button 12 as well, so the report count is what shows that nothing
    // went out.
    QCOMPARE(f.view->sendMacroData(data, index), QVariant(true));
    if (slot == 0) {
        QCOMPARE(f.reportCount(), 0);
        return;
    }
    QCOMPARE(f.blocks(0x0F).size(), 1);
    // Byte 1 of the block names the slot.
    QCOMPARE(int(f.blocks(0x0F).first()[1]), slot);
    const std::optional<MouseBlock> got = f.mouse->macroSlot(uint8_t(slot));
    QVERIFY(got.has_value());
    QByteArray expected = block;
    // The mouse keeps a full block, so a short macro must arrive padded with zeros up to 128
    // bytes.
    expected.resize(128, '\0');
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(got->data()), 128), expected);
}

// The recorder's clock: milliseconds that never go back and follow real time.
void tst_MacroStore::monotonicTimeMoves()
{
    Workspace ws;
    myQQuickView view;
    const double first = view.monotonicTime().toDouble();
    QThread::msleep(120);
    const double second = view.monotonicTime().toDouble();
    // A lower bound alone, because a sleep may last longer than asked on a busy machine. The
    // message shows the measured difference.
    QVERIFY2(second - first >= 120, qPrintable(QString::number(second - first)));
    QVERIFY(view.monotonicTime().toDouble() >= second);
}

QTEST_MAIN(tst_MacroStore)
#include "tst_macrostore.moc"
