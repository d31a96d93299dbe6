/*
 * Exercises the memory layer through its public functions, from use before main to use after
 * shutdown, mostly on the arenas that MainConfigureMemArenas sets up. The tests of a run share one
 * process and its arenas, so a test that makes an arena in that process destroys it again, which
 * leaves ids 6 and 7 free for the next one. Steps that abort, or that change state for good, such
 * as a new category or a shutdown, run in a death-test child. The child answers through its exit
 * code or the message on stderr.
 */
#include "Core/Platform/Common/Mem.h"

#include "Core/Platform/Common/Allocator.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/MemCategories.h"
#include "Core/Platform/Common/MemDump.h"
#include "Core/Platform/Common/MemStats.h"
#include "Core/Platform/Common/SystemAllocator.h"
#include "Tests/Support/Literal.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Arenas no configuration uses, for arenas made by tests.
constexpr uint32_t TEST_ARENA = 6;
// Needed where one test arena is the parent of another, and as a parent id that does not exist in
// the misuse tests.
constexpr uint32_t TEST_ARENA_2 = 7;
// Goes in the place of a parent arena id. The configuration has the same value under its own name
// in an unnamed namespace, so it cannot be shared from there.
constexpr uint32_t FROM_OS = 0xFFFFFFFFu;

using TestSupport::Literal;

// Lets names be compared by content rather than by pointer. A null name becomes an empty string,
// because constructing a u16string from a null pointer is undefined, and the comparison then fails
// normally.
std::u16string Wide(const wchar* text) {
    return text ? std::u16string(text) : std::u16string();
}

// Ends a death-test child: 0 when every check held, else 1 with the reasons on stderr.
[[noreturn]] void ExitWith(const std::string& failures) {
    // The callers match the exit code and give an empty pattern for stderr, so this text does not
    // decide the result; it tells the reader of a failed run which check broke.
    if (!failures.empty())
        std::fprintf(stderr, "%s\n", failures.c_str());
    // _exit skips static destructors and atexit handlers, so the child does not tear down state it
    // inherited from the test process.
    _exit(failures.empty() ? 0 : 1);
}

// True for zero bytes, as the loop then has nothing to refute it.
bool AllZero(const void* block, uint32_t bytes) {
    const auto* p = static_cast<const unsigned char*>(block);
    for (uint32_t i = 0; i < bytes; ++i)
        if (p[i])
            return false;
    return true;
}

// Memory used from a static constructor, before main: it starts itself.
struct CEarlyUser {
    // Runs during static initialisation, whose order between source files is not fixed, so the
    // memory layer cannot count on main or on another constructor having started it.
    CEarlyUser() {
        block = MEM_ALLOC(MEM_ARENA_DEFAULT, 32, MEM_CATEGORY_STRING);
        if (block)
            std::memcpy(block, "early", 6);
        // The pointer is kept, not the text: the test reads it after main has begun, so the name
        // has to outlive the early start-up.
        name = MemCategoryGetName(MEM_CATEGORY_STRING);
    }
    // Live from before main until WorksFromStaticConstructors frees it and sets it to null.
    void* block;
    const wchar* name;
} s_earlyUser;

}  // namespace

TEST(MemStartup, WorksFromStaticConstructors) {
    ASSERT_TRUE(s_earlyUser.block);
    EXPECT_STREQ(static_cast<const char*>(s_earlyUser.block), "early");
    // The pool sizes expected in these tests are the smallest 16k + 8 that holds the request: 32
    // bytes do not fit in 24, so the block has 40.
    EXPECT_EQ(MemSize(s_earlyUser.block), 40u);
    EXPECT_EQ(Wide(s_earlyUser.name), u"String");
    // An explicit start-up after the lazy one changes nothing.
    MemStartup();
    // Reading the name after the second start-up shows that the arenas are still registered and
    // were not created twice, which would abort.
    EXPECT_EQ(Wide(MemArenaGetName(MEM_ARENA_TEMP)), u"Temp");
    MemFree(s_earlyUser.block);
    s_earlyUser.block = nullptr;
}

//============================================================================
// Categories
//============================================================================

TEST(MemCategories, TableIsTheRegisteredTree) {
    // Ids 0 to 156 are taken. The tests below rely on 157 being the first free id, so a category
    // added to the table means changing them too.
    ASSERT_EQ(MEM_CATEGORY_DEF_COUNT, 157u);
    for (uint32_t i = 0; i < MEM_CATEGORY_DEF_COUNT; ++i) {
        const MemCategoryDef& def = MEM_CATEGORY_DEFS[i];
        // The id equals the index, which is what allows MEM_CATEGORY_DEFS to be indexed by
        // category id further down.
        ASSERT_EQ(def.category, i);
        // A parent id below the child's keeps parents ahead of children in the table, since the
        // rows are in id order. The root has no parent and is the one exception.
        if (i == MEM_CATEGORY_ROOT)
            EXPECT_EQ(def.parent, MEM_CATEGORY_INVALID);
        else
            EXPECT_LT(def.parent, i);
        EXPECT_EQ(Wide(MemCategoryGetName(i)), Wide(def.name)) << i;
    }

    // The loop above compares the registry with the table it was filled from, so a wrong row would
    // agree with itself. These rows state parent and name independently.
    struct Case {
        uint32_t category, parent;
        const wchar* name;
    } cases[] = {
        {0, MEM_CATEGORY_INVALID, u"Root"},
        {1, 0, u"Uncategorized"},
        {6, 5, u"Array"},
        {8, 5, u"Dictionary"},
        {12, 3, u"String"},
        {13, 3, u"Services"},
        {21, 3, u"I/O"},
        {26, 3, u"UI"},
        {30, 29, u"Audio FMOD"},
        {54, 52, u"ModelFileFormat"},
        {64, 63, u"HeightMap"},
        {67, 66, u"Dynamic Geo"},
        {81, 80, u"VolumeLight Tex"},
        {99, 97, u"AnimModelTexUnused"},
        {104, 101, u"Cinema Packfile"},
        {121, 28, u"FileCli"},
        {123, 16, u"Msg"},
        {124, 21, u"Download"},
        {137, 0, u"Collide"},
        {140, 72, u"World Map Tex"},
        {148, 145, u"Composite Packfile"},
        {151, 149, u"Effect Texture"},
        {156, 153, u"UI Model Packfile"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MEM_CATEGORY_DEFS[c.category].parent, c.parent) << c.category;
        EXPECT_EQ(Wide(MemCategoryGetName(c.category)), Wide(c.name)) << c.category;
    }
    // The invalid id is accepted and has a name of its own, whereas an unregistered id such as 157
    // aborts.
    EXPECT_EQ(Wide(MemCategoryGetName(MEM_CATEGORY_INVALID)), u"Invalid");
}

// Registers in a child, so 157 stays unregistered in the test process, where RegistrationMisuse
// depends on it. Id 162 is the highest one accepted, as 163 is refused as too large, and the gap
// from 158 to 161 shows that ids need not be consecutive.
TEST(MemCategories, NewCategoryBelowARegisteredParent) {
    EXPECT_EXIT(
        {
            MemCategoryRegister(u"Probe", 157, 156);
            MemCategoryRegister(u"Probe Child", 162, 157);
            std::string failures;
            if (Wide(MemCategoryGetName(157)) != u"Probe" || Wide(MemCategoryGetName(162)) != u"Probe Child")
                failures = "names not stored";
            ExitWith(failures);
        },
        testing::ExitedWithCode(0), "");
}

TEST(MemCategoriesDeathTest, RegistrationMisuse) {
    // The rows also fix which check speaks first. Category 5 is already registered, yet {5, 7}
    // must complain about the parent's order and {5, MEM_CATEGORY_INVALID} about the parent's
    // range. In {158, 157} range and order are fine, and what remains is that 157 is not
    // registered.
    struct Case {
        uint32_t category, parent;
        const char* message;
    } cases[] = {
        {5, 7, "Parent categories must be declared before children"},
        {5, 5, "Parent categories must be declared before children"},
        {163, 0, "Category id is too large. Expand the maximum category count."},
        {1, 0, "Category has already been registered. You cannot register it again."},
        {158, 157, "Category registered with unregistered parent.  Parent categories must be registered first."},
        {0, 1,
         "(category == MEM_CATEGORY_ROOT && parentCategory == MEM_CATEGORY_INVALID) || (category != "
         "MEM_CATEGORY_ROOT && parentCategory < MAX_MEM_CATEGORY_COUNT)"},
        {5, MEM_CATEGORY_INVALID,
         "(category == MEM_CATEGORY_ROOT && parentCategory == MEM_CATEGORY_INVALID) || (category != "
         "MEM_CATEGORY_ROOT && parentCategory < MAX_MEM_CATEGORY_COUNT)"},
    };
    // EXPECT_DEATH matches stderr against a regular expression, and these messages contain
    // parentheses, bars and dots, hence the pass through Literal.
    for (const Case& c : cases)
        EXPECT_DEATH(MemCategoryRegister(u"Test", c.category, c.parent), Literal(c.message)) << c.category;

    // Id 157 is within the range but unregistered, while 163 below is outside the range, so the
    // two calls hit different checks.
    EXPECT_DEATH(MemCategoryGetName(157),
                 Literal("(category == (unsigned)MEM_CATEGORY_INVALID) || s_categories[category].flags & "
                         "MEM_CATEGORY_FLAGS_IS_REGISTERED"));
    EXPECT_DEATH(MemCategoryGetName(163),
                 Literal("(category == (unsigned)MEM_CATEGORY_INVALID) || (category < MAX_MEM_CATEGORY_COUNT)"));
}

//============================================================================
// Arenas
//============================================================================

TEST(MemArenas, TheConfiguredArenas) {
    // Listed by arena id, not in the order of creation: DirectX is created last but has id 1, so
    // it comes second here.
    const wchar* names[] = {u"Fallback", u"DirectX", u"Default", u"Temp", u"Transient", u"Audio"};
    for (uint32_t arena = 0; arena < arrsize(names); ++arena)
        EXPECT_EQ(Wide(MemArenaGetName(arena)), Wide(names[arena])) << arena;
    // The loop runs over every possible id, including arenas never created, which the lookup must
    // accept. 0 means that no video arena was paired, so arena 0 itself cannot be told apart from
    // "none" as a partner.
    for (uint32_t arena = 0; arena < MAX_MEM_ARENA_COUNT; ++arena)
        EXPECT_EQ(MemGetVramArena(arena), arena == MEM_ARENA_DEFAULT ? MEM_ARENA_DIRECTX : 0u) << arena;

    // The pools of 3, 4 and 5 are blocks of arena 2.
    for (uint32_t arena = MEM_ARENA_TEMP; arena <= MEM_ARENA_AUDIO; ++arena) {
        void* block = MEM_ALLOC(arena, 100, MEM_CATEGORY_UNCATEGORIZED);
        // 100 bytes need more than 88, so the usable size is 104 in each of the three pools.
        EXPECT_EQ(MemSize(block), 104u) << arena;
        MemFree(block);
    }
}

TEST(MemArenas, CreateUseAndDestroy) {
    // The 64 KiB pool is taken from the default arena, so this arena has to be gone before that
    // one is.
    MemArenaCreateTlsf(u"Probe", TEST_ARENA, MEM_ARENA_DEFAULT, 1 << 16);
    EXPECT_EQ(Wide(MemArenaGetName(TEST_ARENA)), u"Probe");
    void* block = MEM_ALLOC(TEST_ARENA, 1000, MEM_CATEGORY_UNCATEGORIZED);
    ASSERT_TRUE(block);
    EXPECT_EQ(MemSize(block), 1000u);
    std::memset(block, 0x5a, 1000);
    MemFree(block);

    // A second arena below the first.
    MemArenaCreateTlsf(u"Probe Child", TEST_ARENA_2, TEST_ARENA, 1 << 14);
    void* child = MEM_ALLOC(TEST_ARENA_2, 10, MEM_CATEGORY_UNCATEGORIZED);
    // 10 bytes exceed the smallest size of 8, and the next one is 24.
    EXPECT_EQ(MemSize(child), 24u);
    MemFree(child);
    // The child's pool lies inside the parent's, so the child is destroyed first.
    MemArenaDestroy(TEST_ARENA_2);
    MemArenaDestroy(TEST_ARENA);

    // The id can be used again, by another kind of allocator.
    MemArenaCreateTracking(u"Probe Tracking", TEST_ARENA);
    EXPECT_EQ(Wide(MemArenaGetName(TEST_ARENA)), u"Probe Tracking");
    static char s_video[64];
    // Tracking records an address and a size without touching the memory: the buffer has 64 bytes
    // but is recorded with 4096, and MemSize reports what was recorded.
    MemTrack(s_video, TEST_ARENA, 4096, __FILE__, __LINE__, 46);
    EXPECT_EQ(MemSize(s_video), 4096u);
    // Destroying it with a record left drops the record without a report.
    MemArenaDestroy(TEST_ARENA);
}

// The live totals follow the blocks held and come back when they are
// freed; an arena that does not exist has none.
TEST(MemArenas, LiveTotalsFollowTheBlocksHeld) {
    MemArenaCreateTlsf(u"Probe", TEST_ARENA, MEM_ARENA_DEFAULT, 1 << 20);
    // Taken as a baseline, so that the test holds even if a fresh pool reports something of its
    // own.
    const MemArenaStats empty = MemArenaGetStats(TEST_ARENA);
    std::vector<void*> blocks;
    for (uint32_t bytes : {16u, 1000u, 40000u})
        blocks.push_back(MEM_ALLOC(TEST_ARENA, bytes, MEM_CATEGORY_UNCATEGORIZED));
    const MemArenaStats held = MemArenaGetStats(TEST_ARENA);
    EXPECT_EQ(empty.blocks + 3, held.blocks);
    // 16 + 1000 + 40000 = 41016. This is a lower bound because a block may hold more than was
    // asked for, such as 24 bytes for 16.
    EXPECT_GE(held.bytes, empty.bytes + 41016);
    for (void* block : blocks)
        MemFree(block);
    const MemArenaStats freed = MemArenaGetStats(TEST_ARENA);
    // Both totals must return exactly to the baseline; a count that drifts with each allocation
    // and free would show here.
    EXPECT_EQ(empty.blocks, freed.blocks);
    EXPECT_EQ(empty.bytes, freed.bytes);
    MemArenaDestroy(TEST_ARENA);

    // One id whose arena was just destroyed and one just past the range. Unlike MemArenaGetName or
    // MemArenaDestroy, the totals accept both and return zeros.
    for (uint32_t arena : {TEST_ARENA, MAX_MEM_ARENA_COUNT}) {
        const MemArenaStats none = MemArenaGetStats(arena);
        EXPECT_EQ(0u, none.blocks) << arena;
        EXPECT_EQ(0u, none.bytes) << arena;
    }
}

// Each statement runs in a child process, so a call that got part of the way before aborting
// leaves no trace in the arenas of the other tests.
TEST(MemArenasDeathTest, Misuse) {
    static const char* const tooLarge = "Memory arena id is too large. Expand the maximum memory arena count.";
    EXPECT_DEATH(MemArenaCreate(u"X", MAX_MEM_ARENA_COUNT, FROM_OS), Literal(tooLarge));
    EXPECT_DEATH(MemArenaCreate(u"X", TEST_ARENA, MAX_MEM_ARENA_COUNT),
                 Literal("Parent memory arena id is too large. Expand the maximum memory arena count."));
    static const char* const noParent = "Parent memory arena has not yet been created.";
    EXPECT_DEATH(MemArenaCreate(u"X", TEST_ARENA, TEST_ARENA_2), Literal(noParent));
    // An arena cannot be its own parent: at the time of the check its id is not yet registered, so
    // it fails like any missing parent.
    EXPECT_DEATH(MemArenaCreate(u"X", TEST_ARENA, TEST_ARENA), Literal(noParent));
    // Temp exists from the configuration, so its id cannot be taken again until it is destroyed.
    EXPECT_DEATH(MemArenaCreateTlsf(u"X", MEM_ARENA_TEMP, MEM_ARENA_DEFAULT, 1 << 16),
                 Literal("Cannot create the same arena twice without destroying the first instance."));
    // The heap kind is accepted for arena 0 and nowhere else.
    EXPECT_DEATH(MemArenaCreateHeap(u"X", TEST_ARENA), Literal("memArena == 0"));

    EXPECT_DEATH(MemArenaSetAllocator(MAX_MEM_ARENA_COUNT, nullptr), Literal(tooLarge));
    // The null allocator is not what fails in these three calls. They meet the range check, the
    // registration check and then the check for an allocator already present.
    EXPECT_DEATH(MemArenaSetAllocator(TEST_ARENA, nullptr),
                 Literal("Cannot set the allocator for an unregistered memory arena."));
    EXPECT_DEATH(MemArenaSetAllocator(MEM_ARENA_DEFAULT, nullptr), Literal("Memory arena already has an allocator."));

    EXPECT_DEATH(MemArenaDestroy(MAX_MEM_ARENA_COUNT), Literal("memArena < MAX_MEM_ARENA_COUNT"));
    EXPECT_DEATH(MemArenaDestroy(TEST_ARENA), Literal("Cannot destroy an arena that has not been created."));
    EXPECT_DEATH(MemArenaGetName(TEST_ARENA), Literal("Memory arena has not been created."));
    EXPECT_DEATH(MemArenaDump(MEM_ARENA_DEFAULT, nullptr), Literal("notify"));

    // The configuration has already paired the default arena with DirectX, and a pair cannot be
    // set twice.
    EXPECT_DEATH(MemSetVramArena(MEM_ARENA_DEFAULT, MEM_ARENA_DIRECTX), Literal("!s_vramPairs[systemArena]"));
    EXPECT_DEATH(MemSetVramArena(MAX_MEM_ARENA_COUNT, 1), Literal("systemArena < MAX_MEM_ARENA_COUNT"));
    EXPECT_DEATH(MemSetVramArena(MEM_ARENA_TEMP, MAX_MEM_ARENA_COUNT), Literal("vramArena < MAX_MEM_ARENA_COUNT"));
    EXPECT_DEATH(MemGetVramArena(MAX_MEM_ARENA_COUNT), Literal("systemArena < MAX_MEM_ARENA_COUNT"));

    EXPECT_DEATH(MemAlloc(MAX_MEM_ARENA_COUNT, 16, 0, 0, __FILE__, __LINE__, 1, 0),
                 Literal("memArena < MAX_MEM_ARENA_COUNT"));
    EXPECT_DEATH(MemAlloc(TEST_ARENA, 16, 0, 0, __FILE__, __LINE__, 1, 0), Literal("s_arenas[memArena].registered"));
    // The limit is exclusive: a request of exactly MAX_ALLOC is already refused.
    EXPECT_DEATH(MemAlloc(MEM_ARENA_DEFAULT, MAX_ALLOC, 0, 0, __FILE__, __LINE__, 1, 0), Literal("bytes < MAX_ALLOC"));
    // The address of a local pointer variable serves as an arbitrary non-null address, since the
    // arena is what must be rejected.
    EXPECT_DEATH(MemTrack(&tooLarge, TEST_ARENA, 16, __FILE__, __LINE__, 1), Literal("s_arenas[memArena].registered"));
    EXPECT_DEATH(MemResizeInPlace(nullptr, 16), Literal("userPtr"));
    static char s_block[32];
    // The address belongs to no arena, so the size has to be checked before anything is looked up
    // for the block.
    EXPECT_DEATH(MemResizeInPlace(s_block + 16, MAX_ALLOC), Literal("bytes < MAX_ALLOC"));
}

// MainConfigureMemArenas destroys just the arenas it created, so whoever adds another one must
// destroy it before shutdown. Here id 6 is left standing.
TEST(MemArenasDeathTest, ArenaLeftAtShutdown) {
    EXPECT_DEATH(
        {
            MemArenaCreateTracking(u"Left Over", TEST_ARENA);
            MemShutdown();
        },
        Literal("Arena still exists at memory shutdown."));
}

// After shutdown nothing is freed: blocks of the gone arenas, foreign
// addresses and whatever global delete gets are all ignored.
TEST(MemArenas, FreesAfterShutdownAreIgnored) {
    // The shutdown would take the arenas away from the remaining tests, hence the child. New and
    // delete must still work afterwards, as static destructors may use them, and a second
    // MemShutdown must return normally for the child to reach its exit code of 0.
    EXPECT_EXIT(
        {
            void* block = MEM_ALLOC(MEM_ARENA_TEMP, 64, MEM_CATEGORY_UNCATEGORIZED);
            void* heapBlock = MEM_ALLOC(MEM_ARENA_FALLBACK, 64, MEM_CATEGORY_UNCATEGORIZED);
            MemShutdown();
            MemFree(block);
            MemFree(heapBlock);
            static int s_foreign;
            MemFree(&s_foreign);
            int* late = new int(5);
            const bool ok = late && *late == 5;
            delete late;
            MemShutdown();
            ExitWith(ok ? "" : "late new failed");
        },
        testing::ExitedWithCode(0), "");
}

//============================================================================
// Allocation
//============================================================================

TEST(MemAlloc, BlocksOfEveryArena) {
    // Zero bytes: a valid, distinct, aligned block with the pool's 8 usable bytes.
    void* a = MEM_ALLOC(MEM_ARENA_DEFAULT, 0, MEM_CATEGORY_UNCATEGORIZED);
    void* b = MEM_ALLOC(MEM_ARENA_DEFAULT, 0, MEM_CATEGORY_UNCATEGORIZED);
    ASSERT_TRUE(a && b);
    // Both blocks are still live, so equal addresses would mean that two zero-byte requests share
    // one block.
    EXPECT_NE(a, b);
    EXPECT_EQ(MemSize(a), 8u);
    EXPECT_EQ(reinterpret_cast<unsigned_ptr>(a) % 16, 0u);
    MemFree(a);
    MemFree(b);

    // Arena 0 reports the requested size.
    void* heap = MEM_ALLOC(MEM_ARENA_FALLBACK, 10, MEM_CATEGORY_UNCATEGORIZED);
    // The request of 10 comes back as 10, not as the pool's 24. Later tests use this difference to
    // tell which arena served a block.
    EXPECT_EQ(MemSize(heap), 10u);
    EXPECT_EQ(reinterpret_cast<unsigned_ptr>(heap) % 16, 0u);
    MemFree(heap);

    // These go beyond the 16 bytes that blocks have without asking.
    for (uint32_t alignment : {32u, 64u, 256u, 4096u}) {
        void* aligned = MemAlloc(MEM_ARENA_DEFAULT, 100, alignment, 0, __FILE__, __LINE__, 1, 0);
        EXPECT_EQ(reinterpret_cast<unsigned_ptr>(aligned) % alignment, 0u) << alignment;
        // Just a lower bound, since an aligned block may come out larger than the usual 104.
        EXPECT_GE(MemSize(aligned), 100u);
        MemFree(aligned);
    }

    // Zero fill clears every usable byte, also of a block that was used before
    // (3000 bytes: a block of the default arena's that holds more than asked).
    for (uint32_t arena : {MEM_ARENA_FALLBACK, MEM_ARENA_DEFAULT, MEM_ARENA_TRANSIENT}) {
        for (uint32_t bytes : {200u, 3000u}) {
            void* dirty = MEM_ALLOC(arena, bytes, MEM_CATEGORY_UNCATEGORIZED);
            // Dirties the whole usable size, not just the requested bytes, so that leftovers in
            // the tail would be found below.
            std::memset(dirty, 0xcc, MemSize(dirty));
            MemFree(dirty);
            // Asking for 10 bytes less makes the freed block a likely match and leaves a tail: 190
            // bytes get a pool block of at least 200, and bytes 190 to 199 must be zero too.
            void* clean = MemAllocDefault(arena, bytes - 10, 1, __FILE__, __LINE__, MEM_CATEGORY_UNCATEGORIZED, 0);
            EXPECT_TRUE(AllZero(clean, MemSize(clean))) << arena << " " << bytes;
            MemFree(clean);
        }
    }

    // Null is ignored everywhere it may be passed.
    MemFree(nullptr);
    MemTrack(nullptr, MEM_ARENA_DIRECTX, 100, __FILE__, __LINE__, 1);
    MemUntrack(nullptr);
}

TEST(MemAlloc, ResizeInPlaceAndRealloc) {
    // With a null block the realloc is a plain allocation. 40 is itself of the form 16k + 8, so
    // nothing is added.
    char* block = static_cast<char*>(MEM_REALLOC(MEM_ARENA_DEFAULT, nullptr, 40, MEM_CATEGORY_UNCATEGORIZED));
    ASSERT_TRUE(block);
    EXPECT_EQ(MemSize(block), 40u);
    for (int i = 0; i < 40; ++i)
        block[i] = static_cast<char>(i);

    // Growing past the block moves it unless it could grow in place; the
    // contents come along either way.
    for (uint32_t bytes : {1000u, 20000u, 100u}) {
        // Two steps up and one down. The first 40 bytes are common to all the sizes, so the
        // pattern must survive each step.
        char* grown = static_cast<char*>(MEM_REALLOC(MEM_ARENA_DEFAULT, block, bytes, MEM_CATEGORY_UNCATEGORIZED));
        ASSERT_TRUE(grown);
        // After the step from 20000 down to 100 the block may keep more than it needs, so the size
        // is not compared exactly.
        EXPECT_GE(MemSize(grown), bytes);
        for (int i = 0; i < 40; ++i)
            ASSERT_EQ(grown[i], static_cast<char>(i)) << bytes;
        block = grown;
    }
    MemFree(block);

    // A resize that succeeds keeps the address; one that fails changes nothing.
    void* heap = MEM_ALLOC(MEM_ARENA_FALLBACK, 100, MEM_CATEGORY_UNCATEGORIZED);
    // A result of 1 means resized. Arena 0 then reports the new size of 60, in keeping with its
    // exact sizes.
    EXPECT_EQ(MemResizeInPlace(heap, 60), 1u);
    EXPECT_EQ(MemSize(heap), 60u);
    // Shrinking fits in place, so the realloc must return the same address rather than move the
    // block.
    EXPECT_EQ(MEM_REALLOC(MEM_ARENA_FALLBACK, heap, 50, MEM_CATEGORY_UNCATEGORIZED), heap);
    // Growing from 50 bytes to 1 MiB in place is refused with 0, and the size stays at 50.
    EXPECT_EQ(MemResizeInPlace(heap, 1 << 20), 0u);
    EXPECT_EQ(MemSize(heap), 50u);
    MemFree(heap);
}

// A realloc that may fail and cannot get a new block returns null and leaves
// the old block to its caller, whole.
TEST(MemAlloc, FailedReallocKeepsTheOldBlock) {
    // A 64 KiB pool can never hold the 1 MiB asked for below, so the failure does not depend on
    // what else is allocated.
    MemArenaCreateTlsf(u"Small", TEST_ARENA, MEM_ARENA_DEFAULT, 1 << 16);
    char* block = static_cast<char*>(MEM_ALLOC(TEST_ARENA, 1000, MEM_CATEGORY_UNCATEGORIZED));
    ASSERT_TRUE(block);
    std::memset(block, 0x3c, 1000);
    void* guard = MEM_ALLOC(TEST_ARENA, 0, MEM_CATEGORY_UNCATEGORIZED);

    // The null result does not mean that the block was freed: the caller still owns it, and the
    // size and bytes are checked next.
    EXPECT_EQ(MemRealloc(TEST_ARENA, block, 1 << 20, __FILE__, __LINE__, 1, MEM_FLAG_MAY_FAIL), nullptr);
    EXPECT_EQ(MemSize(block), 1000u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(block[i], 0x3c);

    // Without the flag the request goes to arena 0.
    char* moved = static_cast<char*>(MemRealloc(TEST_ARENA, block, 1 << 20, __FILE__, __LINE__, 1, 0));
    ASSERT_TRUE(moved);
    // The exact size shows that arena 0 served the request; a pool would have reported 8 bytes
    // more.
    EXPECT_EQ(MemSize(moved), 1u << 20);
    // The last byte of the old 1000, so the copy covered the whole block.
    EXPECT_EQ(moved[999], 0x3c);
    // The block was requested from the test arena but lives in arena 0. MemFree is given no arena
    // and finds the owner by address.
    MemFree(moved);
    MemFree(guard);
    MemArenaDestroy(TEST_ARENA);
}

TEST(MemAlloc, TrackedMemory) {
    static char s_buffers[3][64];
    MemTrack(s_buffers[0], MEM_ARENA_DIRECTX, 1 << 20, __FILE__, __LINE__, 46);
    MemTrack(s_buffers[1], MEM_ARENA_DIRECTX, 300, __FILE__, __LINE__, 49);
    EXPECT_EQ(MemSize(s_buffers[0]), 1u << 20);
    EXPECT_EQ(MemSize(s_buffers[1]), 300u);
    // Tracking an address again replaces its record, so the size goes from 300 to 500 and one
    // MemUntrack is enough below.
    MemTrack(s_buffers[1], MEM_ARENA_DIRECTX, 500, __FILE__, __LINE__, 49);
    EXPECT_EQ(MemSize(s_buffers[1]), 500u);
    MemUntrack(s_buffers[0]);
    MemUntrack(s_buffers[1]);
    // The default arena's allocator hands out its own memory and does not take records of foreign
    // addresses.
    EXPECT_DEATH(MemTrack(s_buffers[2], MEM_ARENA_DEFAULT, 16, __FILE__, __LINE__, 1), Literal("false"));
}

// A full arena says so once and hands its overflow to arena 0; a request
// that may fail gets null instead, silently. Runs in a child of its own, as
// the warning comes once per process.
[[noreturn]] static void FillTempArena() {
    // Must exist before the first overflow, as the warning it has to catch is not repeated.
    TestSupport::CLogLines log;
    std::string failures;
    // 40 blocks of 64 KiB make 2.5 MiB against a pool of 2 MiB, so at least 8 must overflow.
    const uint32_t bytes = 64 * 1024;
    std::vector<void*> inArena;
    std::vector<void*> overflow;
    for (int i = 0; i < 40; ++i) {
        void* block = MemAlloc(MEM_ARENA_TEMP, bytes, 0, 0, __FILE__, __LINE__, MEM_CATEGORY_STRING, 0);
        if (!block)
            failures += "null block; ";
        // Arena 0 reports the requested size, the pool its usable size.
        (MemSize(block) == bytes ? overflow : inArena).push_back(block);
        // Made while the pool is nearly empty: 4 MiB can never fit in it. Were this to log a
        // warning, it would take the place of the one expected below, which names category String
        // and size 65536.
        if (i == 0 && MemAlloc(MEM_ARENA_TEMP, 4u << 20, 0, 0, __FILE__, __LINE__, 1, MEM_FLAG_MAY_FAIL))
            failures += "oversized request served; ";
    }
    // 32 blocks of 64 KiB would fill the 2 MiB exactly, so more is impossible; the lower bound
    // leaves room for the pool's own overhead.
    if (inArena.size() < 25 || inArena.size() > 32 || overflow.empty())
        failures += "arena held " + std::to_string(inArena.size()) + " blocks; ";
    const std::u16string expected =
        u"Mem Arena 'Temp' capacity exceeded. Attempted alloc category: 'String' Size: 65536";
    // Compares the whole list, so a second line fails the check just as a wrong text does.
    if (log.Texts(LOG_ERROR) != std::vector<std::u16string>{expected})
        failures += std::to_string(log.Texts(LOG_ERROR).size()) + " error lines; ";

    // The pool is full at this point, and a request that may fail gets null instead of a block
    // from arena 0.
    if (MemAlloc(MEM_ARENA_TEMP, bytes, 0, 0, __FILE__, __LINE__, 1, MEM_FLAG_MAY_FAIL))
        failures += "may-fail request served from a full arena; ";
    // Asks for zero fill, which must also be honoured when arena 0 serves the request.
    void* more = MemAlloc(MEM_ARENA_TEMP, bytes, 0, 1, __FILE__, __LINE__, MEM_CATEGORY_STRING, 0);
    if (MemSize(more) != bytes || !AllZero(more, bytes))
        failures += "second overflow wrong; ";
    // Counted again after the refused request and the further overflow: neither may add a line.
    if (log.Texts(LOG_ERROR).size() != 1)
        failures += "warned twice; ";
    MemFree(more);
    for (void* block : overflow)
        MemFree(block);
    for (void* block : inArena)
        MemFree(block);
    void* again = MemAlloc(MEM_ARENA_TEMP, bytes, 0, 0, __FILE__, __LINE__, 1, 0);
    // 65536 + 8 is the pool's usable size, so the block came from the arena again and not from
    // arena 0, which would report 65536.
    if (MemSize(again) != bytes + 8)
        failures += "arena not served again after the frees; ";
    MemFree(again);
    ExitWith(failures);
}

TEST(MemAlloc, FullArenaFallsBackToArenaZero) {
    EXPECT_EXIT(FillTempArena(), testing::ExitedWithCode(0), "");
}

TEST(MemAllocDeathTest, ForeignAddressWhenNoArenaClaimsIt) {
    // Before shutdown a foreign address is an error, whereas FreesAfterShutdownAreIgnored expects
    // the same kind of call to pass. The arenas still standing are pools, and they must disown an
    // address outside their memory.
    EXPECT_DEATH(
        {
            static int s_value;
            MemArenaDestroy(MEM_ARENA_DIRECTX);
            // Without arena 0 nothing claims an address.
            MemArenaDestroy(MEM_ARENA_FALLBACK);
            MemFree(&s_value);
        },
        Literal("No allocator exists for the given address."));
}

// Arena 0 asks the leak report for nothing: the allocators' walk is empty.
TEST(MemAlloc, DumpOfAnArenaReportsNothing) {
    // Counts the calls, so that even an entry with empty fields would be noticed.
    struct CCounter : Platform::IMemDumpNotify {
        int entries = 0;
        void OnEntry(unsigned, const char*, uint32_t, const void*) override { ++entries; }
    } counter;
    // Held during the dumps, so that the default arena has a live block and an empty walk is not
    // explained by an empty arena.
    void* block = MEM_ALLOC(MEM_ARENA_DEFAULT, 10, 1);
    for (uint32_t arena = 0; arena <= MEM_ARENA_AUDIO; ++arena)
        MemArenaDump(arena, &counter);
    EXPECT_EQ(counter.entries, 0);
    MemFree(block);
}

// An allocator that cannot serve a request without the fallback ends the
// process with the out-of-memory report, naming its arena and live bytes.
TEST(MemAllocDeathTest, OutOfMemoryReport) {
    // Calls the allocator directly, as MemAlloc would pass the overflow to arena 0. The pool is 64
    // KiB: the first request leaves 1000 live bytes, and the second, 1 MiB for category 12, cannot
    // fit. The id given to the constructor supplies the arena name in the report.
    EXPECT_DEATH(
        {
            Platform::CSystemAllocator pool(MEM_ARENA_TEMP, FROM_OS, 1 << 16);
            pool.Alloc(1000, 0, 0, __FILE__, __LINE__, 1, 0);
            pool.Alloc(1 << 20, 0, 0, __FILE__, __LINE__, 12, 0);
        },
        Literal("Fatal error (5): Out of memory: memArena=Temp, currArenaBytes=1000, allocSize=1048576, "
                "alignment=0, category=12 \r\n"));
    // Calls the report itself on a pool without blocks, so the live bytes are 0. The optional text
    // follows the category.
    EXPECT_DEATH(
        {
            Platform::CSystemAllocator pool(MEM_ARENA_DEFAULT, FROM_OS, 1 << 16);
            MemOutOfMemory(&pool, 5, 64, 3, __FILE__, __LINE__, u"while testing");
        },
        Literal("Out of memory: memArena=Default, currArenaBytes=0, allocSize=5, alignment=64, category=3 while "
                "testing"));
}

#if !defined(VL_SYSTEM_MALLOC)
// Global new serves arena 2, category 1, at any alignment.
TEST(MemAlloc, GlobalNewUsesTheDefaultArena) {
    // An alignment above the default makes the new-expression choose the overload of operator new
    // that takes an alignment, so that overload is covered too.
    struct alignas(64) Wide64 {
        char bytes[64];
    };
    int* value = new int(7);
    EXPECT_EQ(MemSize(value), 8u);
    delete value;
    Wide64* wide = new Wide64;
    EXPECT_EQ(reinterpret_cast<unsigned_ptr>(wide) % 64, 0u);
    // 64 bytes do not fit in 56, and the next size is 72, also with the larger alignment.
    EXPECT_EQ(MemSize(wide), 72u);
    delete wide;
    char* array = new (std::nothrow) char[300];
    EXPECT_EQ(MemSize(array), 312u);
    delete[] array;
    // Called directly, as a new-expression whose block is unused may be elided.
    EXPECT_EQ(::operator new[](size_t(MAX_ALLOC), std::nothrow), nullptr);
    // An oversized request through new must throw and not reach the assertion that MemAlloc has
    // for it. The delete around it returns the block should the call succeed after all.
    EXPECT_THROW(::operator delete(::operator new(size_t(MAX_ALLOC) + 1)), std::bad_alloc);
}
#endif

// One lock serialises every arena: threads that allocate, write, check and
// free at once never see another's bytes.
TEST(MemAlloc, ManyThreadsAtOnce) {
    std::vector<std::thread> threads;
    // An int per thread, sized in advance: threads write to separate elements without a lock. A
    // vector<bool> would pack several flags into one byte and make that a data race.
    std::vector<int> bad(6, 0);
    for (int t = 0; t < 6; ++t) {
        // t is copied because the loop changes it while the threads run; bad is shared by
        // reference and outlives them, as they are joined before it is read.
        threads.emplace_back([t, &bad] {
            const uint32_t arenas[] = {MEM_ARENA_FALLBACK, MEM_ARENA_DEFAULT, MEM_ARENA_TRANSIENT, MEM_ARENA_AUDIO};
            struct Block {
                unsigned char* p;
                uint32_t bytes;
            };
            std::vector<Block> live;
            // A fixed seed for each thread, so the threads differ from one another but repeat the
            // same requests in every run.
            uint32_t seed = 12345u + t;
            for (int i = 0; i < 4000; ++i) {
                seed = seed * 1103515245u + 12345u;
                // About two of three steps allocate until 64 blocks are live; the others free a
                // block, if there is one.
                if (live.size() < 64 && (seed >> 16) % 3) {
                    // From 0 to 1999, so empty blocks occur too.
                    const uint32_t bytes = (seed >> 8) % 2000;
                    auto* p = static_cast<unsigned char*>(
                        MEM_ALLOC(arenas[(seed >> 4) % 4], bytes, MEM_CATEGORY_UNCATEGORIZED));
                    // The fill is 1 to 6, different for each thread and never 0, so both another
                    // thread's bytes and cleared memory are noticed.
                    std::memset(p, t + 1, bytes);
                    live.push_back({p, bytes});
                } else if (!live.empty()) {
                    const size_t index = (seed >> 12) % live.size();
                    // Copied before the next line overwrites the slot with the last entry; the
                    // order of the list does not matter, so removal needs no shifting.
                    const Block block = live[index];
                    live[index] = live.back();
                    live.pop_back();
                    if (MemSize(block.p) < block.bytes)
                        bad[t] = 1;
                    // Samples one byte in 61, at most 33 for a block, which keeps the check short
                    // beside the allocations it is meant to crowd.
                    for (uint32_t k = 0; k < block.bytes; k += 61)
                        if (block.p[k] != t + 1)
                            bad[t] = 1;
                    MemFree(block.p);
                }
            }
            for (const Block& block : live)
                MemFree(block.p);
        });
    }
    // Joining comes before reading the flags: it makes the writes of the threads visible here.
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(bad[t], 0) << t;
}

//============================================================================
// Byte operations
//============================================================================

TEST(MemBytes, CompareCopyFillAndWipe) {
    // The results must be exactly -1, 0 or 1, where memcmp promises no more than the sign. Bytes
    // count as unsigned: 0x80 is above 0x7f, although as a signed char it would be negative. The
    // row with 3 bytes ignores the differing fourth, zero bytes are equal, and the one with 5
    // differs in the last byte.
    struct Case {
        const char* a;
        const char* b;
        uint32_t bytes;
        int expected;
    } cases[] = {
        {"abcdefgh", "abcdefgh", 8, 0},  {"abcdefgh", "abcdefgi", 8, -1}, {"abcdefgi", "abcdefgh", 8, 1},
        {"abcd", "abce", 3, 0},          {"x", "y", 0, 0},                {"abcdXfgh", "abcdafgh", 8, -1},
        {"\x80pqrs", "\x7fpqrs", 5, 1},  {"abc\x80", "abc\x01", 4, 1},    {"abcde", "abcdf", 5, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MemCompare(c.a, c.b, c.bytes), c.expected) << c.a << " " << c.b << " " << c.bytes;

    char buffer[16] = "0123456789";
    // Source and target overlap. The first 8 digits move up by two, giving 01 followed by
    // 01234567; a simple forward copy would reread bytes it had just written and repeat 01
    // throughout.
    MemMove(buffer + 2, buffer, 8);
    EXPECT_STREQ(buffer, "0101234567");
    // The value is cut to its low byte: 0x141 becomes 0x41, the letter A.
    MemSet(buffer, 0x141, 4);
    EXPECT_EQ(std::string(buffer, 4), "AAAA");
    MemCopy(buffer, "wxyz", 4);
    EXPECT_EQ(std::string(buffer, 4), "wxyz");
    MemZero(buffer, 2);
    EXPECT_EQ(buffer[1], 0);
    MemWipe(buffer, sizeof(buffer));
    EXPECT_TRUE(AllZero(buffer, sizeof(buffer)));

    // 7 bytes are the six letters and the terminator, so the copy can be read as a string. It is a
    // block of the default arena that the caller has to free.
    char* dup = static_cast<char*>(MemDup(MEM_ARENA_DEFAULT, "secret", 7, __FILE__, __LINE__, 12, 0));
    EXPECT_STREQ(dup, "secret");
    MemFree(dup);
}
