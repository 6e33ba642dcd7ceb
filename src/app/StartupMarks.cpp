#include "StartupMarks.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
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

// Sees the first paint go by, leaving it to the widget (and to other
// watches), and calls back; it goes with its owner.
class PaintSeen : public QObject {
public:
    PaintSeen(QObject *owner, std::function<void()> seen) : QObject(owner), seen(std::move(seen)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            seen();
        }
        return false;
    }

private:
    std::function<void()> seen;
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

void afterFirstPaint(QWidget *widget, std::function<void()> then, int fallbackMs)
{
    // Whichever comes first runs it; the other finds it gone.
    auto *pending = new QObject(widget);
    const auto runOnce = [pending = QPointer<QObject>(pending), then = std::move(then)] {
        if (!pending)
            return;
        delete pending.data();
        then();
    };
    widget->installEventFilter(new PaintSeen(pending, [widget, runOnce] { QTimer::singleShot(0, widget, runOnce); }));
    QTimer::singleShot(fallbackMs, widget, runOnce);
}

}  // namespace StartupMarks
