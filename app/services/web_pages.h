// The web addresses the program opens: the pages of the Internet menu, the maker's page of the About
// window, the runtime's download page and the MP3 component's page. Each is a setting, so a distributor
// can point them elsewhere; the defaults lie on our own placeholder domain. GUI thread only.
#pragma once

#include <array>
#include <string>

namespace lyrovia::gui {

constexpr const char* kSettingsKey = "Software\\Tolvane\\Lyrovia\\Settings";

struct WebPage {
    const char* value;     // the setting's name under kSettingsKey
    const char* fallback;  // used while the setting is missing or empty
};

// The address of page: its setting, else its default.
std::string webPageAddress(const WebPage& page);

constexpr WebPage kMakerPage{"WebPage", "https://lyrovia.example.org/"};
constexpr WebPage kRuntimeDownloadPage{"RuntimeDownloadPage", "https://www.fluidsynth.org/"};
// The burn window's pages: where the burn library can be had when the program's folder lacks it, and
// where MP3 decoding can be had when this machine cannot decode MP3 files for a disc.
constexpr WebPage kCdBurningPluginPage{"CdBurningPluginPage", "https://lyrovia.example.org/downloads/"};
constexpr WebPage kMp3BurningComponentPage{"Mp3BurningComponentPage",
                                           "https://lyrovia.example.org/downloads/"};
// Where a machine without an MP3 encoder finds one.
constexpr WebPage kMp3ComponentPage{"Mp3ComponentPage", "https://lyrovia.example.org/mp3/"};
// The support address the messages about a missing program file give.
constexpr WebPage kSupportMail{"SupportMail", "support@lyrovia.example.org"};

// The Internet menu's items in menu order, each with its page.
struct InternetItem {
    const char* caption;
    WebPage page;
};
constexpr std::array<InternetItem, 6> kInternetItems{{
    {"Karaoke &Files", {"KaraokeFilesPage", "https://lyrovia.example.org/karaoke-files/"}},
    {"&Home Page", {"HomePage", "https://lyrovia.example.org/"}},
    {"&Products", {"ProductsPage", "https://lyrovia.example.org/products/"}},
    {"&Downloads", {"DownloadsPage", "https://lyrovia.example.org/downloads/"}},
    {"&Support", {"SupportPage", "https://lyrovia.example.org/support/"}},
    {"D&iscussion", {"DiscussionPage", "https://lyrovia.example.org/forum/"}},
}};

}  // namespace lyrovia::gui
