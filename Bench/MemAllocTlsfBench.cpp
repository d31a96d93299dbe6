// One TLSF pool on its own, called directly on one thread (no arena front
// end, no thread heaps), against glibc malloc/free: the cost of the pool's
// structure, with a steady live set of 10,000 blocks of 16 bytes to 64 KiB
// (Support/AllocWorkload.h). MemAllocBench times the front end the program
// calls, on several threads.
//
// Two differences in the setting, not in the work: the pool asks the kernel
// for huge pages and glibc by default does not (GLIBC_TUNABLES=
// glibc.malloc.hugetlb=1 gives them to it too); and this process has one
// thread, so glibc skips its locks, which it takes once the program has
// more, while the pool takes its lock always.
#include "Bench/Support/AllocWorkload.h"

#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/MemAllocTlsf.h"

namespace {

constexpr uint32_t LIVE_BLOCKS = 10000;
constexpr uint32_t POOL_BYTES = 1u << 30;
constexpr uint32_t BENCH_ARENA = 2;

struct TlsfHeap {
    static void* Alloc(uint32_t bytes) {
        return Tlsf().Alloc(bytes, 0, 0, __FILE__, __LINE__, MEM_CATEGORY_UNCATEGORIZED, MEM_FLAG_MAY_FAIL);
    }
    static void Free(void* ptr) { Tlsf().FreeIfOwned(ptr); }
    static bool Fits(void* ptr, uint32_t bytes) { return Tlsf().Size(ptr) >= bytes; }

    static MemAllocTlsf::CTLSFAllocator& Tlsf() {
        static MemAllocTlsf::CTLSFAllocator tlsf(BENCH_ARENA, 0xFFFFFFFFu, POOL_BYTES);
        return tlsf;
    }
};

void Register() {
    VlBenchRegister("TlsfPool/mixed_16B_64KiB/ours", AllocWorkload::Run<TlsfHeap>, LIVE_BLOCKS, 0u, 12u)
        ->UseRealTime()
        ->MinTime(0.5);
    VlBenchRegister("TlsfPool/mixed_16B_64KiB/yardstick", AllocWorkload::Run<AllocWorkload::GlibcHeap>, LIVE_BLOCKS,
                    0u, 12u)
        ->UseRealTime()
        ->MinTime(0.5);
}

[[maybe_unused]] const int s_registered = (Register(), 0);

}  // namespace
