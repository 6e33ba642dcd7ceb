/*
 * Finds the bootloader's HID interface, holds its handle and trades one request frame for one
 * response frame at a time. exchange() needs a successful open() first, and the destructor closes
 * a handle still held.
 */
#include "IspTransport.h"

#include "HidBackend.h"
#include "HidInterfaces.h"

namespace Isp {

Transport::Transport(HidBackend *backend) : fixed(backend) {}

Transport::~Transport() { close(); }

TransferResult Transport::open()
{
    // Has to run before hid is reassigned, since the old handle belongs to the backend that opened
    // it.
    close();
    hid = fixed ? fixed : &HidBackend::instance();
    const std::string path = Hid::findInterface(*hid, UsbIds::bootloader, UsbIds::bootloaderInterface);
    if (path.empty())
        return TransferResult::NoDevice;
    handle = Hid::openInterface(*hid, path);
    return handle ? TransferResult::Ok : TransferResult::NoDevice;
}

void Transport::close()
{
    if (handle) {
        hid->close(handle);
        handle = nullptr;
    }
}

TransferResult Transport::exchange(const Frame &request, Frame &response)
{
    if (!handle)
        return TransferResult::NoDevice;
    const FrameReport out = toReport(request);
    // A short transfer counts as failed: all 65 bytes must go out.
    if (hid->sendFeatureReport(handle, out.data(), out.size()) < int(out.size()))
        return TransferResult::SendFailed;
    FrameReport in{};  // report ID 0
    if (hid->getFeatureReport(handle, in.data(), in.size()) < int(in.size()))
        return TransferResult::ReadFailed;
    const auto frame = fromReport(in);
    if (!frame)
        return TransferResult::ReadFailed;
    response = *frame;
    return TransferResult::Ok;
}

}  // namespace Isp
