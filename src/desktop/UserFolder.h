#pragma once
// The user's own files of an installed configurator: seeded from the shipped
// files on the first start, so that each user has their own settings,
// profiles, name lists, fire modes and macros.

#include "InstallLayout.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace userfolder {

// The shipped files the configurator needs, relative to the data folder.
QStringList requiredShippedFiles();

// Those of requiredShippedFiles that are missing or unreadable below dataFolder.
QStringList unreadableShippedFiles(const QString &dataFolder);

// Copies every shipped user file ("modules/setting/" but the factory profile,
// "modules/gun/", "modules/macro/") that userFolder lacks, writable by the
// user; creates the folders the configurator writes into. Returns the files
// copied, relative to the folders.
QStringList seed(const QString &dataFolder, const QString &userFolder);

// The language setting a first start takes from the system locale:
// "ChineseSimplified" for Chinese locales, "English" otherwise.
QString languageForLocale(const QLocale &locale);

// On the first start (the global settings file was just seeded, or has no
// language yet) stores the language the locale gives. Returns the language
// the file has afterwards.
QString chooseFirstLanguage(const QString &globalFile, const QLocale &locale, bool firstStart);

// Start-up: names each missing or unreadable shipped file once in the debug
// output, seeds the user's folder of an install, stores the first start's
// language and makes the user's folder the working directory. False when
// that folder cannot be made or entered.
bool enter(const installlayout::Folders &folders, const QLocale &locale);

}  // namespace userfolder
