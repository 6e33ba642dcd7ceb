#pragma once
// The desktop portal's file chooser (org.freedesktop.portal.FileChooser) on
// the session bus: the desktop's own open and save dialogs, also for programs
// whose widget library has no native dialogs of its own.

#include <QDBusConnection>
#include <QString>

class QWidget;

class PortalFileChooser {
public:
    struct Request {
        bool save = false;
        QString title;
        QString filterName;     // "Profile"
        QString filterPattern;  // "*.pf"
        QString folder;         // where the dialog starts
    };
    enum class Outcome { Chosen, Cancelled, Unavailable };
    struct Result {
        Outcome outcome = Outcome::Unavailable;
        QString fileName;
    };

    explicit PortalFileChooser(const QDBusConnection &bus = QDBusConnection::sessionBus());

    // Whether a portal runs on the bus or can be started by it.
    bool available() const;
    // Shows the dialog and waits for the user; other events keep running.
    // Unavailable when the portal cannot show a dialog (no portal, no file
    // chooser behind it, an error answer).
    Result choose(const Request &request, QWidget *parent) const;

    static constexpr const char *service = "org.freedesktop.portal.Desktop";
    static constexpr const char *path = "/org/freedesktop/portal/desktop";
    static constexpr const char *interface = "org.freedesktop.portal.FileChooser";

private:
    QDBusConnection bus;
};
