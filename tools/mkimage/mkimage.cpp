// Writes a firmware image file for the updater from a program binary:
// the title header, the ImageHeader with the mouse's IDs, the program's
// checksum and the two scramble bytes, and the scrambled program.
//
//   mkimage --vid 1209 --pid 0001 [--title TEXT] [--scramble A,B] program.bin data.bin
#include "updater/ImageFormat.h"
#include "IspMcu.h"
#include "IspProtocol.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QStringEncoder>
#include <QTextStream>

#include <optional>

namespace {

// Empty text makes toUInt() clear ok, which is how a missing --vid or --pid is caught without an
// isSet() check. "1209" gives 0x1209; "12345" parses but exceeds 0xFFFF and is refused.
std::optional<uint16_t> parseHex16(const QString &text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    if (!ok || value > 0xFFFF)
        return std::nullopt;
    return uint16_t(value);
}

int fail(const QString &message)
{
    QTextStream(stderr) << "mkimage: " << message << '\n';
    return 1;
}

}  // namespace

// Checks all that it can refuse, the arguments, the title and the program, before it opens the
// output, so a rejected run leaves an existing image as it was.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a firmware image file for the updater."));
    parser.addHelpOption();
    const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("Window title of the updater."),
                                   QStringLiteral("text"));
    const QCommandLineOption vid(QStringLiteral("vid"), QStringLiteral("USB vendor ID of the mouse (hex)."),
                                 QStringLiteral("hex"));
    const QCommandLineOption pid(QStringLiteral("pid"), QStringLiteral("USB product ID of the mouse (hex)."),
                                 QStringLiteral("hex"));
    const QCommandLineOption scramble(QStringLiteral("scramble"), QStringLiteral("Scramble bytes A,B (hex)."),
                                      QStringLiteral("A,B"), QStringLiteral("5a,c3"));
    parser.addOptions({title, vid, pid, scramble});
    parser.addPositionalArgument(QStringLiteral("program"), QStringLiteral("Program binary."));
    parser.addPositionalArgument(QStringLiteral("image"), QStringLiteral("Image file to write (data.bin)."));
    // Ends the process itself on --help or an unknown option, so the code below sees known options
    // only.
    parser.process(app);

    const QStringList files = parser.positionalArguments();
    if (files.size() != 2)
        return fail(QStringLiteral("needs a program binary and an output file"));
    const auto vendor = parseHex16(parser.value(vid));
    const auto product = parseHex16(parser.value(pid));
    if (!vendor || !product)
        return fail(QStringLiteral("--vid and --pid take 16-bit hexadecimal IDs"));
    const QStringList ab = parser.value(scramble).split(QLatin1Char(','));
    // The count is checked before indexing: "5a" alone has no ab[1].
    const auto a = ab.size() == 2 ? parseHex16(ab[0]) : std::nullopt;
    const auto b = ab.size() == 2 ? parseHex16(ab[1]) : std::nullopt;
    // parseHex16 lets 16-bit values through, so "1ff" gets this far and is refused here. The empty
    // tests come first because they guard the dereferences.
    if (!a || !b || *a > 0xFF || *b > 0xFF)
        return fail(QStringLiteral("--scramble takes two hexadecimal bytes, A,B"));

    QStringEncoder encoder("GB18030");
    // The QByteArray type matters: the encoder returns a lazy object that converts when it is
    // assigned, and hasError() tells nothing about the title before that.
    const QByteArray titleBytes = encoder(parser.value(title));
    if (encoder.hasError())
        return fail(QStringLiteral("the title cannot be written in GB18030"));
    // Counts encoded bytes, not characters: a Chinese character takes two or four in GB18030.
    if (size_t(titleBytes.size()) > Updater::titleSize)
        return fail(QStringLiteral("the title takes more than %1 bytes").arg(Updater::titleSize));
    // Compares just the first sentinelMatch bytes of the sentinel, so a title sharing that prefix
    // is refused even if it differs later.
    if (titleBytes.startsWith(QByteArray(reinterpret_cast<const char *>(Updater::titleSentinel.data()),
                                         qsizetype(Updater::sentinelMatch))))
        return fail(QStringLiteral("the title begins like the title sentinel"));

    QFile in(files[0]);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(files[0]));
    const QByteArray program = in.readAll();
    // readAll() also returns an empty array on a read error, so that case ends here too.
    if (program.isEmpty() || uint32_t(program.size()) > Isp::userCapacity)
        return fail(QStringLiteral("the program must hold 1 to %1 bytes").arg(Isp::userCapacity));
    const auto programBytes = std::span(reinterpret_cast<const uint8_t *>(program.constData()), size_t(program.size()));

    Updater::ImageHeader header;
    header.vendorId = *vendor;
    header.productId = *product;
    header.size = uint32_t(programBytes.size());
    // Computed from the plain bytes, the same ones that size counts and buildImageFile() receives.
    header.expectedChecksum = Isp::programChecksum(programBytes);
    header.scrambleA = uint8_t(*a);
    header.scrambleB = uint8_t(*b);
    const auto image = Updater::buildImageFile(
        std::span(reinterpret_cast<const uint8_t *>(titleBytes.constData()), size_t(titleBytes.size())), header,
        programBytes);

    QFile out(files[1]);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("cannot write %1").arg(files[1]));
    // QFile buffers, so a full count from write() does not prove that the data left the process.
    // flush() brings out a late error, such as a full disk, while it can still change the exit
    // code.
    if (out.write(reinterpret_cast<const char *>(image.data()), qint64(image.size())) != qint64(image.size())
        || !out.flush())
        return fail(QStringLiteral("cannot write %1").arg(files[1]));
    QTextStream(stdout) << files[1] << ": " << programBytes.size() << " program bytes, checksum "
                        << QString::number(header.expectedChecksum, 16) << '\n';
    return 0;
}
