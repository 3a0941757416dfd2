// lyrovia-burn: audio and data discs from the command line through Discora, loaded by name as the program
// loads it. Progress goes to stderr; Ctrl+C or SIGTERM stops the burn, which then leaves no image behind.
#include "discora/discora.h"
#include "platform/process/stop_signals.h"
#include "tools/burn/burn_texts.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace lyrovia;

namespace {

// Hands back the status it is given, so main can print and leave in one statement: help goes to
// stdout with 0, a wrong command line to stderr with 2.
int usage(FILE* to, int status) {
    std::fprintf(to,
                 "usage: lyrovia-burn --list\n"
                 "       lyrovia-burn [--audio|--data] [--recorder R] [--speed 1|2|max|default] [--label L]\n"
                 "                    [--multisession] [--image OUT.cue|OUT.iso] FILES...\n"
                 "--audio (default) makes an audio CD of wave and MP3 files, --data a data CD of the files\n"
                 "(a folder stands for the files in it). R is a recorder's path or name as --list shows\n"
                 "it; --image writes the disc to OUT.cue + OUT.bin (audio) or OUT.iso (data) instead.\n");
    return status;
}

// The entries looked up at run time. Taking each type with decltype from the header's declaration
// keeps the pointers in step with it, without linking against the library.
struct Discora {
    decltype(&::StartDeviceEnumerationXP) startEnumeration;
    decltype(&::GetNextDeviceInfoXP) nextDevice;
    decltype(&::EndDeviceEnumerationXP) endEnumeration;
    decltype(&::SetActiveDiskRecorderXP) setRecorder;
    decltype(&::StartCDBurningXP) startBurning;
    decltype(&::GetCDBurningStatusXP) status;
    decltype(&::StopCDBurningXP) stop;
};

// The folder the running program lies in, with its closing slash: /opt/x/lyrovia-burn gives
// /opt/x/. The current directory plays no part in it.
std::string ownFolder() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    // readlink writes no terminating zero, so the string is built from the returned length.
    const std::string self(path, std::size_t(n));
    return self.substr(0, self.rfind('/') + 1);
}

// Fills d or says on stderr why not. After false some entries may still be null, so d must not be
// used. The library handle is not kept: the library stays loaded until the process ends, and the
// pointers with it.
bool loadDiscora(Discora& d) {
    const std::string path = ownFolder() + "libDiscora.so";
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "lyrovia-burn: cannot load %s: %s\n", path.c_str(), ::dlerror());
        return false;
    }
    // Casts the looked-up address to the type of the field it is given, so one lambda serves
    // entries of different signatures. The && chain below stops at the first name not found.
    auto bind = [&](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(::dlsym(library, name));
        return entry != nullptr;
    };
    if (bind(d.startEnumeration, "StartDeviceEnumerationXP") && bind(d.nextDevice, "GetNextDeviceInfoXP") &&
        bind(d.endEnumeration, "EndDeviceEnumerationXP") && bind(d.setRecorder, "SetActiveDiskRecorderXP") &&
        bind(d.startBurning, "StartCDBurningXP") && bind(d.status, "GetCDBurningStatusXP") &&
        bind(d.stop, "StopCDBurningXP"))
        return true;
    std::fprintf(stderr, "lyrovia-burn: %s lacks the burn entries\n", path.c_str());
    return false;
}

struct RecorderEntry {
    std::string vendor, product, path;
};

// Walks one enumeration from start to end and copies the names out of the reused buffers. A failed
// start gives an empty list, which main treats as no recorder.
std::vector<RecorderEntry> recorders(const Discora& d) {
    std::vector<RecorderEntry> out;
    DiscoraEnumHandle handle = nullptr;
    if (d.startEnumeration(&handle) != DISCORA_OK) return out;
    char vendor[DISCORA_NAME_SIZE], product[DISCORA_NAME_SIZE], path[DISCORA_NAME_SIZE];
    // Whatever result other than DISCORA_OK ends the walk, so an error midway keeps the recorders
    // found so far.
    while (d.nextDevice(handle, vendor, product, path) == DISCORA_OK)
        out.push_back({vendor, product, path});
    d.endEnumeration(handle);
    return out;
}

bool endsWith(const std::string& text, const std::string& tail) {
    // The length is compared first because the unsigned subtraction would wrap for a text shorter
    // than the tail. Case counts: OUT.CUE does not end in .cue.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The image recorder for OUT.cue / OUT.iso, keeping a medium scripted in LYROVIA_DISC.
void chooseImage(const std::string& base) {
    std::string choice = "image:" + base;
    const char* current = std::getenv("LYROVIA_DISC");
    const std::string old = current ? current : "";
    // Only a value that already starts with image: passes its medium on. With image:/old,media=x
    // set and /new as the base, the result is image:/new,media=x; otherwise it is just image:/new.
    if (const auto at = old.rfind(",media="); old.rfind("image:", 0) == 0 && at != std::string::npos)
        choice += old.substr(at);
    ::setenv("LYROVIA_DISC", choice.c_str(), 1);
}

// Files as given, a folder standing for the regular files in it (by name).
bool expandFiles(const std::vector<std::string>& args, std::vector<std::string>& files) {
    namespace fs = std::filesystem;
    // The order of the arguments is the order on the disc list; only the files inside one folder
    // are sorted. The first argument that is neither file nor folder ends the run before a burn
    // starts.
    for (const auto& arg : args) {
        std::error_code error;
        const fs::path path = fs::absolute(arg, error);
        if (fs::is_directory(path, error)) {
            std::vector<std::string> inside;
            // Goes one level deep: subfolders are passed over, not entered.
            for (const auto& e : fs::directory_iterator(path, error))
                if (e.is_regular_file(error)) inside.push_back(e.path().string());
            // A directory is read in no particular order, so sorting makes the list repeatable. It
            // compares characters, not numbers: 10.wav comes before 2.wav.
            std::sort(inside.begin(), inside.end());
            files.insert(files.end(), inside.begin(), inside.end());
        } else if (fs::is_regular_file(path, error)) {
            files.push_back(path.string());
        } else {
            std::fprintf(stderr, "lyrovia-burn: no such file: %s\n", arg.c_str());
            return false;
        }
    }
    return true;
}

// Prints a status line only when it differs from the last one, kept in shown by the caller, since
// main asks several times a second and would otherwise repeat itself.
void showStatus(const BurnStatus& s, std::string& shown) {
    if (s.State == 0) return;  // not started yet
    char line[400];
    // 150 of 600 units give 25. The product is taken in 64 bits because 32 would overflow from
    // 21,474,837 units on; a total of zero gives 0 instead of a division by zero.
    int percent = s.TotalUnits > 0 ? int(std::int64_t(s.DoneUnits) * 100 / s.TotalUnits) : 0;
    if (s.State == BURN_STATE_DECODING_MP3) percent = s.SubPercent;
    // In this state DoneUnits is taken as the percentage itself, not as a share of TotalUnits.
    if (s.State == BURN_STATE_CONVERTING) percent = s.DoneUnits;
    if (s.State == BURN_STATE_FINISHED && s.ErrorCode == DISCORA_OK) percent = 100;
    std::snprintf(line, sizeof line, "%s %d/%d %s %d %%", burntool::stateText(s.State), s.CurrentItem + 1,
                  s.ItemCount, s.State == BURN_STATE_WRITING ? "" : s.CurrentName,
                  std::clamp(percent, 0, 100));
    if (line == shown) return;
    shown = line;
    // On a terminal the line is rewritten in place, and the escape sequence clears what a longer
    // previous line would leave behind. In a log each change gets its own line.
    std::fprintf(stderr, ::isatty(2) ? "\r\033[K%s" : "%s\n", line);
    std::fflush(stderr);
}

// The results for which main puts the current file's name before the error text; for the others
// that name would say nothing about the cause.
bool namesFile(int code) {
    return code == DISCORA_NOT_A_PCM_WAVE || code == DISCORA_CONVERSION_FAILED ||
           code == DISCORA_FILE_NOT_ADDED || code == DISCORA_TRACK_DATA_FAILED ||
           code == DISCORA_TRACK_NOT_CREATED || code == DISCORA_TRACK_NOT_CLOSED;
}

}  // namespace

int main(int argc, char** argv) {
    process::catchStopSignals();
    bool list = false, data = false, dataChosen = false, multisession = false;
    std::string recorder, label, image;
    int speed = 0;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the option's value. At the end of the command line it returns
        // false, the option then falls through to the check for a leading -- and usage is shown.
        auto value = [&](std::string& to) {
            if (i + 1 >= argc) return false;
            to = argv[++i];
            return true;
        };
        std::string speedText;
        if (a == "--list")
            list = true;
        else if (a == "--audio")
            data = false, dataChosen = true;
        else if (a == "--data")
            data = true, dataChosen = true;
        else if (a == "--multisession")
            multisession = true;
        else if (a == "--recorder" && value(recorder))
            continue;
        else if (a == "--label" && value(label))
            continue;
        else if (a == "--image" && value(image))
            continue;
        else if (a == "--speed" && value(speedText)) {
            if (speedText == "1" || speedText == "2")
                speed = std::atoi(speedText.c_str());
            else if (speedText == "default")
                speed = DISCORA_SPEED_DEFAULT;
            else if (speedText == "max")
                speed = 0;
            else
                return usage(stderr, 2);
        } else if (a == "-h" || a == "--help")
            return usage(stdout, 0);
        else if (a.rfind("--", 0) == 0)
            return usage(stderr, 2);
        else
            args.push_back(a);
    }
    if (!list && args.empty()) return usage(stderr, 2);

    if (!image.empty()) {
        const bool cue = endsWith(image, ".cue"), iso = endsWith(image, ".iso");
        // An explicit --audio or --data must agree with the extension. Without either, the
        // extension alone decides, so --image x.iso makes a data disc.
        if ((!cue && !iso) || (dataChosen && data != iso)) {
            std::fprintf(stderr,
                         "lyrovia-burn: --image takes OUT.cue for an audio disc, OUT.iso for a data disc\n");
            return 2;
        }
        data = iso;
        // Cuts the extension, four characters in both cases. The environment is set before the
        // library is loaded and the recorders are listed, so both find the image choice in place.
        chooseImage(std::filesystem::absolute(image.substr(0, image.size() - 4)).string());
    }
    Discora discora{};
    if (!loadDiscora(discora)) return 1;
    const auto found = recorders(discora);

    if (list) {
        for (const auto& r : found)
            std::printf("%s\t%s %s\n", r.path.c_str(), r.vendor.c_str(), r.product.c_str());
        return found.empty() ? 1 : 0;
    }
    if (found.empty()) {
        std::fprintf(stderr, "lyrovia-burn: no recorder\n");
        return 1;
    }
    // Without --recorder the first one found is used. A name shared by two recorders picks the
    // earlier; the path tells them apart.
    const RecorderEntry* chosen = &found.front();
    if (!recorder.empty()) {
        const auto match = std::find_if(found.begin(), found.end(), [&](const RecorderEntry& r) {
            return r.path == recorder || r.product == recorder;
        });
        if (match == found.end()) {
            std::fprintf(stderr, "lyrovia-burn: no recorder %s (see --list)\n", recorder.c_str());
            return 1;
        }
        chosen = &*match;
    }
    discora.setRecorder(chosen->product.c_str(), chosen->path.c_str());

    std::vector<std::string> files;
    if (!expandFiles(args, files)) return 1;
    std::vector<const char*> paths;
    // These pointers lead into the strings of files, which must stay unchanged until the worker
    // has been joined.
    for (const auto& f : files)
        paths.push_back(f.c_str());

    std::atomic<bool> done{false};
    int result = DISCORA_OK;
    // startBurning returns only with the burn's result, so it runs on its own thread while this
    // one shows progress and watches for signals.
    std::thread worker([&] {
        result = discora.startBurning(int32_t(paths.size()), paths.data(), speed, data, multisession,
                                      label.c_str(), 0);
        // Set after result is written, so the loop ends only once the call has returned. result
        // itself is read after the join.
        done.store(true);
    });
    std::string shown;
    bool stopping = false;
    while (!done.load()) {
        // The stop is asked for once, however long the burn takes to wind down. The loop goes on
        // until startBurning has returned.
        if (process::stopSignal() && !stopping) {
            discora.stop();
            stopping = true;
        }
        BurnStatus s{};
        discora.status(&s);
        showStatus(s, shown);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    worker.join();
    // The loop sleeps between looks and can miss the closing state, so the status is read once
    // more. The error message below also takes the file name from it.
    BurnStatus last{};
    discora.status(&last);
    showStatus(last, shown);
    if (::isatty(2)) std::fputc('\n', stderr);
    // A caught signal decides the exit status before the burn's own result is considered, so a
    // stopped burn prints no error text.
    if (const int signal = process::stopSignal()) return process::exitStatusFor(signal);
    if (result != DISCORA_OK) {
        std::fprintf(stderr, "lyrovia-burn: %s%s%s (code %d)\n", namesFile(result) ? last.CurrentName : "",
                     namesFile(result) ? ": " : "", burntool::resultText(result), result);
        return 1;
    }
    std::printf("burnt %zu file(s) to %s\n", files.size(),
                image.empty() ? chosen->path.c_str() : std::filesystem::absolute(image).c_str());
    return 0;
}
