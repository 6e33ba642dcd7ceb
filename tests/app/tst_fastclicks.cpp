// The real main window and scene on the in-process virtual mouse, clicked the
// way an impatient user clicks: presses and releases 20 to 50 ms apart, the
// next control while the mouse is still taking the last command's pauses.
// Every command must reach the mouse whole, in the order it was caused, and
// every control must still answer afterwards.

#include "app/Widget.h"
#include "support/WindowFixture.h"

#include <QQuickItem>
#include <QSettings>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

namespace {

struct RealWindow : support::WindowFixture {
    explicit RealWindow(int language = 0)
    {
        QSettings settings(QStringLiteral("./modules/setting/apConfig.bin"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("common/language"),
                          language == 1 ? QStringLiteral("ChineseSimplified") : QStringLiteral("English"));
        QSettings names(QStringLiteral("./modules/setting/name.bin"), QSettings::IniFormat);
        names.setValue(QStringLiteral("profile/profileName"), QStringList{"Standard0", "Game1"});
        settings.sync();
        names.sync();
        start();
    }

    // A press at atMs and its release 30 ms later, at a point of item (its
    // centre when at is null). The events are posted from timers, as the
    // window system delivers them: they wait in the event queue while a
    // transfer runs, where a transfer that handles events would take them.
    void clickAt(int atMs, QQuickItem *target, QPointF at = {})
    {
        QVERIFY(target);
        const QPointF local = at.isNull() ? QPointF(target->width() / 2, target->height() / 2) : at;
        const QPointF p = target->mapToScene(local);
        QWidget *view = window->view();
        const auto post = [view, p](QEvent::Type type, Qt::MouseButtons buttons) {
            QCoreApplication::postEvent(view, new QMouseEvent(type, p, view->mapToGlobal(p), Qt::LeftButton,
                                                              buttons, Qt::NoModifier));
        };
        QTimer::singleShot(atMs, view, [post] { post(QEvent::MouseButtonPress, Qt::LeftButton); });
        QTimer::singleShot(atMs + 30, view, [this, view, post] {
            post(QEvent::MouseButtonRelease, Qt::NoButton);
            // Counted behind the release in the same queue: once counted, the
            // release has been handled and the click has done what it does.
            QMetaObject::invokeMethod(view, [this] { ++clicksDone; }, Qt::QueuedConnection);
        });
    }

    // Clicks whose release the view has handled.
    int clicksDone = 0;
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
            // The configurator's payloads are the 128-byte blocks (profile,
            // key matrix, macro), announced by 0x80 in byte 2.
            expected = c.block[2] == 0x80 ? (0x80 + reportLength - 1) / reportLength : 0;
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

    w.clickAt(0, swatch);                                    // lighting: blocks 0x10 and 0x11
    w.clickAt(150, quadrant);                                // report rate 500 Hz: 0x03 01 02
    w.clickAt(300, track, QPointF(track->width() / 2, 10));  // a DPI stage: the profile block 0x0C
    w.clickAt(450, w.item(QStringLiteral("profileBtn")));
    w.clickAt(600, w.item(QStringLiteral("profileRow1")));   // the panels follow the selection
    w.clickAt(750, w.item(QStringLiteral("closeArea")));     // closing writes the whole profile
    QTRY_COMPARE_WITH_TIMEOUT(w.clicksDone, 6, 10000);
    QVERIFY(w.link().waitForTransfers());

    const QList<Command> sent = commands(w.bus, 32);
    const QString all = opcodes(sent);
    QVERIFY2(sent.size() >= 8, qPrintable(all));
    QCOMPARE(opcodes(sent.mid(0, 4)), QStringLiteral("10 11 03 0c"));
    QCOMPARE(sent[2].block[1], uint8_t(0x01));
    QCOMPARE(sent[2].block[2], uint8_t(0x02));  // 500 Hz
    // The whole profile after the switch: the button page first, then the
    // profile blocks and the lighting pair, every block with all its reports.
    QCOMPARE(sent[4].opcode, uint8_t(0x0D));
    QCOMPARE(sent[4].block[2], uint8_t(0x80));
    QVERIFY2(all.endsWith(QStringLiteral("10 11")), qPrintable(all));

    // Every control still answers: the dial takes the next press at once.
    QTRY_VERIFY(w.window->view()->isEnabled());
    w.bus.clearLog();
    w.clickAt(0, w.item(QStringLiteral("quadrant1")));
    QTRY_COMPARE_WITH_TIMEOUT(w.clicksDone, 7, 10000);
    QVERIFY(w.link().waitForTransfers());
    QCOMPARE(opcodes(commands(w.bus, 32)), QStringLiteral("03"));
    QCOMPARE(w.mouse->reportRate(), uint8_t(0x01));
}

QTEST_MAIN(tst_FastClicks)
#include "tst_fastclicks.moc"
