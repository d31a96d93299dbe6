#include "Game/Composite/Data/CpsOverlap.h"

#include <gtest/gtest.h>

namespace {

using namespace Composite;

TEST(CpsOverlapTest, QueryOverlapByRegionAndOverlapBit) {
    struct Case {
        uint32_t type, hidden;
        bool mesh, overlap;
    } cases[] = {
        {8, 1u << 2, true, false},   // the coat's overlap hidden, its body shown
        {8, 1u << 3, false, true},
        {0, 1u << 11, false, true},  // no overlap bit: always shown
        {5, 1u << 15, true, false},  // the face's overlap is the ears' region
        {6, 1u << 16, true, false},
        {10, (1u << 4) | (1u << 5), false, false},
        {14, ~(1u << 8), true, true},
    };
    for (const Case& c : cases) {
        bool mesh = !c.mesh, overlap = !c.overlap;
        CompositeQueryOverlap(c.type, c.hidden, &mesh, &overlap);
        EXPECT_EQ(mesh, c.mesh) << c.type;
        EXPECT_EQ(overlap, c.overlap) << c.type;
    }
    bool only = false;
    CompositeQueryOverlap(8, 0, &only, nullptr);
    EXPECT_TRUE(only);
}

TEST(CpsOverlapTest, RegionsBelongToTheirTypes) {
    // Every type's own region bit maps back to it.
    for (uint32_t type = 0; type < 15; ++type)
        EXPECT_EQ(CompositeRegionTypes(1u << CompositeTypeRegion(type)), 1u << type) << type;
    EXPECT_EQ(CompositeRegionTypes((1u << 2) | (1u << 3)), 1u << 8);
    // Bits 15 and 16 both belong to the ears.
    EXPECT_EQ(CompositeRegionTypes((1u << 15) | (1u << 16) | (1u << 17)), (1u << 7) | (1u << 4));
}

TEST(CpsOverlapTest, HiddenRegionsFollowThePrecedence) {
    uint32_t masks[15] = {};
    bool present[15] = {};
    masks[9] = 1u << 3;   // type 9 covers type 8's region
    masks[8] = 1u << 11;  // type 8 covers the chest skin
    present[8] = true;
    EXPECT_EQ(CompositeHiddenRegions(masks, present), 1u << 11);
    present[9] = true;
    EXPECT_EQ(CompositeHiddenRegions(masks, present), 1u << 3);
    // The chest skin, which only the hidden type 8 covered, adds its own.
    masks[0] = 1u << 12;
    present[0] = true;
    EXPECT_EQ(CompositeHiddenRegions(masks, present), (1u << 3) | (1u << 12));
    // A part whose region is already hidden adds nothing.
    masks[1] = 1u << 13;
    masks[10] = 1u << 12;  // type 10 comes before type 1 and hides its region
    present[1] = present[10] = true;
    EXPECT_EQ(CompositeHiddenRegions(masks, present), (1u << 3) | (1u << 12));
}

struct Atlas {
    std::vector<uint8_t> bounds;
    std::vector<CpsRect> rects;
    CpsBlitRectSet set;
    Atlas() {
        // List i: the rectangle (10 i, 2 i + 1, 10 i + 10, 2 i + 3); list 4 twice.
        bounds.push_back(0);
        for (uint32_t i = 0; i < COMPOSITE_BLIT_LISTS; ++i) {
            rects.push_back({10 * i, 2 * i + 1, 10 * i + 10, 2 * i + 3});
            if (i == 4)
                rects.push_back({41, 9, 51, 11});
            bounds.push_back(static_cast<uint8_t>(rects.size()));
        }
        set = {0, 256, 128, {static_cast<uint32_t>(bounds.size()), bounds.data()},
               {static_cast<uint32_t>(rects.size()), rects.data()}};
    }
    // The list index of each rectangle of a result.
    std::vector<uint32_t> Lists(uint32_t type, uint32_t flags, uint32_t mask, bool overlap) const {
        std::vector<CpsRect> out;
        CompositeRectList(set, type, flags, mask, overlap, false, &out);
        std::vector<uint32_t> lists;
        for (const CpsRect& r : out)
            lists.push_back(r.x0 / 10);
        return lists;
    }
};

TEST(CpsOverlapTest, RectangleListsOfEachType) {
    const Atlas atlas;
    using V = std::vector<uint32_t>;
    EXPECT_EQ(atlas.Lists(0, 0, 0, false), V{12});
    EXPECT_EQ(atlas.Lists(3, 0, 0, false), V{15});
    EXPECT_EQ(atlas.Lists(4, 0, 0, false), (V{9, 11}));
    EXPECT_EQ(atlas.Lists(6, 0, 0, false), (V{9, 11, 10}));
    EXPECT_EQ(atlas.Lists(6, 0x10000, 0, false), V{9});
    EXPECT_EQ(atlas.Lists(8, 0, 0, true), (V{2, 3}));
    EXPECT_EQ(atlas.Lists(8, 0x4, 0, true), V{3});
    EXPECT_EQ(atlas.Lists(8, 0, 0, false), V{3});
    EXPECT_EQ(atlas.Lists(10, 0, 0, true), (V{5, 4, 4}));
    EXPECT_EQ(atlas.Lists(10, 0x20, 0, true), (V{4, 4}));
    EXPECT_EQ(atlas.Lists(15, 0, 0, false), V{});
    // Mask bits add lists by region: 0..10 as they are, 16 is list 11,
    // 11..14 are lists 12..15; 15 and 17 have none. A list may come twice.
    EXPECT_EQ(atlas.Lists(11, 0, (1u << 16) | (1u << 11) | (1u << 14) | (1u << 15) | (1u << 17) | (1u << 6), false),
              (V{6, 6, 11, 12, 15}));
}

TEST(CpsOverlapTest, HalfResolutionAndBounds) {
    const Atlas atlas;
    std::vector<CpsRect> out;
    CompositeRectList(atlas.set, 10, 0, 0, false, true, &out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].x0, 20u);
    EXPECT_EQ(out[1].y0, 4u);
    EXPECT_EQ(out[1].x1, 25u);
    EXPECT_EQ(out[1].y1, 5u);
    const CpsRect box = CompositeRectBounds(out, 128, 64);
    EXPECT_EQ(box.x0, 20u);
    EXPECT_EQ(box.y0, 4u);
    EXPECT_EQ(box.x1, 25u);
    EXPECT_EQ(box.y1, 5u);
    const CpsRect empty = CompositeRectBounds({}, 128, 64);
    EXPECT_EQ(empty.x0, 128u);
    EXPECT_EQ(empty.y0, 64u);
    EXPECT_EQ(empty.x1, 0u);
    EXPECT_EQ(empty.y1, 0u);
}

}  // namespace
