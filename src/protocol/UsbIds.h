#pragma once
// The USB devices of the system: the two mouse models in their normal program
// and the mouse's bootloader, by vendor and product ID, with the HID usages
// of their interfaces and their report lengths. The configurator finds the
// mice through its device table (":/DevInfo.ini", which carries the same
// values); the updater, the ISP library and the virtual devices use these.

#include <cstdint>

struct UsbId {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    constexpr bool operator==(const UsbId &) const = default;
};

struct InterfaceUsage {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    constexpr bool operator==(const InterfaceUsage &) const = default;
};

namespace UsbIds {

// The two mouse models.
inline constexpr UsbId firstModel{0x1209, 0x0001};
inline constexpr UsbId secondModel{0x1209, 0x0002};
// Commands and their payloads travel on this interface of either model.
inline constexpr InterfaceUsage mouseCommandInterface{0xFF00, 0xFF00};
// Events (DPI switches) of each model.
inline constexpr InterfaceUsage firstModelEventInterface{0xFF01, 0xFF01};
inline constexpr InterfaceUsage secondModelEventInterface{0xFF01, 0x0001};
inline constexpr int firstModelReportLength = 32;
inline constexpr int secondModelReportLength = 64;

// Each model as its USB descriptors present it, in the order of the device
// table; a new model is a new row here (and in the device table).
struct MouseModelIds {
    UsbId id;
    InterfaceUsage commandInterface;
    InterfaceUsage eventInterface;
    int reportLength = 0;  // of both interfaces, without the report ID
};
inline constexpr MouseModelIds mouseModels[] = {
    {firstModel, mouseCommandInterface, firstModelEventInterface, firstModelReportLength},
    {secondModel, mouseCommandInterface, secondModelEventInterface, secondModelReportLength},
};

// The device the mouse becomes when it restarts in its bootloader.
inline constexpr UsbId bootloader{0x1209, 0x0003};
inline constexpr InterfaceUsage bootloaderInterface{0xFF00, 0x0020};
inline constexpr int bootloaderReportLength = 64;

}  // namespace UsbIds
