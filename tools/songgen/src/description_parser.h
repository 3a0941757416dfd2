// Reads the text description of a song (the .song format described in samples/README.md).
#pragma once

#include "song_description.h"

#include <stdexcept>
#include <string>

namespace lyrovia::songgen {

// A description that cannot be turned into a song: line is 1-based (0 when the fault is not on one line).
class DescriptionError : public std::runtime_error {
public:
    DescriptionError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

// Throws DescriptionError on the first fault.
Song parseDescription(const std::string& text);

}  // namespace lyrovia::songgen
