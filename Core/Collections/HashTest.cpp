/*
 * Checks THash, in several tests with hashes picked by hand so that chain lengths, doublings and
 * slot positions can be worked out in advance. Nodes are built outside the table, linked by Add
 * and reached again through Find, the insertion list or the slots. Tables and nodes may die in
 * either order: a destroyed node unlinks itself, and a destroyed table unlinks what it still
 * holds. The closing test expects misuse to end in an assertion.
 */
#include "Core/Collections/Hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A node whose hash the test chooses freely: the key is the value, but Add is
// given any hash.
struct CValNode : THashKeyVal<uint32_t> {
    explicit CValNode(uint32_t value) : THashKeyVal<uint32_t>(value) {
    }
    uint32_t tag = 0;
    THashNode<CValNode> m_hashNode;
};

struct CNameNode : THashKeyStrPtr<char, THashKeyStrCmpI> {
    explicit CNameNode(const char* name) : THashKeyStrPtr(name) {
    }
    THashNode<CNameNode> m_hashNode;
};

struct CWideNode : THashKeyStrCopy<wchar, THashKeyStrCmp> {
    explicit CWideNode(const wchar* name) : THashKeyStrCopy(name) {
    }
    THashNode<CWideNode> m_hashNode;
};

// Works for node types whose hash part is called m_hashNode. With no storage passed, the table
// allocates its own slots.
template <typename T>
void InitTable(THash<T>& table, uint32_t count) {
    table.Init(ListLinkOffset(&T::m_hashNode), nullptr, count);
}

// Nodes that stay where they are while tables point at them.
struct CNodes {
    // A growing vector moves the pointers, not the nodes, so addresses held by links stay valid.
    // Nodes keep the order in which they were made, which lets tests use a value as an index.
    std::vector<std::unique_ptr<CValNode>> nodes;
    CValNode* Make(uint32_t value) {
        nodes.push_back(std::make_unique<CValNode>(value));
        return nodes.back().get();
    }
};

// Each node is on the chain of its hash, and chains and the full list hold
// the same nodes.
template <typename T>
void ExpectChainsConsistent(const THash<T>& table) {
    // Compares totals, so a node linked on one side only shows up as a difference between the two
    // counts.
    uint32_t onChains = 0;
    for (uint32_t i = 0; i < table.SlotCount(); ++i) {
        const TList<T>& slot = table.Slot(i);
        for (T* node = slot.Head(); node; node = slot.Next(node)) {
            EXPECT_EQ(table.GetHash(node) & table.SlotMask(), i);
            ++onChains;
        }
    }
    uint32_t onFull = 0;
    for (T* node = table.Head(); node; node = table.Next(node))
        ++onFull;
    EXPECT_EQ(onChains, onFull);
}

TEST(THash, DefaultTableIsEmpty) {
    THash<CValNode> table;
    EXPECT_EQ(table.Head(), nullptr);
    EXPECT_EQ(table.SlotCount(), 0u);
    EXPECT_EQ(table.SlotMask(), 0u);
    EXPECT_EQ(table.MaxSlots(), 1024u);
}

// Requests below 8 get the minimum, 9 goes up to the next power of two, and exact powers stay.
// 2048 lies above the default maximum of 1024 and is still granted, because the maximum limits
// only the doubling done by Add.
TEST(THash, InitRoundsTheSlotCount) {
    const struct {
        uint32_t asked;
        uint32_t slots;
    } cases[] = {{0, 8}, {3, 8}, {5, 8}, {8, 8}, {9, 16}, {64, 64}, {2048, 2048}};
    for (const auto& c : cases) {
        THash<CValNode> table;
        InitTable(table, c.asked);
        EXPECT_EQ(table.SlotCount(), c.slots) << c.asked;
        EXPECT_EQ(table.SlotMask(), c.slots - 1) << c.asked;
    }
}

TEST(THash, InitAdoptsGivenStorage) {
    THash<CValNode> table;
    // 16 is a power of two and at least 8, so Init does not round the count past the room in this
    // block.
    void* block = MEM_ALLOC(MEM_ARENA_DEFAULT, 16 * sizeof(TList<CValNode>), MEM_CATEGORY_HASHTABLE);
    table.Init(ListLinkOffset(&CValNode::m_hashNode), block, 16);
    EXPECT_EQ(table.SlotCount(), 16u);
    // Compared before the first Add, since a doubling would replace the adopted block.
    EXPECT_EQ(&table.Slot(0), block);
    CNodes nodes;
    for (uint32_t i = 0; i < 40; ++i) {
        CValNode* node = nodes.Make(i);
        table.Add(node, CValNode::KeyHash(i));
    }
    for (uint32_t i = 0; i < 40; ++i)
        EXPECT_EQ(table.Find(i), nodes.nodes[i].get());
    ExpectChainsConsistent(table);
    // The table frees the block.
}

TEST(THash, FifthNodeWithAnotherHashOnAChainDoubles) {
    THash<CValNode> table;
    InitTable(table, 8);
    CNodes nodes;
    // Hashes 0, 8, 16, 24 share slot 0 of 8.
    for (uint32_t i = 0; i < 4; ++i)
        table.Add(nodes.Make(i), i * 8);
    EXPECT_EQ(table.SlotCount(), 8u);
    // Another node of hash 0 meets only three nodes of other hashes.
    table.Add(nodes.Make(10), 0);
    EXPECT_EQ(table.SlotCount(), 8u);
    // The search starts at 1 for the new hash and adds 1 for each node with a different one. Hash
    // 32 meets 0, 8, 16 and 24, reaches 5 and doubles the table before the node is linked. The
    // mask is then 15, which sends 8 and 24 to slot 8.
    table.Add(nodes.Make(99), 32);
    EXPECT_EQ(table.SlotCount(), 16u);
    ExpectChainsConsistent(table);
    // Hashes 0, 0, 16 and 32 stay on slot 0; 8 and 24 moved to slot 8, in order.
    std::vector<uint32_t> onZero;
    for (CValNode* n = table.Slot(0).Head(); n; n = table.Slot(0).Next(n))
        onZero.push_back(n->GetValue());
    EXPECT_EQ(onZero, (std::vector<uint32_t>{0, 2, 10, 99}));
    std::vector<uint32_t> onEight;
    for (CValNode* n = table.Slot(8).Head(); n; n = table.Slot(8).Next(n))
        onEight.push_back(n->GetValue());
    EXPECT_EQ(onEight, (std::vector<uint32_t>{1, 3}));
}

// Nodes are counted, not hashes: a chain of many equal hashes never grows by
// itself, but any other hash added to it does.
TEST(THash, EqualHashesNeverGrow) {
    THash<CValNode> table;
    InitTable(table, 8);
    CNodes nodes;
    for (uint32_t i = 0; i < 200; ++i)
        table.Add(nodes.Make(i), 0x1234);
    EXPECT_EQ(table.SlotCount(), 8u);
    // 0x1234 and 0x123C both end up in slot 4 of 8. The first four nodes on the chain already
    // differ from the new hash, so the count reaches 5 without walking the other 196. With 16
    // slots the newcomer goes to slot 12.
    table.Add(nodes.Make(1000), 0x1234 + 8);
    EXPECT_EQ(table.SlotCount(), 16u);
    ExpectChainsConsistent(table);
}

TEST(THash, GrowthStopsAtMaxSlots) {
    THash<CValNode> table;
    InitTable(table, 8);
    CNodes nodes;
    // Hashes that share a slot at every size up to 1024.
    for (uint32_t i = 0; i < 64; ++i)
        table.Add(nodes.Make(i), i * 1024);
    // One Add doubles at most once. The fifth node takes the table from 8 to 16 slots, and each
    // later one doubles it again until the eleventh reaches 1024. After that the chain just grows
    // longer, as 2048 would exceed the maximum.
    EXPECT_EQ(table.SlotCount(), 1024u);
    ExpectChainsConsistent(table);

    THash<CValNode> small(16);
    InitTable(small, 8);
    for (uint32_t i = 0; i < 20; ++i)
        small.Add(nodes.Make(100 + i), i * 16);
    // The fifth node doubles to 16; the remaining 15 share slot 0, because 32 is over this table's
    // limit.
    EXPECT_EQ(small.SlotCount(), 16u);
}

TEST(THash, FindReturnsTheEarliestOfEqualKeysAfterResize) {
    THash<CValNode> table;
    InitTable(table, 8);
    CNodes nodes;
    std::vector<CValNode*> sevens;
    for (uint32_t round = 0; round < 3; ++round) {
        for (uint32_t i = 0; i < 50; ++i) {
            CValNode* node = nodes.Make(i);
            node->tag = round;
            table.Add(node, CValNode::KeyHash(i));
            if (i == 7)
                sevens.push_back(node);
        }
    }
    EXPECT_GT(table.SlotCount(), 8u);
    CValNode* found = table.Find(7);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, sevens[0]);
    // Chains are refilled from the insertion list, so equal keys keep their order and Find must
    // still give the node of round 0.
    table.Resize(table.SlotCount() * 4, nullptr);
    EXPECT_EQ(table.Find(7), sevens[0]);
    // Remove only unlinks. The node stays alive in the vector, and the next oldest 7 takes its
    // place in lookups.
    table.Remove(sevens[0]);
    EXPECT_EQ(table.Find(7), sevens[1]);
    EXPECT_EQ(table.Find(50), nullptr);
    ExpectChainsConsistent(table);
}

TEST(THash, StoredHashIsComparedBeforeTheKey) {
    THash<CValNode> table;
    InitTable(table, 8);
    CValNode node(5);
    // Stored under another hash of the same slot: the key alone does not match.
    table.Add(&node, CValNode::KeyHash(5) ^ 8);
    // Flipping bit 3 leaves the low three bits alone, so with mask 7 the node is on the very chain
    // that Find walks, and only the stored hash rules it out.
    EXPECT_EQ(table.Find(5), nullptr);
}

TEST(THash, InsertionOrderAndLeastRecentlyUsed) {
    THash<CValNode> table;
    InitTable(table, 8);
    CNodes nodes;
    for (uint32_t i = 0; i < 30; ++i)
        table.Add(nodes.Make(i), CValNode::KeyHash(i));
    uint32_t expect = 0;
    for (CValNode* n = table.Head(); n; n = table.Next(n))
        EXPECT_EQ(n->GetValue(), expect++);
    EXPECT_EQ(expect, 30u);

    // The order becomes 1, 2, 4 to 29, 3, 0. Only the insertion list changes; the slot chains are
    // untouched, so the moved nodes can still be found.
    table.MoveToTail(table.Find(3));
    table.MoveToTail(table.Find(0));
    EXPECT_EQ(table.Head()->GetValue(), 1u);
    EXPECT_EQ(table.Tail()->GetValue(), 0u);
    EXPECT_EQ(table.Find(3), nodes.nodes[3].get());

    // A node destroyed leaves the table by itself.
    nodes.nodes[1].reset();
    EXPECT_EQ(table.Head()->GetValue(), 2u);
    EXPECT_EQ(table.Find(1), nullptr);
    ExpectChainsConsistent(table);
}

TEST(THash, StringKeys) {
    THash<CNameNode> table;
    InitTable(table, 0);
    CNameNode alpha("Alpha");
    CNameNode beta("beta");
    table.Add(&alpha, CNameNode::KeyHash(alpha.GetString()));
    table.Add(&beta, CNameNode::KeyHash(beta.GetString()));
    EXPECT_EQ(table.Find("ALPHA"), &alpha);
    EXPECT_EQ(table.Find("alpha"), &alpha);
    EXPECT_EQ(table.Find("BETA"), &beta);
    EXPECT_EQ(table.Find("gamma"), nullptr);
    // A key built on the stack.
    THashKeyStrPtr<char, THashKeyStrCmpI> key("Beta");
    EXPECT_EQ(table.Find(key.GetString()), &beta);

    THash<CWideNode> wide;
    InitTable(wide, 0);
    wchar buffer[] = u"Name";
    auto node = std::make_unique<CWideNode>(buffer);
    buffer[0] = u'X';  // the node holds its own copy
    wide.Add(node.get(), CWideNode::KeyHash(node->GetString()));
    EXPECT_EQ(wide.Find(u"Name"), node.get());
    EXPECT_EQ(wide.Find(u"name"), nullptr);
    // The copy duplicates the string, so each node frees its own.
    CWideNode copy(*node);
    EXPECT_NE(copy.GetString(), node->GetString());
    EXPECT_TRUE(copy.KeyEquals(u"Name"));
    // Changes the key but neither the stored hash nor the chain, so the node is asked directly and
    // not through Find. A node must be removed and added again to be found under a new key.
    node->SetString(u"Other");
    EXPECT_TRUE(node->KeyEquals(u"Other"));
}

// Case-sensitive keys equal only whole strings of the same characters, bytes
// from 0x80 up included, in 8 and 16 bits.
TEST(THash, CaseSensitiveKeysCompareWholeStrings) {
    using Key8 = THashKeyStrPtr<char, THashKeyStrCmp>;
    using Key16 = THashKeyStrPtr<wchar, THashKeyStrCmp>;
    // The pairs cover a string that is a prefix of the other, in both directions, the empty
    // string, and case. The last two differ only around the sign bit: 0xE9 and 0x69 share their
    // low seven bits, and 0x80 and 0x7F lie on either side of it.
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"item/00ff", "item/00ff", true}, {"item", "item/", false}, {"item/", "item", false},
        {"", "", true},                   {"", "a", false},         {"Item", "item", false},
        {"\xE9t\xE9", "\xE9t\xE9", true}, {"\xE9", "\x69", false},  {"a\x80", "a\x7F", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Key8(c.a).KeyEquals(c.b), c.equal) << c.a << " / " << c.b;
        // Each byte moves to the high half of a 16-bit unit above a constant 'x', so 0xE9 becomes
        // 0xE978. Units then differ only in their high halves, and a comparison that looked at low
        // bytes alone would call them equal.
        std::u16string a, b;
        for (const char* p = c.a; *p; ++p)
            a += static_cast<char16_t>(static_cast<unsigned char>(*p) << 8 | 'x');
        for (const char* p = c.b; *p; ++p)
            b += static_cast<char16_t>(static_cast<unsigned char>(*p) << 8 | 'x');
        EXPECT_EQ(Key16(a.c_str()).KeyEquals(b.c_str()), c.equal) << c.a << " / " << c.b;
    }
}

TEST(THash, DestroyLeavesNodesLone) {
    CNodes nodes;
    THash<CValNode> other;
    InitTable(other, 8);
    {
        THash<CValNode> table;
        InitTable(table, 8);
        for (uint32_t i = 0; i < 10; ++i)
            table.Add(nodes.Make(i), CValNode::KeyHash(i));
        // Needed before the second InitTable, as Init asserts that the table has no nodes, slots
        // or mask.
        table.Destroy();
        EXPECT_EQ(table.Head(), nullptr);
        EXPECT_EQ(table.SlotCount(), 0u);
        for (auto& n : nodes.nodes) {
            EXPECT_FALSE(n->m_hashNode.m_linkToFull.IsLinked());
            EXPECT_FALSE(n->m_hashNode.m_linkToSlot.IsLinked());
        }
        // Can start again.
        InitTable(table, 8);
        table.Add(nodes.nodes[0].get(), CValNode::KeyHash(0));
    }
    // The destructor unlinked it, so it can join another table.
    for (auto& n : nodes.nodes)
        other.Add(n.get(), CValNode::KeyHash(n->GetValue()));
    EXPECT_EQ(other.Find(9), nodes.nodes[9].get());
    ExpectChainsConsistent(other);
}

TEST(THash, HashNodeInitMakesLinksLone) {
    alignas(THashNode<CValNode>) unsigned char raw[sizeof(THashNode<CValNode>)];
    // Fills the links with junk first, so that they can test as lone only if HashNodeInit really
    // constructs them. It leaves the hash field as it was.
    std::memset(raw, 0xCD, sizeof(raw));
    auto* part = reinterpret_cast<THashNode<CValNode>*>(raw);
    HashNodeInit(part);
    EXPECT_FALSE(part->m_linkToFull.IsLinked());
    EXPECT_FALSE(part->m_linkToSlot.IsLinked());
}

TEST(THashDeathTest, Misuse) {
    // Before Init there are no slots and the mask is 0, so any key leads to index 0 of an empty
    // array. The patterns are regular expressions, which is why parentheses in the later ones are
    // escaped.
    EXPECT_DEATH(
        {
            THash<CValNode> table;
            table.Find(1);
        },
        "index < m_count");
    // The table has no nodes yet, so the check on the insertion list passes and the one on the
    // slots stops the second Init.
    EXPECT_DEATH(
        {
            THash<CValNode> table;
            InitTable(table, 8);
            InitTable(table, 8);
        },
        "!m_slotListArray.Count\\(\\)");
    // 12 & 11 is 8, not 0. Masking with 11 would never reach slots 4 to 7.
    EXPECT_DEATH(
        {
            THash<CValNode> table;
            InitTable(table, 8);
            table.Resize(12, nullptr);
        },
        "!\\(count & \\(count - 1\\)\\)");
    // A node that was never added has lone links; MoveToTail accepts only nodes already on a list.
    EXPECT_DEATH(
        {
            THash<CValNode> table;
            InitTable(table, 8);
            CValNode node(1);
            table.MoveToTail(&node);
        },
        "link.m_linkToFull.IsLinked\\(\\)");
}

}  // namespace
