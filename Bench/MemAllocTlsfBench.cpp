// One TLSF pool on its own, called directly on one thread (no arena front
// end, no thread heaps), against glibc malloc/free: the cost of the pool's
// structure. Workload: a steady live set of 10,000 blocks; each step frees a
// random live block and allocates a new one of a random size from 16 bytes to
// 64 KiB (each power of two equally likely), then writes its first word.
// MemAllocBench times the front end the program calls, on several threads.
#include "Bench/Support/BenchMain.h"

#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/MemAllocTlsf.h"

#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr uint32_t LIVE_BLOCKS = 10000;
constexpr uint32_t STEP_COUNT = 1 << 16;  // pre-drawn steps, replayed in a loop
constexpr uint32_t POOL_BYTES = 1u << 30;
constexpr uint32_t BENCH_ARENA = 2;

struct Workload {
    std::vector<uint32_t> initialSizes;
    std::vector<uint32_t> sizes;
    std::vector<uint32_t> slots;
};

uint32_t DrawSize(std::mt19937& rng) {
    const uint32_t octave = rng() % 12;  // 16 B << 0 .. 11, the last up to 64 KiB
    const uint32_t low = 16u << octave;
    return low + rng() % (low + 1);
}

Workload MakeWorkload(uint32_t seed, uint32_t liveBlocks) {
    std::mt19937 rng(seed);
    Workload w;
    for (uint32_t i = 0; i < liveBlocks; ++i)
        w.initialSizes.push_back(DrawSize(rng));
    for (uint32_t i = 0; i < STEP_COUNT; ++i) {
        w.sizes.push_back(DrawSize(rng));
        w.slots.push_back(rng() % liveBlocks);
    }
    return w;
}

class CTlsfHeap {
public:
    static void* Alloc(uint32_t bytes) {
        return Tlsf().Alloc(bytes, 0, 0, __FILE__, __LINE__, MEM_CATEGORY_UNCATEGORIZED, MEM_FLAG_MAY_FAIL);
    }
    static void Free(void* ptr) { Tlsf().FreeIfOwned(ptr); }

private:
    static MemAllocTlsf::CTLSFAllocator& Tlsf() {
        static MemAllocTlsf::CTLSFAllocator tlsf(BENCH_ARENA, 0xFFFFFFFFu, POOL_BYTES);
        return tlsf;
    }
};

class CGlibcHeap {
public:
    static void* Alloc(uint32_t bytes) { return std::malloc(bytes); }
    static void Free(void* ptr) { std::free(ptr); }
};

template <class Heap>
void Mixed(benchmark::State& state) {
    const uint32_t liveBlocks = LIVE_BLOCKS;
    const Workload w = MakeWorkload(1234u, liveBlocks);
    std::vector<void*> live(liveBlocks);
    for (uint32_t i = 0; i < liveBlocks; ++i) {
        live[i] = Heap::Alloc(w.initialSizes[i]);
        if (!live[i]) {
            state.SkipWithError("allocation failed");
            return;
        }
        *static_cast<uint64_t*>(live[i]) = i;
    }
    uint32_t step = 0;
    for (auto _ : state) {
        const uint32_t slot = w.slots[step];
        Heap::Free(live[slot]);
        void* block = Heap::Alloc(w.sizes[step]);
        *static_cast<uint64_t*>(block) = step;
        live[slot] = block;
        step = (step + 1) & (STEP_COUNT - 1);
    }
    for (void* block : live)
        Heap::Free(block);
    state.SetItemsProcessed(state.iterations());
}

void Register() {
    VlBenchRegister("TlsfPool/mixed_16B_64KiB/ours", Mixed<CTlsfHeap>)->UseRealTime()->MinTime(0.5);
    VlBenchRegister("TlsfPool/mixed_16B_64KiB/yardstick", Mixed<CGlibcHeap>)->UseRealTime()->MinTime(0.5);
}

[[maybe_unused]] const int s_registered = (Register(), 0);

}  // namespace
