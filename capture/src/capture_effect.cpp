/*
 * Passes audio through untouched while copying it to a wave file. Audio arrives either through
 * Process or through ProcessInput followed by ProcessOutput, and both paths end in writeBlock,
 * which starts a file when one is pending and a name is known. flushLocked completes the file and
 * makes the next one pending. Both stream types must be set before audio is taken. Where locks
 * nest, the order is object lock, file lock, name lock; Process normally needs only the last two,
 * so it does not wait for the IMediaObject methods.
 */
#include "capture/src/capture_effect.h"

#include "capture/src/effect_types.h"
#include "platform/com/task_memory.h"
#include "platform/core/little_endian.h"
#include "platform/messages/trace.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace lyrovia::wavetap {

using namespace lyrovia::com;
using messages::trace;

namespace {

constexpr std::uint32_t kStreamFlags = DMO_INPUT_STREAMF_WHOLE_SAMPLES | DMO_INPUT_STREAMF_FIXED_SAMPLE_SIZE;
constexpr ReferenceTime kInputMaxLatency = 30;
constexpr ReferenceTime kLatency = 5;
// Reference time counts units of 100 ns, so the latencies above are 3 and 0.5 microseconds.
constexpr ReferenceTime kUnitsPerSecond = 10'000'000;

// Describes the one automatable parameter, a whole number from 0 to 100. Process moves it along in
// time, but its value is not applied to the audio or to the file.
MediaParamState makeParams() {
    ParamInfo p;
    p.type = MPT_INT;
    p.caps = MP_CAPS_CURVE_JUMP | MP_CAPS_CURVE_LINEAR | MP_CAPS_CURVE_SQUARE | MP_CAPS_CURVE_INVSQUARE |
             MP_CAPS_CURVE_SINE;
    p.minValue = 0;
    p.maxValue = 100;
    p.neutralValue = 0;
    std::strcpy(p.unitText, "units");
    std::strcpy(p.label, "Param1");
    return MediaParamState({p}, {GUID_TIME_REFERENCE});
}

}  // namespace

CaptureEffect::CaptureEffect(ServerModule* module, IUnknown* outer)
    : ObjectBase(module, outer), module_(module), params_(makeParams()) {
    trace("***DMO Class Constructor***");
}

// Completes an open file and gives back a held input buffer even if the host never flushed. The
// lock is taken because flushLocked expects it.
CaptureEffect::~CaptureEffect() {
    std::lock_guard lock(objectLock_);
    flushLocked();
}

// Each cast picks the base subobject that belongs to the interface; returning a bare this would
// hand out the wrong method table for most of them. IPersist is answered with IPersistStream,
// which extends it. No reference is added here.
void* CaptureEffect::findInterface(const Guid& iid) {
    if (iid == IID_IMediaObject) return static_cast<IMediaObject*>(this);
    if (iid == IID_IMediaObjectInPlace) return static_cast<IMediaObjectInPlace*>(this);
    if (iid == IID_IMediaParamInfo) return static_cast<IMediaParamInfo*>(this);
    if (iid == IID_IMediaParams) return static_cast<IMediaParams*>(this);
    if (iid == IID_IPersistStream || iid == IID_IPersist) return static_cast<IPersistStream*>(this);
    if (iid == IID_ISpecifyPropertyPages) return static_cast<ISpecifyPropertyPages*>(this);
    if (iid == IID_ICaptureParams) return static_cast<ICaptureParams*>(this);
    return nullptr;
}

// ---- streams and types ----

HResult CaptureEffect::GetStreamCount(std::uint32_t* inputStreams, std::uint32_t* outputStreams) {
    if (!inputStreams || !outputStreams) return E_POINTER;
    *inputStreams = *outputStreams = 1;
    return S_OK;
}

HResult CaptureEffect::GetInputStreamInfo(std::uint32_t stream, std::uint32_t* flags) {
    if (stream != 0) return DMO_E_INVALIDSTREAMINDEX;
    if (!flags) return E_POINTER;
    *flags = kStreamFlags;
    return S_OK;
}

HResult CaptureEffect::GetOutputStreamInfo(std::uint32_t stream, std::uint32_t* flags) {
    if (stream != 0) return DMO_E_INVALIDSTREAMINDEX;
    if (!flags) return E_POINTER;
    *flags = DMO_OUTPUT_STREAMF_WHOLE_SAMPLES | DMO_OUTPUT_STREAMF_FIXED_SAMPLE_SIZE;
    return S_OK;
}

HResult CaptureEffect::GetInputType(std::uint32_t stream, std::uint32_t index, MediaType* type) {
    std::lock_guard lock(objectLock_);
    if (stream != 0) return DMO_E_INVALIDSTREAMINDEX;
    // Copying a media type can allocate, and an exception must not cross a COM method, so it
    // becomes a result code. The output type, if set, goes along so that the offer can take it
    // into account; GetOutputType does the same with the input type.
    try {
        return preferredMediaType(index, output_ ? &*output_ : nullptr, type);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HResult CaptureEffect::GetOutputType(std::uint32_t stream, std::uint32_t index, MediaType* type) {
    std::lock_guard lock(objectLock_);
    if (stream != 0) return DMO_E_INVALIDSTREAMINDEX;
    try {
        return preferredMediaType(index, input_ ? &*input_ : nullptr, type);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Shared by both directions. A new type is checked against the one set on the opposite stream, and
// the slot changes only after that check passes.
HResult CaptureEffect::setType(bool input, std::uint32_t stream, const MediaType* type, std::uint32_t flags) {
    std::lock_guard lock(objectLock_);
    if (stream != 0) return DMO_E_INVALIDSTREAMINDEX;
    auto& slot = input ? input_ : output_;
    const auto& other = input ? output_ : input_;
    // Handled before the null check, because a host that clears a type has none to pass.
    if (flags & DMO_SET_TYPEF_CLEAR) {
        slot.reset();
        return S_OK;
    }
    if (!type) return E_POINTER;
    HResult hr = checkMediaType(*type, other ? &*other : nullptr);
    // A test-only call ends here with the verdict, good or bad, and stores nothing.
    if (failed(hr) || (flags & DMO_SET_TYPEF_TEST_ONLY)) return hr;
    try {
        slot = *type;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Relies on checkMediaType to have refused format bytes that cannot be parsed. Only the input
    // format is kept: sizes, durations and the wave file are all worked out from it.
    if (input) inputFormat_ = *WaveFormat::fromBytes(type->format.data(), type->format.size());
    return S_OK;
}

HResult CaptureEffect::SetInputType(std::uint32_t stream, const MediaType* type, std::uint32_t flags) {
    return setType(true, stream, type, flags);
}

HResult CaptureEffect::SetOutputType(std::uint32_t stream, const MediaType* type, std::uint32_t flags) {
    return setType(false, stream, type, flags);
}

HResult CaptureEffect::GetInputCurrentType(std::uint32_t stream, MediaType* type) {
    std::lock_guard lock(objectLock_);
    if (stream != 0) return DMO_E_INVALIDSTREAMINDEX;
    if (!type) return E_POINTER;
    if (!input_) return DMO_E_TYPE_NOT_SET;
    try {
        *type = *input_;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HResult CaptureEffect::GetOutputCurrentType(std::uint32_t stream, MediaType* type) {
    std::lock_guard lock(objectLock_);
    if (stream != 0) return DMO_E_INVALIDSTREAMINDEX;
    if (!type) return E_POINTER;
    if (!output_) return DMO_E_TYPE_NOT_SET;
    try {
        *type = *output_;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HResult CaptureEffect::GetInputSizeInfo(std::uint32_t stream, std::uint32_t* size,
                                        std::uint32_t* maxLookahead, std::uint32_t* alignment) {
    std::lock_guard lock(objectLock_);
    if (stream != 0) return DMO_E_INVALIDSTREAMINDEX;
    if (!size || !maxLookahead || !alignment) return E_POINTER;
    // The size reported is one frame: 16 bits times 2 channels, divided by 8, is 4 bytes.
    if (!typesSet()) return DMO_E_TYPE_NOT_SET;
    *size = std::uint32_t(inputFormat_.bitsPerSample) * inputFormat_.channels / 8;
    *maxLookahead = 0;
    *alignment = 1;
    return S_OK;
}

HResult CaptureEffect::GetOutputSizeInfo(std::uint32_t stream, std::uint32_t* size,
                                         std::uint32_t* alignment) {
    std::lock_guard lock(objectLock_);
    if (stream != 0) return DMO_E_INVALIDSTREAMINDEX;
    if (!size || !alignment) return E_POINTER;
    if (!typesSet()) return DMO_E_TYPE_NOT_SET;
    *size = std::uint32_t(inputFormat_.bitsPerSample) * inputFormat_.channels / 8;
    *alignment = 1;
    return S_OK;
}

HResult CaptureEffect::GetInputMaxLatency(std::uint32_t stream, ReferenceTime* latency) {
    if (stream != 0) return DMO_E_INVALIDSTREAMINDEX;
    if (!latency) return E_POINTER;
    *latency = kInputMaxLatency;
    return S_OK;
}

HResult CaptureEffect::SetInputMaxLatency(std::uint32_t, ReferenceTime) { return E_NOTIMPL; }

// ---- streaming ----

HResult CaptureEffect::allocateLocked() {
    // No memory is reserved here. The flag records that the types were in place, which lets
    // Process skip the object lock from then on.
    if (!typesSet()) return DMO_E_TYPE_NOT_SET;
    resourcesAllocated_ = true;
    return S_OK;
}

HResult CaptureEffect::AllocateStreamingResources() {
    std::lock_guard lock(objectLock_);
    return allocateLocked();
}

// Flushes only if resources were allocated, so a second call does nothing.
HResult CaptureEffect::FreeStreamingResources() {
    std::lock_guard lock(objectLock_);
    if (resourcesAllocated_) {
        flushLocked();
        resourcesAllocated_ = false;
    }
    return S_OK;
}

// Gives back the reference that ProcessInput took. Audio still held is dropped, not written to the
// file.
void CaptureEffect::releaseHeldInput() {
    if (held_.buffer) held_.buffer->Release();
    held_ = {};
}

// The caller holds the object lock. Unlike writeBlock, this waits for the file lock, so a block
// being written is finished before the file is closed.
void CaptureEffect::flushLocked() {
    releaseHeldInput();
    {
        std::lock_guard file(fileLock_);
        file_.close();
        // The next block opens a file again, under whatever name is set by then.
        newFilePending_ = true;
        // Under the file lock: a block written right after the close must leave the effect unflushed,
        // or the file it starts would never be completed by the next flush.
        flushed_ = true;
    }
}

HResult CaptureEffect::Flush() {
    std::lock_guard lock(objectLock_);
    if (!typesSet()) return DMO_E_TYPE_NOT_SET;
    // A flush with nothing new since the last one must not end a file that was never begun again.
    if (!flushed_) flushLocked();
    return S_OK;
}

HResult CaptureEffect::Discontinuity(std::uint32_t stream) {
    std::lock_guard lock(objectLock_);
    if (stream != 0) return DMO_E_INVALIDSTREAMINDEX;
    // A held input buffer is the only audio kept between calls, so without one there is nothing to
    // finish.
    return held_.buffer ? DMO_E_NOTACCEPTING : S_OK;
}

HResult CaptureEffect::GetInputStatus(std::uint32_t stream, std::uint32_t* flags) {
    std::lock_guard lock(objectLock_);
    if (stream != 0) return DMO_E_INVALIDSTREAMINDEX;
    if (!flags) return E_POINTER;
    *flags = held_.buffer ? 0u : std::uint32_t(DMO_INPUT_STATUSF_ACCEPT_DATA);
    return S_OK;
}

// Holds one buffer at a time by reference, without copying it, so its bytes must stay valid until
// ProcessOutput has drained them. Nothing reaches the file until then.
HResult CaptureEffect::ProcessInput(std::uint32_t stream, IMediaBuffer* buffer, std::uint32_t flags,
                                    ReferenceTime timestamp, ReferenceTime) {
    std::lock_guard lock(objectLock_);
    if (stream != 0) return DMO_E_INVALIDSTREAMINDEX;
    if (!buffer) return E_POINTER;
    if (!resourcesAllocated_) {
        HResult hr = allocateLocked();
        if (failed(hr)) return hr;
    }
    if (held_.buffer) return DMO_E_NOTACCEPTING;
    std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
    HResult hr = buffer->GetBufferAndLength(&data, &length);
    if (failed(hr)) return hr;
    // Taken only after the buffer's data could be read, so the failing returns above leave no
    // reference behind.
    buffer->AddRef();
    held_.buffer = buffer;
    held_.data = data;
    // A buffer without data counts as empty; the next ProcessOutput with an output buffer simply
    // releases it.
    held_.left = data ? length : 0;
    held_.hasTime = (flags & DMO_INPUT_DATA_BUFFERF_TIME) != 0;
    held_.time = held_.hasTime ? timestamp : 0;
    // Nothing is written yet, but a Flush from here on must run in order to drop the held buffer.
    flushed_ = false;
    return S_OK;
}

// Appends as much held audio as fits behind what the output buffer already contains and writes the
// same bytes to the file. The rest waits for the next call. What writeBlock returns is ignored, so
// trouble with the file does not stop the audio.
HResult CaptureEffect::ProcessOutput(std::uint32_t flags, std::uint32_t bufferCount,
                                     OutputDataBuffer* buffers, std::uint32_t* status) {
    std::lock_guard lock(objectLock_);
    if (flags & ~DMO_PROCESS_OUTPUT_DISCARD_WHEN_NO_BUFFER) return E_INVALIDARG;
    if (bufferCount != 1) return E_INVALIDARG;
    if (!buffers) return E_POINTER;
    if (status) *status = 0;
    OutputDataBuffer& out = buffers[0];
    out.status = 0;
    if (!held_.buffer) return S_FALSE;
    if (!out.buffer) {
        if (!(flags & DMO_PROCESS_OUTPUT_DISCARD_WHEN_NO_BUFFER)) return E_POINTER;
        // The host drops this output; the audio still belongs in the file.
        writeBlock(held_.data, held_.left);
        releaseHeldInput();
        return S_OK;
    }

    std::uint8_t* outData = nullptr;
    std::uint32_t outLength = 0, outMax = 0;
    HResult hr = out.buffer->GetBufferAndLength(&outData, &outLength);
    if (succeeded(hr)) hr = out.buffer->GetMaxLength(&outMax);
    if (failed(hr)) return hr;
    // Must come before the subtraction below, which is unsigned and would wrap to a huge size if
    // the length exceeded the maximum.
    if (outLength > outMax || (!outData && outMax)) return E_INVALIDARG;

    // With 1000 bytes held and an output of 500 that already has 100, n is 400 and 600 stay held.
    // A full output gives 0, and the call then just reports that more is waiting.
    const std::uint32_t n = std::min(held_.left, outMax - outLength);
    if (n) {
        std::memcpy(outData + outLength, held_.data, n);
        writeBlock(held_.data, n);
        out.buffer->SetLength(outLength + n);
    }
    if (held_.hasTime) {
        // For 17,640 bytes at 176,400 bytes a second this gives 1,000,000 units, a tenth of a
        // second. The widening comes before the multiplication, since the product passes 32 bits
        // from 430 bytes on. A rate of 0 gives a duration of 0 instead of a division by zero.
        const ReferenceTime duration = inputFormat_.avgBytesPerSec
                                           ? ReferenceTime(n) * kUnitsPerSecond / inputFormat_.avgBytesPerSec
                                           : 0;
        out.status |= DMO_OUTPUT_DATA_BUFFERF_TIME | DMO_OUTPUT_DATA_BUFFERF_TIMELENGTH;
        out.timestamp = held_.time;
        out.timelength = duration;
        // The next piece of the same input is stamped where this one ends.
        held_.time += duration;
    }
    if (n == held_.left) {
        releaseHeldInput();
    } else {
        out.status |= DMO_OUTPUT_DATA_BUFFERF_INCOMPLETE;
        held_.data += n;
        held_.left -= n;
    }
    return S_OK;
}

// Lets the host hold the object lock across several calls. Locks nest: two calls with true need
// two with false, from the same thread.
HResult CaptureEffect::Lock(bool lock) {
    if (lock) {
        objectLock_.lock();
        // The owner is noted at the first level only; until the last is undone, no other thread
        // can get past the line above.
        if (hostLocks_++ == 0) hostLockOwner_ = std::this_thread::get_id();
        return S_OK;
    }
    // Undoing a lock this thread never took would corrupt the mutex; refuse it instead.
    if (!objectLock_.try_lock()) return E_UNEXPECTED;
    HResult hr = E_UNEXPECTED;
    if (hostLocks_ > 0 && hostLockOwner_ == std::this_thread::get_id()) {
        --hostLocks_;
        objectLock_.unlock();
        hr = S_OK;
    }
    objectLock_.unlock();
    return hr;
}

// Returns S_OK only if the block went into the file. S_FALSE covers a busy lock, a missing name
// and a file that is not open; it is still a success code, so the host's audio carries on.
HResult CaptureEffect::writeBlock(const std::uint8_t* data, std::uint32_t size) {
    // The render thread must not wait while another thread closes a file, so a block that meets a
    // held lock is left out of the recording.
    std::unique_lock file(fileLock_, std::try_to_lock);
    if (!file.owns_lock()) return S_FALSE;
    // Done before the attempt to start a file. If that attempt fails, the next Flush must still do
    // its work, because only that makes a new file pending again.
    flushed_.store(false, std::memory_order_relaxed);
    if (newFilePending_) {
        // The name is copied so that the name lock is free again before the file is opened, and
        // SetAllParameters never waits for that.
        char name[kMaxFileNameLength + 1];
        bool named;
        {
            std::lock_guard nameLock(nameLock_);
            std::memcpy(name, fileName_, sizeof name);
            named = nameSet_;
        }
        // An empty name (as the property page leaves it) names no file: wait for a real one.
        if (!named || name[0] == '\0') return S_FALSE;
        trace("InitiateWaveFile");
        newFilePending_ = false;
        // A file that cannot be created is not tried again before the next flush.
        if (!file_.start(name, inputFormat_)) return S_FALSE;
    }
    if (!file_.isOpen() || !file_.write(data, size)) return S_FALSE;
    return S_OK;
}

// ---- in place ----

HResult CaptureEffect::Process(std::uint32_t size, std::uint8_t* data, ReferenceTime start, std::uint32_t) {
    // Only the first block has to take the object lock; once the flag is seen, this check costs a
    // single atomic load.
    if (!resourcesAllocated_.load(std::memory_order_acquire)) {
        HResult hr = AllocateStreamingResources();
        if (failed(hr)) return hr;
    }
    // An empty block may come with a null pointer.
    if (!data && size) return E_POINTER;
    params_.updateToTime(start);
    return writeBlock(data, size);
}

// The copy gets the types, the parameter state and the file name, but not the open file, held
// input or allocated resources. The caller's pointer stays null until everything has succeeded; on
// an early return, created releases the half-made object.
HResult CaptureEffect::Clone(IMediaObjectInPlace** copy) {
    if (!copy) return E_POINTER;
    *copy = nullptr;
    ComPtr<IMediaObjectInPlace> created;
    HResult hr = createObject<CaptureEffect>(module_, nullptr, IID_IMediaObjectInPlace, created.putVoid());
    if (failed(hr)) return hr;
    auto* other = static_cast<CaptureEffect*>(created.get());
    {
        std::lock_guard lock(objectLock_);
        // The new object has no types yet, so the input goes in unopposed and the output is then
        // checked against it. Its lock is taken inside ours, which cannot deadlock because no
        // other thread knows the object yet.
        if (input_ && failed(hr = other->SetInputType(0, &*input_, 0))) return hr;
        if (output_ && failed(hr = other->SetOutputType(0, &*output_, 0))) return hr;
        try {
            other->params_ = params_;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }
    CaptureParams block;
    GetAllParameters(&block);
    // This marks the copy as named even if no name was ever set here; writeBlock's check for an
    // empty name keeps it from starting a file.
    other->SetAllParameters(&block);
    *copy = created.detach();
    return S_OK;
}

HResult CaptureEffect::GetLatency(ReferenceTime* latency) {
    if (!latency) return E_POINTER;
    *latency = kLatency;
    return S_OK;
}

// ---- media parameter ----

HResult CaptureEffect::GetParamCount(std::uint32_t* count) {
    if (!count) return E_POINTER;
    *count = params_.count();
    return S_OK;
}
// This and the methods down to SetTimeFormat pass their arguments on unchecked, and params_
// decides the result.
HResult CaptureEffect::GetParamInfo(std::uint32_t index, ParamInfo* info) {
    return params_.getInfo(index, info);
}
HResult CaptureEffect::GetParamText(std::uint32_t index, char** text) { return params_.getText(index, text); }
HResult CaptureEffect::GetNumTimeFormats(std::uint32_t* count) { return params_.numTimeFormats(count); }
HResult CaptureEffect::GetSupportedTimeFormat(std::uint32_t index, Guid* format) {
    return params_.supportedTimeFormat(index, format);
}
HResult CaptureEffect::GetCurrentTimeFormat(Guid* format, std::uint32_t* timeData) {
    return params_.currentTimeFormat(format, timeData);
}
HResult CaptureEffect::GetParam(std::uint32_t index, float* value) { return params_.getParam(index, value); }
HResult CaptureEffect::SetParam(std::uint32_t index, float value) { return params_.setParam(index, value); }
HResult CaptureEffect::AddEnvelope(std::uint32_t index, std::uint32_t count,
                                   const EnvelopeSegment* segments) {
    return params_.addEnvelope(index, count, segments);
}
HResult CaptureEffect::FlushEnvelope(std::uint32_t index, ReferenceTime start, ReferenceTime end) {
    return params_.flushEnvelope(index, start, end);
}
HResult CaptureEffect::SetTimeFormat(const Guid& format, std::uint32_t timeData) {
    return params_.setTimeFormat(format, timeData);
}

// ---- persistence ----

HResult CaptureEffect::GetClassID(Guid* clsid) {
    if (!clsid) return E_POINTER;
    *clsid = CLSID_Wavetap;
    return S_OK;
}

// Both answers are success codes, so callers must compare with S_OK instead of testing for
// failure.
HResult CaptureEffect::IsDirty() { return dirty_ ? S_OK : S_FALSE; }

// Expects 264 bytes: a 4-byte little-endian value, then the 260-byte name. A short read fails
// before any setting has changed.
HResult CaptureEffect::Load(IStream* stream) {
    if (!stream) return E_POINTER;
    std::uint8_t bytes[kCaptureParamsSize];
    std::uint32_t read = 0;
    HResult hr = stream->Read(bytes, kCaptureParamsSize, &read);
    if (failed(hr) || read < kCaptureParamsSize) return E_FAIL;
    CaptureParams block;
    block.reserved = readLe32(bytes);
    std::memcpy(block.fileName, bytes + 4, sizeof block.fileName);
    SetAllParameters(&block);
    // Must follow SetAllParameters, which marks the effect as changed.
    dirty_ = false;
    return S_OK;
}

HResult CaptureEffect::Save(IStream* stream, bool clearDirty) {
    if (!stream) return E_POINTER;
    CaptureParams block;
    GetAllParameters(&block);
    std::uint8_t bytes[kCaptureParamsSize];
    writeLe32(bytes, block.reserved);
    std::memcpy(bytes + 4, block.fileName, sizeof block.fileName);
    std::uint32_t written = 0;
    HResult hr = stream->Write(bytes, kCaptureParamsSize, &written);
    if (failed(hr) || written < kCaptureParamsSize) return E_FAIL;
    // Only after a complete write, so a failed save leaves the changes marked as unsaved.
    if (clearDirty) dirty_ = false;
    return S_OK;
}

HResult CaptureEffect::GetSizeMax(std::uint64_t* size) {
    if (!size) return E_POINTER;
    *size = kCaptureParamsSize;
    return S_OK;
}

// ---- property page ----

HResult CaptureEffect::GetPages(CountedGuids* pages) {
    if (!pages) return E_POINTER;
    // Set before the allocation, so that a failure leaves an empty list. On success the array
    // belongs to the caller, who frees it with the task allocator.
    pages->count = 0;
    pages->elements = static_cast<Guid*>(taskAlloc(sizeof(Guid)));
    if (!pages->elements) return E_OUTOFMEMORY;
    pages->elements[0] = CLSID_WavetapPropertyPage;
    pages->count = 1;
    return S_OK;
}

// ---- parameters ----

HResult CaptureEffect::SetAllParameters(const CaptureParams* params) {
    if (!params) return E_POINTER;
    // The block's name may fill all 260 bytes without a terminator; never read past it.
    const std::size_t length =
        std::min<std::size_t>(strnlen(params->fileName, sizeof params->fileName), kMaxFileNameLength);
    // Prepared outside the lock, which then covers only a short copy and no tracing. A name of 260
    // characters without a terminator is cut to 255, with the zero at index 255.
    char name[kMaxFileNameLength + 1];
    std::memcpy(name, params->fileName, length);
    name[length] = '\0';
    trace("***DMO Parameter Set***");
    {
        std::lock_guard lock(nameLock_);
        dirty_ = true;
        std::memcpy(fileName_, name, sizeof fileName_);
        nameSet_ = true;
    }
    trace(name);
    return S_OK;
}

HResult CaptureEffect::GetAllParameters(CaptureParams* params) {
    // Clearing the whole block first gives reserved its 0 and zeroes the part of the 260 bytes
    // that the stored name does not cover.
    if (!params) return E_POINTER;
    *params = CaptureParams{};
    std::lock_guard lock(nameLock_);
    std::memcpy(params->fileName, fileName_, sizeof fileName_);
    return S_OK;
}

}  // namespace lyrovia::wavetap
