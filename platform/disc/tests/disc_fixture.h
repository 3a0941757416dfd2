// What the disc tests share: choosing the image backend for one test, progress events that record what
// they were told and can stop the recording, and reading a Joliet image back through libisofs.
#pragma once

#include "platform/disc/disc.h"
#include "platform/tests/temp_folder.h"

#include <libisofs/libisofs.h>
#include <stdint.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace disctest {

// LYROVIA_DISC for the test's lifetime.
class DiscBackendScope {
public:
    explicit DiscBackendScope(const std::string& choice) {
        ::setenv("LYROVIA_DISC", choice.c_str(), 1);
        lyrovia::disc::resetBackend();
    }
    ~DiscBackendScope() {
        ::unsetenv("LYROVIA_DISC");
        lyrovia::disc::resetBackend();
    }
};

struct RecordingEvents : lyrovia::disc::ProgressEvents {
    std::function<bool()> cancel = [] { return false; };
    int lastDone = -1, lastTotal = -1, lastTrack = -1, tracks = -1, preparing = 0, closing = 0, completes = 0;
    lyrovia::disc::DiscResult completion = lyrovia::disc::DiscResult::Failed;
    bool queryCancel() override { return cancel(); }
    void addProgress(int, int) override {}
    void blockProgress(int done, int total) override { lastDone = done, lastTotal = total; }
    void trackProgress(int track, int count) override { lastTrack = track, tracks = count; }
    void preparingBurn(int) override { ++preparing; }
    void closingDisc(int) override { ++closing; }
    void burnComplete(lyrovia::disc::DiscResult r) override { ++completes, completion = r; }
};

// Name -> content of the files in the Joliet tree's root of an image file, and its volume name; the
// Rock Ridge tree is not looked at. Empty map when libisofs cannot read it.
struct JolietListing {
    std::string volume;
    std::map<std::string, std::string> files;
};

// The volume name of the Joliet descriptor (a supplementary volume descriptor, UCS-2 big-endian), read
// from the bytes: the primary descriptor's name holds only capitals, digits and "_".
inline std::string jolietVolumeName(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    for (int sector = 16; sector < 32; ++sector) {
        char d[2048];
        in.seekg(std::streamoff(sector) * 2048);
        if (!in.read(d, sizeof d) || std::string(d + 1, 5) != "CD001" || d[0] == char(255)) break;
        if (d[0] != 2 || d[88] != '%' || d[89] != '/') continue;
        std::string name;
        for (int i = 40; i < 72; i += 2)
            name += d[i] == 0 ? d[i + 1] : '?';
        return name.substr(0, name.find_last_not_of(' ') + 1);
    }
    return "";
}

inline JolietListing readJoliet(const std::string& path) {
    JolietListing out;
    iso_init();
    IsoDataSource* source = nullptr;
    IsoReadOpts* opts = nullptr;
    IsoImage* image = nullptr;
    if (iso_data_source_new_from_file(path.c_str(), &source) < 0) return out;
    iso_read_opts_new(&opts, 0);
    iso_read_opts_set_no_rockridge(opts, 1);
    iso_read_opts_set_preferjoliet(opts, 1);
    iso_image_new("check", &image);
    if (iso_image_import(image, source, opts, nullptr) >= 0) {
        IsoDirIter* iter = nullptr;
        iso_dir_get_children(iso_image_get_root(image), &iter);
        IsoNode* node = nullptr;
        while (iter && iso_dir_iter_next(iter, &node) == 1) {
            std::string content;
            if (iso_node_get_type(node) == LIBISO_FILE) {
                IsoStream* stream = iso_file_get_stream(reinterpret_cast<IsoFile*>(node));
                if (iso_stream_open(stream) >= 0) {
                    char buffer[4096];
                    int n;
                    while ((n = iso_stream_read(stream, buffer, sizeof buffer)) > 0)
                        content.append(buffer, n);
                    iso_stream_close(stream);
                }
            }
            out.files[iso_node_get_name(node)] = content;
        }
        if (iter) iso_dir_iter_free(iter);
    }
    iso_image_unref(image);
    iso_read_opts_free(opts);
    iso_data_source_unref(source);
    out.volume = jolietVolumeName(path);
    return out;
}

}  // namespace disctest
