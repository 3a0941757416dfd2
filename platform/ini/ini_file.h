// INI files with the private-profile semantics the program relies on: sections and keys compared without
// regard to case, every read and write done at the moment of use (the file is read on each call and
// rewritten whole, through a temporary file and a rename, on each change). Lines the parser does not
// understand are kept as they are. Thread-safe; blocks on file I/O; not real-time safe.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lyrovia::ini {

// The value of section/key, or defaultValue when the file, section or key is missing. Surrounding blanks
// of the value are trimmed, and one pair of matching quotes around it is removed.
std::string readString(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& defaultValue);
// The value as a decimal integer (leading digits only, optional sign), or defaultValue when missing or
// not starting with a number.
int readInt(const std::string& file, const std::string& section, const std::string& key, int defaultValue);
// Writes section/key = value, creating the file and section as needed. False when it cannot be written.
bool writeString(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& value);
// Removes one key. True when the key is gone afterwards.
bool deleteKey(const std::string& file, const std::string& section, const std::string& key);
// Removes a section with all its keys. True when it is gone afterwards.
bool eraseSection(const std::string& file, const std::string& section);

// Number of keys in a section (0 when missing), and their names in file order.
int keyCount(const std::string& file, const std::string& section);
std::vector<std::string> keys(const std::string& file, const std::string& section);
std::vector<std::string> sections(const std::string& file);

// Parsed form of INI text; the file functions above are built on it. Exposed for the fuzz target.
class IniDocument {
public:
    static IniDocument parse(const std::string& text);
    std::string serialize() const;

    std::optional<std::string> get(const std::string& section, const std::string& key) const;
    void set(const std::string& section, const std::string& key, const std::string& value);
    bool remove(const std::string& section, const std::string& key);
    bool removeSection(const std::string& section);
    std::vector<std::string> keys(const std::string& section) const;
    // The section's keys with their values (as get gives them), in file order, duplicates included: one
    // pass over a section however long it is.
    std::vector<std::pair<std::string, std::string>> entries(const std::string& section) const;
    std::vector<std::string> sections() const;

private:
    struct Line {
        enum class Kind { Other, Section, Entry } kind = Kind::Other;
        std::string raw;    // the line as read (Other) or the section name / key
        std::string value;  // Entry
    };
    std::vector<Line> lines_;
    int findSection(const std::string& section) const;
    int sectionEnd(int sectionLine) const;
};

}  // namespace lyrovia::ini
