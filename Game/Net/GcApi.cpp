#include "Game/Net/GcApi.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/NetErr/NetErrName.h"

#include <cstring>

namespace {

// The held copy and the state of the last request; client thread only.
uint8_t s_configData[GC_CONFIG_DATA_BYTES];
uint32_t s_configDataBytes;
int32_t s_configDataError = NET_SUCCESS;
GcConfigDataSendHook s_sendHook;

}  // namespace

void GcApiGetConfigData(TFArray<uint8_t>* data) {
    ASSERTMSG(data, "data");
    ASSERTMSG(s_configDataError != GC_NET_PENDING, "s_configDataError != NET_PENDING");
    if (!data)
        return;
    data->SetCount(0);
    data->AddArray(s_configData, s_configDataBytes);
}

int GcApiSetConfigData(uint32_t bytes, const void* data) {
    if (s_configDataError == GC_NET_PENDING)
        return 0;
    if (bytes == s_configDataBytes && (!bytes || memcmp(s_configData, data, bytes) == 0))
        return 1;
    ASSERTMSG(bytes <= sizeof(s_configData), "bytes <= sizeof(trans->m_configData)");
    if (bytes > sizeof(s_configData))
        return 0;
    if (bytes)
        MemCopy(s_configData, data, bytes);
    s_configDataBytes = bytes;
    if (s_sendHook) {
        s_configDataError = GC_NET_PENDING;
        s_sendHook(bytes, s_configData);
    }
    return 1;
}

void GcApiReceiveConfigData(uint32_t bytes, const void* data) {
    if (bytes > sizeof(s_configData)) {
        LogPrintf(LOG_ERROR, "GcApi: account configuration data of %u bytes refused", bytes);
        bytes = 0;
    }
    if (bytes)
        MemCopy(s_configData, data, bytes);
    s_configDataBytes = bytes;
    s_configDataError = NET_SUCCESS;
}

void GcApiSetConfigDataSendHook(GcConfigDataSendHook hook) {
    s_sendHook = hook;
}

void GcApiConfigDataRequestDone(int32_t result) {
    s_configDataError = result == GC_NET_PENDING ? NET_SUCCESS : result;
}
