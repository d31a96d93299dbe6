#include "Engine/Effects/Raster/PolygonRasterizer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void AddPolygon(CPolygonRasterizer* r, const std::vector<RasterPoint>& points) {
    for (size_t i = 0; i < points.size(); ++i)
        r->AddEdge(points[i], points[(i + 1) % points.size()]);
}

// Pixels covered, counted over the whole raster.
uint32_t CountCovered(const CPolygonRasterizer& r) {
    uint32_t n = 0;
    for (uint32_t y = 0; y < r.GetDims().y; ++y)
        for (uint32_t x = 0; x < r.GetDims().x; ++x)
            n += r.IsCovered(x, y);
    return n;
}

bool CoversExactlyRect(const CPolygonRasterizer& r, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    for (uint32_t y = 0; y < r.GetDims().y; ++y)
        for (uint32_t x = 0; x < r.GetDims().x; ++x) {
            const bool want = x >= x0 && x < x1 && y >= y0 && y < y1;
            if (r.IsCovered(x, y) != want)
                return false;
        }
    return true;
}

TEST(PolygonRasterizer, SquareFillsOneBlockExactly) {
    CPolygonRasterizer r({64, 64});
    AddPolygon(&r, {{0, 0}, {8, 0}, {8, 8}, {0, 8}});
    r.Resolve();
    EXPECT_EQ(r.GetBlock(0, 0), ~0ull);
    EXPECT_TRUE(r.IsBlockFull(0, 0));
    EXPECT_FALSE(r.IsBlockPartial(0, 0));
    EXPECT_TRUE(CoversExactlyRect(r, 0, 0, 8, 8));
    EXPECT_EQ(r.GetBlock(1, 0), 0u);
    EXPECT_FALSE(r.IsBlockPartial(1, 0));
}

TEST(PolygonRasterizer, BlockBitLayoutIsColumnMajorInBlock) {
    // One pixel wide column at x = 3, rows 0..1: bits 8*3+0 and 8*3+1.
    CPolygonRasterizer r({32, 64});
    AddPolygon(&r, {{3, 0}, {4, 0}, {4, 2}, {3, 2}});
    r.Resolve();
    EXPECT_EQ(r.GetBlock(0, 0), (1ull << 24) | (1ull << 25));
    EXPECT_TRUE(r.IsBlockPartial(0, 0));
}

TEST(PolygonRasterizer, EdgeLeftOfRasterStillClosesSpans) {
    CPolygonRasterizer r({64, 64});
    AddPolygon(&r, {{-5, 4}, {10, 4}, {10, 12}, {-5, 12}});
    r.Resolve();
    EXPECT_TRUE(CoversExactlyRect(r, 0, 4, 10, 12));
}

TEST(PolygonRasterizer, SlantedEdgeCrossingLeftBorder) {
    // A triangle whose left side crosses x = 0: rows are covered from
    // column 0 up to the right side at x = 20.
    CPolygonRasterizer r({64, 64});
    AddPolygon(&r, {{-10, 0}, {20, 0}, {20, 20}});
    r.Resolve();
    for (uint32_t y = 0; y < 20; ++y) {
        EXPECT_FALSE(r.IsCovered(20, y)) << y;
        EXPECT_TRUE(r.IsCovered(19, y)) << y;
    }
    EXPECT_FALSE(r.IsCovered(0, 19));
    EXPECT_TRUE(r.IsCovered(0, 0));
}

TEST(PolygonRasterizer, CountsCancelOrAccumulate) {
    CPolygonRasterizer r({64, 64});
    // Opposite coincident edges cancel: nothing covered.
    r.AddEdge({5, 0}, {5, 10});
    r.AddEdge({5, 10}, {5, 0});
    r.Resolve();
    EXPECT_EQ(CountCovered(r), 0u);
    r.Clear();
    // Same direction twice leaves count 2: the inside state flips once at
    // x = 5 and runs to the end of the scanned tile row.
    r.AddEdge({5, 0}, {5, 10});
    r.AddEdge({5, 0}, {5, 10});
    r.Resolve();
    EXPECT_TRUE(r.IsCovered(5, 0));
    EXPECT_FALSE(r.IsCovered(4, 0));
    EXPECT_FALSE(r.IsCovered(5, 10));
}

TEST(PolygonRasterizer, InsideCarriesAcrossTiles) {
    CPolygonRasterizer r({128, 128});
    AddPolygon(&r, {{10, 50}, {100, 50}, {100, 70}, {10, 70}});
    r.Resolve();
    EXPECT_TRUE(CoversExactlyRect(r, 10, 50, 100, 70));
    EXPECT_TRUE(r.IsBlockFull(5, 7));
    EXPECT_TRUE(r.IsBlockPartial(5, 6));
}

TEST(PolygonRasterizer, ClipsRightAndBottom) {
    CPolygonRasterizer r({64, 64});
    AddPolygon(&r, {{40, 40}, {200, 40}, {200, 300}, {40, 300}});
    r.Resolve();
    // Bottom row 63 lies at the clipped end (exclusive).
    EXPECT_TRUE(CoversExactlyRect(r, 40, 40, 64, 63));
}

TEST(PolygonRasterizer, ResolveUnionsUntilClear) {
    CPolygonRasterizer r({64, 64});
    AddPolygon(&r, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    r.Resolve();
    AddPolygon(&r, {{10, 10}, {12, 10}, {12, 12}, {10, 12}});
    r.Resolve();
    EXPECT_EQ(CountCovered(r), 16u + 4u);
    EXPECT_EQ(r.GetPendingPointCount(), 0u);
    r.Clear();
    EXPECT_EQ(CountCovered(r), 0u);
}

TEST(PolygonRasterizer, ExpandPaintsOnlyCoveredPixels) {
    CPolygonRasterizer r({32, 64});
    std::vector<uint8_t> image(32 * 64, 7);
    AddPolygon(&r, {{0, 0}, {3, 0}, {3, 2}, {0, 2}});
    r.Resolve();
    r.ExpandToBytes(image.data());
    r.Clear();
    AddPolygon(&r, {{20, 30}, {22, 30}, {22, 31}, {20, 31}});
    r.Resolve();
    r.ExpandToBytes(image.data());
    uint32_t painted = 0;
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            const bool first = x < 3 && y < 2;
            const bool second = x >= 20 && x < 22 && y == 30;
            EXPECT_EQ(image[y * 32 + x], (first || second) ? 255 : 7) << x << "," << y;
            painted += image[y * 32 + x] == 255;
        }
    EXPECT_EQ(painted, 8u);
}

TEST(PolygonRasterizer, SetDimsResetsAndResizes) {
    CPolygonRasterizer r({32, 64});
    AddPolygon(&r, {{0, 0}, {8, 0}, {8, 8}, {0, 8}});
    r.Resolve();
    r.SetDims({96, 128});
    EXPECT_EQ(CountCovered(r), 0u);
    AddPolygon(&r, {{60, 100}, {90, 100}, {90, 127}, {60, 127}});
    r.Resolve();
    EXPECT_TRUE(CoversExactlyRect(r, 60, 100, 90, 127));
}

}  // namespace
