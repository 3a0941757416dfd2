#include "app/services/mp3_result_texts.h"

namespace lyrovia::gui {
namespace {

struct Row {
    int code, encoding, decoding;
};

// Codes 402 to 431 are counted down from text 6062; the others one by one.
constexpr Row kRows[] = {
    {400, 6061, 6061}, {401, 6019, 6019}, {432, 6024, 6024}, {433, 6023, 6014}, {434, 6022, 6014},
    {435, 6021, 6014}, {439, 6006, 6004}, {496, 6007, 6014}, {500, 6025, 6014}, {501, 6001, 6014},
    {502, 6002, 6014}, {503, 6026, 6014}, {504, 6060, 6014}, {505, 6003, 6014}, {506, 6004, 6014},
    {507, 6031, 6014}, {508, 6005, 6014}, {6007, 6007, 0},
};

int textFor(int code, bool encoding) {
    if (code == 0) return 0;
    if (code >= 402 && code <= 431) return 6062 - (code - 400);
    for (const Row& r : kRows)
        if (r.code == code) return encoding ? r.encoding : r.decoding;
    return encoding ? 0 : 6014;
}

}  // namespace

int mp3EncodingTextId(int code) { return textFor(code, true); }
int mp3DecodingTextId(int code) { return textFor(code, false); }

}  // namespace lyrovia::gui
