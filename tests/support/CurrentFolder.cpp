/*
 * Switches the process-wide working directory and restores it, so nested objects must end in
 * reverse order.
 */
#include "support/CurrentFolder.h"

#include <QDir>

namespace support {

CurrentFolder::CurrentFolder(const QString &path) : previous(QDir::currentPath())
{
    QDir::setCurrent(path);
}

CurrentFolder::~CurrentFolder()
{
    QDir::setCurrent(previous);
}

}  // namespace support
