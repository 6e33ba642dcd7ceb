#pragma once
// Which scene graph draws the window, and what the window gives back while it
// is hidden to the notification area.
//
// The scene is flat 2-D (rectangles, text, images, a few drawn shapes), so the
// software renderer draws it the same as OpenGL does, and on a desktop without
// a GPU OpenGL goes through a software rasteriser anyway: software starts
// faster and keeps no GL context. QX4_SCENE_GRAPH=opengl brings OpenGL back.

#include <QStringView>

class QQuickWidget;
class QWidget;

namespace SceneGraph {

enum class Kind { Software, OpenGL };

// "software" or "opengl" (any case); ok false for anything else.
Kind fromName(QStringView name, bool *ok = nullptr);

// QX4_SCENE_GRAPH when it names one, software otherwise.
Kind fromEnvironment();

// Must run before the first view is created.
void use(Kind kind);

// While window is hidden, view drops its scene graph and render target and
// the heap returns its free pages to the system; showing builds them anew.
void releaseWhileHidden(QWidget *window, QQuickWidget *view);

}  // namespace SceneGraph
