#pragma once
// The profile page's file dialogs answered with a file named beforehand: the
// command line's import and export take the path the user typed.

#include "ProfileFileDialogs.h"

#include <QString>

namespace control {

class GivenProfileFile : public ProfileFileDialogs {
public:
    explicit GivenProfileFile(const QString &path) : path(path) {}
    QString openProfileFile(QWidget *) override { return path; }
    QString saveProfileFile(QWidget *) override { return path; }

private:
    QString path;
};

}  // namespace control
