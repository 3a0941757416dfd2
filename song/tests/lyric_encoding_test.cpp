// Lyrics written in the code pages of other languages, as karaoke files from those countries carry them:
// the encoding is found from the whole song's words, characters that a sequencer split across two
// syllables come out whole, and bytes that read in no way are shown as U+FFFD without losing the rest.
#include "song/lyric_encoding.h"
#include "song/text_encoding.h"

#include "song/tests/lyrics_fixtures.h"

#include <gtest/gtest.h>

#include <iconv.h>

namespace lyrovia::song {
namespace {

using namespace fixtures;

// utf8 written in encoding (test data only: every character exists there).
std::string encode(const std::string& utf8, const char* encoding) {
    iconv_t cd = iconv_open(encoding, "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << encoding;
    std::string out(utf8.size() * 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size(), outLeft = out.size();
    char* at = out.data();
    EXPECT_NE(iconv(cd, &in, &inLeft, &at, &outLeft), std::size_t(-1)) << encoding;
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// The song's words as lyric events of size bytes each, whatever characters that cuts through.
Bytes songOf(const std::string& words, std::size_t size, bool karaoke) {
    std::vector<Bytes> events;
    if (karaoke) events.push_back(text(0, "@KMIDI KARAOKE FILE"));
    for (std::size_t at = 0; at < words.size(); at += size)
        events.push_back(karaoke ? text(48, words.substr(at, size)) : lyric(48, words.substr(at, size)));
    events.push_back(endOfTrack());
    const std::vector<Bytes> tracks{track({tempo(0, 500000), endOfTrack()}), trackOf(events)};
    return smf(tracks, 96);
}

struct Read {
    std::vector<std::string> syllables;
    std::string encoding;
};

Read readWords(const Bytes& song, const std::string& mode, std::string_view setting) {
    TempFolder folder;
    int tempo = 0;
    std::uint32_t end = 0;
    TlyricList* list = ExtractLyrics(folder.write("song.mid", song), mode, tempo, end);
    Read read;
    read.encoding = transcodeLyricList(list, setting);
    for (const TlyricList* n = list; n; n = n->next)
        read.syllables.push_back(n->text);
    FreeLyricList(list);
    return read;
}

std::string joined(const std::vector<std::string>& syllables) {
    std::string all;
    for (const std::string& s : syllables)
        all += s;
    return all;
}

TEST(LyricEncoding, SongsInTheirOwnCodePagesReadRightWithCharactersSplitAcrossSyllables) {
    struct Case {
        const char* language;
        const char* encoding;  // what the file was written in
        std::string words;     // in UTF-8
    } cases[] = {
        {"Russian", "WINDOWS-1251",
         "Ночь тиха, пустыня внемлет богу, и звезда с звездою говорит. В небесах торжественно и чудно, "
         "спит земля в сиянье голубом. Что же мне так больно и так трудно?"},
        {"Japanese", "SHIFT_JIS",
         "きらきらひかる おそらのほしよ まばたきしては みんなをみてる きらきらひかる おそらのほしよ "
         "夜空に光る星たちが歌う"},
        {"Chinese", "GBK",
         "一闪一闪亮晶晶，满天都是小星星，挂在天上放光明，好像许多小眼睛。月亮代表我的心，你问我爱你有多深"
         "。"},
        {"Korean", "EUC-KR",
         "반짝반짝 작은 별 아름답게 비치네 동쪽 하늘에서도 서쪽 하늘에서도 반짝반짝 작은 별 아름답게 "
         "비치네 아리랑 아리랑 아라리요"},
        {"Polish", "ISO-8859-2",
         "Wlazł kotek na płotek i mruga, ładna to piosenka niedługa. Nie długa, nie krótka, lecz w sam "
         "raz, zaśpiewaj koteczku jeszcze raz. Żółć gęślą jaźń."},
        {"French", "WINDOWS-1252",
         "Frère Jacques, dormez-vous? Sonnez les matines. À la claire fontaine, m'en allant promener, "
         "j'ai trouvé l'eau si belle que je m'y suis baigné. Il y a longtemps que je t'aime."},
        {"Japanese in UTF-8", "UTF-8", "きらきらひかる おそらのほしよ 夜空に光る星たちが歌う"},
    };
    for (const Case& c : cases) {
        const std::string bytes = encode(c.words, c.encoding);
        // 3-byte events cut most double-byte characters in two, and every 3-byte UTF-8 one but a third.
        for (bool karaoke : {false, true}) {
            const Read read =
                readWords(songOf(bytes, 3, karaoke), karaoke ? ".KAR" : ".MID", kAutomaticEncoding);
            EXPECT_EQ(joined(read.syllables), c.words) << c.language << " read as " << read.encoding;
            for (const std::string& s : read.syllables)
                EXPECT_TRUE(isValidUtf8(s)) << c.language << ": a syllable holds half a character";
        }
    }
}

TEST(LyricEncoding, AChosenEncodingRulesWhereTheBytesAreNotUtf8) {
    const std::string russian = "Ночь тиха, пустыня внемлет богу, и звезда с звездою говорит.";
    const std::string cp1251 = encode(russian, "WINDOWS-1251");
    struct Case {
        const char* what;
        std::string bytes;
        const char* setting;
        std::string encoding;  // used
    } cases[] = {
        {"the choice is used", cp1251, "KOI8-R", "KOI8-R"},
        {"automatic finds it", cp1251, "auto", "WINDOWS-1251"},
        {"empty is automatic", cp1251, "", "WINDOWS-1251"},
        {"an unknown name is ignored", cp1251, "NO-SUCH-CODE-PAGE", "WINDOWS-1251"},
        {"valid UTF-8 is UTF-8 whatever the choice", russian, "KOI8-R", "UTF-8"},
        {"plain ASCII too", "La la la", "CP932", "UTF-8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lyricEncodingFor(c.bytes, c.setting), c.encoding) << c.what;
        const Read read = readWords(songOf(c.bytes, 5, false), ".MID", c.setting);
        EXPECT_EQ(read.encoding, c.encoding) << c.what;
        EXPECT_EQ(joined(read.syllables), decodeLyricText(c.bytes, c.encoding)) << c.what;
    }
    EXPECT_EQ(decodeLyricText(cp1251, "WINDOWS-1251"), russian);
}

TEST(LyricEncoding, BytesThatDoNotReadBecomeReplacementCharactersAndNothingElseIsLost) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes;
        const char* encoding;
        std::string expected;
    } cases[] = {
        {"ab\x82", "CP932", "ab" + fffd},                     // a lead byte at the very end
        {"\x82\xA0x\xFF", "CP932", "\xE3\x81\x82x" + fffd},   // あ, x, a byte no character uses
        {"caf\xC3", "UTF-8", "caf" + fffd},                   // a cut UTF-8 character
        {"\x81\x80", "WINDOWS-1252", fffd + "\xE2\x82\xAC"},  // undefined in 1252, then the euro
        {"", "GB18030", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeLyricText(c.bytes, c.encoding), c.expected) << c.encoding;
}

TEST(LyricEncoding, ABackslashThatIsHalfOfADoubleByteCharacterIsNoParagraphMark) {
    // "ソ" and "表" end in 0x5C in Shift-JIS; the backslash before "Twin" is a real mark.
    const std::string words = encode("ソラ表", "SHIFT_JIS");
    ASSERT_EQ(words[1], '\\');
    const Read read = readWords(songOf("\\Twin" + words, 64, true), ".KAR", "CP932");
    EXPECT_EQ(read.syllables, (std::vector<std::string>{"/", "Twinソラ表"}));
}

}  // namespace
}  // namespace lyrovia::song
