/*
 * Splits the tips text into lines and looks tips up in them. read loads the file and passes its
 * text to fromText, which stores the lines and takes the count from the second one; tip then
 * searches the stored lines anew at each call. nextTip and previousTip only compute numbers for
 * paging and touch no file.
 */
#include "app/help/tips_file.h"

#include <fstream>
#include <sstream>

namespace lyrovia::gui {
namespace {

// Decimal digits after the last "=", blanks around them allowed; 0 when there are none.
int countOf(const std::string& line) {
    const auto eq = line.rfind('=');
    if (eq == std::string::npos) return 0;
    std::size_t i = line.find_first_not_of(" \t", eq + 1);
    if (i == std::string::npos) return 0;
    long n = 0;
    bool digits = false;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        digits = true;
        n = n * 10 + (line[i] - '0');
        if (n > 1'000'000) return 0;  // no tips file holds that many; a damaged one is refused
    }
    // Text after the digits refuses the whole number: "Count = 12 " gives 12, "Count = 12x" gives
    // 0.
    if (!digits || line.find_first_not_of(" \t", i) != std::string::npos) return 0;
    return static_cast<int>(n);
}

}  // namespace

TipsFile TipsFile::fromText(const std::string& text) {
    TipsFile file;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        file.lines_.push_back(line);
    }
    file.count_ = file.lines_.size() >= 2 ? countOf(file.lines_[1]) : 0;
    return file;
}

std::optional<TipsFile> TipsFile::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return fromText(text.str());
}

std::optional<Tip> TipsFile::tip(int k) const {
    if (k < 1 || k > count_) return std::nullopt;
    // The closing bracket keeps tip 1 from matching "[TIP12]".
    const std::string marker = "[TIP" + std::to_string(k) + "]";
    for (std::size_t i = 2; i < lines_.size(); ++i) {
        if (lines_[i].find(marker) == std::string::npos) continue;
        std::vector<std::string> body;
        for (std::size_t j = i + 1; j < lines_.size() && lines_[j].find("[TIP") == std::string::npos; ++j)
            body.push_back(lines_[j]);
        // The first marker found decides; a later duplicate is not tried.
        if (body.size() < 2 || body[0].empty() || body[1].empty()) return std::nullopt;
        return Tip{body[0], body[1]};
    }
    return std::nullopt;
}

// With 5 tips, 5 leads to 1 and, in previousTip, 1 leads to 5.
int nextTip(int k, int count) { return k >= count ? 1 : k + 1; }
int previousTip(int k, int count) { return k <= 1 ? count : k - 1; }

}  // namespace lyrovia::gui
