#pragma once
// What lies below a folder: every entry with its size, modification time,
// permissions and a hash of its content, to show that nothing below an
// install prefix changed while the installed programs ran.

#include <QCryptographicHash>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>

inline QMap<QString, QString> snapshotOf(const QString &folder)
{
    QMap<QString, QString> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        QString hash;
        if (info.isFile()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                hash = QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
        }
        entries.insert(path.mid(folder.size()), QStringLiteral("%1 %2 %3 %4")
                                                    .arg(info.size())
                                                    .arg(info.lastModified().toMSecsSinceEpoch())
                                                    .arg(int(info.permissions()), 0, 16)
                                                    .arg(hash));
    }
    return entries;
}

// Adds or takes away the write permission of everything below folder (and of folder).
inline void setWritable(const QString &folder, bool writable)
{
    const QFileDevice::Permissions write = QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup
                                           | QFileDevice::WriteOther;
    QStringList paths{folder};
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    for (const QString &path : paths) {
        const QFileDevice::Permissions now = QFile::permissions(path);
        QFile::setPermissions(path, writable ? now | QFileDevice::WriteOwner | QFileDevice::WriteUser : now & ~write);
    }
}
