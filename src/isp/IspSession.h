#pragma once
// The state behind the C interface: the loaded program and the bootloader
// connection, with one method per library function.

#include "IspLibrary.h"
#include "IspProtocol.h"
#include "IspTransport.h"

#include <cstdint>
#include <vector>

namespace Isp {

class Session {
public:
    // backend null: the process-wide HID backend.
    explicit Session(HidBackend *backend = nullptr);

    // The session the C functions use.
    static Session &instance();

    int load(const uint8_t *data, uint32_t size);
    const std::vector<uint8_t> &program() const { return loaded; }
    int pageCount() const;
    bool fillInfo(McuInfo &info) const;
    uint32_t checksum(int scope) const;

    int connect();
    int erase(uint16_t page, uint16_t count);
    int blankCheck(int scope);
    int programRange(uint16_t start, uint16_t length);
    int verify(uint16_t page, uint16_t count);
    int lock();
    int execute(int target);
    int switchToUser();
    int disconnect();

private:
    // One request/response exchange; ISP_OK only when the response belongs to
    // the request and reports success.
    int call(Request request, Response *response = nullptr);

    Transport transport;
    std::vector<uint8_t> loaded;
    bool connected = false;
    uint8_t sequence = 0;
};

}  // namespace Isp
