/*
 * Keeps tools in visiting order with the message types each asked for, read once at insertion.
 * stampPMsg finds the next tool from the graph and toolIndex in the message itself, so the graph
 * holds no state per message.
 */
#include "platform/music/tool.h"

#include <algorithm>

namespace lyrovia::music {

void ToolGraph::insertTool(std::shared_ptr<Tool> tool, std::size_t position) {
    Entry entry;
    entry.types.resize(static_cast<std::size_t>(std::max(tool->mediaTypeCount(), 0)));
    // A tool that cannot fill its list stays in the graph but is passed over by stampPMsg.
    if (!tool->mediaTypes(entry.types.data(), static_cast<int>(entry.types.size()))) entry.types.clear();
    entry.tool = std::move(tool);
    tools_.insert(tools_.begin() + static_cast<std::ptrdiff_t>(std::min(position, tools_.size())),
                  std::move(entry));
}

void ToolGraph::removeTool(const Tool* tool) {
    std::erase_if(tools_, [&](const Entry& e) { return e.tool.get() == tool; });
}

// The index is not checked here; callers must keep it within the list, as stampPMsg does.
bool ToolGraph::wants(int index, std::uint32_t type) const {
    const auto& types = tools_[static_cast<std::size_t>(index)].types;
    return std::find(types.begin(), types.end(), type) != types.end();
}

bool ToolGraph::stampPMsg(PMsg& message) const {
    int next = (message.graph == this && message.toolIndex >= 0) ? message.toolIndex + 1 : 0;
    while (next < static_cast<int>(tools_.size()) && !wants(next, message.type))
        ++next;
    message.graph = const_cast<ToolGraph*>(this);
    message.toolIndex = next;
    return true;
}

Tool* ToolGraph::toolAt(int index) const {
    if (index < 0 || index >= static_cast<int>(tools_.size())) return nullptr;
    return tools_[static_cast<std::size_t>(index)].tool.get();
}

}  // namespace lyrovia::music
