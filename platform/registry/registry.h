// Hierarchical settings keys with string and integer values, in place of the system registry.
//
// Two roots: CurrentUser (the user's settings, "Software\Tolvane\Lyrovia\...") and ClassesRoot (component
// registration, "CLSID\{...}\InprocServer32"). Each root is one file in the settings folder
// (registry-hkcu.txt, registry-hkcr.txt). Every call reads the file at the moment of use; every change is
// written whole to a temporary file that replaces the old one, under an flock held across the
// read-modify-write, so two processes writing at once lose nothing. Key paths use "\" (a leading "\" is
// ignored) and are compared without regard to case; value names too. Calls are thread-safe and block on
// file I/O; none is real-time safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lyrovia::registry {

enum class Root { CurrentUser, ClassesRoot };

struct Value {
    enum class Type { String, Integer } type = Type::String;
    std::string text;          // String
    std::uint32_t number = 0;  // Integer (a DWORD)
};

// Creates a key and its parents. False when the store cannot be written.
bool createKey(Root root, const std::string& path);
bool keyExists(Root root, const std::string& path);
// Deletes a key with all its subkeys and values. True when it is gone afterwards.
bool deleteKey(Root root, const std::string& path);

// Sets a value, creating the key. An empty name is the key's default value.
bool setString(Root root, const std::string& path, const std::string& name, const std::string& value);
bool setInteger(Root root, const std::string& path, const std::string& name, std::uint32_t value);
std::optional<Value> getValue(Root root, const std::string& path, const std::string& name);
// String values as they are; integer values as decimal text.
std::optional<std::string> getString(Root root, const std::string& path, const std::string& name);
// Integer values; string values holding a decimal number. Empty otherwise.
std::optional<std::uint32_t> getInteger(Root root, const std::string& path, const std::string& name);
bool deleteValue(Root root, const std::string& path, const std::string& name);

// Names of the direct subkeys and of the values of a key, in the order they were created.
std::vector<std::string> subkeys(Root root, const std::string& path);
std::vector<std::string> valueNames(Root root, const std::string& path);

// The file that holds a root (in the settings folder).
std::string storePath(Root root);

}  // namespace lyrovia::registry
