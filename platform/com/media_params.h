// Media parameters: a media object's automatable values, set directly or by envelopes of curve segments
// over time, and the description of each parameter.
#pragma once

#include "platform/com/media_object.h"

namespace lyrovia::com {

inline constexpr Guid IID_IMediaParamInfo = guid("6D6CBB60-A223-44AA-842F-A2F06750BE6E");
inline constexpr Guid IID_IMediaParams = guid("6D6CBB61-A223-44AA-842F-A2F06750BE6D");
// Envelope times are reference times (100-nanosecond units).
inline constexpr Guid GUID_TIME_REFERENCE = guid("93AD712B-DAA0-4FFE-BC81-B0CE500FCDD9");

enum ParamType : std::uint32_t { MPT_INT = 0, MPT_FLOAT = 1, MPT_BOOL = 2, MPT_ENUM = 3 };
enum CurveType : std::uint32_t {
    MP_CURVE_JUMP = 0x1,
    MP_CURVE_LINEAR = 0x2,
    MP_CURVE_SQUARE = 0x4,
    MP_CURVE_INVSQUARE = 0x8,
    MP_CURVE_SINE = 0x10,
};
// Capability bits: which curve shapes a parameter's envelopes may use.
enum : std::uint32_t {
    MP_CAPS_CURVE_JUMP = MP_CURVE_JUMP,
    MP_CAPS_CURVE_LINEAR = MP_CURVE_LINEAR,
    MP_CAPS_CURVE_SQUARE = MP_CURVE_SQUARE,
    MP_CAPS_CURVE_INVSQUARE = MP_CURVE_INVSQUARE,
    MP_CAPS_CURVE_SINE = MP_CURVE_SINE,
};
// Segment flags: where a segment's start value comes from.
enum : std::uint32_t {
    MPF_ENVLP_STANDARD = 0x0,
    MPF_ENVLP_BEGIN_CURRENTVAL = 0x1,
    MPF_ENVLP_BEGIN_NEUTRALVAL = 0x2
};
// Parameter index meaning every parameter.
inline constexpr std::uint32_t MPE_ALLPARAMS = 0xFFFFFFFF;

struct ParamInfo {
    ParamType type = MPT_FLOAT;
    std::uint32_t caps = 0;
    float minValue = 0, maxValue = 0, neutralValue = 0;
    char unitText[32] = {};
    char label[32] = {};
};

struct EnvelopeSegment {
    ReferenceTime start = 0;
    ReferenceTime end = 0;
    float startValue = 0;
    float endValue = 0;
    CurveType curve = MP_CURVE_JUMP;
    std::uint32_t flags = MPF_ENVLP_STANDARD;
};

struct IMediaParamInfo : IUnknown {
    virtual HResult GetParamCount(std::uint32_t* count) = 0;
    virtual HResult GetParamInfo(std::uint32_t index, ParamInfo* info) = 0;
    // "label\0unit\0" in task memory (taskFree), followed by one more terminator.
    virtual HResult GetParamText(std::uint32_t index, char** text) = 0;
    virtual HResult GetNumTimeFormats(std::uint32_t* count) = 0;
    virtual HResult GetSupportedTimeFormat(std::uint32_t index, Guid* format) = 0;
    virtual HResult GetCurrentTimeFormat(Guid* format, std::uint32_t* timeData) = 0;

protected:
    ~IMediaParamInfo() = default;
};

struct IMediaParams : IUnknown {
    virtual HResult GetParam(std::uint32_t index, float* value) = 0;
    virtual HResult SetParam(std::uint32_t index, float value) = 0;
    virtual HResult AddEnvelope(std::uint32_t index, std::uint32_t count,
                                const EnvelopeSegment* segments) = 0;
    // Removes the envelope between start and end.
    virtual HResult FlushEnvelope(std::uint32_t index, ReferenceTime start, ReferenceTime end) = 0;
    virtual HResult SetTimeFormat(const Guid& format, std::uint32_t timeData) = 0;

protected:
    ~IMediaParams() = default;
};

}  // namespace lyrovia::com
