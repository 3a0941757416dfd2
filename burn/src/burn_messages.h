// The texts of the boxes the library shows itself, and how it shows them.
#pragma once

#include <string>

namespace lyrovia::discora {

inline constexpr const char* kNoMp3ComponentText =
    "Warning: This machine does not have the suitable component required to use MP3 functionality. Do you "
    "want to download this component now?  \nPlease make sure you are connected to the Internet before "
    "pressing the Yes button.";
inline constexpr const char* kPreparedTrackMissingText = "Error : Unable to found prepared track file";
inline constexpr const char* kInsufficientMemoryText =
    "Insufficient Memory! Can not add the files to burn image.";
inline constexpr const char* kTooManyOpenFilesText = "Too many open files, can not prepare burn image.";
inline constexpr const char* kNameExistsText = "File name already exists in the image.\n";
inline constexpr const char* kInvalidNameText =
    "Invalid Filename! Can not add this file to burn image.\n Do yo want to continue ?";

// The MP3 boxes carry the program's title; the boxes about the data image carry none.
inline constexpr const char* kMp3BoxCaption = "Tolvane Lyrovia";

// An error box (OK only); a question box (Yes/No) whose answer is true for Yes.
void showError(const std::string& text, const char* caption = "");
bool askYesNo(const std::string& text);

}  // namespace lyrovia::discora
