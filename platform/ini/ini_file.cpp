/*
 * Text is parsed into a flat list of lines, each a section header, an entry or something else, and
 * a section is the run of lines from its header to the next one. Lookups and edits work on that
 * list by index, and serialize writes it back in order. The file functions keep no state between
 * calls: readers load and query a fresh document, while changes go through modify, which loads,
 * edits and replaces the file under a lock.
 */
#include "platform/ini/ini_file.h"

#include "platform/fs/fs.h"
#include "platform/fs/write_beside.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace lyrovia::ini {

namespace {

std::string trim(const std::string& s) {
    // b and e close in from both ends; for an all-blank string they meet and the result is empty.
    // The casts are needed because isspace is undefined for negative char values.
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

bool equalNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string unquote(std::string v) {
    // The size check keeps a lone quote character from counting as both the opening and the
    // closing one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

// A missing file parses like empty text, so reads fall back to their defaults and writeString can
// create the file.
IniDocument load(const std::string& file) { return IniDocument::parse(fs::readFile(file).value_or("")); }

}  // namespace

IniDocument IniDocument::parse(const std::string& text) {
    IniDocument doc;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(start, end - start);
        // Accepts CRLF files; serialize ends lines with a bare line feed, so a rewritten file
        // loses its carriage returns.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        start = end + 1;

        Line line;
        std::string t = trim(raw);
        if (!t.empty() && t.front() == '[') {
            // Text behind the bracket is dropped: "[Main] x" gives the section "Main". Without a
            // closing bracket the line goes on to the entry test below, so "[a=b" becomes the key
            // "[a" with the value "b".
            auto close = t.find(']');
            if (close != std::string::npos) {
                line.kind = Line::Kind::Section;
                line.raw = trim(t.substr(1, close - 1));
                doc.lines_.push_back(std::move(line));
                continue;
            }
        }
        auto eq = t.find('=');
        // The first '=' splits the line, so "a=b=c" is the key "a" with the value "b=c". A line
        // that starts with '=' has no key and is kept as it was read.
        if (!t.empty() && t.front() != ';' && t.front() != '#' && eq != std::string::npos && eq > 0) {
            line.kind = Line::Kind::Entry;
            line.raw = trim(t.substr(0, eq));
            line.value = trim(t.substr(eq + 1));
        } else {
            line.raw = raw;
        }
        doc.lines_.push_back(std::move(line));
    }
    return doc;
}

std::string IniDocument::serialize() const {
    std::string out;
    for (const auto& l : lines_) {
        switch (l.kind) {
        case Line::Kind::Section:
            out += "[" + l.raw + "]\n";
            break;
        // Blanks around key and value were trimmed in parse, so "a = 1" comes back as "a=1";
        // quotes are still in value and survive.
        case Line::Kind::Entry:
            out += l.raw + "=" + l.value + "\n";
            break;
        case Line::Kind::Other:
            out += l.raw + "\n";
            break;
        }
    }
    return out;
}

// Finds the first section of that name. When a name occurs twice, get, set, remove, keys and
// entries see only the first; removeSection takes them all.
int IniDocument::findSection(const std::string& section) const {
    const std::string name = trim(section);
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Line::Kind::Section && equalNoCase(lines_[i].raw, name)) return int(i);
    return -1;
}

// Index one past the section's last line: the next header, or the size of the list for the last
// section.
int IniDocument::sectionEnd(int sectionLine) const {
    std::size_t i = std::size_t(sectionLine) + 1;
    while (i < lines_.size() && lines_[i].kind != Line::Kind::Section)
        ++i;
    return int(i);
}

std::optional<std::string> IniDocument::get(const std::string& section, const std::string& key) const {
    int s = findSection(section);
    if (s < 0) return std::nullopt;
    const std::string k = trim(key);
    // The first of several equal keys wins, the same one that set changes.
    for (int i = s + 1, end = sectionEnd(s); i < end; ++i)
        if (lines_[i].kind == Line::Kind::Entry && equalNoCase(lines_[i].raw, k))
            return unquote(lines_[i].value);
    return std::nullopt;
}

void IniDocument::set(const std::string& section, const std::string& key, const std::string& value) {
    const std::string k = trim(key);
    int s = findSection(section);
    if (s < 0) {
        // Keep a blank line between sections, as hand-edited files usually have.
        if (!lines_.empty() && !(lines_.back().kind == Line::Kind::Other && trim(lines_.back().raw).empty()))
            lines_.push_back(Line{});
        // The section was not found, so its header and first entry go to the end of the document.
        lines_.push_back(Line{Line::Kind::Section, trim(section), {}});
        lines_.push_back(Line{Line::Kind::Entry, k, value});
        return;
    }
    int end = sectionEnd(s);
    // Starting at the header lets the first key of an empty section land right below it. Otherwise
    // a new key follows the last entry, ahead of trailing blanks and comments: with "[A]", "x=1",
    // "", "[B]" at 0 to 3, lastEntry is 1 and the new line goes in at 2.
    int lastEntry = s;
    for (int i = s + 1; i < end; ++i) {
        if (lines_[i].kind != Line::Kind::Entry) continue;
        if (equalNoCase(lines_[i].raw, k)) {
            lines_[i].value = value;
            return;
        }
        lastEntry = i;
    }
    lines_.insert(lines_.begin() + lastEntry + 1, Line{Line::Kind::Entry, k, value});
}

bool IniDocument::remove(const std::string& section, const std::string& key) {
    int s = findSection(section);
    if (s < 0) return false;
    const std::string k = trim(key);
    bool removed = false;
    // Goes backwards so that an erase shifts only lines already visited. All duplicates of the key
    // go, otherwise get would find the next one.
    for (int i = sectionEnd(s) - 1; i > s; --i) {
        if (lines_[i].kind == Line::Kind::Entry && equalNoCase(lines_[i].raw, k)) {
            lines_.erase(lines_.begin() + i);
            removed = true;
        }
    }
    return removed;
}

bool IniDocument::removeSection(const std::string& section) {
    bool removed = false;
    // Each pass erases one header with everything up to the next, comments included, and searches
    // again because the indices have moved. It ends since every pass takes a matching header away.
    for (int s = findSection(section); s >= 0; s = findSection(section)) {
        lines_.erase(lines_.begin() + s, lines_.begin() + sectionEnd(s));
        removed = true;
    }
    return removed;
}

std::vector<std::string> IniDocument::keys(const std::string& section) const {
    std::vector<std::string> out;
    int s = findSection(section);
    if (s < 0) return out;
    for (int i = s + 1, end = sectionEnd(s); i < end; ++i)
        if (lines_[i].kind == Line::Kind::Entry) out.push_back(lines_[i].raw);
    return out;
}

std::vector<std::pair<std::string, std::string>> IniDocument::entries(const std::string& section) const {
    std::vector<std::pair<std::string, std::string>> out;
    int s = findSection(section);
    if (s < 0) return out;
    for (int i = s + 1, end = sectionEnd(s); i < end; ++i)
        if (lines_[i].kind == Line::Kind::Entry) out.emplace_back(lines_[i].raw, unquote(lines_[i].value));
    return out;
}

std::vector<std::string> IniDocument::sections() const {
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.kind == Line::Kind::Section) out.push_back(l.raw);
    return out;
}

std::string readString(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& defaultValue) {
    return load(file).get(section, key).value_or(defaultValue);
}

int readInt(const std::string& file, const std::string& section, const std::string& key, int defaultValue) {
    auto v = load(file).get(section, key);
    if (!v) return defaultValue;
    const char* p = v->c_str();
    char* end = nullptr;
    long n = std::strtol(p, &end, 10);
    // strtol stops at the first character that does not fit, so "12px" gives 12; if it used
    // nothing, there was no number.
    if (end == p) return defaultValue;
    // long can be wider than int, so values out of range are clamped before the cast: "3000000000"
    // gives 2147483647.
    if (n > 2147483647L) n = 2147483647L;
    if (n < -2147483647L - 1) n = -2147483647L - 1;
    return int(n);
}

namespace {
// Loading happens after taking the lock, so the change is applied to what the previous holder
// wrote. change must not call modify for the same file: the second FileLock has a descriptor of
// its own and would wait for the first without end.
template <typename Change> bool modify(const std::string& file, Change change) {
    fs::FileLock lock(file);
    IniDocument doc = load(file);
    change(doc);
    return fs::writeFileAtomically(file, doc.serialize());
}
}  // namespace

bool writeString(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& value) {
    // A value is one line; a line break would turn the rest into keys of their own.
    std::string clean = value.substr(0, value.find_first_of("\r\n"));
    return modify(file, [&](IniDocument& d) { d.set(section, key, clean); });
}

bool deleteKey(const std::string& file, const std::string& section, const std::string& key) {
    // Without the key there is nothing to rewrite, and a missing file is not created. modify loads
    // the document again, because this look was taken without the lock.
    if (!load(file).get(section, key)) return true;
    return modify(file, [&](IniDocument& d) { d.remove(section, key); });
}

bool eraseSection(const std::string& file, const std::string& section) {
    // sections gives names already trimmed by parse, so only the argument needs trimming before
    // the comparison.
    auto s = load(file).sections();
    if (std::none_of(s.begin(), s.end(), [&](const std::string& n) { return equalNoCase(n, trim(section)); }))
        return true;
    return modify(file, [&](IniDocument& d) { d.removeSection(section); });
}

int keyCount(const std::string& file, const std::string& section) {
    return int(load(file).keys(section).size());
}

std::vector<std::string> keys(const std::string& file, const std::string& section) {
    return load(file).keys(section);
}

std::vector<std::string> sections(const std::string& file) { return load(file).sections(); }

}  // namespace lyrovia::ini
