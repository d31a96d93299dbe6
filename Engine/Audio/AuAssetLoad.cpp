/*
 * Reads one asset into an owned buffer, with m_state as the handshake between the owner and the
 * asset layer. Start hands the buffer over, OnAssetLoaded ends the read, and Free leaves the
 * buffer alone in between.
 */
#include "Engine/Audio/AuAssetLoad.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

namespace Audio {

namespace {

constexpr uint32_t AUDIO_MEM_CATEGORY = 29;

}  // namespace

CAssetBuffer::~CAssetBuffer() {
    ASSERTMSG(IsReady(), "m_asset->IsReady()");
    Free();
}

bool CAssetBuffer::Start(const wchar* path) {
    ASSERT(IsReady());
    Free();
    AssetInfo info = {};
    if (!path || !AssetGetInfo(path, &info) || !info.bytes || info.bytes > UINT32_MAX)
        return false;
    m_bytes = static_cast<uint32_t>(info.bytes);
    m_buffer = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_AUDIO, m_bytes, AUDIO_MEM_CATEGORY));
    // RUNNING must be set before AssetLoad: completion may come at once on another thread, and a
    // later store would overwrite its result.
    m_state.store(RUNNING, std::memory_order_release);
    AssetLoad(path, m_bytes, m_buffer, this, nullptr);
    return true;
}

void CAssetBuffer::Free() {
    if (!IsReady())
        return;
    MemFree(m_buffer);
    m_buffer = nullptr;
    m_bytes = 0;
    m_state.store(NONE, std::memory_order_relaxed);
}

void CAssetBuffer::OnAssetLoaded(void*, uint32_t, bool succeeded) {
    m_state.store(succeeded ? DONE : FAILED, std::memory_order_release);
}

}  // namespace Audio
