// The main window's side of the Linux desktop: the tray menu entries above
// "Quit", notifications where the icon cannot show balloons, quitting on
// close without a notification area, and the word about a mouse this user
// may not open.

#include "app/Widget.h"

#include "Autostart.h"
#include "DesktopNotifications.h"
#include "DeviceTable.h"
#include "LanguageSetting.h"
#include "LogCategories.h"
#include "MouseAccess.h"
#include "myQQuickView.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDebug>
#include <QHideEvent>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>

namespace {
constexpr int balloonMs = 10000;
const QString languageKey = QStringLiteral("common/language");
const QString &chineseLanguage = languagesetting::chineseSimplified;
const QString englishLanguage = QStringLiteral("English");
}  // namespace

void Widget::addDesktopActions(QMenu *menu)
{
    const bool chinese = languagesetting::isChinese(language());

    auto *show = menu->addAction(chinese ? QStringLiteral("显示") : tr("Show"));
    show->setObjectName(QStringLiteral("trayShow"));
    connect(show, &QAction::triggered, this, &Widget::restoreWindow);

    auto *atLogin = menu->addAction(chinese ? QStringLiteral("登录时启动") : tr("Start at login"));
    atLogin->setObjectName(QStringLiteral("trayStartAtLogin"));
    atLogin->setCheckable(true);
    atLogin->setChecked(autostart::isEnabled());
    connect(atLogin, &QAction::toggled, this, [atLogin](bool on) {
        if (!autostart::setEnabled(on, QCoreApplication::applicationFilePath())) {
            qCWarning(lcDesktop).noquote() << QStringLiteral("Cannot change the autostart entry %1").arg(autostart::entryPath());
            const QSignalBlocker quiet(atLogin);
            atLogin->setChecked(autostart::isEnabled());
        }
    });

    addAppFollowAction(menu);

    // The choice is stored in the global settings and applies at the next start.
    QMenu *languages = menu->addMenu(chinese ? QStringLiteral("语言") : tr("Language"));
    languages->menuAction()->setObjectName(QStringLiteral("trayLanguage"));
    auto *group = new QActionGroup(languages);
    for (const auto &entry : {std::pair{QStringLiteral("English"), englishLanguage},
                              std::pair{QStringLiteral("简体中文"), chineseLanguage}}) {
        // A plain copy: clang does not let a lambda capture a structured binding.
        const QString value = entry.second;
        QAction *choice = languages->addAction(entry.first);
        choice->setCheckable(true);
        choice->setChecked(chinese == (value == chineseLanguage));
        group->addAction(choice);
        connect(choice, &QAction::triggered, this, [this, value] {
            view()->globalSettings->setValue(languageKey, value);
            view()->globalSettings->sync();
        });
    }
    menu->addSeparator();
}

void Widget::notify(const QString &title, const QString &text)
{
    if (trayHostAvailable() && QSystemTrayIcon::supportsMessages())
        trayIcon->showMessage(title, text, QSystemTrayIcon::Information, balloonMs);
    else
        desktopnotifications::send(title, text, balloonMs);
}

void Widget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Closed without a notification area to come back from: quit. A
    // spontaneous hide is the window system minimising the window.
    if (!event->spontaneous() && !isMinimized() && !trayHostAvailable())
        QMetaObject::invokeMethod(this, &Widget::exitSYS, Qt::QueuedConnection);
}

void Widget::explainMissingMouse()
{
    if (mouseAccessExplained)
        return;
    const QStringList names = view()->globalSettings->value(QStringLiteral("common/product_name")).toStringList();
    const auto denied = mouseaccess::findDenied(hidThread.backend(),
                                                readDeviceTable(QString::fromLatin1(deviceTableResource), names).entries);
    if (!denied)
        return;
    mouseAccessExplained = true;
    const QString text = mouseaccess::helpText(*denied, mouseaccess::ruleFile(),
                                               languagesetting::isChinese(language()));
    qCWarning(lcDesktop).noquote() << text;
    showBalloon(text);
    if (isVisible()) {
        auto *box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("mouseAccessMessage"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setTextInteractionFlags(Qt::TextSelectableByMouse);
        box->open();
    }
}
