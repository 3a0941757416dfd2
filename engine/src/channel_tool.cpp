#include "engine/src/channel_tool.h"

#include "engine/src/engine_instance.h"
#include "platform/messages/trace.h"

using namespace lyrovia::music;

bool ChannelTool::mediaTypes(std::uint32_t* types, int size) const {
    if (size != 4 || !types) return false;
    types[0] = PMSGT_NOTE;
    types[1] = PMSGT_MIDI;
    types[2] = PMSGT_SYSEX;
    types[3] = PMSGT_PATCH;
    return true;
}

ToolResult ChannelTool::process(Performance& performance, PMsg& message) {
    if (!message.graph || !message.graph->stampPMsg(message)) return ToolResult::Free;

    switch (message.type) {
    case PMSGT_NOTE: {
        if (!engine_) {
            lyrovia::messages::trace("Data Handle NULL in Tool");
            break;
        }
        if (message.pchannel >= ZEL_MAX_TRACKS) {
            lyrovia::messages::trace("PChannel greater or equal to MAX_TRACKS");
            break;
        }
        int midiChannel = 0;
        if (!performance.pchannelInfo(message.pchannel, midiChannel)) midiChannel = 0;
        if (!engine_->captureActive.load(std::memory_order_relaxed))
            engine_->post(WM_ZEL_NOTE, static_cast<lyrovia::messages::WParam>(midiChannel),
                          static_cast<lyrovia::messages::LParam>(message.musicValue));
        break;
    }
    case PMSGT_PATCH: {
        if (message.pchannel >= ZEL_MAX_TRACKS || !engine_) break;
        const std::uint16_t entry = engine_->instruments[message.pchannel].load(std::memory_order_relaxed);
        if ((entry & 0xFF) == 0xFF) {
            engine_->post(WM_ZEL_PROGRAM, message.pchannel, message.instrument);
        } else {
            // The song's own change still goes on; the copy after it puts the user's choice back.
            auto copy = performance.clonePMsg(message);
            copy->flags = PMSGF_MUSICTIME;
            copy->instrument = static_cast<std::uint8_t>(entry & 0xFF);
            performance.sendPMsg(std::move(copy));
        }
        break;
    }
    case PMSGT_MIDI: {
        if (!engine_) break;
        int midiChannel = 0;
        if (!performance.pchannelInfo(message.pchannel, midiChannel)) midiChannel = 0;
        const std::int16_t volume = engine_->volumes[midiChannel].load(std::memory_order_relaxed);
        if (message.status == 0xB0 && message.byte1 == 7 && volume >= 0) {
            auto copy = performance.clonePMsg(message);
            copy->type = PMSGT_MIDI;
            copy->status = 0xB0;
            copy->byte1 = 7;
            copy->byte2 = static_cast<std::uint8_t>(volume & 0xFF);
            copy->flags = PMSGF_MUSICTIME;
            performance.sendPMsg(std::move(copy));
        }
        break;
    }
    default:
        break;
    }
    return ToolResult::Requeue;
}
