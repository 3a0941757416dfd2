// The capture effect object: negotiates one uncompressed audio type, passes every block through
// unchanged and writes it to the wave file named by its parameters.
//
// Locks: the object lock serialises the IMediaObject methods (as every media object does); the name
// lock guards the file name and is held only to copy it; the file lock guards the open file between
// the render thread (which only ever tries it, so it never waits: a block that meets a flush in
// progress passes unwritten) and the control side's flushes.
#pragma once

#include "capture/src/capture_file.h"
#include "platform/com/media_object.h"
#include "platform/com/media_param_state.h"
#include "platform/com/media_params.h"
#include "platform/com/object_base.h"
#include "platform/com/persist.h"
#include "platform/com/property_page.h"
#include "wavetap/wavetap.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace lyrovia::wavetap {

class CaptureEffect final : public com::ObjectBase,
                            public com::IMediaObject,
                            public com::IMediaObjectInPlace,
                            public com::IMediaParamInfo,
                            public com::IMediaParams,
                            public com::IPersistStream,
                            public com::ISpecifyPropertyPages,
                            public ICaptureParams {
public:
    CaptureEffect(com::ServerModule* module, com::IUnknown* outer);
    ~CaptureEffect() override;

    LYROVIA_COM_DELEGATING_UNKNOWN

    // IMediaObject
    com::HResult GetStreamCount(std::uint32_t* inputStreams, std::uint32_t* outputStreams) override;
    com::HResult GetInputStreamInfo(std::uint32_t stream, std::uint32_t* flags) override;
    com::HResult GetOutputStreamInfo(std::uint32_t stream, std::uint32_t* flags) override;
    com::HResult GetInputType(std::uint32_t stream, std::uint32_t index, com::MediaType* type) override;
    com::HResult GetOutputType(std::uint32_t stream, std::uint32_t index, com::MediaType* type) override;
    com::HResult SetInputType(std::uint32_t stream, const com::MediaType* type, std::uint32_t flags) override;
    com::HResult SetOutputType(std::uint32_t stream, const com::MediaType* type,
                               std::uint32_t flags) override;
    com::HResult GetInputCurrentType(std::uint32_t stream, com::MediaType* type) override;
    com::HResult GetOutputCurrentType(std::uint32_t stream, com::MediaType* type) override;
    com::HResult GetInputSizeInfo(std::uint32_t stream, std::uint32_t* size, std::uint32_t* maxLookahead,
                                  std::uint32_t* alignment) override;
    com::HResult GetOutputSizeInfo(std::uint32_t stream, std::uint32_t* size,
                                   std::uint32_t* alignment) override;
    com::HResult GetInputMaxLatency(std::uint32_t stream, com::ReferenceTime* latency) override;
    com::HResult SetInputMaxLatency(std::uint32_t stream, com::ReferenceTime latency) override;
    com::HResult Flush() override;
    com::HResult Discontinuity(std::uint32_t stream) override;
    com::HResult AllocateStreamingResources() override;
    com::HResult FreeStreamingResources() override;
    com::HResult GetInputStatus(std::uint32_t stream, std::uint32_t* flags) override;
    com::HResult ProcessInput(std::uint32_t stream, com::IMediaBuffer* buffer, std::uint32_t flags,
                              com::ReferenceTime timestamp, com::ReferenceTime timelength) override;
    com::HResult ProcessOutput(std::uint32_t flags, std::uint32_t bufferCount, com::OutputDataBuffer* buffers,
                               std::uint32_t* status) override;
    com::HResult Lock(bool lock) override;

    // IMediaObjectInPlace
    com::HResult Process(std::uint32_t size, std::uint8_t* data, com::ReferenceTime start,
                         std::uint32_t flags) override;
    com::HResult Clone(com::IMediaObjectInPlace** copy) override;
    com::HResult GetLatency(com::ReferenceTime* latency) override;

    // IMediaParamInfo
    com::HResult GetParamCount(std::uint32_t* count) override;
    com::HResult GetParamInfo(std::uint32_t index, com::ParamInfo* info) override;
    com::HResult GetParamText(std::uint32_t index, char** text) override;
    com::HResult GetNumTimeFormats(std::uint32_t* count) override;
    com::HResult GetSupportedTimeFormat(std::uint32_t index, com::Guid* format) override;
    com::HResult GetCurrentTimeFormat(com::Guid* format, std::uint32_t* timeData) override;

    // IMediaParams
    com::HResult GetParam(std::uint32_t index, float* value) override;
    com::HResult SetParam(std::uint32_t index, float value) override;
    com::HResult AddEnvelope(std::uint32_t index, std::uint32_t count,
                             const com::EnvelopeSegment* segments) override;
    com::HResult FlushEnvelope(std::uint32_t index, com::ReferenceTime start,
                               com::ReferenceTime end) override;
    com::HResult SetTimeFormat(const com::Guid& format, std::uint32_t timeData) override;

    // IPersistStream
    com::HResult GetClassID(com::Guid* clsid) override;
    com::HResult IsDirty() override;
    com::HResult Load(com::IStream* stream) override;
    com::HResult Save(com::IStream* stream, bool clearDirty) override;
    com::HResult GetSizeMax(std::uint64_t* size) override;

    // ISpecifyPropertyPages
    com::HResult GetPages(com::CountedGuids* pages) override;

    // ICaptureParams
    com::HResult SetAllParameters(const CaptureParams* params) override;
    com::HResult GetAllParameters(CaptureParams* params) override;

private:
    void* findInterface(const com::Guid& iid) override;
    bool typesSet() const { return input_.has_value() && output_.has_value(); }
    com::HResult setType(bool input, std::uint32_t stream, const com::MediaType* type, std::uint32_t flags);
    com::HResult allocateLocked();
    // Releases the held input, completes the file and makes the next audio start a new one.
    void flushLocked();
    void releaseHeldInput();
    // Writes one block to the file, starting the file first when one is due. Render thread.
    com::HResult writeBlock(const std::uint8_t* data, std::uint32_t size);

    com::ServerModule* module_;
    std::recursive_mutex objectLock_;
    // Lock(true) calls not yet undone, and the thread that made them (guarded by objectLock_).
    int hostLocks_ = 0;
    std::thread::id hostLockOwner_;
    std::mutex nameLock_;
    std::mutex fileLock_;

    std::optional<com::MediaType> input_;
    std::optional<com::MediaType> output_;
    com::WaveFormat inputFormat_;  // from the accepted input type: what the file is written as

    std::atomic<bool> flushed_{true};
    std::atomic<bool> resourcesAllocated_{false};

    struct HeldInput {
        com::IMediaBuffer* buffer = nullptr;
        const std::uint8_t* data = nullptr;
        std::uint32_t left = 0;
        bool hasTime = false;
        com::ReferenceTime time = 0;
    } held_;

    char fileName_[kMaxFileNameLength + 1] = {};
    bool nameSet_ = false;

    bool newFilePending_ = true;
    CaptureFile file_;

    std::atomic<bool> dirty_{true};
    com::MediaParamState params_;
};

}  // namespace lyrovia::wavetap
