// Constructors of the backends in the table of backend_table.cpp. Each takes the text after the
// backend's name in LYROVIA_MIXER ("virtual:<files>") and gives nullptr with error set when it cannot
// start.
#pragma once

#include "platform/mixer/mixer.h"

#include <string>
#include <string_view>

namespace lyrovia::mixer {

std::unique_ptr<Backend> makeAlsaBackend(std::string_view argument, std::string& error);

}  // namespace lyrovia::mixer
