#include "mp3_source.h"

#include <mpg123.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

namespace lyrovia::codec {

struct MemoryReader {
    static mpg123_ssize_t read(void* handle, void* into, size_t size) {
        auto* s = static_cast<Mp3Source*>(handle);
        const std::size_t n = std::min(size, s->size_ - s->offset_);
        if (n) std::memcpy(into, s->data_ + s->offset_, n);
        s->offset_ += n;
        return mpg123_ssize_t(n);
    }
    static off_t seek(void* handle, off_t offset, int whence) {
        auto* s = static_cast<Mp3Source*>(handle);
        const off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? off_t(s->offset_) : off_t(s->size_);
        const off_t to = base + offset;
        if (to < 0 || to > off_t(s->size_)) return -1;
        s->offset_ = std::size_t(to);
        return to;
    }
};

namespace {

bool libraryReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = mpg123_init() == MPG123_OK; });
    return ready;
}

}  // namespace

bool Mp3Source::decoderAvailable() {
    if (!libraryReady()) return false;
    int error = 0;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (handle) mpg123_delete(handle);
    return handle != nullptr;
}

Mp3Source::~Mp3Source() {
    if (handle_) {
        mpg123_close(handle_);
        mpg123_delete(handle_);
    }
}

bool Mp3Source::prepare() {
    if (!libraryReady()) return false;
    int error = 0;
    handle_ = mpg123_new(nullptr, &error);
    if (!handle_) return false;
    // Quiet (no messages of the decoder's own on stderr), gapless (the tag frame's exact length), every
    // rate and channel count it has, as signed 16 bits.
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    mpg123_param(handle_, MPG123_RESYNC_LIMIT, 4096, 0);
    mpg123_format_none(handle_);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    return true;
}

bool Mp3Source::settle() {
    int encoding = 0;
    if (mpg123_getformat(handle_, &rate_, &channels_, &encoding) != MPG123_OK) return false;
    return rate_ > 0 && (channels_ == 1 || channels_ == 2) && encoding == MPG123_ENC_SIGNED_16;
}

bool Mp3Source::openFile(const std::string& path) {
    return prepare() && mpg123_open(handle_, path.c_str()) == MPG123_OK && settle();
}

bool Mp3Source::openMemory(const std::uint8_t* data, std::size_t size) {
    data_ = data;
    size_ = size;
    offset_ = 0;
    return prepare() &&
           mpg123_replace_reader_handle(handle_, &MemoryReader::read, &MemoryReader::seek, nullptr) ==
               MPG123_OK &&
           mpg123_open_handle(handle_, this) == MPG123_OK && settle();
}

std::int64_t Mp3Source::lengthFrames() {
    // A tag frame states the exact count (the decoder then knows the encoder's delay). Without one the
    // estimate from the file's size is off by whole frames: scanning the frame headers once makes it exact.
    long delay = -1;
    double unused = 0;
    if (mpg123_getstate(handle_, MPG123_ENC_DELAY, &delay, &unused) != MPG123_OK || delay < 0) {
        const off_t at = mpg123_tell(handle_);
        if (mpg123_scan(handle_) != MPG123_OK) return -1;
        if (at >= 0) mpg123_seek(handle_, at, SEEK_SET);
    }
    const off_t frames = mpg123_length(handle_);
    return frames < 0 ? -1 : std::int64_t(frames);
}

std::int64_t Mp3Source::positionFrames() {
    const off_t at = mpg123_tell(handle_);
    return at < 0 ? 0 : std::int64_t(at);
}

std::int64_t Mp3Source::read(std::uint8_t* into, std::size_t size) {
    for (;;) {
        size_t done = 0;
        const int result = mpg123_read(handle_, into, size, &done);
        if (result == MPG123_NEW_FORMAT) {
            // Frames of another format are junk the decoder took for frames, or a stream glued on: the
            // wave keeps the first format and passes over them. Bytes given with the notice are of the
            // format before it.
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(handle_, &rate, &channels, &encoding);
            const bool wasForeign = foreign_;
            foreign_ = rate != rate_ || channels != channels_ || encoding != MPG123_ENC_SIGNED_16;
            if (done > 0 && !wasForeign) return std::int64_t(done);
            continue;
        }
        if (result == MPG123_OK || (result == MPG123_DONE && done > 0)) {
            if (!foreign_) return std::int64_t(done);
            if (result == MPG123_OK) continue;
        }
        return result == MPG123_DONE ? 0 : -1;
    }
}

std::uint32_t framesToMilliseconds(std::int64_t frames, long rate) {
    if (frames <= 0 || rate <= 0) return 0;
    const double ms = std::nearbyint(double(frames) * 1000.0 / double(rate));
    return ms >= double(std::numeric_limits<std::uint32_t>::max()) ? std::numeric_limits<std::uint32_t>::max()
                                                                   : std::uint32_t(ms);
}

}  // namespace lyrovia::codec
