// The engine's tool on the audio path: reports the song's notes and program changes to the message
// window and makes the user's instrument and volume choices win over the song's own events.
//
// process() runs on the performance's sequencer thread while the exports run: it reads the instance's
// tables and capture flag without locks and only posts messages.
#pragma once

#include "platform/music/tool.h"

struct ZelEngine;

class ChannelTool : public lyrovia::music::Tool {
public:
    explicit ChannelTool(ZelEngine* engine) : engine_(engine) {}
    std::uint32_t deliveryType() const override { return lyrovia::music::PMSGF_TOOL_QUEUE; }
    int mediaTypeCount() const override { return 4; }
    bool mediaTypes(std::uint32_t* types, int size) const override;
    lyrovia::music::ToolResult process(lyrovia::music::Performance& performance,
                                       lyrovia::music::PMsg& message) override;

private:
    ZelEngine* engine_;
};
