/*
 * Keeps each parameter's current value beside its list of envelope segments, both indexed like
 * info_. Control calls check their input, then change values or segments under mutex_.
 * updateToTime later works out what the segments give at a time and writes it into values_, where
 * getParam reads it, so a value set directly lasts until a started segment overwrites it.
 */
#include "platform/com/media_param_state.h"

#include "platform/com/task_memory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace lyrovia::com {

namespace {

// A jump or a segment without length gives its end value at once, which also keeps the division
// below away from zero. Otherwise the elapsed fraction is bent by the curve: going from 0 to 10,
// the halfway point is 5 for linear, 2.5 for square, about 7.07 for inverse square and 5 for sine.
float curveValue(const EnvelopeSegment& s, ReferenceTime t) {
    if (s.curve == MP_CURVE_JUMP || s.end <= s.start) return s.endValue;
    double x = double(t - s.start) / double(s.end - s.start);
    x = std::clamp(x, 0.0, 1.0);
    double shape = x;
    switch (s.curve) {
    case MP_CURVE_SQUARE:
        shape = x * x;
        break;
    case MP_CURVE_INVSQUARE:
        shape = std::sqrt(x);
        break;
    case MP_CURVE_SINE:
        // The rise of a sine from -90 to +90 degrees, rescaled from -1..1 to 0..1. It is flat at
        // both ends: x = 0.25 gives about 0.146.
        shape = (std::sin(x * std::numbers::pi - std::numbers::pi / 2) + 1) / 2;
        break;
    default:
        break;
    }
    return float(s.startValue + (s.endValue - s.startValue) * shape);
}

}  // namespace

MediaParamState::MediaParamState(std::vector<ParamInfo> params, std::vector<Guid> timeFormats)
    : info_(std::move(params)), timeFormats_(std::move(timeFormats)) {
    values_.reserve(info_.size());
    for (const auto& p : info_)
        values_.push_back(p.neutralValue);
    envelopes_.resize(info_.size());
    if (!timeFormats_.empty()) timeFormat_ = timeFormats_.front();
}

MediaParamState::MediaParamState(const MediaParamState& other) { *this = other; }

MediaParamState& MediaParamState::operator=(const MediaParamState& other) {
    if (this == &other) return *this;
    // Taking both locks together avoids deadlock when two threads assign in opposite directions.
    // The self test above is needed because the same mutex must not be locked twice.
    std::scoped_lock lock(mutex_, other.mutex_);
    info_ = other.info_;
    timeFormats_ = other.timeFormats_;
    values_ = other.values_;
    envelopes_ = other.envelopes_;
    timeFormat_ = other.timeFormat_;
    timeData_ = other.timeData_;
    return *this;
}

HResult MediaParamState::getInfo(std::uint32_t index, ParamInfo* info) const {
    if (!info) return E_POINTER;
    if (index >= count()) return E_INVALIDARG;
    *info = info_[index];
    return S_OK;
}

HResult MediaParamState::getText(std::uint32_t index, char** text) const {
    if (!text) return E_POINTER;
    *text = nullptr;
    if (index >= count()) return E_INVALIDARG;
    const ParamInfo& p = info_[index];
    // Bounded lengths, since a label or unit may fill its array and leave no terminator.
    const std::size_t label = strnlen(p.label, sizeof p.label), unit = strnlen(p.unitText, sizeof p.unitText);
    // Room for a terminator after each string and one more to close the list: "Gain" and "dB" take
    // 4 + 2 + 3 = 9 bytes.
    auto* out = static_cast<char*>(taskAlloc(label + unit + 3));
    if (!out) return E_OUTOFMEMORY;
    std::memcpy(out, p.label, label);
    out[label] = '\0';
    std::memcpy(out + label + 1, p.unitText, unit);
    out[label + 1 + unit] = '\0';
    out[label + 2 + unit] = '\0';
    *text = out;
    return S_OK;
}

HResult MediaParamState::numTimeFormats(std::uint32_t* n) const {
    if (!n) return E_POINTER;
    *n = std::uint32_t(timeFormats_.size());
    return S_OK;
}

HResult MediaParamState::supportedTimeFormat(std::uint32_t index, Guid* format) const {
    if (!format) return E_POINTER;
    if (index >= timeFormats_.size()) return E_INVALIDARG;
    *format = timeFormats_[index];
    return S_OK;
}

HResult MediaParamState::currentTimeFormat(Guid* format, std::uint32_t* timeData) const {
    if (!format || !timeData) return E_POINTER;
    std::lock_guard lock(mutex_);
    *format = timeFormat_;
    *timeData = timeData_;
    return S_OK;
}

float MediaParamState::clamp(std::uint32_t index, float value) const {
    return std::clamp(value, info_[index].minValue, info_[index].maxValue);
}

HResult MediaParamState::getParam(std::uint32_t index, float* value) const {
    if (!value) return E_POINTER;
    if (index >= count()) return E_INVALIDARG;
    std::lock_guard lock(mutex_);
    *value = values_[index];
    return S_OK;
}

HResult MediaParamState::setParam(std::uint32_t index, float value) {
    if (index >= count()) return E_INVALIDARG;
    // NaN needs its own test because both comparisons are false for it.
    if (std::isnan(value) || value < info_[index].minValue || value > info_[index].maxValue)
        return E_INVALIDARG;
    std::lock_guard lock(mutex_);
    values_[index] = value;
    return S_OK;
}

// The caller holds mutex_ and has checked index. Every segment is checked before the first is
// added, so a bad one leaves this envelope as it was.
HResult MediaParamState::addOne(std::uint32_t index, std::uint32_t n, const EnvelopeSegment* segments) {
    const std::uint32_t allowed = info_[index].caps;
    for (std::uint32_t i = 0; i < n; ++i) {
        const EnvelopeSegment& s = segments[i];
        if (s.end < s.start || !(s.curve & allowed) || std::isnan(s.startValue) || std::isnan(s.endValue))
            return E_INVALIDARG;
    }
    auto& env = envelopes_[index];
    for (std::uint32_t i = 0; i < n; ++i) {
        EnvelopeSegment s = segments[i];
        // The current value is read when the segment is added, not when it starts.
        if (s.flags & MPF_ENVLP_BEGIN_CURRENTVAL)
            s.startValue = values_[index];
        else if (s.flags & MPF_ENVLP_BEGIN_NEUTRALVAL)
            s.startValue = info_[index].neutralValue;
        s.startValue = clamp(index, s.startValue);
        s.endValue = clamp(index, s.endValue);
        env.push_back(s);
    }
    // updateToTime stops at the first segment that starts too late, so the list must be ordered by
    // start. A stable sort keeps equal starts in the order they were added, and the later one
    // wins.
    std::stable_sort(env.begin(), env.end(),
                     [](const EnvelopeSegment& a, const EnvelopeSegment& b) { return a.start < b.start; });
    return S_OK;
}

HResult MediaParamState::addEnvelope(std::uint32_t index, std::uint32_t n, const EnvelopeSegment* segments) {
    if (n && !segments) return E_POINTER;
    if (index != MPE_ALLPARAMS && index >= count()) return E_INVALIDARG;
    std::lock_guard lock(mutex_);
    try {
        if (index != MPE_ALLPARAMS) return addOne(index, n, segments);
        for (std::uint32_t i = 0; i < count(); ++i) {
            HResult hr = addOne(i, n, segments);
            if (failed(hr)) return hr;
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HResult MediaParamState::flushEnvelope(std::uint32_t index, ReferenceTime start, ReferenceTime end) {
    if (index != MPE_ALLPARAMS && index >= count()) return E_INVALIDARG;
    if (end < start) return E_INVALIDARG;
    std::lock_guard lock(mutex_);
    for (std::uint32_t i = 0; i < count(); ++i) {
        if (index != MPE_ALLPARAMS && i != index) continue;
        auto& env = envelopes_[i];
        // Segments go whole even when they only partly overlap: flushing 50 to 60 removes one
        // running from 0 to 100, while one ending exactly at 50 stays.
        std::erase_if(env, [&](const EnvelopeSegment& s) { return s.start < end && s.end > start; });
    }
    return S_OK;
}

HResult MediaParamState::setTimeFormat(const Guid& format, std::uint32_t timeData) {
    if (std::find(timeFormats_.begin(), timeFormats_.end(), format) == timeFormats_.end())
        return E_INVALIDARG;
    std::lock_guard lock(mutex_);
    timeFormat_ = format;
    timeData_ = timeData;
    return S_OK;
}

void MediaParamState::updateToTime(ReferenceTime time) {
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) return;
    for (std::size_t i = 0; i < envelopes_.size(); ++i) {
        auto& env = envelopes_[i];
        // Each started segment overwrites the one before, so the last to start decides. A linear
        // rise from 0 to 1 over times 0 to 100 gives 0.5 at 50; at 150 it gives 1 and is dropped,
        // and the value stays at 1.
        for (const auto& s : env) {
            if (s.start > time) break;
            values_[i] = curveValue(s, time);
        }
        // Segments that are over have given their end value; dropping them keeps later blocks short.
        std::erase_if(env, [time](const EnvelopeSegment& s) { return s.end <= time; });
    }
}

}  // namespace lyrovia::com
