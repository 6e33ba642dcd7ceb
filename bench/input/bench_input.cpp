// Cost of input capture: translating one low-level event (goal: well under
// 1 us), and under a private Xvfb the time from an injected X event to the
// handler (goal: median and 99th percentile under 2 ms). Prints a table.
//
//   bench_input [samples]     (default 2000 latency samples per kind)

#include "EvdevKeyConverter.h"
#include "HookEvents.h"
#include "InputHooks.h"
#include "KeyTables.h"
#include "support/XvfbServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <linux/input-event-codes.h>

// Xlib's macros clash with Qt names; it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Summary {
    double median;
    double p99;
    double max;
};

Summary summarize(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    auto at = [&values](double q) { return values[std::min(values.size() - 1, size_t(q * double(values.size())))]; };
    return {at(0.5), at(0.99), values.back()};
}

void printRow(const char *what, size_t samples, const Summary &s, const char *unit, double goal)
{
    std::printf("%-34s %8zu %10.3f %10.3f %10.3f  %-3s  %s\n", what, samples, s.median, s.p99, s.max, unit,
                s.median < goal && s.p99 < goal ? "met" : "MISSED");
}

// Translation: the keyboard procedure over every known key, press and release,
// with a handler that only counts. Reported per event, over batches of 1024.
volatile unsigned reported = 0;

void countKey(quint8, bool, void *)
{
    reported = reported + 1;
}

void countMouse(quint8, bool, qint32, qint32, void *)
{
    reported = reported + 1;
}

void benchTranslation()
{
    KeyTables::build();
    InputHooks::setKeyHandler(&countKey, nullptr);
    InputHooks::setMouseHandler(&countMouse, nullptr);

    std::vector<KeyboardHookData> keys;
    for (const ScanCodeRow &row : KeyTables::scanCodeRows())
        keys.push_back({row.scanCode, row.extended ? HookEvent::FlagExtended : 0u});

    constexpr int kBatch = 1024;
    constexpr int kBatches = 2000;
    std::vector<double> keyNs;
    std::vector<double> repeatNs;
    std::vector<double> mouseNs;
    size_t k = 0;
    for (int b = 0; b < kBatches; ++b) {
        // Alternating press and release of consecutive keys: every event is reported.
        auto t0 = Clock::now();
        for (int i = 0; i < kBatch; i += 2) {
            const KeyboardHookData &key = keys[k++ % keys.size()];
            InputHooks::keyboardProc(HookEvent::HcAction, HookEvent::WmKeyDown, key);
            InputHooks::keyboardProc(HookEvent::HcAction, HookEvent::WmKeyUp, key);
        }
        auto t1 = Clock::now();
        keyNs.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / kBatch);

        // A held key: auto-repeats that the filter drops.
        const KeyboardHookData held = keys[b % keys.size()];
        t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            InputHooks::keyboardProc(HookEvent::HcAction, HookEvent::WmKeyDown, held);
        t1 = Clock::now();
        InputHooks::keyboardProc(HookEvent::HcAction, HookEvent::WmKeyUp, held);
        repeatNs.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / kBatch);

        t0 = Clock::now();
        for (int i = 0; i < kBatch; i += 2) {
            InputHooks::mouseProc(HookEvent::HcAction, HookEvent::WmLButtonDown, {i, b});
            InputHooks::mouseProc(HookEvent::HcAction, HookEvent::WmLButtonUp, {i, b});
        }
        t1 = Clock::now();
        mouseNs.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / kBatch);
    }
    printRow("key event, reported (per event)", keyNs.size() * kBatch, summarize(keyNs), "ns", 1000);
    printRow("key auto-repeat, dropped", repeatNs.size() * kBatch, summarize(repeatNs), "ns", 1000);
    printRow("button event, reported", mouseNs.size() * kBatch, summarize(mouseNs), "ns", 1000);
}

// Latency: inject one event with XTest, run the event loop until the handler
// has it, and take the time between the injection and the handler call.
Clock::time_point handledAt;
QEventLoop *waitLoop = nullptr;

void stampKey(quint8, bool, void *)
{
    handledAt = Clock::now();
    waitLoop->quit();
}

void stampMouse(quint8, bool, qint32, qint32, void *)
{
    handledAt = Clock::now();
    waitLoop->quit();
}

bool benchLatency(int samples)
{
    support::XvfbServer xvfb;
    QString error;
    if (!xvfb.start(&error)) {
        std::printf("latency: %s\n", qPrintable(error));
        return false;
    }
    qputenv("DISPLAY", xvfb.displayName());
    Display *injector = XOpenDisplay(xvfb.displayName().constData());
    if (!injector || !InputHooks::install()) {
        std::printf("latency: cannot capture on %s\n", xvfb.displayName().constData());
        return false;
    }
    InputHooks::setKeyHandler(&stampKey, nullptr);
    InputHooks::setMouseHandler(&stampMouse, nullptr);
    QEventLoop loop;
    waitLoop = &loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);

    auto measure = [&](auto inject) {
        std::vector<double> us;
        int lost = 0;
        for (int i = 0; i < samples; ++i) {
            handledAt = {};
            const auto t0 = Clock::now();
            inject(i % 2 == 0);
            XFlush(injector);
            guard.start(1000);
            if (handledAt == Clock::time_point{})
                loop.exec();
            if (handledAt == Clock::time_point{})
                ++lost;
            else
                us.push_back(std::chrono::duration<double, std::micro>(handledAt - t0).count());
        }
        if (lost)
            std::printf("  %d of %d events never reached the handler\n", lost, samples);
        return us;
    };
    const std::vector<double> keyUs = measure([&](bool press) {
        XTestFakeKeyEvent(injector, KEY_A + 8, press, CurrentTime);
    });
    const std::vector<double> buttonUs = measure([&](bool press) {
        XTestFakeButtonEvent(injector, 1, press, CurrentTime);
    });
    printRow("X key event -> handler", keyUs.size(), summarize(keyUs), "us", 2000);
    printRow("X button event -> handler", buttonUs.size(), summarize(buttonUs), "us", 2000);

    InputHooks::remove();
    XCloseDisplay(injector);
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int samples = argc > 1 ? std::max(10, atoi(argv[1])) : 2000;
    std::printf("%-34s %8s %10s %10s %10s  %-3s  %s\n", "measure", "samples", "median", "p99", "max", "", "goal");
    benchTranslation();
    return benchLatency(samples) ? 0 : 1;
}
