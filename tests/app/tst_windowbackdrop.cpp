// The backdrop of the real window and scene on the in-process virtual mouse:
// drawn once the main screen shows, and drawn again after the window comes
// back from the notification area (the view lets its scene graph go while
// hidden). The view hosts the scene in a window of its own, which a scene
// test in a plain window does not have.

#include "app/Widget.h"
#include "myQQuickView.h"
#include "support/WindowFixture.h"
#include "window/Ui_Controler.h"

#include <QImage>
#include <QQuickItem>
#include <QTest>

namespace {

constexpr int imageReady = 1;  // Image.Ready

// A spot of the main screen where only the backdrop shows: nearly opaque
// dark grey there, the transparent clear colour without it.
bool backdropDrawn(Widget &window)
{
    const QColor at = window.view()->grabFramebuffer().pixelColor(300, 600);
    return at.alpha() > 200 && at.red() > 16 && at.red() < 64;
}

}  // namespace

class WindowBackdropTest : public QObject {
    Q_OBJECT

private slots:
    void followsTheWindow()
    {
        // As with a notification area: closing hides the window instead of quitting.
        Widget::trayHostAvailable = [] { return true; };
        support::WindowFixture real;
        real.start();
        QQuickItem *backdrop = real.item(QStringLiteral("backdrop"));
        QVERIFY(backdrop);
        QVERIFY(real.settled());
        QCOMPARE(backdrop->property("status").toInt(), imageReady);
        QTRY_VERIFY(backdropDrawn(*real.window));

        real.window->uiControler->onClose();  // the window's ×
        QVERIFY(!real.window->isVisible());
        QTest::qWait(100);  // the hidden window's release comes round

        real.window->showNormal();
        QCOMPARE(backdrop->property("status").toInt(), imageReady);
        QTRY_VERIFY(backdropDrawn(*real.window));
    }
};

QTEST_MAIN(WindowBackdropTest)
#include "tst_windowbackdrop.moc"
