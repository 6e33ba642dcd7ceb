/*
 * Passes calls from the C++ side to the scene's root object and picks the settings objects the
 * bridge works with. Notifications and input events are queued, while switchProfile calls directly
 * because it needs the scene's answer. Without a root object the queued calls are dropped. File
 * dialogs and pointer settings fall back to the standard ones while none are installed.
 */
#include "myQQuickView.h"

#include "devicelink/Hid_Thread.h"
#include "PointerSettings.h"
#include "ProfileFileDialogs.h"
#include "SettingsFiles.h"

#include <QFocusEvent>
#include <QQuickItem>
#include <QSettings>

myQQuickView::myQQuickView(QWidget *parent)
    : QQuickWidget(parent)
{
    currentProfile = 0;
    // The view is the parent of this and the profile settings objects and deletes them, so the
    // destructor has nothing to do.
    globalSettings = new QSettings(settingsfiles::globalFile, QSettings::IniFormat, this);
    // The position in the list is the profile number, which current() relies on. Position 0 holds
    // p1.bin, position 9 holds p10.bin.
    for (int p = 0; p < settingsfiles::profileCount; ++p)
        profileSettings.append(new QSettings(settingsfiles::profileFile(p), QSettings::IniFormat, this));
}

myQQuickView::~myQQuickView() = default;

void myQQuickView::focusInEvent(QFocusEvent *event)
{
    repaint();
    event->accept();
}

void myQQuickView::setFileDialogs(ProfileFileDialogs *dialogs)
{
    fileDialogs = dialogs;
}

void myQQuickView::setPointerSettings(PointerSettings *pointer)
{
    pointerSettings = pointer;
}

ProfileFileDialogs &myQQuickView::dialogs() const
{
    return fileDialogs ? *fileDialogs : ProfileFileDialogs::standard();
}

PointerSettings &myQQuickView::pointer() const
{
    return pointerSettings ? *pointerSettings : PointerSettings::system();
}

QSettings &myQQuickView::current() const
{
    // currentProfile must be a valid position in the list; it is not checked here.
    return *profileSettings.at(currentProfile);
}

bool myQQuickView::deviceIndexKnown() const
{
    // Without a link, or with an index other than 0 or 1, the device counts as unknown.
    return hidLink && (hidLink->curDeviceIndex == 0 || hidLink->curDeviceIndex == 1);
}

void myQQuickView::initUI()
{
    if (QQuickItem *root = rootObject())
        QMetaObject::invokeMethod(root, "initUI", Qt::QueuedConnection);
}

void myQQuickView::runUI()
{
    if (QQuickItem *root = rootObject())
        QMetaObject::invokeMethod(root, "run", Qt::QueuedConnection);
}

void myQQuickView::rewriteProfile()
{
    if (QQuickItem *root = rootObject())
        QMetaObject::invokeMethod(root, "rewriteProfile", Qt::QueuedConnection);
}

bool myQQuickView::switchProfile(int no)
{
    QQuickItem *root = rootObject();
    // Stays false unless the scene's function runs and returns something else.
    QVariant done = false;
    if (!root || !QMetaObject::invokeMethod(root, "switchProfile", Qt::DirectConnection, Q_RETURN_ARG(QVariant, done),
                                            Q_ARG(QVariant, no)))
        return false;
    return done.toBool();
}

void myQQuickView::sendKeyboardEvent(bool isDown, int usbCode)
{
    if (QQuickItem *root = rootObject())
        QMetaObject::invokeMethod(root, "detectKeyboard", Qt::QueuedConnection,
                                  Q_ARG(QVariant, QVariant(isDown)), Q_ARG(QVariant, QVariant(usbCode)));
}

void myQQuickView::sendMouseEvent(bool isDown, uint mouseCode, int x, int y)
{
    if (QQuickItem *root = rootObject())
        QMetaObject::invokeMethod(root, "detectMouse", Qt::QueuedConnection,
                                  Q_ARG(QVariant, QVariant(isDown)), Q_ARG(QVariant, QVariant(mouseCode)),
                                  Q_ARG(QVariant, QVariant(uint(x))), Q_ARG(QVariant, QVariant(uint(y))));
}

QVariant myQQuickView::getLang()
{
    return globalSettings->value(QStringLiteral("common/language"));
}

void myQQuickView::clearHidBusy()
{
    if (hidLink)
        hidLink->commandIdle = true;
}

bool myQQuickView::transfersPending()
{
    return hidLink && hidLink->pendingTransfers() > 0;
}
