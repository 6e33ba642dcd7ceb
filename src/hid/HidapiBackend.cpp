/*
 * Passes HidBackend calls on to hidapi and keeps the choice of the process-wide backend.
 * instance() returns the installed backend, or else a hidapi one made on first need. Handles are
 * hidapi's own device pointers under another type, so they are valid only with this backend.
 */
#include "HidapiBackend.h"

#include <hidapi.h>

#include <cerrno>
#include <cwchar>
#include <mutex>

#include <unistd.h>

namespace {
hid_device *dev(HidHandle *handle) { return reinterpret_cast<hid_device *>(handle); }

// Keeps ASCII characters and turns each other one into a question mark; null gives an empty text.
std::string narrow(const wchar_t *text)
{
    if (!text)
        return {};
    std::string out;
    for (; *text; ++text)
        out.push_back(*text < 0x80 ? char(*text) : '?');
    return out;
}

HidapiBackend *defaultBackend()
{
    // Built at the first call, so hidapi is not initialised here as long as another backend stays
    // installed.
    static HidapiBackend backend;
    return &backend;
}

HidBackend *installed = nullptr;
std::mutex installedMutex;
}  // namespace

HidBackend &HidBackend::instance()
{
    std::lock_guard lock(installedMutex);
    return installed ? *installed : *defaultBackend();
}

void HidBackend::install(HidBackend *backend)
{
    // The lock covers only the pointer. A reference from instance() is used after the lock is
    // released, so a replaced backend must outlive its users.
    std::lock_guard lock(installedMutex);
    installed = backend;
}

// hidapi's set-up and shutdown apply to the whole process, not to one object.
HidapiBackend::HidapiBackend() { hid_init(); }
HidapiBackend::~HidapiBackend() { hid_exit(); }

std::vector<HidInterfaceInfo> HidapiBackend::enumerate(uint16_t vendorId, uint16_t productId)
{
    std::vector<HidInterfaceInfo> found;
    hid_device_info *list = hid_enumerate(vendorId, productId);
    for (hid_device_info *info = list; info; info = info->next)
        found.push_back({info->path ? info->path : "", info->vendor_id, info->product_id,
                         info->usage_page, info->usage});
    // The paths were copied into strings above, so found stays valid once hidapi's list is freed.
    // A null list, from no match or a failure, gives an empty result.
    hid_free_enumeration(list);
    return found;
}

HidHandle *HidapiBackend::openPath(const std::string &path)
{
    // After a failed open, openErrno becomes EACCES for a node this user may not read and write,
    // and ENOENT for one that is gone. It stays 0 if the access check passes, as when the open
    // failed for another reason.
    hid_device *device = hid_open_path(path.c_str());
    // hidapi keeps only a text; whether the node refused this user is asked
    // of the node itself (errno after hid_open_path is not promised).
    openErrno = device ? 0 : (::access(path.c_str(), R_OK | W_OK) == 0 ? 0 : errno);
    return reinterpret_cast<HidHandle *>(device);
}

int HidapiBackend::setNonblocking(HidHandle *handle, int nonblock)
{
    return hid_set_nonblocking(dev(handle), nonblock);
}

int HidapiBackend::sendFeatureReport(HidHandle *handle, const uint8_t *data, size_t length)
{
    return hid_send_feature_report(dev(handle), data, length);
}

int HidapiBackend::getFeatureReport(HidHandle *handle, uint8_t *data, size_t length)
{
    return hid_get_feature_report(dev(handle), data, length);
}

int HidapiBackend::write(HidHandle *handle, const uint8_t *data, size_t length)
{
    return hid_write(dev(handle), data, length);
}

int HidapiBackend::read(HidHandle *handle, uint8_t *data, size_t length)
{
    return hid_read(dev(handle), data, length);
}

int HidapiBackend::readTimeout(HidHandle *handle, uint8_t *data, size_t length, int milliseconds)
{
    return hid_read_timeout(dev(handle), data, length, milliseconds);
}

void HidapiBackend::close(HidHandle *handle) { hid_close(dev(handle)); }

// With a null handle hidapi reports its last error that belongs to no device, such as a failed
// open.
std::string HidapiBackend::lastError(HidHandle *handle) { return narrow(hid_error(dev(handle))); }
