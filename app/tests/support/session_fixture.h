// A song session on the fakes of fake_session_ports.h, with a folder for the test's songs and another
// for the session's temporary files.
#pragma once

#include "app/session/song_session.h"
#include "app/tests/support/fake_session_ports.h"
#include "platform/tests/temp_folder.h"

#include <gtest/gtest.h>

namespace lyrovia::gui::testing {

class SessionFixture : public ::testing::Test {
protected:
    lyrovia::testing::TempFolder folder_;
    lyrovia::testing::TempFolder temps_;
    FakeEngine engine_;
    FakeMixer mixer_;
    FakeWave wave_;
    FakePrompts prompts_{temps_.path()};
    FakeView view_;
    SongSession session_{engine_, mixer_, wave_, prompts_, view_};

    MainWindowState& st() { return session_.state(); }
};

}  // namespace lyrovia::gui::testing
