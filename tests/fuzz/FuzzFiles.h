#pragma once
// For fuzz targets whose parser reads a file: one temporary folder for the
// whole run, the input written to a file in it, and an application object
// for the Qt classes that want one.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace fuzzfiles {

inline QTemporaryDir &folder()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;
    return dir;
}

// Writes data to relative (folders made as needed) below the temporary folder
// and returns the file's path.
inline QString write(const QString &relative, const uint8_t *data, size_t size)
{
    const QString path = folder().filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char *>(data), qsizetype(size));
    return path;
}

}  // namespace fuzzfiles
