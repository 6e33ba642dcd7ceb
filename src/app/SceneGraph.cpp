#include "SceneGraph.h"

#include <QEvent>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>

// malloc_trim is glibc's; other C libraries keep their own policy.
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace SceneGraph {

namespace {

void trimHeap()
{
#if defined(__GLIBC__)  // see the include above
    malloc_trim(0);
#endif
}

// Watches the top-level window: the view's own hide handling runs after the
// window's, and deferred deletions later still, so the heap is trimmed once
// the event loop has come round.
class HiddenRelease : public QObject {
public:
    HiddenRelease(QWidget *window, QQuickWidget *view) : QObject(window), view(view) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            QTimer::singleShot(0, this, &HiddenRelease::release);
        return false;
    }

private:
    void release()
    {
        if (QQuickWindow *scene = view->quickWindow())
            scene->releaseResources();
        if (QQmlEngine *engine = view->engine())
            engine->collectGarbage();
        trimHeap();
    }

    QQuickWidget *view;
};

}  // namespace

Kind fromName(QStringView name, bool *ok)
{
    const bool opengl = name.compare(u"opengl", Qt::CaseInsensitive) == 0;
    if (ok)
        *ok = opengl || name.compare(u"software", Qt::CaseInsensitive) == 0;
    return opengl ? Kind::OpenGL : Kind::Software;
}

Kind fromEnvironment()
{
    bool ok = false;
    const Kind kind = fromName(qEnvironmentVariable("QX4_SCENE_GRAPH"), &ok);
    return ok ? kind : Kind::Software;
}

void use(Kind kind)
{
    QQuickWindow::setGraphicsApi(kind == Kind::OpenGL ? QSGRendererInterface::OpenGL
                                                      : QSGRendererInterface::Software);
}

void releaseWhileHidden(QWidget *window, QQuickWidget *view)
{
    if (QQuickWindow *scene = view->quickWindow()) {
        scene->setPersistentSceneGraph(false);
        scene->setPersistentGraphics(false);
    }
    window->installEventFilter(new HiddenRelease(window, view));
}

}  // namespace SceneGraph
