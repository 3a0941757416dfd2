// What the command line says about Discora's states and result codes.
#pragma once

namespace lyrovia::burntool {

const char* stateText(int state);
const char* resultText(int code);

}  // namespace lyrovia::burntool
