// Fuzz target: the .xlsx reader. Any bytes must be read or refused with a reason, never
// crash, hang or exhaust memory: the limits are small here so a bomb is found quickly.
#include "SheetFile.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    SheetLimits limits;
    limits.unpackedBytes = 4 * 1024 * 1024;
    limits.rows = 2000;
    const SheetRead read = ReadXlsx(buffer, limits);
    if (read.sheet.has_value() == !read.problem.isEmpty()) {
        __builtin_trap();  // exactly one of the two
    }
    return 0;
}
