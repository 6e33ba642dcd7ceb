#pragma once
// Copies the folder tree from to the folder to (created), keeping permissions:
// the end-to-end runs work on a private copy of the staged programs, since the
// configurator writes its settings beside itself.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

inline bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        const bool ok = it.fileInfo().isDir() ? QDir().mkpath(target) : QFile::copy(source, target);
        if (!ok)
            return false;
    }
    return true;
}
