// Fuzz target for a profile file offered for import: the size and content
// limits are checked on any file, and every macro name the file could bring
// is judged by the file-name rules: a name taken as plain never leaves the
// macro folder and fits the file system's name length.
#include "FuzzFiles.h"
#include "ImportLimits.h"
#include "MacroStore.h"

#include <QSettings>

#include <cstdlib>

namespace {
void check(bool condition)
{
    if (!condition)
        std::abort();
}

void judgeName(const QString &name)
{
    if (!macrostore::isPlainName(name)) {
        check(macrostore::filePath(name).isEmpty());
        return;
    }
    check(!name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral(".."));
    check(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0)));
    check(macrostore::fitsFileName(name));
    const QString path = macrostore::filePath(name);
    check(path.startsWith(QStringLiteral("./modules/macro/")) && path.endsWith(QStringLiteral(".bin")));
    check(QFile::encodeName(QFileInfo(path).fileName()).size() <= macrostore::maxFileNameBytes);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzfiles::write(QStringLiteral("import.pf"), data, size);
    const importlimits::Verdict verdict = importlimits::check(path);
    if (size > size_t(importlimits::maxFileBytes))
        check(verdict == importlimits::Verdict::FileTooLarge);

    // Names as an import meets them: the keys and values of the file, and the
    // raw bytes taken as one name.
    judgeName(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(std::min<size_t>(size, 1024))));
    if (verdict == importlimits::Verdict::FileTooLarge)
        return 0;
    QSettings file(path, QSettings::IniFormat);
    for (const QString &key : file.allKeys()) {
        judgeName(key.section(QLatin1Char('/'), -1));
        judgeName(file.value(key).toString());
    }
    return 0;
}
