// Time from a key injected on a private Xvfb to the scene's "detectKeyboard"
// in the real main window and scene (goal: median and 99th percentile under
// 2 ms). Prints one row.
//
//   bench_keylatency [samples]     (default 1000)

#include "HookHandlers.h"
#include "InputHooks.h"
#include "VirtualHidBus.h"
#include "StageRuntime.h"
#include "app/Widget.h"
#include "support/XvfbServer.h"
#include "myQQuickView.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

// Xlib's macros clash with Qt names; it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int samples = argc > 1 ? std::max(10, atoi(argv[1])) : 1000;

    support::XvfbServer xvfb;
    QString error;
    if (!xvfb.start(&error)) {
        std::fprintf(stderr, "bench_keylatency: %s\n", qPrintable(error));
        return 1;
    }
    qputenv("DISPLAY", xvfb.displayName());
    Display *injector = XOpenDisplay(xvfb.displayName().constData());
    QTemporaryDir work;
    stageRuntime(work.path());
    QDir::setCurrent(work.path());

    VirtualHidBus bus;
    Widget window(nullptr, &bus);
    if (!injector || !InputHooks::init()) {
        std::fputs("bench_keylatency: no X capture\n", stderr);
        return 1;
    }
    registerHookHandlers(&window);
    // The root emits msg_KB from "detectKeyboard"; the time is taken as soon as
    // the event loop returns from the pass that delivered it.
    QSignalSpy arrivals(window.view()->rootObject(), SIGNAL(msg_KB(bool,int)));

    std::vector<double> micros;
    for (int i = 0; i < samples * 2; ++i) {
        const qsizetype before = arrivals.size();
        const auto sent = Clock::now();
        XTestFakeKeyEvent(injector, 30 + 8, i % 2 == 0, CurrentTime);  // A, press then release
        XFlush(injector);
        const auto deadline = sent + std::chrono::seconds(2);
        while (arrivals.size() == before && Clock::now() < deadline)
            app.processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (arrivals.size() > before)
            micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
    }
    InputHooks::remove();
    XCloseDisplay(injector);
    if (micros.empty()) {
        std::fputs("bench_keylatency: no key reached the scene\n", stderr);
        return 1;
    }
    std::sort(micros.begin(), micros.end());
    const double median = micros[micros.size() / 2];
    const double p99 = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    std::printf("%-34s %8s %10s %10s %10s\n", "X key to scene detectKeyboard", "samples", "median us", "p99 us",
                "max us");
    std::printf("%-34s %8zu %10.1f %10.1f %10.1f  %s (goal < 2000 us)\n", "", micros.size(), median, p99,
                micros.back(), median < 2000 && p99 < 2000 ? "met" : "MISSED");
    return 0;
}

