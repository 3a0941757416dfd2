// Files and folders the Parts ask of the system: the settings folder, the temporary folder, unique
// temporary files and free space. Thread-safe; blocks on file I/O.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lyrovia::fs {

// $XDG_CONFIG_HOME/Tolvane/Lyrovia/ (or ~/.config/...), created when missing, ending in "/".
std::string settingsFolder();
// $TMPDIR or /tmp, ending in "/".
std::string tempFolder();
// Creates a new empty file "<first 3 characters of prefix><hex>.tmp" in folder (O_EXCL, mode 0600) and
// returns its path; empty when the folder cannot hold one. From its first file there on, the process
// holds temporary files in that folder until it ends (see removeLeftTempFiles).
std::string createUniqueTempFile(const std::string& folder, const std::string& prefix);
// Removes the temporary files that runs of ours left behind when they were killed: the regular files of
// this user in folder named "<head><hex>.tmp" as createUniqueTempFile names them, head being the first
// three characters of one of prefixes. Nothing is removed while another process of the user holds
// temporary files in folder (it may still be using them): the result is then -1, else the number
// removed. Call it before this process makes temporary files in folder.
int removeLeftTempFiles(const std::string& folder, const std::vector<std::string>& prefixes);
// Bytes available to an unprivileged user on the file system that holds path; empty when unknown.
std::optional<std::uint64_t> freeSpace(const std::string& path);
// Test hook: when set, freeSpace answers this value for every path (a full disk is injected this way).
void setFreeSpaceOverride(std::optional<std::uint64_t> bytes);

bool fileExists(const std::string& path);
bool isDirectory(const std::string& path);
std::optional<std::uint64_t> fileSize(const std::string& path);
// Removes a file; true when it no longer exists.
bool removeFile(const std::string& path);
// Folder part of a path, with its trailing "/" ("" when none); file name part; extension with its dot.
std::string folderOf(const std::string& path);
std::string fileNameOf(const std::string& path);
std::string extensionOf(const std::string& path);
// Whole-file text I/O for small settings files (writeFileAtomically, which writes them, is in
// write_beside.h). Empty when the file cannot be read.
std::optional<std::string> readFile(const std::string& path);

// Writes all bytes of data to the file descriptor fd, going on after interrupted and partial writes.
// False when a write fails (errno says why).
bool writeAll(int fd, const void* data, std::size_t bytes);

// An exclusive advisory lock (flock) on "<path>.lock", held for the object's lifetime: serialises the
// read-modify-write of a settings file between threads and processes.
class FileLock {
public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool locked() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The short (8.3) form of a path: here the path itself.
inline std::string shortPath(const std::string& path) { return path; }

}  // namespace lyrovia::fs
