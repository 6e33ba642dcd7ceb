/*
 * Finds the mouse, checks that it answers and watches for its removal. matchDevices fills the
 * slots and the current index, which the transfers and the watch then read under slotMutex.
 * chkDeviceIsEnCode proves the connection by a challenge and starts the watch task, which reopens
 * the event interface in cycles and posts its findings back to this object's thread for the owner.
 */
#include "devicelink/Hid_Thread.h"

#include "HidBackend.h"
#include "HidInterfaces.h"
#include "LinkOwner.h"
#include "LinkState.h"
#include "LogCategories.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

Hid_Thread::Hid_Thread(HidBackend *backend, QObject *parent)
    : QThread(parent), HidTransfer(backend ? backend : &HidBackend::instance()),
      queue(std::make_unique<TransferQueue>())
{
}

Hid_Thread::~Hid_Thread()
{
    // What was asked for still reaches the mouse; then nothing uses the link.
    queue.reset();
    // The watch task uses the event handle, so it must have ended before that handle is closed.
    stopWatch();
    closeCommandInterface();
    closeEventInterface();
}

// ---- device table and matching ----

namespace {
// The command and event interfaces of one table entry on the bus; both
// empty unless both were found.
std::pair<QString, QString> entryInterfaces(HidBackend &hid, const DeviceEntry &entry)
{
    const auto paths = Hid::findInterfaces(hid, {entry.vid, entry.pid},
                                           {{entry.usagePage, entry.usage}, {entry.usagePage2, entry.usage2}});
    // The result is empty or holds one path per pair asked for, in the same order: commands first,
    // then events.
    if (paths.empty())
        return {};
    return {QString::fromStdString(paths[0]), QString::fromStdString(paths[1])};
}
}  // namespace

// Stops at the first entry with both interfaces, so the list ends there: a match at entry 2 of 5
// leaves three slots and index 2. Without a match there is a slot for each entry, with empty
// paths, and the index stays as it was.
void Hid_Thread::matchDevices(const QList<DeviceEntry> &table)
{
    // Built aside without the lock, so that the bus search does not hold up the queue or the
    // watch.
    QList<DeviceSlot> list;
    int32_t matched = curDeviceIndex;
    for (int i = 0; i < table.size(); ++i) {
        const DeviceEntry &entry = table[i];
        list.append({i, entry.productName, entry.type, {}, {}, int32_t(entry.reportLength)});
        const auto [command, event] = entryInterfaces(backend(), entry);
        // entryInterfaces gives both paths or neither, so testing one is enough.
        if (!command.isEmpty()) {
            list[i].commandPath = command;
            list[i].eventPath = event;
            matched = i;
            break;
        }
    }
    // List and index change together for the transfer queue, which reads both.
    QMutexLocker lock(&slotMutex);
    deviceList = list;
    curDeviceIndex = matched;
}

bool Hid_Thread::mouseListed(const QList<DeviceEntry> &table) const
{
    return std::any_of(table.begin(), table.end(),
                       [this](const DeviceEntry &entry) { return !entryInterfaces(backend(), entry).first.isEmpty(); });
}

HidHandle *Hid_Thread::openInterface(int index, bool command)
{
    HidHandle *&handle = command ? commandHandle : eventHandle;
    QString path;
    {
        // Held just long enough to copy the path; the open below runs without the lock.
        QMutexLocker lock(&slotMutex);
        if (index < 0 || index >= deviceList.size())
            return nullptr;
        path = command ? deviceList[index].commandPath : deviceList[index].eventPath;
    }
    if (path.isEmpty())
        return nullptr;
    if (!reopen(handle, path.toLocal8Bit().toStdString())) {
        // A path that failed to open stays unused until the next device check.
        QMutexLocker lock(&slotMutex);
        // Checked again because matchDevices may have put a shorter list in place during the open.
        if (index < deviceList.size())
            (command ? deviceList[index].commandPath : deviceList[index].eventPath).clear();
    }
    return handle;
}

HidHandle *Hid_Thread::openCommandInterface(int index) { return openInterface(index, true); }
HidHandle *Hid_Thread::openEventInterface(int index) { return openInterface(index, false); }

void Hid_Thread::closeEventInterface() { closeHandle(eventHandle); }

bool Hid_Thread::currentSlot(DeviceSlot &slot) const
{
    QMutexLocker lock(&slotMutex);
    // Read once, so that the index checked is the index used even if another thread changes it.
    const int index = curDeviceIndex;
    if (index < 0 || index >= deviceList.size())
        return false;
    slot = deviceList[index];
    return true;
}

// ---- connection sequence ----

void Hid_Thread::swichCurDevice(uint did)
{
    if (int32_t(did) != curDeviceIndex) {
        curDeviceIndex = int32_t(did);
        startWatch(curDeviceIndex);
    }
    // The exchange runs even when the index is unchanged, so choosing the same device again checks
    // it anew.
    chkDeviceIsEnCode();
}

void Hid_Thread::chkDeviceIsEnCode()
{
    const QString code = owner ? owner->storedSecrecyCode(curDeviceIndex) : QString();
    // A code of another length is ignored and the present one stays. The characters fill places 1
    // to 6; place 0 is not touched. This comes before the query, whose transfer may already use
    // the code.
    if (code.size() == 6)
        for (int i = 0; i < 6; ++i)
            SecrecyCode[i + 1] = uchar(code[i].toLatin1());

    QRandomGenerator random{quint32(QDateTime::currentSecsSinceEpoch())};
    uchar challenge[4];
    for (uchar &c : challenge)
        c = uchar(random.generate() & 0xFF);
    // The query overwrites its arguments, so it gets a copy and the challenge stays for the
    // comparison.
    uchar echo[4] = {challenge[0], challenge[1], challenge[2], challenge[3]};

    // Only an exchange that really took place can prove the mouse is there:
    // a query dropped for a busy link leaves the challenge untouched.
    const bool exchanged = querySecrecyCode(echo[0], echo[1], echo[2], echo[3]);
    if (exchanged && std::equal(echo, echo + 4, challenge)) {
        qCDebug(lcLink).noquote() << QStringLiteral("Device Connect");
        if (owner) {
            owner->startScene();
            owner->setViewEnabled(true);
        }
        // Both flags are set before connected(), so that code the owner runs there finds the link
        // ready.
        commandIdle = true;
        deviceReady = true;
        if (owner)
            owner->connected();
        startWatch(curDeviceIndex);
    } else {
        qCDebug(lcLink).noquote() << QStringLiteral("Device Error");
        deviceReady = false;
        if (owner)
            owner->hideWindow();
    }
}

// ---- device watch ----

void Hid_Thread::startWatch(int index)
{
    // One watch at a time: a second task would outlive the first one's future.
    stopWatch();
    // Must be set before the task starts, or its loop could end at once.
    watchRunning = true;
    watchFuture = QtConcurrent::run([this, index] { watchDevice(index); });
}

void Hid_Thread::stopWatch()
{
    // The flag goes first, as the wait would otherwise last until the mouse is removed. The task
    // notices it after its current read, which takes up to 500 ms. It posts its calls queued, so
    // waiting here cannot block it.
    watchRunning = false;
    watchFuture.waitForFinished();
}

void Hid_Thread::watchDevice(int index)
{
    {
        QMutexLocker lock(&slotMutex);
        // With no event interface there is nothing to watch; the task ends without reporting a
        // loss.
        if (index < 0 || index >= deviceList.size() || deviceList[index].eventPath.isEmpty())
            return;
    }
    while (watchRunning) {
        // Opening afresh in each cycle is the presence test: when it fails, the mouse counts as
        // removed and the watch ends.
        HidHandle *handle = openEventInterface(index);
        if (!handle) {
            qCDebug(lcLink).noquote() << QStringLiteral("Device removed");
            QMetaObject::invokeMethod(this, [this] {
                if (owner) {
                    owner->setViewEnabled(false);
                    owner->deviceLost();
                }
            }, Qt::QueuedConnection);
            watchRunning = false;
            return;
        }
        uchar report[4] = {};
        const int n = backend().readTimeout(handle, report, sizeof report, eventReadTimeoutMs);
        // A timeout or another report is passed over. The bytes 06 07 00 03, for example, report
        // stage 3.
        if (n == 4 && report[0] == 0x06 && report[1] == 0x07) {
            const int stage = report[3];
            QMetaObject::invokeMethod(this, [this, stage] {
                if (owner)
                    owner->dpiStageSwitched(stage);
            }, Qt::QueuedConnection);
        }
        closeEventInterface();
    }
}
