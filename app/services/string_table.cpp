#include "app/services/string_table.h"

#include <string_view>

namespace lyrovia::gui {
namespace {

struct Entry {
    int id;
    std::string_view text;
};

// The texts keep their wording (and their trailing blanks) as users have always seen them.
constexpr Entry kTable[] = {
    {7001, "Error : No input device found, Please make sure your audio device is connected to the system "
           "and it is working properly.  "},
    {7002, "Error : No ouput device found, Please make sure your audio device is connected to the system "
           "and it is working properly.  "},
    {7011, "Warning : Some files can not be burned on an Audio CD, they will be removed from the list.\n"
           "Do you want to save the list first ?"},
    {7014, "If there is a multi-session CD in the drive please replace it with a blank CD."},
};

}  // namespace

std::string LoadStringText(int id) {
    for (const Entry& e : kTable)
        if (e.id == id) return std::string(e.text);
    return {};
}

}  // namespace lyrovia::gui
