#pragma once
// Memory arenas and categories: the front end of every heap allocation.
// Every request names an arena, a category, and the source file and line.

#include "Core/Basics/Types.h"

#include <new>
#include <type_traits>
#include <utility>

namespace Platform {
class IAllocator;
class IMemDumpNotify;
}  // namespace Platform

constexpr uint32_t MAX_MEM_ARENA_COUNT = 10;
constexpr uint32_t MAX_MEM_CATEGORY_COUNT = 163;
constexpr uint32_t MAX_ALLOC = 2147483647u;
constexpr uint32_t MEM_CATEGORY_ROOT = 0;
constexpr uint32_t MEM_CATEGORY_INVALID = 0xFFFFFFFFu;
constexpr uint32_t MEM_CATEGORY_FLAGS_IS_REGISTERED = 1u << 0;
constexpr uint32_t MEM_FLAG_MAY_FAIL = 1u << 0;
constexpr uint32_t MEM_ALLOCATOR_STORAGE_BYTES = 512;

// The arenas this program creates.
enum EMemArena : uint32_t {
    MEM_ARENA_FALLBACK = 0,
    MEM_ARENA_DIRECTX = 1,
    MEM_ARENA_DEFAULT = 2,
    MEM_ARENA_TEMP = 3,
    MEM_ARENA_TRANSIENT = 4,
    MEM_ARENA_AUDIO = 5,
};

// The most used categories; modules pass others by number.
enum EMemCategory : uint32_t {
    MEM_CATEGORY_UNCATEGORIZED = 1,
    MEM_CATEGORY_SUBHEAPS = 2,
    MEM_CATEGORY_PLATFORM = 4,
    MEM_CATEGORY_COLLECTIONS = 5,
    MEM_CATEGORY_ARRAY = 6,
    MEM_CATEGORY_BTREE = 7,
    MEM_CATEGORY_DICTIONARY = 8,
    MEM_CATEGORY_HASHTABLE = 9,
    MEM_CATEGORY_LIST = 10,
    MEM_CATEGORY_RTREE = 11,
    MEM_CATEGORY_STRING = 12,
    MEM_CATEGORY_SERVICES = 13,
    MEM_CATEGORY_DEBUGGING = 14,
    MEM_CATEGORY_JOBS = 15,
    MEM_CATEGORY_NETWORKING = 16,
    MEM_CATEGORY_PACKFILE = 17,
    MEM_CATEGORY_THREADING = 18,
    MEM_CATEGORY_XML = 19,
    MEM_CATEGORY_IO = 21,
    MEM_CATEGORY_UI = 26,
};

// Start-up and shutdown.
void MemStartup();
void MemShutdown();
// Supplied by the application: creates (true) or destroys (false) its arenas.
void MainConfigureMemArenas(bool create);

// Arenas.
void* MemArenaCreate(const wchar* name, uint32_t memArena, uint32_t parentArena);
void MemArenaSetAllocator(uint32_t memArena, Platform::IAllocator* allocator);
void MemArenaCreateHeap(const wchar* name, uint32_t memArena);
void MemArenaCreateTlsf(const wchar* name, uint32_t memArena, uint32_t parentArena, uint32_t capacity);
void MemArenaCreateTracking(const wchar* name, uint32_t memArena);
void MemArenaDestroy(uint32_t memArena);
const wchar* MemArenaGetName(uint32_t memArena);
void MemArenaDump(uint32_t memArena, Platform::IMemDumpNotify* notify);
void MemSetVramArena(uint32_t systemArena, uint32_t vramArena);
uint32_t MemGetVramArena(uint32_t systemArena);

// Categories.
void MemCategoryRegister(const wchar* name, uint32_t category, uint32_t parentCategory);
const wchar* MemCategoryGetName(uint32_t category);

// Allocation. alignment 0 is the allocator's default (16 bytes).
void* MemAlloc(uint32_t memArena, uint32_t bytes, uint32_t alignment, uint32_t zeroFill, const char* file,
               unsigned line, uint32_t category, uint32_t flags);
void* MemAllocDefault(uint32_t memArena, uint32_t bytes, uint32_t zeroFill, const char* file, unsigned line,
                      uint32_t category, uint32_t flags);
void MemFree(void* ptr);
uint32_t MemResizeInPlace(void* userPtr, uint32_t bytes);
uint32_t MemSize(const void* ptr);
void* MemRealloc(uint32_t memArena, void* ptr, uint32_t bytes, const char* file, unsigned line, uint32_t category,
                 uint32_t flags);
void MemTrack(const void* ptr, uint32_t memArena, uint32_t bytes, const char* file, unsigned line,
              uint32_t category);
void MemUntrack(const void* ptr);

// Benchmarks: while set on a thread, global new there takes its blocks from
// malloc, as in a program that does not replace it; global delete frees such
// blocks on any thread, set or not. Returns the previous setting. Where the
// arenas do not replace global new (VL_SYSTEM_MALLOC) it changes nothing.
bool MemSetGlobalNewToSystem(bool system);

// Support for the allocators and the error path.
[[noreturn]] void MemOutOfMemory(Platform::IAllocator* allocator, uint32_t bytes, uint32_t alignment,
                                 uint32_t category, const char* file, unsigned line, const wchar* note);
void MemSkipLeakCheck();
bool MemLeakCheckSkipped();

// Byte operations.
void MemCopy(void* dst, const void* src, uint32_t bytes);
void MemMove(void* dst, const void* src, uint32_t bytes);
void MemSet(void* dst, uint32_t value, uint32_t bytes);
void MemZero(void* dst, uint32_t bytes);
int MemCompare(const void* lhs, const void* rhs, uint32_t bytes);
void* MemDup(uint32_t memArena, const void* src, uint32_t bytes, const char* file, unsigned line,
             uint32_t category, uint32_t flags);
void MemWipe(void* buffer, uint32_t bytes);

// Shorthands that record the caller's file and line.
#define MEM_ALLOC(arena, bytes, category) MemAlloc((arena), (bytes), 0, 0, __FILE__, __LINE__, (category), 0)
#define MEM_ALLOC_ZERO(arena, bytes, category) MemAlloc((arena), (bytes), 0, 1, __FILE__, __LINE__, (category), 0)
#define MEM_REALLOC(arena, ptr, bytes, category) \
    MemRealloc((arena), (ptr), (bytes), __FILE__, __LINE__, (category), 0)

// Objects constructed in arena memory: MEM_NEW(arena, category, T)(args...).
template <typename T>
struct TMemNew {
    uint32_t arena;
    uint32_t category;
    const char* file;
    unsigned line;
    template <typename... Args>
    T* operator()(Args&&... args) const {
        void* mem = MemAlloc(arena, static_cast<uint32_t>(sizeof(T)), alignof(T) > 16 ? alignof(T) : 0, 0, file,
                             line, category, 0);
        return ::new (mem) T(std::forward<Args>(args)...);
    }
};
#define MEM_NEW(arena, category, T) (TMemNew<T>{(arena), (category), __FILE__, __LINE__})

template <typename T>
void MemDelete(T* object) {
    if (!object)
        return;
    void* block;
    if constexpr (std::is_polymorphic_v<T>)
        block = const_cast<void*>(dynamic_cast<const void*>(object));
    else
        block = const_cast<void*>(static_cast<const void*>(object));
    object->~T();
    MemFree(block);
}
