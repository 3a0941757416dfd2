// The values and envelopes behind a media object's parameters, with the rules every such object shares:
// values stay within their range, envelope segments are kept in time order, and bringing the state to a
// time applies the segment in force then (or the end value of the last one passed).
//
// Control-side calls lock a mutex and may allocate. updateToTime is for the real-time path: it never
// waits (when the control side holds the state it leaves the values as they are for this block) and
// never allocates.
#pragma once

#include "platform/com/media_params.h"

#include <mutex>
#include <vector>

namespace lyrovia::com {

class MediaParamState {
public:
    MediaParamState() = default;
    explicit MediaParamState(std::vector<ParamInfo> params,
                             std::vector<Guid> timeFormats = {GUID_TIME_REFERENCE});
    MediaParamState(const MediaParamState& other);
    MediaParamState& operator=(const MediaParamState& other);

    std::uint32_t count() const { return std::uint32_t(info_.size()); }
    HResult getInfo(std::uint32_t index, ParamInfo* info) const;
    HResult getText(std::uint32_t index, char** text) const;
    HResult numTimeFormats(std::uint32_t* count) const;
    HResult supportedTimeFormat(std::uint32_t index, Guid* format) const;
    HResult currentTimeFormat(Guid* format, std::uint32_t* timeData) const;

    HResult getParam(std::uint32_t index, float* value) const;
    HResult setParam(std::uint32_t index, float value);
    HResult addEnvelope(std::uint32_t index, std::uint32_t count, const EnvelopeSegment* segments);
    HResult flushEnvelope(std::uint32_t index, ReferenceTime start, ReferenceTime end);
    HResult setTimeFormat(const Guid& format, std::uint32_t timeData);

    // Real-time safe.
    void updateToTime(ReferenceTime time);

private:
    float clamp(std::uint32_t index, float value) const;
    HResult addOne(std::uint32_t index, std::uint32_t count, const EnvelopeSegment* segments);

    mutable std::mutex mutex_;
    std::vector<ParamInfo> info_;
    std::vector<Guid> timeFormats_;
    std::vector<float> values_;
    std::vector<std::vector<EnvelopeSegment>> envelopes_;
    Guid timeFormat_ = GUID_TIME_REFERENCE;
    std::uint32_t timeData_ = 0;
};

}  // namespace lyrovia::com
