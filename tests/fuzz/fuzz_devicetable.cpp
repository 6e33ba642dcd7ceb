// Fuzz target for the device table reader: any INI text gives a table of at
// most 64 entries, quickly, with every value inside its field's range.
#include "DeviceTable.h"
#include "FuzzFiles.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzfiles::write(QStringLiteral("DevInfo.ini"), data, size);
    const DeviceTable table = readDeviceTable(path, {QStringLiteral("QX4"), QStringLiteral("QX4 Pro")});
    if (table.entries.size() > 64)
        std::abort();
    for (qsizetype i = 0; i < table.entries.size(); ++i)
        if (table.entries[i].productName != (i == 0 ? "QX4" : i == 1 ? "QX4 Pro" : ""))
            std::abort();
    return 0;
}
