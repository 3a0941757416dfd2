// The process's atom table: small numbers that stand for strings, so a string can travel in a
// message's integer parameter. Thread-safe (the instance listener adds atoms on its own thread).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lyrovia::instance {

using Atom = std::uint16_t;  // 0 = no atom

constexpr std::size_t kMaxAtomName = 255;

// Adds name (or counts one more reference to it) and returns its atom; 0 when name is empty or longer
// than kMaxAtomName, or the table is full. Names compare exactly: they are paths, and paths here are
// case-sensitive.
Atom addAtom(const std::string& name);
// The name of atom, if it exists.
std::optional<std::string> atomName(Atom atom);
// Drops one reference; the atom is gone when none is left. False when atom does not exist.
bool deleteAtom(Atom atom);

}  // namespace lyrovia::instance
