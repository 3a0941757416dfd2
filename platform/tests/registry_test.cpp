#include "platform/registry/registry.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace lyrovia::registry;

namespace {
const std::string kPrefs = "\\Software\\Tolvane\\Lyrovia\\Preferences";
}

TEST(Registry, ValuesRoundTripThroughTheFile) {
    lyrovia::testing::ScratchFolder scratch;
    const std::string odd = "line1\nline2 \"quoted\" ]\\ \x01\xE9";
    ASSERT_TRUE(setString(Root::CurrentUser, kPrefs, "MasterVol", "80"));
    ASSERT_TRUE(setString(Root::CurrentUser, kPrefs, "Odd", odd));
    ASSERT_TRUE(setInteger(Root::CurrentUser, kPrefs, "Count", 4000000000u));
    ASSERT_TRUE(setString(Root::ClassesRoot, "CLSID\\{12345678-AAAA}\\InprocServer32", "", "/lib/x.so"));

    // Names and paths compare without regard to case; separators may lead or double.
    EXPECT_EQ(getString(Root::CurrentUser, "software\\TOLVANE\\\\lyrovia\\preferences\\", "mastervol"), "80");
    EXPECT_EQ(getInteger(Root::CurrentUser, kPrefs, "MasterVol"), 80u);
    EXPECT_EQ(getString(Root::CurrentUser, kPrefs, "Odd"), odd);
    EXPECT_EQ(getInteger(Root::CurrentUser, kPrefs, "Count"), 4000000000u);
    EXPECT_EQ(getString(Root::CurrentUser, kPrefs, "Count"), "4000000000");
    EXPECT_FALSE(getString(Root::CurrentUser, kPrefs, "Missing"));
    EXPECT_FALSE(getInteger(Root::CurrentUser, kPrefs, "Odd"));
    EXPECT_EQ(getString(Root::ClassesRoot, "CLSID\\{12345678-aaaa}\\InprocServer32", ""), "/lib/x.so");
    EXPECT_FALSE(getString(Root::CurrentUser, "CLSID\\{12345678-AAAA}\\InprocServer32", ""));

    // Overwriting keeps one value.
    ASSERT_TRUE(setString(Root::CurrentUser, kPrefs, "MASTERVOL", "75"));
    EXPECT_EQ(valueNames(Root::CurrentUser, kPrefs), (std::vector<std::string>{"MasterVol", "Odd", "Count"}));
    EXPECT_EQ(getString(Root::CurrentUser, kPrefs, "MasterVol"), "75");
}

TEST(Registry, KeysHaveParentsAndDeleteRecursively) {
    lyrovia::testing::ScratchFolder scratch;
    ASSERT_TRUE(setString(Root::ClassesRoot, "CLSID\\{A}\\InprocServer32", "ThreadingModel", "Both"));
    ASSERT_TRUE(createKey(Root::ClassesRoot, "CLSID\\{B}"));
    EXPECT_TRUE(keyExists(Root::ClassesRoot, "CLSID"));
    EXPECT_EQ(subkeys(Root::ClassesRoot, "CLSID"), (std::vector<std::string>{"{A}", "{B}"}));
    EXPECT_EQ(subkeys(Root::ClassesRoot, ""), (std::vector<std::string>{"CLSID"}));

    ASSERT_TRUE(deleteKey(Root::ClassesRoot, "clsid\\{a}"));
    EXPECT_FALSE(keyExists(Root::ClassesRoot, "CLSID\\{A}\\InprocServer32"));
    EXPECT_TRUE(keyExists(Root::ClassesRoot, "CLSID\\{B}"));
    // A key whose name merely starts like the deleted one survives.
    ASSERT_TRUE(createKey(Root::ClassesRoot, "CLSID\\{B}2"));
    ASSERT_TRUE(deleteKey(Root::ClassesRoot, "CLSID\\{B}"));
    EXPECT_TRUE(keyExists(Root::ClassesRoot, "CLSID\\{B}2"));

    ASSERT_TRUE(setString(Root::CurrentUser, kPrefs, "X", "1"));
    ASSERT_TRUE(deleteValue(Root::CurrentUser, kPrefs, "x"));
    EXPECT_FALSE(getString(Root::CurrentUser, kPrefs, "X"));
}

TEST(Registry, TwoProcessesWritingAtOnceLoseNothing) {
    lyrovia::testing::ScratchFolder scratch;
    constexpr int kEach = 40;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    const char* who = child == 0 ? "child" : "parent";
    bool ok = true;
    for (int i = 0; i < kEach; ++i)
        ok &= setString(Root::CurrentUser, kPrefs, std::string(who) + std::to_string(i), std::to_string(i));
    if (child == 0) _exit(ok ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(valueNames(Root::CurrentUser, kPrefs).size(), std::size_t(2 * kEach));
    EXPECT_EQ(getString(Root::CurrentUser, kPrefs, "child39"), "39");
}

TEST(Registry, GarbageInTheStoreIsIgnored) {
    lyrovia::testing::ScratchFolder scratch;
    ASSERT_TRUE(setString(Root::CurrentUser, kPrefs, "A", "1"));
    FILE* f = fopen(storePath(Root::CurrentUser).c_str(), "a");
    fputs("\"orphan\nnot a line\n[\n\"B\"=x:1\n\"C\"=d:\n", f);
    fclose(f);
    EXPECT_EQ(getString(Root::CurrentUser, kPrefs, "A"), "1");
    EXPECT_TRUE(setString(Root::CurrentUser, kPrefs, "D", "2"));
    EXPECT_EQ(getString(Root::CurrentUser, kPrefs, "D"), "2");
}
