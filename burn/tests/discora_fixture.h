// What the Discora tests share: a private folder that is also the temporary folder (so leftovers show),
// the image recorder writing into it with a scripted medium, tone waves, MP3s made by the lame program,
// a burn run on a worker thread, and reading the audio image back.
#pragma once

#include "discora/discora.h"
#include "platform/audio/tests/pulse/child_process.h"
#include "platform/codec/tests/codec_fixture.h"
#include "platform/disc/tests/disc_fixture.h"
#include "platform/tests/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace discoratest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The test's folder, standing in for the system temporary folder too, and the image base in it.
class BurnFolder {
public:
    explicit BurnFolder(const std::string& medium = "blank")
        : scope_("image:" + folder_.file("disc") + ",media=" + medium) {
        const char* old = std::getenv("TMPDIR");
        oldTmp_ = old ? old : "";
        hadTmp_ = old != nullptr;
        std::filesystem::create_directory(folder_.file("tmp"));
        ::setenv("TMPDIR", folder_.file("tmp").c_str(), 1);
        SetActiveDiskRecorderXP("", "");
    }
    ~BurnFolder() {
        if (hadTmp_)
            ::setenv("TMPDIR", oldTmp_.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    const lyrovia::testing::TempFolder& folder() const { return folder_; }
    std::string file(const std::string& name) const { return folder_.file(name); }
    // What a burn left in the temporary folder (the lock that marks it as in use aside).
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder_.file("tmp")))
            if (e.path().filename().string()[0] != '.') names.push_back(e.path().filename().string());
        return names;
    }
    bool imageWritten() const {
        for (const char* ext : {".iso", ".bin", ".cue", ".iso.part", ".bin.part", ".cue.part"})
            if (std::filesystem::exists(folder_.file(std::string("disc") + ext))) return true;
        return false;
    }

private:
    lyrovia::testing::TempFolder folder_;
    disctest::DiscBackendScope scope_;
    std::string oldTmp_;
    bool hadTmp_ = false;
};

inline std::string writeTone(const BurnFolder& f, const std::string& name, codectest::Tone tone) {
    return f.folder().write(name, codectest::toneWave(tone));
}

// An MP3 of a tone, made by the lame program from a wave.
inline std::string writeMp3(const BurnFolder& f, const std::string& name, double seconds) {
    const std::string wave = writeTone(f, name + ".source.wav", {44100, 2, 16, seconds});
    const std::string mp3 = f.file(name);
    const pid_t pid = lyrovia::testing::spawn({"lame", "--silent", "-b", "128", wave, mp3});
    EXPECT_EQ(lyrovia::testing::waitFor(pid), 0);
    std::filesystem::remove(wave);
    return mp3;
}

inline int burn(const std::vector<std::string>& files, int speed, bool isData, bool multisession = false,
                const char* label = "LABEL") {
    std::vector<const char*> paths;
    for (const auto& f : files)
        paths.push_back(f.c_str());
    return StartCDBurningXP(int32_t(paths.size()), paths.data(), speed, isData, multisession, label, 0);
}

inline BurnStatus currentStatus() {
    BurnStatus s{};
    GetCDBurningStatusXP(&s);
    return s;
}

// The tracks of the audio image as the CUE sheet places them in the BIN (its INDEX 01 lines), and the
// gaps it states.
struct AudioImage {
    Bytes bin;
    std::vector<std::size_t> trackBlocks;
    int pregaps = 0;
    Bytes track(std::size_t i) const {
        std::size_t start = 0;
        for (std::size_t k = 0; k < i; ++k)
            start += trackBlocks[k];
        return Bytes(bin.begin() + std::ptrdiff_t(start * 2352),
                     bin.begin() + std::ptrdiff_t((start + trackBlocks[i]) * 2352));
    }
};

inline AudioImage readAudioImage(const std::string& base) {
    AudioImage image;
    image.bin = fileBytes(base + ".bin");
    std::ifstream cue(base + ".cue");
    std::vector<std::size_t> starts;
    for (std::string line; std::getline(cue, line);) {
        unsigned m, s, f;
        if (std::sscanf(line.c_str(), " INDEX 01 %u:%u:%u", &m, &s, &f) == 3)
            starts.push_back((m * 60 + s) * 75 + f);
        if (line.find("PREGAP 00:02:00") != std::string::npos) ++image.pregaps;
    }
    starts.push_back(image.bin.size() / 2352);
    for (std::size_t i = 0; i + 1 < starts.size(); ++i)
        image.trackBlocks.push_back(starts[i + 1] - starts[i]);
    return image;
}

}  // namespace discoratest
