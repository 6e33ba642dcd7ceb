/*
 * Turns a device ID and a list of usages into interface paths, then opens such a path for blocking
 * reads. Both lookups share one matcher, which gives either a path for every usage or nothing.
 */
#include "HidInterfaces.h"

#include "HidBackend.h"

#include <algorithm>

namespace Hid {

std::vector<std::string> findInterfaces(HidBackend &hid, UsbId device, std::initializer_list<InterfaceUsage> usages)
{
    if (device.vendorId == 0 && device.productId == 0)
        return {};
    std::vector<std::string> paths(usages.size());
    const auto complete = [&] {
        return std::none_of(paths.begin(), paths.end(), [](const std::string &p) { return p.empty(); });
    };
    for (const HidInterfaceInfo &info : hid.enumerate(device.vendorId, device.productId)) {
        size_t k = 0;
        for (const InterfaceUsage &usage : usages) {
            // For usages A and B, interfaces listed as A1, A2, B1 give A2 and B1: A2 replaces A1
            // because B had no path yet.
            if (info.usagePage == usage.usagePage && info.usage == usage.usage)
                paths[k] = info.path;
            ++k;
        }
        if (complete())
            return paths;
    }
    return {};
}

std::string findInterface(HidBackend &hid, UsbId device, InterfaceUsage usage)
{
    const std::vector<std::string> paths = findInterfaces(hid, device, {usage});
    return paths.empty() ? std::string() : paths.front();
}

HidHandle *openInterface(HidBackend &hid, const std::string &path)
{
    HidHandle *handle = hid.openPath(path);
    // The handle is closed on failure, since the caller gets only null and could not close it.
    if (handle && hid.setNonblocking(handle, 0) < 0) {
        hid.close(handle);
        return nullptr;
    }
    return handle;
}

}  // namespace Hid
