#pragma once
// A file read through the asset layer into a buffer of its own. The buffer
// stays until the read has finished, so that nothing frees it under the
// asset layer's threads; completion may arrive on any thread.

#include "Services/Asset/Asset.h"

#include <atomic>

namespace Audio {

class CAssetBuffer final : public IAssetLoadNotify {
public:
    enum EState : int { NONE, RUNNING, DONE, FAILED };

    ~CAssetBuffer() override;
    // False when the asset layer does not know the file (or it is empty).
    bool Start(const wchar* path);
    // Not ready while the read may still write the buffer.
    bool IsReady() const { return m_state.load(std::memory_order_acquire) != RUNNING; }
    EState State() const { return EState(m_state.load(std::memory_order_acquire)); }
    const uint8_t* Bytes() const { return m_buffer; }
    uint32_t Size() const { return m_bytes; }
    // Frees the buffer of a finished read and forgets it.
    void Free();
    void OnAssetLoaded(void* buffer, uint32_t size, bool succeeded) override;

private:
    uint8_t* m_buffer = nullptr;
    uint32_t m_bytes = 0;
    std::atomic<int> m_state{NONE};
};

}  // namespace Audio
