// The firmware image file: header layout, unscrambling, and what the window
// shows for accepted and refused files.
#include "UpdaterFixture.h"
#include "support/MessageLog.h"

#include "updater/FirmwareImage.h"
#include "IspMcu.h"
#include "VirtualBusDeviceChangeMonitor.h"
#include "VirtualHidBus.h"
#include "updater/Widget.h"

#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>
#include <QStringEncoder>
#include <QTest>

#include <numeric>

using namespace UpdaterTest;
using Updater::ImageHeader;

class TestUpdaterImage : public QObject {
    Q_OBJECT
private slots:
    // The cases read the updater's texts.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("qx4.update.debug=true")); }
    void headerIsBigEndian();
    void descrambleFixedBytes_data();
    void descrambleFixedBytes();
    void scramblingTwiceRestores();
    void windowForImage_data();
    void windowForImage();
    void sampleImageIsAccepted();
};

// The bytes within a field differ, so a swapped order shows. The header is 11 bytes: vendor 2,
// product 2, size 3, checksum 2 and one for each scramble value. The size is thus 24 bits wide.
void TestUpdaterImage::headerIsBigEndian()
{
    const Updater::ImageHeaderBytes bytes{0x12, 0x09, 0x00, 0x02, 0x01, 0x02, 0x03, 0xAB, 0xCD, 0x5A, 0xC3};
    const ImageHeader h = Updater::decodeImageHeader(bytes);
    QCOMPARE(h.vendorId, uint16_t(0x1209));
    QCOMPARE(h.productId, uint16_t(0x0002));
    QCOMPARE(h.size, uint32_t(0x010203));
    QCOMPARE(h.expectedChecksum, uint16_t(0xABCD));
    QCOMPARE(h.scrambleA, uint8_t(0x5A));
    QCOMPARE(h.scrambleB, uint8_t(0xC3));
    QCOMPARE(Updater::encodeImageHeader(h), bytes);
}

void TestUpdaterImage::descrambleFixedBytes_data()
{
    QTest::addColumn<int>("ab");
    QTest::addColumn<bool>("firstThreeInverted");
    QTest::newRow("A = B = 0") << 0x00 << false;
    QTest::newRow("A = B = 0xFF") << 0xFF << true;
}

// Whatever the mask: A = B = 0 leaves three bytes of four and inverts the
// fourth; A = B = 0xFF inverts three and leaves the fourth.
void TestUpdaterImage::descrambleFixedBytes()
{
    QFETCH(int, ab);
    QFETCH(bool, firstThreeInverted);
    // Nine bytes are two whole groups of four and the start of a third, so the pattern is seen to
    // repeat.
    const std::vector<uint8_t> stored = program(9, 3);
    for (int mask = 0; mask <= 0xFF; ++mask) {
        std::vector<uint8_t> data = stored;
        Updater::descrambleImage(data, uint8_t(ab), uint8_t(ab), uint8_t(mask));
        for (size_t i = 0; i < data.size(); ++i) {
            // For A = B = 0, index 3 gives true != false, inverted, and index 0 gives false !=
            // false, kept; for 0xFF the second operand is true and both results flip.
            const bool inverted = (i % 4 == 3) != firstThreeInverted;
            QCOMPARE(data[i], inverted ? uint8_t(~stored[i]) : stored[i]);
        }
    }
}

// One function both scrambles and restores, so applying it twice with the same values must cancel
// out. The check in between rules out a function that does nothing.
void TestUpdaterImage::scramblingTwiceRestores()
{
    const std::vector<uint8_t> plain = program(1000, 7);
    std::vector<uint8_t> data = plain;
    Updater::descrambleImage(data, 0x12, 0x34);
    QVERIFY(data != plain);
    Updater::descrambleImage(data, 0x12, 0x34);
    QCOMPARE(data, plain);
}

namespace {

// The header follows the 120 title bytes, and its size field starts at offset 4, after vendor and
// product: 1301 = 0x515 is stored as 00 05 15. Checksum and data stay as they are. The file must
// have at least 127 bytes.
QByteArray withHeaderSize(QByteArray file, uint32_t size)
{
    file[120 + 4] = char(size >> 16);
    file[120 + 5] = char(size >> 8);
    file[120 + 6] = char(size);
    return file;
}

// The sum of the bytes modulo 0x10000 in hex, without prefix or leading zeros: FF and 02 give
// "101". It does not use Isp::programChecksum, so the displayed sum is checked against a second
// calculation.
QString sumText(const std::vector<uint8_t> &p)
{
    return QString::number(std::accumulate(p.begin(), p.end(), 0u) & 0xFFFF, 16);
}

}  // namespace

// Refused files differ in how far they got: "Update" if no title could be read, the file's own
// title if the image part is at fault, and a checksum if the sums were compared. pages is checked
// for accepted files only.
void TestUpdaterImage::windowForImage_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("checksum");
    QTest::addColumn<int>("pages");

    const auto p = program(1300);
    const QString sum = sumText(p);
    QTest::newRow("title ABC then NUL") << true << imageFile(p, {.title = "ABC"}) << true << "ABC" << sum << 3;
    const QByteArray longTitle(120, 'T');
    QTest::newRow("title of 120 bytes") << true << imageFile(p, {.title = longTitle}) << true << QString(longTitle)
                                        << sum << 3;
    QStringEncoder gb("GB18030");
    const QByteArray chinese = gb(QStringLiteral("鼠标固件"));
    QTest::newRow("title in GB18030") << true << imageFile(p, {.title = chinese}) << true << "鼠标固件" << sum << 3;
    // A title that starts with these five bytes counts as no title, while the program after it is
    // still accepted.
    const QByteArray sentinelTitle(reinterpret_cast<const char *>(Updater::titleSentinel.data()), 5);
    QTest::newRow("title sentinel") << true << imageFile(p, {.title = sentinelTitle + "xyz"}) << true << "Update"
                                    << sum << 3;

    QTest::newRow("missing file") << false << QByteArray() << false << "Update" << QString() << 0;
    QTest::newRow("empty file") << true << QByteArray() << false << "Update" << QString() << 0;
    QTest::newRow("header only") << true << imageFile(p).left(120) << false << "QX4" << QString() << 0;
    const QByteArray imageSentinel(reinterpret_cast<const char *>(Updater::imageSentinel.data()), 8);
    QTest::newRow("image sentinel") << true << imageFile(p).left(120) + imageSentinel + QByteArray(100, 1) << false
                                    << "QX4" << QString() << 0;
    // 125 - 120 leaves 5 of the 11 header bytes.
    QTest::newRow("image part shorter than its header") << true << imageFile(p).left(125) << false << "QX4"
                                                        << QString() << 0;
    QTest::newRow("wrong checksum") << true << imageFile(p, {.checksum = uint16_t(Isp::programChecksum(p) + 1)})
                                    << false << "QX4" << sum << 3;
    QTest::newRow("size 0") << true << withHeaderSize(imageFile(p), 0) << false << "QX4" << QString() << 0;
    QTest::newRow("size one more than the data") << true << withHeaderSize(imageFile(p), 1301) << false << "QX4"
                                                 << QString() << 0;
    // The checksum must cover the 1299 announced bytes, or the row would be refused for its sum;
    // the one byte left over is allowed. 1299 bytes still need three pages.
    QTest::newRow("size one less than the data") << true
                                                 << withHeaderSize(imageFile(p, {.checksum = Isp::programChecksum(
                                                                                     std::span(p).first(1299))}),
                                                                   1299)
                                                 << true << "QX4" << sumText({p.begin(), p.end() - 1}) << 3;
    // Header, program and zero padding add up to exactly imageBufferSize. The bytes after the
    // announced program do no harm, so the file passes; one more is refused in the next row.
    QTest::newRow("image part fills the buffer")
        << true << imageFile(p) + QByteArray(int(Updater::imageBufferSize) - 11 - 1300, 0) << true << "QX4" << sum << 3;
    QTest::newRow("image part one byte over the buffer")
        << true << imageFile(p) + QByteArray(int(Updater::imageBufferSize) - 11 - 1300 + 1, 0) << false << "QX4"
        << QString() << 0;
    // The largest program gives 96 pages; one byte more is refused although its header matches its
    // data.
    const auto full = program(Isp::userCapacity);
    QTest::newRow("program fills the flash") << true << imageFile(full) << true << "QX4" << sumText(full) << 96;
    const auto over = program(Isp::userCapacity + 1);
    QTest::newRow("program one byte over the flash") << true << imageFile(over) << false << "QX4" << QString() << 0;
}

// The window loads the image while it is being built, so the folder is prepared first and the
// results are read right after construction. An accepted file leaves the state at 0, a refused one
// at -1.
void TestUpdaterImage::windowForImage()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, file);
    QFETCH(bool, accepted);
    QFETCH(QString, title);
    QFETCH(QString, checksum);
    QFETCH(int, pages);

    WorkFolder folder;
    if (present)
        QVERIFY(folder.write(file));
    VirtualHidBus bus;
    HidBackend::install(&bus);
    // Must exist before the window, which reports a missing file during its construction.
    support::MessageLog log(support::MessageLog::Echo::Yes);
    {
        // The inner block destroys the window before the backend it uses is taken away below.
        Updater::Widget w(new VirtualBusDeviceChangeMonitor(bus));
        QCOMPARE(w.image().accepted, accepted);
        QCOMPARE(w.windowTitle(), title);
        QCOMPARE(w.findChild<QLineEdit *>("checksumField")->text(), checksum);
        QCOMPARE(w.findChild<QLabel *>("statusLabel")->text(),
                 accepted ? QStringLiteral("Disconnect the Device!") : QStringLiteral("Error:"));
        QVERIFY(!w.findChild<QPushButton *>("updateButton")->isEnabled());
        QVERIFY(w.findChild<QPushButton *>("exitButton")->isEnabled());
        QCOMPARE(w.link().updateState, accepted ? 0 : -1);
        if (accepted) {
            QCOMPARE(w.image().pageCount, pages);
            QCOMPARE(w.findChild<QProgressBar *>("progressBar")->maximum(), 3 * pages + 2);
        }
    }
    HidBackend::install(nullptr);
    QCOMPARE(log.debugTexts().contains("Open data File fail"), !present);
}

void TestUpdaterImage::sampleImageIsAccepted()
{
    // The path has to be a string literal at compile time, as QStringLiteral takes nothing else.
    const Updater::LoadedImage image = Updater::loadImage(QStringLiteral(QX4_SAMPLE_IMAGE));
    QVERIFY(image.accepted);
    QCOMPARE(image.header.vendorId, uint16_t(0x1209));
    QCOMPARE(image.header.productId, uint16_t(0x0001));
    QVERIFY(!image.title.isEmpty());
}

QTEST_MAIN(TestUpdaterImage)
#include "tst_updaterimage.moc"
