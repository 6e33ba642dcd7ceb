// Pure protocol pieces: command block framing, checksum, packet cipher.

#include "CommandPacket.h"
#include "Hid_Thread.h"
#include "PacketCipher.h"

#include <QRandomGenerator>
#include <QTest>

using Bytes = QList<int>;
Q_DECLARE_METATYPE(Bytes)

class tst_Protocol : public QObject {
    Q_OBJECT
private slots:
    void checksum_data();
    void checksum();
    void cipherRoundTrip();
    void cipherScramblesEveryPosition();
    void cipherUsesOnlyCodeBytesOneToSix();
};

void tst_Protocol::checksum_data()
{
    QTest::addColumn<Bytes>("block");
    QTest::addColumn<int>("expected");
    QTest::newRow("0x8B query") << Bytes{0x8B, 0, 0, 0, 0, 0, 0} << 0x74;
    QTest::newRow("rate 2") << Bytes{0x03, 0x01, 0x02, 0, 0, 0, 0} << 0xF9;
    QTest::newRow("all zero") << Bytes{0, 0, 0, 0, 0, 0, 0} << 0xFF;
    QTest::newRow("sum wraps past 255") << Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF} << 0x06;
    QTest::newRow("sum exactly 256") << Bytes{0x80, 0x80, 0, 0, 0, 0, 0} << 0xFF;
}

void tst_Protocol::checksum()
{
    QFETCH(Bytes, block);
    QFETCH(int, expected);
    uchar raw[8] = {};
    for (int i = 0; i < 7; ++i)
        raw[i] = uchar(block[i]);
    raw[7] = 0xAA;  // byte 7 must not take part
    Hid_Thread link;
    QCOMPARE(int(link.hidCS(raw)), expected);

    const CommandPacket packet(uchar(block[0]), {uchar(block[1]), uchar(block[2]), uchar(block[3]),
                                                 uchar(block[4]), uchar(block[5]), uchar(block[6])});
    QCOMPARE(int(packet.bytes[7]), expected);
    const FeatureReport report = packet.report();
    QCOMPARE(int(report[0]), 0);
    for (int i = 0; i < 7; ++i)
        QCOMPARE(int(report[i + 1]), block[i]);
}

void tst_Protocol::cipherRoundTrip()
{
    QRandomGenerator random(20261216);
    Hid_Thread link;
    for (int round = 0; round < 2000; ++round) {
        uchar block[8], code[8], copy[8];
        for (int i = 0; i < 8; ++i) {
            block[i] = copy[i] = uchar(random.bounded(256));
            code[i] = uchar(random.bounded(256));
        }
        link.USBDataEncryption(block, code);
        link.USBDataDecipher(block, code);
        QVERIFY2(std::equal(block, block + 8, copy), qPrintable(QStringLiteral("round %1").arg(round)));
    }
}

void tst_Protocol::cipherScramblesEveryPosition()
{
    // A cipher that left a byte in place would leak the checksum or opcode.
    QRandomGenerator random(7);
    const uchar code[8] = {0, 'Q', 'X', '4', 'K', 'E', 'Y', 0};
    int unchanged[8] = {};
    const int rounds = 512;
    for (int round = 0; round < rounds; ++round) {
        uchar block[8], plain[8];
        for (int i = 0; i < 8; ++i)
            block[i] = plain[i] = uchar(random.bounded(256));
        PacketCipher::encipher(block, code);
        for (int i = 0; i < 8; ++i)
            unchanged[i] += block[i] == plain[i];
    }
    for (int i = 0; i < 8; ++i)
        QVERIFY2(unchanged[i] < rounds / 16, qPrintable(QStringLiteral("byte %1 kept %2 times").arg(i).arg(unchanged[i])));
}

void tst_Protocol::cipherUsesOnlyCodeBytesOneToSix()
{
    const uchar plain[8] = {0x00, 0x12, 0x34, 0x56, 0x78, 0, 0, 0x00};
    uchar codeA[8] = {0x00, 1, 2, 3, 4, 5, 6, 0x00};
    uchar codeB[8] = {0xFF, 1, 2, 3, 4, 5, 6, 0xEE};
    uchar a[8], b[8];
    std::copy(plain, plain + 8, a);
    std::copy(plain, plain + 8, b);
    PacketCipher::encipher(a, codeA);
    PacketCipher::encipher(b, codeB);
    QVERIFY(std::equal(a, a + 8, b));

    for (int j = 1; j <= 6; ++j) {
        uchar c[8];
        std::copy(codeA, codeA + 8, c);
        c[j] ^= 0x01;
        uchar x[8];
        std::copy(plain, plain + 8, x);
        PacketCipher::encipher(x, c);
        QVERIFY2(!std::equal(a, a + 8, x), qPrintable(QStringLiteral("code byte %1 ignored").arg(j)));
    }
}

QTEST_GUILESS_MAIN(tst_Protocol)
#include "tst_protocol.moc"
