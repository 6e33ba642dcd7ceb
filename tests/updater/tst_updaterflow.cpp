// The updater's window and flow against the virtual mouse and bootloader:
// start-up, the device-change state machine, a whole update, failures at
// each programming step with their retries, and the automatic update of the
// next mouse.
#include "UpdaterFixture.h"
#include "support/MessageLog.h"

#include "VirtualBootloader.h"
#include "VirtualBusDeviceChangeMonitor.h"
#include "VirtualHidBus.h"
#include "VirtualMouse.h"
#include "updater/Widget.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>

using namespace UpdaterTest;
using Step = VirtualBootloader::Step;
using Clock = std::chrono::steady_clock;

namespace {

// 1300 = 2 * 512 + 276, so the last page is partly filled and page counts must round up.
constexpr size_t programSize = 1300;  // three pages of 512 bytes
constexpr int pageCount = 3;

// A mouse that takes every block and never agrees to restart.
class StubbornMouse final : public VirtualHidDevice {
public:
    // Vendor and product equal the defaults in ImageOptions, so the updater takes this device for
    // the mouse the image is meant for.
    uint16_t vendorId() const override { return 0x1209; }
    uint16_t productId() const override { return 0x0001; }
    std::vector<VirtualInterface> interfaces() const override { return {{0xFF00, 0xFF00, 32}}; }
    int setFeature(int, const uint8_t *, size_t length) override { return int(length); }
    int getFeature(int, uint8_t *data, size_t length) override
    {
        std::fill_n(data, length, 0);
        return int(length);
    }
    int output(int, const uint8_t *, size_t length) override { return int(length); }
};

// One updater window with its own folder, bus and devices. The surroundings have to be complete
// before the widget is created, since it loads the image and looks for devices while it is being
// built.
struct Flow {
    enum Plugged { Nothing, Mouse, Bootloader };

    explicit Flow(Plugged plugged = Nothing)
        : prog(program(programSize)), mouse(std::make_shared<VirtualMouse>(0)),
          loader(std::make_shared<VirtualBootloader>())
    {
        folder.write(imageFile(prog));
        HidBackend::install(&bus);
        connectMouseToBootloader(bus, mouse, loader, &context);
        if (plugged == Mouse)
            bus.plug(mouse);
        if (plugged == Bootloader)
            bus.plug(loader);
        widget = std::make_unique<Updater::Widget>(new VirtualBusDeviceChangeMonitor(bus));
    }
    ~Flow()
    {
        // The widget has to go while the bus is still installed. The bus is a member and dies
        // after this body, so the backend pointer is cleared here as well.
        widget.reset();
        HidBackend::install(nullptr);
    }

    QString status() const { return widget->findChild<QLabel *>("statusLabel")->text(); }
    QPushButton *updateButton() const { return widget->findChild<QPushButton *>("updateButton"); }
    QPushButton *exitButton() const { return widget->findChild<QPushButton *>("exitButton"); }
    QProgressBar *progress() const { return widget->findChild<QProgressBar *>("progressBar"); }
    QTimer *retryTimer() const { return widget->findChild<QTimer *>("retryTimer"); }
    QTimer *restartTimer() const { return widget->findChild<QTimer *>("restartTimer"); }
    // As the cases use it: -1 stopped or not ready, 0 waiting for a mouse, 1 mouse connected, 2
    // bootloader found or programming, 3 updated.
    int state() const { return widget->link().updateState; }
    bool flashHoldsProgram() const
    {
        const auto flash = loader->flash();
        return std::equal(prog.begin(), prog.end(), flash.begin());
    }
    // What a pending retry would do, without waiting for it.
    void runPendingRetry()
    {
        QVERIFY(retryTimer()->isActive());
        // Stopped first, or the timer would start another attempt later. The slot is called by
        // name and, on the same thread, runs before invokeMethod returns.
        retryTimer()->stop();
        QMetaObject::invokeMethod(widget.get(), "updateProc");
    }
    // Feature reports sent to one device, in order.
    std::vector<ReportLogEntry> blocksTo(uint16_t pid) const
    {
        std::vector<ReportLogEntry> out;
        for (const auto &e : bus.log())
            if (e.kind == ReportKind::SetFeature && e.productId == pid)
                out.push_back(e);
        return out;
    }

    WorkFolder folder;
    std::vector<uint8_t> prog;
    VirtualHidBus bus;
    QObject context;
    std::shared_ptr<VirtualMouse> mouse;
    std::shared_ptr<VirtualBootloader> loader;
    std::unique_ptr<Updater::Widget> widget;
};

}  // namespace

// Each case builds its own Flow, so failure counts, armed failures and bus logs do not carry over.
// What a click does at once can be checked right after click(); what depends on plugging or a
// timer needs the event loop, hence the QTRY checks.
class TestUpdaterFlow : public QObject {
    Q_OBJECT
private slots:
    // The cases read the updater's texts.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("qx4.update.debug=true")); }
    void startup_data();
    void startup();
    void deviceChangeProc_data();
    void deviceChangeProc();
    void arrivalsAndRemovals();
    void unplugWhileConnected();
    void updateStartedByClick();
    void updateWithMouseCipher();
    void programmingShowsPhases();
    void failureAtEachStep_data();
    void failureAtEachStep();
    void erasingStopsAtFailingPage();
    void verifyFailureStillWaits();
    void thirdFailureGivesUp();
    void bootloaderEntryRefused();
    void twoFailuresThenSuccess();
    void nextMouseUpdatedAutomatically();
};

// device is the index the link should hold: -1 for none, 0 for the mouse, 1 for the bootloader.
void TestUpdaterFlow::startup_data()
{
    QTest::addColumn<int>("plugged");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("updateEnabled");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("device");
    QTest::newRow("no mouse") << int(Flow::Nothing) << "Disconnect the Device!" << false << 0 << -1;
    QTest::newRow("mouse") << int(Flow::Mouse) << "Connected to the Device!" << true << 1 << 0;
    QTest::newRow("bootloader") << int(Flow::Bootloader) << "Ready To Update!" << true << 2 << 1;
}

void TestUpdaterFlow::startup()
{
    QFETCH(int, plugged);
    QFETCH(QString, status);
    QFETCH(bool, updateEnabled);
    QFETCH(int, state);
    QFETCH(int, device);
    Flow f{Flow::Plugged(plugged)};
    QCOMPARE(f.status(), status);
    QCOMPARE(f.updateButton()->isEnabled(), updateEnabled);
    QVERIFY(f.exitButton()->isEnabled());
    QCOMPARE(f.state(), state);
    QCOMPARE(f.widget->link().curDeviceIndex, device);
    QCOMPARE(f.widget->windowTitle(), QStringLiteral("QX4"));
    QVERIFY(f.bus.log().empty());  // nothing is sent before a click
}

// The first three columns are the situation before the call, the rest what must hold after it.
// updateEnabled is false in rows that leave the button alone, because a Flow without a device
// starts with it disabled.
void TestUpdaterFlow::deviceChangeProc_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("autoRestart");
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("newState");
    QTest::addColumn<bool>("newAutoRestart");
    QTest::addColumn<bool>("updateEnabled");
    QTest::addColumn<QString>("status");  // empty: unchanged
    QTest::addColumn<bool>("restartTimer");
    QTest::addColumn<int>("clicks");

    // States -1 and 2 must ignore all three device values, so a device that comes or goes while
    // programming cannot disturb the flow.
    for (int device : {-1, 0, 1}) {
        const QByteArray d = QByteArray::number(device);
        QTest::newRow("not ready, device " + d) << -1 << false << device << -1 << false << false << "" << false << 0;
        QTest::newRow("programming, device " + d) << 2 << false << device << 2 << false << false << "" << false << 0;
    }
    QTest::newRow("waiting, none") << 0 << false << -1 << 0 << false << false << "" << false << 0;
    QTest::newRow("waiting, mouse") << 0 << false << 0 << 1 << false << true << "Connected to the Device!" << false << 0;
    // With autoRestart set the button stays off and the 3000 ms timer takes the place of the
    // user's click.
    QTest::newRow("waiting, mouse, automatic") << 0 << true << 0 << 1 << true << false << "" << true << 0;
    QTest::newRow("waiting, bootloader") << 0 << false << 1 << 2 << false << true << "Ready To Update!" << false << 0;
    QTest::newRow("connected, none") << 1 << false << -1 << 1 << false << false << "" << false << 0;
    QTest::newRow("connected, mouse") << 1 << false << 0 << 1 << false << false << "" << false << 0;
    // The click starts programming; with no bootloader on the bus it fails
    // at once and disables the buttons until the retry.
    QTest::newRow("connected, bootloader") << 1 << false << 1 << 2 << false << false << "Ready To Update!" << false
                                           << 1;
    QTest::newRow("updated, none") << 3 << false << -1 << 3 << false << false << "" << false << 0;
    // A mouse seen after an update is taken for the one just updated: the state goes back to 0 and
    // autoRestart is set, so that the next arrival starts the timer.
    QTest::newRow("updated, mouse") << 3 << false << 0 << 0 << true << false << "" << false << 0;
    QTest::newRow("updated, bootloader") << 3 << false << 1 << 3 << false << false << "" << false << 0;
}

// Sets the three inputs by hand and calls the slot directly, so one transition is tested without a
// bus event.
void TestUpdaterFlow::deviceChangeProc()
{
    QFETCH(int, state);
    QFETCH(bool, autoRestart);
    QFETCH(int, device);
    QFETCH(int, newState);
    QFETCH(bool, newAutoRestart);
    QFETCH(bool, updateEnabled);
    QFETCH(QString, status);
    QFETCH(bool, restartTimer);
    QFETCH(int, clicks);

    Flow f;
    auto &link = f.widget->link();
    link.updateState = state;
    link.autoRestart = autoRestart;
    link.curDeviceIndex = device;
    const QString before = QStringLiteral("(unchanged)");
    f.widget->findChild<QLabel *>("statusLabel")->setText(before);
    QSignalSpy clicked(f.updateButton(), &QPushButton::clicked);
    // Created after the window, so that entry 0 is the slot's first message and not one from
    // start-up.
    support::MessageLog log(support::MessageLog::Echo::Yes);

    QVERIFY(QMetaObject::invokeMethod(f.widget.get(), "deviceChangeProc", Q_ARG(int, device)));

    // The message carries the state on entry: the row "waiting, mouse" logs "Device 0 0" although
    // the state ends as 1.
    QCOMPARE(log.debugTexts().value(0), QStringLiteral("Device %1 %2").arg(device).arg(state));
    QCOMPARE(link.updateState, newState);
    QCOMPARE(link.autoRestart, newAutoRestart);
    QCOMPARE(f.updateButton()->isEnabled(), updateEnabled);
    QCOMPARE(f.status(), status.isEmpty() ? before : status);
    QCOMPARE(f.restartTimer()->isActive(), restartTimer);
    if (restartTimer)
        QCOMPARE(f.restartTimer()->interval(), 3000);
    QCOMPARE(int(clicked.count()), clicks);
}

// deviceChange follows the match, not the raw notification: an arrival that leaves the index as it
// was gives no signal, while a removal gives -1 even when the matching mouse is still plugged in.
void TestUpdaterFlow::arrivalsAndRemovals()
{
    Flow f(Flow::Mouse);
    QSignalSpy changes(f.widget.get(), &Updater::Widget::deviceChange);
    auto stranger = std::make_shared<VirtualMouse>(1);  // not this image's mouse
    f.bus.plug(stranger);
    QTest::qWait(50);
    QCOMPARE(changes.count(), 0);  // the match gives 0 again
    f.bus.unplug(stranger);
    QTRY_COMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toInt(), -1);  // every removal
    QCOMPARE(f.widget->link().curDeviceIndex, -1);
    f.bus.plug(f.loader);
    QTRY_COMPARE(changes.count(), 2);
    QCOMPARE(changes.at(1).at(0).toInt(), 1);  // mouse and bootloader: the later entry
}

// A removal in state 1 sets the index to -1 and leaves state, text and button as they were. The
// click then finds no device, sends nothing and sets the 5000 ms retry timer instead.
void TestUpdaterFlow::unplugWhileConnected()
{
    Flow f(Flow::Mouse);
    f.bus.unplug(f.mouse);
    QTRY_COMPARE(f.widget->link().curDeviceIndex, -1);
    QCOMPARE(f.state(), 1);
    QCOMPARE(f.status(), QStringLiteral("Connected to the Device!"));
    QVERIFY(f.updateButton()->isEnabled());
    f.bus.clearLog();
    f.updateButton()->click();
    QVERIFY(f.retryTimer()->isActive());
    QCOMPARE(f.retryTimer()->interval(), 5000);
    QVERIFY(f.bus.log().empty());
    f.runPendingRetry();  // still away: waits again
    QVERIFY(f.retryTimer()->isActive());
    QVERIFY(f.bus.log().empty());
}

// Follows an update through both devices: the click talks to the mouse, then the event loop
// delivers the bootloader's arrival, which in state 1 starts the programming, and at last the
// mouse's return.
void TestUpdaterFlow::updateStartedByClick()
{
    Flow f(Flow::Mouse);
    QSignalSpy values(f.progress(), &QProgressBar::valueChanged);
    support::MessageLog log(support::MessageLog::Echo::Yes);
    f.updateButton()->click();
    QCOMPARE(f.status(), QStringLiteral("Enter the bootloader mode..."));
    QCOMPARE(f.blocksTo(0x0001).front().bytes[1], uint8_t(0x00));  // the secrecy query comes first
    QTRY_COMPARE(f.state(), 3);

    QCOMPARE(f.status(), QStringLiteral("Update Success!"));
    QCOMPARE(f.progress()->value(), 3 * pageCount + 2);
    QList<int> seen;
    for (const auto &v : values)
        seen << v.at(0).toInt();
    // With three pages, erasing gives 1 to 3, programming 4 to 6 and verifying 7 to 9; success
    // then jumps to the maximum, 3 * 3 + 2 = 11. QProgressBar signals changed values only, so the
    // 1 shown on entry and again for the first page is listed once.
    QCOMPARE(seen, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11}));
    QCOMPARE(f.widget->failCount, 0);
    QVERIFY(log.debugTexts().contains("Update Success"));
    QVERIFY(f.exitButton()->isEnabled());
    QVERIFY(!f.updateButton()->isEnabled());
    QVERIFY(f.flashHoldsProgram());
    QVERIFY(f.loader->locked());

    // The mouse comes back with the new program and the updater waits for the next.
    QTRY_COMPARE(f.state(), 0);
    QVERIFY(f.widget->link().autoRestart);
    QCOMPARE(f.mouse->firmware(), f.prog);
    QVERIFY(!f.restartTimer()->isActive());  // the updated mouse is not updated again
}

// The cipher is set before plugging, so the query at the click already meets it, and isEncode is
// true when click() returns. No rejected block and a matching flash show that the later blocks
// suited the mouse.
void TestUpdaterFlow::updateWithMouseCipher()
{
    Flow f;
    f.mouse->setCipher(true, {'c', 'o', 'd', 'e', '4', '2'});
    f.bus.plug(f.mouse);
    QTRY_COMPARE(f.state(), 1);
    f.updateButton()->click();
    QVERIFY(f.widget->link().isEncode);
    QTRY_COMPARE(f.state(), 3);
    QCOMPARE(f.mouse->rejectedBlocks(), 0);
    QVERIFY(f.flashHoldsProgram());
}

void TestUpdaterFlow::programmingShowsPhases()
{
    // Takes the window's place as the sink, so programDevice() runs without the widget's state
    // machine, retries or failure count.
    struct Recorder : Updater::ProgressSink {
        QStringList statuses;
        int events = 0;
        void showStatus(int n) override { statuses << Updater::Widget::statusText(n); }
        void setProgress(int) override {}
        void processEvents() override { ++events; }
    };
    Flow f(Flow::Bootloader);
    Recorder sink;
    QVERIFY(Updater::programDevice(f.widget->image(), sink));
    QCOMPARE(sink.statuses, (QStringList{"Erase ...", "Program ...", "Verify ..."}));
    QCOMPARE(sink.events, 3 * pageCount);  // after each page of each phase
    QVERIFY(f.flashHoldsProgram());
}

// progress is the bar's value when the step fails, with the failing page already counted. For
// three pages: erase 1, blank check 3, program 3 + 1 = 4, verify 2 * 3 + 1 = 7, execute and lock
// 9. A failed connect comes before the first setting, so the bar still has its initial -1.
void TestUpdaterFlow::failureAtEachStep_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("progress");
    QTest::newRow("connect") << Step::Connect << "Connect Error" << -1;
    QTest::newRow("erase") << Step::Erase << "Erase Error" << 1;
    QTest::newRow("blank check") << Step::BlankCheck << "BlankCheck Error" << pageCount;
    QTest::newRow("program") << Step::Program << "Program Error" << pageCount + 1;
    QTest::newRow("verify") << Step::Verify << "Verify Error" << 2 * pageCount + 1;
    QTest::newRow("execute") << Step::Execute << "Lock Error" << 3 * pageCount;
    QTest::newRow("lock") << Step::Lock << "Lock Error" << 3 * pageCount;
}

// The attempt runs to its end inside click(), so the checks need no waiting. The failure must
// leave the device disconnected, its handle closed, both buttons off until the retry, and the
// state at 2, where device changes are ignored.
void TestUpdaterFlow::failureAtEachStep()
{
    QFETCH(Step, step);
    QFETCH(QString, text);
    QFETCH(int, progress);
    Flow f(Flow::Bootloader);
    f.loader->failStep(step);
    support::MessageLog log(support::MessageLog::Echo::Yes);
    f.updateButton()->click();
    QVERIFY(log.debugTexts().contains(text));
    QVERIFY(!log.debugTexts().contains("Update Success"));
    QCOMPARE(f.progress()->value(), progress);
    QCOMPARE(f.widget->failCount, 1);
    QCOMPARE(f.state(), 2);
    QVERIFY(f.retryTimer()->isActive());
    QCOMPARE(f.retryTimer()->interval(), 5000);
    QVERIFY(!f.updateButton()->isEnabled());
    QVERIFY(!f.exitButton()->isEnabled());
    QVERIFY(!f.loader->connected());
    QCOMPARE(f.loader->requests(Step::SwitchToUser), 0);
    // Disconnect is sent once to end a connection that was made; after a failed Connect there is
    // none to end.
    QCOMPARE(f.loader->requests(Step::Disconnect), step == Step::Connect ? 0 : 1);
    QCOMPARE(f.bus.openHandles(), 0);
}

// The second erase request fails, so the third page is not tried and the blank check does not
// begin. The bar shows 2 because the failing page counts.
void TestUpdaterFlow::erasingStopsAtFailingPage()
{
    Flow f(Flow::Bootloader);
    f.loader->failStep(Step::Erase, 2);
    support::MessageLog log(support::MessageLog::Echo::Yes);
    f.updateButton()->click();
    QVERIFY(log.debugTexts().contains("Erase Error"));
    QCOMPARE(f.loader->requests(Step::Erase), 2);
    QCOMPARE(f.loader->requests(Step::BlankCheck), 0);
    QCOMPARE(f.progress()->value(), 2);
}

// Page 2 of 3 fails, which puts the bar at 2 * 3 + 2 = 8. The wait of at least 100 ms before the
// disconnect must happen on the failing path too, so it is measured from the times in the bus log.
void TestUpdaterFlow::verifyFailureStillWaits()
{
    Flow f(Flow::Bootloader);
    f.loader->failStep(Step::Verify, 2);
    f.updateButton()->click();
    QCOMPARE(f.loader->requests(Step::Verify), 2);  // the loop stops at the failing page
    QCOMPARE(f.progress()->value(), 2 * pageCount + 2);
    const auto blocks = f.blocksTo(VirtualBootloader::product);
    QVERIFY(blocks.size() >= 2);
    const auto &lastVerify = blocks[blocks.size() - 2];
    const auto &disconnect = blocks.back();
    QCOMPARE(lastVerify.bytes[1], uint8_t(Isp::Opcode::VerifyPage));
    QCOMPARE(disconnect.bytes[1], uint8_t(Isp::Opcode::Disconnect));
    QVERIFY(disconnect.time - lastVerify.time >= std::chrono::milliseconds(100));
}

// An armed failure serves one request, so it is armed again for each attempt. The click makes the
// first attempt and runPendingRetry() the other two, which saves two waits of 5000 ms.
void TestUpdaterFlow::thirdFailureGivesUp()
{
    Flow f(Flow::Bootloader);
    support::MessageLog log(support::MessageLog::Echo::Yes);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        f.loader->failStep(Step::Program);
        if (attempt == 1)
            f.updateButton()->click();
        else
            f.runPendingRetry();
        QCOMPARE(f.widget->failCount, attempt);
    }
    QCOMPARE(log.debugTexts().count("Program Error"), 3);
    QVERIFY(log.debugTexts().contains("Update fail"));
    QCOMPARE(f.status(), QStringLiteral("Update Fail!"));
    QCOMPARE(f.state(), -1);
    QVERIFY(!f.widget->link().autoRestart);
    QVERIFY(!f.retryTimer()->isActive());
    QVERIFY(f.exitButton()->isEnabled());
    QVERIFY(!f.updateButton()->isEnabled());

    // Nothing moves the flow any more.
    f.bus.unplug(f.loader);
    f.bus.plug(f.mouse);
    // Waiting for the index proves that the arrival was handled, which gives the unchanged state
    // below its meaning.
    QTRY_COMPARE(f.widget->link().curDeviceIndex, 0);
    QCOMPARE(f.state(), -1);
    QVERIFY(!f.updateButton()->isEnabled());
}

// The entry command 0x0A goes out four times within the one click and is then given up. The state
// stays 1 and no timer runs, so another attempt is up to the user.
void TestUpdaterFlow::bootloaderEntryRefused()
{
    Flow f;
    f.bus.plug(std::make_shared<StubbornMouse>());
    QTRY_COMPARE(f.state(), 1);
    f.updateButton()->click();
    const auto blocks = f.blocksTo(0x0001);
    int entries = 0;
    for (const auto &b : blocks)
        entries += b.bytes[1] == 0x0A;
    QCOMPARE(entries, 4);
    QCOMPARE(f.state(), 1);
    QCOMPARE(f.status(), QStringLiteral("Enter the bootloader mode..."));
    QCOMPARE(f.progress()->value(), 1);
    QVERIFY(f.updateButton()->isEnabled());  // the user may try again
    QVERIFY(!f.retryTimer()->isActive());
}

// Real time: two retries of 5000 ms each.
void TestUpdaterFlow::twoFailuresThenSuccess()
{
    Flow f(Flow::Bootloader);
    // Both failures are armed at once but used in turn: the first attempt ends at the connect
    // without reaching an erase, so the second failure is left for the next attempt.
    f.loader->failStep(Step::Connect);  // first attempt
    f.loader->failStep(Step::Erase);    // second attempt, first page
    f.updateButton()->click();
    QCOMPARE(f.widget->failCount, 1);
    QTRY_COMPARE_WITH_TIMEOUT(f.widget->failCount, 2, 7000);
    QTRY_COMPARE_WITH_TIMEOUT(f.state(), 3, 7000);
    QCOMPARE(f.widget->failCount, 0);
    QCOMPARE(f.status(), QStringLiteral("Update Success!"));
    QVERIFY(f.flashHoldsProgram());

    // A Connect opens each attempt, so the gaps between their log times show the retry delay.
    std::vector<Clock::time_point> connects;
    for (const auto &b : f.blocksTo(VirtualBootloader::product))
        if (b.bytes[1] == uint8_t(Isp::Opcode::Connect))
            connects.push_back(b.time);
    QCOMPARE(connects.size(), size_t(3));
    QVERIFY(connects[1] - connects[0] >= std::chrono::milliseconds(5000));
    QVERIFY(connects[2] - connects[1] >= std::chrono::milliseconds(5000));
}

// Real time: the 3000 ms start of the automatic update.
void TestUpdaterFlow::nextMouseUpdatedAutomatically()
{
    Flow f(Flow::Mouse);
    f.updateButton()->click();
    QTRY_COMPARE(f.state(), 3);
    QTRY_COMPARE(f.state(), 0);  // the updated mouse is back
    // Without this removal the index would stay 0, and plugging the next mouse would give no
    // deviceChange.
    f.bus.unplug(f.mouse);
    QTRY_COMPARE(f.widget->link().curDeviceIndex, -1);

    auto next = std::make_shared<VirtualMouse>(0);
    connectMouseToBootloader(f.bus, next, f.loader, &f.context);
    // The default value means not yet seen. The mouse matches again after its update, and the
    // guard keeps the time of the first match.
    Clock::time_point matched{};
    connect(f.widget.get(), &Updater::Widget::deviceChange, this, [&](int index) {
        if (index == 0 && matched == Clock::time_point{})
            matched = Clock::now();
    });
    // Both mice have product 0x0001, so the first one's blocks must go before front() can stand
    // for the next one's.
    f.bus.clearLog();
    f.bus.plug(next);
    QTRY_COMPARE(f.state(), 1);
    QVERIFY(f.restartTimer()->isActive());
    QVERIFY(!f.updateButton()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(f.state(), 3, 8000);

    const auto blocks = f.blocksTo(0x0001);
    QVERIFY(!blocks.empty());
    QCOMPARE(blocks.front().bytes[1], uint8_t(0x0A));  // no secrecy query before the entry
    QVERIFY(blocks.front().time - matched >= std::chrono::milliseconds(3000));
    // Checked before the event loop runs again, since the mouse's return in state 3 would set
    // autoRestart anew.
    QVERIFY(!f.widget->link().autoRestart);
    QTRY_COMPARE(next->firmware(), f.prog);
}

QTEST_MAIN(TestUpdaterFlow)
#include "tst_updaterflow.moc"
