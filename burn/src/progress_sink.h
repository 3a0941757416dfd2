// The recorder's progress events written into the status record; a cancel is asked for when the abort
// flag is set.
#pragma once

#include "platform/disc/disc.h"

namespace lyrovia::discora {

class ProgressSink final : public disc::ProgressEvents {
public:
    bool queryCancel() override;
    void addProgress(int done, int total) override;
    void blockProgress(int done, int total) override;
    void trackProgress(int track, int tracks) override;
    void preparingBurn(int seconds) override;
    void closingDisc(int seconds) override;
    void burnComplete(disc::DiscResult) override {}
};

}  // namespace lyrovia::discora
