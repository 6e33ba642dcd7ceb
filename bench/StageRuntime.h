#pragma once
// The benchmarks run the real window, which reads its runtime files from its
// working directory: this copies the shipped "modules/" tree below a folder.
// The target defines QX4_SHIPPED_MODULES.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

inline void stageRuntime(const QString &to)
{
    const QString from = QStringLiteral(QX4_SHIPPED_MODULES);
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QStringLiteral("/modules") + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(source, target);
    }
}
