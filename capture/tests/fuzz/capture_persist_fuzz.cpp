// Loads arbitrary bytes as the capture effect's saved settings, as a host does with settings read from
// a file. Whatever the bytes, the effect keeps a terminated name of at most 255 characters and saves
// exactly the block it loaded (name cut to its kept length).
#include "capture/src/capture_effect.h"
#include "platform/com/memory_stream.h"

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace lyrovia::com;
using namespace lyrovia::wavetap;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ComPtr<IPersistStream> persist;
    if (failed(createObject<CaptureEffect>(nullptr, nullptr, IID_IPersistStream, persist.putVoid())))
        std::abort();
    auto in = ComPtr<IStream>::attach(createMemoryStream(std::vector<std::uint8_t>(data, data + size)));
    const HResult hr = persist->Load(in.get());
    if ((size >= kCaptureParamsSize) != (hr == S_OK)) std::abort();

    ComPtr<ICaptureParams> params;
    persist->QueryInterface(IID_ICaptureParams, params.putVoid());
    CaptureParams got;
    params->GetAllParameters(&got);
    const std::size_t length = strnlen(got.fileName, sizeof got.fileName);
    if (length > kMaxFileNameLength || got.reserved != 0) std::abort();
    if (hr == S_OK && std::memcmp(got.fileName, data + 4, length) != 0) std::abort();

    auto out = ComPtr<IStream>::attach(createMemoryStream());
    if (persist->Save(out.get(), true) != S_OK) std::abort();
    const auto saved = memoryStreamBytes(out.get());
    if (saved.size() != kCaptureParamsSize || std::memcmp(saved.data() + 4, got.fileName, 260) != 0)
        std::abort();
    return 0;
}
