#include "Engine/Map/TerrainClient/TrnLod.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <vector>

using namespace NMap;

namespace {

// A 35 x 35 height block with the chunk's vertex (0, 0) at (1, 1).
struct Block {
    std::vector<float> samples = std::vector<float>(35 * 35, -100.0f);
    TrnChunkHeights Heights() const { return TrnChunkHeights{samples.data() + 36}; }
    float& At(int32_t x, int32_t y) { return samples[(y + 1) * 35 + x + 1]; }
};

// A few random hills and pits, with noise of the given amplitude.
Block RandomBlock(std::mt19937& rng, float noise) {
    Block block;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int hill = 0; hill < 3; ++hill) {
        const float hx = 34 * unit(rng) - 1, hy = 34 * unit(rng) - 1, r = 2 + 8 * unit(rng);
        const float height = 3000 * (unit(rng) - 0.5f);
        for (int32_t y = -1; y <= 33; ++y)
            for (int32_t x = -1; x <= 33; ++x)
                block.At(x, y) += height * std::exp(-((x - hx) * (x - hx) + (y - hy) * (y - hy)) / (r * r));
    }
    for (float& h : block.samples)
        h += noise * (unit(rng) - 0.5f);
    return block;
}

std::vector<uint16_t> Indices(const CTrnTriangulation& tri) {
    std::vector<uint16_t> out(3 * 2048 + 3);
    out.resize(tri.Emit(out.data()));
    return out;
}

int32_t Area2(const std::vector<uint16_t>& idx, size_t t) {
    auto px = [](uint16_t v) { return static_cast<int32_t>(v % 33); };
    auto py = [](uint16_t v) { return static_cast<int32_t>(v / 33); };
    const uint16_t a = idx[t], b = idx[t + 1], c = idx[t + 2];
    return (px(b) - px(a)) * (py(c) - py(a)) - (py(b) - py(a)) * (px(c) - px(a));
}

// A conforming cover of the chunk square: all triangles wound alike, areas
// summing to the square, and every edge inside the chunk used once in each
// direction. Returns the vertices on each chunk side.
void ExpectConforming(const std::vector<uint16_t>& idx, std::set<uint32_t> sides[4]) {
    int64_t area = 0;
    std::map<std::pair<uint16_t, uint16_t>, int> edges;
    for (size_t t = 0; t < idx.size(); t += 3) {
        const int32_t a2 = Area2(idx, t);
        ASSERT_GT(a2, 0) << "triangle " << t / 3;
        area += a2;
        for (int k = 0; k < 3; ++k)
            ++edges[{idx[t + k], idx[t + (k + 1) % 3]}];
    }
    EXPECT_EQ(area, 2 * 32 * 32);
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1);
        const uint32_t ax = edge.first % 33, ay = edge.first / 33, bx = edge.second % 33, by = edge.second / 33;
        const bool border = (ax == bx && (ax == 0 || ax == 32)) || (ay == by && (ay == 0 || ay == 32));
        if (border) {
            const uint32_t side = ax == bx ? (ax == 0 ? 0 : 1) : (ay == 0 ? 2 : 3);
            const bool vertical = side < 2;
            sides[side].insert(vertical ? ay : ax);
            sides[side].insert(vertical ? by : bx);
        } else {
            EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << "T-junction at " << edge.first;
        }
    }
}

void CornerMetrics(const Block& block, float cx, float cy, float cz, float out[4]) {
    for (int k = 0; k < 4; ++k) {
        const int32_t x = k & 1 ? 32 : 0, y = k & 2 ? 32 : 0;
        Block copy = block;
        const float dx = 96.0f * x - cx, dy = -96.0f * y - cy, dz = copy.At(x, y) - cz;
        out[k] = TrnDistanceMetric(std::sqrt(dx * dx + dy * dy + dz * dz));
    }
}

}  // namespace

TEST(TrnLodTest, TheBoxTablesNumberTheQuadtreeBreadthFirst) {
    EXPECT_EQ(TrnBox(0).size, 32);
    EXPECT_EQ(TrnBox(4).x, 16);
    EXPECT_EQ(TrnBox(4).y, 16);
    EXPECT_EQ(TrnBox(340).size, 2);
    EXPECT_EQ(TrnBox(341).size, 1);
    EXPECT_EQ(TrnBox(1364).x, 31);
    EXPECT_EQ(TrnBox(1364).y, 31);
    EXPECT_EQ(TrnBox(1).edges, 0x5);  // left and top
    EXPECT_EQ(TrnBox(4).edges, 0xA);  // right and bottom
    // Triangle bits of the leaves of a full map fill the 4096 bits exactly.
    EXPECT_EQ(TrnBox(1364).triOffset + 4 * 1 - 2, 4094);
}

TEST(TrnLodTest, AFarFlatChunkIsItsRootBoxAsTwoTriangles) {
    Block flat;
    uint8_t error[TRN_SPLIT_BOXES];
    TrnComputeErrorField(flat.Heights(), error);
    EXPECT_TRUE(std::all_of(error, error + TRN_SPLIT_BOXES, [](uint8_t e) { return e == 0; }));
    const float far[4] = {1000, 1000, 1000, 1000};
    CTrnBoxMap previous, map;
    previous.Clear();
    EXPECT_EQ(TrnEvaluateBoxMap(error, far, previous, &map), 0u);
    EXPECT_EQ(map.Count(), 1u);
    CTrnTriangulation tri;
    tri.Begin(map);
    EXPECT_EQ(Indices(tri), (std::vector<uint16_t>{0, 32, 1056, 1088, 1056, 32}));
}

TEST(TrnLodTest, TheCameraAndTheErrorDecideHowFarBoxesSplit) {
    Block flat;
    uint8_t error[TRN_SPLIT_BOXES];
    TrnComputeErrorField(flat.Heights(), error);
    CTrnBoxMap previous, map;
    previous.Clear();
    // Metric 0 asks for single cells, but flat children merge into their parent.
    const float nearby[4] = {0, 0, 0, 0};
    TrnEvaluateBoxMap(error, nearby, previous, &map);
    EXPECT_EQ(map.Count(), 1u);

    // A bump in one corner: its boxes have errors and keep their siblings.
    Block bump;
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            bump.At(x, y) = -3000.0f;
    TrnComputeErrorField(bump.Heights(), error);
    EXPECT_GT(error[0], TRN_ERROR_SPLIT);
    const uint32_t edges = TrnEvaluateBoxMap(error, nearby, previous, &map);
    EXPECT_GT(map.Count(), 4u);
    EXPECT_TRUE(map.IsSplit(0) && map.IsSplit(1));
    EXPECT_FALSE(map.IsSplit(4));  // far from the bump, flat
    EXPECT_EQ(edges, 0xFu);
    // Far away the distance asks for the root: only errors above 40 split.
    const float far[4] = {1000, 1000, 1000, 1000};
    CTrnBoxMap farMap;
    TrnEvaluateBoxMap(error, far, map, &farMap);
    uint32_t splits = 0;
    for (uint32_t b = 0; b < TRN_SPLIT_BOXES; ++b) {
        if (farMap.IsPresent(b)) {
            EXPECT_EQ(farMap.IsSplit(b), error[b] > TRN_ERROR_SPLIT) << b;
            splits += farMap.IsSplit(b);
        }
    }
    EXPECT_EQ(farMap.Count(), 1 + 3 * splits);
    // Low noise: near boxes keep their differing children, far ones merge.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-30.0f, 30.0f);
    Block rough;
    for (float& h : rough.samples)
        h = -100.0f + noise(rng);
    TrnComputeErrorField(rough.Heights(), error);
    ASSERT_LE(*std::max_element(error, error + TRN_SPLIT_BOXES), TRN_ERROR_SPLIT);
    CTrnBoxMap nearMap;
    TrnEvaluateBoxMap(error, nearby, previous, &nearMap);
    EXPECT_GT(nearMap.Count(), 512u);
    EXPECT_EQ(TrnEvaluateBoxMap(error, far, nearMap, &farMap), 0xFu);
    EXPECT_EQ(farMap.Count(), 1u);
    // The same evaluation again changes nothing.
    CTrnBoxMap again;
    TrnEvaluateBoxMap(error, far, farMap, &again);
    EXPECT_TRUE(again.SameAs(farMap));
}

TEST(TrnLodTest, AFullMapHasOneCellLeavesAndTheNearListCoversEveryCell) {
    CTrnBoxMap full;
    full.SetFull();
    EXPECT_EQ(full.Count(), TRN_FULL_LEAVES);
    uint16_t leaves[TRN_FULL_LEAVES];
    ASSERT_EQ(full.ListLeaves(leaves), TRN_FULL_LEAVES);
    // Consecutive leaves share a side.
    for (uint32_t i = 1; i < TRN_FULL_LEAVES; ++i) {
        const TrnBoxInfo &a = TrnBox(leaves[i - 1]), &b = TrnBox(leaves[i]);
        EXPECT_EQ(std::abs(a.x - b.x) + std::abs(a.y - b.y), 1) << i;
    }
    std::vector<uint16_t> near(TrnNearIndices(), TrnNearIndices() + TRN_NEAR_INDEX_COUNT);
    EXPECT_EQ((std::vector<uint16_t>(near.begin(), near.begin() + 6)), (std::vector<uint16_t>{0, 1, 33, 1, 34, 33}));
    // Row 1 runs right to left.
    EXPECT_EQ(near[32 * 6], 33 + 31);
    std::set<uint32_t> sides[4];
    ExpectConforming(near, sides);
    CTrnTriangulation tri;
    tri.Begin(full);
    EXPECT_EQ(tri.TriangleCount(), 2048u);
}

// Neighbouring chunks of different refinement: every triangulation is a
// conforming cover of its chunk, and the two sides of every shared chunk
// side hold the same vertices.
TEST(TrnLodTest, NeighbouringChunksShareTheirSideVerticesOverRandomTerrain) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 12; ++round) {
        constexpr int W = 3, H = 2;
        std::vector<Block> blocks;
        std::vector<CTrnBoxMap> maps(W * H);
        std::vector<CTrnTriangulation> tris(W * H);
        std::uniform_real_distribution<float> camera(-30000.0f, 40000.0f);
        const float cx = camera(rng), cy = -camera(rng) / 2.0f;
        for (int i = 0; i < W * H; ++i) {
            blocks.push_back(RandomBlock(rng, round % 2 ? 60.0f : 0.0f));
            uint8_t error[TRN_SPLIT_BOXES];
            TrnComputeErrorField(blocks[i].Heights(), error);
            float metric[4];
            CornerMetrics(blocks[i], cx - 3072.0f * (i % W), cy + 3072.0f * (i / W), -500.0f, metric);
            CTrnBoxMap previous;
            previous.Clear();
            if (round == 3 && i == 1)
                maps[i].SetFull();  // a near chunk among far ones
            else
                TrnEvaluateBoxMap(error, metric, previous, &maps[i]);
        }
        std::vector<const CTrnBoxMap*> mapPtrs;
        std::vector<CTrnTriangulation*> triPtrs;
        std::vector<std::array<int32_t, 4>> neighbours(W * H);
        for (int i = 0; i < W * H; ++i) {
            const int x = i % W, y = i / W;
            neighbours[i] = {x > 0 ? i - 1 : -1, x + 1 < W ? i + 1 : -1, y > 0 ? i - W : -1, y + 1 < H ? i + W : -1};
            mapPtrs.push_back(&maps[i]);
            triPtrs.push_back(&tris[i]);
        }
        TrnTriangulateGroup(W * H, mapPtrs.data(),
                            reinterpret_cast<const int32_t(*)[4]>(neighbours.data()), triPtrs.data());
        std::vector<std::array<std::set<uint32_t>, 4>> sides(W * H);
        uint32_t distinct = 0;
        for (int i = 0; i < W * H; ++i) {
            SCOPED_TRACE(testing::Message() << "round " << round << " chunk " << i);
            ExpectConforming(Indices(tris[i]), sides[i].data());
            distinct += tris[i].TriangleCount() != tris[0].TriangleCount();
        }
        for (int i = 0; i < W * H; ++i) {
            for (uint32_t d = 0; d < 4; ++d) {
                if (neighbours[i][d] >= 0) {
                    EXPECT_EQ(sides[i][d], sides[neighbours[i][d]][d ^ 1]) << "round " << round << " chunk " << i;
                }
            }
        }
        EXPECT_GT(distinct, 0u) << "round " << round;
    }
}

TEST(TrnLodTest, ThePeakFieldFindsTheHighestGroundAndTheHeightRange) {
    Block block;
    block.At(20, 7) = -900.0f;
    block.At(3, 30) = 50.0f;
    uint16_t peak[TRN_SPLIT_BOXES];
    float greatest = 0, least = 0;
    TrnComputePeakField(block.Heights(), peak, &greatest, &least);
    EXPECT_EQ(peak[0], 7 * 33 + 20);
    EXPECT_FLOAT_NEAR(greatest, 50.0f);
    EXPECT_FLOAT_NEAR(least, -900.0f);
}

namespace {

// The leaf boxes of a box map, by size.
std::map<uint32_t, uint32_t> LeafSizes(const CTrnBoxMap& map) {
    uint16_t leaves[TRN_FULL_LEAVES];
    std::map<uint32_t, uint32_t> sizes;
    const uint32_t count = map.ListLeaves(leaves);
    for (uint32_t i = 0; i < count; ++i)
        ++sizes[TrnBox(leaves[i]).size];
    return sizes;
}

// Errors that grow with depth never let children merge into their parent,
// and stay at most 40, so only the distance splits.
void DeepeningErrors(uint8_t error[TRN_SPLIT_BOXES]) {
    for (uint32_t b = 0; b < TRN_SPLIT_BOXES; ++b)
        error[b] = static_cast<uint8_t>(10 * (b >= 1) + 10 * (b >= 5) + 10 * (b >= 21) + 10 * (b >= 85));
}

}  // namespace

TEST(TrnLodTest, TheDistanceAsksForTheBoxSizeOfItsLowestPowerOfTwo) {
    // f = metric * 2/3; the wanted size is 1 << highest bit of (2 floor(f) + 1).
    const struct {
        float metric;
        uint32_t size;
    } cases[] = {
        {0.0f, 1},  {1.4f, 1},   {1.5f, 2},   {2.9f, 2},   {3.0f, 4},  {5.9f, 4},  {6.0f, 8},
        {11.9f, 8}, {12.0f, 16}, {23.9f, 16}, {24.0f, 32}, {-5.0f, 1}, {1e9f, 32},
    };
    uint8_t error[TRN_SPLIT_BOXES];
    DeepeningErrors(error);
    CTrnBoxMap previous, map;
    previous.Clear();
    for (const auto& c : cases) {
        const float m[4] = {c.metric, c.metric, c.metric, c.metric};
        TrnEvaluateBoxMap(error, m, previous, &map);
        const uint32_t side = 32 / c.size;
        EXPECT_EQ(LeafSizes(map), (std::map<uint32_t, uint32_t>{{c.size, side * side}})) << c.metric;
        EXPECT_EQ(map.Count(), side * side) << c.metric;
    }
    // Single cells, which have no error, merge into a box of two cells
    // whose error is at most 6.
    const float m[4] = {1.4f, 1.4f, 1.4f, 1.4f};
    for (const uint8_t pair : {6, 7}) {
        std::fill(error + 85, error + TRN_SPLIT_BOXES, pair);
        TrnEvaluateBoxMap(error, m, previous, &map);
        EXPECT_EQ(map.Count(), pair > 6 ? TRN_FULL_LEAVES : 256u) << int(pair);
    }
}

TEST(TrnLodTest, TheMetricIsInterpolatedAtEachBoxsCorner) {
    uint8_t error[TRN_SPLIT_BOXES];
    DeepeningErrors(error);
    CTrnBoxMap previous, map;
    previous.Clear();
    // Metric 0 along the top side, 48 along the bottom: the top half refines.
    const float topNear[4] = {0, 0, 48, 48};
    TrnEvaluateBoxMap(error, topNear, previous, &map);
    EXPECT_TRUE(map.IsSplit(1) && map.IsSplit(2));
    EXPECT_FALSE(map.IsSplit(3) || map.IsSplit(4));
    // Metric 0 along the left side: the left half refines.
    const float leftNear[4] = {0, 48, 0, 48};
    TrnEvaluateBoxMap(error, leftNear, previous, &map);
    EXPECT_TRUE(map.IsSplit(1) && map.IsSplit(3));
    EXPECT_FALSE(map.IsSplit(2) || map.IsSplit(4));
    // Any corner metrics: a box splits where the metric at its top-left
    // corner, interpolated between the four chunk corners, asks for less
    // than its size.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> metric(0.0f, 40.0f);
    for (int round = 0; round < 20; ++round) {
        const float m[4] = {metric(rng) / 4, metric(rng), metric(rng), metric(rng)};
        TrnEvaluateBoxMap(error, m, previous, &map);
        for (uint32_t b = 0; b < TRN_SPLIT_BOXES; ++b) {
            const TrnBoxInfo& box = TrnBox(b);
            const float fx = box.x / 32.0f, fy = box.y / 32.0f;
            const float at = m[0] * (1 - fx) * (1 - fy) + m[1] * fx * (1 - fy) + m[2] * (1 - fx) * fy + m[3] * fx * fy;
            const uint32_t wanted = 1u << (31 - __builtin_clz(2 * static_cast<uint32_t>(at * 2 / 3) + 1));
            if (map.IsPresent(b))
                EXPECT_EQ(map.IsSplit(b), wanted < box.size) << "box " << b << " round " << round;
        }
    }
}

TEST(TrnLodTest, ChildrenMergeIntoTheirParentOnlyWithinSixBelowItsError) {
    // The distance asks for boxes of 16 everywhere; the root's children
    // merge into it when every error lies between the root's - 6 and the
    // root's; merged, the root still splits when its own error is above 40.
    const struct {
        uint8_t root;
        uint8_t children[4];
        uint32_t count;
    } cases[] = {
        {20, {14, 14, 14, 14}, 1}, {20, {14, 13, 14, 14}, 4}, {20, {20, 20, 20, 20}, 1},
        {20, {20, 20, 21, 20}, 4}, {20, {17, 15, 18, 20}, 1}, {20, {14, 14, 14, 13}, 4},
        {3, {0, 0, 0, 0}, 1},      {0, {0, 0, 0, 255}, 7},    {40, {34, 34, 34, 34}, 1},
        {41, {35, 35, 35, 35}, 4},
    };
    const float m[4] = {12, 12, 12, 12};
    CTrnBoxMap previous, map;
    previous.Clear();
    for (const auto& c : cases) {
        uint8_t error[TRN_SPLIT_BOXES] = {};
        error[0] = c.root;
        for (uint32_t k = 0; k < 4; ++k)
            error[1 + k] = c.children[k];
        TrnEvaluateBoxMap(error, m, previous, &map);
        EXPECT_EQ(map.Count(), c.count) << int(c.root) << " " << int(c.children[0]) << " " << int(c.children[1]);
    }
    // Far away the root alone is asked for: its error above 40 splits it.
    const float far[4] = {1000, 1000, 1000, 1000};
    for (const uint8_t root : {40, 41}) {
        uint8_t error[TRN_SPLIT_BOXES] = {};
        error[0] = root;
        TrnEvaluateBoxMap(error, far, previous, &map);
        EXPECT_EQ(map.Count(), root > 40 ? 4u : 1u) << int(root);
    }
}

TEST(TrnLodTest, TheEvaluationReportsTheSidesOfBoxesWhoseSplitChanged) {
    uint8_t error[TRN_SPLIT_BOXES];
    DeepeningErrors(error);
    const float m16[4] = {12, 12, 12, 12};  // boxes of 16
    CTrnBoxMap previous, map;
    previous.Clear();
    EXPECT_EQ(TrnEvaluateBoxMap(error, m16, previous, &map), 0xFu);  // the root split
    CTrnBoxMap again;
    EXPECT_EQ(TrnEvaluateBoxMap(error, m16, map, &again), 0u);
    // Box 1 (left and top) was split before and is no longer.
    previous.Split(0);
    previous.Split(1);
    EXPECT_EQ(TrnEvaluateBoxMap(error, m16, previous, &map), 0x5u);
    // Near the top-left corner only: the root and box 1 split.
    const float m[4] = {6, 24, 24, 24};
    const struct {
        uint32_t splitBefore;  // besides the root; 0 for none
        uint32_t edges;
    } cases[] = {{0, 0x5}, {1, 0x0}, {2, 0x7}, {4, 0xF}};
    for (const auto& c : cases) {
        previous.Clear();
        previous.Split(0);
        if (c.splitBefore)
            previous.Split(c.splitBefore);
        EXPECT_EQ(TrnEvaluateBoxMap(error, m, previous, &map), c.edges) << c.splitBefore;
        EXPECT_EQ(map.Count(), 7u);
    }
}

TEST(TrnLodTest, LeavesAreListedAlongOnePathStartingAtTheTopLeft) {
    auto order = [](const CTrnBoxMap& map) {
        uint16_t leaves[TRN_FULL_LEAVES];
        const uint32_t count = map.ListLeaves(leaves);
        std::vector<std::pair<int, int>> out;
        for (uint32_t i = 0; i < count; ++i)
            out.emplace_back(TrnBox(leaves[i]).x / TrnBox(leaves[i]).size, TrnBox(leaves[i]).y / TrnBox(leaves[i]).size);
        return out;
    };
    CTrnBoxMap map;
    map.Clear();
    map.Split(0);
    // The root's children: top left, top right, bottom right, bottom left.
    EXPECT_EQ(order(map), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    for (uint32_t b = 1; b <= 4; ++b)
        map.Split(b);
    const std::vector<std::pair<int, int>> eights = {{0, 1}, {0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 0}, {3, 0}, {3, 1},
                                                     {3, 2}, {3, 3}, {2, 3}, {2, 2}, {1, 2}, {1, 3}, {0, 3}, {0, 2}};
    EXPECT_EQ(order(map), eights);
}

TEST(TrnLodTest, MapsOfTheSameLeafCountDifferWhenOtherBoxesSplit) {
    CTrnBoxMap a, b, c;
    for (CTrnBoxMap* map : {&a, &b, &c}) {
        map->Clear();
        map->Split(0);
    }
    a.Split(1);
    b.Split(2);
    c.Split(1);
    EXPECT_EQ(a.Count(), b.Count());
    EXPECT_FALSE(a.SameAs(b));
    EXPECT_TRUE(a.SameAs(c));
    // Splitting the same boxes in another order is another signature too.
    a.Split(2);
    b.Split(1);
    EXPECT_FALSE(a.SameAs(b));
    CTrnBoxMap full;
    full.SetFull();
    EXPECT_EQ(full.m_signature, TRN_FULL_SIGNATURE);
}

TEST(TrnLodTest, TheDistanceMetricGrowsWithTheFourthPowerFarAway) {
    const struct {
        float distance;
        float metric;
    } cases[] = {{0.0f, 0.0f}, {1000.0f, 0.20002f}, {10000.0f, 2.2f}, {100000.0f, 2020.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(TrnDistanceMetric(c.distance), c.metric, c.metric * 1e-5f) << c.distance;
}

TEST(TrnLodTest, TheErrorOfABoxIsItsSamplesDistanceFromItsCornerPlanes) {
    // Ground that is one tilted plane: every box fits it.
    Block slope;
    for (int32_t y = -1; y <= 33; ++y)
        for (int32_t x = -1; x <= 33; ++x)
            slope.At(x, y) = 3000.0f * static_cast<float>(x) - 2000.0f * static_cast<float>(y);
    uint8_t error[TRN_SPLIT_BOXES];
    TrnComputeErrorField(slope.Heights(), error);
    for (uint32_t b = 0; b < TRN_SPLIT_BOXES; ++b)
        EXPECT_EQ(error[b], 0) << b;
    // One sample 300 off flat ground at (5, 6), a corner of no box: a box
    // holding it has the error 4 * 300 / (size + 1)^2, the others none.
    Block bump;
    bump.At(5, 6) -= 300.0f;
    TrnComputeErrorField(bump.Heights(), error);
    const std::map<uint32_t, uint32_t> bySize = {{32, 1}, {16, 4}, {8, 15}, {4, 48}, {2, 133}};
    uint32_t holding = 0;
    for (uint32_t b = 0; b < TRN_SPLIT_BOXES; ++b) {
        const TrnBoxInfo& box = TrnBox(b);
        const bool holds = box.x <= 5 && 5 <= box.x + box.size && box.y <= 6 && 6 <= box.y + box.size;
        holding += holds;
        EXPECT_EQ(error[b], holds ? bySize.at(box.size) : 0u) << b;
    }
    EXPECT_EQ(holding, 6u);
    // A large bump is capped at 255.
    bump.At(5, 6) = -100000.0f;
    TrnComputeErrorField(bump.Heights(), error);
    EXPECT_EQ(error[0], 255);
}

TEST(TrnLodTest, TheSignatureSumsEachSplitsCountAndBox) {
    CTrnBoxMap map;
    map.Clear();
    map.Split(0);  // count 4: (4 ^ 0) | 0
    map.Split(1);  // count 7: (7 ^ 1) | 1 << 16
    EXPECT_EQ(map.m_signature, 4u + (6u | 1u << 16));
    // Only present boxes below the single cells split.
    EXPECT_DEATH(map.Split(9), "m_boxMap\\[offset\\] & mask");
    CTrnBoxMap full;
    full.SetFull();
    EXPECT_DEATH(full.Split(TRN_SPLIT_BOXES), "box < TRN_SPLIT_BOXES");
}

TEST(TrnLodTest, ChildrenMergeUpTheFirstChildLineOfTheBox) {
    // The distance asks for boxes of 4 everywhere; every error is 10 but one
    // child of box 10, on box 0's second-child line, which merges nothing.
    uint8_t error[TRN_SPLIT_BOXES];
    std::fill(error, error + TRN_SPLIT_BOXES, 10);
    error[41] = 30;
    const float m[4] = {4.5f, 4.5f, 4.5f, 4.5f};
    CTrnBoxMap previous, map;
    previous.Clear();
    TrnEvaluateBoxMap(error, m, previous, &map);
    EXPECT_EQ(map.Count(), 1u);
    // Nor does a box beside the line of another parent (box 16, under box 3).
    error[41] = 10;
    error[16] = 30;
    TrnEvaluateBoxMap(error, m, previous, &map);
    EXPECT_EQ(map.Count(), 1u);
    // On the first-child line the same child keeps the root split.
    std::fill(error, error + TRN_SPLIT_BOXES, 10);
    error[21] = 30;
    TrnEvaluateBoxMap(error, m, previous, &map);
    EXPECT_TRUE(map.IsSplit(0));
}
