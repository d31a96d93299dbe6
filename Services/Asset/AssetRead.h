#pragma once
// An outstanding read of an asset's bytes into a buffer it owns. Two
// references: the reader's and the load's; the load drops its own when the
// asset layer reports the end, so a reader that goes meanwhile leaves the
// buffer to it.

#include "Core/Platform/Common/Mem.h"
#include "Services/Asset/Asset.h"

#include <atomic>

class CAssetRead final : public IAssetLoadNotify {
public:
    CAssetRead(uint32_t bytes, uint32_t memArena, uint32_t memCategory) : m_bytes(bytes) {
        m_buffer = static_cast<uint8_t*>(
            MemAlloc(memArena, bytes ? bytes : 1, 16, 0, __FILE__, __LINE__, memCategory, 0));
    }
    CAssetRead(const CAssetRead&) = delete;
    CAssetRead& operator=(const CAssetRead&) = delete;
    void OnAssetLoaded(void*, uint32_t, bool succeeded) override {
        m_succeeded = succeeded;
        m_done.store(true);
        Release();
    }
    void Release() {
        if (m_refs.fetch_sub(1) == 1)
            delete this;
    }
    bool IsDone() const { return m_done.load(); }
    bool Succeeded() const { return m_succeeded; }
    uint32_t GetSize() const { return m_bytes; }
    uint8_t* GetData() const { return m_buffer; }
    // Hands a finished read's buffer (from MemAlloc) to the caller to free.
    uint8_t* TakeData() {
        uint8_t* buffer = m_buffer;
        m_buffer = nullptr;
        return buffer;
    }

private:
    ~CAssetRead() override { MemFree(m_buffer); }
    std::atomic<int32_t> m_refs{2};
    std::atomic<bool> m_done{false};
    bool m_succeeded = false;
    uint32_t m_bytes;
    uint8_t* m_buffer;
};
