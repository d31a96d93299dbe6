#pragma once
// The fading selection set: a fixed number of slots kept filled with the
// best-ranked of the candidates a caller hands over each frame (smaller key
// is better). Items that enter a slot may fade in, items that lose it fade
// out; each slot's weight (0 to 1) is the item's strength. A hysteresis
// factor keeps slots from changing hands for small gains, and a Bloom filter
// of the last call's candidates tells an item that waited for a slot (it
// fades in) from one new to the list (it enters at full weight).
//
// The set stores and compares item addresses only; it owns no item. No
// lock: one thread at a time.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

enum EFadeState : int32_t {
    FADE_STATE_IN = 0,
    FADE_STATE_OUT = 1,
    FADE_STATE_FULL = 2,
};

struct FadeSlot {
    void* item;  // null: the slot is empty
    int32_t state;
    float weight;
};

// Non-zero when the item is to fade in and out rather than appear and vanish.
using FadeFilterFn = int32_t (*)(void* item);
// Positive when a belongs behind b; both are non-null.
using FadeCompareFn = int32_t (*)(void* a, void* b);

constexpr uint32_t FADE_FILTER_MIN_WORDS = 2;
constexpr uint32_t FADE_FILTER_MAX_WORDS = 2047;
// Select works on the stack up to this many words of scratch, beyond it in a
// block the set keeps for later calls.
constexpr uint32_t FADE_SELECT_STACK_WORDS = 512;

// Exchanges two records of three 32-bit words, word by word.
void Swap3Words(void* a, void* b);

class CFadeSelection {
public:
    // slotCount (at least 1) slots, a filter of filterBits / 32 words (2 to
    // 2047), fades lasting fadeTime (0: one unit of time), and a waiting
    // candidate must beat an occupant by the factor 1 + hysteresis.
    CFadeSelection(uint32_t slotCount, uint32_t filterBits, float fadeTime, float hysteresis);
    CFadeSelection(const CFadeSelection&) = delete;
    CFadeSelection& operator=(const CFadeSelection&) = delete;

    // Empties every slot and the filter.
    void Reset();
    // Advances the fades by the elapsed time.
    void Update(float elapsed);
    // Places the best of count candidates (items with their keys) in slots.
    void Select(uint32_t count, void* const* items, const float* keys, FadeFilterFn filter);
    // Orders the occupied slots by compare, empty ones last.
    void Sort(FadeCompareFn compare);
    // The first occupied slot behind cursor (null: from slot 0), with its
    // item and weight; null when there is none (outputs untouched).
    const FadeSlot* GetNext(const FadeSlot* cursor, void** item, float* weight) const;

    void RememberCandidate(const void* item);
    uint32_t WasCandidate(const void* item) const;

    const TFArray<FadeSlot>& GetSlots() const {
        return m_slots;
    }
    const TFArray<uint32_t>& GetFreeSlots() const {
        return m_freeSlots;
    }
    uint32_t GetFilterWords() const {
        return m_recent.Count();
    }

private:
    TArray<uint32_t> m_recent;      // Bloom filter of the last call's candidates
    TFArray<uint32_t> m_freeSlots;  // stack of empty slots, top last
    float m_fadeRate;
    float m_hysteresis;             // 1 + hysteresis
    TFArray<FadeSlot> m_slots;
    TFArray<uint32_t> m_scratch;    // Select's scratch above the stack size
};
