#pragma once
// Where the configurator's files are.
//
// A build tree or a portable copy keeps the shipped "modules/" tree beside the
// program and writes there, as it always has. An install keeps the shipped
// files read only in its data folder (share/qx4-configurator) and each user's
// own files in the user's config folder ($XDG_CONFIG_HOME/qx4-configurator),
// seeded from the shipped ones on the first start. The user's folder is the
// working directory, so the relative names "./modules/setting/p1.bin" and the
// others stay the same below it, and a user can copy them as they are.

#include <QString>

namespace installlayout {

struct Folders {
    QString data;  // shipped, read-only files ("modules/..." below it)
    QString user;  // the user's own files ("modules/..." below it)
    QString program;  // the program's own folder
    bool installed = false;
};

// The folders of the program that lies in programFolder.
Folders locate(const QString &programFolder);

// $XDG_CONFIG_HOME/qx4-configurator (~/.config/qx4-configurator when unset).
QString userConfigFolder();

// The data folder that shippedFile resolves against; "." (the working
// directory) until the program sets it.
void setDataFolder(const QString &folder);
QString dataFolder();

// A shipped read-only file, named relative to the data folder
// ("modules/i18n/lang_025044.ini").
QString shippedFile(const QString &relative);

// The updater beside a build-tree configurator ("update/update"), or in the
// install's libexec folder. Absolute.
QString updaterProgramFor(const QString &programFolder);

// The updater the configurator starts; "./update/update" until the program
// sets it.
void setUpdaterProgram(const QString &program);
QString updaterProgram();

// The updater's own data ("data.bin"): beside it in a build tree, in the
// install's data folder otherwise. Absolute.
QString updaterDataFolder(const QString &updaterFolder);

}  // namespace installlayout
