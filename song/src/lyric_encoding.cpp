#include "song/lyric_encoding.h"

#include "song/text_encoding.h"

#include <uchardet/uchardet.h>

#include <iconv.h>

#include <cstdint>
#include <memory>

namespace lyrovia::song {

namespace {

constexpr std::string_view kUtf8 = "UTF-8";
constexpr std::string_view kWestern = "WINDOWS-1252";
constexpr char32_t kReplacement = 0xFFFD;

// What the detector calls an encoding, in the name of the one we read it with: Latin-1 is read as the
// Windows page that extends it, Shift-JIS and EUC-KR as the Windows pages that extend them.
std::string readingOf(std::string detected) {
    for (char& c : detected)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (detected.empty() || detected == "ASCII" || detected == "ISO-8859-1" || detected == "ISO-8859-15")
        return std::string(kWestern);
    if (detected == "SHIFT_JIS") return "CP932";
    if (detected == "EUC-KR" || detected == "UHC") return "CP949";
    return detected;
}

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using Converter = std::unique_ptr<void, IconvCloser>;

// A converter from encoding to UTF-32 in this machine's byte order; empty when iconv knows no such name.
Converter toCodePoints(const std::string& encoding) {
    iconv_t cd = iconv_open("UTF-32LE", encoding.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    return Converter(cd);
}

bool readable(const std::string& encoding) { return static_cast<bool>(toCodePoints(encoding)); }

std::string detect(std::string_view text) {
    uchardet_t detector = uchardet_new();
    if (!detector) return std::string(kWestern);
    std::string found;
    if (uchardet_handle_data(detector, text.data(), text.size()) == 0) {
        uchardet_data_end(detector);
        found = readingOf(uchardet_get_charset(detector));
    }
    uchardet_delete(detector);
    return !found.empty() && readable(found) ? found : std::string(kWestern);
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Calls each(offset, codePoint) for every character of text read in encoding, offset being where its
// first byte lies. Bytes that do not read give U+FFFD one by one.
template <typename Each>
void forEachCharacter(std::string_view text, const std::string& encoding, Each each) {
    Converter converter = toCodePoints(encoding);
    if (!converter) converter = toCodePoints(std::string(kWestern));
    auto* cd = static_cast<iconv_t>(converter.get());
    std::size_t at = 0;
    while (at < text.size()) {
        // Room for exactly one character: each call then reads one, and says how many bytes it took.
        std::uint8_t out[4];
        char* in = const_cast<char*>(text.data() + at);
        std::size_t inLeft = text.size() - at;
        char* outAt = reinterpret_cast<char*>(out);
        std::size_t outLeft = sizeof out;
        iconv(cd, &in, &inLeft, &outAt, &outLeft);
        const auto taken = std::size_t(in - (text.data() + at));
        if (outLeft == 0) {
            each(at, char32_t(out[0] | out[1] << 8 | out[2] << 16 | std::uint32_t(out[3]) << 24));
            at += taken;
        } else if (taken > 0) {
            at += taken;  // a shift sequence that gave no character
        } else {
            each(at, kReplacement);
            ++at;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
}

}  // namespace

const std::vector<LyricEncodingChoice>& lyricEncodingChoices() {
    static const std::vector<LyricEncodingChoice> choices = {
        {kAutomaticEncoding, "Automatic"},
        {"WINDOWS-1252", "Western European (Windows-1252)"},
        {"WINDOWS-1250", "Central European (Windows-1250)"},
        {"ISO-8859-2", "Central European (ISO-8859-2)"},
        {"WINDOWS-1251", "Cyrillic (Windows-1251)"},
        {"KOI8-R", "Cyrillic (KOI8-R)"},
        {"WINDOWS-1253", "Greek (Windows-1253)"},
        {"WINDOWS-1254", "Turkish (Windows-1254)"},
        {"WINDOWS-1257", "Baltic (Windows-1257)"},
        {"WINDOWS-1255", "Hebrew (Windows-1255)"},
        {"WINDOWS-1256", "Arabic (Windows-1256)"},
        {"CP874", "Thai (Windows-874)"},
        {"WINDOWS-1258", "Vietnamese (Windows-1258)"},
        {"CP932", "Japanese (Shift-JIS)"},
        {"GB18030", "Chinese Simplified (GBK, GB18030)"},
        {"BIG5", "Chinese Traditional (Big5)"},
        {"CP949", "Korean (EUC-KR)"},
    };
    return choices;
}

std::string lyricEncodingFor(std::string_view text, std::string_view setting) {
    if (isValidUtf8(text)) return std::string(kUtf8);
    if (!setting.empty() && setting != kAutomaticEncoding && readable(std::string(setting)))
        return std::string(setting);
    return detect(text);
}

std::string decodeLyricText(std::string_view text, const std::string& encoding) {
    std::string out;
    out.reserve(text.size() * 2);
    forEachCharacter(text, encoding, [&](std::size_t, char32_t cp) { appendUtf8(out, cp); });
    return out;
}

std::string transcodeLyricList(TlyricList* list, std::string_view setting) {
    std::string all;
    std::vector<TlyricList*> nodes;
    std::vector<std::size_t> starts;  // where each node's bytes begin in all
    for (TlyricList* n = list; n; n = n->next) {
        nodes.push_back(n);
        starts.push_back(all.size());
        all += n->text;
    }
    const std::string encoding = lyricEncodingFor(all, setting);
    std::vector<std::string> texts(nodes.size());
    std::size_t node = 0;
    forEachCharacter(all, encoding, [&](std::size_t offset, char32_t cp) {
        while (node + 1 < nodes.size() && starts[node + 1] <= offset)
            ++node;
        appendUtf8(texts[node], cp);
    });
    for (std::size_t i = 0; i < nodes.size(); ++i)
        nodes[i]->text = std::move(texts[i]);
    return encoding;
}

}  // namespace lyrovia::song
