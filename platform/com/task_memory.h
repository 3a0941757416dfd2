// The allocator for memory that one component allocates and another frees (page lists, page texts).
// Both sides use these two functions, so a block crosses library boundaries safely.
#pragma once

#include <cstddef>

namespace lyrovia::com {

// Null when out of memory. Any thread.
void* taskAlloc(std::size_t size);
// Accepts null. Any thread.
void taskFree(void* block);
// A copy of text in task memory, or null when out of memory.
char* taskStrDup(const char* text);

}  // namespace lyrovia::com
