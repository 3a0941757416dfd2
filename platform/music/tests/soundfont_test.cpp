// The soundfonts offered to the user, and which files count as soundfonts.
#include "platform/music/soundfont.h"
#include "platform/tests/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace lyrovia::music {
namespace {

// The explicit length 12 is needed because the size field holds zero bytes, at which a plain C
// string would end.
const std::string kHeader = std::string("RIFF\x04\x00\x00\x00sfbk", 12);

TEST(Soundfonts, TheInstalledOnesAreListedOnceEachFolderByFolder) {
    lyrovia::testing::TempFolder first, second;
    // Written out of order and in mixed case, to show that the result is sorted within a folder
    // and the extension matched in either case.
    first.write("b.sf2", kHeader);
    first.write("A.SF3", kHeader);
    first.write("notes.txt", std::string("text"));
    // A folder whose name ends like a soundfont must not be listed.
    std::filesystem::create_directory(first.file("sub.sf2"));
    second.write("z.sf2", kHeader);
    // Debian's default-GM.sf2 is a link to a soundfont listed beside it.
    std::filesystem::create_symlink(first.file("b.sf2"), second.file("default.sf2"));
    // The missing folder is passed over, and the link adds nothing because its target was already
    // listed from the first folder.
    EXPECT_EQ(installedSoundfonts({first.path(), second.path() + "/missing", second.path()}),
              (std::vector<std::string>{first.file("A.SF3"), first.file("b.sf2"), second.file("z.sf2")}));
}

TEST(Soundfonts, OnlyFilesThatStartAsSoundfontsAreTaken) {
    lyrovia::testing::TempFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;  // a part of the reason, or empty
    } cases[] = {
        {"good.sf2", kHeader + "LIST", ""},
        {"wave.sf2", std::string("RIFF\x04\x00\x00\x00WAVE", 12), "is not a soundfont"},
        {"short.sf2", "RIFF", "is not a soundfont"},
        {"text.sf2", "hello, this is not a soundfont", "is not a soundfont"},
    };
    for (const Case& c : cases) {
        const std::string problem = soundfontFileProblem(folder.write(c.name, c.bytes));
        // An empty part would be found in any message, so a good file has to be checked against an
        // empty reason.
        if (*c.problem)
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
        else
            EXPECT_EQ(problem, "") << c.name;
    }
    EXPECT_NE(soundfontFileProblem(folder.file("gone.sf2")).find("does not exist"), std::string::npos);
    EXPECT_NE(soundfontFileProblem(folder.path()).find("does not exist"), std::string::npos);
    const std::string locked = folder.write("locked.sf2", kHeader);
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // Root can read the file whatever its permissions, so the check would fail there.
    if (::geteuid() != 0) {
        EXPECT_NE(soundfontFileProblem(locked).find("cannot be read"), std::string::npos);
    }
}

TEST(Soundfonts, TheUsersChoiceIsKeptAndPassedOverWhenItCannotBeUsed) {
    lyrovia::testing::ScratchFolder settings;
    const std::string fallback = defaultSoundfont();
    if (fallback.empty()) GTEST_SKIP() << "no system soundfont";
    // Clears the tool's choice and, below, the environment variable, so that the saved choice and
    // the fallback decide.
    setSoundfontSetting("");
    ::unsetenv("LYROVIA_SOUNDFONT");
    const std::string good = settings.write("good.sf2", kHeader);
    const std::string bad = settings.write("bad.sf2", std::string("not one"));
    struct Case {
        std::string saved, found;
    } cases[] = {{"", fallback}, {good, good}, {bad, fallback}, {settings.file("gone.sf2"), fallback}};
    for (const Case& c : cases) {
        ASSERT_TRUE(saveSoundfont(c.saved));
        // An unusable choice is still returned as it was saved; findSoundfont() is what passes it
        // over.
        EXPECT_EQ(savedSoundfont(), c.saved);
        EXPECT_EQ(findSoundfont(), c.found) << c.saved;
    }
    // A tool's own choice comes first.
    setSoundfontSetting(bad);
    // bad is not a soundfont, yet it is returned: a tool's choice does not give way to the
    // fallback.
    EXPECT_EQ(findSoundfont(), bad);
    // Reset so that the choice does not carry over into later tests in the same process.
    setSoundfontSetting("");
}

}  // namespace
}  // namespace lyrovia::music
