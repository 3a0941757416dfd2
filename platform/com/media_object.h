// Media objects: components that transform a stream of media buffers, negotiated by media type, driven
// either by ProcessInput/ProcessOutput or, for in-place effects, by Process on the caller's data.
#pragma once

#include "platform/com/media_type.h"
#include "platform/com/unknown.h"

#include <cstdint>

namespace lyrovia::com {

using ReferenceTime = std::int64_t;  // 100-nanosecond units

inline constexpr Guid IID_IMediaBuffer = guid("59EFF8B9-938C-4A26-82F2-95CB84CDC837");
inline constexpr Guid IID_IMediaObject = guid("D8AD0F58-5494-4102-97C5-EC798E59BCF4");
inline constexpr Guid IID_IMediaObjectInPlace = guid("651B9AD0-0FC7-4AA9-9538-D89931010741");

// Stream information.
enum : std::uint32_t {
    DMO_INPUT_STREAMF_WHOLE_SAMPLES = 0x1,
    DMO_INPUT_STREAMF_SINGLE_SAMPLE_PER_BUFFER = 0x2,
    DMO_INPUT_STREAMF_FIXED_SAMPLE_SIZE = 0x4,
    DMO_INPUT_STREAMF_HOLDS_BUFFERS = 0x8,
    DMO_OUTPUT_STREAMF_WHOLE_SAMPLES = 0x1,
    DMO_OUTPUT_STREAMF_SINGLE_SAMPLE_PER_BUFFER = 0x2,
    DMO_OUTPUT_STREAMF_FIXED_SAMPLE_SIZE = 0x4,
    DMO_OUTPUT_STREAMF_DISCARDABLE = 0x8,
    DMO_OUTPUT_STREAMF_OPTIONAL = 0x10,
};
// SetInputType / SetOutputType.
enum : std::uint32_t { DMO_SET_TYPEF_TEST_ONLY = 0x1, DMO_SET_TYPEF_CLEAR = 0x2 };
// GetInputStatus.
enum : std::uint32_t { DMO_INPUT_STATUSF_ACCEPT_DATA = 0x1 };
// ProcessInput buffers.
enum : std::uint32_t {
    DMO_INPUT_DATA_BUFFERF_SYNCPOINT = 0x1,
    DMO_INPUT_DATA_BUFFERF_TIME = 0x2,
    DMO_INPUT_DATA_BUFFERF_TIMELENGTH = 0x4,
};
// ProcessOutput buffers and flags.
enum : std::uint32_t {
    DMO_OUTPUT_DATA_BUFFERF_SYNCPOINT = 0x1,
    DMO_OUTPUT_DATA_BUFFERF_TIME = 0x2,
    DMO_OUTPUT_DATA_BUFFERF_TIMELENGTH = 0x4,
    DMO_OUTPUT_DATA_BUFFERF_INCOMPLETE = 0x01000000,
    DMO_PROCESS_OUTPUT_DISCARD_WHEN_NO_BUFFER = 0x1,
};
// Process (in place).
enum : std::uint32_t { DMO_INPLACE_NORMAL = 0x0, DMO_INPLACE_ZERO = 0x1 };

// A block of memory with a length, counted like any object.
struct IMediaBuffer : IUnknown {
    virtual HResult SetLength(std::uint32_t length) = 0;
    virtual HResult GetMaxLength(std::uint32_t* maxLength) = 0;
    // Either pointer may be null.
    virtual HResult GetBufferAndLength(std::uint8_t** buffer, std::uint32_t* length) = 0;

protected:
    ~IMediaBuffer() = default;
};

struct OutputDataBuffer {
    IMediaBuffer* buffer = nullptr;
    std::uint32_t status = 0;  // DMO_OUTPUT_DATA_BUFFERF_*
    ReferenceTime timestamp = 0;
    ReferenceTime timelength = 0;
};

struct IMediaObject : IUnknown {
    virtual HResult GetStreamCount(std::uint32_t* inputStreams, std::uint32_t* outputStreams) = 0;
    virtual HResult GetInputStreamInfo(std::uint32_t stream, std::uint32_t* flags) = 0;
    virtual HResult GetOutputStreamInfo(std::uint32_t stream, std::uint32_t* flags) = 0;
    // The preferred types by index; DMO_E_NO_MORE_ITEMS past the last. type may be null.
    virtual HResult GetInputType(std::uint32_t stream, std::uint32_t index, MediaType* type) = 0;
    virtual HResult GetOutputType(std::uint32_t stream, std::uint32_t index, MediaType* type) = 0;
    // flags: DMO_SET_TYPEF_TEST_ONLY, DMO_SET_TYPEF_CLEAR (type may then be null).
    virtual HResult SetInputType(std::uint32_t stream, const MediaType* type, std::uint32_t flags) = 0;
    virtual HResult SetOutputType(std::uint32_t stream, const MediaType* type, std::uint32_t flags) = 0;
    virtual HResult GetInputCurrentType(std::uint32_t stream, MediaType* type) = 0;
    virtual HResult GetOutputCurrentType(std::uint32_t stream, MediaType* type) = 0;
    virtual HResult GetInputSizeInfo(std::uint32_t stream, std::uint32_t* size, std::uint32_t* maxLookahead,
                                     std::uint32_t* alignment) = 0;
    virtual HResult GetOutputSizeInfo(std::uint32_t stream, std::uint32_t* size,
                                      std::uint32_t* alignment) = 0;
    virtual HResult GetInputMaxLatency(std::uint32_t stream, ReferenceTime* latency) = 0;
    virtual HResult SetInputMaxLatency(std::uint32_t stream, ReferenceTime latency) = 0;
    virtual HResult Flush() = 0;
    virtual HResult Discontinuity(std::uint32_t stream) = 0;
    virtual HResult AllocateStreamingResources() = 0;
    virtual HResult FreeStreamingResources() = 0;
    virtual HResult GetInputStatus(std::uint32_t stream, std::uint32_t* flags) = 0;
    virtual HResult ProcessInput(std::uint32_t stream, IMediaBuffer* buffer, std::uint32_t flags,
                                 ReferenceTime timestamp, ReferenceTime timelength) = 0;
    virtual HResult ProcessOutput(std::uint32_t flags, std::uint32_t bufferCount, OutputDataBuffer* buffers,
                                  std::uint32_t* status) = 0;
    // Holds (true) or releases (false) the object's lock across several calls.
    virtual HResult Lock(bool lock) = 0;

protected:
    ~IMediaObject() = default;
};

struct IMediaObjectInPlace : IUnknown {
    // Runs the effect on size bytes at data, which the caller owns. Real-time path.
    virtual HResult Process(std::uint32_t size, std::uint8_t* data, ReferenceTime start,
                            std::uint32_t flags) = 0;
    virtual HResult Clone(IMediaObjectInPlace** copy) = 0;
    virtual HResult GetLatency(ReferenceTime* latency) = 0;

protected:
    ~IMediaObjectInPlace() = default;
};

}  // namespace lyrovia::com
