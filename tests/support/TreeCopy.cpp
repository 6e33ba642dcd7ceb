/*
 * Recreates a folder tree entry by entry, stopping at the first failure and leaving what was
 * already copied.
 */
#include "support/TreeCopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace support {

bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The rest keeps its leading slash: copying a to b, a/c/x becomes b/c/x.
        const QString target = to + source.mid(from.size());
        const bool ok = it.fileInfo().isDir() ? QDir().mkpath(target) : QFile::copy(source, target);
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace support
