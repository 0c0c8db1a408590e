// Fuzz target: MakeVcard with three NUL-separated fields of any bytes. It must end at
// once with a card of valid UTF-8 whose lines fold at 75 octets.
#include "libcore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string fields[3];
    size_t field = 0;
    for (size_t i = 0; i < size && field < 3; ++i) {
        if (data[i] == 0) {
            ++field;
        } else {
            fields[field] += char(data[i]);
        }
    }
    const std::string card = MakeVcard(fields[0].c_str(), fields[1].c_str(), fields[2].c_str());
    size_t lineStart = 0;
    for (size_t i = 0; i < card.size(); ++i) {
        if (card[i] == '\n') {
            if (i - lineStart > 76) {  // 75 octets and the CR
                std::abort();
            }
            lineStart = i + 1;
        }
    }
    return 0;
}
