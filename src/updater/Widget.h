#pragma once
// The updater's window: progress bar, status line, checksum and the Update
// and Exit buttons, and the state machine that drives an update from the
// mouse's arrival to its restart with the new firmware.

#include "FirmwareImage.h"
#include "updater/Hid_Thread.h"
#include "ProgrammingSequence.h"

#include <QWidget>

class DeviceChangeMonitor;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace Updater {

class Widget : public QWidget, private ProgressSink {
    Q_OBJECT
public:
    // monitor: where device changes come from (taken over); null for the
    // system's own. It is started only when the image is accepted.
    explicit Widget(DeviceChangeMonitor *changes = nullptr, QWidget *parent = nullptr);

    Hid_Thread &link() { return hid; }
    const LoadedImage &image() const { return loaded; }

    int32_t failCount = 0;

    // Status texts by number, as showStatus puts them on the status label.
    static QString statusText(int n);

signals:
    void deviceChange(int deviceIndex);

private slots:
    void updateProc();
    void deviceChangeProc(int deviceIndex);

private:
    void buildChildren();
    void onDeviceArrived();
    void onDeviceRemoved();
    void runProgramming();

    // ProgressSink
    void showStatus(int n) override;
    void setProgress(int value) override;
    void processEvents() override;

    Hid_Thread hid;
    LoadedImage loaded;
    DeviceChangeMonitor *monitor;
    QProgressBar *progressBar = nullptr;
    QLabel *checksumLabel = nullptr;
    QLabel *statusLabel = nullptr;
    QLineEdit *checksumField = nullptr;
    QPushButton *updateButton = nullptr;
    QPushButton *exitButton = nullptr;
    // Single-shot re-runs of updateProc(): a new attempt after a failure or
    // while the mouse is away, and the automatic start after a success.
    QTimer *retryTimer = nullptr;
    QTimer *restartTimer = nullptr;
};

}  // namespace Updater
