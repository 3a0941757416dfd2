/*
 * Turns the text of a card's INI file into a CardDescription: the tree of lines, their controls
 * and the starting values of each control. parseCard hands the parsed document to a CardParser,
 * which takes the destinations in order, descends into the sources of each, and then adds the
 * controls. The same walk numbers lines and controls, so the order of its steps decides their ids.
 * The first error stops it: a message is stored, false passes up through the callers, and
 * parseCard drops the half-built card.
 */
#include "platform/mixer/virtual_card.h"

#include "platform/ini/ini_file.h"
#include "platform/mixer/control_values.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace lyrovia::mixer {

namespace {

// Bounds that keep a hostile description from asking for unbounded work.
constexpr std::size_t kMaxDestinations = 16;
constexpr std::size_t kMaxSources = 64;
// The error text for Channels spells out this limit as "1 to 8", so the two must change together.
constexpr std::size_t kMaxChannels = 8;
constexpr std::size_t kMaxItems = 64;
// Names over these lengths are cut, whereas exceeding one of the count limits above is an error.
constexpr std::size_t kLongName = 63;
constexpr std::size_t kShortName = 15;

std::string trim(const std::string& s) {
    auto begin = s.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return {};
    auto end = s.find_last_not_of(" \t\r\n");
    return s.substr(begin, end - begin + 1);
}

std::string lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 may have.
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> splitList(const std::string& s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // With <= an empty item after a trailing comma is kept: "a," gives "a" and "". When no comma
    // is left, start becomes size + 1 and the loop ends.
    while (start <= s.size()) {
        auto comma = s.find(',', start);
        if (comma == std::string::npos) comma = s.size();
        out.push_back(trim(s.substr(start, comma - start)));
        start = comma + 1;
    }
    return out;
}

// Accepts decimal or 0x-prefixed hexadecimal, and the whole text must be used up: "0x1003" gives
// 4099, while "12a", "-1", a bare "0x" and 4294967296 (too large for 32 bits) give nullopt.
std::optional<std::uint32_t> parseNumber(const std::string& text) {
    std::string t = trim(text);
    int base = 10;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t = t.substr(2);
    }
    std::uint32_t value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value, base);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return value;
}

std::optional<std::uint32_t> parseComponentType(const std::string& text) {
    static const std::pair<const char*, std::uint32_t> names[] = {
        {"undefined-destination", DST_UNDEFINED},
        {"speakers", DST_SPEAKERS},
        {"wavein", DST_WAVEIN},
        {"undefined", SRC_UNDEFINED},
        {"digital", SRC_DIGITAL},
        {"line", SRC_LINE},
        {"microphone", SRC_MICROPHONE},
        {"synthesizer", SRC_SYNTHESIZER},
        {"compactdisc", SRC_COMPACTDISC},
        {"telephone", SRC_TELEPHONE},
        {"pcspeaker", SRC_PCSPEAKER},
        {"waveout", SRC_WAVEOUT},
        {"auxiliary", SRC_AUXILIARY},
        {"analog", SRC_ANALOG},
    };
    const std::string key = lower(trim(text));
    for (const auto& [name, type] : names)
        if (key == name) return type;
    // Text that matches no name may still be a number, and whatever number parses is taken as the
    // type without a check against the table.
    return parseNumber(text);
}

class CardParser {
public:
    CardParser(const ini::IniDocument& doc, CardDescription& card, std::string& error)
        : doc_(doc), card_(card), error_(error) {}

    bool parse() {
        // Either key is enough to count as a card, so one with a Name and no Destinations parses
        // to a mixer without lines.
        if (!has("Card", "Name") && !has("Card", "Destinations")) return fail("[Card] is missing");
        card_.name = clip(value("Card", "Name"), kLongName);
        if (has("Card", "Output")) card_.output = value("Card", "Output");
        if (has("Card", "Input")) card_.input = value("Card", "Input");
        const auto destinations = list("Card", "Destinations");
        if (destinations.size() > kMaxDestinations) return fail("[Card] has too many destinations");
        for (const auto& section : destinations) {
            Line line;
            if (!parseLine(section, true, line)) return false;
            card_.destinations.push_back(std::move(line));
        }
        return true;
    }

private:
    bool has(const std::string& section, const std::string& key) const {
        return doc_.get(section, key).has_value();
    }
    std::string value(const std::string& section, const std::string& key) const {
        return doc_.get(section, key).value_or("");  // trimmed, quotes removed
    }
    std::vector<std::string> list(const std::string& section, const std::string& key) const {
        const std::string v = value(section, key);
        // Needed because splitList returns one empty item for empty text, which would then be
        // taken for a section or item name.
        if (v.empty()) return {};
        return splitList(v);
    }
    static std::string clip(const std::string& s, std::size_t n) {
        return s.substr(0, std::min(n, s.size()));
    }

    // Returns false so that callers can store the message and give up in a single return
    // statement.
    bool fail(const std::string& message) {
        error_ = message;
        return false;
    }

    // A missing key succeeds with an empty list, leaving callers to decide whether that is
    // acceptable; an empty item, as in "1,,2", fails.
    bool numbers(const std::string& section, const std::string& key, std::vector<std::uint32_t>& out) {
        out.clear();
        for (const auto& item : list(section, key)) {
            auto n = parseNumber(item);
            if (!n) return fail("[" + section + "] " + key + ": \"" + item + "\" is not a number");
            out.push_back(*n);
        }
        return true;
    }

    bool addControl(const std::string& section, const std::string& key, std::uint32_t type, Line& line,
                    const std::vector<SelectorItem>& items) {
        // Controls are optional: an absent key adds nothing, uses up no id and counts as success.
        if (!has(section, key)) return true;
        std::vector<std::uint32_t> values;
        if (!numbers(section, key, values)) return false;
        Control control;
        control.id = nextControlId_++;
        control.type = type;
        control.name = line.shortName + " " + controlTypeName(type);
        if (type == CONTROL_VOLUME) {
            control.minimum = 0;
            control.maximum = kFaderMaximum;
            if (has(section, "VolumeRange")) {
                std::vector<std::uint32_t> range;
                if (!numbers(section, "VolumeRange", range)) return false;
                // The minimum must lie strictly below the maximum, so "100,100" is refused as well
                // as "200,100".
                if (range.size() != 2 || range[0] >= range[1])
                    return fail("[" + section + "] VolumeRange must be minimum,maximum");
                control.minimum = range[0];
                control.maximum = range[1];
            }
        }
        if (isSelector(type)) {
            control.items = items;
            if (items.empty()) return fail("[" + section + "] " + key + " has no items");
            if (values.size() != items.size())
                return fail("[" + section + "] " + key + " needs one value per item");
        } else {
            if (values.empty() || values.size() > kMaxChannels)
                return fail("[" + section + "] " + key + " needs one value per channel");
            // The control's channel count comes from the number of values and not from the line's
            // Channels: "40000,40000" makes a stereo control, "0" a mono one.
            control.channels = static_cast<int>(values.size());
        }
        // Comes after the range, items and channels are filled in, because both checks are made
        // against the finished control.
        if (!withinBounds(control, values) || !validSelection(control, values))
            return fail("[" + section + "] " + key + " has a value out of bounds");
        // Stored before the control is moved into the line, since the key is read from it.
        card_.values[control.id] = std::move(values);
        line.controls.push_back(std::move(control));
        return true;
    }

    // Only destinations read their Sources key, so the recursion goes one level deep and a section
    // that names itself as a source can't loop. A section listed under two destinations is parsed
    // once for each and yields two lines with separate ids and values.
    bool parseLine(const std::string& section, bool destination, Line& line) {
        if (section.empty()) return fail("an empty line section name");
        if (doc_.keys(section).empty()) return fail("section [" + section + "] is missing");
        auto type = parseComponentType(value(section, "Type"));
        if (!type) return fail("[" + section + "] Type \"" + value(section, "Type") + "\" is unknown");
        // The id is taken before the sources are parsed, so a destination with two sources gets 0,
        // its sources 1 and 2, and the next destination 3. Controls go the other way: those of the
        // sources are numbered before the destination's own.
        line.id = nextLineId_++;
        line.componentType = *type;
        line.name = clip(has(section, "Name") ? value(section, "Name") : section, kLongName);
        line.shortName =
            clip(has(section, "ShortName") ? value(section, "ShortName") : line.name, kShortName);
        if (has(section, "Channels")) {
            auto channels = parseNumber(value(section, "Channels"));
            if (!channels || *channels < 1 || *channels > kMaxChannels)
                return fail("[" + section + "] Channels must be 1 to 8");
            line.channels = static_cast<int>(*channels);
        }
        if (destination) {
            const auto sources = list(section, "Sources");
            if (sources.size() > kMaxSources) return fail("[" + section + "] has too many sources");
            for (const auto& name : sources) {
                Line source;
                if (!parseLine(name, false, source)) return false;
                line.sources.push_back(std::move(source));
            }
        }
        std::vector<SelectorItem> items;
        // Items takes precedence over the source lines. Its entries stand for no line, hence the
        // id -1. A source line has no sources to fall back on, so a selector there needs Items.
        if (has(section, "Items")) {
            for (const auto& name : list(section, "Items"))
                items.push_back({clip(name, kLongName), -1, SRC_UNDEFINED});
        } else {
            for (const auto& source : line.sources)
                items.push_back({source.name, source.id, source.componentType});
        }
        if (items.size() > kMaxItems) return fail("[" + section + "] has too many items");
        // The order fixes both the control ids and their place in the line, and && stops at the
        // first failure so that its message isn't overwritten.
        return addControl(section, "Volume", CONTROL_VOLUME, line, items) &&
               addControl(section, "Mute", CONTROL_MUTE, line, items) &&
               addControl(section, "OnOff", CONTROL_ONOFF, line, items) &&
               addControl(section, "Mux", CONTROL_MUX, line, items) &&
               addControl(section, "Mixer", CONTROL_MIXER, line, items);
    }

    const ini::IniDocument& doc_;
    CardDescription& card_;
    std::string& error_;
    int nextLineId_ = 0;
    int nextControlId_ = 1;
};

}  // namespace

std::optional<CardDescription> parseCard(const std::string& text, std::string& error) {
    const auto doc = ini::IniDocument::parse(text);
    CardDescription card;
    if (!CardParser(doc, card, error).parse()) return std::nullopt;
    return card;
}

}  // namespace lyrovia::mixer
