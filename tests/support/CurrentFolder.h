#pragma once
// Makes a folder the working directory while the object lives and goes back
// to the previous one afterwards: the programs read and write their files
// relative to it.

#include <QString>

namespace support {

class CurrentFolder {
public:
    explicit CurrentFolder(const QString &path);
    ~CurrentFolder();

    CurrentFolder(const CurrentFolder &) = delete;
    CurrentFolder &operator=(const CurrentFolder &) = delete;

private:
    QString previous;
};

}  // namespace support
