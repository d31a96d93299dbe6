#include "Core/Platform/Common/Mem.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Allocator.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/HeapAllocator.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/MemCategories.h"
#include "Core/Platform/Common/MemDump.h"
#include "Core/Platform/Common/MemStats.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/TrackingAllocator.h"

#if defined(VL_SYSTEM_MALLOC)
#include "Core/Platform/Common/SystemAllocator.h"
#else
#include "Core/Platform/Common/MemAllocTlsf.h"
#endif

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <pthread.h>

// Memory starts on the first call that needs it (or an explicit MemStartup),
// which may come from a static constructor before main. All state here is
// constant-initialised, so it is valid before any constructor runs.
//
// Memory is not shut down by itself at exit: global objects and threads may
// still free after the last explicit step. Once MemShutdown has run, frees are
// ignored (the arenas and their memory are gone) and the lock stays valid, so
// late callers on any thread neither crash nor touch a destroyed lock.
//
// The pool allocators serialise their own calls (per pool and per thread
// heap), and arena 0 relies on the C heap's own thread safety, so
// allocation, release, size and resize on their arenas take no memory lock:
// the owner of an address is found by the pools' ranges, fixed when they are
// made, the small blocks of the default arena first. The tracking allocator
// and the tables are served under the lock.

namespace {

constexpr uint32_t NO_ARENA = 0xFFFFFFFFu;
constexpr uint16_t NO_PARENT_CATEGORY = 0xFFFFu;

enum EMemState : uint32_t {
    MEM_STATE_NOT_STARTED = 0,
    MEM_STATE_STARTING = 1,
    MEM_STATE_RUNNING = 2,
    MEM_STATE_SHUT_DOWN = 3,
};

struct MemArenaRecord {
    const wchar* name;
    Platform::IAllocator* allocator;
    uint32_t registered;
};

struct MemCategoryRecord {
    const wchar* name;
    uint16_t parent;
    uint16_t flags;
};

struct alignas(std::max_align_t) MemAllocatorStorage {
    unsigned char bytes[MEM_ALLOCATOR_STORAGE_BYTES];
};

MemArenaRecord s_arenas[MAX_MEM_ARENA_COUNT];

// How an arena's allocator is called, read without the lock (constinit:
// memory is used from static constructors of other files).
enum EArenaAccess : uint32_t {
    ARENA_ACCESS_NONE = 0,    // no allocator bound
    ARENA_ACCESS_LOCKED = 1,  // under the memory lock
    ARENA_ACCESS_POOL = 2,    // a pool allocator, which takes its own locks
    ARENA_ACCESS_HEAP = 3,    // arena 0's allocator, over the thread-safe C heap
    ARENA_ACCESS_TRACKED = 4, // a tracking allocator, under the lock; it frees nothing
};
// For a pool, its allocator and its range, side by side for the owner
// search; they are set before the access word says ARENA_ACCESS_POOL, and
// left in place after the arena goes, for a caller that read the word just
// before.
struct MemArenaAccess {
    std::atomic<uint32_t> access{ARENA_ACCESS_NONE};
    Platform::CWin32HeapAllocator* heap = nullptr;
#if !defined(VL_SYSTEM_MALLOC)
    MemAllocTlsf::CTLSFAllocator* pool = nullptr;
    unsigned_ptr begin = 0;
    unsigned_ptr end = 0;  // the last address of the range
#endif
};
constinit MemArenaAccess s_arenaAccess[MAX_MEM_ARENA_COUNT];
// What the owner search may skip, kept under the memory lock: the span of
// addresses the pools cover, and the number of arenas served under the lock.
constinit std::atomic<unsigned_ptr> s_poolLow{~unsigned_ptr(0)};
constinit std::atomic<unsigned_ptr> s_poolHigh{0};
constinit std::atomic<uint32_t> s_lockedArenas{0};

// Under the memory lock. The summary counts the entry as it will be. A pool
// or locked arena is added to the summary before its access word is
// published, and leaves it after: a thread that sees the word and frees a
// block of it also sees the span that holds the block.
void MemSetAccess(uint32_t arena, uint32_t access) {
    unsigned_ptr low = ~unsigned_ptr(0), high = 0;
    uint32_t locked = 0;
    for (const MemArenaAccess& entry : s_arenaAccess) {
        const uint32_t kind = &entry == &s_arenaAccess[arena] ? access : entry.access.load(std::memory_order_relaxed);
        locked += kind == ARENA_ACCESS_LOCKED;
#if !defined(VL_SYSTEM_MALLOC)
        if (kind == ARENA_ACCESS_POOL) {
            low = entry.begin < low ? entry.begin : low;
            high = entry.end > high ? entry.end : high;
        }
#endif
    }
    const bool adds = access == ARENA_ACCESS_POOL || access == ARENA_ACCESS_LOCKED;
    if (!adds)
        s_arenaAccess[arena].access.store(access, std::memory_order_release);
    s_poolLow.store(low, std::memory_order_release);
    s_poolHigh.store(high, std::memory_order_release);
    s_lockedArenas.store(locked, std::memory_order_release);
    if (adds)
        s_arenaAccess[arena].access.store(access, std::memory_order_release);
}
MemAllocatorStorage s_allocatorStorage[MAX_MEM_ARENA_COUNT];
MemCategoryRecord s_categories[MAX_MEM_CATEGORY_COUNT];
uint32_t s_vramPairs[MAX_MEM_ARENA_COUNT];
uint32_t s_capacityWarned;
std::atomic<uint32_t> s_skipLeakCheck{0};

CriticalSection s_memLock;
std::atomic<uint32_t> s_memState{MEM_STATE_NOT_STARTED};
pthread_mutex_t s_memStartMutex = PTHREAD_MUTEX_INITIALIZER;
// Set on the thread that runs the start-up, whose arena creation allocates.
thread_local bool t_memStarting = false;

class CMemLock {
public:
    CMemLock() { CriticalSectionEnter(&s_memLock); }
    ~CMemLock() { CriticalSectionLeave(&s_memLock); }
    CMemLock(const CMemLock&) = delete;
    CMemLock& operator=(const CMemLock&) = delete;
};

inline uint32_t MemState() {
    return s_memState.load(std::memory_order_acquire);
}

inline void MemEnsureStarted() {
    if (MemState() >= MEM_STATE_RUNNING || t_memStarting)
        return;
    MemStartup();
}

// True while blocks may be freed: running, or starting on this thread.
inline bool MemAcceptsFrees() {
    const uint32_t state = MemState();
    return state == MEM_STATE_RUNNING || (state == MEM_STATE_STARTING && t_memStarting);
}

#if !defined(VL_SYSTEM_MALLOC)
// The pool arena whose range holds ptr, when it is one, else null.
inline MemAllocTlsf::CTLSFAllocator* MemPoolOf(uint32_t arena, const void* ptr) {
    const MemArenaAccess& entry = s_arenaAccess[arena];
    if (entry.access.load(std::memory_order_acquire) != ARENA_ACCESS_POOL)
        return nullptr;
    const auto address = reinterpret_cast<unsigned_ptr>(ptr);
    return address >= entry.begin && address <= entry.end ? entry.pool : nullptr;
}
#endif

// Asks the arenas from 9 down to 0 (arena 0 claims every address) and calls
// fn with the first allocator that owns ptr: a pool without the lock, any
// other under it.
template <typename Fn>
uint32_t MemWithOwner(const void* ptr, Fn&& fn) {
    for (uint32_t arena = MAX_MEM_ARENA_COUNT; arena-- > 0;) {
#if !defined(VL_SYSTEM_MALLOC)
        if (MemAllocTlsf::CTLSFAllocator* pool = MemPoolOf(arena, ptr))
            return fn(pool);
#endif
        const uint32_t access = s_arenaAccess[arena].access.load(std::memory_order_acquire);
        if (access == ARENA_ACCESS_HEAP)
            return fn(s_arenaAccess[arena].heap);
        if (access != ARENA_ACCESS_LOCKED && access != ARENA_ACCESS_TRACKED)
            continue;
        CMemLock lock;
        const MemArenaRecord& record = s_arenas[arena];
        if (record.registered && record.allocator && record.allocator->Owns(ptr))
            return fn(record.allocator);
    }
    ASSERTMSG(false, "No allocator exists for the given address.");
    return 0;
}

Platform::IAllocator* MemArenaAllocator(uint32_t memArena) {
    ASSERTMSG(memArena < MAX_MEM_ARENA_COUNT, "memArena < MAX_MEM_ARENA_COUNT");
    ASSERTMSG(s_arenas[memArena].registered, "s_arenas[memArena].registered");
    Platform::IAllocator* allocator = s_arenas[memArena].allocator;
    ASSERT(allocator);
    return allocator;
}

template <typename T, typename... Args>
T* MemConstructAllocator(void* storage, Args... args) {
    static_assert(sizeof(T) <= MEM_ALLOCATOR_STORAGE_BYTES, "allocator does not fit its arena's storage");
    static_assert(alignof(T) <= alignof(MemAllocatorStorage), "allocator is over-aligned for its storage");
    return ::new (storage) T(args...);
}

}  // namespace

//============================================================================
// Start-up and shutdown
//============================================================================

void MemStartup() {
    if (t_memStarting)
        return;
    pthread_mutex_lock(&s_memStartMutex);
    if (MemState() == MEM_STATE_NOT_STARTED) {
        t_memStarting = true;
        s_memState.store(MEM_STATE_STARTING, std::memory_order_release);
        CriticalSectionInit(&s_memLock);
        for (uint32_t i = 0; i < MEM_CATEGORY_DEF_COUNT; ++i) {
            const MemCategoryDef& def = MEM_CATEGORY_DEFS[i];
            MemCategoryRegister(def.name, def.category, def.parent);
        }
        s_capacityWarned = 0;
        MainConfigureMemArenas(true);
        t_memStarting = false;
        s_memState.store(MEM_STATE_RUNNING, std::memory_order_release);
    }
    pthread_mutex_unlock(&s_memStartMutex);
}

void MemShutdown() {
    if (MemState() != MEM_STATE_RUNNING)
        return;
    // Held throughout: a free that waits for it finds the state shut down.
    CMemLock lock;
    if (MemState() != MEM_STATE_RUNNING)
        return;
    MainConfigureMemArenas(false);
    s_memState.store(MEM_STATE_SHUT_DOWN, std::memory_order_release);
    for (uint32_t arena = 0; arena < MAX_MEM_ARENA_COUNT; ++arena)
        ASSERTMSG(!s_arenas[arena].registered, "Arena still exists at memory shutdown.");
}

//============================================================================
// Arenas
//============================================================================

void* MemArenaCreate(const wchar* name, uint32_t memArena, uint32_t parentArena) {
    MemEnsureStarted();
    ASSERTMSG(memArena < MAX_MEM_ARENA_COUNT, "Memory arena id is too large. Expand the maximum memory arena count.");
    ASSERTMSG(parentArena == NO_ARENA || parentArena < MAX_MEM_ARENA_COUNT,
              "Parent memory arena id is too large. Expand the maximum memory arena count.");
    CMemLock lock;
    ASSERTMSG(parentArena == NO_ARENA || s_arenas[parentArena].registered,
              "Parent memory arena has not yet been created.");
    ASSERTMSG(!s_arenas[memArena].registered,
              "Cannot create the same arena twice without destroying the first instance.");
    MemArenaRecord& record = s_arenas[memArena];
    ASSERTMSG(!record.allocator, "Cannot create the same memory arena twice without destroying the first instance.");
    record.name = name;
    record.allocator = nullptr;
    record.registered = 1;
    return s_allocatorStorage[memArena].bytes;
}

void MemArenaSetAllocator(uint32_t memArena, Platform::IAllocator* allocator) {
    ASSERTMSG(memArena < MAX_MEM_ARENA_COUNT, "Memory arena id is too large. Expand the maximum memory arena count.");
    CMemLock lock;
    ASSERTMSG(s_arenas[memArena].registered, "Cannot set the allocator for an unregistered memory arena.");
    ASSERTMSG(!s_arenas[memArena].allocator, "Memory arena already has an allocator.");
    s_arenas[memArena].allocator = allocator;
    MemSetAccess(memArena, allocator ? ARENA_ACCESS_LOCKED : ARENA_ACCESS_NONE);
}

void MemArenaCreateHeap(const wchar* name, uint32_t memArena) {
    ASSERT(memArena == 0);
    MemEnsureStarted();
    CMemLock lock;
    void* storage = MemArenaCreate(name, memArena, NO_ARENA);
    auto* heap = MemConstructAllocator<Platform::CWin32HeapAllocator>(storage, memArena);
#if !defined(VL_SYSTEM_MALLOC)
    // Under the sanitizers every freed block goes back to the heap at once.
    heap->EnableThreadCaches();
#endif
    MemArenaSetAllocator(memArena, heap);
    MemArenaAccess& entry = s_arenaAccess[memArena];
    entry.heap = heap;
    MemSetAccess(memArena, ARENA_ACCESS_HEAP);
}

void MemArenaCreateTlsf(const wchar* name, uint32_t memArena, uint32_t parentArena, uint32_t capacity) {
    MemEnsureStarted();
    CMemLock lock;
    void* storage = MemArenaCreate(name, memArena, parentArena);
#if defined(VL_SYSTEM_MALLOC)
    Platform::IAllocator* allocator =
        MemConstructAllocator<Platform::CSystemAllocator>(storage, memArena, parentArena, capacity);
    MemArenaSetAllocator(memArena, allocator);
#else
    MemAllocTlsf::CTLSFAllocator* pool =
        MemConstructAllocator<MemAllocTlsf::CTLSFAllocator>(storage, memArena, parentArena, capacity);
    // Large arenas serve small blocks from per-thread spans.
    pool->EnableThreadHeaps();
    MemArenaSetAllocator(memArena, pool);
    MemArenaAccess& entry = s_arenaAccess[memArena];
    entry.pool = pool;
    pool->GetRange(&entry.begin, &entry.end);
    MemSetAccess(memArena, ARENA_ACCESS_POOL);
#endif
}

void MemArenaCreateTracking(const wchar* name, uint32_t memArena) {
    MemEnsureStarted();
    CMemLock lock;
    void* storage = MemArenaCreate(name, memArena, NO_ARENA);
    MemArenaSetAllocator(memArena, MemConstructAllocator<Platform::CTrackingAllocator>(storage, memArena));
    MemSetAccess(memArena, ARENA_ACCESS_TRACKED);
}

void MemArenaDestroy(uint32_t memArena) {
    ASSERTMSG(memArena < MAX_MEM_ARENA_COUNT, "memArena < MAX_MEM_ARENA_COUNT");
    CMemLock lock;
    MemArenaRecord& record = s_arenas[memArena];
    ASSERTMSG(record.registered, "Cannot destroy an arena that has not been created.");
    MemSetAccess(memArena, ARENA_ACCESS_NONE);
    MemLeakCheck(memArena);
    record.registered = 0;
    Platform::IAllocator* allocator = record.allocator;
    record.allocator = nullptr;
    // In place: the storage belongs to the arena table.
    if (allocator)
        allocator->~IAllocator();
}

const wchar* MemArenaGetName(uint32_t memArena) {
    MemEnsureStarted();
    ASSERTMSG(memArena < MAX_MEM_ARENA_COUNT && s_arenas[memArena].registered, "Memory arena has not been created.");
    return s_arenas[memArena].name;
}

void MemArenaDump(uint32_t memArena, Platform::IMemDumpNotify* notify) {
    ASSERT(notify);
    MemEnsureStarted();
    CMemLock lock;
    MemArenaAllocator(memArena)->Dump(notify);
}

MemArenaStats MemArenaGetStats(uint32_t memArena) {
    MemArenaStats stats{0, 0};
    if (memArena >= MAX_MEM_ARENA_COUNT)
        return stats;
    MemEnsureStarted();
    CMemLock lock;
    const MemArenaRecord& record = s_arenas[memArena];
    if (!record.registered || !record.allocator)
        return stats;
    uint32_t blocks = 0, count2 = 0, bytes = 0, bytes2 = 0;
    record.allocator->GetStats(&blocks, &count2, &bytes, &bytes2);
    stats.blocks = blocks;
    stats.bytes = bytes;
    return stats;
}

void MemSetVramArena(uint32_t systemArena, uint32_t vramArena) {
    ASSERT(systemArena < MAX_MEM_ARENA_COUNT);
    ASSERT(vramArena < MAX_MEM_ARENA_COUNT);
    MemEnsureStarted();
    CMemLock lock;
    ASSERT(!s_vramPairs[systemArena]);
    s_vramPairs[systemArena] = vramArena;
}

uint32_t MemGetVramArena(uint32_t systemArena) {
    ASSERT(systemArena < MAX_MEM_ARENA_COUNT);
    MemEnsureStarted();
    return s_vramPairs[systemArena];
}

//============================================================================
// Categories
//============================================================================

void MemCategoryRegister(const wchar* name, uint32_t category, uint32_t parentCategory) {
    ASSERTMSG((category == MEM_CATEGORY_ROOT && parentCategory == MEM_CATEGORY_INVALID) ||
                  (category != MEM_CATEGORY_ROOT && parentCategory < MAX_MEM_CATEGORY_COUNT),
              "(category == MEM_CATEGORY_ROOT && parentCategory == MEM_CATEGORY_INVALID) || (category != "
              "MEM_CATEGORY_ROOT && parentCategory < MAX_MEM_CATEGORY_COUNT)");
    if (category != MEM_CATEGORY_ROOT) {
        ASSERTMSG(category < MAX_MEM_CATEGORY_COUNT, "Category id is too large. Expand the maximum category count.");
        ASSERTMSG(parentCategory < category, "Parent categories must be declared before children");
    }
    MemEnsureStarted();
    CMemLock lock;
    MemCategoryRecord& record = s_categories[category];
    ASSERTMSG(!(record.flags & MEM_CATEGORY_FLAGS_IS_REGISTERED),
              "Category has already been registered. You cannot register it again.");
    ASSERTMSG(category == MEM_CATEGORY_ROOT || (s_categories[parentCategory].flags & MEM_CATEGORY_FLAGS_IS_REGISTERED),
              "Category registered with unregistered parent.  Parent categories must be registered first.");
    record.flags = MEM_CATEGORY_FLAGS_IS_REGISTERED;
    record.name = name;
    record.parent = category == MEM_CATEGORY_ROOT ? NO_PARENT_CATEGORY : static_cast<uint16_t>(parentCategory);
}

const wchar* MemCategoryGetName(uint32_t category) {
    if (category == MEM_CATEGORY_INVALID)
        return u"Invalid";
    MemEnsureStarted();
    ASSERTMSG(category < MAX_MEM_CATEGORY_COUNT,
              "(category == (unsigned)MEM_CATEGORY_INVALID) || (category < MAX_MEM_CATEGORY_COUNT)");
    if (category >= MAX_MEM_CATEGORY_COUNT)
        return u"Invalid";
    ASSERTMSG(s_categories[category].flags & MEM_CATEGORY_FLAGS_IS_REGISTERED,
              "(category == (unsigned)MEM_CATEGORY_INVALID) || s_categories[category].flags & "
              "MEM_CATEGORY_FLAGS_IS_REGISTERED");
    return s_categories[category].name;
}

//============================================================================
// Allocation
//============================================================================

namespace {

// MemAlloc past the thread cache and the C heap's plain requests.
[[gnu::noinline]] void* MemAllocSlow(uint32_t memArena, uint32_t bytes, uint32_t alignment, uint32_t zeroFill,
                                     const char* file, unsigned line, uint32_t category, uint32_t flags) {
    void* block;
    const uint32_t access = s_arenaAccess[memArena].access.load(std::memory_order_acquire);
#if !defined(VL_SYSTEM_MALLOC)
    if (access == ARENA_ACCESS_POOL) {
        // Called by name: no virtual call, also on a pool being destroyed.
        block = s_arenaAccess[memArena].pool->MemAllocTlsf::CTLSFAllocator::AllocSized(
            bytes, alignment, zeroFill, file, line, category, flags | MEM_FLAG_MAY_FAIL, nullptr);
    } else
#endif
    if (access == ARENA_ACCESS_HEAP) {
        block = s_arenaAccess[memArena].heap->Platform::CWin32HeapAllocator::Alloc(bytes, alignment, zeroFill, file,
                                                                                  line, category,
                                                                                  flags | MEM_FLAG_MAY_FAIL);
    } else {
        CMemLock lock;
        block = MemArenaAllocator(memArena)->Alloc(bytes, alignment, zeroFill, file, line, category,
                                                    flags | MEM_FLAG_MAY_FAIL);
    }
    if (block || (flags & MEM_FLAG_MAY_FAIL))
        return block;

    // The arena is full: say so once per arena, and serve the request from
    // arena 0. The warning is logged with this call's hold on the lock
    // released, so that a log that allocates under a lock of its own cannot
    // deadlock against another thread that allocates while logging.
    CMemLock lock;
    if (!(s_capacityWarned & (1u << memArena))) {
        s_capacityWarned |= 1u << memArena;
        const wchar* arenaName = s_arenas[memArena].name;
        const wchar* categoryName = MemCategoryGetName(category);
        CriticalSectionLeave(&s_memLock);
        LogPrintf(LOG_ERROR, u"Mem Arena '%s' capacity exceeded. Attempted alloc category: '%s' Size: %u", arenaName,
                  categoryName, bytes);
        CriticalSectionEnter(&s_memLock);
    }
    ASSERTMSG(s_arenas[MEM_ARENA_FALLBACK].registered, "s_arenas[memArena].registered");
    uint32_t usable = 0;
    return s_arenas[MEM_ARENA_FALLBACK].allocator->AllocSized(bytes, alignment, zeroFill, file, line, category, flags,
                                                              &usable);
}

// Arena 0's plain request, which MemAlloc jumps to; a failed one takes the
// slow path.
[[gnu::noinline]] void* MemAllocHeap(uint32_t memArena, uint32_t bytes, uint32_t alignment, uint32_t zeroFill,
                                     const char* file, unsigned line, uint32_t category, uint32_t flags) {
    if (void* block = s_arenaAccess[memArena].heap->AllocInline(bytes, alignment, zeroFill, file, line, category,
                                                                flags | MEM_FLAG_MAY_FAIL))
        return block;
    return MemAllocSlow(memArena, bytes, alignment, zeroFill, file, line, category, flags);
}

inline bool MemHeapServes(uint32_t alignment) {
    return alignment <= Platform::CWin32HeapAllocator::ALIGNMENT && !(alignment & (alignment - 1));
}

// MemAlloc before start-up has finished, or of a request that fails its checks.
[[gnu::noinline]] void* MemAllocChecked(uint32_t memArena, uint32_t bytes, uint32_t alignment, uint32_t zeroFill,
                                        const char* file, unsigned line, uint32_t category, uint32_t flags) {
    ASSERT(bytes < MAX_ALLOC);
    MemEnsureStarted();
    ASSERTMSG(memArena < MAX_MEM_ARENA_COUNT, "memArena < MAX_MEM_ARENA_COUNT");
    if (s_arenaAccess[memArena].access.load(std::memory_order_acquire) == ARENA_ACCESS_HEAP && MemHeapServes(alignment))
        return MemAllocHeap(memArena, bytes, alignment, zeroFill, file, line, category, flags);
    return MemAllocSlow(memArena, bytes, alignment, zeroFill, file, line, category, flags);
}

}  // namespace

void* MemAlloc(uint32_t memArena, uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file,
               unsigned line, uint32_t category, uint32_t flags) {
    // A request that needs its checks reported, or memory started, leaves at
    // once; the rest take one of the two plain paths or the slow one.
    if (bytes >= MAX_ALLOC || memArena >= MAX_MEM_ARENA_COUNT || MemState() != MEM_STATE_RUNNING) [[unlikely]]
        return MemAllocChecked(memArena, bytes, alignment, zeroFill, file, line, category, flags);
    const MemArenaAccess& entry = s_arenaAccess[memArena];
    const uint32_t access = entry.access.load(std::memory_order_acquire);
    // Inline: a hit in the thread's cache of the pool.
#if !defined(VL_SYSTEM_MALLOC)
    if (access == ARENA_ACCESS_POOL && alignment <= MemAllocTlsf::MEM_ALIGNMENT && category != MEM_CATEGORY_SUBHEAPS) {
        if (void* cached = entry.pool->AllocCached(bytes, zeroFill))
            return cached;
    } else
#endif
    if (access == ARENA_ACCESS_HEAP && MemHeapServes(alignment))
        return MemAllocHeap(memArena, bytes, alignment, zeroFill, file, line, category, flags);
    return MemAllocSlow(memArena, bytes, alignment, zeroFill, file, line, category, flags);
}

void* MemAllocDefault(uint32_t memArena, uint32_t bytes, uint32_t zeroFill, const char* file, unsigned line,
                      uint32_t category, uint32_t flags) {
    return MemAlloc(memArena, bytes, 0, zeroFill, file, line, category, flags);
}

namespace {

// MemFree of a block that is no small one of the default arena's and not
// plainly arena 0's.
[[gnu::noinline]] void MemFreeSlow(void* ptr) {
    for (uint32_t arena = MAX_MEM_ARENA_COUNT; arena-- > 0;) {
#if !defined(VL_SYSTEM_MALLOC)
        if (MemAllocTlsf::CTLSFAllocator* pool = MemPoolOf(arena, ptr)) {
            pool->MemAllocTlsf::CTLSFAllocator::Free(ptr);
            return;
        }
#endif
        const uint32_t access = s_arenaAccess[arena].access.load(std::memory_order_acquire);
        if (access == ARENA_ACCESS_HEAP) {
            s_arenaAccess[arena].heap->FreeInline(ptr);
            return;
        }
        if (access != ARENA_ACCESS_LOCKED)
            continue;
        CMemLock lock;
        if (MemState() == MEM_STATE_SHUT_DOWN)
            return;
        const MemArenaRecord& record = s_arenas[arena];
        if (record.registered && record.allocator && record.allocator->FreeIfOwned(ptr))
            return;
    }
    ASSERTMSG(false, "No allocator exists for the given address.");
}

}  // namespace

void MemFree(void* ptr) {
    // Before start-up no block can be ours; after shutdown the arenas are gone.
    if (!ptr || !MemAcceptsFrees())
        return;
#if !defined(VL_SYSTEM_MALLOC)
    // Most blocks are small ones of the default arena, in its spans, which
    // hold no other arena's pool.
    if (MemAllocTlsf::CTLSFAllocator* pool = MemPoolOf(MEM_ARENA_DEFAULT, ptr);
        pool && pool->MemAllocTlsf::CTLSFAllocator::FreeIfInSpan(ptr))
        return;
#endif
    // Outside every pool, with no arena under the lock: arena 0's.
    const auto address = reinterpret_cast<unsigned_ptr>(ptr);
    if ((address < s_poolLow.load(std::memory_order_acquire) || address > s_poolHigh.load(std::memory_order_acquire)) &&
        !s_lockedArenas.load(std::memory_order_acquire) &&
        s_arenaAccess[MEM_ARENA_FALLBACK].access.load(std::memory_order_acquire) == ARENA_ACCESS_HEAP) {
        s_arenaAccess[MEM_ARENA_FALLBACK].heap->FreeInline(ptr);
        return;
    }
    MemFreeSlow(ptr);
}

uint32_t MemResizeInPlace(void* userPtr, uint32_t bytes) {
    ASSERT(userPtr);
    ASSERT(bytes < MAX_ALLOC);
    MemEnsureStarted();
    return MemWithOwner(userPtr, [&](Platform::IAllocator* owner) { return owner->ResizeInPlace(userPtr, bytes); });
}

uint32_t MemSize(const void* ptr) {
    MemEnsureStarted();
    return MemWithOwner(ptr, [&](Platform::IAllocator* owner) { return owner->Size(ptr); });
}

void* MemRealloc(uint32_t memArena, void* ptr, uint32_t bytes, const char* file, unsigned line, uint32_t category,
                 uint32_t flags) {
    if (!ptr)
        return MemAlloc(memArena, bytes, 0, 0, file, line, category, flags);
    if (MemResizeInPlace(ptr, bytes))
        return ptr;
    void* block = MemAlloc(memArena, bytes, 0, 0, file, line, category, flags);
    // Only with MEM_FLAG_MAY_FAIL: the old block stays the caller's, unchanged.
    if (!block)
        return nullptr;
    const uint32_t oldBytes = MemSize(ptr);
    MemCopy(block, ptr, oldBytes < bytes ? oldBytes : bytes);
    MemFree(ptr);
    return block;
}

void MemTrack(const void* ptr, uint32_t memArena, uint32_t bytes, const char* file, unsigned line,
              uint32_t category) {
    if (!ptr)
        return;
    MemEnsureStarted();
    CMemLock lock;
    MemArenaAllocator(memArena)->Track(ptr, bytes, file, line, category);
}

void MemUntrack(const void* ptr) {
    if (!ptr)
        return;
    MemEnsureStarted();
    MemWithOwner(ptr, [&](Platform::IAllocator* owner) {
        uint32_t out = 0;
        owner->Untrack(ptr, &out);
        return 0u;
    });
}

//============================================================================
// Support for the allocators and the error path
//============================================================================

void MemOutOfMemory(Platform::IAllocator* allocator, uint32_t bytes, uint32_t alignment, uint32_t category,
                    const char* file, unsigned line, const wchar* note) {
    const uint32_t arena = allocator->GetArena();
    const wchar* arenaName = arena < MAX_MEM_ARENA_COUNT && s_arenas[arena].registered ? s_arenas[arena].name : u"";
    uint32_t blockCount = 0, count2 = 0, liveBytes = 0, bytes2 = 0;
    allocator->GetStats(&blockCount, &count2, &liveBytes, &bytes2);
    char text[256];
    StrPrintf(text, sizeof(text),
              "Out of memory: memArena=%S, currArenaBytes=%u, allocSize=%u, alignment=%u, category=%u %S", arenaName,
              liveBytes, bytes, alignment, category, note ? note : u"");
    ErrorFatal(ERROR_TYPE_OUT_OF_MEMORY, text, file, line, nullptr);
    // Only a debugger continues a fatal error; there is no block to return.
    std::abort();
}

void MemSkipLeakCheck() {
    s_skipLeakCheck.store(1, std::memory_order_release);
}

bool MemLeakCheckSkipped() {
    return s_skipLeakCheck.load(std::memory_order_acquire) != 0;
}

//============================================================================
// Byte operations
//============================================================================

void MemCopy(void* dst, const void* src, uint32_t bytes) {
    if (bytes)
        std::memcpy(dst, src, bytes);
}

void MemMove(void* dst, const void* src, uint32_t bytes) {
    if (bytes)
        std::memmove(dst, src, bytes);
}

void MemSet(void* dst, uint32_t value, uint32_t bytes) {
    if (bytes)
        std::memset(dst, static_cast<int>(value & 0xFF), bytes);
}

void MemZero(void* dst, uint32_t bytes) {
    if (bytes)
        std::memset(dst, 0, bytes);
}

int MemCompare(const void* lhs, const void* rhs, uint32_t bytes) {
    const auto* a = static_cast<const unsigned char*>(lhs);
    const auto* b = static_cast<const unsigned char*>(rhs);
    while (bytes >= 4) {
        uint32_t wa, wb;
        std::memcpy(&wa, a, 4);
        std::memcpy(&wb, b, 4);
        if (wa != wb)
            break;
        a += 4;
        b += 4;
        bytes -= 4;
    }
    for (; bytes; --bytes, ++a, ++b) {
        if (*a != *b)
            return *a < *b ? -1 : 1;
    }
    return 0;
}

void* MemDup(uint32_t memArena, const void* src, uint32_t bytes, const char* file, unsigned line,
             uint32_t category, uint32_t flags) {
    void* block = MemAlloc(memArena, bytes, 0, 0, file, line, category, flags);
    if (block)
        MemCopy(block, src, bytes);
    return block;
}

void MemWipe(void* buffer, uint32_t bytes) {
    volatile unsigned char* p = static_cast<volatile unsigned char*>(buffer);
    for (uint32_t i = 0; i < bytes; ++i)
        p[i] = 0;
}

//============================================================================
// Global new and delete
//============================================================================

#if !defined(VL_SYSTEM_MALLOC)


// Global new and delete over arena 2 "Default", category 1 "Uncategorized";
// under VL_SYSTEM_MALLOC the sanitizers keep their own. What a late
// destructor asks for after MemShutdown comes from the C heap; frees after
// shutdown are ignored, so such blocks simply stay until the process ends.

namespace {

// Benchmarks route global new of a thread to the C heap (MemSetGlobalNewToSystem).
thread_local bool t_newToSystem = false;
std::atomic<bool> s_newToSystemUsed{false};

void* MemSystemBlock(size_t bytes, size_t alignment, bool nothrow) {
    void* block = nullptr;
    if (alignment <= alignof(std::max_align_t))
        block = std::malloc(bytes ? bytes : 1);
    else if (posix_memalign(&block, alignment, bytes ? bytes : 1) != 0)
        block = nullptr;
    if (!block && !nothrow)
        throw std::bad_alloc();
    return block;
}

// Blocks of the arenas: in a pool's range, or with arena 0's header.
bool MemIsArenaBlock(const void* ptr) {
    for (uint32_t arena = MAX_MEM_ARENA_COUNT; arena-- > 1;) {
        if (MemPoolOf(arena, ptr))
            return true;
    }
    return Platform::CWin32HeapAllocator::HasBlockHeader(ptr);
}

void MemDeleteBlock(void* ptr) {
    if (ptr && s_newToSystemUsed.load(std::memory_order_relaxed) && MemState() == MEM_STATE_RUNNING &&
        !MemIsArenaBlock(ptr)) {
        std::free(ptr);
        return;
    }
    MemFree(ptr);
}

void* MemNewBlock(size_t bytes, size_t alignment, bool nothrow) {
    if (t_newToSystem)
        return MemSystemBlock(bytes, alignment, nothrow);
    if (bytes >= MAX_ALLOC) {
        if (nothrow)
            return nullptr;
        throw std::bad_alloc();
    }
    if (MemState() == MEM_STATE_SHUT_DOWN) {
        void* block = nullptr;
        const size_t align = alignment > alignof(std::max_align_t) ? alignment : alignof(std::max_align_t);
        if (posix_memalign(&block, align, bytes ? bytes : 1) != 0) {
            if (nothrow)
                return nullptr;
            throw std::bad_alloc();
        }
        return block;
    }
    return MemAlloc(MEM_ARENA_DEFAULT, static_cast<uint32_t>(bytes),
                    alignment > 16 ? static_cast<uint32_t>(alignment) : 0, 0, __FILE__, __LINE__,
                    MEM_CATEGORY_UNCATEGORIZED, 0);
}

}  // namespace

bool MemSetGlobalNewToSystem(bool system) {
    const bool previous = t_newToSystem;
    if (system)
        s_newToSystemUsed.store(true, std::memory_order_relaxed);
    t_newToSystem = system;
    return previous;
}

void* operator new(size_t bytes) {
    return MemNewBlock(bytes, 0, false);
}
void* operator new[](size_t bytes) {
    return MemNewBlock(bytes, 0, false);
}
void* operator new(size_t bytes, const std::nothrow_t&) noexcept {
    return MemNewBlock(bytes, 0, true);
}
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept {
    return MemNewBlock(bytes, 0, true);
}
void* operator new(size_t bytes, std::align_val_t alignment) {
    return MemNewBlock(bytes, static_cast<size_t>(alignment), false);
}
void* operator new[](size_t bytes, std::align_val_t alignment) {
    return MemNewBlock(bytes, static_cast<size_t>(alignment), false);
}
void* operator new(size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return MemNewBlock(bytes, static_cast<size_t>(alignment), true);
}
void* operator new[](size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return MemNewBlock(bytes, static_cast<size_t>(alignment), true);
}

void operator delete(void* ptr) noexcept {
    MemDeleteBlock(ptr);
}
void operator delete[](void* ptr) noexcept {
    MemDeleteBlock(ptr);
}
void operator delete(void* ptr, size_t) noexcept {
    MemDeleteBlock(ptr);
}
void operator delete[](void* ptr, size_t) noexcept {
    MemDeleteBlock(ptr);
}
void operator delete(void* ptr, const std::nothrow_t&) noexcept {
    MemDeleteBlock(ptr);
}
void operator delete[](void* ptr, const std::nothrow_t&) noexcept {
    MemDeleteBlock(ptr);
}
void operator delete(void* ptr, std::align_val_t) noexcept {
    MemDeleteBlock(ptr);
}
void operator delete[](void* ptr, std::align_val_t) noexcept {
    MemDeleteBlock(ptr);
}
void operator delete(void* ptr, size_t, std::align_val_t) noexcept {
    MemDeleteBlock(ptr);
}
void operator delete[](void* ptr, size_t, std::align_val_t) noexcept {
    MemDeleteBlock(ptr);
}
void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept {
    MemDeleteBlock(ptr);
}
void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept {
    MemDeleteBlock(ptr);
}

#else

bool MemSetGlobalNewToSystem(bool) {
    return false;
}

#endif
