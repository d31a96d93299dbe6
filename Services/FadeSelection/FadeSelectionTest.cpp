#include "Services/FadeSelection/FadeSelection.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr float STEP = 1.0f / 30.0f;

struct Item {
    int value = 0;
};

// Four items A, B, C, D and the keys handed over with them.
class FadeSelectionTest : public testing::Test {
protected:
    void Select(CFadeSelection& set, std::vector<float> keys, FadeFilterFn filter = nullptr) {
        std::vector<void*> items;
        for (size_t i = 0; i < keys.size(); ++i)
            items.push_back(&m_items[i]);
        set.Select(static_cast<uint32_t>(keys.size()), items.data(), keys.data(), filter);
    }
    void* A() {
        return &m_items[0];
    }
    void* B() {
        return &m_items[1];
    }
    void* C() {
        return &m_items[2];
    }
    void* D() {
        return &m_items[3];
    }
    static void ExpectSlot(const CFadeSelection& set, uint32_t index, void* item, int32_t state, float weight) {
        const FadeSlot& slot = set.GetSlots()[index];
        EXPECT_EQ(slot.item, item) << "slot " << index;
        EXPECT_EQ(slot.state, state) << "slot " << index;
        EXPECT_FLOAT_NEAR(slot.weight, weight) << "slot " << index;
    }

    Item m_items[8];
};

TEST_F(FadeSelectionTest, ResetLeavesEverySlotFreeWithTheLastOnTop) {
    CFadeSelection set(3, 16, 0.25f, 0.1f);
    ASSERT_EQ(set.GetSlots().Count(), 3u);
    ASSERT_EQ(set.GetFreeSlots().Count(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(set.GetFreeSlots()[i], i);
        ExpectSlot(set, i, nullptr, FADE_STATE_IN, 0.0f);
    }
    void* item = nullptr;
    float weight = -1.0f;
    EXPECT_EQ(set.GetNext(nullptr, &item, &weight), nullptr);
    EXPECT_FLOAT_NEAR(weight, -1.0f);
}

TEST_F(FadeSelectionTest, FilterWordsAreClamped) {
    const struct {
        uint32_t bits;
        uint32_t words;
    } cases[] = {{0, 2}, {16, 2}, {95, 2}, {96, 3}, {252, 7}, {65504, 2047}, {100000, 2047}};
    for (const auto& c : cases)
        EXPECT_EQ(CFadeSelection(1, c.bits, 0.25f, 0.1f).GetFilterWords(), c.words) << c.bits;
}

TEST_F(FadeSelectionTest, BestCandidatesEnterAtFullWeightAndABetterOneReplacesTheWorstByFading) {
    CFadeSelection set(3, 16, 0.25f, 0.1f);
    Select(set, {4, 1, 3, 2});
    ExpectSlot(set, 2, B(), FADE_STATE_FULL, 1.0f);
    ExpectSlot(set, 1, D(), FADE_STATE_FULL, 1.0f);
    ExpectSlot(set, 0, C(), FADE_STATE_FULL, 1.0f);
    EXPECT_EQ(set.GetFreeSlots().Count(), 0u);

    // A now beats the worst occupant C by more than the hysteresis.
    Select(set, {0.5f, 1, 3, 2});
    ExpectSlot(set, 0, C(), FADE_STATE_OUT, 1.0f);
    ExpectSlot(set, 1, D(), FADE_STATE_FULL, 1.0f);
    ExpectSlot(set, 2, B(), FADE_STATE_FULL, 1.0f);

    for (int i = 1; i <= 7; ++i) {
        set.Update(STEP);
        ASSERT_EQ(set.GetSlots()[0].item, C()) << "update " << i;
        ASSERT_GT(set.GetSlots()[0].weight, 0.0f);
    }
    set.Update(STEP);
    ExpectSlot(set, 0, nullptr, FADE_STATE_IN, 0.0f);
    ASSERT_EQ(set.GetFreeSlots().Count(), 1u);
    EXPECT_EQ(set.GetFreeSlots()[0], 0u);

    // A was a candidate on the last call, so it fades in.
    Select(set, {0.5f, 1, 3, 2});
    ExpectSlot(set, 0, A(), FADE_STATE_IN, 0.0f);
    for (int i = 1; i <= 7; ++i) {
        set.Update(STEP);
        ASSERT_EQ(set.GetSlots()[0].state, FADE_STATE_IN) << "update " << i;
    }
    set.Update(STEP);
    ExpectSlot(set, 0, A(), FADE_STATE_FULL, 1.0f);
}

// Four slots and five candidates, so that the heap holds them all: B, E, D
// and C take slots 3 to 0 and A waits.
TEST_F(FadeSelectionTest, HysteresisKeepsAnOccupantAgainstASmallGain) {
    const struct {
        float challenger;
        bool replaces;
    } cases[] = {{2.8f, false}, {2.72f, true}, {3.0f, false}, {0.0f, true}};
    for (const auto& c : cases) {
        CFadeSelection set(4, 16, 0.25f, 0.1f);
        Select(set, {9, 1, 3, 2, 1.5f});
        ASSERT_EQ(set.GetSlots()[0].item, C());
        Select(set, {c.challenger, 1, 3, 2, 1.5f});
        EXPECT_EQ(set.GetSlots()[0].state, c.replaces ? FADE_STATE_OUT : FADE_STATE_FULL) << c.challenger;
        for (uint32_t i = 1; i < 4; ++i)
            EXPECT_EQ(set.GetSlots()[i].state, FADE_STATE_FULL) << c.challenger;
    }
}

// The heap keeps only about 5/4 of the slot count: candidates that come late
// in the list with keys no better than those already taken are dropped.
TEST_F(FadeSelectionTest, TheHeapKeepsABoundedShareOfTheCandidates) {
    CFadeSelection set(3, 16, 0.25f, 0.1f);
    Select(set, {2.72f, 1, 3, 2});  // A is pushed out of the heap by D
    ExpectSlot(set, 0, C(), FADE_STATE_FULL, 1.0f);
    Select(set, {2.72f, 1, 3, 2});
    ExpectSlot(set, 0, C(), FADE_STATE_FULL, 1.0f);
}

// The items the set holds, in slot order (empty slots left out).
std::vector<void*> Held(const CFadeSelection& set) {
    std::vector<void*> held;
    for (const FadeSlot& slot : set.GetSlots()) {
        if (slot.item)
            held.push_back(slot.item);
    }
    return held;
}

// The heap's bound follows the largest key taken while it fills, so a
// later candidate with a key the heap already holds still gets in.
TEST_F(FadeSelectionTest, TheHeapsBoundIsTheLargestKeyTaken) {
    CFadeSelection set(3, 16, 0.25f, 0.1f);
    Select(set, {7, 9, 1, 7});
    std::vector<void*> held = Held(set);
    std::sort(held.begin(), held.end());
    std::vector<void*> best = {A(), C(), D()};
    std::sort(best.begin(), best.end());
    EXPECT_EQ(held, best);
}

// The worst occupant is the first slot with the largest key above 0; keys
// below 1 count, keys at or below 0 never do, and a waiting candidate must be
// strictly better by the hysteresis.
TEST_F(FadeSelectionTest, TheWorstOccupantIsTheFirstOfTheLargestKeysAboveZero) {
    {
        CFadeSelection set(2, 16, 0.25f, 0.1f);
        Select(set, {3, 3});
        ExpectSlot(set, 0, B(), FADE_STATE_FULL, 1.0f);
        ExpectSlot(set, 1, A(), FADE_STATE_FULL, 1.0f);
        Select(set, {3, 3, 1});
        ExpectSlot(set, 0, B(), FADE_STATE_OUT, 1.0f);
        ExpectSlot(set, 1, A(), FADE_STATE_FULL, 1.0f);
    }
    {
        CFadeSelection set(2, 16, 0.25f, 0.1f);
        Select(set, {0.5f, 0.8f});
        Select(set, {0.5f, 0.8f, 0.1f});
        ExpectSlot(set, 0, B(), FADE_STATE_OUT, 1.0f);
        ExpectSlot(set, 1, A(), FADE_STATE_FULL, 1.0f);
    }
    {
        CFadeSelection set(2, 16, 0.25f, 0.1f);
        Select(set, {-1, -1});
        Select(set, {-1, -1, -5});
        ExpectSlot(set, 0, B(), FADE_STATE_FULL, 1.0f);
        ExpectSlot(set, 1, A(), FADE_STATE_FULL, 1.0f);
    }
    {
        // Without hysteresis an equal key is no gain.
        CFadeSelection set(2, 16, 0.25f, 0.0f);
        Select(set, {1, 3});
        void* items[] = {C(), A(), B()};
        const float keys[] = {3, 1, 3};
        set.Select(3, items, keys, nullptr);
        ExpectSlot(set, 0, B(), FADE_STATE_FULL, 1.0f);
        ExpectSlot(set, 1, A(), FADE_STATE_FULL, 1.0f);
    }
}

// Occupants are known by their candidate's index however far down the
// list it stands: one at index 40 keeps its one slot and the freed slot goes
// to the next best.
TEST(FadeSelectionIndexTest, AnOccupantFarDownTheListIsNotPlacedTwice) {
    std::vector<Item> items(42);
    std::vector<void*> list(41);
    std::vector<float> keys(41, 10.0f);
    for (uint32_t i = 0; i < 41; ++i)
        list[i] = &items[i];
    keys[40] = 1;
    keys[8] = 2;
    CFadeSelection set(8, 252, 0.25f, 0.1f);
    set.Select(41, list.data(), keys.data(), nullptr);
    std::vector<void*> held = Held(set);
    ASSERT_EQ(std::count(held.begin(), held.end(), list[8]), 1);
    list[8] = &items[41];  // the old item 8 has gone; a new one takes its place
    set.Select(41, list.data(), keys.data(), nullptr);
    held = Held(set);
    EXPECT_EQ(std::count(held.begin(), held.end(), list[40]), 1);
    EXPECT_EQ(std::count(held.begin(), held.end(), list[8]), 1);
    EXPECT_EQ(held.size(), 8u);
}

TEST_F(FadeSelectionTest, AtMostOneSlotStartsToFadeOutPerCall) {
    CFadeSelection set(3, 16, 0.25f, 0.1f);
    Select(set, {9, 9, 9});  // A, C, B in slots 2, 1, 0
    ExpectSlot(set, 2, A(), FADE_STATE_FULL, 1.0f);
    Select(set, {9, 8, 7, 1, 1, 1});
    int fading = 0;
    for (const FadeSlot& slot : set.GetSlots())
        fading += slot.state == FADE_STATE_OUT;
    EXPECT_EQ(fading, 1);
    // The worst occupant is A (key 9).
    ExpectSlot(set, 2, A(), FADE_STATE_OUT, 1.0f);
}

TEST_F(FadeSelectionTest, AVanishedCandidateFreesItsSlotForAWaitingOneAtOnce) {
    CFadeSelection set(2, 16, 0.25f, 0.1f);
    Select(set, {1, 2, 3});  // A and B in, C waits
    ExpectSlot(set, 1, A(), FADE_STATE_FULL, 1.0f);
    ExpectSlot(set, 0, B(), FADE_STATE_FULL, 1.0f);

    // B is gone from the list; C waited (was a candidate), so it fades in.
    std::vector<void*> items = {A(), C()};
    std::vector<float> keys = {1, 3};
    set.Select(2, items.data(), keys.data(), nullptr);
    ExpectSlot(set, 1, A(), FADE_STATE_FULL, 1.0f);
    ExpectSlot(set, 0, C(), FADE_STATE_IN, 0.0f);
    EXPECT_EQ(set.GetFreeSlots().Count(), 0u);
}

TEST_F(FadeSelectionTest, NoCandidatesEmptiesEverySlotAndForgetsTheFilter) {
    CFadeSelection set(3, 16, 0.25f, 0.1f);
    Select(set, {4, 1, 3, 2});
    EXPECT_EQ(set.WasCandidate(A()), 1u);
    set.Select(0, nullptr, nullptr, nullptr);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(set.GetSlots()[i].item, nullptr);
    EXPECT_EQ(set.GetFreeSlots().Count(), 3u);
    for (void* item : {A(), B(), C(), D()})
        EXPECT_EQ(set.WasCandidate(item), 0u);
    // Everything placed next enters at full weight.
    Select(set, {4, 1, 3, 2});
    for (const FadeSlot& slot : set.GetSlots())
        EXPECT_EQ(slot.state, FADE_STATE_FULL);
}

int32_t FadeAll(void*) {
    return 1;
}

TEST_F(FadeSelectionTest, TheFilterMakesItemsFadeInAndOut) {
    CFadeSelection set(2, 16, 0.25f, 0.1f);
    Select(set, {1, 2}, FadeAll);
    ExpectSlot(set, 1, A(), FADE_STATE_IN, 0.0f);
    ExpectSlot(set, 0, B(), FADE_STATE_IN, 0.0f);
    set.Update(STEP);

    // A leaves the list: with weight above 0 it fades out instead of vanishing.
    std::vector<void*> items = {B()};
    std::vector<float> keys = {2};
    set.Select(1, items.data(), keys.data(), FadeAll);
    EXPECT_EQ(set.GetSlots()[1].item, A());
    EXPECT_EQ(set.GetSlots()[1].state, FADE_STATE_OUT);
    EXPECT_EQ(set.GetFreeSlots().Count(), 0u);

    // Fading out, A does not fade back in even as the best candidate.
    Select(set, {0.1f, 2}, FadeAll);
    EXPECT_EQ(set.GetSlots()[1].state, FADE_STATE_OUT);
    set.Update(STEP);
    ExpectSlot(set, 1, nullptr, FADE_STATE_IN, 0.0f);
    // Only after the slot emptied does A take it again.
    Select(set, {0.1f, 2}, FadeAll);
    ExpectSlot(set, 1, A(), FADE_STATE_IN, 0.0f);

    // At weight 0 a vanished item goes at once, filter or not.
    std::vector<void*> onlyB = {B()};
    set.Select(1, onlyB.data(), keys.data(), FadeAll);
    EXPECT_EQ(set.GetSlots()[1].item, nullptr);
}

TEST_F(FadeSelectionTest, GetNextWalksTheOccupiedSlots) {
    CFadeSelection set(5, 64, 0.25f, 0.1f);
    Select(set, {3, 1, 2});  // slots 4, 3, 2 hold B, C, A
    std::vector<void*> seen;
    void* item = nullptr;
    float weight = 0.0f;
    for (const FadeSlot* cursor = set.GetNext(nullptr, &item, &weight); cursor;
         cursor = set.GetNext(cursor, &item, &weight)) {
        seen.push_back(item);
        EXPECT_FLOAT_NEAR(weight, 1.0f);
    }
    EXPECT_EQ(seen, (std::vector<void*>{A(), C(), B()}));
}

int32_t CompareValues(void* a, void* b) {
    return static_cast<Item*>(a)->value - static_cast<Item*>(b)->value;
}

TEST(FadeSelectionSortTest, OccupiedSlotsInOrderThenEmptyOnesWithTheFreeStackRebuilt) {
    std::mt19937 rng(5);
    std::vector<Item> pool(200);
    for (size_t i = 0; i < pool.size(); ++i)
        pool[i].value = static_cast<int>(rng() % 20);
    for (uint32_t slots : {1u, 2u, 3u, 7u, 63u, 150u}) {
        for (int trial = 0; trial < 20; ++trial) {
            CFadeSelection set(slots, 64, 0.25f, 0.1f);
            // Fill with a random subset, then vacate a random part of it.
            std::vector<void*> items;
            std::vector<float> keys;
            for (uint32_t i = 0; i < slots; ++i) {
                items.push_back(&pool[rng() % pool.size()]);
                keys.push_back(static_cast<float>(rng() % 100));
            }
            std::sort(items.begin(), items.end());
            items.erase(std::unique(items.begin(), items.end()), items.end());
            keys.resize(items.size());
            set.Select(static_cast<uint32_t>(items.size()), items.data(), keys.data(), nullptr);
            const size_t keep = rng() % (items.size() + 1);
            set.Select(static_cast<uint32_t>(keep), items.data(), keys.data(), nullptr);
            uint32_t occupied = 0;
            for (const FadeSlot& slot : set.GetSlots())
                occupied += slot.item != nullptr;

            set.Sort(CompareValues);
            const TFArray<FadeSlot>& sorted = set.GetSlots();
            for (uint32_t i = 0; i < slots; ++i) {
                ASSERT_EQ(sorted[i].item != nullptr, i < occupied) << slots << "/" << trial << " at " << i;
                if (i > 0 && sorted[i].item) {
                    ASSERT_LE(static_cast<Item*>(sorted[i - 1].item)->value,
                              static_cast<Item*>(sorted[i].item)->value);
                }
            }
            const TFArray<uint32_t>& free = set.GetFreeSlots();
            ASSERT_EQ(free.Count(), slots - occupied);
            for (uint32_t i = 0; i < free.Count(); ++i)
                ASSERT_EQ(free[i], occupied + i);
        }
    }
}

// Many more candidates than fit the stack scratch: the set fills with
// distinct candidates, and with keys rising in list order, the best ones.
TEST(FadeSelectionLargeTest, ManyCandidates) {
    std::vector<Item> pool(5000);
    std::vector<void*> items;
    std::vector<float> keys;
    for (size_t i = 0; i < pool.size(); ++i) {
        items.push_back(&pool[i]);
        keys.push_back(static_cast<float>(i));
    }
    CFadeSelection set(63, 252, 0.25f, 0.1f);
    set.Select(static_cast<uint32_t>(items.size()), items.data(), keys.data(), nullptr);
    std::vector<void*> placed;
    for (const FadeSlot& slot : set.GetSlots())
        placed.push_back(slot.item);
    std::sort(placed.begin(), placed.end());
    std::vector<void*> best(items.begin(), items.begin() + 63);
    std::sort(best.begin(), best.end());
    EXPECT_EQ(placed, best);

    std::mt19937 rng(3);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(items.begin(), items.end(), rng);
        set.Update(STEP);
        set.Select(static_cast<uint32_t>(items.size()), items.data(), keys.data(), nullptr);
        std::vector<void*> now;
        for (const FadeSlot& slot : set.GetSlots())
            if (slot.item)
                now.push_back(slot.item);
        std::sort(now.begin(), now.end());
        EXPECT_EQ(std::adjacent_find(now.begin(), now.end()), now.end());
    }
}

// Candidates in no order of their keys, no more than the heap holds
// (5/4 of the slots): the slots take the best ones, in order of their keys
// from the top of the free stack down. (With more candidates the bounded heap
// drops entries along the path of each newcomer, so the best are likely but
// not certain to be kept.)
TEST(FadeSelectionLargeTest, ShuffledCandidatesFillTheSlotsBestFirst) {
    struct Case {
        uint32_t slots;
        uint32_t candidates;
    };
    for (const Case c : {Case{63, 78}, Case{63, 70}, Case{40, 50}, Case{5, 5}, Case{1, 1}, Case{8, 3}}) {
        std::vector<Item> pool(c.candidates);
        std::vector<void*> items;
        for (Item& item : pool)
            items.push_back(&item);
        std::mt19937 rng(c.slots * 1000 + c.candidates);
        std::vector<int> order(c.candidates);
        for (uint32_t i = 0; i < c.candidates; ++i)
            order[i] = static_cast<int>(i);
        std::shuffle(order.begin(), order.end(), rng);
        std::vector<float> keys;
        for (uint32_t i = 0; i < c.candidates; ++i) {
            pool[i].value = order[i];
            keys.push_back(static_cast<float>(order[i]) * 0.5f + 1.0f);
        }
        CFadeSelection set(c.slots, 252, 0.25f, 0.1f);
        set.Select(c.candidates, items.data(), keys.data(), nullptr);

        // Slot n - 1 takes the best candidate, slot n - 2 the next, and so on.
        const uint32_t placed = std::min(c.slots, c.candidates);
        for (uint32_t rank = 0; rank < c.slots; ++rank) {
            const FadeSlot& slot = set.GetSlots()[c.slots - 1 - rank];
            if (rank < placed) {
                ASSERT_TRUE(slot.item) << c.slots << "/" << c.candidates << " rank " << rank;
                EXPECT_EQ(static_cast<const Item*>(slot.item)->value, static_cast<int>(rank))
                    << c.slots << "/" << c.candidates;
            } else {
                EXPECT_FALSE(slot.item) << c.slots << "/" << c.candidates << " rank " << rank;
            }
        }
    }
}

TEST(FadeSelectionFilterTest, RememberedItemsAreFoundAndResetForgetsThem) {
    CFadeSelection set(1, 16, 0.0f, 0.0f);
    std::vector<Item> pool(4);
    for (Item& item : pool)
        EXPECT_EQ(set.WasCandidate(&item), 0u);
    for (Item& item : pool)
        set.RememberCandidate(&item);
    for (Item& item : pool)
        EXPECT_EQ(set.WasCandidate(&item), 1u);
    set.Reset();
    for (Item& item : pool)
        EXPECT_EQ(set.WasCandidate(&item), 0u);
}

TEST(FadeSelectionUpdateTest, ZeroFadeTimeFadesOverOneUnit) {
    CFadeSelection set(1, 16, 0.0f, 0.0f);
    Item item;
    void* items[] = {&item};
    float keys[] = {1};
    set.Select(1, items, keys, FadeAll);
    set.Update(0.5f);
    EXPECT_FLOAT_NEAR(set.GetSlots()[0].weight, 0.5f);
    set.Update(0.5f);
    EXPECT_EQ(set.GetSlots()[0].state, FADE_STATE_FULL);
}

TEST(Swap3WordsTest, ExchangesThreeWords) {
    float a[3] = {1, 2, 3};
    float b[3] = {4, 5, 6};
    Swap3Words(a, b);
    EXPECT_FLOAT_NEAR(a[0], 4);
    EXPECT_FLOAT_NEAR(a[2], 6);
    EXPECT_FLOAT_NEAR(b[0], 1);
    EXPECT_FLOAT_NEAR(b[2], 3);
}

}  // namespace
