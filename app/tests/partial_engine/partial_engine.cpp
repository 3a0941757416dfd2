// An engine library that lacks most of its exports: the program must call it corrupt, not missing.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t zelCheckDirectXVersion(uint32_t, int32_t* ok) {
    if (ok) *ok = 1;
    return 0;
}
