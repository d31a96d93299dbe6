#pragma once
// An asset backend for fuzz targets: every path is the one buffer the
// target serves, and a read ends at once.

#include "Services/Asset/Asset.h"

#include <cstring>

namespace FuzzAssets {

struct Served {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

inline Served& Current() {
    static Served s_served;
    return s_served;
}

inline bool GetInfo(const wchar*, AssetInfo* info) {
    if (info)
        info->bytes = Current().size;
    return true;
}

inline void Load(const wchar*, uint32_t bytes, void* buffer, IAssetLoadNotify* notify, IAssetHandle** outHandle) {
    auto* record = new Asset::CLoadRecord(bytes, buffer, notify);
    record->AddRef();
    std::memcpy(buffer, Current().data, bytes < Current().size ? bytes : Current().size);
    if (record->BeginLoad())
        record->Complete();
    if (outHandle)
        *outHandle = record;
    else
        record->Release();
    AssetPumpNotifications();
}

// Registers the backend (once per process, from FuzzInit).
inline void Install() {
    AssetSetBackend(GetInfo, Load, nullptr);
}

// What every path reads from now on.
inline void Serve(const uint8_t* data, size_t size) {
    Current() = {data, size};
}

}  // namespace FuzzAssets
