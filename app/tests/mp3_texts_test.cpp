// The texts that report MP3 conversion results.
#include "app/services/mp3_result_texts.h"
#include "app/services/string_table.h"
#include "platform/codec/mp3_results.h"

#include <gtest/gtest.h>

using namespace lyrovia;
using namespace lyrovia::gui;

// Each row gives a result code, then the text number for encoding and for decoding, where 0 means
// there is no text. The two directions part ways on codes they do not know: 999 gives 0 for
// encoding but 6014 for decoding. 433 is known to both lookups, yet gives 6023 and 6014.
TEST(Mp3ResultTexts, CodesMapToTheirTexts) {
    struct Case {
        int code, encoding, decoding;
    } cases[] = {
        {0, 0, 0},         {400, 6061, 6061}, {401, 6019, 6019}, {402, 6060, 6060}, {406, 6056, 6056},
        {431, 6031, 6031}, {432, 6024, 6024}, {433, 6023, 6014}, {439, 6006, 6004}, {496, 6007, 6014},
        {500, 6025, 6014}, {503, 6026, 6014}, {507, 6031, 6014}, {508, 6005, 6014}, {6007, 6007, 0},
        {436, 0, 6014},    {999, 0, 6014},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(mp3EncodingTextId(k.code), k.encoding) << k.code;
        EXPECT_EQ(mp3DecodingTextId(k.code), k.decoding) << k.code;
    }
}

// Whatever our encoders and decoder give, the text it maps to exists: a missing one would show nothing.
TEST(Mp3ResultTexts, EveryCodeOurCodecsGiveHasAText) {
    // Both ends of the range count. Codes without a text come back as 0 and are passed over, so
    // only a number that leads nowhere fails here.
    for (int code = 400; code <= 508; ++code)
        for (const int id : {mp3EncodingTextId(code), mp3DecodingTextId(code)}) {
            if (id != 0) {
                EXPECT_FALSE(LoadStringText(id).empty()) << code << " " << id;
            }
        }
    // The sweep proves only that some text exists; these named results are held to their exact
    // wording.
    EXPECT_EQ(LoadStringText(mp3EncodingTextId(codec::kDiskFull)),
              "Not enough disk space available. Error Code 6007.");
    EXPECT_EQ(LoadStringText(mp3EncodingTextId(codec::kEncodingStopped)),
              "Warning: User has aborted the process.");
    EXPECT_EQ(LoadStringText(mp3EncodingTextId(codec::kEncoderMissing)), "Cannot load LAME encoder.");
    EXPECT_EQ(LoadStringText(mp3DecodingTextId(codec::kDecodingStopped)),
              "Warning: User has aborted the process.");
    EXPECT_NE(LoadStringText(6016).find("now?  \nPlease make sure"), std::string::npos)
        << "the line break of the download question";
}
