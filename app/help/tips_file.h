// The quick help's tips file: plain text lines. Line 2 ends in "=" and the number of tips; tip k's lines
// follow a line holding "[TIP" k "]": its page (a file name relative to the program's folder), then its
// title. Plain C++, any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lyrovia::gui {

constexpr const char* kTipsFileName = "TVTips.ini";

struct Tip {
    std::string page;
    std::string title;
};

class TipsFile {
public:
    // The file's lines; empty when it cannot be read.
    static std::optional<TipsFile> read(const std::string& path);
    static TipsFile fromText(const std::string& text);

    // The number of tips line 2 gives; 0 when it gives none (or no number).
    int count() const { return count_; }
    // Tip k (1 ... count): nullopt when its marker is missing or its page or title line is missing or
    // empty.
    std::optional<Tip> tip(int k) const;

private:
    std::vector<std::string> lines_;
    int count_ = 0;
};

// Paging through count tips: after the last comes the first, before the first the last.
int nextTip(int k, int count);
int previousTip(int k, int count);

}  // namespace lyrovia::gui
