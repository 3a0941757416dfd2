/*
 * Holds the one shared library state and the helpers for device buffers and message texts. Buffers
 * live in a fixed array: allocation fills slots from the front and reports how many succeeded,
 * lookup matches a header's address to its slot, and freeing empties the whole array.
 */
#include "wave/src/wave_state.h"

#include "platform/messages/message_box.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace zelwave {

LibraryState& state() {
    static LibraryState s;
    return s;
}

int allocateBuffers(std::array<DeviceBuffer, kBufferCount>& buffers, int count, std::uint32_t size) {
    int got = 0;
    for (; got < count && got < kBufferCount; ++got) {
        DeviceBuffer& b = buffers[std::size_t(got)];
        b.data.reset(new (std::nothrow) std::uint8_t[size ? size : 1]());
        b.header.reset(new (std::nothrow) lyrovia::audio::WaveHeader);
        // A half-built slot is emptied, so findBuffer cannot match a header that has no data;
        // slots filled earlier stay, and the caller gets a shorter count.
        if (!b.data || !b.header) {
            b.data.reset();
            b.header.reset();
            break;
        }
        b.size = size;
        b.header->data = b.data.get();
        b.header->bufferLength = size;
    }
    return got;
}

void freeBuffers(std::array<DeviceBuffer, kBufferCount>& buffers) {
    for (auto& b : buffers) {
        b.header.reset();
        b.data.reset();
        b.size = 0;
    }
}

int findBuffer(const std::array<DeviceBuffer, kBufferCount>& buffers, std::intptr_t address) {
    for (std::size_t i = 0; i < buffers.size(); ++i)
        if (buffers[i].header && reinterpret_cast<std::intptr_t>(buffers[i].header.get()) == address)
            return int(i);
    return -1;
}

void errorBox(const std::string& text) {
    lyrovia::messages::showMessageBox(0, text, "ERROR!",
                                      lyrovia::messages::MB_OK | lyrovia::messages::MB_ICONERROR);
}

void ownedBox(lyrovia::messages::Handle owner, const std::string& text) {
    lyrovia::messages::showMessageBox(owner, text, "Tolvane Quillon", lyrovia::messages::MB_OK);
}

std::string withPath(const char* format, const std::string& path) {
    std::string out;
    // Only the first %s is replaced, and by plain copying, so percent signs in the path stay as
    // they are.
    const char* at = std::strstr(format, "%s");
    if (!at) return format;
    out.assign(format, at);
    out += path;
    out += at + 2;
    return out;
}

}  // namespace zelwave
