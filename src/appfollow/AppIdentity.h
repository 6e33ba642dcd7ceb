#pragma once
// The application behind a window, as the window system names it: the two
// halves of the X11 window class (WM_CLASS) and, where the window tells its
// process, that process's executable. Bindings name an application by one
// text that is compared with all three, ignoring case.

#include <QFileInfo>
#include <QString>

struct AppIdentity {
    QString instance;       // first half of WM_CLASS, e.g. "Navigator"
    QString windowClass;    // second half, e.g. "firefox"
    QString executable;     // absolute path of the process's executable; empty when unknown
    qint64 pid = 0;         // 0 when the window does not say
    quint64 window = 0;     // the window system's id of the active window

    QString executableName() const { return QFileInfo(executable).fileName(); }

    // The name the user sees: the class, else the instance, else the executable's name.
    QString key() const
    {
        if (!windowClass.isEmpty())
            return windowClass;
        return instance.isEmpty() ? executableName() : instance;
    }

    bool isEmpty() const { return key().isEmpty(); }
};
