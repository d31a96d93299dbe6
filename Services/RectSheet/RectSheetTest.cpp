/*
 * Checks the sheet through its public interface, and looks at the root and the free texel count to
 * see what the tree did underneath. Small fixed layouts pin down where the cuts fall, a random run
 * compares the sheet with a texel map, and death tests cover the assertions on bad handles and
 * counts. The fixture gives each of its tests a fresh sheet and drops the last reference
 * afterwards, even with allocations still live.
 */
#include "Services/RectSheet/RectSheet.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using NRectSheet::CIGrRectangleSheet;
using NRectSheet::Node;

namespace {

bool RectEq(const RectSheetRect& r, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    return r.x0 == x0 && r.y0 == y0 && r.x1 == x1 && r.y1 == y1;
}

class RectSheetTest : public testing::Test {
protected:
    void SetUp() override {
        m_sheet = RectSheetCreate({256, 256});
    }
    void TearDown() override {
        if (m_sheet)
            m_sheet->Release();
    }
    // The downcast holds because RectSheetCreate builds exactly this final class.
    CIGrRectangleSheet* Impl() const {
        return static_cast<CIGrRectangleSheet*>(m_sheet);
    }

    IRectSheet* m_sheet = nullptr;
};

TEST_F(RectSheetTest, CreateHoldsOneReferenceAndTheRootSize) {
    EXPECT_EQ(m_sheet->GetRefCount(), 1u);
    m_sheet->AddRef();
    EXPECT_EQ(m_sheet->GetRefCount(), 2u);
    m_sheet->Release();
    EXPECT_EQ(m_sheet->GetRefCount(), 1u);

    RectSheetSize size{};
    m_sheet->GetSize(&size);
    EXPECT_EQ(size.width, 256u);
    EXPECT_EQ(size.height, 256u);
    EXPECT_EQ(m_sheet->IsFull(), 0u);
    EXPECT_EQ(Impl()->GetFreeTexels(), 256u * 256u);
}

TEST_F(RectSheetTest, WholeSheetTakesTheRoot) {
    RectSheetRect rect{};
    Node* node = m_sheet->Alloc({256, 256}, &rect);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node, Impl()->GetRoot());
    EXPECT_TRUE(RectEq(rect, 0, 0, 256, 256));
    EXPECT_EQ(m_sheet->IsFull(), 1u);

    // Filled with nonzero values first, so the check below proves that a failed Alloc still clears
    // the rectangle.
    rect = {1, 2, 3, 4};
    EXPECT_EQ(m_sheet->Alloc({1, 1}, &rect), nullptr);
    EXPECT_TRUE(RectEq(rect, 0, 0, 0, 0));

    m_sheet->Free(node);
    EXPECT_EQ(m_sheet->IsFull(), 0u);
}

// The first request cuts a row of height 32 across the sheet, and the second matches that height
// and lands beside it at x 64. The third is 64 high, so it goes below the row, at y 32.
TEST_F(RectSheetTest, RowsAreCutThenFilledAndFreeingMergesBack) {
    RectSheetRect a{}, b{}, c{};
    Node* na = m_sheet->Alloc({64, 32}, &a);
    Node* nb = m_sheet->Alloc({64, 32}, &b);
    Node* nc = m_sheet->Alloc({32, 64}, &c);
    ASSERT_TRUE(na && nb && nc);
    EXPECT_TRUE(RectEq(a, 0, 0, 64, 32));
    EXPECT_TRUE(RectEq(b, 64, 0, 128, 32));
    EXPECT_TRUE(RectEq(c, 0, 32, 32, 96));
    EXPECT_EQ(Impl()->GetFreeTexels(), 256u * 256u - 2 * 64 * 32 - 32 * 64);

    RectSheetRect whole{};
    m_sheet->Free(na);
    m_sheet->Free(nb);
    // The row has merged again, but the third rectangle still holds 2048 texels: 63488 are free
    // and 65536 are needed.
    EXPECT_EQ(m_sheet->Alloc({256, 256}, &whole), nullptr);
    m_sheet->Free(nc);
    EXPECT_EQ(Impl()->GetFreeTexels(), 256u * 256u);
    // Everything merged into the root, which is a leaf again.
    EXPECT_EQ(Impl()->GetRoot()->child[0], nullptr);
    Node* root = m_sheet->Alloc({256, 256}, &whole);
    EXPECT_EQ(root, Impl()->GetRoot());
    EXPECT_TRUE(RectEq(whole, 0, 0, 256, 256));
}

TEST_F(RectSheetTest, RequestsThatCannotFitLeaveTheTreeAlone) {
    RectSheetRect rect{};
    // More texels than the sheet has: rejected before any split.
    EXPECT_EQ(m_sheet->Alloc({512, 256}, &rect), nullptr);
    EXPECT_EQ(Impl()->GetRoot()->child[0], nullptr);
    // Enough texels by area, but wider than the sheet.
    EXPECT_EQ(m_sheet->Alloc({300, 10}, &rect), nullptr);
    EXPECT_EQ(Impl()->GetRoot()->child[0], nullptr);

    // One horizontal cut serves this: the full-width piece of 200 rows is exact, and a 256 x 56
    // leaf remains.
    Node* top = m_sheet->Alloc({256, 200}, &rect);
    ASSERT_NE(top, nullptr);
    // 56 rows are left: 40 x 100 has the area but no leaf of that height.
    EXPECT_EQ(m_sheet->Alloc({40, 100}, &rect), nullptr);
    EXPECT_TRUE(RectEq(rect, 0, 0, 0, 0));
    EXPECT_EQ(Impl()->GetFreeTexels(), 256u * 56u);
    // The height differs from the first child's 200, so the search tries the lower leaf first and
    // finds an exact match without a cut.
    Node* rest = m_sheet->Alloc({256, 56}, &rect);
    ASSERT_NE(rest, nullptr);
    EXPECT_TRUE(RectEq(rect, 0, 200, 256, 256));
    EXPECT_EQ(m_sheet->IsFull(), 1u);
}

// Random packing: placed rectangles stay inside the sheet, never overlap,
// and the free count matches; after all are freed the root is whole again.
TEST_F(RectSheetTest, RandomPackingNeverOverlapsAndMergesCompletely) {
    // The fixed seed makes each run repeat the same sequence of requests.
    std::mt19937 rng(7);
    struct Placed {
        Node* node;
        RectSheetRect rect;
    };
    std::vector<Placed> placed;
    // One byte per texel, 1 while a placed rectangle covers it; finding a 1 when placing means an
    // overlap.
    std::vector<uint8_t> cover(256 * 256, 0);
    uint64_t usedTexels = 0;
    for (int step = 0; step < 3000; ++step) {
        // About two steps in three allocate, so the sheet fills up and later requests have to fit
        // into gaps left by frees.
        const bool alloc = placed.empty() || rng() % 3 != 0;
        if (alloc) {
            const uint32_t w = 1 + rng() % 48;
            const uint32_t h = 1 + rng() % 48;
            RectSheetRect rect{};
            Node* node = m_sheet->Alloc({w, h}, &rect);
            // A refusal is a normal outcome here, since the free texels may be scattered over
            // leaves that are each too small.
            if (!node)
                continue;
            ASSERT_EQ(rect.x1 - rect.x0, w);
            ASSERT_EQ(rect.y1 - rect.y0, h);
            ASSERT_LE(rect.x1, 256u);
            ASSERT_LE(rect.y1, 256u);
            for (uint32_t y = rect.y0; y < rect.y1; ++y)
                for (uint32_t x = rect.x0; x < rect.x1; ++x)
                    ASSERT_EQ(cover[y * 256 + x]++, 0) << "overlap at " << x << "," << y;
            usedTexels += w * h;
            placed.push_back({node, rect});
        } else {
            const size_t i = rng() % placed.size();
            const RectSheetRect& rect = placed[i].rect;
            for (uint32_t y = rect.y0; y < rect.y1; ++y)
                for (uint32_t x = rect.x0; x < rect.x1; ++x)
                    cover[y * 256 + x] = 0;
            // The reference rect points into placed, so its last use must come before the entry is
            // overwritten by the swap with the last one.
            usedTexels -= (rect.x1 - rect.x0) * (rect.y1 - rect.y0);
            m_sheet->Free(placed[i].node);
            placed[i] = placed.back();
            placed.pop_back();
        }
        ASSERT_EQ(Impl()->GetFreeTexels(), 256u * 256u - usedTexels);
    }
    for (const Placed& p : placed)
        m_sheet->Free(p.node);
    // The root being a leaf again shows that merging does not depend on the order of the frees.
    EXPECT_EQ(Impl()->GetRoot()->child[0], nullptr);
    RectSheetRect whole{};
    EXPECT_NE(m_sheet->Alloc({256, 256}, &whole), nullptr);
}

TEST_F(RectSheetTest, FreeingSomethingThatIsNotALiveLeafAsserts) {
    RectSheetRect rect{};
    Node* leaf = m_sheet->Alloc({64, 32}, &rect);
    ASSERT_NE(leaf, nullptr);
    // The parent of the 64 x 32 leaf is the 256 x 32 row it was cut from, an inner node with a
    // valid guard, so the check on the children is what fires.
    Node* inner = leaf->parent;
    ASSERT_NE(inner, nullptr);
    EXPECT_DEATH(m_sheet->Free(inner), "!node->child\\[0\\] && !node->child\\[1\\]");

    // Its children are null, so only the guard can give this node away.
    Node fake{};
    fake.guardValue = 0x12345678;
    EXPECT_DEATH(m_sheet->Free(&fake), "node->guardValue == Node::GUARD_VALUE");
}

// With 63488 texels free, giving back a claimed 65536 would make 129024, above the sheet's total
// of 65536.
TEST_F(RectSheetTest, FreeingMoreTexelsThanTheSheetHasAsserts) {
    RectSheetRect rect{};
    Node* leaf = m_sheet->Alloc({64, 32}, &rect);
    ASSERT_NE(leaf, nullptr);
    // A corrupted leaf that claims more area than is in use.
    leaf->x1 = leaf->x0 + 256;
    leaf->y1 = leaf->y0 + 256;
    EXPECT_DEATH(m_sheet->Free(leaf), "m_freeTexels <= rootWidth \\* rootHeight");
    // The failing Free ran in the death test's child process, so the leaf is still allocated here
    // and gets its real extents back.
    leaf->x1 = leaf->x0 + 64;
    leaf->y1 = leaf->y0 + 32;
}

// Constructed directly rather than through RectSheetCreate, the sheet has no reference to give up.
// The assertion fires before the count could wrap below 0 or MemFree see a stack object.
TEST(RectSheetRefTest, ReleaseWithoutAReferenceAsserts) {
    CIGrRectangleSheet sheet({16, 16});
    EXPECT_EQ(sheet.GetRefCount(), 0u);
    EXPECT_DEATH(sheet.Release(), "m_refCount.count");
}

}  // namespace
