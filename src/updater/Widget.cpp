/*
 * Runs the update as a state machine kept in hid.updateState. Device notices update
 * hid.curDeviceIndex and emit deviceChange, and deviceChangeProc then moves the state on. The
 * button and both timers lead to updateProc, which sends a connected mouse into its bootloader or,
 * once the bootloader is there, programs it. Everything runs on the GUI thread, so long steps
 * process events themselves to keep the window painted. After a success the next mouse to be
 * plugged in is updated without a click.
 */
#include "updater/Widget.h"

#include "DeviceChangeMonitor.h"
#include "LogCategories.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace Updater {

namespace {
constexpr int retryDelayMs = 5000;
constexpr int restartDelayMs = 3000;
constexpr int bootloaderEntryAttempts = 4;
constexpr unsigned long bootloaderEntryPauseMs = 300;
constexpr int maxFailures = 3;  // attempts in a row before the update is given up

// Stored as a plain integer in the link, whose initial -1 is NotReady.
enum UpdateState { NotReady = -1, WaitingForMouse = 0, MouseConnected = 1, BootloaderPresent = 2, Updated = 3 };
// The numbers 4 to 6 are left out because programDevice shows them through its own constants.
enum Status {
    StatusConnected = 0,
    StatusReady = 1,
    StatusDisconnected = 2,
    StatusEnteringBootloader = 3,
    StatusSuccess = 7,
    StatusFail = 8
};
}  // namespace

// An unknown number gives an empty string, which clears the label.
QString Widget::statusText(int n)
{
    switch (n) {
    case 0: return tr("Connected to the Device!");
    case 1: return tr("Ready To Update!");
    case 2: return tr("Disconnect the Device!");
    case 3: return tr("Enter the bootloader mode...");
    case 4: return tr("Erase ...");
    case 5: return tr("Program ...");
    case 6: return tr("Verify ...");
    case 7: return tr("Update Success!");
    case 8: return tr("Update Fail!");
    default: return {};
    }
}

Widget::Widget(DeviceChangeMonitor *changes, QWidget *parent) : QWidget(parent), monitor(changes)
{
    // Taken over before the early return below, so the window deletes it even when the image is
    // refused.
    if (monitor)
        monitor->setParent(this);
    failCount = 0;
    buildChildren();
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
    connect(updateButton, &QPushButton::clicked, this, &Widget::updateProc);
    connect(this, &Widget::deviceChange, this, &Widget::deviceChangeProc, Qt::DirectConnection);

    retryTimer = new QTimer(this);
    retryTimer->setObjectName(QStringLiteral("retryTimer"));
    retryTimer->setInterval(retryDelayMs);
    restartTimer = new QTimer(this);
    restartTimer->setObjectName(QStringLiteral("restartTimer"));
    restartTimer->setInterval(restartDelayMs);
    // Both are single-shot, so each further run of updateProc must be started explicitly.
    for (QTimer *timer : {retryTimer, restartTimer}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, &Widget::updateProc);
    }

    loaded = loadImage();
    setWindowTitle(loaded.title);
    checksumField->setText(loaded.checksumText);
    // Must come before matchDevices(), which looks for the mouse by these IDs.
    if (loaded.hasHeader)
        hid.setMouseIds(loaded.header.vendorId, loaded.header.productId);
    // A refused image leaves the state at NotReady, the Update button disabled and the label at
    // its initial "Error:".
    if (!loaded.accepted)
        return;

    // Set before the signal below, because deviceChangeProc ignores NotReady. The status also
    // comes first, so that a device already plugged in can replace it.
    hid.updateState = WaitingForMouse;
    showStatus(StatusDisconnected);
    hid.curDeviceIndex = hid.matchDevices();
    emit deviceChange(hid.curDeviceIndex);
    if (!monitor)
        monitor = DeviceChangeMonitor::createSystemMonitor(this);
    if (monitor) {
        connect(monitor, &DeviceChangeMonitor::deviceArrived, this, &Widget::onDeviceArrived);
        connect(monitor, &DeviceChangeMonitor::deviceRemoved, this, &Widget::onDeviceRemoved);
        if (!monitor->start())
            qCDebug(lcUpdate, "Device notification fail");
    }
    // Programming counts from 1 to 3 x pageCount and success sets the maximum. With 10 pages the
    // range is 0 to 32, the phases end at 30 and success shows 32.
    progressBar->setRange(0, 3 * loaded.pageCount + 2);
    progressBar->setTextVisible(false);
}

void Widget::buildChildren()
{
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setMinimumSize(263, 27);
    progressBar->setTextVisible(false);

    checksumLabel = new QLabel(tr("CS:"), this);
    checksumLabel->setObjectName(QStringLiteral("checksumLabel"));
    checksumLabel->setMinimumHeight(18);

    statusLabel = new QLabel(tr("Error:"), this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setMinimumHeight(24);

    checksumField = new QLineEdit(this);
    checksumField->setObjectName(QStringLiteral("checksumField"));
    checksumField->setMinimumSize(36, 24);
    checksumField->setMaximumWidth(58);
    // Without focus the field takes no typing; setText() still works.
    checksumField->setFocusPolicy(Qt::NoFocus);

    updateButton = new QPushButton(tr("Update"), this);
    updateButton->setObjectName(QStringLiteral("updateButton"));
    updateButton->setMinimumSize(70, 30);
    updateButton->setEnabled(false);

    exitButton = new QPushButton(tr("Exit"), this);
    exitButton->setObjectName(QStringLiteral("exitButton"));
    exitButton->setMinimumSize(70, 30);

    const QFont font(QStringLiteral("微软雅黑"), 10);
    for (QWidget *w : std::initializer_list<QWidget *>{progressBar, checksumLabel, statusLabel, checksumField,
                                                      updateButton, exitButton})
        w->setFont(font);

    auto *row = new QHBoxLayout;
    row->addWidget(checksumLabel, 0, Qt::AlignBottom);
    row->addWidget(checksumField, 0, Qt::AlignBottom);
    row->addSpacing(12);
    row->addWidget(updateButton, 0, Qt::AlignBottom);
    row->addWidget(exitButton, 0, Qt::AlignBottom);
    // Becomes the window's layout and adopts the row, which was created without a parent.
    auto *column = new QVBoxLayout(this);
    column->addWidget(progressBar);
    column->addWidget(statusLabel);
    column->addLayout(row);
}

void Widget::showStatus(int n) { statusLabel->setText(statusText(n)); }

void Widget::setProgress(int value) { progressBar->setValue(value); }

// Besides painting, this can deliver timers and device notices in the middle of programming. The
// state is BootloaderPresent then, and deviceChangeProc ignores changes in it.
void Widget::processEvents() { QCoreApplication::processEvents(); }

void Widget::onDeviceArrived()
{
    const int index = hid.matchDevices();
    // Repeated notices for the same entry are dropped, so one arrival moves the state only once.
    if (index != hid.curDeviceIndex) {
        hid.curDeviceIndex = index;
        emit deviceChange(index);
    }
}

void Widget::onDeviceRemoved()
{
    // No new scan is made. Forgetting the index lets the same device count as a change when it
    // returns.
    hid.curDeviceIndex = noDevice;
    emit deviceChange(noDevice);
}

// Decides by hid.curDeviceIndex, which must be set before the signal is emitted; the argument is
// only logged. The connection is direct, so the emitter waits until this returns, including any
// programming started here.
void Widget::deviceChangeProc(int deviceIndex)
{
    qCDebug(lcUpdate, "Device %d %d", deviceIndex, hid.updateState);
    const int device = hid.curDeviceIndex;
    switch (hid.updateState) {
    case WaitingForMouse:
        if (device == mouseDevice) {
            hid.updateState = MouseConnected;
            if (hid.autoRestart) {
                // The delay ends in updateProc, which finds the state already at MouseConnected.
                restartTimer->start();
            } else {
                updateButton->setEnabled(true);
                showStatus(StatusConnected);
            }
        } else if (device == bootloaderDevice) {
            hid.updateState = BootloaderPresent;
            updateButton->setEnabled(true);
            showStatus(StatusReady);
        }
        break;
    case MouseConnected:
        if (device == bootloaderDevice) {
            // Changed before events are processed, so that a further notice delivered there is not
            // handled as a second arrival.
            hid.updateState = BootloaderPresent;
            showStatus(StatusReady);
            QCoreApplication::processEvents();
            QThread::msleep(30);
            // click() does nothing on a disabled button, and after an automatic start it is still
            // disabled.
            updateButton->setEnabled(true);
            updateButton->click();
        }
        break;
    case Updated:
        // The updated mouse coming back only arms the automatic start. It must leave and a mouse
        // must arrive again before MouseConnected is reached.
        if (device == mouseDevice) {
            hid.updateState = WaitingForMouse;
            hid.autoRestart = true;
        }
        break;
    default:
        break;
    }
}

void Widget::updateProc()
{
    if (hid.updateState == MouseConnected) {
        // The mouse may have left since, as its removal does not change this state. Looks again
        // after 5 seconds.
        if (hid.curDeviceIndex != mouseDevice) {
            retryTimer->start();
            return;
        }
        // An automatic start skips the query and uses up the flag, so a later run in this state
        // asks again.
        if (!hid.autoRestart)
            hid.readSecrecyCode();
        else
            hid.autoRestart = false;
        progressBar->setValue(1);
        showStatus(StatusEnteringBootloader);
        QCoreApplication::processEvents();
        for (int attempt = 0; attempt < bootloaderEntryAttempts; ++attempt) {
            // Acceptance ends this step only; deviceChangeProc continues when the bootloader
            // appears. Refusals cost up to 4 x 300 ms of pauses.
            if (hid.enterBootLoader())
                return;
            QThread::msleep(bootloaderEntryPauseMs);
        }
        return;
    }
    // In the remaining states a click or a timer has no effect.
    if (hid.updateState == BootloaderPresent)
        runProgramming();
}

void Widget::runProgramming()
{
    // Both buttons stay disabled between attempts too; Exit returns on success or after the last
    // failure.
    updateButton->setEnabled(false);
    exitButton->setEnabled(false);
    QCoreApplication::processEvents();
    if (programDevice(loaded, *this)) {
        exitButton->setEnabled(true);
        // Set before control returns to the event loop, so the restarted mouse is met in Updated.
        hid.updateState = Updated;
        failCount = 0;
        qCDebug(lcUpdate, "Update Success");
        showStatus(StatusSuccess);
        progressBar->setValue(3 * loaded.pageCount + 2);
        return;
    }
    // Failures 1 and 2 start the retry timer with the state still BootloaderPresent, so updateProc
    // comes back here. The third gives up.
    ++failCount;
    if (failCount < maxFailures) {
        retryTimer->start();
        return;
    }
    exitButton->setEnabled(true);
    showStatus(StatusFail);
    qCDebug(lcUpdate, "Update fail");
    hid.autoRestart = false;
    // Nothing in this class leads out of NotReady again, so a new try needs a new window.
    hid.updateState = NotReady;
}

}  // namespace Updater
