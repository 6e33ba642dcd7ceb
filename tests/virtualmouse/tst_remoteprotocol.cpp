// The wire format of the virtual mouse daemon: exact bytes of each message
// kind, refusal of damaged bodies, frame cutting, and socket names.

#include "RemoteProtocol.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>

using RemoteProtocol::Message;
// Lets a Message travel through the test table as a QVariant. The macro has to stand outside any
// namespace and before the first use as a column type.
Q_DECLARE_METATYPE(Message)

namespace {

// The default sequence has four different bytes, so a wrong byte order shows: 0x01020304 must
// appear on the wire as 04 03 02 01.
Message message(uint8_t kind, uint32_t sequence = 0x01020304)
{
    Message m;
    m.kind = kind;
    m.sequence = sequence;
    return m;
}

}  // namespace

// Checks the body format that encode() and decode() share, then the framing around bodies and the
// naming of the socket. A body is one kind byte, a 32-bit sequence number and the fields of that
// kind, with numbers sent low byte first. Expected bytes are written out by hand, so a matching
// mistake in both directions still fails.
class RemoteProtocolTest : public QObject {
    Q_OBJECT

private slots:
    void encoding_data()
    {
        QTest::addColumn<Message>("message");
        QTest::addColumn<QByteArray>("bytes");

        // Vendor and product are 16 bits each: 0x1209 becomes 09 12.
        Message enumerate = message(RemoteProtocol::Enumerate);
        enumerate.vendorId = 0x1209;
        enumerate.productId = 0x0002;
        QTest::newRow("enumerate") << enumerate << QByteArray::fromHex("01 04030201 0912 0200");

        // Text is sent as a 32-bit byte count and then the bytes, with no terminator: 11
        // characters give 0b 00 00 00.
        Message open = message(RemoteProtocol::Open);
        open.text = "virtual:1:0";
        QTest::newRow("open") << open << QByteArray::fromHex("02 04030201 0b000000") + "virtual:1:0";

        Message feature = message(RemoteProtocol::SendFeature);
        feature.handle = 0xA0B0C0D0;
        feature.data = QByteArray::fromHex("00 81 00 00 00 00 00 00 7e");
        QTest::newRow("send feature")
            << feature << QByteArray::fromHex("04 04030201 d0c0b0a0 09000000 00810000000000007e");

        // The time-out is signed, and -1 goes out as ff ff ff ff.
        Message read = message(RemoteProtocol::ReadTimeout);
        read.handle = 7;
        read.length = 4;
        read.value = -1;
        QTest::newRow("read with time-out") << read << QByteArray::fromHex("08 04030201 07000000 04000000 ffffffff");

        // A word list starts with a 16-bit count, 02 00 here, and each word has its own 32-bit
        // length: 3 for "dpi", 1 for "3".
        Message control = message(RemoteProtocol::Control);
        control.words = {"dpi", "3"};
        QTest::newRow("control")
            << control << QByteArray::fromHex("20 04030201 0200 03000000 647069 01000000 33");

        // The notice is sent with sequence 0, as it answers no request.
        Message notice = message(RemoteProtocol::Notice, 0);
        notice.change = RemoteProtocol::Removed;
        QTest::newRow("notice") << notice << QByteArray::fromHex("40 00000000 02");

        // An answer has the kind of its request with the top bit set: 01 becomes 81. The interface
        // list has a 16-bit count, then for each entry the path, vendor, product, usage page and
        // usage.
        Message interfaces = message(RemoteProtocol::Enumerate | RemoteProtocol::AnswerBit);
        interfaces.interfaces = {{"v:1", 0x1209, 0x0001, 0xFF00, 0xFF01}};
        QTest::newRow("enumerate answer")
            << interfaces << QByteArray::fromHex("81 04030201 0100 03000000 763a31 0912 0100 00ff 01ff");

        Message opened = message(RemoteProtocol::Open | RemoteProtocol::AnswerBit);
        opened.handle = 0x11223344;
        QTest::newRow("open answer") << opened << QByteArray::fromHex("82 04030201 44332211");

        // The call's result and the length of the data are separate fields, which is why 2 appears
        // twice.
        Message got = message(RemoteProtocol::GetFeature | RemoteProtocol::AnswerBit);
        got.value = 2;
        got.data = QByteArray::fromHex("0081");
        QTest::newRow("get feature answer") << got << QByteArray::fromHex("85 04030201 02000000 02000000 0081");

        // A failed call travels as its result, -1, in a normal answer.
        Message written = message(RemoteProtocol::Write | RemoteProtocol::AnswerBit);
        written.value = -1;
        QTest::newRow("write answer") << written << QByteArray::fromHex("86 04030201 ffffffff");

        Message done = message(RemoteProtocol::Control | RemoteProtocol::AnswerBit);
        done.value = 1;
        done.text = "no";
        QTest::newRow("control answer") << done << QByteArray::fromHex("a0 04030201 01000000 02000000 6e6f");
    }

    void encoding()
    {
        QFETCH(Message, message);
        QFETCH(QByteArray, bytes);
        QCOMPARE(RemoteProtocol::encode(message).toHex(' '), bytes.toHex(' '));
        const auto decoded = RemoteProtocol::decode(bytes);
        QVERIFY(decoded);
        // Encoding the decoded message again covers the fields of the kind without naming them:
        // one lost in decoding would change the bytes.
        QCOMPARE(RemoteProtocol::encode(*decoded).toHex(' '), bytes.toHex(' '));
        QCOMPARE(decoded->kind, message.kind);
        QCOMPARE(decoded->sequence, message.sequence);
    }

    void damagedBodiesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("unknown kind") << QByteArray::fromHex("33 01000000");
        // 0x33 with the answer bit set: the bit must not make an unknown kind acceptable.
        QTest::newRow("answer of an unknown kind") << QByteArray::fromHex("b3 01000000 00000000");
        QTest::newRow("sequence cut short") << QByteArray::fromHex("01 0100");
        // Holds the vendor ID but ends before the product ID.
        QTest::newRow("field missing") << QByteArray::fromHex("01 01000000 0912");
        // The handle completes this message, so the last byte belongs to nothing. A body must be
        // used up exactly.
        QTest::newRow("byte left over") << QByteArray::fromHex("09 01000000 07000000 00");
        // Announces five bytes and brings two; decoding must not read past the end.
        QTest::newRow("bytes shorter than announced") << QByteArray::fromHex("06 01000000 07000000 05000000 0102");
        // The count says two words and one follows. The next row does the same with interfaces.
        QTest::newRow("fewer words than counted") << QByteArray::fromHex("20 01000000 0200 03000000 647069");
        QTest::newRow("fewer interfaces than counted") << QByteArray::fromHex("81 01000000 0200 03000000 763a31 0912 0100 00ff 01ff");
    }

    void damagedBodiesAreRefused()
    {
        QFETCH(QByteArray, body);
        QVERIFY(!RemoteProtocol::decode(body));
    }

    void framesAreCutFromAStream()
    {
        const QByteArray first = RemoteProtocol::encode(message(RemoteProtocol::Subscribe));
        Message notice = message(RemoteProtocol::Notice, 0);
        notice.change = RemoteProtocol::Arrived;
        const QByteArray second = RemoteProtocol::encode(notice);
        // A frame puts the body's length in front as 32 bits, low byte first, not counting those
        // four bytes: a 5-byte body gives 05 00 00 00.
        QCOMPARE(RemoteProtocol::frame(first).toHex(' '), QByteArray("05 00 00 00 10 04 03 02 01"));

        // Byte by byte, as a socket may deliver them.
        const QByteArray stream = RemoteProtocol::frame(first) + RemoteProtocol::frame(second);
        RemoteProtocol::FrameReader reader;
        QList<QByteArray> bodies;
        for (char c : stream) {
            // The view points at the loop variable, which changes with the next byte, so the
            // reader has to keep its own copy.
            reader.append(QByteArrayView(&c, 1));
            // next() yields nothing until a frame is complete. Looping drains the reader even
            // where one append completes several frames.
            while (const auto body = reader.next())
                bodies << *body;
        }
        QCOMPARE(bodies, (QList<QByteArray>{first, second}));
        QVERIFY(!reader.broken());
    }

    void oversizedFrameBreaksTheStream()
    {
        RemoteProtocol::FrameReader reader;
        // The length bytes read 0x00100001, one more than 1 MiB. It is refused from the length
        // alone, with just eight bytes of the body there.
        reader.append(QByteArray::fromHex("01 00 10 00") + QByteArray(8, 'x'));
        QVERIFY(!reader.next());
        QVERIFY(reader.broken());
        // A sound frame after the bad one is not delivered either: once a length is refused, the
        // start of the next frame is unknown. The explicit size 5 keeps the zero bytes of the
        // literal.
        reader.append(RemoteProtocol::frame(QByteArray("\x10\0\0\0\0", 5)));
        QVERIFY(!reader.next());
    }

    void socketNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        // An empty name selects the default socket in the user's runtime directory.
        QTest::newRow("default") << QString() << runtime + "/qx4-virtualmouse";
        QTest::newRow("plain name") << "mouse2" << runtime + "/mouse2";
        QTest::newRow("absolute path") << "/tmp/x/vm" << "/tmp/x/vm";
        // A name with a slash is a path. A relative one is taken from the current directory and
        // cleaned, so x/.. disappears even if x does not exist.
        QTest::newRow("relative path") << "x/../vm" << QDir::currentPath() + "/vm";
    }

    void socketNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QCOMPARE(RemoteProtocol::socketPath(name), path);
    }
};

// Gives code elsewhere a way to create the test, whose class is defined in this source file. The
// caller owns the result.
QObject *newRemoteProtocolTest() { return new RemoteProtocolTest; }

#include "tst_remoteprotocol.moc"
