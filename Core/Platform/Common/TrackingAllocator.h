#pragma once
// An allocator that allocates nothing: it records memory held outside the
// arenas (video memory of the graphics device) so that the arena statistics
// cover it too.

#include "Core/Collections/Dictionary.h"
#include "Core/Platform/Common/Allocator.h"

namespace Platform {

class CTrackingAllocator : public CBaseAllocator {
public:
    // Slots of the address table, taken from arena 2 on the first record.
    static constexpr uint32_t TRACKING_INITIAL_SLOTS = 30720;

    explicit CTrackingAllocator(uint32_t memArena);
    // Records still present are dropped without a report.
    ~CTrackingAllocator() override;

    // Allocating operations are refused.
    void* AllocSized(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file, unsigned line,
                     uint32_t category, uint32_t flags, uint32_t* usable) override;
    void* Alloc(uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file, unsigned line,
                uint32_t category, uint32_t flags) override;
    void Free(void* ptr) override;
    // Always 0: tracked memory is released by its owner and then untracked.
    uint32_t FreeIfOwned(void* ptr) override;
    uint32_t ResizeInPlace(void* ptr, uint32_t bytes) override;
    // The recorded size; the address must be recorded.
    uint32_t Size(const void* ptr) override;
    uint32_t Owns(const void* ptr) override;
    void Dump(IMemDumpNotify* notify) override;

    uint32_t GetParentArena() override;
    uint64_t GetReservedBytes() override;
    // Replaces the size of an address already recorded.
    void Track(const void* ptr, uint32_t bytes, const char* file, unsigned line, uint32_t category) override;
    // Sets out to -1.
    void Untrack(const void* ptr, uint32_t* out) override;

private:
    TDictionary<const void*, uint32_t> m_sizes;
};

}  // namespace Platform
