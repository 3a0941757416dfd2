/*
 * Maps 16-bit numbers to names and counts the references to each, all under one mutex. addAtom
 * hands out a number, atomName turns it back into the string, and deleteAtom gives one reference
 * back, so each successful addAtom needs a deleteAtom of its own before the entry can go.
 */
#include "platform/instance/atom_table.h"

#include <map>
#include <mutex>

namespace lyrovia::instance {

namespace {

// String atoms live in 0xC000-0xFFFF, so they never look like small integer values.
constexpr Atom kFirstAtom = 0xC000;

struct Entry {
    std::string name;
    int references = 0;
};

struct Table {
    std::mutex mutex;
    std::map<Atom, Entry> entries;
};

Table& table() {
    static Table* instance = new Table;  // never destroyed: the listener may add one during exit
    return *instance;
}

}  // namespace

Atom addAtom(const std::string& name) {
    if (name.empty() || name.size() > kMaxAtomName) return 0;
    auto& t = table();
    std::lock_guard lock(t.mutex);
    for (auto& [atom, entry] : t.entries)
        if (entry.name == name) {
            ++entry.references;
            return atom;
        }
    // Takes the lowest free number, so a deleted atom's number may soon stand for another name.
    // The counter is wider than Atom, which would wrap after 0xFFFF and never end the loop.
    for (unsigned candidate = kFirstAtom; candidate <= 0xFFFF; ++candidate) {
        auto atom = static_cast<Atom>(candidate);
        if (!t.entries.count(atom)) {
            t.entries.emplace(atom, Entry{name, 1});
            return atom;
        }
    }
    return 0;
}

std::optional<std::string> atomName(Atom atom) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.entries.find(atom);
    if (it == t.entries.end()) return std::nullopt;
    return it->second.name;
}

bool deleteAtom(Atom atom) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.entries.find(atom);
    if (it == t.entries.end()) return false;
    if (--it->second.references == 0) t.entries.erase(it);
    return true;
}

}  // namespace lyrovia::instance
