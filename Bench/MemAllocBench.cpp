// The arena front end (MemAlloc and MemFree on arena 2 "Default", the arena
// of global new and of the containers) against glibc malloc and free, at 1, 4
// and 14 threads. Each thread keeps a live set of 1,000 blocks
// (Support/AllocWorkload.h). Two ranges: 16 bytes to 64 KiB (buffers and
// objects), and 16 bytes to 1 KiB (objects only). Two more: 64 KiB to 1 MiB
// (64 live blocks a thread), which no thread cache holds (the large spans,
// behind their slot locks), and the small range on arena 0, over the C heap,
// where a full arena's overflow goes.
#include "Bench/Support/AllocWorkload.h"

#include "Core/Platform/Common/Mem.h"

namespace {

constexpr uint32_t LIVE_BLOCKS = 1000;
constexpr uint32_t LIVE_LARGE_BLOCKS = 64;

template <uint32_t ARENA>
struct ArenaHeap {
    static void* Alloc(uint32_t bytes) {
        return MemAlloc(ARENA, bytes, 0, 0, __FILE__, __LINE__, MEM_CATEGORY_UNCATEGORIZED, 0);
    }
    static void Free(void* ptr) { MemFree(ptr); }
    static bool Fits(void* ptr, uint32_t bytes) { return MemSize(ptr) >= bytes; }
};

template <class Ours>
void RegisterCase(const std::string& name, uint32_t live, uint32_t first, uint32_t octaves) {
    for (int threads : {1, 4, 14}) {
        VlBenchRegister(name + "/ours", AllocWorkload::Run<Ours>, live, first, octaves)
            ->Threads(threads)
            ->UseRealTime()
            ->MinTime(0.5);
        VlBenchRegister(name + "/yardstick", AllocWorkload::Run<AllocWorkload::GlibcHeap>, live, first, octaves)
            ->Threads(threads)
            ->UseRealTime()
            ->MinTime(0.5);
    }
}

void Register() {
    RegisterCase<ArenaHeap<MEM_ARENA_DEFAULT>>("MemAlloc/mixed_16B_64KiB", LIVE_BLOCKS, 0, 12);
    RegisterCase<ArenaHeap<MEM_ARENA_DEFAULT>>("MemAlloc/mixed_16B_1KiB", LIVE_BLOCKS, 0, 6);
    RegisterCase<ArenaHeap<MEM_ARENA_DEFAULT>>("MemAlloc/pool_lock_64KiB_1MiB", LIVE_LARGE_BLOCKS, 12, 4);
    RegisterCase<ArenaHeap<MEM_ARENA_FALLBACK>>("MemAlloc/arena0_mixed_16B_1KiB", LIVE_BLOCKS, 0, 6);
}

[[maybe_unused]] const int s_registered = (Register(), 0);

}  // namespace
