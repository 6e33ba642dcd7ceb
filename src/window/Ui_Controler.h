#pragma once
// Turns the main window into a frameless, translucent host for the scene,
// publishes the program objects to it, and gives the scene the window
// operations a title bar would offer: minimise, close to the tray, drag.

#include <QObject>

class QWidget;
class myQQuickView;
class Hid_Thread;

class Ui_Controler : public QObject {
    Q_OBJECT
public:
    explicit Ui_Controler(QObject *parent = nullptr);

    QWidget *mainWindow = nullptr;
    myQQuickView *view = nullptr;

    // link: the object published as "hid" (the window's link object).
    void setupWindow(QWidget *window, Hid_Thread *link);

    // Where the scene comes from; tests may point it elsewhere before setupWindow.
    static QString sceneSource;

public slots:
    void onMinimize();
    void onClose();
    void onXChanged(int x);
    void onYChanged(int y);
    void setBusy(int busyTime);
    void setBusy();
    // Called by the scene's drag areas at the press: where the window system
    // ignores moves of the window (Wayland), it is asked to take the drag
    // over; true when it did, and the scene then sends no offsets.
    bool startSystemMove();
};
