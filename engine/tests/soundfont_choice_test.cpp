// The soundfont the user chose plays from the next song on; a chosen file that is gone or is no
// soundfont gives way to the system's default.
#include "engine/tests/engine_fixture.h"
#include "platform/tests/test_env.h"

#include <fstream>
#include <unistd.h>

namespace music = lyrovia::music;

namespace {

constexpr const char* kSmall = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr const char* kFull = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

class SoundfontChoiceTest : public EngineTest {
protected:
    lyrovia::testing::ScratchFolder settings_;
    void SetUp() override {
        EngineTest::SetUp();
        // Only the user's choice decides here.
        music::setSoundfontSetting("");
        ::unsetenv("LYROVIA_SOUNDFONT");
    }
    void TearDown() override {
        EngineTest::TearDown();
        music::saveSoundfont("");
    }
    std::string playing(const std::string& path) {
        if (play(path) != ZEL_OK) return "play failed";
        advance(50);
        return engine->performance() ? engine->performance()->soundfontPath() : "no performance";
    }
};

TEST_F(SoundfontChoiceTest, TheChoiceCountsFromTheNextSongAndABadFileFallsBackToTheDefault) {
    if (music::defaultSoundfont().empty() || ::access(kFull, R_OK) != 0) GTEST_SKIP() << "soundfonts missing";
    const std::string a = plainSong("a.mid", 8), b = plainSong("b.mid", 8);
    // A file that starts as a soundfont and ends there: only loading it finds that out.
    const std::string truncated = (dir / "cut.sf2").string();
    {
        std::ofstream f(truncated, std::ios::binary);
        f.write("RIFF\x10\x00\x00\x00sfbkLIST", 16);
    }
    const std::string notSoundfont = (dir / "text.sf2").string();
    std::ofstream(notSoundfont) << "not a soundfont";
    init();

    ASSERT_TRUE(music::saveSoundfont(kSmall));
    EXPECT_EQ(playing(a), kSmall);
    ASSERT_TRUE(music::saveSoundfont(kFull));
    // The song under way keeps the soundfont it started with.
    EXPECT_EQ(engine->performance()->soundfontPath(), kSmall);
    EXPECT_EQ(playing(b), kFull);

    struct Case {
        std::string saved, what;
    } cases[] = {{(dir / "gone.sf2").string(), "missing"},
                 {notSoundfont, "not a soundfont"},
                 {truncated, "cut short"},
                 {"", "none chosen"}};
    int next = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(music::saveSoundfont(c.saved)) << c.what;
        // Another song each time: the synth starts again only for a new song.
        EXPECT_EQ(playing(plainSong("c" + std::to_string(next++) + ".mid", 8)), music::defaultSoundfont())
            << c.what;
        zelStop(engine);
    }
}

}  // namespace
