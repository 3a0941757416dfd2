// The content of a data disc while it is put together: each file copied under its disc name into a
// staging folder of our own, and the volume name. Recorders turn it into a Joliet file system (libisofs).
// The staging folder goes with the image.
#pragma once

#include <string>
#include <vector>

namespace lyrovia::disc {

enum class AddFileResult {
    Ok,
    NameExists,
    InvalidName,  // empty, ".", "..", holding a control, * / : ; ? or a backslash, or longer than a Joliet
                  // name
    TooManyOpenFiles,
    OutOfMemory,
    CannotRead,  // the source file
    Failed,      // writing the copy
};

// Joliet names hold up to 64 characters.
inline constexpr std::size_t kJolietNameLength = 64;

class JolietImage {
public:
    JolietImage() = default;
    ~JolietImage();
    JolietImage(const JolietImage&) = delete;
    JolietImage& operator=(const JolietImage&) = delete;

    // Makes the staging folder in folder; false when it cannot be made.
    bool create(const std::string& folder);
    // Copies source into the image as discName; on failure nothing of it stays.
    AddFileResult addFile(const std::string& discName, const std::string& source);
    // Drops every file staged so far.
    void clear();

    void setVolumeName(const std::string& name) { volumeName_ = name; }
    const std::string& volumeName() const { return volumeName_; }
    // Leaves the disc open for a further session.
    void setMultisession(bool open) { multisession_ = open; }
    bool multisession() const { return multisession_; }
    // Disc names in the order they were added.
    const std::vector<std::string>& names() const { return names_; }
    const std::string& stagingFolder() const { return folder_; }

private:
    std::string folder_;
    std::string volumeName_;
    bool multisession_ = false;
    std::vector<std::string> names_;
};

}  // namespace lyrovia::disc
