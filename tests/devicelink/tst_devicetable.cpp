// Reading the device table: the shipped resource and hand-written tables.

#include "DeviceTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The shipped table is tested as it is, including its line ends, while parsing() writes small
// tables of its own into the temporary folder to reach defaults and bad values.
class tst_DeviceTable : public QObject {
    Q_OBJECT
private slots:
    void shippedTable_data();
    void shippedTable();
    void shippedTableIsCrLfWithCommentedKeyboard();
    void parsing_data();
    void parsing();
    void missingFileGivesNoEntries();

private:
    QTemporaryDir dir;
};

// Only the fields in which the two models differ are columns; shippedTable() compares the common
// ones with constants.
void tst_DeviceTable::shippedTable_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("pid");
    QTest::addColumn<int>("usage2");
    QTest::addColumn<uint>("reportLength");
    QTest::addColumn<QString>("name");
    QTest::newRow("first model") << 0 << 0x0001 << 0xFF01 << 32u << "QX4";
    QTest::newRow("second model") << 1 << 0x0002 << 0x0001 << 64u << "QX4 Pro";
}

void tst_DeviceTable::shippedTable()
{
    QFETCH(int, entry);
    // The names come from the caller, not from the table, and are matched to the entries by
    // position.
    const DeviceTable table = readDeviceTable(deviceTableResource, {QStringLiteral("QX4"), QStringLiteral("QX4 Pro")});
    QCOMPARE(table.isEncode, false);
    QCOMPARE(table.entries.size(), 2);

    const DeviceEntry &e = table.entries[entry];
    QCOMPARE(e.type, 1);
    QCOMPARE(e.vid, uint16_t(0x1209));
    // QTEST compares with the column of that name in the current row. The types must match
    // exactly, hence the cast to the column's int.
    QTEST(int(e.pid), "pid");
    QCOMPARE(e.usagePage, uint16_t(0xFF00));
    QCOMPARE(e.usage, uint16_t(0xFF00));
    QCOMPARE(e.usagePage2, uint16_t(0xFF01));
    QTEST(int(e.usage2), "usage2");
    QTEST(e.reportLength, "reportLength");
    QTEST(e.productName, "name");
}

void tst_DeviceTable::shippedTableIsCrLfWithCommentedKeyboard()
{
    QFile file(deviceTableResource);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Splitting at the line feed leaves the carriage return at the end of each piece. The last
    // piece has no line feed after it, so the loop stops one short.
    const QList<QByteArray> lines = text.split('\n');
    // Keeps the loop below from passing on an empty or nearly empty file.
    QVERIFY(lines.size() > 20);
    for (int i = 0; i + 1 < lines.size(); ++i)
        QVERIFY2(lines[i].endsWith('\r'), qPrintable(QStringLiteral("line %1 lacks CR").arg(i + 1)));
    QVERIFY(text.contains("; type 0: Keyboard, type 1: Mouse\r\n"));
    // The keyboard's keys must still be in the file but stay commented out, so that they are not
    // read as an entry.
    QVERIFY(text.contains(";type=0\r\n"));
    QVERIFY(text.contains(";usagePage=ff01\r\n"));
    QVERIFY(text.contains(";usagePage2=ff02\r\n"));
}

// The number columns describe the last entry only, so a row with several entries tests the one
// most likely to lack keys or a name.
void tst_DeviceTable::parsing_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("isEncode");
    // expectations for the last entry
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("usagePage");
    QTest::addColumn<int>("usage2");
    QTest::addColumn<uint>("reportLength");
    QTest::addColumn<QString>("name");

    QTest::newRow("lower-case hex")
        << QByteArray("[common]\ntotal=1\n[0]\ntype=1\nusagePage=ff00\nusage2=ff01\nreportLength=32\n")
        << QStringList{"A"} << 1 << false << 1 << 0xFF00 << 0xFF01 << 32u << "A";
    // Leading zeros are accepted: 00A1 is read as 0xA1.
    QTest::newRow("upper-case hex, encode on")
        << QByteArray("[common]\ntotal=1\nisEncode=true\n[0]\ntype=1\nusagePage=FF00\nusage2=00A1\nreportLength=64\n")
        << QStringList{"A"} << 1 << true << 1 << 0xFF00 << 0xA1 << 64u << "A";
    // Read as hex, 10 would give 16. The row also shows the default type, -1, which differs from
    // the real types 0 and 1.
    QTest::newRow("report length is decimal, not hex")
        << QByteArray("[common]\ntotal=1\n[0]\nreportLength=10\n") << QStringList{} << 1 << false << -1 << 0 << 0 << 10u
        << "";
    // total alone sets the number of entries. There is no section [1], yet entry 1 exists, with
    // default values and the name "B".
    QTest::newRow("absent keys take defaults")
        << QByteArray("[common]\ntotal=2\n[0]\ntype=1\n") << QStringList{"A", "B"} << 2 << false << -1 << 0 << 0 << 0u
        << "B";
    QTest::newRow("fewer names than entries")
        << QByteArray("[common]\ntotal=2\n") << QStringList{"A"} << 2 << false << -1 << 0 << 0 << 0u << "";
    // A value that doesn't fit is replaced, not cut: 12345 is too large for 16 bits and gives 0
    // rather than 0x2345, and -1 gives 0 rather than 0xFFFF.
    QTest::newRow("garbage numbers take defaults")
        << QByteArray("[common]\ntotal=1\n[0]\ntype=zz\nusagePage=12345\nusage2=-1\nreportLength=abc\n")
        << QStringList{} << 1 << false << -1 << 0 << 0 << 0u << "";
    // Without a total the section [0] is ignored. The remaining values in this row and the next
    // are only fillers, since parsing() stops before using them.
    QTest::newRow("total absent") << QByteArray("[0]\ntype=1\n") << QStringList{} << 0 << false << 0 << 0 << 0 << 0u << "";
    QTest::newRow("total negative") << QByteArray("[common]\ntotal=-3\n") << QStringList{} << 0 << false << 0 << 0 << 0
                                    << 0u << "";
}

void tst_DeviceTable::parsing()
{
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, names);
    QFETCH(int, entries);
    QFETCH(bool, isEncode);
    const QString path = dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".ini");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ini);
    // Closing writes out the buffered bytes; readDeviceTable() opens the file by its path and
    // might otherwise find it empty.
    file.close();

    const DeviceTable table = readDeviceTable(path, names);
    QCOMPARE(table.entries.size(), entries);
    QCOMPARE(table.isEncode, isEncode);
    // An empty list has no last entry, so last() must not be reached.
    if (entries == 0)
        return;
    const DeviceEntry &last = table.entries.last();
    QTEST(int(last.type), "type");
    QTEST(int(last.usagePage), "usagePage");
    QTEST(int(last.usage2), "usage2");
    QTEST(uint(last.reportLength), "reportLength");
    QTEST(last.productName, "name");
}

void tst_DeviceTable::missingFileGivesNoEntries()
{
    // No row of parsing() writes a file of this name. A missing table must give the same result as
    // an empty one: no entries and isEncode false.
    const DeviceTable table = readDeviceTable(dir.filePath("absent.ini"));
    QVERIFY(table.entries.isEmpty());
    QCOMPARE(table.isEncode, false);
}

QTEST_GUILESS_MAIN(tst_DeviceTable)
#include "tst_devicetable.moc"
