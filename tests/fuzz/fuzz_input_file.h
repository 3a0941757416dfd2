// Fuzz inputs reach the file readers through a real file: one temporary file per process, rewritten for
// every input and removed at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace lyrovia::fuzz {

class FuzzInputFile {
public:
    FuzzInputFile() {
        const char* folder = std::getenv("TMPDIR");
        path_ = std::string(folder && *folder ? folder : "/tmp") + "/lyrovia-fuzz-XXXXXX";
        int fd = ::mkstemp(path_.data());
        if (fd < 0) std::abort();
        ::close(fd);
    }
    ~FuzzInputFile() { std::remove(path_.c_str()); }

    const std::string& write(const std::uint8_t* data, std::size_t size) {
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        if (!f) std::abort();
        if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
        std::fclose(f);
        return path_;
    }

private:
    std::string path_;
};

}  // namespace lyrovia::fuzz
