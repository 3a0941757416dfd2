// Runs the tool on virtual cards and reads what it prints.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

// One finished call of the tool: status is its exit code, or -1 when it could not be started or
// did not exit normally; out holds stdout and stderr together.
struct Run {
    int status;
    std::string out;
};

// The variables stand in front of the command, so they hold for that one process. args reaches the
// shell unquoted, which splits it at spaces into the tool's words.
Run run(const std::string& card, const std::string& args) {
    const std::string command = "LYROVIA_MIXER=virtual:" + std::string(ZELMIX_CARDS) + "/" + card +
                                " XDG_CONFIG_HOME=" + testing::TempDir() + " " + MIXER_TOOL + " " + args +
                                " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 512> buffer{};
    // Reads until the tool closes its output, before pclose waits for it. A line over 511
    // characters arrives in pieces that the appending joins again.
    while (pipe && fgets(buffer.data(), buffer.size(), pipe))
        out += buffer.data();
    const int status = pipe ? pclose(pipe) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace

TEST(MixerTool, ListsAndDrivesTheCard) {
    auto r = run("mux_card.ini", "devices lines sources");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("output 0: \"Mux Card Out\" mixer 0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("source 1: \"Line In\" selected"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("item 2: \"Stereo Mix\" 0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("microphone source: 0"), std::string::npos) << r.out;
    r = run("mixer_card.ini", "lines");  // a card without wave and synthesizer lines gets ours
    EXPECT_NE(r.out.find("waveout \"Wave\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("synthesizer \"SW Synth\""), std::string::npos) << r.out;

    // One process runs these words from left to right, so each get sees the sets before it and
    // input-level is read after the source has changed.
    r = run("mux_card.ini",
            "set output-level 50 get output-level set wave-volume 20000,10000 get wave-volume "
            "select-source mix sources get input-level");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("output-level: 50"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("wave-volume: 20000 10000"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("source 2: \"Stereo Mix\" selected"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("input-level: 62"), std::string::npos) << r.out;
}

TEST(MixerTool, ReportsRefusalsAndBadInput) {
    // Exit codes: 1 for a refusal, 2 for a command the tool does not know. An unreadable card
    // still ends with 0, so only the text shows it. The newline after 20000 rules out a second
    // value.
    const struct {
        const char* card;
        const char* args;
        int status;
        const char* text;
    } cases[] = {
        {"bare_card.ini", "get mic-mute", 1, "mic-mute: -1"},
        {"bare_card.ini", "get mic-volume", 1, "mic-volume: -2"},
        {"mixer_card.ini", "get mic-volume", 0, "mic-volume: 20000\n"},  // mono: one value
        {"mux_card.ini", "set wave-volume loud", 1, "is not a value"},
        {"mux_card.ini", "--output 9 get wave-volume", 1, "cannot select output device 9"},
        {"mux_card.ini", "select-source 7", 1, "select-source 7: -2"},
        {"mux_card.ini", "frobnicate", 2, "bad command"},
        {"missing.ini", "devices", 0, "cannot read the virtual card"},
    };
    // EXPECT lets the loop go on after a mismatch, and c.args in the message tells which case it
    // was.
    for (const auto& c : cases) {
        const auto r = run(c.card, c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.text), std::string::npos) << c.args << "\n" << r.out;
    }
}
