#include "ProfileFileDialogs.h"

#include "PortalFileChooser.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QStandardPaths>
#include <QWindow>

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

// The desktop's dialog through the portal where one runs, else the widget
// library's own (native where its desktop integration has one).
class StandardProfileFileDialogs final : public ProfileFileDialogs {
public:
    QString openProfileFile(QWidget *parent) override { return choose(parent, false); }
    QString saveProfileFile(QWidget *parent) override { return choose(parent, true); }

private:
    static QString choose(QWidget *parent, bool save)
    {
        PortalFileChooser::Request request;
        request.save = save;
        request.title = bridgeText(save ? "Save File" : "Open File");
        request.filterName = bridgeText("Profile");
        request.filterPattern = QStringLiteral("*.pf");
        request.folder = desktopFolder();
        const PortalFileChooser::Result portal = PortalFileChooser().choose(request, parent);
        if (portal.outcome != PortalFileChooser::Outcome::Unavailable)
            return portal.fileName;

        const std::unique_ptr<QFileDialog> dialog = qtDialog(parent, save);
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            return {};
        return dialog->selectedFiles().constFirst();
    }
};

}  // namespace

std::unique_ptr<QFileDialog> ProfileFileDialogs::qtDialog(QWidget *parent, bool save)
{
    // No widget parent: the main window's style sheet makes every widget
    // below it transparent, which left the dialog black. The dialog still
    // stays over the window (transient parent) and blocks it while open.
    auto dialog = std::make_unique<QFileDialog>(nullptr, bridgeText(save ? "Save File" : "Open File"),
                                                desktopFolder(), bridgeText("Profile(*.pf)"));
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setWindowModality(Qt::ApplicationModal);
    if (parent) {
        dialog->winId();
        if (QWindow *handle = dialog->windowHandle())
            handle->setTransientParent(parent->window()->windowHandle());
    }
    return dialog;
}

ProfileFileDialogs &ProfileFileDialogs::standard()
{
    static StandardProfileFileDialogs dialogs;
    return dialogs;
}
