#pragma once
// The copy-data message through which another process can make the
// configurator show a warning text: the identifier 9487 and a UTF-8 text whose
// byte count must be given exactly, without the terminating NUL.
//
// Senders are not paced, so the warnings are shown one at a time in a single
// box that does not block the event loop: texts that come while it is open
// wait in a short queue and follow when it is closed.

#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QMessageBox;

// The fields of a copy-data message: the identifier, the byte count the
// sender claims, and the bytes that came with it (the text and, normally, its
// terminating NUL).
struct CopyDataMessage {
    quintptr dwData = 0;
    quint32 cbData = 0;
    QByteArrayView lpData;
};

namespace CopyDataWarning {

constexpr quintptr WarningId = 9487;

// The text to show for a message, or nothing when the message is not a
// well-formed warning. The text is decoded up to its first NUL (or the end of
// the bytes) and is shown only when its UTF-8 encoding is exactly cbData bytes
// long, so a count that includes the NUL, or counts characters, shows nothing.
std::optional<QString> textOf(const CopyDataMessage &message);

struct Warning {
    QString caption;
    QString text;
    bool operator==(const Warning &) const = default;
};

// At most one warning box on screen. The box is modal for the user but never
// runs an event loop of its own, so posting returns at once, whatever the
// sender does. A warning equal to the shown one or to a waiting one is not
// queued again; when more than maxWaiting wait, the oldest waiting one is
// dropped (the debug output says so once for each box shown).
class Presenter : public QObject {
    Q_OBJECT
public:
    static constexpr int maxWaiting = 8;

    explicit Presenter(QObject *parent = nullptr);
    ~Presenter() override;

    void post(const Warning &warning);
    // The box while it shows a warning, null otherwise.
    QMessageBox *box() const;
    QList<Warning> waiting() const { return queue; }

private:
    void showNext();

    QMessageBox *messageBox = nullptr;
    QList<Warning> queue;
    bool dropping = false;  // told once per box shown
};

// The presenter of the program, made on first use and owned by the
// application object (gone with it).
Presenter &presenter();

}  // namespace CopyDataWarning
