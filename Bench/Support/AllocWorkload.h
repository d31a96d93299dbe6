#pragma once
// The allocator benchmarks' workload: a steady live set of blocks; each step
// frees a random live block and allocates a new one of a random size, each
// power of two from 16 bytes up equally likely, then writes its first word.
// The steps are drawn before timing and replayed. A Heap has static Alloc,
// Free and Fits (the block holds the bytes asked for).

#include "Bench/Support/BenchMain.h"

#include <random>
#include <vector>

namespace AllocWorkload {

constexpr uint32_t STEP_COUNT = 1 << 16;

struct Steps {
    std::vector<uint32_t> initialSizes;
    std::vector<uint32_t> sizes;
    std::vector<uint32_t> slots;
};

// Sizes from 16 << first to 32 << (first + octaves - 1): first 0 with 12
// octaves reaches 64 KiB, with 6 octaves 1 KiB.
inline uint32_t DrawSize(std::mt19937& rng, uint32_t first, uint32_t octaves) {
    const uint32_t low = 16u << (first + rng() % octaves);
    return low + rng() % (low + 1);
}

inline Steps Make(uint32_t seed, uint32_t liveBlocks, uint32_t first, uint32_t octaves) {
    std::mt19937 rng(seed);
    Steps w;
    for (uint32_t i = 0; i < liveBlocks; ++i)
        w.initialSizes.push_back(DrawSize(rng, first, octaves));
    for (uint32_t i = 0; i < STEP_COUNT; ++i) {
        w.sizes.push_back(DrawSize(rng, first, octaves));
        w.slots.push_back(rng() % liveBlocks);
    }
    return w;
}

// Each thread of the benchmark runs its own live set.
template <class Heap>
void Run(benchmark::State& state, uint32_t liveBlocks, uint32_t first, uint32_t octaves) {
    const Steps w = Make(1234u + static_cast<uint32_t>(state.thread_index()), liveBlocks, first, octaves);
    std::vector<void*> live(liveBlocks);
    bool fits = true;
    for (uint32_t i = 0; i < liveBlocks; ++i) {
        live[i] = Heap::Alloc(w.initialSizes[i]);
        fits = fits && live[i] && Heap::Fits(live[i], w.initialSizes[i]);
        if (live[i])
            *static_cast<uint64_t*>(live[i]) = i;
    }
    if (!fits)
        state.SkipWithError("a block is missing or too small");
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

struct GlibcHeap {
    static void* Alloc(uint32_t bytes) { return std::malloc(bytes); }
    static void Free(void* ptr) { std::free(ptr); }
    static bool Fits(void* ptr, uint32_t) { return ptr != nullptr; }
};

}  // namespace AllocWorkload
