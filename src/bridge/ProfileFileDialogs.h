#pragma once
// The two file dialogs of profile import and export. The program uses the
// widget library's dialogs; tests install their own answers.

#include <QString>

#include <memory>

class QFileDialog;
class QWidget;

class ProfileFileDialogs {
public:
    virtual ~ProfileFileDialogs() = default;
    // The profile file to import; empty when the user cancelled.
    virtual QString openProfileFile(QWidget *parent) = 0;
    // The export target; empty when the user cancelled.
    virtual QString saveProfileFile(QWidget *parent) = 0;

    // Captions "Open File" / "Save File", filter "Profile(*.pf)", starting in
    // the user's desktop folder: the desktop portal's dialogs where a portal
    // runs, otherwise qtDialog().
    static ProfileFileDialogs &standard();

    // The widget library's file dialog, modal over parent's window but not
    // styled by it (so it reads like the desktop's own dialogs).
    static std::unique_ptr<QFileDialog> qtDialog(QWidget *parent, bool save);
};
