// The arena front end (MemAlloc and MemFree on arena 2 "Default", the arena
// of global new and of the containers) against glibc malloc and free, at 1, 4
// and 14 threads. Workload: each thread keeps a live set of 1,000 blocks;
// each step frees a random live block of its own and allocates a new one of a
// random size, each power of two of the range equally likely, then writes its
// first word. Two ranges: 16 bytes to 64 KiB (buffers and objects), and
// 16 bytes to 1 KiB (objects only). The steps are drawn before timing and
// replayed. A third case runs the small range on arena 0, the C heap behind
// the one memory lock, where a full arena's overflow goes: the cost of that
// lock.
#include "Bench/Support/BenchMain.h"

#include "Core/Platform/Common/Mem.h"

#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr uint32_t LIVE_BLOCKS = 1000;
constexpr uint32_t STEP_COUNT = 1 << 16;  // pre-drawn steps, replayed in a loop

struct Workload {
    std::vector<uint32_t> initialSizes;
    std::vector<uint32_t> sizes;
    std::vector<uint32_t> slots;
};

uint32_t DrawSize(std::mt19937& rng, uint32_t octaves) {
    const uint32_t octave = rng() % octaves;  // 16 B << 0 .. octaves - 1
    const uint32_t low = 16u << octave;
    return low + rng() % (low + 1);
}

Workload MakeWorkload(uint32_t seed, uint32_t octaves) {
    std::mt19937 rng(seed);
    Workload w;
    for (uint32_t i = 0; i < LIVE_BLOCKS; ++i)
        w.initialSizes.push_back(DrawSize(rng, octaves));
    for (uint32_t i = 0; i < STEP_COUNT; ++i) {
        w.sizes.push_back(DrawSize(rng, octaves));
        w.slots.push_back(rng() % LIVE_BLOCKS);
    }
    return w;
}

template <uint32_t ARENA>
struct ArenaHeap {
    static void* Alloc(uint32_t bytes) {
        return MemAlloc(ARENA, bytes, 0, 0, __FILE__, __LINE__, MEM_CATEGORY_UNCATEGORIZED, 0);
    }
    static void Free(void* ptr) { MemFree(ptr); }
    static bool Fits(void* ptr, uint32_t bytes) { return MemSize(ptr) >= bytes; }
};

struct GlibcHeap {
    static void* Alloc(uint32_t bytes) { return std::malloc(bytes); }
    static void Free(void* ptr) { std::free(ptr); }
    static bool Fits(void* ptr, uint32_t) { return ptr != nullptr; }
};

template <class Heap>
void Mixed(benchmark::State& state, uint32_t octaves) {
    const Workload w = MakeWorkload(1234u + static_cast<uint32_t>(state.thread_index()), octaves);
    std::vector<void*> live(LIVE_BLOCKS);
    bool fits = true;
    for (uint32_t i = 0; i < LIVE_BLOCKS; ++i) {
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

template <class Ours>
void RegisterCase(const std::string& name, uint32_t octaves) {
    for (int threads : {1, 4, 14}) {
        VlBenchRegister(name + "/ours", [octaves](benchmark::State& s) { Mixed<Ours>(s, octaves); })
            ->Threads(threads)
            ->UseRealTime()
            ->MinTime(0.5);
        VlBenchRegister(name + "/yardstick", [octaves](benchmark::State& s) { Mixed<GlibcHeap>(s, octaves); })
            ->Threads(threads)
            ->UseRealTime()
            ->MinTime(0.5);
    }
}

void Register() {
    RegisterCase<ArenaHeap<MEM_ARENA_DEFAULT>>("MemAlloc/mixed_16B_64KiB", 12);
    RegisterCase<ArenaHeap<MEM_ARENA_DEFAULT>>("MemAlloc/mixed_16B_1KiB", 6);
    RegisterCase<ArenaHeap<MEM_ARENA_FALLBACK>>("MemAlloc/arena0_mixed_16B_1KiB", 6);
}

[[maybe_unused]] const int s_registered = (Register(), 0);

}  // namespace
