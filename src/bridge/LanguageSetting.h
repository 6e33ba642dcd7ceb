#pragma once
// The one reading of the language setting ("common/language" of the global
// settings): "ChineseSimplified" selects the simplified Chinese texts, any
// other value, or none, English.

#include <QString>

namespace languagesetting {

inline const QString chineseSimplified = QStringLiteral("ChineseSimplified");

inline bool isChinese(const QString &setting) { return setting == chineseSimplified; }

}  // namespace languagesetting
