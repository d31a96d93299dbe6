/*
 * Each slot records an item, a state and a weight, and a slot's index stands on the free stack
 * exactly while its item is null, so code that fills, empties or moves slots must keep the two in
 * step. Select ranks candidates in a bounded heap, matches occupants against the list and fills
 * free slots; Update advances the fades and frees slots that have faded out. Replacing an occupant
 * thus spans several calls: one Select starts the fade-out, Updates run it down, and a later
 * Select fills the slot. Select reads the previous call's filter while placing items, so it
 * rewrites the filter last.
 */
#include "Services/FadeSelection/FadeSelection.h"

#include "Core/Basics/Hash.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr uint32_t FADE_SLOT_GROW_STEP = 21;
constexpr uint32_t FADE_FREE_SLOT_GROW_STEP = 64;
constexpr uint32_t FADE_SORT_STACK_RANGES = 32;

uint32_t FilterWords(uint32_t filterBits) {
    return std::clamp(filterBits / 32, FADE_FILTER_MIN_WORDS, FADE_FILTER_MAX_WORDS);
}

// The three probes of an item; the whole pointer value is hashed.
void Probes(const void* item, uint32_t probes[3]) {
    const unsigned_ptr value = reinterpret_cast<unsigned_ptr>(item);
    static_assert(sizeof(value) == sizeof(uint64_t));
    const uint32_t h = HashU64Bytes(&value);
    // The hash is cut into 11, 11 and 10 bits, so the first two probes reach 2047 and the third
    // 1023.
    probes[0] = h & 0x7FF;
    probes[1] = (h >> 11) & 0x7FF;
    probes[2] = h >> 22;
}

// The candidate heap: indexes of candidates, a binary min-heap on their keys.
struct CandidateHeap {
    uint32_t* entries;
    uint32_t count;
    const float* keys;

    // Takes the root off: the last entry moves to the root and sinks.
    uint32_t PopRoot() {
        // Needs at least one entry. With a single one the move is onto itself and the count drops
        // to 0, leaving nothing to sift.
        const uint32_t root = entries[0];
        entries[0] = entries[count - 1];
        --count;
        if (count > 1)
            SiftDownRoot();
        return root;
    }

    // Ties keep the entry where it is; the left child is tried first.
    void SiftDownRoot() {
        const uint32_t entry = entries[0];
        const float key = keys[entry];
        // The entry is held aside while smaller children move up into the gap, and is written
        // once, where the gap comes to rest.
        uint32_t pos = 0;
        for (;;) {
            const uint32_t left = 2 * pos + 1;
            const uint32_t right = left + 1;
            uint32_t chosen = pos;
            float chosenKey = key;
            if (left < count && keys[entries[left]] < chosenKey) {
                chosen = left;
                chosenKey = keys[entries[left]];
            }
            if (right < count && keys[entries[right]] < chosenKey)
                chosen = right;
            if (chosen == pos)
                break;
            entries[pos] = entries[chosen];
            pos = chosen;
        }
        entries[pos] = entry;
    }
};

bool IsBitSet(const uint32_t* bits, uint32_t index) {
    return (bits[index >> 5] >> (index & 31)) & 1;
}

}  // namespace

void Swap3Words(void* a, void* b) {
    uint32_t* x = static_cast<uint32_t*>(a);
    uint32_t* y = static_cast<uint32_t*>(b);
    for (int i = 0; i < 3; ++i)
        std::swap(x[i], y[i]);
}

CFadeSelection::CFadeSelection(uint32_t slotCount, uint32_t filterBits, float fadeTime, float hysteresis)
    : m_recent(FilterWords(filterBits)) {
    ASSERTMSG(slotCount >= 1, "slotCount >= 1");
    m_freeSlots.SetGrowStep(FADE_FREE_SLOT_GROW_STEP);
    // Weight gained or lost per unit of time. A fadeTime of 0.25 gives 4, so updates of 1/30 move
    // a weight by about 0.133 and the eighth completes the fade.
    m_fadeRate = fadeTime == 0.0f ? 1.0f : 1.0f / fadeTime;
    m_hysteresis = 1.0f + hysteresis;
    m_slots.SetGrowStep(FADE_SLOT_GROW_STEP);
    // The slots must exist before Reset, which takes their number from the array.
    m_slots.SetCount(slotCount);
    Reset();
}

void CFadeSelection::Reset() {
    const uint32_t n = m_slots.Count();
    m_freeSlots.SetCount(0);
    // Indexes go on in rising order, so Pop hands out the highest first: of three slots, slot 2 is
    // filled before 1 and 0.
    for (uint32_t i = 0; i < n; ++i) {
        m_slots[i] = FadeSlot{nullptr, FADE_STATE_IN, 0.0f};
        m_freeSlots.Add(i);
    }
    MemZero(m_recent.Ptr(), m_recent.Bytes());
}

void CFadeSelection::Update(float elapsed) {
    const float step = m_fadeRate * elapsed;
    const uint32_t n = m_slots.Count();
    for (uint32_t i = 0; i < n; ++i) {
        FadeSlot& slot = m_slots[i];
        // Empty slots carry FADE_STATE_IN after a reset, so without this test they would gain
        // weight.
        if (!slot.item)
            continue;
        if (slot.state == FADE_STATE_IN) {
            slot.weight += step;
            if (slot.weight >= 1.0f) {
                slot.weight = 1.0f;
                slot.state = FADE_STATE_FULL;
            }
        } else if (slot.state == FADE_STATE_OUT) {
            slot.weight -= step;
            if (slot.weight <= 0.0f) {
                slot = FadeSlot{nullptr, FADE_STATE_IN, 0.0f};
                m_freeSlots.Add(i);
            }
        }
    }
}

void CFadeSelection::Select(uint32_t count, void* const* items, const float* keys, FadeFilterFn filter) {
    const uint32_t n = m_slots.Count();
    // The heap may hold a quarter more entries than there are slots, rounded down: 4 slots give 5,
    // 3 give 3. One slot still gives 1, so the heap has room for the first candidate. The product
    // is 64 bits wide so that it cannot overflow.
    const uint64_t room = static_cast<uint64_t>(n) * 5 / 4;
    const uint32_t limit = room < count ? static_cast<uint32_t>(room) : count;
    const uint32_t bitWords = static_cast<uint32_t>((static_cast<uint64_t>(count) + 31) / 32);

    // Scratch: the heap (limit + 1), the index list (count) and the bit set.
    const uint64_t words = static_cast<uint64_t>(limit) + 1 + count + bitWords;
    uint32_t stackWords[FADE_SELECT_STACK_WORDS];
    uint32_t* scratch = stackWords;
    if (words > FADE_SELECT_STACK_WORDS) {
        ASSERTMSG(words <= MAX_ALLOC / sizeof(uint32_t), "words <= MAX_ALLOC / sizeof(uint32_t)");
        m_scratch.SetCount(static_cast<uint32_t>(words));
        scratch = m_scratch.Ptr();
    }
    CandidateHeap heap{scratch, 0, keys};
    uint32_t* sorted = scratch + limit + 1;
    uint32_t* taken = sorted + count;
    // The scratch holds leftovers of earlier use, and a stray bit would make a waiting candidate
    // look placed.
    std::memset(taken, 0, static_cast<size_t>(bitWords) * sizeof(uint32_t));

    // 1. The heap of the best candidates; bound is the largest key taken.
    if (count > 0) {
        heap.entries[0] = 0;
        heap.count = 1;
        float bound = keys[0];
        for (uint32_t k = 1; k < count; ++k) {
            const float v = keys[k];
            // A full heap admits only keys below bound. The newcomer starts at index limit, the
            // spare entry, and whatever ends up there is dropped. With 3 slots and keys 7, 9, 1, 7
            // the last 7 starts at index 3, climbs past the 9 at index 1 and stops below the 1;
            // the 9 lands in the spare entry and is lost.
            if (heap.count == limit && !(v < bound))
                continue;
            uint32_t pos = heap.count;
            while (pos > 0) {
                const uint32_t parent = (pos - 1) / 2;
                if (!(keys[heap.entries[parent]] > v))
                    break;
                heap.entries[pos] = heap.entries[parent];
                pos = parent;
            }
            heap.entries[pos] = k;
            if (heap.count < limit) {
                ++heap.count;
                if (v > bound)
                    bound = v;
            } else if (pos == limit) {
                // The heap was full and k did not climb: it is the entry dropped.
                bound = v;
            }
        }
    }

    // 2. Candidates by item address, for the search by item.
    for (uint32_t i = 0; i < count; ++i)
        sorted[i] = i;
    // Sorting once makes each occupant's lookup a binary search instead of a scan of the whole
    // list.
    std::sort(sorted, sorted + count, [items](uint32_t a, uint32_t b) {
        return reinterpret_cast<unsigned_ptr>(items[a]) < reinterpret_cast<unsigned_ptr>(items[b]);
    });
    // Returns the candidate's index, or -1 when the item is not listed; the 64-bit result keeps -1
    // apart from every index.
    auto findCandidate = [&](const void* item) -> int64_t {
        const unsigned_ptr address = reinterpret_cast<unsigned_ptr>(item);
        const uint32_t* at = std::lower_bound(sorted, sorted + count, address, [items](uint32_t index, unsigned_ptr a) {
            return reinterpret_cast<unsigned_ptr>(items[index]) < a;
        });
        if (at == sorted + count || reinterpret_cast<unsigned_ptr>(items[*at]) != address)
            return -1;
        return *at;
    };

    // 3. Occupants that are still candidates keep their slot; the worst of
    // them (largest key above 0) may be replaced below.
    int64_t worst = -1;
    float worstKey = 0.0f;
    for (uint32_t s = 0; s < n; ++s) {
        FadeSlot& slot = m_slots[s];
        if (!slot.item)
            continue;
        // A slot already fading out is matched too. Its item counts as taken, so it cannot enter a
        // second slot, and its state stays FADE_STATE_OUT.
        const int64_t found = findCandidate(slot.item);
        if (found >= 0) {
            const uint32_t index = static_cast<uint32_t>(found);
            taken[index >> 5] |= 1u << (index & 31);
            if (keys[index] > worstKey) {
                worst = s;
                worstKey = keys[index];
            }
        } else if (filter && filter(slot.item) && slot.weight > 0.0f) {
            slot.state = FADE_STATE_OUT;
        } else {
            // State and weight keep their old values here; placing an item later overwrites the
            // whole record.
            slot.item = nullptr;
            m_freeSlots.Add(s);
        }
    }

    // 4. Empty slots take the best waiting candidates.
    while (m_freeSlots.Count() && heap.count) {
        const uint32_t t = heap.PopRoot();
        // Occupants are in the heap as well; they are popped and passed over without using up a
        // free slot.
        if (IsBitSet(taken, t))
            continue;
        void* item = items[t];
        ASSERTMSG(item, "items[t]");
        FadeSlot& slot = m_slots[m_freeSlots.Pop()];
        slot = FadeSlot{item, FADE_STATE_IN, 0.0f};
        // The filter bits are still those of the previous call. A false match only makes a new
        // item fade in instead of entering at full weight.
        if (!(filter && filter(item)) && !WasCandidate(item)) {
            slot.state = FADE_STATE_FULL;
            slot.weight = 1.0f;
        }
    }

    // 5. With every slot taken, a clearly better candidate makes the worst
    // occupant fade out; it takes the slot once the slot has emptied.
    if (!m_freeSlots.Count() && worst >= 0) {
        // The root has the smallest key, so once it fails no other entry can pass. With hysteresis
        // 0.1 and a worst key of 3, 2.72 passes (2.992) and 2.8 does not (3.08).
        while (heap.count && keys[heap.entries[0]] * m_hysteresis < worstKey) {
            const uint32_t t = heap.PopRoot();
            if (IsBitSet(taken, t))
                continue;
            // The challenger is not stored; it must win the slot again in a later call.
            m_slots[static_cast<uint32_t>(worst)].state = FADE_STATE_OUT;
            break;
        }
    }

    // 6. Remember this call's candidates.
    MemZero(m_recent.Ptr(), m_recent.Bytes());
    for (uint32_t i = 0; i < count; ++i)
        RememberCandidate(items[i]);
}

void CFadeSelection::Sort(FadeCompareFn compare) {
    const uint32_t n = m_slots.Count();
    if (n >= 2) {
        FadeSlot* s = m_slots.Ptr();
        // Empty slots go behind every occupied one.
        auto stopLeft = [compare](const FadeSlot& e, const FadeSlot& pivot) {
            // Both scans pass over items equal to the pivot, and compare is never given a null
            // item.
            return !e.item || (pivot.item && compare(e.item, pivot.item) > 0);
        };
        auto stopRight = [compare](const FadeSlot& e, const FadeSlot& pivot) {
            return !pivot.item || (e.item && compare(pivot.item, e.item) > 0);
        };
        struct Range {
            uint32_t first;
            uint32_t last;  // inclusive
        };
        Range stack[FADE_SORT_STACK_RANGES];
        uint32_t depth = 0;
        Range range = {0, n - 1};
        for (;;) {
            const uint32_t length = range.last - range.first + 1;
            // Slots hold a pointer, so they are swapped whole, not as three words.
            std::swap(s[range.first], s[range.first + length / 2]);
            // The reference stays valid through the partition because both scans swap only entries
            // behind range.first.
            const FadeSlot& pivot = s[range.first];
            uint32_t left = range.first + 1;
            uint32_t right = range.last;
            for (;;) {
                while (left <= range.last && !stopLeft(s[left], pivot))
                    ++left;
                while (right > range.first && !stopRight(s[right], pivot))
                    --right;
                if (right < left)
                    break;
                std::swap(s[left], s[right]);
                ++left;
                --right;
            }
            // Here right is either the pivot's own place or the last entry that may stand before
            // it. Entries between right and left equal the pivot and are left out of both parts,
            // so a range of equal items ends after one pass.
            std::swap(s[range.first], s[right]);

            // When right is range.first the lower part is empty; subtracting 0 avoids wrapping
            // below index 0, and the length of 0 keeps the range from being used.
            const Range lower = {range.first, right - (right > range.first ? 1 : 0)};
            const uint32_t lowerLength = right - range.first;
            const Range upper = {left, range.last};
            const uint32_t upperLength = left <= range.last ? range.last - left + 1 : 0;
            const bool pushLower = lowerLength >= upperLength;
            const Range pushed = pushLower ? lower : upper;
            const uint32_t pushedLength = pushLower ? lowerLength : upperLength;
            const Range next = pushLower ? upper : lower;
            const uint32_t nextLength = pushLower ? upperLength : lowerLength;
            // The longer part waits, so the stack holds at most log2(n) ranges.
            if (pushedLength >= 2) {
                ASSERTMSG(depth < FADE_SORT_STACK_RANGES, "depth < FADE_SORT_STACK_RANGES");
                if (depth < FADE_SORT_STACK_RANGES)
                    stack[depth++] = pushed;
            }
            if (nextLength >= 2) {
                range = next;
                continue;
            }
            if (!depth)
                break;
            range = stack[--depth];
        }
    }

    // Sorting moved the records, so the old indexes no longer name the empty slots. This also runs
    // for a single slot.
    m_freeSlots.SetCount(0);
    for (uint32_t i = 0; i < n; ++i) {
        if (!m_slots[i].item)
            m_freeSlots.Add(i);
    }
}

const FadeSlot* CFadeSelection::GetNext(const FadeSlot* cursor, void** item, float* weight) const {
    const FadeSlot* slots = m_slots.Ptr();
    const uint32_t n = m_slots.Count();
    uint32_t i = 0;
    if (cursor) {
        ASSERTMSG(cursor >= slots && cursor < slots + n, "cursor >= slots && cursor < slots + count");
        // The cursor counts only as a position, so its slot may have been emptied since; after a
        // Sort, however, the walk would skip or repeat items.
        i = static_cast<uint32_t>(cursor - slots) + 1;
    }
    for (; i < n; ++i) {
        if (slots[i].item) {
            *item = slots[i].item;
            *weight = slots[i].weight;
            return &slots[i];
        }
    }
    return nullptr;
}

void CFadeSelection::RememberCandidate(const void* item) {
    uint32_t probes[3];
    Probes(item, probes);
    // A probe's upper bits choose the word, wrapped to the filter's size, and its low five bits
    // the bit: probe 100 is bit 4 of word 3, or of word 1 in a filter of two words.
    const uint32_t words = m_recent.Count();
    for (uint32_t p : probes)
        m_recent[(p >> 5) % words] |= 1u << (p & 31);
}

// One clear bit proves the item was not remembered since the filter was last cleared; three set
// bits may also come from other items.
uint32_t CFadeSelection::WasCandidate(const void* item) const {
    uint32_t probes[3];
    Probes(item, probes);
    const uint32_t words = m_recent.Count();
    for (uint32_t p : probes) {
        if (!((m_recent[(p >> 5) % words] >> (p & 31)) & 1))
            return 0;
    }
    return 1;
}
