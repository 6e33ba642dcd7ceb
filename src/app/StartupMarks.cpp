#include "StartupMarks.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

namespace StartupMarks {

namespace {

QElapsedTimer &sinceFirstMark()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer;
}

// Lets the paint event through, then marks once and goes.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget *widget, const char *what) : QObject(widget), what(what) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        watched->removeEventFilter(this);
        watched->event(event);
        mark(what);
        deleteLater();
        return true;
    }

private:
    const char *what;
};

}  // namespace

void mark(const char *what)
{
    if (!lcStartup().isDebugEnabled())
        return;
    const QElapsedTimer &timer = sinceFirstMark();
    const qint64 elapsed = timer.elapsed();
    qCDebug(lcStartup, "mark %lld %lld %s", static_cast<long long>(timer.msecsSinceReference() + elapsed),
            static_cast<long long>(elapsed), what);
}

void markFirstPaint(QWidget *widget, const char *what)
{
    if (lcStartup().isDebugEnabled())
        widget->installEventFilter(new FirstPaintWatch(widget, what));
}

}  // namespace StartupMarks
