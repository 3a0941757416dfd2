// Tools: objects in a tool graph that see performance messages of the types they ask for, at the time
// the message is queued (ahead of the time it sounds), on the performance's sequencer thread.
#pragma once

#include "platform/music/pmsg.h"

#include <memory>
#include <vector>

namespace lyrovia::music {

class Performance;

enum class ToolResult {
    Requeue,  // the message goes on to the next tool (after the tool stamped it)
    Free,     // the message is dropped
};

class Tool {
public:
    virtual ~Tool() = default;
    // PMSGF_TOOL_QUEUE: messages arrive when they are queued. The only delivery this runtime offers.
    virtual std::uint32_t deliveryType() const = 0;
    virtual int mediaTypeCount() const = 0;
    // Fills `types` with mediaTypeCount() entries; false when size is not that count.
    virtual bool mediaTypes(std::uint32_t* types, int size) const = 0;
    // Sequencer thread. The tool may stamp, clone and send messages through the performance.
    virtual ToolResult process(Performance& performance, PMsg& message) = 0;
};

// An ordered list of tools. Messages stamped with a graph visit its tools in order, each tool seeing
// only the types it asked for.
class ToolGraph {
public:
    // Inserts a tool at `position` (0 = first; past the end = last).
    void insertTool(std::shared_ptr<Tool> tool, std::size_t position = 0);
    void removeTool(const Tool* tool);
    std::size_t size() const { return tools_.size(); }

    // Moves the message to the next tool of this graph that wants its type: the first one when the
    // message was not yet stamped with this graph. toolIndex becomes size() past the last tool.
    bool stampPMsg(PMsg& message) const;
    Tool* toolAt(int index) const;
    bool wants(int index, std::uint32_t type) const;

private:
    struct Entry {
        std::shared_ptr<Tool> tool;
        std::vector<std::uint32_t> types;
    };
    std::vector<Entry> tools_;
};

}  // namespace lyrovia::music
