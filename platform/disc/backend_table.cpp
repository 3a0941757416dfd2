/*
 * Turns the LYROVIA_DISC setting into the one backend the process uses. backend() calls create()
 * when none is held; create() splits the setting at its first colon, finds the name in kBackends
 * and hands the rest to that entry's make function. When this gives no backend, the reason goes to
 * g_error and to stderr, and a NoBackend stands in, so backend() has an object to return. g_lock
 * guards g_current and g_error, but not the calls made on the backend afterwards.
 */
#include "platform/disc/disc.h"
#include "platform/disc/recorders.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace lyrovia::disc {
namespace {

// The image recorder offered beside the real drives when nothing else is asked for.
std::string defaultImageBase() {
    // An empty HOME counts as unset; the base is then "/tmp/Lyrovia Disc", to which the recorder
    // adds its file extensions.
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/Lyrovia Disc";
}

// Real drives come first and the image recorder last, so the image entry does not shift the
// drives' places in the list.
class DriveBackend final : public Backend {
public:
    const char* name() const override { return "libburn"; }
    std::vector<RecorderInfo> recorders() override {
        auto list = libburnDrives();
        list.push_back(imageRecorderInfo(defaultImageBase()));
        return list;
    }
    std::unique_ptr<Recorder> openRecorder(const RecorderInfo& info, std::string&) override {
        // The image recorder writes to whatever base path info carries, and its medium is blank
        // here; only ImageBackend can script another state.
        if (info.isImage) return makeImageRecorder(info, MediaState::Blank);
        return makeLibburnRecorder(info);
    }
};

class ImageBackend final : public Backend {
public:
    ImageBackend(std::string base, MediaState medium) : base_(std::move(base)), medium_(medium) {}
    const char* name() const override { return "image"; }
    std::vector<RecorderInfo> recorders() override { return {imageRecorderInfo(base_)}; }
    std::unique_ptr<Recorder> openRecorder(const RecorderInfo& info, std::string& error) override {
        // The path must equal base_ exactly, so an entry kept from a backend with another base is
        // turned down.
        if (!info.isImage || info.path != base_) {
            error = "no recorder at " + info.path;
            return nullptr;
        }
        return makeImageRecorder(info, medium_);
    }

private:
    std::string base_;
    MediaState medium_;
};

// A backend with no recorders: what a bad LYROVIA_DISC gives, so callers see "no recorder".
class NoBackend final : public Backend {
public:
    const char* name() const override { return "none"; }
    std::vector<RecorderInfo> recorders() override { return {}; }
    std::unique_ptr<Recorder> openRecorder(const RecorderInfo&, std::string& error) override {
        error = "no disc backend";
        return nullptr;
    }
};

std::unique_ptr<Backend> makeDrives(std::string_view argument, std::string& error) {
    if (!argument.empty()) {
        error = "libburn takes no argument";
        return nullptr;
    }
    return std::make_unique<DriveBackend>();
}

// "<base>[,media=blank|appendable|full|none]"
std::unique_ptr<Backend> makeImage(std::string_view argument, std::string& error) {
    MediaState medium = MediaState::Blank;
    std::string_view base = argument;
    constexpr std::string_view kMedia = ",media=";
    // The last ",media=" splits the argument, so a base path may itself hold an earlier one. For
    // "/tmp/d,media=full" the split is at 6: the base is "/tmp/d" and the value "full".
    if (const auto at = argument.rfind(kMedia); at != std::string_view::npos) {
        base = argument.substr(0, at);
        const std::string_view value = argument.substr(at + kMedia.size());
        constexpr std::pair<std::string_view, MediaState> kStates[] = {{"blank", MediaState::Blank},
                                                                       {"appendable", MediaState::Appendable},
                                                                       {"full", MediaState::Full},
                                                                       {"none", MediaState::NoMedium}};
        bool known = false;
        // The match is exact, including case: "Full" or an empty value leaves known false and is
        // an error, not a fall back to blank.
        for (const auto& [text, state] : kStates)
            if (value == text) medium = state, known = true;
        if (!known) {
            error = "unknown medium \"" + std::string(value) + "\" (use blank, appendable, full or none)";
            return nullptr;
        }
    }
    if (base.empty()) {
        error = "the image recorder needs a base path (LYROVIA_DISC=image:<base>)";
        return nullptr;
    }
    return std::make_unique<ImageBackend>(std::string(base), medium);
}

struct BackendEntry {
    std::string_view name;
    // Returns nullptr on a bad argument and puts the reason in error, which create() then prefers
    // to its own text.
    std::unique_ptr<Backend> (*make)(std::string_view argument, std::string& error);
};

constexpr BackendEntry kBackends[] = {
    {"libburn", makeDrives},
    {"image", makeImage},
};

std::mutex g_lock;
std::unique_ptr<Backend> g_current;
std::string g_error;

// The caller must hold g_lock, and g_current must be null: the test for failure after the search
// relies on it.
void create() {
    const char* env = std::getenv("LYROVIA_DISC");
    const std::string_view choice = env && *env ? env : "libburn";
    const std::string_view name = choice.substr(0, choice.find(':'));
    // Without a colon the name is the whole choice and the argument is empty. "image:/a:b" gives
    // the name "image" and the argument "/a:b", as later colons belong to the argument.
    const std::string_view argument = name.size() < choice.size() ? choice.substr(name.size() + 1) : "";
    g_error.clear();
    for (const auto& entry : kBackends)
        if (entry.name == name) {
            g_current = entry.make(argument, g_error);
            break;
        }
    if (!g_current) {
        // An empty g_error here means that no entry matched, since a make function that fails
        // fills it in.
        if (g_error.empty())
            g_error = "unknown disc backend \"" + std::string(name) + "\" (use libburn or image:<base>)";
        std::fprintf(stderr, "LYROVIA_DISC: %s\n", g_error.c_str());
        g_current = std::make_unique<NoBackend>();
    }
}

}  // namespace

Backend& backend() {
    std::lock_guard hold(g_lock);
    if (!g_current) create();
    return *g_current;
}

std::string backendError() {
    std::lock_guard hold(g_lock);
    // This does not create the backend, so the text is empty until backend() has been called.
    return g_error;
}

void resetBackend() {
    std::lock_guard hold(g_lock);
    // Destroys the backend, so a reference obtained from backend() earlier must not be used after
    // this call.
    g_current.reset();
    g_error.clear();
}

const char* resultText(DiscResult result) {
    switch (result) {
    case DiscResult::Ok:
        return "done";
    case DiscResult::NoMedium:
        return "no disc in the recorder";
    case DiscResult::DiscFull:
        return "the disc is full";
    case DiscResult::NoDevice:
        return "the recorder is not there";
    case DiscResult::Busy:
        return "the recorder is in use";
    case DiscResult::WrongDisc:
        return "the disc cannot take this recording";
    case DiscResult::Refused:
        return "the recorder refused the settings";
    case DiscResult::Cancelled:
        return "stopped";
    case DiscResult::Failed:
        return "recording failed";
    }
    // Reached only by a value that is none of the enumerators.
    return "recording failed";
}

}  // namespace lyrovia::disc
