/*
 * Exercises the open-addressing dictionary through its public calls and the raw slots that Table()
 * exposes. Keys with a chosen hash put entries in known slots, so collisions, wrapping runs and
 * backward shifts can be worked out by hand. ValueOf turns a lookup into a plain number, and
 * ExpectProbeInvariant scans the table after changes that could break a probe run. Other tests
 * compare random work with std::map and count live objects to check that slots construct and
 * destroy their values in balance.
 */
#include "Core/Collections/Dictionary.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Keys whose hash the test chooses: the low 16 bits are the hash, the high
// bits tell keys of equal hash apart.
struct ChosenHash {
    static uint32_t Hash(const uint32_t& key) {
        // The home slot is this value masked by capacity - 1, so in 8 slots hash 8 has home 0. A
        // result of 0 is replaced by the dictionary before it is stored.
        return key & 0xFFFF;
    }
    static bool Equal(const uint32_t& a, const uint32_t& b) {
        return a == b;
    }
};
using CChosenDict = TDictionary<uint32_t, uint32_t, ChosenHash>;
using CPlainDict = TDictionary<uint32_t, uint32_t>;
using CPlainSlot = TDictionarySlot<uint32_t, uint32_t>;

// The hash must fit in 16 bits, or it would run into the tag. Key(6, 2) is 0x00020006.
uint32_t Key(uint32_t hash, uint32_t tag) {
    return (tag << 16) | hash;
}

// Stands for "not found" in ValueOf, so no test may store it as a value.
constexpr uint32_t MISSING = 0xFFFFFFFFu;

template <typename D, typename K>
uint32_t ValueOf(D& dict, const K& key) {
    // The dictionary is not const here, so this picks the Find that takes the table if there is
    // none yet.
    const uint32_t* value = dict.Find(key);
    return value ? *value : MISSING;
}

// Every used slot is reachable from its home slot without passing a free one,
// and the used slots add up to the count.
template <typename D>
void ExpectProbeInvariant(const D& dict) {
    const auto* table = dict.Table();
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(table);
    const uint32_t mask = dict.Capacity() - 1;
    uint32_t used = 0;
    for (uint32_t i = 0; i <= mask; ++i) {
        if (!table[i].hash)
            continue;
        ++used;
        // Walks from the home slot up to the entry, wrapping by the mask. An entry with home 6 in
        // slot 1 of 8 needs slots 6, 7 and 0 in use, because a lookup stops at the first free
        // slot.
        for (uint32_t j = table[i].hash & mask; j != i; j = (j + 1) & mask)
            ASSERT_NE(table[j].hash, 0u) << "slot " << i << " cut off from its home at " << j;
    }
    EXPECT_EQ(used, dict.Count());
}

TEST(TDictionary, TableIsTakenOnFirstUse) {
    TDictionary<uint32_t, uint32_t> dict;
    EXPECT_EQ(dict.Table(), nullptr);
    EXPECT_EQ(dict.Capacity(), 8u);
    EXPECT_EQ(dict.MemArena(), 2);
    // Without a table both iterators hold null, so a loop over the dictionary ends at once.
    EXPECT_EQ(dict.Begin(), dict.End());
    // Remove returns before probing when there is no table, so it must not allocate one. The Find
    // below does.
    EXPECT_EQ(dict.Remove(7), 0u);
    EXPECT_EQ(dict.Table(), nullptr);

    EXPECT_EQ(dict.Find(7), nullptr);
    ASSERT_NE(dict.Table(), nullptr);
    EXPECT_EQ(dict.Capacity(), 8u);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(dict.Table()[i].hash, 0u);

    TDictionary<const void*, uint32_t> big(32768, MEM_ARENA_DEFAULT);
    EXPECT_EQ(big.Table(), nullptr);
    EXPECT_EQ(big.Capacity(), 32768u);
    big.Set(&dict, 5u);
    EXPECT_EQ(big.Capacity(), 32768u);
    EXPECT_EQ(ValueOf(big, &dict), 5u);
    big.Clear();
}

TEST(TDictionary, SlotLayout) {
    static_assert(sizeof(TDictionary<uint32_t, uint32_t>::Slot) == 12);
    static_assert(sizeof(TDictionary<uint64_t, uint32_t>::Slot) == 16);
    static_assert(offsetof(CPlainSlot, hash) == 8);
    TDictionary<uint64_t, uint32_t> dict;
    const uint64_t key = 0x0102030405060708ull;
    dict.Set(key, 1u);
    uint32_t hash = 0;
    for (const auto& slot : dict)
        hash = slot.hash;
    // The slot keeps the full hash, not the masked index, which lets SetCapacity place entries
    // again without hashing their keys.
    EXPECT_EQ(hash, HashU64(&key));
    dict.Clear();
}

TEST(TDictionary, GrowsBeforeTheLoadPassesTwoThirds) {
    TDictionary<uint32_t, uint32_t> dict;
    // capacity after each new key: 5 of 8, 10 of 16, 21 of 32.
    for (uint32_t key = 1; key <= 22; ++key) {
        dict.Set(key, key * 10);
        // Set grows when count * 3 + 3 >= capacity * 2. With 8 slots, the fifth key gives 15 < 16
        // and fits, while the sixth gives 18 and doubles the table first.
        const uint32_t expect = key <= 5 ? 8 : key <= 10 ? 16 : key <= 21 ? 32 : 64;
        EXPECT_EQ(dict.Capacity(), expect) << key;
    }
    EXPECT_EQ(dict.Count(), 22u);
    for (uint32_t key = 1; key <= 22; ++key)
        EXPECT_EQ(dict.Get(key), key * 10);
    ExpectProbeInvariant(dict);

    // Setting existing keys never grows the table.
    TDictionary<uint32_t, uint32_t> full;
    for (uint32_t key = 1; key <= 5; ++key)
        full.Set(key, 0u);
    for (uint32_t key = 1; key <= 5; ++key)
        full.Set(key, key + 100);
    EXPECT_EQ(full.Capacity(), 8u);
    EXPECT_EQ(full.Count(), 5u);
    EXPECT_EQ(full.Get(3), 103u);
    dict.Clear();
    full.Clear();
}

TEST(TDictionary, HashOfZeroIsStoredAsMarker) {
    CChosenDict dict;
    // The marker that replaces hash 0 ends in binary 001, so its home in 8 slots is 1. All three
    // keys share that home and fill slots 1, 2 and 3. Removing the first shifts the other two
    // back.
    const uint32_t zero = Key(0, 1);
    dict.Set(zero, 11u);
    dict.Set(Key(0, 2), 22u);
    dict.Set(Key(1, 1), 33u);
    uint32_t seen = 0;
    for (auto it = dict.Begin(); it != dict.End(); ++it) {
        if ((it.Key() & 0xFFFF) == 0) {
            EXPECT_EQ(it->hash, 0x3ADE68B1u);
            ++seen;
        }
    }
    EXPECT_EQ(seen, 2u);
    EXPECT_EQ(ValueOf(dict, zero), 11u);
    EXPECT_EQ(ValueOf(dict, Key(0, 2)), 22u);
    EXPECT_EQ(dict.Remove(zero), 1u);
    EXPECT_EQ(ValueOf(dict, zero), MISSING);
    EXPECT_EQ(ValueOf(dict, Key(0, 2)), 22u);
    dict.Clear();
}

// Runs that wrap past the end of the table: homes 6, 6, 7, 7, 0 in 8 slots
// fill slots 6, 7, 0, 1, 2. Removing any one keeps the rest findable.
TEST(TDictionary, RemoveFromWrappingRun) {
    const uint32_t keys[] = {Key(6, 1), Key(6, 2), Key(7, 1), Key(7, 2), Key(8, 1)};
    for (uint32_t victim = 0; victim < 5; ++victim) {
        CChosenDict dict;
        for (uint32_t k = 0; k < 5; ++k)
            dict.Set(keys[k], k);
        ASSERT_EQ(dict.Capacity(), 8u);
        // Hash 8 has home 0, but slots 0 and 1 are taken by the wrapped run, so the last key lands
        // in slot 2.
        EXPECT_EQ(dict.Table()[2].key, keys[4]);
        EXPECT_EQ(dict.Remove(keys[victim]), 1u) << victim;
        EXPECT_EQ(dict.Remove(keys[victim]), 0u) << victim;
        EXPECT_EQ(dict.Count(), 4u);
        for (uint32_t k = 0; k < 5; ++k) {
            EXPECT_EQ(ValueOf(dict, keys[k]), k == victim ? MISSING : k) << "removed " << victim << ", key " << k;
        }
        ExpectProbeInvariant(dict);
        dict.Clear();
    }
}

// A hole at the table's end with keys past the wrap that sit at or after
// their homes: none may move back into the hole.
TEST(TDictionary, RemoveAtTheEndLeavesKeysPastTheWrapWhereTheyAre) {
    struct Case {
        std::vector<uint32_t> keys;  // set in this order into 8 slots; hash 8 is home 0
        std::vector<uint32_t> slots;  // where each one must stay
    };
    // In the first case the hole is slot 7 and the next entry sits in slot 0, its home. Moved back
    // to 7, it would lie before its home and a lookup starting at 0 would miss it.
    const Case cases[] = {
        {{Key(7, 1), Key(8, 1)}, {0}},
        {{Key(7, 1), Key(8, 1), Key(8, 2)}, {0, 1}},
        {{Key(7, 1), Key(1, 1), Key(8, 1)}, {1, 0}},
    };
    for (const Case& c : cases) {
        CChosenDict dict;
        for (uint32_t k = 0; k < c.keys.size(); ++k)
            dict.Set(c.keys[k], k + 100);
        ASSERT_EQ(dict.Remove(c.keys[0]), 1u);
        EXPECT_EQ(dict.Table()[7].hash, 0u);
        // For plain types Remove also zeroes the value of the slot that ends up free; the key
        // bytes stay.
        EXPECT_EQ(dict.Table()[7].value, 0u);
        for (uint32_t k = 1; k < c.keys.size(); ++k) {
            EXPECT_EQ(ValueOf(dict, c.keys[k]), k + 100) << "key " << k;
            EXPECT_EQ(dict.Table()[c.slots[k - 1]].key, c.keys[k]) << "key " << k;
        }
        ExpectProbeInvariant(dict);
        dict.Clear();
    }
}

TEST(TDictionary, RemoveAbsentKeyChangesNothing) {
    CChosenDict dict;
    dict.Set(Key(3, 1), 1u);
    dict.Set(Key(3, 2), 2u);
    dict.Set(Key(4, 1), 3u);
    std::vector<uint8_t> before(reinterpret_cast<const uint8_t*>(dict.Table()),
                                reinterpret_cast<const uint8_t*>(dict.Table() + dict.Capacity()));
    // The entries fill slots 3, 4 and 5. Both absent keys probe through used slots to free slot 6,
    // and Remove returns there before writing anything.
    EXPECT_EQ(dict.Remove(Key(3, 3)), 0u);
    EXPECT_EQ(dict.Remove(Key(5, 1)), 0u);
    EXPECT_EQ(dict.Count(), 3u);
    EXPECT_EQ(std::memcmp(before.data(), dict.Table(), before.size()), 0);
    dict.Clear();
}

// Random work on keys crowded into few home slots, checked against std::map.
TEST(TDictionary, MatchesReferenceUnderRandomWork) {
    // The fixed seed makes the generator yield the same numbers on each run.
    std::mt19937 rng(1234);
    CChosenDict dict;
    std::map<uint32_t, uint32_t> ref;
    for (int step = 0; step < 20000; ++step) {
        // Hashes 1 to 24 with 4 tags give 96 possible keys, so overwrites and removals of present
        // keys are frequent.
        const uint32_t key = Key(rng() % 24 + 1, rng() % 4);
        const uint32_t op = rng() % 3;
        if (op < 2) {
            dict.Set(key, static_cast<uint32_t>(step));
            ref[key] = static_cast<uint32_t>(step);
        } else {
            EXPECT_EQ(dict.Remove(key), ref.erase(key));
        }
        if (step % 500 == 0)
            ExpectProbeInvariant(dict);
    }
    ExpectProbeInvariant(dict);
    EXPECT_EQ(dict.Count(), ref.size());
    for (const auto& [key, value] : ref)
        EXPECT_EQ(ValueOf(dict, key), value) << key;
    std::map<uint32_t, uint32_t> iterated;
    for (auto it = dict.Begin(); it != dict.End(); ++it)
        EXPECT_TRUE(iterated.emplace(it.Key(), it.Value()).second);
    EXPECT_EQ(iterated, ref);
    dict.Clear();
}

TEST(TDictionary, ClearKeepsTheTable) {
    TDictionary<uint32_t, uint32_t> dict;
    for (uint32_t key = 0; key < 7; ++key)
        dict.Set(key, key + 1);
    // Taken after the sixth key has grown the table to 16 slots, since growth replaces the table
    // and would leave this pointer dangling.
    const auto* table = dict.Table();
    const uint32_t capacity = dict.Capacity();
    dict.Clear();
    EXPECT_EQ(dict.Count(), 0u);
    EXPECT_EQ(dict.Table(), table);
    EXPECT_EQ(dict.Capacity(), capacity);
    for (uint32_t i = 0; i < capacity; ++i) {
        EXPECT_EQ(table[i].hash, 0u);
        EXPECT_EQ(table[i].value, 0u);
    }
    EXPECT_EQ(dict.Find(3), nullptr);
    dict.Set(3u, 9u);
    EXPECT_EQ(dict.Get(3), 9u);
    dict.Clear();
}

TEST(TDictionary, SetCapacityRehashes) {
    TDictionary<uint32_t, uint32_t> dict;
    for (uint32_t key = 0; key < 5; ++key)
        dict.Set(key, key);
    dict.SetCapacity(100);
    EXPECT_EQ(dict.Capacity(), 128u);
    // Never below the entries it holds.
    dict.SetCapacity(2);
    // A request for 2 doubles until it exceeds the 5 entries: 2, 4, 8.
    EXPECT_EQ(dict.Capacity(), 8u);
    for (uint32_t key = 0; key < 5; ++key)
        EXPECT_EQ(dict.Get(key), key);
    ExpectProbeInvariant(dict);
    dict.Clear();
}

// Values with constructors live in their slots and are destroyed exactly once.
struct CCounted {
    // Constructions less destructions, temporaries included. Assignment leaves it alone, as the
    // target is already live.
    static int s_live;
    std::string text;
    explicit CCounted(std::string t) : text(std::move(t)) {
        ++s_live;
    }
    CCounted(const CCounted& other) : text(other.text) {
        ++s_live;
    }
    // The moved-from object still counts until it is destroyed, so a table that moves an entry
    // without destroying the source would leave the count too high.
    CCounted(CCounted&& other) noexcept : text(std::move(other.text)) {
        ++s_live;
    }
    CCounted& operator=(const CCounted&) = default;
    CCounted& operator=(CCounted&&) = default;
    ~CCounted() {
        --s_live;
    }
};
int CCounted::s_live = 0;

TEST(TDictionary, EntriesWithDestructors) {
    {
        TDictionary<uint32_t, CCounted, ChosenHash> dict;
        for (uint32_t i = 0; i < 40; ++i)
            dict.Set(Key(i % 5, i), CCounted(std::string(40, static_cast<char>('a' + i % 26))));
        // The temporaries passed to Set are gone by now, and the moves made while growing cancel
        // out, which leaves one object per entry.
        EXPECT_EQ(CCounted::s_live, 40);
        // The key exists, so its value is assigned in place and no object is added.
        dict.Set(Key(2, 2), CCounted("replaced"));
        EXPECT_EQ(CCounted::s_live, 40);
        for (uint32_t i = 0; i < 40; i += 3)
            EXPECT_EQ(dict.Remove(Key(i % 5, i)), 1u);
        // The loop removed i = 0, 3, ... 39, which is 14 of the 40.
        EXPECT_EQ(CCounted::s_live, 26);
        EXPECT_EQ(dict.Get(Key(2, 2)).text, "replaced");
        for (uint32_t i = 1; i < 40; i += 3)
            EXPECT_EQ(dict.Get(Key(i % 5, i)).text, std::string(40, static_cast<char>('a' + i % 26))) << i;
        ExpectProbeInvariant(dict);
        dict.Clear();
        EXPECT_EQ(CCounted::s_live, 0);
        dict.Set(1u, CCounted("again"));
        // The destructor clears what is left.
    }
    EXPECT_EQ(CCounted::s_live, 0);
}

TEST(TDictionaryDeathTest, GetOfAbsentKey) {
    // The statement runs in a child process, so the dictionary and its failure do not touch this
    // one. The pattern is a regular expression, hence the escaped brackets and dot.
    EXPECT_DEATH(
        {
            CPlainDict dict;
            dict.Set(1u, 1u);
            dict.Get(2);
        },
        "m_table\\[index\\]\\.hash != 0");
}

}  // namespace
