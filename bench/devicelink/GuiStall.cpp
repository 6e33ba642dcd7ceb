#include "GuiStall.h"

#include "devicelink/Hid_Thread.h"
#include "VirtualHidBus.h"
#include "VirtualMouse.h"
#include "StageRuntime.h"
#include "support/CurrentFolder.h"
#include "app/Widget.h"
#include "myQQuickView.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Journey {
    const char *name;
    std::function<void(QQuickItem *root, int round)> start;
};

struct Result {
    double longestStallMs = 0;
    double busyMs = 0;  // until the writes ended and the scene let go of its lock
};

// A 1 ms timer ticks on the GUI thread from just before the journey starts;
// the longest gap between two ticks is the longest time the thread did not
// get back to its event loop.
Result measure(Widget &window, QQuickItem *root, const Journey &journey, int round)
{
    QElapsedTimer clock;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    qint64 last = 0, longest = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    tick.start();
    journey.start(root, round);
    Hid_Thread &link = *window.view()->hidLink;
    // The lock may not have started yet when the journey returns: let the
    // scene run one pass first.
    QTest::qWait(20);
    // Waited out either way: a journey that never settles shows as a long stall.
    static_cast<void>(
        QTest::qWaitFor([&] { return link.pendingTransfers() == 0 && window.view()->isEnabled(); }, 30000));
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    return {longest / 1e6, now / 1e6};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

bool printGuiStalls(int rounds)
{
    QTemporaryDir work;
    stageRuntime(work.path());
    const support::CurrentFolder current(work.path());

    VirtualHidBus bus;
    bus.plug(std::make_shared<VirtualMouse>(0));
    bool ok = false;
    {
        Widget window(nullptr, &bus);
        window.show();
        window.checkDevice();
        QQuickItem *root = window.view()->rootObject();
        Hid_Thread &link = *window.view()->hidLink;
        // Power-on: the scene has read the mouse and let go of its lock.
        ok = root && QTest::qWaitFor([&] {
            return root->isVisible() && window.view()->isEnabled() && link.pendingTransfers() == 0;
        }, 30000);
        if (!ok) {
            std::fputs("bench_transfers: the window did not come up on the virtual mouse\n", stderr);
        } else {
            const std::vector<Journey> journeys = {
                {"profile switch (page closed)", [](QQuickItem *r, int round) {
                     QMetaObject::invokeMethod(r, "profileSelected", Q_ARG(QVariant, QVariant(round % 2 ? 0 : 1)));
                     QMetaObject::invokeMethod(r, "profileClosed");
                 }},
                {"factory reset", [](QQuickItem *r, int) { QMetaObject::invokeMethod(r, "resetCurrentProfile"); }},
            };
            std::printf("%-30s %18s %14s %8s\n", "journey", "longest stall ms", "lock held ms", "goal");
            bool allMet = true;
            for (const Journey &journey : journeys) {
                std::vector<double> stalls, busy;
                for (int i = 0; i < rounds; ++i) {
                    const Result r = measure(window, root, journey, i);
                    stalls.push_back(r.longestStallMs);
                    busy.push_back(r.busyMs);
                }
                const double worst = *std::max_element(stalls.begin(), stalls.end());
                allMet = allMet && worst <= 50;
                std::printf("%-30s %8.1f (max %5.1f) %14.0f %8s\n", journey.name, median(stalls), worst, median(busy),
                            worst <= 50 ? "met" : "MISSED");
            }
            std::printf("goal (no GUI stall over 50 ms): %s\n", allMet ? "met" : "missed");
        }
    }
    return ok;
}
