// Profiles per application, as the scene and the command line see them: the
// bindings of applications to stored profiles, the applications that were in
// front lately, and the switch that turns following on and off.

#include "myQQuickView.h"

#include "AppBindings.h"
#include "NameLists.h"
#include "ProfileFollower.h"
#include "SettingsFiles.h"

#include <QSet>
#include <QVariantMap>

namespace {
// The numbers of a stored profile list: each entry ends with its number as
// one decimal digit; the placeholder of a one-entry list is no profile.
QSet<int> profileNumbers(const QStringList &names)
{
    QSet<int> numbers;
    for (const QString &name : namelists::dropPlaceholder(names)) {
        const int digit = name.isEmpty() ? -1 : name.back().digitValue();
        if (digit >= 0 && digit < settingsfiles::sceneProfileCount)
            numbers.insert(digit);
    }
    return numbers;
}

QSet<int> listedProfiles()
{
    QStringList names;
    for (const QVariant &entry : namelists::read(namelists::Profiles))
        names << entry.toString();
    return profileNumbers(names);
}
}  // namespace

QVariantList myQQuickView::appBindings()
{
    QVariantList out;
    for (const appbindings::Binding &b : appbindings::load())
        out << QVariantMap{{QStringLiteral("app"), b.app}, {QStringLiteral("profile"), b.profile}};
    return out;
}

bool myQQuickView::bindApp(QString app, int profile)
{
    if (!listedProfiles().contains(profile))
        return false;
    appbindings::Bindings list = appbindings::load();
    if (!appbindings::bind(list, app, profile))
        return false;
    appbindings::save(list);
    return true;
}

bool myQQuickView::unbindApp(QString app)
{
    appbindings::Bindings list = appbindings::load();
    if (!appbindings::unbind(list, app))
        return false;
    appbindings::save(list);
    return true;
}

QStringList myQQuickView::recentApps()
{
    return profileFollower ? profileFollower->recentApps() : QStringList();
}

bool myQQuickView::autoSwitch()
{
    return appbindings::autoSwitch();
}

void myQQuickView::setAutoSwitch(bool on)
{
    if (on == appbindings::autoSwitch())
        return;
    appbindings::setAutoSwitch(on);
    if (profileFollower)
        profileFollower->autoSwitchChanged();
}

bool myQQuickView::appFollowAvailable()
{
    return profileFollower && profileFollower->available();
}

void myQQuickView::keepBindingsOf(const QStringList &profileNames)
{
    appbindings::Bindings list = appbindings::load();
    if (appbindings::keepProfiles(list, profileNumbers(profileNames)) > 0)
        appbindings::save(list);
}
