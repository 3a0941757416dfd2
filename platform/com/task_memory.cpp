/*
 * Keeps task memory on the C heap, so a block from taskAlloc or taskStrDup goes back through
 * taskFree, never through delete.
 */
#include "platform/com/task_memory.h"

#include <cstdlib>
#include <cstring>

namespace lyrovia::com {

// A zero size still asks for one byte, so a null result means out of memory and nothing else.
void* taskAlloc(std::size_t size) { return std::malloc(size ? size : 1); }

void taskFree(void* block) { std::free(block); }

char* taskStrDup(const char* text) {
    std::size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(taskAlloc(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

}  // namespace lyrovia::com
