// The main window's side of profiles that follow the application in front:
// the follower, wired to the scene and the link; the tray menu's switch; and,
// on a Wayland session, which does not tell which window is in front, one
// word that following is unavailable there.

#include "Widget.h"

#include "AppBindings.h"
#include "CaptureSession.h"
#include "LanguageSetting.h"
#include "LogCategories.h"
#include "ProfileFollower.h"
#include "myQQuickView.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace {
QString unavailableText(bool chinese)
{
    return chinese ? QStringLiteral("此桌面不告知前台是哪个程序（Wayland），无法按应用自动切换配置。其他功能照常可用。")
                   : QStringLiteral("Switching profiles by application is unavailable: this desktop does not tell "
                                    "which program is in front (Wayland). Everything else works as usual.");
}
}  // namespace

void Widget::setUpProfileFollower()
{
    ProfileFollower::Scene scene;
    scene.switchTo = [this](int profile) { return view()->switchProfile(profile); };
    scene.writing = [this] { return hidThread.pendingTransfers() > 0; };
    scene.current = [this] { return view()->currentProfile; };
    const bool wayland = CaptureSession::current() != CaptureSession::Kind::X11;
    profileFollower = new ProfileFollower(ActiveWindowWatcher::createForSession(wayland), std::move(scene), this);
    view()->profileFollower = profileFollower;
    // The view outlives the window by a pass of the event loop (deleteLater).
    connect(profileFollower, &QObject::destroyed, view(), [v = view()] { v->profileFollower = nullptr; });
    if (profileFollower->available())
        return;
    // A Wayland session is a desktop the user works on: said once, when the
    // program has started and the icon can show it. Without any display
    // (a headless run) there is nobody to tell but the log.
    if (wayland) {
        const QString text = unavailableText(languagesetting::isChinese(language()));
        QTimer::singleShot(0, this, [this, text] { showBalloon(text); });
    } else {
        qCWarning(lcDesktop, "No X display to watch: profiles do not follow the application in front");
    }
}

void Widget::addAppFollowAction(QMenu *menu)
{
    const bool chinese = languagesetting::isChinese(language());
    auto *follow = menu->addAction(chinese ? QStringLiteral("按应用切换配置") : tr("Switch profiles by application"));
    follow->setObjectName(QStringLiteral("trayAutoSwitch"));
    follow->setCheckable(true);
    follow->setEnabled(profileFollower->available());
    follow->setChecked(profileFollower->available() && view()->autoSwitch());
    connect(follow, &QAction::toggled, this, [this](bool on) { view()->setAutoSwitch(on); });
    // The command line may have changed it meanwhile.
    connect(menu, &QMenu::aboutToShow, follow, [this, follow] {
        const QSignalBlocker quiet(follow);
        follow->setChecked(profileFollower->available() && view()->autoSwitch());
    });
}
