/*
 * Tells a mouse that is absent from one that is present but closed to this user, by trying to open
 * the interfaces the backend lists for the table's mice. findDenied gives the path and reason of
 * the first refusal, ruleFile finds the udev rule to install, and helpText turns both into a
 * message with commands to paste. No state is kept between calls.
 */
#include "MouseAccess.h"

#include "HidBackend.h"
#include "InstallLayout.h"
#include "Qx4AppInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace mouseaccess {

namespace {
const QString ruleName = QStringLiteral("70-qx4.rules");

// Other failures, such as a node that has just vanished (ENOENT), do not count: a udev rule would
// not cure them.
bool isPermissionError(int error) { return error == EACCES || error == EPERM; }

// udev reads the rules of these folders itself; a rule installed there only
// needs the reload.
bool udevReads(const QString &file)
{
    const QString folder = QFileInfo(file).absolutePath();
    return folder == QLatin1String("/usr/lib/udev/rules.d") || folder == QLatin1String("/lib/udev/rules.d")
           || folder == QLatin1String("/etc/udev/rules.d");
}
}  // namespace

std::optional<DeniedInterface> findDenied(HidBackend &hid, const QList<DeviceEntry> &table)
{
    for (const DeviceEntry &entry : table) {
        for (const HidInterfaceInfo &info : hid.enumerate(entry.vid, entry.pid)) {
            // The open itself is the test, so a handle that was obtained is closed again at once.
            HidHandle *handle = hid.openPath(info.path);
            if (handle) {
                hid.close(handle);
                continue;
            }
            if (isPermissionError(hid.lastOpenError()))
                return DeniedInterface{QString::fromStdString(info.path), QString::fromStdString(hid.lastError(nullptr))};
        }
    }
    return std::nullopt;
}

QString ruleFile()
{
    const QString installed =
        QCoreApplication::applicationDirPath() + QStringLiteral("/" QX4_BIN_TO_UDEV "/") + ruleName;
    if (QFileInfo::exists(installed))
        return QDir::cleanPath(installed);
    return QStringLiteral(QX4_SOURCE_DIR "/packaging/linux/") + ruleName;
}

QString helpText(const DeniedInterface &denied, const QString &ruleFile, bool chinese)
{
    QString commands;
    // A rule file in the source tree gets the cp line first; one already in /usr/lib/udev/rules.d
    // does not.
    if (!udevReads(ruleFile))
        commands += QStringLiteral("  sudo cp '%1' /etc/udev/rules.d/\n").arg(ruleFile);
    // The order matters: the reload makes udev read the new rule, the trigger then replays the
    // events of devices already plugged in.
    commands += QStringLiteral("  sudo udevadm control --reload\n  sudo udevadm trigger\n");
    if (chinese)
        return QStringLiteral("鼠标已连接，但当前用户无权打开它（%1：%2）。\n"
                              "请安装设备规则并让 udev 生效：\n%3"
                              "或者拔下鼠标后重新插入。")
            .arg(denied.path, denied.reason, commands);
    // One arg call fills the three places in a single pass, so a "%1" inside the path or reason
    // stays as it is.
    return QStringLiteral("The mouse is plugged in, but you may not open it (%1: %2).\n"
                          "Install the device rule and let udev apply it:\n%3"
                          "or unplug the mouse and plug it in again.")
        .arg(denied.path, denied.reason, commands);
}

}  // namespace mouseaccess
