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

// Edges stacked on one column, in the order given (true: downward): the
// column's inside state flips where their signed count is not 0 modulo 8.
struct StackCase {
    const char* name;
    std::vector<bool> downward;
    bool flips;
};

TEST(PolygonRasterizer, StackedEdgesCountModuloEight) {
    const std::vector<StackCase> cases = {
        {"down then up", {true, false}, false},
        {"up then down", {false, true}, false},
        {"down twice", {true, true}, true},
        {"up twice", {false, false}, true},
        {"up, up, down", {false, false, true}, true},
        {"eight down", std::vector<bool>(8, true), false},
        {"eight up", std::vector<bool>(8, false), false},
        {"seven up", std::vector<bool>(7, false), true},
        {"nine down", std::vector<bool>(9, true), true},
    };
    for (const StackCase& c : cases) {
        CPolygonRasterizer r({64, 64});
        for (bool down : c.downward)
            down ? r.AddEdge({5, 0}, {5, 10}) : r.AddEdge({5, 10}, {5, 0});
        r.Resolve();
        EXPECT_EQ(r.IsCovered(5, 0), c.flips) << c.name;
        EXPECT_EQ(r.IsCovered(31, 9), c.flips) << c.name << ": runs to the end of the edges' tile";
        EXPECT_FALSE(r.IsCovered(32, 9)) << c.name;
        EXPECT_FALSE(r.IsCovered(4, 0)) << c.name;
        EXPECT_FALSE(r.IsCovered(5, 10)) << c.name << ": the lower end is exclusive";
        EXPECT_EQ(CountCovered(r), c.flips ? 10u * 27u : 0u) << c.name;
    }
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

// A slanted edge past the right border ends on the last column, at the row
// where it reaches it; rows below run inside to the border.
TEST(PolygonRasterizer, SlantedEdgePastTheRightBorderEndsOnTheLastColumn) {
    // Raster 64 wide; the right side runs from (32, 0) to (96, 64), one
    // column a row, and reaches column 63 at row 31.
    CPolygonRasterizer r({64, 128});
    AddPolygon(&r, {{32, 0}, {96, 64}, {32, 64}});
    r.Resolve();
    for (uint32_t y = 1; y < 31; ++y) {
        EXPECT_TRUE(r.IsCovered(32, y)) << y;
        EXPECT_TRUE(r.IsCovered(31 + y, y)) << y;
        EXPECT_FALSE(r.IsCovered(32 + y, y)) << y;
    }
    for (uint32_t y = 31; y < 64; ++y) {
        EXPECT_TRUE(r.IsCovered(32, y)) << y;
        EXPECT_TRUE(r.IsCovered(63, y)) << y;
        EXPECT_FALSE(r.IsCovered(31, y)) << y;
    }
    EXPECT_FALSE(r.IsCovered(32, 0));
    EXPECT_FALSE(r.IsCovered(40, 64));
    // The same shape pushed down and right: a slanted left side leaving
    // through the right border closes nothing past it.
    r.Clear();
    AddPolygon(&r, {{40, 0}, {100, 0}, {100, 40}});
    r.Resolve();
    // Left side (100, 40) -> (40, 0): x = 40 + 1.5 y, clipped at column 63.
    EXPECT_TRUE(r.IsCovered(40, 0));
    EXPECT_TRUE(r.IsCovered(63, 0));
    EXPECT_FALSE(r.IsCovered(39, 0));
    EXPECT_TRUE(r.IsCovered(63, 14));
    EXPECT_FALSE(r.IsCovered(55, 14));
    EXPECT_FALSE(r.IsCovered(63, 16));
    EXPECT_FALSE(r.IsCovered(63, 39));
}

// Rows a shape must cover exactly: [left, right) on each row from first to
// last, nothing on the rows around them.
struct SpanCase {
    const char* name;
    RasterDims dims;
    std::vector<RasterPoint> points;
    uint32_t first, last;
    int32_t left;
    int32_t right0;    // right end on row first
    int32_t rightStep;  // added to the right end each row
};

TEST(PolygonRasterizer, EdgesCrossingTheTopOrBottomAreCutWhereTheyCross) {
    const std::vector<SpanCase> cases = {
        // The slanted side enters from above, going down and to the left.
        {"right side from above", {64, 64}, {{10, 40}, {70, -20}, {10, -20}}, 0, 39, 10, 50, -1},
        // It leaves through the bottom at two columns a row.
        {"right side to below", {160, 64}, {{10, 32}, {138, 96}, {10, 96}}, 33, 62, 10, 12, 2},
        // A bottom on the last row.
        {"bottom on the border", {64, 64}, {{10, 40}, {30, 40}, {30, 64}, {10, 64}}, 40, 62, 10, 30, 0},
    };
    for (const SpanCase& c : cases) {
        CPolygonRasterizer r(c.dims);
        AddPolygon(&r, c.points);
        r.Resolve();
        uint32_t wrong = 0;
        for (uint32_t y = 0; y < c.dims.y; ++y) {
            const bool inRows = y >= c.first && y <= c.last;
            const int32_t right = c.right0 + c.rightStep * (int32_t(y) - int32_t(c.first));
            for (uint32_t x = 0; x < c.dims.x; ++x) {
                const bool want = inRows && int32_t(x) >= c.left && int32_t(x) < right;
                if (r.IsCovered(x, y) != want && wrong++ < 4)
                    ADD_FAILURE() << c.name << ": pixel " << x << "," << y << (want ? " not covered" : " covered");
            }
        }
        EXPECT_EQ(wrong, 0u) << c.name;
    }
    // A corner on the right border: the side ends on column 63 a row above
    // it, so that row runs inside to the border.
    CPolygonRasterizer r({64, 64});
    AddPolygon(&r, {{32, 0}, {64, 32}, {32, 32}});
    r.Resolve();
    for (uint32_t y = 1; y < 31; ++y) {
        EXPECT_TRUE(r.IsCovered(31 + y, y)) << y;
        EXPECT_FALSE(r.IsCovered(32 + y, y)) << y;
    }
    EXPECT_TRUE(r.IsCovered(32, 31));
    EXPECT_TRUE(r.IsCovered(63, 31));
    EXPECT_FALSE(r.IsCovered(31, 31));
    EXPECT_FALSE(r.IsCovered(40, 32));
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

// Every block row and column of a wider raster, the last of each too, is
// expanded as the coverage says.
TEST(PolygonRasterizer, ExpandMatchesTheCoverageOverTheWholeRaster) {
    CPolygonRasterizer r({96, 128});
    AddPolygon(&r, {{5, 3}, {95, 60}, {20, 127}});
    r.Resolve();
    std::vector<uint8_t> image(96 * 128, 7);
    r.ExpandToBytes(image.data());
    uint32_t painted = 0, wrong = 0;
    for (uint32_t y = 0; y < 128; ++y)
        for (uint32_t x = 0; x < 96; ++x) {
            painted += image[y * 96 + x] == 255;
            if (image[y * 96 + x] != (r.IsCovered(x, y) ? 255 : 7) && wrong++ < 4)
                ADD_FAILURE() << "pixel " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(painted, CountCovered(r));
    EXPECT_TRUE(r.IsCovered(23, 119)) << "the last block row has coverage";
    EXPECT_TRUE(r.IsCovered(87, 58)) << "the last block column has coverage";
}

// A raster of no pixels takes edges and resolves to nothing.
TEST(PolygonRasterizer, AnEmptyRasterResolvesToNothing) {
    CPolygonRasterizer r({0, 64});
    AddPolygon(&r, {{-5, 4}, {10, 4}, {10, 12}, {-5, 12}});
    r.Resolve();
    EXPECT_EQ(r.GetPendingPointCount(), 0u);
    r.ExpandToBytes(nullptr);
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
