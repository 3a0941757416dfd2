/*
 * Checks how the version test answers, first from the runtime's diagnostics and then from the
 * versions of system files. The fixture saves the shared version sources and gives each test an
 * empty folder, so a test can swap the sources and fill the folder with fake files without
 * affecting others.
 */
#include "engine/include/zeldmus32/zeldmus32.h"
#include "engine/src/version_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// A file that carries a fixed version record somewhere in its bytes.
void writeVersioned(const std::filesystem::path& path, std::array<std::uint16_t, 4> v) {
    // The filler puts the record at offset 64, so the reader has to search for it instead of
    // finding it at the start.
    std::vector<std::uint8_t> bytes(64, 0x11);
    auto le32 = [&](std::uint32_t x) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
    };
    // The signature that opens a Windows fixed file version record, followed by the record's own
    // format version.
    le32(0xFEEF04BD);
    le32(0x00010000);
    le32(std::uint32_t(v[0]) << 16 | v[1]);
    le32(std::uint32_t(v[2]) << 16 | v[3]);
    bytes.resize(bytes.size() + 32, 0);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

struct VersionCheck : ::testing::Test {
    void SetUp() override {
        saved = versionSources();
        // The process id keeps test processes that run side by side out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("zelver-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        versionSources() = saved;
        std::filesystem::remove_all(folder);
    }
    VersionSources saved;
    std::filesystem::path folder;
};

}  // namespace

TEST_F(VersionCheck, DiagnosticsGiveTheRuntimesOwnVersion) {
    ZEL_BOOL ok = 0;
    EXPECT_EQ(zelCheckDirectXVersion(0x80000, &ok), ZEL_OK);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(zelCheckDirectXVersion(0x90003, &ok), ZEL_OK);  // 9.0c
    EXPECT_EQ(ok, 1);
    // A version that is too new is still a successful call: the answer goes through the pointer,
    // not the result.
    EXPECT_EQ(zelCheckDirectXVersion(0x90004, &ok), ZEL_OK);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(zelCheckDirectXVersion(0x80000, nullptr), ZEL_OK);
}

TEST_F(VersionCheck, SystemFilesWhenThereAreNoDiagnostics) {
    // Empty diagnostics force the fall back to system files.
    versionSources().diagnostics = [] { return std::optional<lyrovia::music::Diagnostics>(); };
    versionSources().systemFolder = folder.string();
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::array<std::uint16_t, 4>>> files;
        std::uint32_t expected;
    } cases[] = {
        {"nothing", {}, 0},
        {"ddraw 4.8.0.400", {{"ddraw.dll", {4, 8, 0, 400}}}, 0x80000},
        {"ddraw 4.7.0.700 and dinput",
         {{"ddraw.dll", {4, 7, 0, 700}}, {"dinput.dll", {4, 7, 0, 716}}},
         0x70001},
        {"ddraw of major 5 below its own minimum", {{"ddraw.dll", {5, 1, 2258, 399}}}, 0x70000},
        {"ddraw of major 5 at its minimum", {{"ddraw.dll", {5, 1, 2258, 400}}}, 0x80000},
        {"later rows override", {{"ddraw.dll", {4, 8, 0, 400}}, {"dpnet.dll", {5, 2, 3677, 134}}}, 0x80200},
        {"d3d9 of any version", {{"d3d9.dll", {0, 0, 0, 1}}}, 0x90000},
    };
    for (const auto& c : cases) {
        // Files of the previous case would otherwise count towards this one.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            std::filesystem::remove(entry);
        for (const auto& [file, version] : c.files)
            writeVersioned(folder / file, version);
        EXPECT_EQ(versionFromSystemFiles(folder.string()), c.expected) << c.name;
        // Starting from 7 proves that the call writes the answer, also when it is 0.
        ZEL_BOOL ok = 7;
        EXPECT_EQ(zelCheckDirectXVersion(0x80000, &ok), ZEL_OK) << c.name;
        EXPECT_EQ(ok, c.expected >= 0x80000 ? 1 : 0) << c.name;
    }
    // A file without a version record counts as absent.
    std::ofstream(folder / "d3d9.dll") << "no version here";
    // The last case left only d3d9.dll behind, and the text has just overwritten it, so no other
    // file can supply a version.
    EXPECT_EQ(versionFromSystemFiles(folder.string()), 0u);
}
