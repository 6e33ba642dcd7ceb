// Pure protocol pieces: command block framing, checksum, packet cipher.

#include "CommandPacket.h"
#include "devicelink/Hid_Thread.h"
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
    void cipherKnownAnswers_data();
    void cipherKnownAnswers();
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

// Blocks enciphered by hand from the firmware's constants, not by the code
// under test (which the virtual mouse shares, so a wrong constant would pass
// every exchange): the byte positions exchange in the pairs (0 5) (1 3) (2 7)
// (4 6); code bytes 1 to 6 are XORed in; the block, read as one big-endian
// 64-bit number, turns left by 3 bits; then each byte gets the matching byte
// of K = 5A 1C E3 97 2B 6D F0 48 with its nibbles exchanged added, that is
// K' = A5 C1 3E 79 B2 D6 0F 84.
void tst_Protocol::cipherKnownAnswers_data()
{
    QTest::addColumn<Bytes>("plain");
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<Bytes>("enciphered");
    // Nothing to permute, mix or turn: K' alone.
    QTest::newRow("zero block, zero code") << Bytes{0, 0, 0, 0, 0, 0, 0, 0} << QByteArray(6, '\0')
                                           << Bytes{0xA5, 0xC1, 0x3E, 0x79, 0xB2, 0xD6, 0x0F, 0x84};
    // Top bit of byte 0 moves to byte 5 (80 at position 5, 0x0000000000800000),
    // turns 3 bits left into byte 4 (0x04): B2 + 04.
    QTest::newRow("top bit of byte 0") << Bytes{0x80, 0, 0, 0, 0, 0, 0, 0} << QByteArray(6, '\0')
                                       << Bytes{0xA5, 0xC1, 0x3E, 0x79, 0xB6, 0xD6, 0x0F, 0x84};
    // Lowest bit of byte 7 moves to byte 2, turns into 0x08 there: 3E + 08.
    QTest::newRow("low bit of byte 7") << Bytes{0, 0, 0, 0, 0, 0, 0, 0x01} << QByteArray(6, '\0')
                                       << Bytes{0xA5, 0xC1, 0x46, 0x79, 0xB2, 0xD6, 0x0F, 0x84};
    // The challenge 12 34 56 78 with its checksum EB and the code "QX4key":
    // permuted 00 56 EB 12 00 00 78 34; code mixed 00 07 B3 26 6B 65 01 34;
    // turned 00 3D 99 33 5B 28 09 A0; K' added.
    QTest::newRow("challenge, code QX4key") << Bytes{0x00, 0x12, 0x34, 0x56, 0x78, 0x00, 0x00, 0xEB}
                                            << QByteArray("QX4key")
                                            << Bytes{0xA5, 0xFE, 0xD7, 0xAC, 0x0D, 0xFE, 0x18, 0x24};
}

void tst_Protocol::cipherKnownAnswers()
{
    QFETCH(Bytes, plain);
    QFETCH(QByteArray, code);
    QFETCH(Bytes, enciphered);
    uchar secrecy[8] = {0xEE, 0, 0, 0, 0, 0, 0, 0xEE};  // bytes 0 and 7 take no part
    std::copy_n(code.constData(), 6, secrecy + 1);
    uchar block[8];
    std::copy(plain.begin(), plain.end(), block);
    Hid_Thread link;
    link.USBDataEncryption(block, secrecy);
    QCOMPARE(Bytes(block, block + 8), enciphered);
    link.USBDataDecipher(block, secrecy);
    QCOMPARE(Bytes(block, block + 8), plain);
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
