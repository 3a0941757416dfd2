// No exception crosses the library's boundary: an export that meets one (only memory exhaustion is
// possible) answers its failure result.
#pragma once

#include "platform/messages/trace.h"

#include <exception>

namespace lyrovia::zelmix {

template <typename Result, typename Body> Result guarded(Result failure, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::exception& e) {
        messages::trace(std::string("ZELMIX32: ") + e.what());
    } catch (...) {
        messages::trace("ZELMIX32: unexpected failure");
    }
    return failure;
}

}  // namespace lyrovia::zelmix
