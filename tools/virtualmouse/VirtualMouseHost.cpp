/*
 * Turns the words of a control command into an action on the mouse, its bootloader or the bus, and
 * answers with a code and a text. run() picks one private method by the first word; a numeric
 * argument is checked before that method changes anything. Commands that test which device is on
 * the bus hold the mutex until they have acted, so another command can't swap the current pair in
 * between. log() takes no lock, as it uses only the bus and the fixed start time.
 */
#include "VirtualMouseHost.h"

#include "BootloaderHandOver.h"
#include "FirmwareSummary.h"
#include "MouseStateDump.h"

#include <charconv>
#include <cstdio>

using Result = VirtualMouseServer::ControlResult;

namespace {

// A refused command carries code 1; the methods below return 0 when they succeed, also when there
// was nothing to do.
Result failure(std::string text) { return {1, std::move(text)}; }

const char *kindName(ReportKind kind)
{
    switch (kind) {
    case ReportKind::SetFeature: return "set-feature";
    case ReportKind::GetFeature: return "get-feature";
    case ReportKind::Output: return "output";
    case ReportKind::Input: return "input";
    }
    // Reached only by a value outside the enumerators; with no default label, compilers can warn
    // when a new kind lacks a case.
    return "?";
}

// A whole decimal number in [low, high], or -1.
int number(const std::string &text, int low, int high)
{
    // The end pointer must reach the end of the text, so "12x" gives -1, as do "", "+5" and a
    // value too large for int. Since -1 means failure, low must not be negative.
    int value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return -1;
    return value;
}

}  // namespace

const char VirtualMouseHost::usage[] =
    "commands: plug | unplug | model 0|1 | dpi STAGE (0-255) | dump | log"
    " | fault none|stall|no-payload|short|long|drop|slow [MS]";

VirtualMouseHost::VirtualMouseHost(int model, bool plugged) : started(std::chrono::steady_clock::now())
{
    // No lock is needed here: no other thread can know the host before its constructor ends.
    replaceMouse(model);
    if (plugged)
        hidBus.plug(current);
}

void VirtualMouseHost::replaceMouse(int model)
{
    // Except in the constructor, the caller holds the mutex. Both pointers change together, so a
    // mouse is never left paired with the bootloader of its predecessor.
    current = std::make_shared<VirtualMouse>(model);
    loader = std::make_shared<VirtualBootloader>();
    joinMouseAndBootloader(hidBus, current, loader, &swaps, reenumerationMs);
}

std::shared_ptr<VirtualMouse> VirtualMouseHost::mouse() const
{
    std::lock_guard lock(mutex);
    return current;
}

std::shared_ptr<VirtualBootloader> VirtualMouseHost::bootloader() const
{
    std::lock_guard lock(mutex);
    return loader;
}

Result VirtualMouseHost::run(const std::vector<std::string> &words)
{
    if (words.empty())
        return failure(usage);
    const std::string &command = words[0];
    const size_t arguments = words.size() - 1;
    if (command == "fault")
        return injectFault(words);
    // Of the commands that get this far, these two take exactly one argument and the others none;
    // "fault" has left already because its count varies.
    const bool takesArgument = command == "model" || command == "dpi";
    if (arguments != (takesArgument ? 1u : 0u)) {
        // Only a known command is told that its count is wrong: "dump 1" gets that answer, while
        // "foo 1" is unknown. A bare "foo" passes the count check and is refused at the end of
        // this method.
        if (command == "plug" || command == "unplug" || command == "dump" || command == "log" || takesArgument)
            return failure("wrong number of arguments for " + command + "\n" + usage);
        return failure("unknown command: " + command + "\n" + usage);
    }
    if (command == "plug")
        return plug();
    if (command == "unplug")
        return unplug();
    if (command == "model")
        return switchModel(words[1]);
    if (command == "dpi")
        return pressDpi(words[1]);
    if (command == "dump")
        return dump();
    if (command == "log")
        return log();
    return failure("unknown command: " + command + "\n" + usage);
}

Result VirtualMouseHost::plug()
{
    std::lock_guard lock(mutex);
    // Either device on the bus counts as plugged in; otherwise the mouse could be put beside its
    // own bootloader.
    if (mousePlugged() || bootloaderPlugged())
        return {0, "already plugged in"};
    hidBus.plug(current);
    return {0, "plugged in"};
}

// Power is gone: a bootloader starts afresh next time, and the mouse comes
// back in its normal program.
Result VirtualMouseHost::unplug()
{
    std::lock_guard lock(mutex);
    if (bootloaderPlugged()) {
        hidBus.unplug(loader);
        loader->restart();
        return {0, "unplugged"};
    }
    if (!mousePlugged())
        return {0, "already unplugged"};
    hidBus.unplug(current);
    return {0, "unplugged"};
}

Result VirtualMouseHost::switchModel(const std::string &argument)
{
    const int model = number(argument, 0, 1);
    if (model < 0)
        return failure("model must be 0 or 1, not " + argument);
    std::lock_guard lock(mutex);
    // Either device may be on the bus, so both are taken off while the pointers still name them;
    // after replaceMouse() the old pair could no longer be reached from here.
    hidBus.unplug(current);
    hidBus.unplug(loader);
    replaceMouse(model);
    hidBus.plug(current);
    return {0, "model " + std::to_string(model) + " plugged in"};
}

Result VirtualMouseHost::pressDpi(const std::string &argument)
{
    const int stage = number(argument, 0, 255);
    if (stage < 0)
        return failure("the DPI stage must be a number from 0 to 255, not " + argument);
    std::lock_guard lock(mutex);
    // Asked first, because a mouse in its bootloader is off the bus too and would otherwise be
    // reported as unplugged.
    if (bootloaderPlugged())
        return failure("the mouse is in its bootloader");
    if (!mousePlugged())
        return failure("the mouse is unplugged");
    current->pressDpiButton(uint8_t(stage));
    return {0, "DPI button pressed: stage " + std::to_string(stage)};
}

Result VirtualMouseHost::dump() const
{
    std::lock_guard lock(mutex);
    const bool inBootloader = bootloaderPlugged();
    const char *where = mousePlugged() ? "plugged in\n" : inBootloader ? "in its bootloader\n" : "unplugged\n";
    // The state and firmware come from the mouse object, which exists whether or not it is on the
    // bus, so they are shown even when unplugged.
    std::string text = where + current->dumpState() + describeFirmware(current->firmware());
    if (!inBootloader)
        return {0, text + "bootloader: absent\n"};
    text += "bootloader: vid " + hexWord(loader->vendorId()) + " pid " + hexWord(loader->productId()) + ", "
        + (loader->connected() ? "connected" : "idle") + ", " + (loader->locked() ? "locked" : "unlocked")
        + ", program " + std::to_string(loader->userProgram().size()) + " bytes\n";
    return {0, text};
}

// The fault stays with the mouse that is current now; "model" brings a fresh,
// well-behaved one.
Result VirtualMouseHost::injectFault(const std::vector<std::string> &words)
{
    if (words.size() < 2 || words.size() > 3)
        return failure(std::string("wrong number of arguments for fault\n") + usage);
    const std::optional<MouseFault> fault = VirtualMouse::faultNamed(words[1]);
    if (!fault)
        return failure("unknown fault: " + words[1] + "\n" + usage);
    // The wait used when MS is left out; faults other than these two get 0. "fault slow" takes
    // slowAnswerMs, "fault slow 50" takes 50.
    const int fallback = *fault == MouseFault::StalledAnswer ? VirtualMouse::usbTimeoutMs
        : *fault == MouseFault::SlowAnswer                   ? VirtualMouse::slowAnswerMs
                                                             : 0;
    const int ms = words.size() == 3 ? number(words[2], 0, 600000) : fallback;
    if (ms < 0)
        return failure("the wait must be a number of milliseconds from 0 to 600000, not " + words[2]);
    // mouse() locks the mutex itself, and std::mutex is not recursive, so this method must not
    // hold the lock here.
    mouse()->injectFault(*fault, ms);
    return {0, "fault: " + words[1] + (words.size() == 3 ? " " + words[2] + " ms" : std::string())};
}

Result VirtualMouseHost::log() const
{
    std::string text;
    for (const ReportLogEntry &e : hidBus.log()) {
        const double seconds = std::chrono::duration<double>(e.time - started).count();
        char head[96];
        // The columns line up: 1.5 seconds prints as "1.500" right-aligned in 10 places, and 11
        // places fit "set-feature", the longest kind name. The report bytes are appended outside
        // the fixed buffer, so their length doesn't matter to it.
        std::snprintf(head, sizeof head, "%10.3f %-11s %s:%s", seconds, kindName(e.kind),
                      hexWord(e.usagePage).c_str(), hexWord(e.usage).c_str());
        text += head;
        if (!e.bytes.empty())
            text += " " + hexBytes(e.bytes.data(), e.bytes.size());
        text += e.failed ? " (failed)\n" : "\n";
    }
    return {0, text};
}
