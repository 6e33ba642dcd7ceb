// The bootloader protocol's pure functions: frames, check, chunking, page
// content and the program checksum.
#include "IspProtocol.h"

#include <QTest>

#include <numeric>

using namespace Isp;

// Each test builds its own frames and keeps nothing between calls, so the slots can run alone or
// in another order.
class TestIspProtocol : public QObject {
    Q_OBJECT
private slots:
    void crcOfCheckString();
    void requestLayout();
    void requestRoundTrip_data();
    void requestRoundTrip();
    void damagedFramesAreRejected_data();
    void damagedFramesAreRejected();
    void responseCarriesDeviceInfo();
    void reportFraming();
    void chunking_data();
    void chunking();
    void expectedPageContent_data();
    void expectedPageContent();
    void checksumWrapsAt16Bits();
};

void TestIspProtocol::crcOfCheckString()
{
    const QByteArray text("123456789");
    // 0x29B1 is the known check value of the CRC-16 with polynomial 0x1021 and initial value
    // 0xFFFF. A change of polynomial, start value or bit order would show here.
    QCOMPARE(crc16(std::span(reinterpret_cast<const uint8_t *>(text.data()), size_t(text.size()))), uint16_t(0x29B1));
}

void TestIspProtocol::requestLayout()
{
    Request r;
    r.opcode = Opcode::Program;
    r.sequence = 0x07;
    // The two bytes of each argument differ so that swapped byte order is noticed: 0x1234 must
    // appear as 0x34, 0x12.
    r.arg0 = 0x1234;
    r.arg1 = 0xABCD;
    r.length = 3;
    r.data[0] = 0xA1;
    r.data[1] = 0xB2;
    r.data[2] = 0xC3;
    const Frame f = encodeRequest(r);
    // Opcode, sequence, both arguments low byte first, length and a zero byte make 8 bytes; the
    // data starts at offset 8. With 3 data bytes that gives the 11 compared below.
    const Frame expectedHead{0x04, 0x07, 0x34, 0x12, 0xCD, 0xAB, 0x03, 0x00, 0xA1, 0xB2, 0xC3};
    QVERIFY(std::equal(f.begin(), f.begin() + 11, expectedHead.begin()));
    // Unused data space is zero, so the check, which covers it as well, does not depend on
    // leftovers.
    QVERIFY(std::all_of(f.begin() + 11, f.begin() + checkOffset, [](uint8_t b) { return b == 0; }));
    const uint16_t check = crc16(std::span(f.data(), checkOffset));
    // The check is stored low byte first and covers the 62 bytes before it, not itself.
    QCOMPARE(f[62], uint8_t(check));
    QCOMPARE(f[63], uint8_t(check >> 8));
}

void TestIspProtocol::requestRoundTrip_data()
{
    QTest::addColumn<int>("length");
    // How many bytes arrive: a length of 49 is cut to the capacity of 48, and the frame still
    // decodes.
    QTest::addColumn<int>("carried");
    QTest::newRow("no data") << 0 << 0;
    QTest::newRow("one byte") << 1 << 1;
    QTest::newRow("full") << int(requestDataCapacity) << int(requestDataCapacity);
    QTest::newRow("over capacity is cut") << int(requestDataCapacity) + 1 << int(requestDataCapacity);
}

void TestIspProtocol::requestRoundTrip()
{
    QFETCH(int, length);
    QFETCH(int, carried);
    Request r;
    r.opcode = Opcode::VerifyPage;
    r.sequence = 200;
    r.arg0 = 95;
    r.arg1 = 1;
    r.length = uint8_t(length);
    // Fills the whole array whatever the length, starting at 1. Bytes beyond the length would
    // therefore show up as non-zero in the tail check at the end.
    std::iota(r.data.begin(), r.data.end(), uint8_t(1));
    const auto back = decodeRequest(encodeRequest(r));
    QVERIFY(back);
    QCOMPARE(back->opcode, r.opcode);
    QCOMPARE(back->sequence, r.sequence);
    QCOMPARE(back->arg0, r.arg0);
    QCOMPARE(back->arg1, r.arg1);
    QCOMPARE(int(back->length), carried);
    QVERIFY(std::equal(back->data.begin(), back->data.begin() + carried, r.data.begin()));
    QVERIFY(std::all_of(back->data.begin() + carried, back->data.end(), [](uint8_t b) { return b == 0; }));
}

void TestIspProtocol::damagedFramesAreRejected_data()
{
    QTest::addColumn<bool>("response");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("reseal");  // set value and recompute the check, else XOR it in
    QTest::newRow("request opcode flipped") << false << 0 << 0x03 << false;
    QTest::newRow("request data flipped") << false << 20 << 0x55 << false;
    QTest::newRow("request check flipped") << false << 63 << 0x01 << false;
    // The check is right in the resealed rows, so the length test alone has to refuse the frame:
    // 49 against a capacity of 48 here, 57 against 56 for responses.
    QTest::newRow("request length 49") << false << 6 << int(requestDataCapacity) + 1 << true;
    QTest::newRow("response status flipped") << true << 2 << 0x04 << false;
    QTest::newRow("response length 57") << true << 3 << int(responseDataCapacity) + 1 << true;
}

void TestIspProtocol::damagedFramesAreRejected()
{
    QFETCH(bool, response);
    QFETCH(int, byte);
    QFETCH(int, value);
    QFETCH(bool, reseal);
    Frame f = response ? encodeResponse(Response{}) : encodeRequest(Request{});
    if (reseal) {
        f[size_t(byte)] = uint8_t(value);
        // Computed after the byte was changed; otherwise the frame would be refused for its check
        // and the length would go untested.
        const uint16_t check = crc16(std::span(f.data(), checkOffset));
        f[62] = uint8_t(check);
        f[63] = uint8_t(check >> 8);
    } else {
        // XOR with a non-zero value is sure to change the byte, whatever it held before.
        f[size_t(byte)] ^= uint8_t(value);
    }
    if (response)
        QVERIFY(!decodeResponse(f));
    else
        QVERIFY(!decodeRequest(f));
}

void TestIspProtocol::responseCarriesDeviceInfo()
{
    Request request;
    request.opcode = Opcode::Connect;
    request.sequence = 9;
    Response r = makeResponse(request, Status::Ok);
    putDeviceInfo(r, {0x5134, 1, 512, 0x4000, 96, true});
    const auto back = decodeResponse(encodeResponse(r));
    QVERIFY(back);
    // makeResponse took the sequence number over from the request, which lets a response be
    // matched to it.
    QCOMPARE(back->sequence, uint8_t(9));
    QCOMPARE(back->status, Status::Ok);
    const auto info = getDeviceInfo(*back);
    QVERIFY(info);
    QCOMPARE(info->chipId, uint16_t(0x5134));
    QCOMPARE(info->pageSize, uint16_t(512));
    QCOMPARE(info->userOrigin, uint16_t(0x4000));
    QCOMPARE(info->userPages, uint16_t(96));
    QVERIFY(info->locked);

    // Two bytes of data are enough for a word but too few for the device information, which must
    // come back empty instead of half read. Without data there is no word either.
    Response shortOne = makeResponse(request, Status::Ok);
    putWord(shortOne, 0xBEEF);
    QVERIFY(!getDeviceInfo(shortOne));
    QCOMPARE(getWord(shortOne), std::optional<uint16_t>(0xBEEF));
    QVERIFY(!getWord(makeResponse(request, Status::Ok)));
}

void TestIspProtocol::reportFraming()
{
    Frame f{};
    f[0] = 0x01;
    f[63] = 0x7E;
    // The report is one byte longer than the frame: byte 0 holds the report ID 0, and frame byte i
    // moves to i + 1, so byte 63 lands at 64.
    const FrameReport report = toReport(f);
    QCOMPARE(report[0], uint8_t(0));
    QCOMPARE(report[1], uint8_t(0x01));
    QCOMPARE(report[64], uint8_t(0x7E));
    QCOMPARE(fromReport(report), std::optional<Frame>(f));
    // A report with another ID is refused even though its frame bytes are intact.
    FrameReport otherId = report;
    otherId[0] = 2;
    QVERIFY(!fromReport(otherId));
}

void TestIspProtocol::chunking_data()
{
    QTest::addColumn<uint>("start");
    QTest::addColumn<uint>("length");
    // The expected chunk sizes in order. A page of 512 bytes is 10 * 48 + 32, so eleven chunks.
    QTest::addColumn<QList<uint>>("lengths");
    QTest::newRow("empty") << 0u << 0u << QList<uint>{};
    QTest::newRow("one byte") << 512u << 1u << QList<uint>{1};
    QTest::newRow("exactly one chunk") << 0u << 48u << QList<uint>{48};
    QTest::newRow("one more") << 0u << 49u << QList<uint>{48, 1};
    QTest::newRow("one page") << 1024u << 512u << QList<uint>{48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 32};
}

void TestIspProtocol::chunking()
{
    QFETCH(uint, start);
    QFETCH(uint, length);
    QFETCH(QList<uint>, lengths);
    const auto chunks = chunkRange(start, length);
    // Checked first, since the loop indexes the expected list by chunk number.
    QCOMPARE(chunks.size(), size_t(lengths.size()));
    // Follows the expected offset, so a gap or overlap is noticed. Offsets count from the start
    // given, not from 0: the page at 1024 has its last chunk at 1504 and ends at 1536. An empty
    // range leaves this at start.
    uint32_t next = start;
    for (size_t i = 0; i < chunks.size(); ++i) {
        QCOMPARE(chunks[i].offset, next);
        QCOMPARE(chunks[i].length, lengths[qsizetype(i)]);
        next += chunks[i].length;
    }
    QCOMPARE(next, start + length);
}

void TestIspProtocol::expectedPageContent_data()
{
    QTest::addColumn<int>("programSize");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("programBytes");  // bytes of the page taken from the program
    QTest::newRow("whole page") << 1024 << 1 << 512;
    // Page 1 starts at byte 512, so 600 - 512 = 88 bytes come from the program and the other 424
    // are 0xFF.
    QTest::newRow("last page partly") << 600 << 1 << 88;
    QTest::newRow("page past the program") << 512 << 1 << 0;
    QTest::newRow("empty program") << 0 << 0 << 0;
}

void TestIspProtocol::expectedPageContent()
{
    QFETCH(int, programSize);
    QFETCH(int, page);
    QFETCH(int, programBytes);
    std::vector<uint8_t> program(static_cast<size_t>(programSize));
    for (size_t i = 0; i < program.size(); ++i)
        program[i] = uint8_t(i * 7);  // never 0xFF in the first bytes of a page: 512 * 7 % 256 == 0
    const auto content = expectedPage(program, uint32_t(page), 512);
    QCOMPARE(content.size(), size_t(512));
    // The condition also guards the index: beyond programBytes the program is not read. In the
    // 600-byte row the last access is program[599].
    for (int i = 0; i < 512; ++i)
        QCOMPARE(content[size_t(i)], i < programBytes ? program[size_t(page * 512 + i)] : uint8_t(0xFF));
}

void TestIspProtocol::checksumWrapsAt16Bits()
{
    // 300 * 255 = 76500, which leaves 10964 after the wrap.
    const std::vector<uint8_t> ones(300, 0xFF);  // 76500
    QCOMPARE(programChecksum(ones), uint16_t(76500 - 65536));
    QCOMPARE(programChecksum({}), uint16_t(0));
}

QTEST_APPLESS_MAIN(TestIspProtocol)
#include "tst_ispprotocol.moc"
