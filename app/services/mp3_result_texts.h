// Which string-table text reports a result code of an MP3 encoding or decoding (0: none is shown).
#pragma once

namespace lyrovia::gui {

int mp3EncodingTextId(int code);
int mp3DecodingTextId(int code);

}  // namespace lyrovia::gui
