// Which copy-data messages show a warning, and with which text.

#include "CopyDataWarning.h"

#include <QTest>

class TestCopyDataWarning : public QObject {
    Q_OBJECT

private slots:
    void warning_data();
    void warning();
};

void TestCopyDataWarning::warning_data()
{
    QTest::addColumn<quint64>("dwData");
    QTest::addColumn<QByteArray>("buffer");  // the bytes that came with the message
    QTest::addColumn<int>("cbData");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("text");

    const QByteArray hello("Mouse busy\0", 11);
    const QByteArray chinese = QStringLiteral(u"鼠标忙").toUtf8() + QByteArray(1, '\0');  // 9 bytes + NUL

    QTest::newRow("exact byte count") << quint64(9487) << hello << 10 << true << "Mouse busy";
    QTest::newRow("count includes the NUL") << quint64(9487) << hello << 11 << false << "";
    QTest::newRow("count one short") << quint64(9487) << hello << 9 << false << "";
    QTest::newRow("identifier 9486") << quint64(9486) << hello << 10 << false << "";
    QTest::newRow("identifier 9488") << quint64(9488) << hello << 10 << false << "";
    QTest::newRow("identifier 0") << quint64(0) << hello << 10 << false << "";
    QTest::newRow("identifier 9487 in the high half") << (quint64(1) << 32 | 9487) << hello << 10 << false << "";
    QTest::newRow("multi-byte text, byte count") << quint64(9487) << chinese << 9 << true << QStringLiteral(u"鼠标忙");
    QTest::newRow("multi-byte text, character count") << quint64(9487) << chinese << 3 << false << "";
    QTest::newRow("text ends at the first NUL") << quint64(9487) << QByteArray("ab\0cd", 5) << 5 << false << "";
    QTest::newRow("no NUL after the text") << quint64(9487) << QByteArray("abcd") << 4 << true << "abcd";
    QTest::newRow("invalid UTF-8") << quint64(9487) << QByteArray("\xff\0", 2) << 1 << false << "";
    QTest::newRow("empty text") << quint64(9487) << QByteArray(1, '\0') << 0 << true << "";
}

void TestCopyDataWarning::warning()
{
    QFETCH(quint64, dwData);
    QFETCH(QByteArray, buffer);
    QFETCH(int, cbData);
    QFETCH(bool, shown);
    QFETCH(QString, text);
    const std::optional<QString> result =
        CopyDataWarning::textOf(CopyDataMessage{quintptr(dwData), quint32(cbData), buffer});
    QCOMPARE(result.has_value(), shown);
    if (shown)
        QCOMPARE(*result, text);
}

QTEST_APPLESS_MAIN(TestCopyDataWarning)
#include "tst_copydatawarning.moc"
