// Wall time of each kind of transfer against the virtual mouse, divided by the
// pauses the transport must keep for it. 1.00 is ideal; the goal is at most
// 1.03 for every row. Queries keep no pauses, so their rows show time only.
// Beside it, the GUI thread's longest stall while the real window and scene
// switch profiles and reset to factory settings (goal: none over 50 ms).

#include "DeviceTable.h"
#include "GuiStall.h"
#include "devicelink/Hid_Thread.h"
#include "VirtualHidBus.h"
#include "VirtualMouse.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// One line of the first table. model picks the virtual mouse's model, and run starts the transfer
// on the link, while the timing loop does the waiting.
struct Row {
    const char *name;
    int model;
    // Written as a sum so the parts stay visible: 128 bytes at 32 a block are four blocks, 128 + 4
    // * 8 + 128 = 288 ms, and at 64 a block two, 272 ms.
    double pausesMs;  // 0: no pause is mandated
    std::function<void(Hid_Thread &)> run;
};

// Takes a copy, so the caller's order survives the sort. The vector must not be empty, and an even
// count yields the upper of the two middle values.
double medianMs(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin while it is constructed. A
    // platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi gives 0 for text that is no number, so such an argument ends up as one round and
    // medianMs still has a value to return.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    // The lambdas below capture these buffers by reference, so they have to outlive rows.
    MouseBlock block{};
    uint8_t colours[24] = {};
    uint8_t dpi[8] = {};
    uint8_t out = 0;

    const std::vector<Row> rows = {
        {"0x02 profile, no settle", 0, 8, [](Hid_Thread &l) { l.hid_02H_SetCurrentProfile(1); }},
        {"0x03 option, no settle", 0, 8, [](Hid_Thread &l) { l.hid_03H_SetKeyboardoption(1, 2, 3, 4); }},
        {"0x03 rate, settled", 0, 128, [](Hid_Thread &l) { l.hidXw4_03H_SetReportRate(2); }},
        {"0x0E x/y, settled", 0, 128, [](Hid_Thread &l) { l.hid_0EH_SetXYSensitive(1, 1); }},
        {"LED control, two blocks", 0, 128 + 30 + 128, [](Hid_Thread &l) { l.hidXw4_LEDControl(1, 2, 3); }},
        {"0x0C 128 bytes @32", 0, 128 + 4 * 8 + 128, [&](Hid_Thread &l) { l.hidXw4_0CH_setProfile(block.data(), 1); }},
        {"0x0C 128 bytes @64", 1, 128 + 2 * 8 + 128, [&](Hid_Thread &l) { l.hidXw4_0CH_setProfile(block.data(), 1); }},
        {"0x0F macro @32", 0, 128 + 4 * 8 + 128, [&](Hid_Thread &l) { l.hid_0FH_SetMacroKey(0, block.data()); }},
        {"0x10 24 bytes @32", 0, 128 + 8 + 128, [&](Hid_Thread &l) { l.hid_10H_SetLED8StageColor(0, colours); }},
        {"0x10 4 bytes @64", 1, 128 + 8 + 128, [&](Hid_Thread &l) { l.hid_10H_SetLED8StageColor(2, colours); }},
        {"0x11 8 bytes @32", 0, 128 + 8 + 128, [&](Hid_Thread &l) { l.hid_11H_SetDPISet(1, dpi); }},
        {"0x8B query", 0, 0, [&](Hid_Thread &l) { l.hid_8BH_GetCurrentDPIStage(out); }},
        {"0x8C read 128 @32", 0, 0, [&](Hid_Thread &l) { l.hidXw4_8CH_readProfile(block.data(), 1); }},
        {"0x8C read 128 @64", 1, 0, [&](Hid_Thread &l) { l.hidXw4_8CH_readProfile(block.data(), 1); }},
    };

    std::printf("%-28s %10s %10s %8s\n", "transfer", "median ms", "pauses ms", "ratio");
    bool allWithinGoal = true;
    for (const Row &row : rows) {
        // A new bus, mouse and link for each row keep one row's state out of the next. Plugging in
        // and matching happen before the clock starts.
        VirtualHidBus bus;
        bus.plug(std::make_shared<VirtualMouse>(row.model));
        Hid_Thread link(&bus);
        link.matchDevices(readDeviceTable(deviceTableResource).entries);
        std::vector<double> samples;
        for (int i = 0; i < rounds; ++i) {
            const auto start = std::chrono::steady_clock::now();
            row.run(link);
            // Inside the timed span, so that work still pending when the call returns is counted
            // too.
            link.waitForTransfers();
            samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        const double median = medianMs(samples);
        if (row.pausesMs > 0) {
            const double ratio = median / row.pausesMs;
            // One row over the limit keeps this false for good. Against 288 ms of pauses, a median
            // of 296 ms gives 1.028 and passes, while 297 ms gives 1.031 and misses.
            allWithinGoal = allWithinGoal && ratio <= 1.03;
            std::printf("%-28s %10.3f %10.0f %8.3f\n", row.name, median, row.pausesMs, ratio);
        } else {
            std::printf("%-28s %10.3f %10s %8s\n", row.name, median, "-", "-");
        }
    }
    std::printf("goal (ratio <= 1.03 for every row): %s\n\n", allWithinGoal ? "met" : "missed");
    // The exit code tells whether the window came up, and a missed goal shows in the printed text
    // alone.
    return printGuiStalls(rounds) ? 0 : 1;
}
