/*
 * Answers questions about wave devices and runs file conversions in the background behind numeric
 * handles. Device calls fetch a new list from backend() each time, so an index counts against the
 * list of that moment. A conversion is started by ACMBeginConvertPCMEx, polled by GetACMStatus and
 * dropped by AbortACMConversion, which share one table of jobs under a mutex.
 */
#include "platform/audio/device_service.h"

#include "platform/audio/audio_stream.h"
#include "platform/audio/pcm_convert.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace lyrovia::audio::service {

namespace {

int describe(const std::vector<DeviceInfo>& list, int device, char* text) {
    if (!text || device < 0 || std::size_t(device) >= list.size()) return 1;
    const std::string& name = list[std::size_t(device)].name;
    // Leaves room for the terminating zero: a 300-byte name is cut to 255 bytes, and text must
    // hold 256.
    const std::size_t n = std::min<std::size_t>(name.size(), kDescriptionChars - 1);
    std::memcpy(text, name.data(), n);
    text[n] = '\0';
    return 0;
}

int preferred(const std::vector<DeviceInfo>& list, int* device) {
    if (!device || list.empty()) return 1;
    *device = 0;
    // Device 0 stands when none is marked preferred; with several marked, the first wins.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].preferred) {
            *device = int(i);
            break;
        }
    return 0;
}

// Conversions by handle, so a stale or made-up handle is harmless.
struct Jobs {
    std::mutex mutex;
    std::map<ConversionHandle, std::shared_ptr<PcmConversionJob>> byHandle;
    // Starts at 1 because 0 is the handle that reports a failed start.
    ConversionHandle next = 1;
};
Jobs& jobs() {
    static auto* j = new Jobs;  // workers may outlive static destruction at exit
    return *j;
}

}  // namespace

int GetNumberOfOutputDevices() { return int(backend().outputDevices().size()); }
int GetNumberOfInputDevices() { return int(backend().inputDevices().size()); }
int GetOutputDeviceDescription(int device, char* text) {
    return describe(backend().outputDevices(), device, text);
}
int GetInputDeviceDescription(int device, char* text) {
    return describe(backend().inputDevices(), device, text);
}
int GetPreferredOutputDeviceIndex(int* device) { return preferred(backend().outputDevices(), device); }
int GetPreferredInputDeviceIndex(int* device) { return preferred(backend().inputDevices(), device); }

ConversionHandle ACMBeginConvertPCMEx(const char* source, const char* target, const WaveFormat* format) {
    if (!source || !target || !format || !*source || !*target) return 0;
    auto job = PcmConversionJob::start(source, target, *format);
    if (!job) return 0;
    std::lock_guard lock(jobs().mutex);
    const ConversionHandle h = jobs().next++;
    jobs().byHandle.emplace(h, std::move(job));
    return h;
}

int GetACMStatus(ConversionHandle handle, int* percent) {
    std::shared_ptr<PcmConversionJob> job;
    {
        std::lock_guard lock(jobs().mutex);
        auto it = jobs().byHandle.find(handle);
        if (it == jobs().byHandle.end()) return ACM_STATUS_FAILED;
        // The copied reference keeps the job alive after the lock is released, even if another
        // thread aborts it meanwhile.
        job = it->second;
    }
    switch (job->state()) {
    case PcmConversionJob::State::Done:
        // percent gets 100 while the return value is 1000; on failure percent is left as it was.
        if (percent) *percent = 100;
        return ACM_STATUS_DONE;
    case PcmConversionJob::State::Failed:
    case PcmConversionJob::State::Cancelled:
        return ACM_STATUS_FAILED;
    case PcmConversionJob::State::Running:
        break;
    }
    const int p = job->percent();
    if (percent) *percent = p;
    return p;
}

void AbortACMConversion(ConversionHandle handle) {
    std::shared_ptr<PcmConversionJob> job;
    {
        std::lock_guard lock(jobs().mutex);
        auto it = jobs().byHandle.find(handle);
        if (it == jobs().byHandle.end()) return;
        // Moving the reference out before erasing keeps the job alive for cancel(), which then
        // runs without the lock.
        job = std::move(it->second);
        jobs().byHandle.erase(it);
    }
    job->cancel();
    // The worker holds its own reference and winds down by itself; nothing here waits for it.
}

}  // namespace lyrovia::audio::service
