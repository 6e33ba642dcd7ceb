// The scene-graph choice, what a hidden window gives back, and the start-up
// marks the start-up benchmark reads.

#include "SceneGraph.h"
#include "StartupMarks.h"
#include "support/MessageLog.h"

#include <QElapsedTimer>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

class SceneGraphTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Before the first view, as the program does it.
        SceneGraph::use(SceneGraph::Kind::Software);
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("known");
        QTest::addColumn<SceneGraph::Kind>("kind");
        QTest::newRow("software") << "software" << true << SceneGraph::Kind::Software;
        QTest::newRow("opengl") << "opengl" << true << SceneGraph::Kind::OpenGL;
        QTest::newRow("any case") << "OpenGL" << true << SceneGraph::Kind::OpenGL;
        QTest::newRow("empty") << "" << false << SceneGraph::Kind::Software;
        QTest::newRow("unknown") << "vulkan" << false << SceneGraph::Kind::Software;
        QTest::newRow("prefix") << "open" << false << SceneGraph::Kind::Software;
    }

    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, known);
        QFETCH(SceneGraph::Kind, kind);
        bool ok = !known;
        QCOMPARE(SceneGraph::fromName(name, &ok), kind);
        QCOMPARE(ok, known);
    }

    // Software unless the variable names OpenGL.
    void environment_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<SceneGraph::Kind>("kind");
        QTest::newRow("unset") << QByteArray() << SceneGraph::Kind::Software;
        QTest::newRow("opengl") << QByteArray("opengl") << SceneGraph::Kind::OpenGL;
        QTest::newRow("software") << QByteArray("software") << SceneGraph::Kind::Software;
        QTest::newRow("unknown") << QByteArray("d3d11") << SceneGraph::Kind::Software;
    }

    void environment()
    {
        QFETCH(QByteArray, value);
        QFETCH(SceneGraph::Kind, kind);
        if (value.isNull())
            qunsetenv("QX4_SCENE_GRAPH");
        else
            qputenv("QX4_SCENE_GRAPH", value);
        QCOMPARE(SceneGraph::fromEnvironment(), kind);
        qunsetenv("QX4_SCENE_GRAPH");
    }

    // The chosen software renderer draws the view; after the window has been
    // hidden to the tray and has given back what it could, it draws the scene
    // again when shown.
    void shownAgainAfterHiding()
    {
        QWidget window;
        window.resize(200, 100);
        auto *view = new QQuickWidget(&window);
        view->setResizeMode(QQuickWidget::SizeRootObjectToView);
        view->setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick; Rectangle { color: \"#fd4f00\" }")));
        QCOMPARE(view->status(), QQuickWidget::Ready);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        SceneGraph::releaseWhileHidden(&window, view);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(view->grabFramebuffer().pixelColor(10, 10), QColor(0xfd, 0x4f, 0x00));
        QCOMPARE(view->quickWindow()->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);

        window.hide();
        QTest::qWait(50);  // the release runs once the event loop comes round
        QVERIFY(view->quickWindow());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(view->grabFramebuffer().pixelColor(10, 10), QColor(0xfd, 0x4f, 0x00));
    }

    // Silent by default; switched on, one line per mark in the form the
    // start-up benchmark reads, on the monotonic clock.
    void marks()
    {
        QStringList captured;
        auto log = std::make_unique<support::MessageLog>();
        StartupMarks::mark("quiet");
        QVERIFY2(log->lines().isEmpty(), qPrintable(log->lines().join(QLatin1Char('\n'))));

        QLoggingCategory::setFilterRules(QStringLiteral("qx4.startup.debug=true"));
        QElapsedTimer clock;
        clock.start();
        const qint64 before = clock.msecsSinceReference();
        StartupMarks::mark("scene loaded");
        QTest::qWait(25);
        StartupMarks::mark("tray icon");
        const qint64 after = clock.msecsSinceReference() + clock.elapsed();
        QLoggingCategory::setFilterRules(QString());
        captured = log->lines();
        log.reset();

        QCOMPARE(captured.size(), 2);
        const QRegularExpression line(QStringLiteral("^qx4\\.startup: mark (\\d+) (\\d+) (.+)$"));
        const auto first = line.match(captured[0]);
        const auto second = line.match(captured[1]);
        QVERIFY2(first.hasMatch(), qPrintable(captured[0]));
        QVERIFY2(second.hasMatch(), qPrintable(captured[1]));
        QCOMPARE(first.captured(3), QStringLiteral("scene loaded"));
        QCOMPARE(second.captured(3), QStringLiteral("tray icon"));
        const qint64 at1 = first.captured(1).toLongLong();
        const qint64 at2 = second.captured(1).toLongLong();
        QVERIFY(before <= at1 && at1 <= at2 && at2 <= after);
        QVERIFY(at2 - at1 >= 20);
        QCOMPARE(second.captured(2).toLongLong() - first.captured(2).toLongLong(), at2 - at1);
    }

    // The device check waits for the window's first frame: it runs once,
    // after the paint, next to the first-paint mark; a window that never
    // paints gets it from the fallback, once as well.
    void afterFirstPaint_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("shown: after its first paint") << true;
        QTest::newRow("never painted: the fallback") << false;
    }

    void afterFirstPaint()
    {
        QFETCH(bool, shown);
        QLoggingCategory::setFilterRules(QStringLiteral("qx4.startup.debug=true"));
        auto log = std::make_unique<support::MessageLog>();
        QWidget window;
        window.resize(120, 80);
        StartupMarks::markFirstPaint(&window, "painted");
        int paintsBefore = -1;
        int runs = 0;
        StartupMarks::afterFirstPaint(&window, [&] {
            ++runs;
            paintsBefore = int(log->lines().filter(QStringLiteral("painted")).size());
        }, 400);
        if (shown)
            window.show();
        QTRY_COMPARE(runs, 1);
        QTest::qWait(500);  // past the fallback: still once
        QLoggingCategory::setFilterRules(QString());
        log.reset();
        QCOMPARE(runs, 1);
        // Shown: the paint was handled, and marked, first. Never shown: no
        // paint, so only the fallback can have run it.
        QCOMPARE(paintsBefore, shown ? 1 : 0);
    }
};

QTEST_MAIN(SceneGraphTest)
#include "tst_scenegraph.moc"
