// The smallest Qt Quick program of the configurator's window size, for the
// start-up benchmark to measure next to it. QX4_SCENE_GRAPH=opengl picks the
// OpenGL scene graph, anything else the software one. It writes the monotonic
// clock at its first frame to stderr in the configurator's mark format.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickView>

#include <cstdio>

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QGuiApplication app(argc, argv);
    const bool opengl = qEnvironmentVariable("QX4_SCENE_GRAPH").compare(u"opengl", Qt::CaseInsensitive) == 0;
    QQuickWindow::setGraphicsApi(opengl ? QSGRendererInterface::OpenGL : QSGRendererInterface::Software);

    QQuickView view;
    // Direct: with a render thread the signal comes from there, and a queued
    // call would arrive late.
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
        std::fprintf(stderr, "qx4.startup: mark %lld %lld first frame swapped\n",
                     static_cast<long long>(sinceStart.msecsSinceReference() + sinceStart.elapsed()),
                     static_cast<long long>(sinceStart.elapsed()));
        std::fflush(stderr);
    }, static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));
    view.setSource(QUrl(QStringLiteral("qrc:/bench/bare.qml")));
    view.show();
    return app.exec();
}
