#pragma once
// Which stored profile follows which application, and the switch that turns
// following on and off, kept beside the profiles in
// "./modules/setting/appBinding.bin" (INI, like the other settings files):
//
//   [bindings]                 the bindings, in the order they were made
//   size=2
//   1\app=firefox              the text the user sees, compared ignoring case
//   1\profile=1                the profile number, 0 to 5
//   [switch]
//   auto=true                  absent: on
//   userProfile=0              the profile the user chose last himself
//
// Profiles are named by number, so renaming a profile needs nothing here.

#include "AppIdentity.h"

#include <QList>
#include <QSet>
#include <QString>

namespace appbindings {

struct Binding {
    QString app;
    int profile = 0;
    friend bool operator==(const Binding &, const Binding &) = default;
};
using Bindings = QList<Binding>;

extern const QString file;

// ---- the list itself, without the file ----

// The index of the binding named app (ignoring case and surrounding blanks), -1 if none.
int indexOf(const Bindings &list, const QString &app);
// app follows profile from now on: an existing binding of the same name is
// replaced, a new one appended. False (nothing changed) for a blank name.
bool bind(Bindings &list, const QString &app, int profile);
// False when there was no such binding.
bool unbind(Bindings &list, const QString &app);
// Drops the bindings of every profile number not in kept; returns how many went.
int keepProfiles(Bindings &list, const QSet<int> &kept);
// The profile bound to the application, -1 if none. The window class is
// looked for first, then the instance, then the executable's name, so that a
// binding of the class wins over one of another program's instance name.
int profileFor(const Bindings &list, const AppIdentity &app);

// ---- the file ----

Bindings load();
void save(const Bindings &list);

// Following the application in front; on when never set.
bool autoSwitch();
void setAutoSwitch(bool on);

// The profile the user chose himself last; fallback when none is stored.
int userProfile(int fallback);
void setUserProfile(int profile);

}  // namespace appbindings
