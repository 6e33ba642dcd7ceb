// Fire-mode store: records in "./modules/gun/gunData.bin" (only while that
// file exists) and the selected record per profile.

#include "BridgeFixture.h"

#include <QTest>

namespace {
const QString gunFile = QStringLiteral("./modules/gun/gunData.bin");
const QByteArray gun0 = "[gunData]\nGun0=L-Click, 10, 0, 0, 0\n";
// Null rather than just empty: QByteArray("") stands for a file with no content, and
// recordOperations() separates the two with isNull().
const QByteArray absent = QByteArray();  // marks "no file"
}  // namespace

// Qt Test runs the private slots in the order declared here; a slot ending in _data supplies the
// rows for the slot it is named after.
class tst_FireModes : public QObject {
    Q_OBJECT
private slots:
    void recordOperations_data();
    void recordOperations();
    void selectedFireMode();
    void developerSwitchShowsTheEntry_data();
    void developerSwitchShowsTheEntry();
};

void tst_FireModes::recordOperations_data()
{
    QTest::addColumn<QByteArray>("before");  // null: no file
    QTest::addColumn<int>("operation");      // -1 save, otherwise the modify type
    QTest::addColumn<QVariantList>("list");
    QTest::addColumn<QByteArray>("after");  // null: no file
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantList>("record");

    // The list going in starts with the record's name and carries numbers as doubles; the record
    // coming back has no name and holds plain strings, so 10.0 returns as "10".
    const QVariantList gun0List{"Gun0", "L-Click", 10.0, 0.0, 0.0, 0.0};
    const QVariantList gun0Record{"L-Click", "10", "0", "0", "0"};
    QTest::newRow("save into empty file") << QByteArray("") << -1 << gun0List << gun0 << "Gun0" << gun0Record;
    QTest::newRow("save without file") << absent << -1 << gun0List << absent << "Gun0" << QVariantList{};
    // One value short of a full record, so nothing may be written and the file stays empty.
    QTest::newRow("save five elements") << QByteArray("") << -1 << gun0List.mid(0, 5) << QByteArray("") << "Gun0"
                                        << QVariantList{};
    QTest::newRow("delete") << gun0 << 0 << QVariantList{"Gun0"} << QByteArray("") << "Gun0" << QVariantList{};
    // A rename takes seven elements: the new name, the five values, and the old name last. Gun0's
    // line gives way to Gun9's.
    QTest::newRow("rename with new values")
        << gun0 << 1 << QVariantList{"Gun9", "L-Click", 20.0, 1.0, -2.0, 3.0, "Gun0"}
        << QByteArray("[gunData]\nGun9=L-Click, 20, 1, -2, 3\n") << "Gun9"
        << QVariantList{"L-Click", "20", "1", "-2", "3"};
    // Old and new name are equal here, so removing the old entry after writing the new one would
    // lose the record.
    QTest::newRow("rename to own name keeps it")
        << gun0 << 1 << QVariantList{"Gun0", "L-Click", 30.0, 0.0, 0.0, 0.0, "Gun0"}
        << QByteArray("[gunData]\nGun0=L-Click, 30, 0, 0, 0\n") << "Gun0"
        << QVariantList{"L-Click", "30", "0", "0", "0"};
    // Without the seventh element there is no old name to replace, and the file must stay as it
    // was.
    QTest::newRow("rename with six elements") << gun0 << 1 << gun0List << gun0 << "Gun0" << gun0Record;
    QTest::newRow("type 2") << gun0 << 2 << QVariantList{"Gun0"} << gun0 << "Gun0" << gun0Record;
    QTest::newRow("delete without file") << absent << 0 << QVariantList{"Gun0"} << absent << "Gun0"
                                         << QVariantList{};
    QTest::newRow("delete empty list") << gun0 << 0 << QVariantList{} << gun0 << "Gun0" << gun0Record;
}

void tst_FireModes::recordOperations()
{
    QFETCH(QByteArray, before);
    QFETCH(int, operation);
    QFETCH(QVariantList, list);
    QFETCH(QByteArray, after);
    QFETCH(QString, name);
    QFETCH(QVariantList, record);
    Workspace ws;
    // Clears the path first, so a null row starts with no file and the others start from exactly
    // their own bytes.
    QFile::remove(gunFile);
    if (!before.isNull())
        Workspace::write(gunFile, before);
    myQQuickView view;
    if (operation < 0)
        view.saveGundata(list);
    else
        view.modifyGundata(operation, list);
    // Existence needs its own check: a null and an empty QByteArray compare equal, so the content
    // check below cannot tell a missing file from an empty one.
    QCOMPARE(QFile::exists(gunFile), !after.isNull());
    QCOMPARE(Workspace::read(gunFile), after.isNull() ? QByteArray() : after);
    QCOMPARE(view.getGunData(name), record);
}

void tst_FireModes::selectedFireMode()
{
    Workspace ws;
    myQQuickView view;
    QCOMPARE(view.getselectGun(0), QVariant(QString()));
    view.ui_02H_SetCurrentProfile(2);
    view.setSelectGun(0.0, "Gun3");
    QCOMPARE(view.getselectGun(0.0).toString(), QStringLiteral("Gun3"));
    // The choice was made in profile 2, so profile 0 must still give an empty string.
    view.ui_02H_SetCurrentProfile(0);
    QCOMPARE(view.getselectGun(0), QVariant(QString()));
}

void tst_FireModes::developerSwitchShowsTheEntry_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("shown");
    // The null value means the variable is removed, not set to an empty text. Of the rows here,
    // just the exact text "1" shows the entry.
    QTest::newRow("unset") << QByteArray() << false;
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("other text") << QByteArray("yes") << false;
}

void tst_FireModes::developerSwitchShowsTheEntry()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, shown);
    if (value.isNull())
        qunsetenv("QX4_SHOW_FIRE_MODES");
    else
        qputenv("QX4_SHOW_FIRE_MODES", value);
    Workspace ws;
    myQQuickView view;
    QCOMPARE(view.fireModeEntryShown(), shown);
    // A failed comparison returns before this line, but the next row sets or removes the variable
    // itself.
    qunsetenv("QX4_SHOW_FIRE_MODES");
}

QTEST_MAIN(tst_FireModes)
#include "tst_firemodes.moc"
