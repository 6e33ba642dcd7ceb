#pragma once
// Where the configurator keeps what it remembers: INI files below "./modules/",
// resolved against the working directory (the user's folder of an install, the
// program's own folder in a build tree).

#include "InstallLayout.h"

#include <QString>

namespace settingsfiles {

inline const QString globalFile = QStringLiteral("./modules/setting/apConfig.bin");
// A shipped, read-only file, found when it is used: in the install's data
// folder, or below the working directory in a build tree.
struct ShippedFile {
    const char *relative;
    operator QString() const { return installlayout::shippedFile(QLatin1String(relative)); }
};
// The factory profile that a reset copies over a profile file.
inline constexpr ShippedFile factoryProfileFile{"modules/setting/pD.bin"};
inline const QString nameListFile = QStringLiteral("./modules/setting/name.bin");
inline const QString fireModeFile = QStringLiteral("./modules/gun/gunData.bin");

// Profile files: profile number p (0 to 9) is "./modules/setting/p" + (p + 1) + ".bin".
inline constexpr int profileCount = 10;
// The scene lists and uses profiles 0 to 5.
inline constexpr int sceneProfileCount = 6;

inline QString profileFile(int profile)
{
    return QStringLiteral("./modules/setting/p%1.bin").arg(profile + 1);
}

inline bool isProfileNumber(int profile) { return profile >= 0 && profile < profileCount; }

// Placeholder that keeps a one-element name list a list in the INI file.
inline const QString nameListPlaceholder = QStringLiteral("loadermorvik");

}  // namespace settingsfiles
