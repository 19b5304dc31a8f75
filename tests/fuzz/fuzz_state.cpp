// Checks fuzzer-made bytes as a saved plug-in state. The check must never read outside the
// block, and what it accepts must be a tree it could walk again to the same length.

#include <cstddef>
#include <cstdint>

#include "plugin/StateStreamCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto length = checkStateStream(data, size);
    if (length && (*length == 0 || *length > size || checkStateStream(data, *length) != length))
        __builtin_trap();
    return 0;
}
