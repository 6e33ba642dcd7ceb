#pragma once
// The copy-data message through which another process can make the
// configurator show a warning text: the identifier 9487 and a UTF-8 text whose
// byte count must be given exactly, without the terminating NUL.

#include <QByteArrayView>
#include <QString>

#include <optional>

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

}  // namespace CopyDataWarning
