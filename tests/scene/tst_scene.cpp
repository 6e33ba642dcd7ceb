// Runs the scene's Qt Quick tests with a fake bridge and window controller.

#include "FakeView.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

class Setup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->rootContext()->setContextProperty(QStringLiteral("ui_View"), &view);
        engine->rootContext()->setContextProperty(QStringLiteral("ui_Ctl"), &view);
        // The shipped runtime files, for tests of the real language file.
        engine->rootContext()->setContextProperty(QStringLiteral("runtimeDir"), QStringLiteral(QX4_RUNTIME_DIR));
    }

private:
    FakeView view;
};

QUICK_TEST_MAIN_WITH_SETUP(scene, Setup)
#include "tst_scene.moc"
