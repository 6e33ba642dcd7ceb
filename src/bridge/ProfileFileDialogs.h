#pragma once
// The two file dialogs of profile import and export. The program uses the
// widget library's dialogs; tests install their own answers.

#include <QString>

class QWidget;

class ProfileFileDialogs {
public:
    virtual ~ProfileFileDialogs() = default;
    // The profile file to import; empty when the user cancelled.
    virtual QString openProfileFile(QWidget *parent) = 0;
    // The export target; empty when the user cancelled.
    virtual QString saveProfileFile(QWidget *parent) = 0;

    // The modal QFileDialog pair: captions "Open File" / "Save File", filter
    // "Profile(*.pf)", starting in the user's desktop folder.
    static ProfileFileDialogs &standard();
};
