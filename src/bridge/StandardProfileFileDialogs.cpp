#include "ProfileFileDialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QStandardPaths>

namespace {

QString desktopFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

// Caption and filter are translated in the bridge's context.
QString bridgeText(const char *text)
{
    return QCoreApplication::translate("myQQuickView", text);
}

class StandardProfileFileDialogs final : public ProfileFileDialogs {
public:
    QString openProfileFile(QWidget *parent) override
    {
        return QFileDialog::getOpenFileName(parent, bridgeText("Open File"), desktopFolder(),
                                            bridgeText("Profile(*.pf)"));
    }
    QString saveProfileFile(QWidget *parent) override
    {
        return QFileDialog::getSaveFileName(parent, bridgeText("Save File"), desktopFolder(),
                                            bridgeText("Profile(*.pf)"));
    }
};

}  // namespace

ProfileFileDialogs &ProfileFileDialogs::standard()
{
    static StandardProfileFileDialogs dialogs;
    return dialogs;
}
