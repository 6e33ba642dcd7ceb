/*
 * Maps application names to profile numbers and stores the map, with two related settings, in one
 * INI file. Adding, removing and looking up all go through indexOf, so they share one rule for
 * when names match. load rebuilds the list through bind, which drops blank names and lets the
 * later of two duplicates win. The file functions each open their own QSettings on a relative
 * path, so the working directory must be set before they are called.
 */
#include "AppBindings.h"

#include <QSettings>

namespace appbindings {

const QString file = QStringLiteral("./modules/setting/appBinding.bin");

namespace {
const QString group = QStringLiteral("bindings");
const QString appKey = QStringLiteral("app");
const QString profileKey = QStringLiteral("profile");
const QString autoKey = QStringLiteral("switch/auto");
const QString userProfileKey = QStringLiteral("switch/userProfile");

bool sameName(const QString &a, const QString &b)
{
    // An empty name matches nothing, not even another empty one.
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}
}  // namespace

int indexOf(const Bindings &list, const QString &app)
{
    const QString name = app.trimmed();
    for (int i = 0; i < list.size(); ++i)
        if (sameName(list.at(i).app, name))
            return i;
    return -1;
}

bool bind(Bindings &list, const QString &app, int profile)
{
    const QString name = app.trimmed();
    if (name.isEmpty())
        return false;
    const int at = indexOf(list, name);
    // Replacing keeps the position but takes the new spelling: binding "Firefox" to 2 over
    // {"firefox", 1} leaves {"Firefox", 2} at the same index.
    if (at >= 0)
        list[at] = {name, profile};
    else
        list.append({name, profile});
    return true;
}

bool unbind(Bindings &list, const QString &app)
{
    const int at = indexOf(list, app);
    if (at < 0)
        return false;
    list.removeAt(at);
    return true;
}

int keepProfiles(Bindings &list, const QSet<int> &kept)
{
    return int(list.removeIf([&kept](const Binding &b) { return !kept.contains(b.profile); }));
}

int profileFor(const Bindings &list, const AppIdentity &app)
{
    // The order of these names decides, not the order of the list.
    for (const QString &name : {app.windowClass, app.instance, app.executableName()}) {
        const int at = indexOf(list, name);
        if (!name.isEmpty() && at >= 0)
            return list.at(at).profile;
    }
    return -1;
}

Bindings load()
{
    QSettings settings(file, QSettings::IniFormat);
    Bindings list;
    const int size = settings.beginReadArray(group);
    for (int i = 0; i < size; ++i) {
        settings.setArrayIndex(i);
        bool numeric = false;
        const int profile = settings.value(profileKey).toInt(&numeric);
        // A hand-edited entry without a name or a number is passed over.
        if (numeric)
            bind(list, settings.value(appKey).toString(), profile);
    }
    settings.endArray();
    return list;
}

void save(const Bindings &list)
{
    QSettings settings(file, QSettings::IniFormat);
    // Clears entries a shorter list would leave behind; the "switch" keys lie outside this group
    // and survive.
    settings.remove(group);
    if (list.isEmpty())
        return;
    settings.beginWriteArray(group, int(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(appKey, list.at(i).app);
        settings.setValue(profileKey, list.at(i).profile);
    }
    settings.endArray();
}

bool autoSwitch()
{
    return QSettings(file, QSettings::IniFormat).value(autoKey, true).toBool();
}

void setAutoSwitch(bool on)
{
    QSettings(file, QSettings::IniFormat).setValue(autoKey, on);
}

int userProfile(int fallback)
{
    bool numeric = false;
    const int profile = QSettings(file, QSettings::IniFormat).value(userProfileKey).toInt(&numeric);
    // The flag, not the value, tells a stored 0 from a missing or non-numeric entry.
    return numeric ? profile : fallback;
}

void setUserProfile(int profile)
{
    QSettings(file, QSettings::IniFormat).setValue(userProfileKey, profile);
}

}  // namespace appbindings
