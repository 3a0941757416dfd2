// A strict JSON reader for the tests: it refuses what a conforming parser refuses (raw control characters
// and invalid UTF-8 in strings, trailing commas, bad escapes), so a passing parse means the inspector's
// output is valid JSON.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace lyrovia::testing {

// One value of any JSON kind; type says which field carries it, and the others keep their
// defaults. Reading the wrong field does not throw: flag of a string is false and text of a number
// is empty, so a check for false or empty can pass on a value of the wrong kind.
struct Json {
    enum class Type { null, boolean, number, string, array, object } type = Type::null;
    bool flag = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> members;

    // Throws for an absent key or a value that is not an object, so a test that names a missing
    // member fails instead of reading a default. Use has() where absence is a valid answer.
    const Json& operator[](const std::string& key) const {
        auto found = members.find(key);
        if (type != Type::object || found == members.end()) throw std::runtime_error("no member " + key);
        return found->second;
    }
    const Json& operator[](std::size_t index) const { return items.at(index); }
    bool has(const std::string& key) const { return members.count(key) != 0; }
    bool isNull() const { return type == Type::null; }
    // Drops any fraction. Values come through a double, so whole numbers are exact up to 2^53.
    long long integer() const { return static_cast<long long>(number); }
};

// A recursive descent parser with pos_ as its one moving cursor. The parsing functions expect it
// on the first character of their item and leave it just past the last, so callers skip blanks
// around them. Any error throws, and no partial value is returned.
class JsonReader {
public:
    static Json parse(const std::string& text) {
        JsonReader reader(text);
        reader.blank();
        Json value = reader.value(0);
        reader.blank();
        // Catches leftovers that the value parser stopped at, such as the "x" in "truex" or a
        // second document.
        if (reader.pos_ != text.size()) reader.fail("text after the value");
        return value;
    }

private:
    explicit JsonReader(const std::string& text) : text_(text) {}

    [[noreturn]] void fail(const std::string& why) const {
        throw std::runtime_error("invalid JSON at " + std::to_string(pos_) + ": " + why);
    }
    // Gives a zero character at the end of the text, so callers can compare without a bounds
    // check. A real zero byte matches no token either and is refused.
    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    void expect(char c) {
        if (peek() != c) fail(std::string("expected ") + c);
        ++pos_;
    }
    void blank() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' || text_[pos_] == '\t'))
            ++pos_;
    }
    // Moves the cursor on a full match alone, so a failed attempt lets the caller try the next
    // word from the same place.
    bool literal(const char* word) {
        std::string w(word);
        if (text_.compare(pos_, w.size(), w) != 0) return false;
        pos_ += w.size();
        return true;
    }

    // The outermost value has depth 0. The limit keeps deeply nested input from exhausting the
    // stack through recursion.
    Json value(int depth) {
        if (depth > 64) fail("nested too deep");
        Json v;
        char c = peek();
        if (c == '{') {
            v.type = Json::Type::object;
            ++pos_;
            blank();
            // The empty object is handled before the loop so that, inside it, a key is required
            // after each comma. That is what refuses {"a":1,}.
            if (peek() == '}') {
                ++pos_;
                return v;
            }
            while (true) {
                blank();
                if (peek() != '"') fail("expected a key");
                std::string key = string();
                blank();
                expect(':');
                blank();
                // The map would otherwise quietly keep one of the two values and hide a member
                // written twice.
                if (v.members.count(key)) fail("duplicate key " + key);
                v.members[key] = value(depth + 1);
                blank();
                if (peek() == ',') {
                    ++pos_;
                    continue;
                }
                expect('}');
                return v;
            }
        }
        if (c == '[') {
            v.type = Json::Type::array;
            ++pos_;
            blank();
            if (peek() == ']') {
                ++pos_;
                return v;
            }
            while (true) {
                blank();
                // After a comma a value must follow, so [1,] fails here when numberValue meets the
                // bracket.
                v.items.push_back(value(depth + 1));
                blank();
                if (peek() == ',') {
                    ++pos_;
                    continue;
                }
                expect(']');
                return v;
            }
        }
        if (c == '"') {
            v.type = Json::Type::string;
            v.text = string();
            return v;
        }
        if (literal("true")) {
            v.type = Json::Type::boolean;
            v.flag = true;
            return v;
        }
        if (literal("false")) {
            v.type = Json::Type::boolean;
            return v;
        }
        if (literal("null")) return v;
        // Also the end point for unknown words: "tru" matches no literal and fails here with
        // "expected a value".
        return numberValue();
    }

    // Walks the JSON number grammar first, since stod alone would accept more, such as "+1",
    // "0x10" or "nan". A leading zero ends the integer part, so "012" yields 0 and the caller
    // refuses the remaining "12". A value too large for a double makes stod throw
    // std::out_of_range.
    Json numberValue() {
        std::size_t start = pos_;
        if (peek() == '-') ++pos_;
        if (peek() == '0')
            ++pos_;
        else if (peek() >= '1' && peek() <= '9')
            while (peek() >= '0' && peek() <= '9')
                ++pos_;
        else
            fail("expected a value");
        if (peek() == '.') {
            ++pos_;
            if (!(peek() >= '0' && peek() <= '9')) fail("bad fraction");
            while (peek() >= '0' && peek() <= '9')
                ++pos_;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++pos_;
            if (peek() == '+' || peek() == '-') ++pos_;
            if (!(peek() >= '0' && peek() <= '9')) fail("bad exponent");
            while (peek() >= '0' && peek() <= '9')
                ++pos_;
        }
        Json v;
        v.type = Json::Type::number;
        v.number = std::stod(text_.substr(start, pos_ - start));
        return v;
    }

    // Encodes one code point in the shortest form; U+00E9 becomes C3 A9. Surrogates must be
    // combined or refused by the caller beforehand.
    static void appendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }

    std::uint32_t hex4() {
        // Checked up front because the loop reads the text directly, without peek().
        if (pos_ + 4 > text_.size()) fail("short \\u escape");
        std::uint32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            char h = text_[pos_++];
            code <<= 4;
            if (h >= '0' && h <= '9')
                code |= std::uint32_t(h - '0');
            else if (h >= 'a' && h <= 'f')
                code |= std::uint32_t(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                code |= std::uint32_t(h - 'A' + 10);
            else
                fail("bad \\u escape");
        }
        return code;
    }

    std::string string() {
        expect('"');
        std::string out;
        while (true) {
            if (pos_ >= text_.size()) fail("unterminated string");
            unsigned char c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') {
                ++pos_;
                return out;
            }
            if (c < 0x20) fail("raw control character in a string");
            if (c == '\\') {
                ++pos_;
                // If the backslash is the last character, peek() gives zero and the switch ends in
                // "bad escape".
                char e = peek();
                ++pos_;
                switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    std::uint32_t code = hex4();
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        if (!literal("\\u")) fail("lone high surrogate");
                        std::uint32_t low = hex4();
                        if (low < 0xDC00 || low > 0xDFFF) fail("bad low surrogate");
                        // Joins the ten low bits of both halves: D83D and DE00 give 0x10000 +
                        // 0xF400 + 0x200 = 0x1F600.
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else if (code >= 0xDC00 && code <= 0xDFFF) {
                        fail("lone low surrogate");
                    }
                    appendUtf8(out, code);
                    break;
                }
                default:
                    fail("bad escape");
                }
                continue;
            }
            // One UTF-8 sequence, checked in full.
            std::size_t length = c < 0x80             ? 1
                                 : (c & 0xE0) == 0xC0 ? 2
                                 : (c & 0xF0) == 0xE0 ? 3
                                 : (c & 0xF8) == 0xF0 ? 4
                                                      : 0;
            // Length 0 means a stray continuation byte or a lead byte of F8 or above. The bounds
            // test must precede the loop below, which reads the following bytes directly.
            if (length == 0 || pos_ + length > text_.size()) fail("invalid UTF-8");
            std::uint32_t code = length == 1   ? c
                                 : length == 2 ? (c & 0x1F)
                                 : length == 3 ? (c & 0x0F)
                                               : (c & 0x07);
            for (std::size_t k = 1; k < length; ++k) {
                unsigned char next = static_cast<unsigned char>(text_[pos_ + k]);
                if ((next & 0xC0) != 0x80) fail("invalid UTF-8");
                code = (code << 6) | (next & 0x3F);
            }
            // Smallest code point allowed for each sequence length, indexed by that length. It
            // refuses overlong forms: C0 80 decodes to 0, which is below 0x80.
            static const std::uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
            if (code < minimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                fail("invalid UTF-8");
            out.append(text_, pos_, length);
            pos_ += length;
        }
    }

    // A reference, not a copy: the text must outlive the reader, which holds because parse()
    // creates and drops the reader within one call.
    const std::string& text_;
    std::size_t pos_ = 0;
};

}  // namespace lyrovia::testing
