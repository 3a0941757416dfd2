// Any bytes as a system file whose version the version check reads.
#include "engine/src/version_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)fileVersionFromBytes(data, size);
    return 0;
}
