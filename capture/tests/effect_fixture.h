// A capture effect made directly (not through the plug-in), with the interfaces the tests use.
#pragma once

#include "capture/src/capture_effect.h"
#include "platform/com/media_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace lyrovia::wavetap::testing {

// Derives the dependent fields so that a type is consistent by construction: 2 channels of 16 bits
// give 4-byte frames, and at 44100 Hz 176400 bytes per second.
inline com::MediaType waveType(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                               std::uint16_t bits) {
    const std::uint16_t align = std::uint16_t(bits * channels / 8);
    return com::audioMediaType(com::WaveFormat{tag, channels, rate, rate * align, align, bits, 0});
}

// strncpy stops one byte short of the field and fills the rest with zeros after a shorter path;
// the last byte keeps the value the struct was created with.
inline CaptureParams paramsNaming(const std::string& path) {
    CaptureParams p;
    std::strncpy(p.fileName, path.c_str(), sizeof p.fileName - 1);
    return p;
}

// Bytes that differ from block to block, so a lost, repeated or reordered block shows.
inline std::vector<std::uint8_t> pattern(std::size_t size, std::uint32_t seed) {
    std::vector<std::uint8_t> v(size);
    // Unsigned arithmetic wraps by definition, so the same seed gives the same bytes everywhere
    // and a test can rebuild its expected data.
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& b : v) {
        x = x * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the lowest bits of such a generator repeat after very few
        // steps.
        b = std::uint8_t(x >> 16);
    }
    return v;
}

// The module is declared first and therefore destroyed last, after the pointers to the object that
// was created with it. Interfaces obtained through as keep the object alive too, so they must not
// outlive this struct.
struct Effect {
    com::ServerModule module;
    com::ComPtr<com::IMediaObject> object;
    com::ComPtr<com::IMediaObjectInPlace> inPlace;
    com::ComPtr<ICaptureParams> params;

    Effect() {
        EXPECT_EQ(com::createObject<CaptureEffect>(&module, nullptr, com::IID_IMediaObject, object.putVoid()),
                  com::S_OK);
        object->QueryInterface(com::IID_IMediaObjectInPlace, inPlace.putVoid());
        object->QueryInterface(IID_ICaptureParams, params.putVoid());
    }
    template <class T> com::ComPtr<T> as(const com::Guid& iid) {
        com::ComPtr<T> p;
        object->QueryInterface(iid, p.putVoid());
        return p;
    }
    void setTypes(const com::MediaType& type) {
        // Input comes first, as the output is then checked against it. A failed ASSERT leaves only
        // this helper, not the calling test.
        ASSERT_EQ(object->SetInputType(0, &type, 0), com::S_OK);
        ASSERT_EQ(object->SetOutputType(0, &type, 0), com::S_OK);
    }
    void name(const std::string& path) {
        CaptureParams p = paramsNaming(path);
        ASSERT_EQ(params->SetAllParameters(&p), com::S_OK);
    }
    // Runs bytes through Process and checks that they come out unchanged.
    com::HResult process(const std::vector<std::uint8_t>& bytes, com::ReferenceTime start = 0) {
        // Process works in place, so it gets a copy and the caller's bytes stay as the reference.
        std::vector<std::uint8_t> data = bytes;
        com::HResult hr = inPlace->Process(std::uint32_t(data.size()), data.data(), start, 0);
        EXPECT_EQ(data, bytes) << "the effect changed the audio";
        return hr;
    }
};

}  // namespace lyrovia::wavetap::testing
