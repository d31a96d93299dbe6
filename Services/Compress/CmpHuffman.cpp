#include "Services/Compress/CmpHuffman.h"

#include "Services/Compress/CmpFormat.h"

#include <algorithm>

namespace {

// Depths the tree may reach before limiting, and the longest code sent.
constexpr uint32_t MAX_POSSIBLE_BITS = 48;
constexpr uint32_t MAX_ENCODED_BITS = 31;
static_assert(MAX_ENCODED_BITS == CMP_MAX_CODE_BITS, "the decoders read codes of up to 31 bits");

// A run of code lengths covers its top symbol and up to 7 below it.
constexpr uint32_t MAX_RUN_REPEAT = 7;
constexpr uint32_t MAX_SYMBOLS = 1u << CMP_SYMBOL_COUNT_BITS;

// The canonical codes of the fixed code of run values.
struct HuffRunCodes {
    HuffCode code[CMP_RUN_SYMBOLS];
};
constexpr HuffRunCodes HuffMakeRunCodes() {
    HuffRunCodes t{};
    int64_t h = 1;
    for (uint32_t length = 1; length <= CMP_MAX_CODE_BITS; ++length) {
        for (uint32_t v = 0; v < CMP_RUN_SYMBOLS; ++v) {
            if (CMP_RUN_CODE_BITS[v] == length) {
                t.code[v] = {length, static_cast<uint32_t>(h)};
                --h;
            }
        }
        h = 2 * h + 1;
    }
    return t;
}
constexpr HuffRunCodes s_runCodes = HuffMakeRunCodes();

// Leaves per depth of the Huffman tree over the used symbols, which are the
// first used entries of order (by count, largest first). The tree is built
// in one array of nodes of non-decreasing weight: two leaves from the small
// end, then either the merge of the two oldest unmerged nodes, when their sum
// is below the next leaf's count, or that leaf.
void HuffTreeDepths(const uint32_t* counts, const uint32_t* order, uint32_t used, uint32_t* groupCount) {
    const uint32_t nodeCount = 2 * used - 1;
    TFArray<uint64_t> weight;
    TFArray<uint32_t> parent;
    TFArray<uint8_t> leaf;
    weight.SetCapacity(nodeCount, nodeCount);
    parent.SetCapacity(nodeCount, nodeCount);
    leaf.SetCapacity(nodeCount, nodeCount);
    // Zeroed, so that a node not made yet reads as no leaf and no weight.
    for (uint32_t k = 0; k < nodeCount; ++k) {
        weight[k] = 0;
        leaf[k] = 0;
    }

    int64_t nextLeaf = static_cast<int64_t>(used) - 1;
    uint32_t oldest = 0;
    for (uint32_t k = 0; k < nodeCount; ++k) {
        const bool leafLeft = nextLeaf >= 0;
        const bool canMerge = k - oldest >= 2;
        if (canMerge &&
            (!leafLeft || weight[oldest] + weight[oldest + 1] < counts[order[static_cast<uint32_t>(nextLeaf)]])) {
            weight[k] = weight[oldest] + weight[oldest + 1];
            parent[oldest] = k;
            parent[oldest + 1] = k;
            leaf[k] = 0;
            oldest += 2;
        } else {
            ASSERT(leafLeft);
            weight[k] = counts[order[static_cast<uint32_t>(nextLeaf)]];
            leaf[k] = 1;
            --nextLeaf;
        }
    }

    // Parents come after their children, so one backward pass gives depths;
    // parent[] is reused for them.
    TFArray<uint32_t>& depth = parent;
    depth[nodeCount - 1] = 0;
    for (uint32_t k = nodeCount - 1; k-- > 0;) {
        depth[k] = depth[parent[k]] + 1;
        if (leaf[k]) {
            const uint32_t bitCount = depth[k];
            ASSERTMSG(bitCount < MAX_POSSIBLE_BITS, "bitCount < MAX_POSSIBLE_BITS");
            ++groupCount[bitCount];
        }
    }
}

// Moves codes deeper than the limit up, keeping the code complete (the
// Adjust_BITS procedure of ITU-T T.81, Annex K.3).
void HuffLimitDepths(uint32_t* groupCount) {
    for (uint32_t length = MAX_POSSIBLE_BITS - 1; length > MAX_ENCODED_BITS; --length) {
        while (groupCount[length] > 0) {
            uint32_t j = length - 2;
            while (j > 0 && !groupCount[j])
                --j;
            ASSERT(groupCount[j] > 0 && groupCount[length] >= 2);
            groupCount[length] -= 2;
            groupCount[length - 1] += 1;
            groupCount[j + 1] += 2;
            groupCount[j] -= 1;
        }
    }
    ASSERTMSG(!groupCount[0], "!groupCount[0]");
}

}  // namespace

void HuffBuildCodes(TFArray<HuffCode>* codes, uint32_t symbolCount, const uint32_t* counts, CCmpBitWriter* writer) {
    ASSERTMSG(symbolCount < MAX_SYMBOLS, "symbolCount < MAX_SYMBOLS");
    ASSERT(codes && (counts || !symbolCount));

    uint32_t n = symbolCount;
    while (n && !counts[n - 1])
        --n;

    // Symbols by count, largest first, equal counts by symbol.
    TFArray<uint32_t> order;
    order.SetCapacity(n, n);
    for (uint32_t s = 0; s < n; ++s)
        order[s] = s;
    std::sort(order.begin(), order.end(), [counts](uint32_t a, uint32_t b) {
        return counts[a] != counts[b] ? counts[a] > counts[b] : a < b;
    });
    uint32_t used = 0;
    while (used < n && counts[order[used]])
        ++used;

    uint32_t groupCount[MAX_POSSIBLE_BITS] = {};
    if (used < 2) {
        groupCount[0] = used;
    } else {
        HuffTreeDepths(counts, order.Ptr(), used, groupCount);
        HuffLimitDepths(groupCount);
    }

    // The most frequent symbols take the shortest lengths.
    TFArray<uint8_t> lengths;
    lengths.SetCapacity(n, n);
    for (uint32_t s = 0; s < n; ++s)
        lengths[s] = 0;
    uint32_t next = 0;
    for (uint32_t length = 1; length <= MAX_ENCODED_BITS; ++length) {
        for (uint32_t k = 0; k < groupCount[length]; ++k)
            lengths[order[next++]] = static_cast<uint8_t>(length);
    }

    if (writer) {
        writer->Write(n, CMP_SYMBOL_COUNT_BITS);
        for (int64_t s = static_cast<int64_t>(n) - 1; s >= 0;) {
            const uint8_t length = lengths[static_cast<uint32_t>(s)];
            uint32_t count = 0;
            while (count < MAX_RUN_REPEAT && s - count - 1 >= 0 &&
                   lengths[static_cast<uint32_t>(s - count - 1)] == length)
                ++count;
            ASSERTMSG(count <= 7, "count <= 7");
            HuffWriteCode(writer, s_runCodes.code[(count << CMP_RUN_REPEAT_SHIFT) | length]);
            s -= count + 1;
        }
    }

    // Canonical codes counting down from the all-ones pattern of each length.
    int64_t nextValue[MAX_ENCODED_BITS + 1] = {};
    int64_t h = 1;
    for (uint32_t length = 1; length <= MAX_ENCODED_BITS; ++length) {
        nextValue[length] = h;
        h = 2 * (h - groupCount[length]) + 1;
    }
    codes->SetCount(n);
    for (uint32_t s = 0; s < n; ++s) {
        const uint32_t length = lengths[s];
        (*codes)[s] = length ? HuffCode{length, static_cast<uint32_t>(nextValue[length]--)} : HuffCode{0, 0};
    }
}
