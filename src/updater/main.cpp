// The firmware updater: one window that waits for the mouse and writes
// "./data.bin" into it.
#include "Widget.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The image file and everything else are found relative to the program.
    const QString path = QCoreApplication::applicationFilePath();
    QDir::setCurrent(path.left(path.lastIndexOf(QLatin1Char('/'))));
    Updater::Widget window;
    window.show();
    return app.exec();
}
