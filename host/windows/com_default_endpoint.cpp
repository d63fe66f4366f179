// DefaultEndpointName through the multimedia device enumerator: the friendly
// name of the default console endpoint. Uses the calling thread's COM
// apartment; a thread without one gets nothing.
#include <windows.h>

// Defines (rather than only declares) the property key in this file.
#include <initguid.h>

#include <functiondiscoverykeys_devpkey.h>
#include <mmdeviceapi.h>
#include <propidl.h>

#include "default_audio_endpoint.h"
#include "wide_text.h"

namespace zov::platform {
namespace {

// Releases a COM interface on every path out of the look-up.
template <typename Interface>
class ComReference {
public:
    ComReference() = default;
    ~ComReference() {
        if (pointer_ != nullptr) pointer_->Release();
    }
    ComReference(const ComReference&) = delete;
    ComReference& operator=(const ComReference&) = delete;

    Interface* operator->() const { return pointer_; }
    Interface** Out() { return &pointer_; }
    void** OutVoid() { return reinterpret_cast<void**>(&pointer_); }

private:
    Interface* pointer_ = nullptr;
};

}  // namespace

std::optional<std::string> DefaultEndpointName(bool capture) {
    // Declared in the order that releases the store, then the endpoint, then
    // the enumerator.
    ComReference<IMMDeviceEnumerator> enumerator;
    ComReference<IMMDevice> endpoint;
    ComReference<IPropertyStore> store;
    if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_INPROC_SERVER,
                                __uuidof(IMMDeviceEnumerator), enumerator.OutVoid()))) {
        return std::nullopt;
    }
    if (FAILED(enumerator->GetDefaultAudioEndpoint(capture ? eCapture : eRender, eConsole,
                                                   endpoint.Out()))) {
        return std::nullopt;
    }
    if (FAILED(endpoint->OpenPropertyStore(STGM_READ, store.Out()))) return std::nullopt;

    PROPVARIANT value;
    PropVariantInit(&value);
    if (FAILED(store->GetValue(PKEY_Device_FriendlyName, &value))) return std::nullopt;
    std::optional<std::string> name;
    if (value.vt == VT_LPWSTR) name = host::ToUtf8(value.pwszVal);
    PropVariantClear(&value);
    return name;
}

}  // namespace zov::platform
