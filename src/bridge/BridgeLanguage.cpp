// Texts of the second language: "./modules/i18n/" + code + ".ini", one group
// per text list of the scene.

#include "myQQuickView.h"

#include "InstallLayout.h"
#include "NotificationText.h"

#include <QFile>
#include <QSettings>

#include <algorithm>

namespace {
const char *const groups[] = {"main", "keyMatrix", "keyMenu", "macroEditor", "gunControl", "macroKey", "other"};
constexpr uint otherGroup = 6;
// No text list of the scene comes near this.
constexpr int maxTexts = 1000;

// The language code names a file in the language folder and nothing else.
bool isPlainCode(const QString &code)
{
    if (code.isEmpty() || code == QLatin1String(".") || code == QLatin1String(".."))
        return false;
    return std::none_of(code.cbegin(), code.cend(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() == 0;
    });
}

QString asText(const QVariant &value)
{
    // An unquoted text with commas reads as a list; it is still one text.
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}
}  // namespace

QStringList myQQuickView::getGlobalStrings(QVariant type, QString langCode)
{
    const uint t = type.toUInt();
    if (t > otherGroup || !isPlainCode(langCode))
        return {};
    // A shipped file: the install's data folder (the working directory in a build tree).
    const QString path = installlayout::shippedFile(QStringLiteral("modules/i18n/") + langCode + QStringLiteral(".ini"));
    if (!QFile::exists(path))
        return {};
    QSettings file(path, QSettings::IniFormat);
    const QString group = QLatin1String(groups[t]);
    const int total = std::clamp(file.value(group + QStringLiteral("/total"), 0).toInt(), 0, maxTexts);
    QStringList texts;
    texts.reserve(total);
    for (int i = 0; i < total; ++i)
        texts.append(asText(file.value(group + QLatin1Char('/') + QString::number(i))));
    if (t == otherGroup)
        setDpiSwitchText(texts.mid(0, 8));
    return texts;
}
