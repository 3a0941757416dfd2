/*
 * Keeps one state object for the whole library, built on first use.
 */
#include "mixer/src/library_state.h"

namespace lyrovia::zelmix {

LibraryState& state() {
    static LibraryState s;
    return s;
}

}  // namespace lyrovia::zelmix
