// One file of a data disc put into the image under its disc name (shortened and made unique as
// disc_names.h says, and tracked). Problems are shown to the user here.
#pragma once

#include "platform/disc/joliet_image.h"

#include <string>

namespace lyrovia::discora {

enum class AddOutcome { Added, Skipped, Failed };

AddOutcome addFileToImage(disc::JolietImage& image, const std::string& path);

}  // namespace lyrovia::discora
