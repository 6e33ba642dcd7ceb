// The real main window and scene on the in-process virtual mouse, clicked the
// way an impatient user clicks: presses and releases 20 to 50 ms apart, the
// next control while the mouse is still taking the last command's pauses.
// Every command must reach the mouse whole, in the order it was caused, and
// every control must still answer afterwards.

#include "BridgeFixture.h"
#include "Widget.h"

#include <QQuickItem>
#include <QSettings>
#include <QTest>

namespace {

struct RealWindow {
    explicit RealWindow(int language = 0)
        : mouse(std::make_shared<VirtualMouse>(0))
    {
        QSettings settings(QStringLiteral("./modules/setting/apConfig.bin"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("common/language"),
                          language == 1 ? QStringLiteral("ChineseSimplified") : QStringLiteral("English"));
        QSettings names(QStringLiteral("./modules/setting/name.bin"), QSettings::IniFormat);
        names.setValue(QStringLiteral("profile/profileName"), QStringList{"Standard0", "Game1"});
        settings.sync();
        names.sync();
        bus.plug(mouse);
        window = std::make_unique<Widget>(nullptr, &bus);
        window->showNormal();
        window->checkDevice();
    }

    Hid_Thread &link() const { return *window->view()->hidLink; }
    QQuickItem *root() const { return window->view()->rootObject(); }

    // Power-on done: the scene shows its main screen and lets go of its lock.
    bool settled() const
    {
        return QTest::qWaitFor([this] {
            auto *screen = root() ? root()->findChild<QQuickItem *>(QStringLiteral("mainScreen")) : nullptr;
            return screen && screen->isVisible() && window->view()->isEnabled() && link().pendingTransfers() == 0;
        }, 10000);
    }

    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const
    {
        return (under ? under : root())->findChild<QQuickItem *>(name);
    }

    // A press and a release 30 ms apart at a point of item (its centre when
    // at is null), then a short breath before the next click.
    void click(QQuickItem *target, QPointF at = {}, int gapMs = 30)
    {
        QVERIFY(target);
        const QPointF local = at.isNull() ? QPointF(target->width() / 2, target->height() / 2) : at;
        const QPoint p = target->mapToScene(local).toPoint();
        QTest::mousePress(window->view(), Qt::LeftButton, {}, p);
        QTest::qWait(gapMs);
        QTest::mouseRelease(window->view(), Qt::LeftButton, {}, p);
        QTest::qWait(20);
    }

    Workspace workspace;
    VirtualHidBus bus;
    std::shared_ptr<VirtualMouse> mouse;
    std::unique_ptr<Widget> window;
};

struct Command {
    uint8_t opcode = 0;
    std::vector<uint8_t> block;
    int payloadReports = 0;
};

// The command blocks the mouse accepted, each with the payload reports that
// followed it. A block whose payload was cut short by the next block fails.
QList<Command> commands(const VirtualHidBus &bus, int reportLength)
{
    QList<Command> out;
    int expected = 0;
    for (const ReportLogEntry &e : bus.log()) {
        if (e.failed)
            continue;
        if (e.kind == ReportKind::SetFeature) {
            if (!out.isEmpty() && out.last().payloadReports != expected)
                QTest::qFail("a command's payload was cut short", __FILE__, __LINE__);
            Command c;
            c.block.assign(e.bytes.begin() + 1, e.bytes.end());
            c.opcode = c.block[0];
            const int length = (c.opcode == 0x0C || c.opcode == 0x0D || c.opcode == 0x0F || c.opcode == 0x10
                                || c.opcode == 0x11) ? c.block[2] : 0;
            expected = length == 0 ? 0 : (length + reportLength - 1) / reportLength;
            out << c;
        } else if (e.kind == ReportKind::Output && !out.isEmpty()) {
            ++out.last().payloadReports;
        }
    }
    if (!out.isEmpty() && out.last().payloadReports != expected)
        QTest::qFail("the last command's payload was cut short", __FILE__, __LINE__);
    return out;
}

QString opcodes(const QList<Command> &list)
{
    QStringList hex;
    for (const Command &c : list)
        hex << QStringLiteral("%1").arg(c.opcode, 2, 16, QLatin1Char('0'));
    return hex.join(QLatin1Char(' '));
}

}  // namespace

class tst_FastClicks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QSettings::setDefaultFormat(QSettings::IniFormat); }
    void clicksKeepTheirOrderAndEveryBlock();
};

void tst_FastClicks::clicksKeepTheirOrderAndEveryBlock()
{
    RealWindow w;
    QVERIFY(w.settled());
    w.bus.clearLog();

    // The right column scrolls; the lighting and rate panels must be in view.
    QQuickItem *swatch = w.item(QStringLiteral("swatch3"));
    QQuickItem *quadrant = w.item(QStringLiteral("quadrant2"));
    QQuickItem *slider = w.item(QStringLiteral("dpiSlider1"));
    QVERIFY(swatch && quadrant && slider);
    QQuickItem *track = w.item(QStringLiteral("trackArea"), slider);
    QVERIFY(track);

    w.click(swatch);                                 // lighting: blocks 0x10 and 0x11
    w.click(quadrant);                               // report rate 500 Hz: 0x03 01 02
    w.click(track, QPointF(track->width() / 2, 10)); // a DPI stage: the profile block 0x0C
    w.click(w.item(QStringLiteral("profileBtn")));
    w.click(w.item(QStringLiteral("profileRow1")));  // 0x02 01
    w.click(w.item(QStringLiteral("closeArea")));    // the whole profile goes out
    QVERIFY(w.link().waitForTransfers());

    const QList<Command> sent = commands(w.bus, 32);
    QVERIFY2(sent.size() >= 6, qPrintable(opcodes(sent)));
    QCOMPARE(opcodes(sent.mid(0, 5)), QStringLiteral("10 11 03 0c 02"));
    QCOMPARE(sent[0].block[1], uint8_t(0x00));  // static effect kept
    QCOMPARE(sent[2].block[1], uint8_t(0x01));
    QCOMPARE(sent[2].block[2], uint8_t(0x02));  // 500 Hz
    QCOMPARE(sent[4].block[1], uint8_t(0x01));  // profile 2 of the list
    // Closing the page wrote the profile: key matrix among it.
    QVERIFY2(opcodes(sent.mid(5)).contains(QStringLiteral("0d")), qPrintable(opcodes(sent)));

    // Every control still answers: the dial takes the next press at once.
    QTRY_VERIFY(w.window->view()->isEnabled());
    w.bus.clearLog();
    w.click(w.item(QStringLiteral("quadrant1")));
    QVERIFY(w.link().waitForTransfers());
    QCOMPARE(opcodes(commands(w.bus, 32)), QStringLiteral("03"));
    QCOMPARE(w.mouse->reportRate(), uint8_t(0x01));
}

QTEST_MAIN(tst_FastClicks)
#include "tst_fastclicks.moc"
