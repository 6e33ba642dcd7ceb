#include "CopyDataWarning.h"

namespace CopyDataWarning {

std::optional<QString> textOf(const CopyDataMessage &message)
{
    if (message.dwData != WarningId)
        return std::nullopt;
    const qsizetype nul = message.lpData.indexOf('\0');
    const QString text = QString::fromUtf8(nul < 0 ? message.lpData : message.lpData.first(nul));
    if (text.toUtf8().size() != qsizetype(message.cbData))
        return std::nullopt;
    return text;
}

}  // namespace CopyDataWarning
