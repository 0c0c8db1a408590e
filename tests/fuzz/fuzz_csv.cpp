// Fuzz target: the CSV reader (its encodings, its quotes). Any bytes must be read or
// refused with a reason, never crash or hang.
#include "SheetFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    SheetLimits limits;
    limits.rows = 2000;
    const SheetRead read =
        ReadCsv(QByteArray(reinterpret_cast<const char *>(data), int(size)), limits);
    if (read.sheet.has_value() == !read.problem.isEmpty()) {
        __builtin_trap();  // exactly one of the two
    }
    if (read.sheet) {
        for (const SheetRow &row : read.sheet->rows) {
            if (row.number < 1 || row.cells.size() > limits.columns) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
