#include "CopyDataWarning.h"

#include "LogCategories.h"

#include <QApplication>
#include <QMessageBox>

namespace CopyDataWarning {

std::optional<QString> textOf(const CopyDataMessage &message)
{
    if (message.dwData != WarningId)
        return std::nullopt;
    const qsizetype nul = message.lpData.indexOf('\0');
    const QString text = QString::fromUtf8(nul < 0 ? message.lpData : message.lpData.first(nul));
    if (text.toUtf8().size() != qsizetype(message.cbData))
        return std::nullopt;
    return text;
}

Presenter::Presenter(QObject *parent) : QObject(parent) {}

// The box has no parent window (it must show while the main window is hidden),
// so it is deleted here rather than by a parent.
Presenter::~Presenter() { delete messageBox; }

QMessageBox *Presenter::box() const
{
    return messageBox && messageBox->isVisible() ? messageBox : nullptr;
}

void Presenter::post(const Warning &warning)
{
    if (box() && Warning{messageBox->windowTitle(), messageBox->text()} == warning)
        return;
    if (queue.contains(warning))
        return;
    queue.append(warning);
    if (queue.size() > maxWaiting) {
        if (!dropping)
            qCWarning(lcInput) << "Copy-data warnings come faster than they are closed: the oldest waiting ones are dropped";
        dropping = true;
        queue.removeFirst();
    }
    if (!box())
        showNext();
}

void Presenter::showNext()
{
    if (box() || queue.isEmpty())
        return;
    const Warning next = queue.takeFirst();
    dropping = false;
    if (!messageBox) {
        messageBox = new QMessageBox(QMessageBox::Warning, QString(), QString(), QMessageBox::Ok);
        messageBox->setWindowModality(Qt::ApplicationModal);
        // Closing the box (Ok, Escape, the window's close button) brings the
        // next waiting warning, from the event loop, never from inside a call.
        connect(messageBox, &QDialog::finished, this, &Presenter::showNext, Qt::QueuedConnection);
    }
    messageBox->setWindowTitle(next.caption);
    messageBox->setText(next.text);
    messageBox->show();  // show(), not exec(): no event loop of its own
}

Presenter &presenter()
{
    static QPointer<Presenter> instance;
    if (!instance)
        instance = new Presenter(QCoreApplication::instance());
    return *instance;
}

}  // namespace CopyDataWarning
