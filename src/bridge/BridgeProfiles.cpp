// Profile operations of the bridge: the current profile, replacing a profile
// file (import, factory reset, copy), export with the macros, name lists.

#include "myQQuickView.h"

#include "ImportLimits.h"
#include "LanguageSetting.h"
#include "MacroStore.h"
#include "NameLists.h"
#include "ProfileFollower.h"
#include "ProfileFileDialogs.h"
#include "SettingsFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QWindow>
#include <QSettings>

using namespace settingsfiles;

namespace {
bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}
// The settings library keeps a file's parsed content for the process and
// trusts it while the file's size and modification time (in milliseconds)
// are unchanged. A replacement of equal size written within the same
// millisecond would then read as the old profile; give it a later time.
void markAsNewer(const QString &fileName, const QDateTime &oldStamp)
{
    if (!oldStamp.isValid() || QFileInfo(fileName).lastModified() > oldStamp)
        return;
    QFile file(fileName);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(oldStamp.addMSecs(1), QFileDevice::FileModificationTime);
}

// Why an import was refused: entries 0 to 2 of the "import" group of the
// language file, the English text where the file has none.
QString refusalText(importlimits::Verdict verdict, bool chinese)
{
    using importlimits::Verdict;
    const int entry = verdict == Verdict::FileTooLarge ? 0 : verdict == Verdict::TooManyMacros ? 1 : 2;
    static const char *const english[] = {
        "This profile file is larger than 512 KiB and was not imported. Nothing was changed.",
        "This profile file holds more than 100 macros and was not imported. Nothing was changed.",
        ("A macro in this profile file is longer than the mouse can play. The file was not imported; "
         "nothing was changed."),
    };
    if (chinese) {
        QSettings texts(QStringLiteral("./modules/i18n/lang_025044.ini"), QSettings::IniFormat);
        const QString text = texts.value(QStringLiteral("import/") + QString::number(entry)).toString();
        if (!text.isEmpty())
            return text;
    }
    return QString::fromLatin1(english[entry]);
}

// A warning over the window. No widget parent: the main window's style sheet
// would make it transparent and black; it stays over the window (transient
// parent) and blocks it while open.
void showRefusal(QWidget *view, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.winId();
    if (QWindow *handle = box.windowHandle())
        handle->setTransientParent(view->window()->windowHandle());
    box.exec();
}
}  // namespace

QVariant myQQuickView::getProfile()
{
    return globalSettings->value(QStringLiteral("Kz3/profileNo"), 0);
}

void myQQuickView::setProfile(QVariant profileNo)
{
    globalSettings->setValue(QStringLiteral("Kz3/profileNo"), profileNo.toUInt());
}

void myQQuickView::ui_02H_SetCurrentProfile(int profile)
{
    // A number without a profile file would leave every per-profile slot
    // without a settings object; such a request is ignored.
    if (!isProfileNumber(profile) || profile == currentProfile)
        return;
    currentProfile = profile;
    globalSettings->setValue(QStringLiteral("Kz3/profileNo"), profile);
    if (profileFollower)
        profileFollower->profileMadeCurrent(profile);
}

bool myQQuickView::replaceProfileFile(int profile, const QString &source)
{
    if (!isProfileNumber(profile))
        return false;
    QSettings *old = profileSettings.at(profile);
    const QString name = old->fileName();
    // Pending changes go to the old file now; otherwise the old object's
    // write-back would merge them into the replacement later.
    old->sync();
    const QDateTime oldStamp = QFileInfo(name).lastModified();

    // Copy beside the target first, so that a source that cannot be read
    // leaves the profile as it was (this also makes a copy onto itself safe).
    const QString staging = name + QStringLiteral(".new");
    QFile::remove(staging);
    if (!QFile::copy(source, staging)) {
        QFile::remove(staging);
        return false;
    }
    // The copy keeps the source's mode; an installed factory profile may be
    // read-only, the user's profile must not be, or later changes are lost.
    QFile::setPermissions(staging, QFile::permissions(staging) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    profileSettings.removeAt(profile);
    old->deleteLater();
    QFile::remove(name);
    const bool replaced = QFile::rename(staging, name);
    if (!replaced)
        QFile::remove(staging);
    else
        markAsNewer(name, oldStamp);
    profileSettings.insert(profile, new QSettings(name, QSettings::IniFormat, this));
    return replaced;
}

bool myQQuickView::loadProfile(int profile)
{
    if (!isProfileNumber(profile))
        return false;
    const QString fileName = dialogs().openProfileFile(this);
    if (fileName.isEmpty())
        return false;
    const importlimits::Verdict verdict = importlimits::check(fileName);
    if (verdict != importlimits::Verdict::Accepted) {
        const bool chinese =
            languagesetting::isChinese(globalSettings->value(QStringLiteral("common/language")).toString());
        const QString text = refusalText(verdict, chinese);
        if (importRefused)
            importRefused(text);
        else
            showRefusal(this, tr("Open File"), text);
        return false;
    }
    return replaceProfileFile(profile, fileName);
}


void myQQuickView::saveProfile(int profile, QStringList nameList)
{
    if (!isProfileNumber(profile))
        return;
    const QString target = dialogs().saveProfileFile(this);
    if (target.isEmpty())
        return;
    const QString source = profileFile(profile);
    if (sameFile(source, target))
        return;
    // Export what the profile holds now, including changes not yet written back.
    profileSettings.at(profile)->sync();
    if (QFile::exists(target))
        QFile::remove(target);
    QFile::copy(source, target);

    QSettings exported(target, QSettings::IniFormat);
    exported.remove(QStringLiteral("profile"));
    exported.setValue(QStringLiteral("profile/name"), nameList);
    for (int i = 0; i < nameList.size(); ++i)
        exported.setValue(QStringLiteral("profile/%1").arg(i), macrostore::load(nameList.at(i)));
}

void myQQuickView::resetProfile(int profile)
{
    replaceProfileFile(profile, factoryProfileFile);
}

void myQQuickView::copyProfile(int destprofile, int srcprofile)
{
    if (!isProfileNumber(destprofile) || !isProfileNumber(srcprofile))
        return;
    QSettings *source = profileSettings.at(srcprofile);
    source->sync();
    replaceProfileFile(destprofile, source->fileName());
}

QVariant myQQuickView::updataNameList(QVariant type, QStringList nameList)
{
    namelists::write(type.toUInt(), nameList);
    if (type.toUInt() == namelists::Profiles)
        keepBindingsOf(nameList);
    return true;
}

QVariantList myQQuickView::getNameList(QVariant type)
{
    return namelists::read(type.toUInt());
}
