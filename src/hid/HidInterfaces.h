#pragma once
// Finding and opening HID interfaces by vendor, product and usage: the one
// matcher the configurator, the updater and the ISP library share.

#include "UsbIds.h"

#include <initializer_list>
#include <string>
#include <vector>

class HidBackend;
struct HidHandle;

namespace Hid {

// The paths of the interfaces of one device that carry the given usages, in
// the order of usages, from one enumeration in the backend's order. An
// interface may serve several usages; a later interface with a usage replaces
// an earlier one until every usage has a path, and there the search ends.
// Empty when some usage has no interface (a device ID of 0:0, which would
// enumerate every device, finds nothing).
std::vector<std::string> findInterfaces(HidBackend &hid, UsbId device, std::initializer_list<InterfaceUsage> usages);

// The first interface of device with usage; empty when there is none.
std::string findInterface(HidBackend &hid, UsbId device, InterfaceUsage usage);

// Opens path in blocking mode: null when it cannot be opened or does not
// take blocking mode.
HidHandle *openInterface(HidBackend &hid, const std::string &path);

}  // namespace Hid
