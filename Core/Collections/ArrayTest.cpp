/*
 * Checks the arrays and their helpers against worked values: growth, element lifetime, storage
 * ownership, sorted lookup, bit arrays, character buffers and failed asserts. The element tests
 * store Counted objects, which tally their constructions and destructions in static counters and
 * remember their own address. The ArrayElements fixture clears those counters before each test and
 * expects no live element after it, so an element the array leaks or destroys twice shows up
 * there. The other tests use plain types, which take the memory-copy path of the allocation
 * policy.
 */
#include "Core/Collections/Array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

//============================================================================
// Growth
//============================================================================

TEST(ArrayGrow, CapacityRule) {
    // The step goes in by reference, so each row gives the capacity returned and the step left
    // behind. For need 1024, capacity 1000, step 64: 1024 is below twice the capacity and below
    // 1064, and it reaches 16 x 64, so the step becomes 128 and the result is 1000 + 128 = 1128.
    const struct {
        uint32_t need;
        uint32_t capacity;
        uint32_t step;
        uint32_t result;
        uint32_t stepAfter;
    } cases[] = {
        {5, 0, 64, 5, 64},            // empty: exactly the need
        {6, 5, 64, 10, 64},           // small: doubles
        {3, 1, 64, 3, 64},            // need above twice the capacity, below the step
        {65, 64, 64, 128, 64},        // capacity plus step
        {1025, 1024, 64, 1152, 128},  // at 16 steps the step doubles first
        {1100, 1024, 64, 1152, 64},   // beyond capacity plus step: rounded up to the step
        {1088, 1024, 64, 1088, 64},   // already a multiple
        {2048, 1024, 64, 2048, 64},   // at twice the capacity: exact
        {5000, 1024, 64, 5000, 64},   // far beyond: exact
        {70, 10, 64, 70, 64},         // at or above the step when the step is the limit
        {100, 10, 200, 100, 200},     // below a large step: the larger of need and twice
        {15, 10, 200, 20, 200},
        {200, 100, 64, 200, 64},      // exactly twice the capacity, not a multiple of the step
        {64, 5, 64, 64, 64},          // exactly the step when the step is the limit
        {64, 40, 64, 104, 64},        // exactly the step below twice the capacity: plus a step
        {1089, 1024, 64, 1152, 64},   // one past a multiple rounds up to the next
        {1024, 1000, 64, 1128, 128},  // exactly 16 steps doubles the step
    };
    for (const auto& c : cases) {
        // A fresh variable for each row, as the call may double it.
        uint32_t step = c.step;
        EXPECT_EQ(ArrayGrowCapacity(c.need, c.capacity, step), c.result)
            << c.need << " " << c.capacity << " " << c.step;
        EXPECT_EQ(step, c.stepAfter) << c.need << " " << c.capacity << " " << c.step;
    }
}

TEST(ArrayGrow, DefaultStepByElementSize) {
    // The structs hold only chars, so they have no padding and sizeof is the number in the name.
    struct B12 {
        char b[12];
    };
    struct B20 {
        char b[20];
    };
    struct B24 {
        char b[24];
    };
    struct B28 {
        char b[28];
    };
    struct B257 {
        char b[257];
    };
    EXPECT_EQ(TFArray<uint8_t>().GrowStep(), 256u);
    EXPECT_EQ(TFArray<wchar>().GrowStep(), 128u);
    EXPECT_EQ(TFArray<uint32_t>().GrowStep(), 64u);
    EXPECT_EQ(TFArray<uint64_t>().GrowStep(), 32u);
    // 256 / 12 is 21.3 and rounds down to 21. For 257 bytes the division would give 0, so the step
    // is held at 1.
    EXPECT_EQ(TFArray<B12>().GrowStep(), 21u);
    EXPECT_EQ(TFArray<B20>().GrowStep(), 12u);
    EXPECT_EQ(TFArray<B24>().GrowStep(), 10u);
    EXPECT_EQ(TFArray<B28>().GrowStep(), 9u);
    EXPECT_EQ(TFArray<B257>().GrowStep(), 1u);
}

TEST(ArrayGrow, AddFollowsTheRule) {
    TFArray<uint32_t> array;
    EXPECT_EQ(array.Capacity(), 0u);
    EXPECT_EQ(array.Ptr(), nullptr);
    std::vector<uint32_t> capacities;
    for (uint32_t i = 0; i < 1200; ++i) {
        EXPECT_EQ(array.Add(i), i);
        // Notes a capacity only when it changes, which leaves one entry for each growth.
        if (capacities.empty() || capacities.back() != array.Capacity())
            capacities.push_back(array.Capacity());
    }
    // Doubles while the need is below the step of 64, then adds 64 at a time. Need 1025 reaches 16
    // x 64, so the step turns to 128: 1024 + 128 = 1152, then 1280, which holds all 1200.
    const std::vector<uint32_t> expected = {1,   2,   4,   8,   16,  32,  64,  128, 192,  256,  320,
                                            384, 448, 512, 576, 640, 704, 768, 832, 896, 960, 1024, 1152, 1280};
    EXPECT_EQ(capacities, expected);
    EXPECT_EQ(array.GrowStep(), 128u);
    for (uint32_t i = 0; i < 1200; ++i)
        ASSERT_EQ(array[i], i);
}

//============================================================================
// Element form: construction and destruction
//============================================================================

struct Counted {
    // Shared by all instances since the last Reset: s_live equals s_constructed minus s_destroyed.
    static int s_live;
    static int s_constructed;
    static int s_destroyed;
    int value;
    // The address the object was constructed at. A raw memory copy would carry the old address
    // along, which the destructor and the growth test detect.
    Counted* self;

    Counted() : value(-1), self(this) {
        ++s_live;
        ++s_constructed;
    }
    Counted(int v) : value(v), self(this) {
        ++s_live;
        ++s_constructed;
    }
    // Declaring this leaves the type without a move constructor, so the array's std::move calls
    // land here too and are counted. It sets self to the new address instead of copying it.
    Counted(const Counted& other) : value(other.value), self(this) {
        ++s_live;
        ++s_constructed;
    }
    // Leaves self and the counters alone, because assignment neither creates an object nor changes
    // its address.
    Counted& operator=(const Counted& other) {
        value = other.value;
        return *this;
    }
    ~Counted() {
        EXPECT_EQ(self, this) << "element moved without its constructor";
        --s_live;
        ++s_destroyed;
        // A destroyed element read later shows (volatile: the store outlives the object).
        *static_cast<volatile int*>(&value) = -1000;
    }
    static void Reset() {
        s_live = s_constructed = s_destroyed = 0;
    }
};
int Counted::s_live;
int Counted::s_constructed;
int Counted::s_destroyed;

// The constructors and destructor written out above make Counted non-trivial, so its arrays work
// element by element; a pointer is trivial and is copied as memory.
static_assert(!ARRAY_IS_BYTEWISE<Counted>);
static_assert(ARRAY_IS_BYTEWISE<int*>);

// Walks the elements by reference and copies out only the ints, so calling it does not disturb the
// counters.
std::vector<int> Values(const TFArray<Counted>& array) {
    std::vector<int> values;
    for (const Counted& c : array)
        values.push_back(c.value);
    return values;
}

class ArrayElements : public testing::Test {
protected:
    void SetUp() override {
        // The counters are static and would otherwise carry over from the test before.
        Counted::Reset();
    }
    void TearDown() override {
        // Runs after the test body has returned and its local arrays are destroyed. Above 0 means
        // an element was leaked, below 0 one destroyed twice.
        EXPECT_EQ(Counted::s_live, 0);
    }
};

TEST_F(ArrayElements, SetCountConstructsAndDestroys) {
    {
        // The inner block ends the array's life before the last check, so its destructor's work is
        // counted too.
        TFArray<Counted> array;
        array.SetCount(5);
        EXPECT_EQ(Counted::s_live, 5);
        EXPECT_EQ(array[4].value, -1);
        array.SetCount(2);
        EXPECT_EQ(Counted::s_live, 2);
        // Growth from nothing takes exactly the need, 5, and lowering the count never gives
        // storage back.
        EXPECT_EQ(array.Capacity(), 5u);
        array.SetCount(0);
        EXPECT_EQ(Counted::s_live, 0);
        EXPECT_EQ(array.Capacity(), 5u);
        EXPECT_NE(array.Ptr(), nullptr);
        array.SetCount(5);  // exactly the capacity: no growth
        EXPECT_EQ(array.Capacity(), 5u);
        array.SetCount(3);
        array.Free();
        EXPECT_EQ(Counted::s_live, 0);
        EXPECT_EQ(array.Capacity(), 0u);
        EXPECT_EQ(array.Ptr(), nullptr);
        // Shows that the array can be used again after Free, and leaves four elements for the
        // destructor.
        array.SetCount(4);
    }
    EXPECT_EQ(Counted::s_constructed, Counted::s_destroyed);
}

TEST_F(ArrayElements, GrowthCopiesEachElement) {
    TFArray<Counted> array;
    for (int i = 0; i < 300; ++i)
        array.Add(Counted(i));
    // The temporaries passed to Add and the elements left in outgrown blocks must all be gone,
    // leaving just the 300 in the array.
    EXPECT_EQ(Counted::s_live, 300);
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(array[i].value, i);
        // Holds only if each element was constructed where it now lies.
        ASSERT_EQ(array[i].self, &array[i]);
    }
}

TEST_F(ArrayElements, AddOfAnOwnElementSurvivesGrowth) {
    TFArray<Counted> array;
    array.Add(Counted(7));
    // The argument refers into the array's own block. When the array is full, Add must copy the
    // value before it reserves, or it would read an element already destroyed, whose value is
    // -1000.
    for (int i = 0; i < 40; ++i)
        array.Add(array[0]);
    EXPECT_EQ(array.Count(), 41u);
    for (const Counted& c : array)
        EXPECT_EQ(c.value, 7);

    TFArray<uint32_t> words;
    words.Add(3);
    words.Add(4);
    // Source and destination are the same array, and it is full each time: 2 elements need 4, then
    // 4 need 8. AddArray notes the source's offset first and finds it again in the storage it has
    // after growing.
    words.Append(words);
    words.Append(words);
    EXPECT_EQ(std::vector<uint32_t>(words.begin(), words.end()), (std::vector<uint32_t>{3, 4, 3, 4, 3, 4, 3, 4}));
}

TEST_F(ArrayElements, InsertRemoveAndPopKeepOrder) {
    TFArray<Counted> array;
    for (int i = 0; i < 4; ++i)
        array.Add(Counted(i));
    // The 3 is constructed in the raw slot past the end, 2 and 1 are moved up by assignment, and 9
    // is assigned to slot 1.
    EXPECT_EQ(array.InsertAt(Counted(9), 1).value, 9);
    EXPECT_EQ(Values(array), (std::vector<int>{0, 9, 1, 2, 3}));
    array.InsertAt(Counted(8), 5);  // at the end
    EXPECT_EQ(Values(array), (std::vector<int>{0, 9, 1, 2, 3, 8}));
    // Shifting overwrites the slot the argument refers to, so InsertAt takes its copy before
    // moving anything.
    array.InsertAt(array[5], 0);  // a copy of an own element
    EXPECT_EQ(Values(array), (std::vector<int>{8, 0, 9, 1, 2, 3, 8}));
    array.RemoveAt(2);
    EXPECT_EQ(Values(array), (std::vector<int>{8, 0, 1, 2, 3, 8}));
    // Index 5 is the last element: nothing shifts, it is only destroyed.
    array.RemoveAt(5);
    EXPECT_EQ(Values(array), (std::vector<int>{8, 0, 1, 2, 3}));
    // The last element, 3, takes the place of the removed 0, so the order changes.
    array.DeleteUnordered(1);
    EXPECT_EQ(Values(array), (std::vector<int>{8, 3, 1, 2}));
    // Here the removed element is itself the last, and no assignment takes place.
    array.DeleteUnordered(3);
    EXPECT_EQ(Values(array), (std::vector<int>{8, 3, 1}));
    // Pop returns by value; that temporary dies at the end of the statement and does not count
    // among the 2 live ones below.
    EXPECT_EQ(array.Pop().value, 1);
    EXPECT_EQ(array.Top().value, 3);
    EXPECT_EQ(Counted::s_live, 2);
}

TEST_F(ArrayElements, MoveHandlesOverlapBothWays) {
    TFArray<Counted> array;
    for (int i = 0; i < 6; ++i)
        array.Add(Counted(i));
    // The destination lies above the source, so copying runs from the top down. Upwards, slot 2
    // would be overwritten before it was read and slot 4 would get 0 instead of 2.
    array.Move(2, 0, 3);
    EXPECT_EQ(Values(array), (std::vector<int>{0, 1, 0, 1, 2, 5}));
    // The destination lies below the source, so copying runs upwards.
    array.Move(0, 2, 4);
    EXPECT_EQ(Values(array), (std::vector<int>{0, 1, 2, 5, 2, 5}));

    // The same overlaps for a plain type, which goes through one MemMove.
    TFArray<uint8_t> bytes;
    for (uint8_t i = 0; i < 6; ++i)
        bytes.Add(i);
    bytes.Move(1, 0, 5);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), (std::vector<uint8_t>{0, 0, 1, 2, 3, 4}));
    bytes.Move(0, 1, 5);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), (std::vector<uint8_t>{0, 1, 2, 3, 4, 4}));
}

TEST_F(ArrayElements, CopyConstructAndAssign) {
    TFArray<Counted> source;
    source.SetGrowStep(7);
    for (int i = 0; i < 10; ++i)
        source.Add(Counted(i));
    // Set only after the elements were added, so the source's own block comes from the default
    // arena; the copy below takes over this value and allocates with it.
    source.memArena = MEM_ARENA_TEMP;

    TFArray<Counted> copy(source);
    // At step 7 the source grew through 1, 2, 4, 8 and 15, while the copy gets exactly the count,
    // 10.
    EXPECT_EQ(copy.Capacity(), 10u);
    EXPECT_EQ(copy.GrowStep(), 7u);
    EXPECT_EQ(copy.memArena, MEM_ARENA_TEMP);
    EXPECT_EQ(Values(copy), Values(source));

    TFArray<Counted> target;
    target.SetCount(30);
    target.Assign(source);
    EXPECT_EQ(target.Capacity(), 30u);  // the larger of capacity and count
    EXPECT_EQ(target.GrowStep(), 7u);
    EXPECT_EQ(Values(target), Values(source));

    TFArray<Counted> small;
    small.Add(Counted(1));
    small = source;
    EXPECT_EQ(small.Capacity(), 10u);  // exact, not by the growth rule
    EXPECT_EQ(Values(small), Values(source));

    const int before = Counted::s_constructed;
    // Without the early return for the same object, Assign would destroy the elements before
    // copying them.
    target.Assign(target);
    EXPECT_EQ(Counted::s_constructed, before);
    EXPECT_EQ(Values(target), Values(source));

    target.Copy(source.Ptr() + 8, 2);
    EXPECT_EQ(Values(target), (std::vector<int>{8, 9}));
    // From its own elements, not overlapping the front.
    target.Copy(target.Ptr() + 1, 1);
    EXPECT_EQ(Values(target), (std::vector<int>{9}));
    // Into an array without storage.
    TFArray<Counted> fresh;
    // With no block and no elements, the test for a source inside the array fails and the ordinary
    // path reserves exactly 3.
    fresh.Copy(source.Ptr(), 3);
    EXPECT_EQ(Values(fresh), (std::vector<int>{0, 1, 2}));
    // In order: source, copy, target, small and fresh.
    EXPECT_EQ(Counted::s_live, 10 + 10 + 1 + 10 + 3);
}

TEST_F(ArrayElements, CountConstructorIsExact) {
    TFArray<Counted> array(6);
    EXPECT_EQ(array.Count(), 6u);
    EXPECT_EQ(array.Capacity(), 6u);
    EXPECT_EQ(Counted::s_live, 6);
    // A count of 0 asks for zero bytes, and Reallocate then returns null without allocating.
    TFArray<Counted> none(0);
    EXPECT_EQ(none.Ptr(), nullptr);
}

//============================================================================
// Bytewise form and storage ownership
//============================================================================

TEST(ArrayStorage, TruncateKeepsStorageAndDetachAttachSwap) {
    TFArray<uint32_t> a;
    for (uint32_t i = 0; i < 10; ++i)
        a.Add(i);
    const uint32_t* block = a.Ptr();
    a.Truncate(4);
    EXPECT_EQ(a.Count(), 4u);
    EXPECT_EQ(a.Ptr(), block);

    // From here the test owns the block, until Attach hands it to b.
    uint32_t* detached = a.Detach();
    EXPECT_EQ(detached, block);
    EXPECT_EQ(a.Ptr(), nullptr);
    EXPECT_EQ(a.Count(), 0u);
    EXPECT_EQ(a.Capacity(), 0u);

    TFArray<uint32_t> b;
    b.Add(77);
    // Attach first frees the block b already had, the one holding 77.
    b.Attach(detached, 4);
    EXPECT_EQ(b.Count(), 4u);
    // The capacity comes from the allocator's size for the block, not from the capacity a had.
    EXPECT_EQ(b.Capacity(), MemSize(detached) / 4);
    // Ten additions grew a through 1, 2, 4 and 8 to 16 elements, so the block has room for at
    // least that many.
    EXPECT_GE(b.Capacity(), 16u);
    EXPECT_EQ(b[3], 3u);

    TFArray<uint32_t> c;
    c.Add(100);
    // Swap detaches both blocks before attaching either, so the Free inside Attach finds nothing
    // to release.
    c.Swap(b);
    EXPECT_EQ(c.Count(), 4u);
    EXPECT_EQ(c.Ptr(), detached);
    EXPECT_EQ(b.Count(), 1u);
    EXPECT_EQ(b[0], 100u);
    EXPECT_EQ(b.Capacity(), MemSize(b.Ptr()) / 4);
}

// A new capacity up to the block's real size and one beyond it both keep
// the elements and take the capacity asked for; a capacity of 0 gives the
// block back. (Whether the block itself moves is the allocator's to say:
// the program's own allocators may move it within its real size.)
TEST(ArrayStorage, SetCapacityKeepsTheElementsAndAZeroCapacityGivesTheBlockBack) {
    TFArray<uint32_t> array;
    array.SetCapacity(1, 1);
    array[0] = 5;
    // How many elements the block really has room for, which may be more than the one asked for.
    const uint32_t room = MemSize(array.Ptr()) / sizeof(uint32_t);
    // Without spare room the next call would ask for the capacity already held and do nothing.
    ASSERT_GT(room, 1u);
    array.SetCapacity(room, 1);
    EXPECT_EQ(array.Capacity(), room);
    EXPECT_EQ(array[0], 5u);
    // One element more than the block can hold, so the allocator has to provide a larger one.
    array.SetCapacity(room + 1, 1);
    EXPECT_EQ(array.Capacity(), room + 1);
    EXPECT_GE(MemSize(array.Ptr()), (room + 1) * sizeof(uint32_t));
    EXPECT_EQ(array[0], 5u);

    array.SetCapacity(0, 0);
    EXPECT_EQ(array.Ptr(), nullptr);
    EXPECT_EQ(array.Capacity(), 0u);
    EXPECT_EQ(array.Count(), 0u);
}

TEST(ArrayStorage, ByteAppendAndInsert32) {
    TFArray<uint8_t> bytes;
    // The returned bytes are uninitialised and have to be written before they are read.
    uint8_t* p = ByteArrayAppend(bytes, 3);
    p[0] = 1;
    p[1] = 2;
    p[2] = 3;
    // Growing may move the block, so the earlier pointer is replaced and compared with the current
    // start.
    p = ByteArrayAppend(bytes, 2);
    EXPECT_EQ(p, bytes.Ptr() + 3);
    EXPECT_EQ(bytes.Count(), 5u);

    // The array goes from {10} to {20, 10}, then {20, 30, 10}. The last index equals the count, so
    // 40 goes to the end.
    TFArray<uint32_t> words;
    *ArrayInsert32(words, 5) = 10;  // past the end: the new last slot
    *ArrayInsert32(words, 0) = 20;
    *ArrayInsert32(words, 1) = 30;
    *ArrayInsert32(words, 3) = 40;
    EXPECT_EQ(std::vector<uint32_t>(words.begin(), words.end()), (std::vector<uint32_t>{20, 30, 10, 40}));
}

//============================================================================
// Sorted lookup
//============================================================================

TEST(ArraySorted, LowerBoundMatchesTheStandardOne) {
    // A fixed seed gives the same keys on every run.
    std::mt19937 rng(12345);
    for (uint32_t n = 0; n < 40; ++n) {
        // The pointers serve as numbers only and are never followed.
        TSortedArray<uint64_t*> array;
        std::vector<uintptr_t> keys;
        for (uint32_t i = 0; i < n; ++i)
            keys.push_back(16 * (rng() % 20 + 1));  // with duplicates
        // The array does not sort: Add appends, so the keys must arrive in ascending order for
        // Find to work.
        std::sort(keys.begin(), keys.end());
        for (uintptr_t k : keys)
            array.Add(reinterpret_cast<uint64_t*>(k));
        // Stored keys are multiples of 16 from 16 to 320. Steps of 8 from 0 to 352 meet them as
        // well as the gaps, and also fall below the first and above the last.
        for (uintptr_t key = 0; key <= 16 * 22; key += 8) {
            // No array here reaches this index, so an index left unwritten would fail the
            // comparison.
            uint32_t index = 0xFFFF;
            uint64_t** found = array.Find(reinterpret_cast<const void*>(key), &index);
            const auto expected = std::lower_bound(keys.begin(), keys.end(), key) - keys.begin();
            ASSERT_EQ(index, expected) << n << " " << key;
            // The bound is tested first, as the lower bound may be one past the last key.
            const bool present = expected < static_cast<ptrdiff_t>(n) && keys[expected] == key;
            ASSERT_EQ(found != nullptr, present);
            if (found) {
                ASSERT_EQ(reinterpret_cast<uintptr_t>(*found), key);
            }

            uint32_t ptrIndex = 0xFFFF;
            uint64_t* ptr = PtrArrayLowerBound(static_cast<TFArray<uint64_t*>&>(array),
                                               reinterpret_cast<const void*>(key), &ptrIndex);
            ASSERT_EQ(ptrIndex, index);
            // Find returns the address of the slot, PtrArrayLowerBound the pointer stored in it.
            // No stored key is 0, so null can only mean not found.
            ASSERT_EQ(ptr, found ? *found : nullptr);
        }
    }
}

TEST(ArraySorted, SixteenByteEntriesCompareTheFirstWordsAsOneKey) {
    struct Entry {
        // On a little-endian machine the first 8 bytes read as one word put high in the upper
        // half, so the key is high x 2^32 + low.
        uint32_t low;
        uint32_t high;
        uint64_t payload;
    };
    TSortedArray<Entry> array;
    uint32_t index = 99;
    // The search starts between -1 and 0, stops at once and gives index 0 without reading an
    // entry.
    EXPECT_EQ(array.Find(5, &index), nullptr);
    EXPECT_EQ(index, 0u);

    // Sorted by (high, low): the high word decides first.
    array.Add({0xFFFFFFFFu, 0, 1});
    array.Add({0, 1, 2});
    array.Add({5, 1, 3});
    array.Add({0, 2, 4});
    const Entry* e = array.Find(0x0000000100000005ull, &index);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->payload, 3u);
    EXPECT_EQ(index, 2u);
    // One above the key at index 2 and below the one at index 3: nothing is found, but the index
    // tells where the key would go.
    EXPECT_EQ(array.Find(0x0000000100000006ull, &index), nullptr);
    EXPECT_EQ(index, 3u);
    // Above every key, so the index equals the count.
    EXPECT_EQ(array.Find(0x0000000300000000ull, &index), nullptr);
    EXPECT_EQ(index, 4u);
    // Its low word is the largest possible, yet its high word is 0, which keeps it first.
    EXPECT_EQ(array.Find(0xFFFFFFFFull, &index)->payload, 1u);
    EXPECT_EQ(index, 0u);
}

//============================================================================
// Bit arrays
//============================================================================

TEST(ArrayBits, SetAndFind) {
    CBitArray bits;
    // No words to scan, so the result is the not-found value.
    EXPECT_EQ(BitArrayFindNextSet(bits, 0, 0xFFFFFFFFu), 0xFFFFFFFFu);
    bits.Add(0xDEADBEEFu);
    bits.Truncate(0);  // leaves stale words in the storage
    // Bit 70 is bit 6 of word 2, as 2 x 32 + 6 = 70. The array goes from 0 to 3 words, and all
    // three must be zeroed first.
    EXPECT_EQ(BitArraySetBit(bits, 70), 1u << 6);
    EXPECT_EQ(bits.Count(), 3u);
    EXPECT_EQ(bits[0], 0u);
    EXPECT_EQ(bits[1], 0u);
    EXPECT_EQ(bits[2], 1u << 6);
    EXPECT_EQ(BitArraySetBit(bits, 3), 1u << 3);
    EXPECT_EQ(bits.Count(), 3u);
    EXPECT_EQ(BitArraySetBit(bits, 31), 1u << 31);

    EXPECT_EQ(BitArrayFindNextSet(bits, 0, 0xFFFFFFFFu), 3u);
    // Only the first word scanned is masked.
    EXPECT_EQ(BitArrayFindNextSet(bits, 0, ~0xFu), 31u);
    // A mask of 0 skips word 0 altogether; the scan then goes on with full words to bit 70.
    EXPECT_EQ(BitArrayFindNextSet(bits, 0, 0), 70u);
    EXPECT_EQ(BitArrayFindNextSet(bits, 1, 0xFFFFFFFFu), 70u);
    // The mask clears bits 0 to 6 of the last word, and with them its only set bit.
    EXPECT_EQ(BitArrayFindNextSet(bits, 2, ~0x7Fu), 0xFFFFFFFFu);
    // The start equals the word count, so nothing is read.
    EXPECT_EQ(BitArrayFindNextSet(bits, 3, 0xFFFFFFFFu), 0xFFFFFFFFu);
}

// A bit one word past the end grows the array by that word; a bit in a later
// word is found whole, its lowest bit included.
TEST(ArrayBits, SetGrowsByTheWordsItNeeds) {
    CBitArray bits;
    // Bit 127 is bit 31 of word 3, and growth from nothing takes exactly the need.
    EXPECT_EQ(BitArraySetBit(bits, 127), 1u << 31);  // an exact block of four words
    EXPECT_EQ(bits.Count(), 4u);
    // Word 4 needs a count of 5, one more than the array has.
    EXPECT_EQ(BitArraySetBit(bits, 128), 1u);  // the word just past the end
    ASSERT_EQ(bits.Count(), 5u);
    EXPECT_EQ(bits[4], 1u);
    EXPECT_EQ(BitArraySetBit(bits, 64), 1u);
    EXPECT_EQ(bits[2], 1u);
    EXPECT_EQ(bits[1], 0u);
    // Bit 64 is the lowest bit of word 2, so it is lost if the first word's mask is carried over.
    EXPECT_EQ(BitArrayFindNextSet(bits, 0, 0), 64u);
    EXPECT_EQ(BitArrayFindNextSet(bits, 3, 0), 128u);
}

// Growing zeroes the new words only: the storage past the new count keeps
// what it held.
TEST(ArrayBits, SetZeroesOnlyTheNewWords) {
    CBitArray bits;
    for (int i = 0; i < 4; ++i)
        bits.Add(0xDEADBEEFu);
    // The count falls to 1 while the capacity stays 4, so the growth below reuses storage that
    // still holds the old words.
    bits.Truncate(1);
    EXPECT_EQ(BitArraySetBit(bits, 64), 1u);
    ASSERT_EQ(bits.Count(), 3u);
    EXPECT_EQ(bits[0], 0xDEADBEEFu);
    EXPECT_EQ(bits[1], 0u);
    EXPECT_EQ(bits[2], 1u);
    // Read through Ptr because the index operator asserts that the index is below the count, now
    // 3.
    EXPECT_EQ(bits.Ptr()[3], 0xDEADBEEFu);
}

TEST(ArrayBits, FromBytes) {
    CBitArray bits;
    bits.Add(0xFFFFFFFFu);
    bits.Add(0xFFFFFFFFu);
    // The first four bytes form word 0, lowest byte first. The fifth fills only a quarter of word
    // 1, whose old ones must be cleared for it to read as 2.
    const uint8_t bytes[5] = {0x01, 0x00, 0x00, 0x80, 0x02};
    BitArrayFromBytes(bits, bytes, 5);
    ASSERT_EQ(bits.Count(), 2u);
    EXPECT_EQ(bits[0], 0x80000001u);
    EXPECT_EQ(bits[1], 0x02u);
    EXPECT_EQ(BitArrayFindNextSet(bits, 0, ~1u), 31u);
    // Bit 1 of word 1 is 32 + 1 = 33.
    EXPECT_EQ(BitArrayFindNextSet(bits, 1, 0xFFFFFFFFu), 33u);
    BitArrayFromBytes(bits, bytes, 0);
    EXPECT_EQ(bits.Count(), 0u);
    // As many words as the bytes need, no more.
    uint8_t many[128] = {};
    // Each pair is a byte count and the words expected: 9 bytes give (72 + 31) / 32 = 3, and 128
    // bytes give 1055 / 32 = 32, both rounded down.
    for (const auto& c : {std::pair<uint32_t, uint32_t>{1, 1}, {4, 1}, {5, 2}, {9, 3}, {128, 32}}) {
        BitArrayFromBytes(bits, many, c.first);
        EXPECT_EQ(bits.Count(), c.second) << c.first << " bytes";
    }
}

//============================================================================
// Bare character buffers
//============================================================================

TEST(ArrayBuffer, AssignReplacesAndFrees) {
    wchar* buffer = nullptr;
    // The count takes in the terminating zero, since BufAssignW copies just the characters it is
    // told to and adds none.
    BufAssignW(MEM_ARENA_DEFAULT, &buffer, u"hello", 6);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::u16string(buffer), u"hello");
    // 30 characters and the terminator. The last word starts at 24, so its 7 characters do not
    // overlap the first 7, where they are copied next.
    BufAssignW(MEM_ARENA_DEFAULT, &buffer, u"a much longer text than before", 31);
    EXPECT_EQ(std::u16string(buffer), u"a much longer text than before");
    // A source inside the block itself.
    BufAssignW(MEM_ARENA_DEFAULT, &buffer, buffer + 24, 7);
    EXPECT_EQ(std::u16string(buffer), u"before");
    // The count of 0 alone decides: the block is freed and the pointer set to null, so the test
    // has nothing left to release.
    BufAssignW(MEM_ARENA_DEFAULT, &buffer, u"", 0);
    EXPECT_EQ(buffer, nullptr);
}

//============================================================================
// Failed preconditions
//============================================================================

TEST(ArrayDeathTest, IndexAndCountChecks) {
    // Each EXPECT_DEATH statement runs in a child process, so the array here keeps its two
    // elements throughout. The messages are matched as regular expressions, hence the escaped
    // brackets and plus signs.
    TFArray<uint32_t> array;
    array.Add(1);
    array.Add(2);
    EXPECT_DEATH(array[2], "index < m_count");
    EXPECT_DEATH(array.RemoveAt(2), "index < \\(TFArray<T,A>::Count\\(\\)\\)");
    EXPECT_DEATH(array.DeleteUnordered(5), "index < \\(TFArray<T,A>::Count\\(\\)\\)");
    // An index equal to the count, 2, would append; 3 is the first that fails.
    EXPECT_DEATH(array.InsertAt(3, 3), "index < m_count");
    EXPECT_DEATH(array.Truncate(3), "count <= \\(TFArray<T,A>::Count\\(\\)\\)");
    // 1 + 2 passes the count of 2 on the destination side; the next line does the same on the
    // source side.
    EXPECT_DEATH(array.Move(1, 0, 2), "destIndex \\+ count <= \\(TFArray<T,A>::Count\\(\\)\\)");
    EXPECT_DEATH(array.Move(0, 1, 2), "sourceIndex \\+ count <= \\(TFArray<T,A>::Count\\(\\)\\)");
    EXPECT_DEATH(array.Copy(array.Ptr(), 2), "\\(dest \\+ count <= source\\) \\|\\| \\(source \\+ count <= dest\\)");
    // A third element makes index 2 a live one, so the source counts as the array's own. Elements
    // 2 and 3 do not overlap 0 and 1, which leaves the check on the end to fail.
    array.Add(3);
    // Own elements that run past the live ones.
    EXPECT_DEATH(array.Copy(array.Ptr() + 2, 2), "source \\+ count <= m_data \\+ m_count");
    TFArray<uint32_t> empty;
    EXPECT_DEATH(empty.Pop(), "\\(TFArray<T,A>::Count\\(\\)\\)");
    EXPECT_DEATH(empty.Top(), "m_count");
    // Eight bytes, far too few for the 1000 elements claimed below.
    uint32_t* block = static_cast<uint32_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, 8, ARRAY_MEM_CATEGORY));
    EXPECT_DEATH(empty.Attach(block, 1000), "m_alloc >= m_count");
    EXPECT_DEATH(empty.SetCapacity(2, 5), "capacity >= count");
    // One element over the limit; the assert comes before the byte size is computed.
    EXPECT_DEATH(empty.SetCapacity(MAX_ALLOC / sizeof(uint32_t) + 1, 0), "capacity <= MAX_ALLOC / sizeof\\(T\\)");
    // Attach ran only in the child process, so the block still belongs to the test.
    MemFree(block);
}

}  // namespace
