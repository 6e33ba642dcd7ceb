#include "ImportLimits.h"

#include <QFileInfo>
#include <QSettings>
#include <QVariant>

namespace importlimits {

namespace {
// A list, or one text standing for a list of one.
qsizetype listSize(const QVariant &value)
{
    if (value.userType() == QMetaType::QStringList || value.userType() == QMetaType::QVariantList)
        return value.toList().size();
    return value.toString().isEmpty() ? 0 : 1;
}
}  // namespace

Verdict check(const QString &fileName)
{
    if (QFileInfo(fileName).size() > maxFileBytes)
        return Verdict::FileTooLarge;
    QSettings file(fileName, QSettings::IniFormat);
    const qsizetype names = listSize(file.value(QStringLiteral("profile/name")));
    if (names > maxMacros)
        return Verdict::TooManyMacros;
    // The last element of an embedded macro is its repeat count.
    for (qsizetype i = 0; i < names; ++i) {
        if (listSize(file.value(QStringLiteral("profile/") + QString::number(i))) > maxEntries + 1)
            return Verdict::MacroTooLong;
    }
    return Verdict::Accepted;
}

}  // namespace importlimits
