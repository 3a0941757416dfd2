/*
 * Reads and changes settings trees kept as one text file per root. Nothing is cached: query parses
 * the whole file and hands the store to a callback, while modify does the same under the file lock
 * and writes the whole store back if the callback reports a change. Keys form a flat list of full
 * paths, so parents and children are found by comparing path prefixes. The public key and value
 * calls go through these two functions, which keeps locking in one place.
 */
#include "platform/registry/registry.h"

#include "platform/fs/fs.h"
#include "platform/fs/write_beside.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace lyrovia::registry {

namespace {

// The store of one root, as read from its file. Keys are kept in creation order; each key keeps its
// values in creation order. Text form:
//   [Software\Tolvane\Lyrovia\Preferences]
//   "MasterVol"=s:80
//   "Count"=d:5
// with \\, \", \n, \r, \] and \xHH escapes so any byte survives a round trip.
struct StoredKey {
    std::string path;  // as first created
    std::vector<std::pair<std::string, Value>> values;
};
struct Store {
    std::vector<StoredKey> keys;
};

std::string lower(std::string s) {
    // The cast matters: tolower is undefined for the negative values a signed char gives for bytes
    // from 0x80 up.
    for (auto& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "\A\\B\" -> "A\B": no leading, trailing or doubled separators.
std::string normalise(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            // A separator counts only after a name, which drops leading and doubled ones. "/" is
            // stored as "\", so "/A//B" and "A\B" reach the same key.
            if (!out.empty() && out.back() != '\\') out += '\\';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == '\\')
        out.pop_back();
    return out;
}

std::string escape(const std::string& s) {
    std::string out;
    // Unsigned, so that bytes from 0x80 up are not taken for control characters below and pass
    // through unchanged.
    for (unsigned char c : s) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case ']':
            out += "\\]";
            break;
        // Line breaks must not reach the file raw, because parse cuts the text into lines before
        // it unescapes anything.
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                // Room for the backslash, the x, two digits and the closing null: byte 7 becomes
                // \x07.
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out += hex;
            } else {
                out += char(c);
            }
        }
    }
    return out;
}

// Reads an escaped text up to an unescaped terminator; pos ends on the terminator.
std::string unescapeUntil(const std::string& s, std::size_t& pos, char terminator) {
    std::string out;
    while (pos < s.size() && s[pos] != terminator) {
        char c = s[pos++];
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (c != '\\' || pos >= s.size()) {
            out += c;
            continue;
        }
        char e = s[pos++];
        switch (e) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 'x':
            // Without two hex digits the \x is dropped and pos stays, so the characters after it
            // are read as plain text.
            if (pos + 2 <= s.size() && std::isxdigit(static_cast<unsigned char>(s[pos])) &&
                std::isxdigit(static_cast<unsigned char>(s[pos + 1]))) {
                out += char(std::strtol(s.substr(pos, 2).c_str(), nullptr, 16));
                pos += 2;
            }
            break;
        default:
            // Covers \\, \" and \], and lets an unknown escape stand for its second character.
            out += e;
        }
    }
    return out;
}

// Lenient by design of its branches: lines of an unknown form, and values ahead of the first key,
// are skipped without an error. A skipped line is gone from the file after the next change, since
// serialize writes only what was parsed.
Store parse(const std::string& text) {
    Store store;
    StoredKey* current = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        std::size_t pos = 1;
        if (line[0] == '[') {
            std::string path = normalise(unescapeUntil(line, pos, ']'));
            store.keys.push_back(StoredKey{path, {}});
            // Points into the vector, which push_back may move, so it is set again after each new
            // key.
            current = &store.keys.back();
        } else if (line[0] == '"' && current) {
            std::string name = unescapeUntil(line, pos, '"');
            // pos stands on the closing quote, and the tag is compared from there. In "Count"=d:5
            // the quote is at 6, the tag takes four characters and the number starts at 10.
            if (line.compare(pos, 4, "\"=s:") == 0) {
                pos += 4;
                Value v;
                v.text = unescapeUntil(line, pos, '\n');
                // The line holds no line break, so this reads to its end.
                current->values.emplace_back(name, v);
            } else if (line.compare(pos, 4, "\"=d:") == 0) {
                Value v;
                v.type = Value::Type::Integer;
                v.number = std::uint32_t(std::strtoul(line.c_str() + pos + 4, nullptr, 10));
                current->values.emplace_back(name, v);
            }
        }
    }
    return store;
}

std::string serialize(const Store& store) {
    std::string out;
    for (const auto& k : store.keys) {
        out += "[" + escape(k.path) + "]\n";
        for (const auto& [name, v] : k.values) {
            out += "\"" + escape(name) + "\"=";
            out += v.type == Value::Type::String ? "s:" + escape(v.text) : "d:" + std::to_string(v.number);
            out += "\n";
        }
        // The blank line is for human readers; parse skips it.
        out += "\n";
    }
    return out;
}

StoredKey* findKey(Store& store, const std::string& path) {
    const std::string want = lower(normalise(path));
    for (auto& k : store.keys)
        if (lower(k.path) == want) return &k;
    return nullptr;
}

// The returned reference points into store.keys and holds only until another key is added.
StoredKey& ensureKey(Store& store, const std::string& path) {
    const std::string norm = normalise(path);
    // Parents first, so that every prefix of an existing key exists as well.
    std::size_t sep = 0;
    // For A\B\C this adds A and then A\B where they are lacking. subkeys lists only stored keys,
    // so without its own entry a parent would not appear.
    while ((sep = norm.find('\\', sep)) != std::string::npos) {
        std::string parent = norm.substr(0, sep);
        if (!findKey(store, parent)) store.keys.push_back(StoredKey{parent, {}});
        ++sep;
    }
    if (StoredKey* k = findKey(store, norm)) return *k;
    store.keys.push_back(StoredKey{norm, {}});
    return store.keys.back();
}

Value* findValue(StoredKey& key, const std::string& name) {
    const std::string want = lower(name);
    for (auto& [n, v] : key.values)
        if (lower(n) == want) return &v;
    return nullptr;
}

// Threads of this process take this mutex as well as the file lock, so that one thread's
// read-modify-write never interleaves with another's.
std::mutex processMutex;

Store readStore(Root root) { return parse(fs::readFile(storePath(root)).value_or("")); }

// The callback returns whether it altered the store. Reading has to happen inside both locks: a
// store read earlier could write back old contents over another process's change.
template <typename Change> bool modify(Root root, Change change) {
    std::lock_guard guard(processMutex);
    const std::string file = storePath(root);
    fs::FileLock lock(file);
    Store store = readStore(root);
    // Counts as success, so creating a key that exists or deleting one that does not returns true.
    if (!change(store)) return true;  // nothing changed: nothing to write
    return fs::writeFileAtomically(file, serialize(store));
}

// Needs no file lock, since writers replace the file whole. The callback must return copies, as
// the store dies here, and must not call query or modify, because the mutex is not recursive.
template <typename Query> auto query(Root root, Query q) {
    std::lock_guard guard(processMutex);
    Store store = readStore(root);
    return q(store);
}

}  // namespace

std::string storePath(Root root) {
    return fs::settingsFolder() + (root == Root::CurrentUser ? "registry-hkcu.txt" : "registry-hkcr.txt");
}

bool createKey(Root root, const std::string& path) {
    return modify(root, [&](Store& s) {
        if (findKey(s, path)) return false;
        ensureKey(s, path);
        return true;
    });
}

bool keyExists(Root root, const std::string& path) {
    return query(root, [&](Store& s) { return findKey(s, path) != nullptr; });
}

bool deleteKey(Root root, const std::string& path) {
    const std::string want = lower(normalise(path));
    // An empty path stands for the root itself, which cannot be deleted.
    if (want.empty()) return false;
    return modify(root, [&](Store& s) {
        auto doomed = [&](const StoredKey& k) {
            std::string p = lower(k.path);
            // The added separator keeps neighbours apart: deleting A\B takes A\B\C but leaves
            // A\BC.
            return p == want || p.rfind(want + "\\", 0) == 0;
        };
        auto it = std::remove_if(s.keys.begin(), s.keys.end(), doomed);
        // Must be noted before erase, which invalidates the iterator.
        bool changed = it != s.keys.end();
        s.keys.erase(it, s.keys.end());
        return changed;
    });
}

namespace {
bool setValue(Root root, const std::string& path, const std::string& name, const Value& value) {
    return modify(root, [&](Store& s) {
        StoredKey& key = ensureKey(s, path);
        // An existing value keeps its place and the spelling of its name; only its type and
        // contents are replaced.
        if (Value* v = findValue(key, name)) {
            *v = value;
        } else {
            key.values.emplace_back(name, value);
        }
        return true;
    });
}
}  // namespace

bool setString(Root root, const std::string& path, const std::string& name, const std::string& value) {
    Value v;
    v.text = value;
    return setValue(root, path, name, v);
}

bool setInteger(Root root, const std::string& path, const std::string& name, std::uint32_t value) {
    Value v;
    v.type = Value::Type::Integer;
    v.number = value;
    return setValue(root, path, name, v);
}

std::optional<Value> getValue(Root root, const std::string& path, const std::string& name) {
    return query(root, [&](Store& s) -> std::optional<Value> {
        StoredKey* key = findKey(s, path);
        if (!key) return std::nullopt;
        if (Value* v = findValue(*key, name)) return *v;
        return std::nullopt;
    });
}

std::optional<std::string> getString(Root root, const std::string& path, const std::string& name) {
    auto v = getValue(root, path, name);
    if (!v) return std::nullopt;
    return v->type == Value::Type::String ? v->text : std::to_string(v->number);
}

std::optional<std::uint32_t> getInteger(Root root, const std::string& path, const std::string& name) {
    auto v = getValue(root, path, name);
    if (!v) return std::nullopt;
    if (v->type == Value::Type::Integer) return v->number;
    const char* p = v->text.c_str();
    char* end = nullptr;
    long long n = std::strtoll(p, &end, 10);
    // No digits at the start means no number. Text after the digits is ignored, so "12 dB" gives
    // 12, and "-1" wraps to 4294967295.
    if (end == p) return std::nullopt;
    return std::uint32_t(n);
}

bool deleteValue(Root root, const std::string& path, const std::string& name) {
    return modify(root, [&](Store& s) {
        StoredKey* key = findKey(s, path);
        if (!key) return false;
        const std::string want = lower(name);
        auto it = std::remove_if(key->values.begin(), key->values.end(),
                                 [&](const auto& p) { return lower(p.first) == want; });
        bool changed = it != key->values.end();
        key->values.erase(it, key->values.end());
        return changed;
    });
}

std::vector<std::string> subkeys(Root root, const std::string& path) {
    const std::string parent = lower(normalise(path));
    return query(root, [&](Store& s) {
        std::vector<std::string> out;
        for (const auto& k : s.keys) {
            std::string p = lower(k.path);
            // Lowering keeps the length, so this offset fits the original spelling too. For parent
            // A\B it is 4: A\B\C yields C, while A\B\C\D has a further separator and is left out.
            // An empty parent lists the top level.
            std::size_t skip = parent.empty() ? 0 : parent.size() + 1;
            if (!parent.empty() && p.rfind(parent + "\\", 0) != 0) continue;
            if (p.size() <= skip || p.find('\\', skip) != std::string::npos) continue;
            out.push_back(k.path.substr(skip));
        }
        return out;
    });
}

std::vector<std::string> valueNames(Root root, const std::string& path) {
    return query(root, [&](Store& s) {
        std::vector<std::string> out;
        // A key that does not exist gives the same empty list as a key without values.
        if (StoredKey* key = findKey(s, path))
            for (const auto& p : key->values)
                out.push_back(p.first);
        return out;
    });
}

}  // namespace lyrovia::registry
