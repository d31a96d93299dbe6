#include "Engine/Gr/GrGeo.h"

#include "Core/Basics/Geometry.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class GrGeo : public ::testing::Test {
protected:
    const std::vector<std::string>& Errors() const { return m_log.Errors(); }

    CGrTestDevice m_device;
    CGrLogCapture m_log;
};

struct GroupedVertex {
    float x, y, z;
    uint8_t group[4];
};
static_assert(sizeof(GroupedVertex) == 16);

struct WeightedVertex {
    float x, y, z;
    uint8_t weights[4];
    uint8_t groups[4];
};
static_assert(sizeof(WeightedVertex) == 20);

constexpr uint32_t FVF_GROUPED = GR_FVF_POSITION | GR_FVF_GROUP;
constexpr uint32_t FVF_WEIGHTED = GR_FVF_POSITION | GR_FVF_WEIGHTS | GR_FVF_GROUP;

TEST_F(GrGeo, GroupCountsFromTheGroupField) {
    const GroupedVertex vertices[4] = {{0, 0, 0, {0}}, {1, 0, 0, {0}}, {5, 5, 5, {1}}, {5.2f, 5, 5, {1}}};
    const uint16_t indices[3] = {0, 1, 2};
    const uint32_t transforms[2] = {4, 2};
    CIGrGeoset* g = GrGeosetCreateGrouped(4, FVF_GROUPED, vertices, 3, indices, 2, nullptr, 2, transforms, 66);
    ASSERT_NE(nullptr, g);
    EXPECT_EQ(2u, g->m_groupCount);
    EXPECT_EQ(2u, g->m_groupVertexCount[0]);
    EXPECT_EQ(2u, g->m_groupVertexCount[1]);
    EXPECT_EQ(5u, GrGeosetGetTransformCount(g));
    // Group 1's half extent of 0.1 along x is raised to 1.
    GrPackedBox boxes[2];
    GrGeosetGetGroupBounds(g, boxes);
    const BoundsBox box = BoundsUnpack(boxes[1]);
    EXPECT_NEAR(5.1f, box.center.x, 0.01f);
    EXPECT_FLOAT_NEAR(1.0f, box.extent.x);
    EXPECT_FLOAT_NEAR(1.0f, box.extent.y);
    g->Release();

    // Each weighted slot counts, the last one too.
    const WeightedVertex weighted[3] = {{0, 0, 0, {255, 0, 0, 0}, {3, 7, 7, 7}},
                                        {0, 0, 0, {128, 127, 0, 0}, {1, 2, 9, 9}},
                                        {0, 0, 0, {0, 0, 0, 5}, {9, 9, 9, 4}}};
    g = GrGeosetCreateGrouped(3, FVF_WEIGHTED, weighted, 3, indices, 10, nullptr, 0, nullptr, 66);
    ASSERT_NE(nullptr, g);
    const uint32_t expected[10] = {0, 1, 1, 1, 1, 0, 0, 0, 0, 0};
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(expected[i], g->m_groupVertexCount[i]) << i;
    g->Release();
    EXPECT_TRUE(Errors().empty());
}

TEST_F(GrGeo, BadGroupDataFailsTheCreationWithALog) {
    const uint16_t indices[3] = {0, 1, 2};
    const GroupedVertex grouped[2] = {{0, 0, 0, {0}}, {1, 0, 0, {2}}};
    EXPECT_EQ(nullptr, GrGeosetCreateGrouped(2, FVF_GROUPED, grouped, 3, indices, 2, nullptr, 0, nullptr, 66));
    ASSERT_EQ(1u, Errors().size());
    EXPECT_NE(std::string::npos, Errors()[0].find("group 2 of 2"));
    // A zero weight does not count its index.
    const WeightedVertex weighted[1] = {{0, 0, 0, {255, 0, 0, 0}, {1, 200, 0, 0}}};
    CIGrGeoset* g = GrGeosetCreateGrouped(1, FVF_WEIGHTED, weighted, 3, indices, 2, nullptr, 0, nullptr, 66);
    ASSERT_NE(nullptr, g);
    g->Release();
    const WeightedVertex bad[1] = {{0, 0, 0, {255, 1, 0, 0}, {1, 200, 0, 0}}};
    EXPECT_EQ(nullptr, GrGeosetCreateGrouped(1, FVF_WEIGHTED, bad, 3, indices, 2, nullptr, 0, nullptr, 66));
    // No group field, yet two groups; a group without transforms.
    const float plain[9] = {};
    EXPECT_EQ(nullptr, GrGeosetCreateGrouped(3, GR_FVF_POSITION, plain, 3, indices, 2, nullptr, 0, nullptr, 66));
    const uint32_t none[1] = {0};
    EXPECT_EQ(nullptr, GrGeosetCreateGrouped(3, GR_FVF_POSITION, plain, 3, indices, 1, none, 0, nullptr, 66));
    EXPECT_EQ(4u, Errors().size());

    // A group that no vertex weights gets a unit box with a log, no stop.
    const WeightedVertex two[2] = {{4, 0, 0, {255, 0, 0, 0}, {0, 0, 0, 0}}, {6, 0, 0, {255, 0, 0, 0}, {1, 0, 0, 0}}};
    g = GrGeosetCreateGrouped(2, FVF_WEIGHTED, two, 3, indices, 3, nullptr, 0, nullptr, 66);
    ASSERT_NE(nullptr, g);
    GrPackedBox boxes[3];
    GrGeosetGetGroupBounds(g, boxes);
    EXPECT_EQ(5u, Errors().size());
    EXPECT_FLOAT_NEAR(6.0f, BoundsUnpack(boxes[1]).center.x);
    EXPECT_FLOAT_NEAR(0.0f, BoundsUnpack(boxes[2]).center.x);
    EXPECT_FLOAT_NEAR(1.0f, BoundsUnpack(boxes[2]).extent.x);
    g->Release();
}

TEST_F(GrGeo, DefaultGroupsBuffersAndLocks) {
    const float vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint16_t indices[3] = {0, 1, 2};
    CIGrGeoset* g = GrGeosetCreateDefault(3, GR_FVF_POSITION, vertices, 3, indices);
    ASSERT_NE(nullptr, g);
    EXPECT_EQ(1u, g->m_groupCount);
    EXPECT_EQ(3u, g->m_groupVertexCount[0]);
    EXPECT_EQ(1u, GrGeosetGetTransformCount(g));
    EXPECT_EQ(GR_FVF_POSITION, GrGeosetGetFvf(g));
    uint32_t geosetId, bufferId;
    GrGeosetGetIds(g, &geosetId, &bufferId);
    EXPECT_EQ(g->GetId(), geosetId);
    EXPECT_EQ(DDI_ID_GEOSET, g->GetIdKind());
    const uint16_t* data;
    uint32_t indexCount, vertexCount;
    GrGeosetGetIndexData(geosetId, &data, &indexCount, &vertexCount);
    EXPECT_EQ(3u, indexCount);
    EXPECT_EQ(2, data[2]);
    // Once built, locks nest freely.
    uint32_t fvf;
    void* v;
    uint16_t* i;
    GrGeosetLock(g, &fvf, &v, &i);
    GrGeosetLock(g, &fvf, &v, &i);
    GrGeosetUnlock(g);
    GrGeosetUnlock(g);
    EXPECT_FLOAT_NEAR(1.0f, static_cast<float*>(v)[3]);

    // A geoset of new indices shares the buffers and a bound array made
    // before, and keeps them once the source is gone.
    const float set[1][7] = {{7, 8, 9, 2, 3, 4, 5}};
    GrGeosetSetBounds(g, set, 1);
    const uint16_t reversed[3] = {2, 1, 0};
    CIGrGeoset* copy = GrGeosetCreateWithIndices(g, 3, reversed, 66);
    ASSERT_NE(nullptr, copy);
    uint32_t copyGeosetId, copyBufferId;
    GrGeosetGetIds(copy, &copyGeosetId, &copyBufferId);
    EXPECT_EQ(bufferId, copyBufferId);
    EXPECT_NE(geosetId, copyGeosetId);
    GrGeosetLock(g, &fvf, &v, &i);
    static_cast<float*>(v)[3] = 4.5f;
    GrGeosetUnlock(g);
    g->Release();
    EXPECT_EQ(3u, GrGeosetGetVertexCount(copy));
    EXPECT_EQ(3u, GrGeosetGetIndexCount(copy));
    EXPECT_EQ(1u, GrGeosetGetTransformCount(copy));
    GrGeosetLock(copy, &fvf, &v, &i);
    EXPECT_EQ(GR_FVF_POSITION, fvf);
    EXPECT_FLOAT_NEAR(4.5f, static_cast<float*>(v)[3]);
    EXPECT_FLOAT_NEAR(1.0f, static_cast<float*>(v)[7]);
    EXPECT_EQ(2, i[0]);
    EXPECT_EQ(0, i[2]);
    GrGeosetUnlock(copy);
    GrPackedBox box;
    GrGeosetGetGroupBounds(copy, &box);
    const BoundsBox shared = BoundsUnpack(box);
    EXPECT_FLOAT_NEAR(7.0f, shared.center.x);
    EXPECT_FLOAT_NEAR(9.0f, shared.center.z);
    EXPECT_FLOAT_NEAR(3.0f, shared.extent.y);
    copy->Release();

    CGrGeosetVertexBuffer* vb = GrVertexBufferCreate(3, GR_FVF_POSITION, nullptr, 66);
    CGrGeosetIndexBuffer* ib = GrIndexBufferCreate(3, indices, 66, -1);
    GrVertexBufferLock(vb);
    EXPECT_DEATH(GrVertexBufferLock(vb), "!m_creationLock");
    GrVertexBufferUnlock(vb);
    EXPECT_DEATH(GrVertexBufferUnlock(vb), "m_creationLock");
    GrVertexBufferLock(vb);
    EXPECT_DEATH(vb->MarkCreated(), "!m_creationLock");
    std::memcpy(vb->m_data, vertices, sizeof(vertices));
    GrVertexBufferUnlock(vb);
    CGrGeosetVertexBuffer* both[2] = {vb, vb};
    CIGrGeoset* fromBuffers = GrGeosetCreateFromBuffersSimple(1, both, ib);
    EXPECT_TRUE(vb->IsCreated());
    EXPECT_TRUE(ib->IsCreated());
    fromBuffers->Release();
    vb->Release();
    ib->Release();

    // Two grouped buffers are a caller's fault.
    const GroupedVertex grouped[3] = {};
    const uint32_t fvfs[2] = {FVF_GROUPED, FVF_GROUPED};
    EXPECT_DEATH(GrGeosetCreateMulti(2, fvfs, 3, grouped, 3, indices, 66), "hasGroup == false");
}

TEST_F(GrGeo, SetBoundsRaisesTheExtents) {
    const float vertices[9] = {};
    const uint16_t indices[3] = {0, 1, 2};
    CIGrGeoset* g = GrGeosetCreateDefault(3, GR_FVF_POSITION, vertices, 3, indices);
    const float entries[1][7] = {{1, 2, 3, 0.2f, 4, 0.5f, 9}};
    GrGeosetSetBounds(g, entries, 1);
    GrPackedBox box;
    GrGeosetGetGroupBounds(g, &box);
    const BoundsBox b = BoundsUnpack(box);
    EXPECT_FLOAT_NEAR(2.0f, b.center.y);
    EXPECT_FLOAT_NEAR(1.0f, b.extent.x);
    EXPECT_FLOAT_NEAR(4.0f, b.extent.y);
    EXPECT_FLOAT_NEAR(1.0f, b.extent.z);
    GrGeosetSetBounds(g, nullptr, 0);
    EXPECT_EQ(nullptr, g->m_bounds);
    g->Release();
}

TEST_F(GrGeo, WeightedGroupsRaiseTheirExtentsBeforeTheRadius) {
    // Group 0 holds one point; the unweighted slots of every vertex name
    // group 1, which only the last two weight.
    const WeightedVertex vertices[3] = {{4, 0, 0, {255, 0, 0, 0}, {0, 1, 1, 1}},
                                        {10, 0, 0, {0, 9, 0, 0}, {0, 1, 1, 1}},
                                        {16, 0, 0, {0, 0, 0, 9}, {0, 0, 0, 1}}};
    const uint16_t indices[3] = {0, 1, 2};
    CIGrGeoset* g = GrGeosetCreateGrouped(3, FVF_WEIGHTED, vertices, 3, indices, 2, nullptr, 0, nullptr, 66);
    ASSERT_NE(nullptr, g);
    GrPackedBox boxes[2];
    GrGeosetGetGroupBounds(g, boxes);
    const BoundsBox single = BoundsUnpack(boxes[0]), pair = BoundsUnpack(boxes[1]);
    EXPECT_FLOAT_NEAR(4.0f, single.center.x);
    EXPECT_FLOAT_NEAR(1.0f, single.extent.x);
    EXPECT_FLOAT_NEAR(13.0f, pair.center.x);
    EXPECT_FLOAT_NEAR(3.0f, pair.extent.x);
    EXPECT_FLOAT_NEAR(1.0f, pair.extent.z);
    ASSERT_NE(nullptr, g->m_bounds);
    EXPECT_NEAR(std::sqrt(3.0f), g->m_bounds->m_entries[0][6], 1e-5f);
    EXPECT_NEAR(std::sqrt(11.0f), g->m_bounds->m_entries[1][6], 1e-5f);
    g->Release();
}

TEST_F(GrGeo, BoundsSetForFewerGroupsLeaveTheRestEmpty) {
    const GroupedVertex vertices[3] = {{0, 0, 0, {0}}, {1, 0, 0, {1}}, {2, 0, 0, {1}}};
    const uint16_t indices[3] = {0, 1, 2};
    CIGrGeoset* g = GrGeosetCreateGrouped(3, FVF_GROUPED, vertices, 3, indices, 2, nullptr, 0, nullptr, 66);
    const float entries[1][7] = {{5, 6, 7, 2, 2, 2, 4}};
    GrGeosetSetBounds(g, entries, 1);
    GrPackedBox boxes[2];
    std::memset(boxes, 0x55, sizeof(boxes));
    GrGeosetGetGroupBounds(g, boxes);
    EXPECT_FLOAT_NEAR(6.0f, BoundsUnpack(boxes[0]).center.y);
    EXPECT_FLOAT_NEAR(0.0f, BoundsUnpack(boxes[1]).center.y);
    EXPECT_FLOAT_NEAR(0.0f, BoundsUnpack(boxes[1]).extent.x);
    g->Release();
}

TEST_F(GrGeo, NewIndicesKeepTheGroupsAndComputeTheirOwnBounds) {
    const GroupedVertex vertices[4] = {{0, 0, 0, {0}}, {2, 0, 0, {0}}, {10, 4, 0, {1}}, {14, 4, 0, {1}}};
    const uint16_t indices[3] = {0, 1, 2};
    const uint32_t transformCounts[2] = {1, 3};
    const uint32_t transforms[2] = {6, 2};
    CIGrGeoset* source =
        GrGeosetCreateGrouped(4, FVF_GROUPED, vertices, 3, indices, 2, transformCounts, 2, transforms, 66);
    ASSERT_NE(nullptr, source);
    const uint16_t more[6] = {3, 2, 1, 1, 2, 3};
    CIGrGeoset* copy = GrGeosetCreateWithIndices(source, 6, more, 66);
    ASSERT_NE(nullptr, copy);
    source->Release();

    EXPECT_EQ(6u, GrGeosetGetIndexCount(copy));
    EXPECT_EQ(4u, GrGeosetGetVertexCount(copy));
    EXPECT_EQ(7u, GrGeosetGetTransformCount(copy));
    uint32_t groups;
    const uint32_t* table;
    GrGeosetGetGroups(copy, &groups, &table);
    ASSERT_EQ(2u, groups);
    EXPECT_EQ(6u, table[0]);
    EXPECT_EQ(2u, table[1]);
    EXPECT_EQ(3u, copy->m_groupTransformCount[1]);
    uint32_t vertexCount, fvf;
    const void* data;
    GrGeosetGetVertexData(copy->GetId(), &vertexCount, &data, &fvf);
    EXPECT_EQ(4u, vertexCount);
    EXPECT_EQ(FVF_GROUPED, fvf);
    // The source had no bound array: the copy makes its own from the runs.
    EXPECT_EQ(nullptr, copy->m_bounds);
    GrPackedBox boxes[2];
    GrGeosetGetGroupBounds(copy, boxes);
    EXPECT_FLOAT_NEAR(1.0f, BoundsUnpack(boxes[0]).center.x);
    EXPECT_FLOAT_NEAR(12.0f, BoundsUnpack(boxes[1]).center.x);
    EXPECT_FLOAT_NEAR(2.0f, BoundsUnpack(boxes[1]).extent.x);
    EXPECT_FLOAT_NEAR(4.0f, BoundsUnpack(boxes[1]).center.y);
    void* v;
    uint16_t* i;
    GrGeosetLock(copy, &fvf, &v, &i);
    EXPECT_EQ(FVF_GROUPED, fvf);
    EXPECT_EQ(3, i[0]);
    GrGeosetUnlock(copy);
    copy->Release();
}

TEST_F(GrGeo, RequestsBeyondTheAllocatorAreRefusedWithALog) {
    const float vertices[9] = {};
    const uint16_t indices[3] = {0, 1, 2};
    CIGrGeoset* source = GrGeosetCreateDefault(3, GR_FVF_POSITION, vertices, 3, indices);
    // 3 GB of positions; 2 GB of indices.
    EXPECT_EQ(nullptr, GrVertexBufferCreate(0x10000000u, GR_FVF_POSITION, nullptr, 66));
    EXPECT_EQ(nullptr, GrIndexBufferCreate(0x40000000u, nullptr, 66, -1));
    EXPECT_EQ(nullptr, GrGeosetCreate(0x10000000u, GR_FVF_POSITION, nullptr, 3, indices, 66));
    EXPECT_EQ(nullptr, GrGeosetCreate(3, GR_FVF_POSITION, vertices, 0x40000000u, nullptr, 66));
    EXPECT_EQ(nullptr, GrGeosetCreateWithIndices(source, 0x40000000u, nullptr, 66));
    EXPECT_EQ(5u, Errors().size());
    EXPECT_EQ(3u, GrGeosetGetIndexCount(source));
    source->Release();
}

TEST_F(GrGeo, GeosetEntryPointsRefuseOtherIdObjects) {
    const float vertices[9] = {};
    const uint16_t indices[3] = {0, 1, 2};
    CIGrGeoset* g = GrGeosetCreateDefault(3, GR_FVF_POSITION, vertices, 3, indices);
    uint32_t a, b;
    const uint32_t* table;
    void* v;
    uint16_t* i;
    GrPackedBox box;
    TFArray<Vec3> out;
    float best = 100;
    const std::function<void()> calls[] = {
        [&] { GrGeosetGetFvf(g); },
        [&] { GrGeosetGetIds(g, &a, &b); },
        [&] { GrGeosetGetGroups(g, &a, &table); },
        [&] { GrGeosetGetVertexCount(g); },
        [&] { GrGeosetGetIndexCount(g); },
        [&] { GrGeosetLock(g, &a, &v, &i); },
        [&] { GrGeosetUnlock(g); },
        [&] { GrGeosetSetBounds(g, nullptr, 0); },
        [&] { GrGeosetGetGroupBounds(g, &box); },
        [&] { GrGeosetCreateWithIndices(g, 3, indices, 66); },
        [&] { GrGeosetIntersectCone(g, nullptr, nullptr, nullptr, Vec3{0, 0, 0}, Vec3{0, 0, 1}, 0, &best); },
        [&] { GrGeosetCollectInBox(g, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}}, &out); },
    };
    for (size_t c = 0; c < std::size(calls); ++c) {
        EXPECT_DEATH(
            {
                g->m_type = DDI_ID_BUFFER;
                calls[c]();
            },
            "ptr->GetType\\(\\) == DDI_ID_GEOSET")
            << c;
        EXPECT_DEATH(
            {
                g = nullptr;
                calls[c]();
            },
            "\\): (sourcePtr|ptr)[^-]")
            << c;
    }
    g->Release();
}

//============================================================================
// Queries
//============================================================================

CIGrGeoset* Triangles(const std::vector<Vec3>& points) {
    std::vector<uint16_t> indices(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        indices[i] = static_cast<uint16_t>(i);
    return GrGeosetCreateDefault(static_cast<uint32_t>(points.size()), GR_FVF_POSITION, points.data(),
                                 static_cast<uint32_t>(indices.size()), indices.data());
}

constexpr Vec3 ORIGIN = {0, 0, 0};
constexpr Vec3 FORWARD = {0, 0, 1};

TEST_F(GrGeo, RayHitsOnlyTrianglesFacingTheProbe) {
    CIGrGeoset* facing = Triangles({{-1, -1, 5}, {0, 1, 5}, {1, -1, 5}});
    float best = 100;
    EXPECT_EQ(1u, GrGeosetIntersectCone(facing, nullptr, nullptr, nullptr, ORIGIN, FORWARD, 0, &best));
    EXPECT_FLOAT_NEAR(5.0f, best);
    // From behind the origin: no hit.
    best = 100;
    EXPECT_EQ(0u, GrGeosetIntersectCapsule(facing, nullptr, nullptr, nullptr, {0, 0, 10}, FORWARD, 0, &best));
    EXPECT_FLOAT_NEAR(100.0f, best);
    // Beyond the best distance: rejected before the index buffer is locked.
    const uint32_t locks = facing->m_index->m_lockCount;
    best = 4;
    EXPECT_EQ(0u, GrGeosetIntersectCone(facing, nullptr, nullptr, nullptr, ORIGIN, FORWARD, 0, &best));
    EXPECT_EQ(locks, facing->m_index->m_lockCount);
    // A base matrix moves it.
    const float base[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 3}};
    best = 100;
    EXPECT_EQ(1u, GrGeosetIntersectCone(facing, nullptr, nullptr, base, ORIGIN, FORWARD, 0, &best));
    EXPECT_FLOAT_NEAR(8.0f, best);
    facing->Release();

    CIGrGeoset* away = Triangles({{1, -1, 5}, {0, 1, 5}, {-1, -1, 5}});
    best = 100;
    EXPECT_EQ(0u, GrGeosetIntersectCone(away, nullptr, nullptr, nullptr, ORIGIN, FORWARD, 0, &best));
    EXPECT_FLOAT_NEAR(100.0f, best);
    // Nor do a cone or a capsule meet it.
    EXPECT_EQ(0u, GrGeosetIntersectCone(away, nullptr, nullptr, nullptr, ORIGIN, FORWARD, 0.5f, &best));
    EXPECT_EQ(0u, GrGeosetIntersectCapsule(away, nullptr, nullptr, nullptr, ORIGIN, FORWARD, 2.0f, &best));
    EXPECT_FLOAT_NEAR(100.0f, best);
    away->Release();
}

TEST_F(GrGeo, GroupMatricesPlaceEachRun) {
    const GroupedVertex vertices[6] = {{-1, -1, 5, {0}}, {0, 1, 5, {0}}, {1, -1, 5, {0}},
                                       {-1, -1, 5, {1}}, {0, 1, 5, {1}}, {1, -1, 5, {1}}};
    const uint16_t indices[6] = {0, 1, 2, 3, 4, 5};
    const uint32_t table[2] = {1, 0};
    CIGrGeoset* g = GrGeosetCreateGrouped(6, FVF_GROUPED, vertices, 6, indices, 2, nullptr, 2, table, 66);
    ASSERT_NE(nullptr, g);
    // Group 0 uses matrix 1 (pushed out to z 25), group 1 matrix 0 (z 7).
    const Mat34 matrices[2] = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2}}, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 20}}};
    float best = 100;
    EXPECT_EQ(1u, GrGeosetIntersectCone(g, matrices, table, nullptr, ORIGIN, FORWARD, 0, &best));
    EXPECT_FLOAT_NEAR(7.0f, best);
    g->Release();
}

TEST_F(GrGeo, ProbeFrameFollowsTheOriginAndDirection) {
    // Facing triangles 6 before a probe at x 10 looking down -x, and 5 above
    // one at y -3 looking straight up.
    CIGrGeoset* along = Triangles({{4, -1, -1}, {4, 1, 0}, {4, -1, 1}});
    float best = 100;
    EXPECT_EQ(1u, GrGeosetIntersectCone(along, nullptr, nullptr, nullptr, {10, 0, 0}, {-1, 0, 0}, 0, &best));
    EXPECT_FLOAT_NEAR(6.0f, best);
    along->Release();
    CIGrGeoset* above = Triangles({{-1, 2, -1}, {1, 2, 0}, {-1, 2, 1}});
    best = 100;
    EXPECT_EQ(1u, GrGeosetIntersectCapsule(above, nullptr, nullptr, nullptr, {0, -3, 0}, {0, 1, 0}, 0, &best));
    EXPECT_FLOAT_NEAR(5.0f, best);
    above->Release();

    // The same triangle at x 6, placed 2 down x by a base matrix or by its
    // group's matrix before the probe's frame.
    const GroupedVertex vertices[3] = {{6, -1, -1, {0}}, {6, 1, 0, {0}}, {6, -1, 1, {0}}};
    const uint16_t indices[3] = {0, 1, 2};
    const uint32_t table[1] = {1};
    CIGrGeoset* g = GrGeosetCreateGrouped(3, FVF_GROUPED, vertices, 3, indices, 1, nullptr, 1, table, 66);
    ASSERT_NE(nullptr, g);
    const float base[3][4] = {{1, 0, 0, -2}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    best = 100;
    EXPECT_EQ(1u, GrGeosetIntersectCone(g, nullptr, nullptr, base, {10, 0, 0}, {-1, 0, 0}, 0, &best));
    EXPECT_FLOAT_NEAR(6.0f, best);
    const Mat34 matrices[2] = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}}, {{1, 0, 0, -2, 0, 1, 0, 0, 0, 0, 1, 0}}};
    best = 100;
    EXPECT_EQ(1u, GrGeosetIntersectCone(g, matrices, table, nullptr, {10, 0, 0}, {-1, 0, 0}, 0, &best));
    EXPECT_FLOAT_NEAR(6.0f, best);
    // Without the table every vertex takes the probe's frame alone.
    best = 100;
    EXPECT_EQ(1u, GrGeosetIntersectCone(g, matrices, nullptr, nullptr, {10, 0, 0}, {-1, 0, 0}, 0, &best));
    EXPECT_FLOAT_NEAR(4.0f, best);
    g->Release();
}

// A facing triangle of half size h around (x, y) at depth z.
std::vector<Vec3> FacingAt(float x, float y, float z, float h) {
    return {{x - h, y - h, z}, {x, y + h, z}, {x + h, y - h, z}};
}

// A geoset whose every corner lies beyond one face of the probe's reach is
// turned away before its index buffer is locked; one reaching inside is read.
TEST_F(GrGeo, GeosetsWhollyBeyondOneFaceOfTheProbeAreTurnedAwayUnread) {
    enum { RAY, CONE, CAPSULE };
    struct Case {
        const char* name;
        int shape;
        std::vector<Vec3> points;
        bool read;
    };
    const Case cases[] = {
        {"ray, right", RAY, FacingAt(3, 0, 5, 1), false},
        {"ray, left", RAY, FacingAt(-3, 0, 5, 1), false},
        {"ray, above", RAY, FacingAt(0, 3, 5, 1), false},
        {"ray, below", RAY, FacingAt(0, -3, 5, 1), false},
        {"ray, across x but above", RAY, FacingAt(0, 2, 5, 1), false},
        {"ray, behind", RAY, FacingAt(0, 0, -5, 1), false},
        {"ray, beyond the best", RAY, FacingAt(0, 0, 25, 1), false},
        {"ray, across the axis", RAY, FacingAt(0, 0, 5, 1), true},
        {"cone, right", CONE, FacingAt(4, 0, 5, 0.5f), false},
        {"cone, left", CONE, FacingAt(-4, 0, 5, 0.5f), false},
        {"cone, above", CONE, FacingAt(0, 4, 5, 0.5f), false},
        {"cone, below", CONE, FacingAt(0, -4, 5, 0.5f), false},
        {"cone, behind", CONE, FacingAt(1, 1, -5, 3), false},
        {"cone, beyond the best", CONE, FacingAt(0, 0, 25, 1), false},
        {"cone, off the axis within the side", CONE, FacingAt(2, 0, 5, 0.5f), true},
        {"cone, one corner behind", CONE, {{3, -3, -1}, {3, 3, 8}, {4, -1, 8}}, true},
        {"capsule, right", CAPSULE, FacingAt(3, 0, 5, 1), false},
        {"capsule, left", CAPSULE, FacingAt(-3, 0, 5, 1), false},
        {"capsule, above", CAPSULE, FacingAt(0, 3, 5, 1), false},
        {"capsule, below", CAPSULE, FacingAt(0, -3, 5, 1), false},
        {"capsule, behind", CAPSULE, FacingAt(0, 0, -5, 1), false},
        {"capsule, beyond the best", CAPSULE, FacingAt(0, 0, 25, 1), false},
        {"capsule, off the axis within the radius", CAPSULE, FacingAt(1.5f, 0, 5, 1), true},
        {"capsule, edge-on at the radius", CAPSULE, {{1, -1, 5}, {1, 1, 5}, {1, 0, 9}}, true},
        {"capsule, edge-on below at the radius", CAPSULE, {{-1, -1, 5}, {1, -1, 5}, {0, -1, 9}}, true},
    };
    for (const Case& c : cases) {
        CIGrGeoset* g = Triangles(c.points);
        ASSERT_NE(nullptr, g) << c.name;
        const uint32_t locks = g->m_index->m_lockCount;
        float best = 20;
        if (c.shape == CAPSULE)
            GrGeosetIntersectCapsule(g, nullptr, nullptr, nullptr, ORIGIN, FORWARD, 1.0f, &best);
        else
            GrGeosetIntersectCone(g, nullptr, nullptr, nullptr, ORIGIN, FORWARD, c.shape == CONE ? 0.5f : 0, &best);
        EXPECT_EQ(c.read, g->m_index->m_lockCount != locks) << c.name;
        g->Release();
    }
}

// The ray meets a triangle's plane where it crosses the axis: a tilted
// plane at its depth there, an edge-on triangle at its nearest corner, an
// edge through the axis counts, so does a plane through the origin; a
// plane met behind the origin is no hit, nor is a triangle the axis misses.
TEST_F(GrGeo, TheRayMeetsATrianglesPlaneOnTheAxis) {
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        uint32_t hit;
        float best;
    };
    const Case cases[] = {
        {"tilted", {{-1, -1, 4}, {0, 1, 6}, {1, -1, 4}}, 1, 5},
        {"edge-on through the axis", {{-1, -1, 4}, {1, 1, 6}, {0.5f, 0.5f, 8}}, 1, 4},
        {"an edge on the axis", {{0, 1, 5}, {0, -1, 5}, {-1, 0, 5}}, 1, 5},
        {"plane behind the origin", {{-1, -1, -3}, {0, 1, -3}, {1, -1, 2}}, 0, 100},
        {"at depth 0.5", FacingAt(0, 0, 0.5f, 1), 1, 0.5f},
        {"through the origin", FacingAt(0, 0, 0, 1), 1, 0},
        // The axis passes just outside one edge (by 0.14), each edge in turn.
        {"beside the first edge", {{1.2f, -1, 5}, {-1, 1.2f, 5}, {2, 2, 5}}, 0, 100},
        {"beside the second edge", {{2, 2, 5}, {1.2f, -1, 5}, {-1, 1.2f, 5}}, 0, 100},
        {"beside the third edge", {{-1, 1.2f, 5}, {2, 2, 5}, {1.2f, -1, 5}}, 0, 100},
    };
    for (const Case& c : cases) {
        CIGrGeoset* g = Triangles(c.points);
        ASSERT_NE(nullptr, g) << c.name;
        float best = 100;
        EXPECT_EQ(c.hit, GrGeosetIntersectCone(g, nullptr, nullptr, nullptr, ORIGIN, FORWARD, 0, &best)) << c.name;
        EXPECT_NEAR(c.best, best, 1e-4f) << c.name;
        g->Release();
    }
}

TEST_F(GrGeo, ConeAndCapsuleSweeps) {
    // All three corners inside the cone of slope 1: the nearest corner.
    CIGrGeoset* near = Triangles({{-1, -1, 6}, {0, 1, 5}, {1, -1, 7}});
    float best = 100;
    EXPECT_EQ(1u, GrGeosetIntersectCone(near, nullptr, nullptr, nullptr, ORIGIN, FORWARD, 1.0f, &best));
    EXPECT_FLOAT_NEAR(5.0f, best);
    // A nearer best distance is not pushed back to the corner.
    best = 4;
    EXPECT_EQ(0u, GrGeosetIntersectCone(near, nullptr, nullptr, nullptr, ORIGIN, FORWARD, 1.0f, &best));
    EXPECT_FLOAT_NEAR(4.0f, best);
    near->Release();

    // A wide facing triangle at depth 10: the capsule touches its plane.
    CIGrGeoset* wall = Triangles({{-50, -50, 10}, {0, 50, 10}, {50, -50, 10}});
    best = 100;
    EXPECT_EQ(1u, GrGeosetIntersectCapsule(wall, nullptr, nullptr, nullptr, ORIGIN, FORWARD, 2.0f, &best));
    EXPECT_FLOAT_NEAR(10.0f, best);
    best = 100;
    EXPECT_EQ(1u, GrGeosetIntersectCone(wall, nullptr, nullptr, nullptr, ORIGIN, FORWARD, 0.5f, &best));
    EXPECT_FLOAT_NEAR(10.0f, best);
    wall->Release();

    // A thin triangle off to the side at x = 3 to 3.5: its edges pass 3 from
    // the axis, beyond a capsule of radius 2, within one of radius 4.
    CIGrGeoset* side = Triangles({{3, -1, 5}, {3, 1, 5}, {3.5f, 0, 9}});
    best = 100;
    EXPECT_EQ(0u, GrGeosetIntersectCapsule(side, nullptr, nullptr, nullptr, ORIGIN, FORWARD, 2.0f, &best));
    EXPECT_FLOAT_NEAR(100.0f, best);
    best = 100;
    EXPECT_EQ(1u, GrGeosetIntersectCapsule(side, nullptr, nullptr, nullptr, ORIGIN, FORWARD, 4.0f, &best));
    EXPECT_LE(best, 9.0f);
    EXPECT_GE(best, 5.0f);
    side->Release();
}

// The nearest depth at which a cone (slope k, apex at the origin) or a
// capsule (radius r) along +z touches the triangle, found by sampling it.
float SampledContact(const Vec3& a, const Vec3& b, const Vec3& c, bool cone, float size) {
    constexpr int STEPS = 600;
    float nearest = 1e30f;
    for (int i = 0; i <= STEPS; ++i) {
        for (int j = 0; i + j <= STEPS; ++j) {
            const float u = static_cast<float>(i) / STEPS, w = static_cast<float>(j) / STEPS;
            const Vec3 p = {a.x + u * (b.x - a.x) + w * (c.x - a.x), a.y + u * (b.y - a.y) + w * (c.y - a.y),
                            a.z + u * (b.z - a.z) + w * (c.z - a.z)};
            const float reach = cone ? size * p.z : size;
            if ((!cone || p.z > 0) && p.x * p.x + p.y * p.y <= reach * reach)
                nearest = std::fmin(nearest, p.z);
        }
    }
    return nearest;
}

TEST_F(GrGeo, SweptShapesStopAtTheTrianglesNearestPointInsideThem) {
    // Plane z = 10 + x / 2 (+ y / 4 off the axis): a wide triangle meets the
    // shape's rim on its plane; a triangle beside the axis and one edge-on
    // to it are met where an edge crosses the rim, within its span.
    const Vec3 wideA = {-10, -10, 5}, wideB = {0, 10, 10}, wideC = {10, -10, 15};
    const Vec3 sideA = {3, -8, 9.5f}, sideB = {3, 8, 13.5f}, sideC = {9, 0, 14.5f};
    const Vec3 edgeA = {1, 3, 4}, edgeB = {1, -3, 10}, edgeC = {1, 3, 12};
    // Edge-on in x = 1 with one corner on the axis's side: its edge down to
    // the far side leaves the shape (wound both ways); and two triangles that
    // only an edge crosses, climbing or falling through the shape.
    const Vec3 cornerA = {1, 0, 8}, cornerB = {1, 4, 4}, cornerC = {1, 4, 12};
    const Vec3 upA = {1, -4, 6}, upB = {1, 4, 10}, upC = {1, -4, 14};
    const Vec3 downA = {1, -4, 10}, downB = {1, 4, 6}, downC = {1, -4, 14};
    // A long wall 3 beside a narrow cone, which reaches it only at depth 30:
    // its edges run steeper than the cone's side.
    const Vec3 wallA = {3, 0, 1}, wallB = {3, 2, 1}, wallC = {3, 0, 50};
    // Its edge from (1, 3, 4) to (1, 1, 8) runs at the cone's slope 0.5.
    const Vec3 slopeA = {1, 3, 4}, slopeB = {1, 1, 8}, slopeC = {1, 5, 12};
    // Across the axis at depth 10, with an edge 0.5 beside it in x or in y.
    const Vec3 nearXA = {0.5f, -5, 10}, nearXB = {-9, 0, 10}, nearXC = {0.5f, 5, 10};
    const Vec3 nearYA = {5, 0.5f, 10}, nearYB = {0, -9, 10}, nearYC = {-5, 0.5f, 10};
    struct Case {
        const char* name;
        const Vec3 &a, &b, &c;
        bool cone;
        float size;
    };
    const Case cases[] = {
        {"wide cone", wideA, wideB, wideC, true, 0.5f},          // rim point (-4, 0, 8)
        {"wide capsule", wideA, wideB, wideC, false, 2.0f},      // rim point (-2, 0, 9)
        {"side cone", sideA, sideB, sideC, true, 0.5f},
        {"side wide cone", sideA, sideB, sideC, true, 1.0f},
        {"side capsule", sideA, sideB, sideC, false, 4.0f},
        {"side thick capsule", sideA, sideB, sideC, false, 6.0f},
        {"edge-on capsule", edgeA, edgeB, edgeC, false, 2.0f},   // 7 - sqrt(3)
        {"leaving capsule", cornerA, cornerB, cornerC, false, 2.0f},
        {"leaving capsule, other winding", cornerA, cornerC, cornerB, false, 2.0f},
        {"leaving cone", cornerA, cornerB, cornerC, true, 0.5f},
        {"leaving cone, other winding", cornerA, cornerC, cornerB, true, 0.5f},
        {"climbing through a capsule", upA, upB, upC, false, 2.0f},
        {"falling through a capsule", downA, downB, downC, false, 2.0f},
        {"climbing through a cone", upA, upB, upC, true, 0.5f},
        {"falling through a cone", downA, downB, downC, true, 0.5f},
        {"wall beside a narrow cone", wallA, wallB, wallC, true, 0.1f},
        {"wall, other winding", wallA, wallC, wallB, true, 0.1f},
        {"edge at the cone's slope", slopeA, slopeB, slopeC, true, 0.5f},  // 5.2
        {"edge at the cone's slope, other winding", slopeA, slopeC, slopeB, true, 0.5f},
        {"capsule within a triangle's edges (x)", nearXA, nearXB, nearXC, false, 0.25f},
        {"capsule within a triangle's edges (y)", nearYA, nearYB, nearYC, false, 0.25f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const float expected = SampledContact(k.a, k.b, k.c, k.cone, k.size);
        ASSERT_LT(expected, 100.0f);
        CIGrGeoset* g = Triangles({k.a, k.b, k.c});
        float best = 100;
        const uint32_t hit = k.cone ? GrGeosetIntersectCone(g, nullptr, nullptr, nullptr, ORIGIN, FORWARD, k.size, &best)
                                    : GrGeosetIntersectCapsule(g, nullptr, nullptr, nullptr, ORIGIN, FORWARD, k.size,
                                                               &best);
        EXPECT_EQ(1u, hit);
        EXPECT_NEAR(expected, best, 0.1f);
        // A best distance already nearer stays.
        const float nearer = expected - 0.5f;
        best = nearer;
        EXPECT_EQ(0u, k.cone ? GrGeosetIntersectCone(g, nullptr, nullptr, nullptr, ORIGIN, FORWARD, k.size, &best)
                             : GrGeosetIntersectCapsule(g, nullptr, nullptr, nullptr, ORIGIN, FORWARD, k.size, &best));
        EXPECT_FLOAT_NEAR(nearer, best);
        g->Release();
    }
    // A hundredth of the size: a crossing found however small the numbers.
    CIGrGeoset* small = Triangles({{0.01f, 0, 0.08f}, {0.01f, 0.04f, 0.04f}, {0.01f, 0.04f, 0.12f}});
    float best = 1;
    EXPECT_EQ(1u, GrGeosetIntersectCapsule(small, nullptr, nullptr, nullptr, ORIGIN, FORWARD, 0.02f, &best));
    EXPECT_NEAR(0.08f - 0.01f * std::sqrt(3.0f), best, 1e-4f);
    small->Release();
    CIGrGeoset* smallSlope = Triangles({{0.01f, 0.03f, 0.04f}, {0.01f, 0.05f, 0.12f}, {0.01f, 0.01f, 0.08f}});
    best = 1;
    EXPECT_EQ(1u, GrGeosetIntersectCone(smallSlope, nullptr, nullptr, nullptr, ORIGIN, FORWARD, 0.5f, &best));
    EXPECT_NEAR(0.052f, best, 1e-4f);
    smallSlope->Release();
}

TEST_F(GrGeo, SliverTrianglesKeepTheirDepthInsideTheirSpan) {
    // The plane depth of this sliver computed in floats lies far beyond its
    // corners; the result is held to its depth span.
    const Vec3 a = {-0x1.14ba02p+6f, -0x1.1b2c7ep+6f, 0x1.38777p+10f};
    const Vec3 b = {0x1.f2bfe4p+3f, 0x1.fe5e98p+3f, 0x1.9eb1fp+9f};
    const Vec3 c = {-0x1.316a6p+6f, -0x1.3887f8p+6f, 0x1.f6a2fap+9f};
    Vec3 n;
    MathTriangleNormal(&n, a, b, c);
    const float raw = MathDot(n, a) / n.z;
    const float lo = std::fmin(a.z, std::fmin(b.z, c.z)), hi = std::fmax(a.z, std::fmax(b.z, c.z));
    EXPECT_TRUE(raw < lo || raw > hi) << raw;
    CIGrGeoset* sliver = Triangles({a, b, c});
    float best = 5000;
    EXPECT_EQ(1u, GrGeosetIntersectCone(sliver, nullptr, nullptr, nullptr, ORIGIN, FORWARD, 0, &best));
    EXPECT_GE(best, lo);
    EXPECT_LE(best, hi);
    sliver->Release();
}

TEST_F(GrGeo, BoxCollectsCrossingTriangles) {
    // A large triangle through the box with every corner outside it, one
    // wholly outside on a shared side, and one outside but not on one side.
    CIGrGeoset* g = Triangles({{-10, -10, 0}, {0, 10, 0}, {10, -10, 0},
                               {5, 5, 5}, {6, 5, 5}, {5, 6, 5},
                               {3, -4, 0}, {4, 3, 0}, {3.5f, 3.5f, 0}});
    const Mat34 identity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    TFArray<Vec3> out;
    GrGeosetCollectInBox(g, identity, &out);
    ASSERT_EQ(3u, out.Count());
    EXPECT_FLOAT_NEAR(-10.0f, out[0].x);
    // Scaled into box space, the outputs stay in geoset space.
    const Mat34 shrink = {{0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 0.01f, 0}};
    out.SetCount(0);
    GrGeosetCollectInBox(g, shrink, &out);
    EXPECT_EQ(9u, out.Count());
    EXPECT_FLOAT_NEAR(6.0f, out[4].x);
    g->Release();

    // Outside the box on no shared side and with no corner inside: one
    // beside its edge along z, one cutting past its corner (1, 1, 1); and
    // one wholly inside, below 0 on every axis.
    CIGrGeoset* past = Triangles({{3, -0.5f, 0}, {-0.5f, 3, 0}, {1.25f, 1.25f, 5},
                                  {3.5f, 0, 0}, {0, 3.5f, 0}, {0, 0, 3.5f},
                                  {-0.5f, -0.5f, -0.5f}, {-0.2f, -0.9f, -0.5f}, {-0.9f, -0.2f, -0.3f}});
    out.SetCount(0);
    GrGeosetCollectInBox(past, identity, &out);
    ASSERT_EQ(3u, out.Count());
    EXPECT_FLOAT_NEAR(-0.5f, out[0].x);
    // Moved in by 0.6 along the corner's diagonal, the second one reaches it.
    const Mat34 inward = {{1, 0, 0, -0.2f, 0, 1, 0, -0.2f, 0, 0, 1, -0.2f}};
    out.SetCount(0);
    GrGeosetCollectInBox(past, inward, &out);
    ASSERT_EQ(6u, out.Count());
    EXPECT_FLOAT_NEAR(3.5f, out[0].x);
    past->Release();
}

TEST_F(GrGeo, QueriesRefuseANullGeoset) {
    float best = 100;
    EXPECT_DEATH(GrGeosetIntersectCone(nullptr, nullptr, nullptr, nullptr, ORIGIN, FORWARD, 0, &best), "ptr");
    TFArray<Vec3> out;
    EXPECT_DEATH(GrGeosetCollectInBox(nullptr, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}}, &out), "ptr");
}

TEST_F(GrGeo, QueriesUnlockTheBuffersOfAGeosetBeingCreated) {
    CIGrGeoset* g = Triangles({{-1, -1, 5}, {0, 1, 5}, {1, -1, 5}});
    CGrGeosetBuffer* buffers[2] = {g->FirstBuffer(), g->m_index};
    for (CGrGeosetBuffer* buffer : buffers)
        buffer->m_flags &= ~CGrGeosetBuffer::CREATED;
    // A second creation lock of either buffer would stop the program.
    float best = 100;
    EXPECT_EQ(1u, GrGeosetIntersectCone(g, nullptr, nullptr, nullptr, ORIGIN, FORWARD, 0.5f, &best));
    best = 100;
    EXPECT_EQ(1u, GrGeosetIntersectCapsule(g, nullptr, nullptr, nullptr, ORIGIN, FORWARD, 0, &best));
    TFArray<Vec3> out;
    GrGeosetCollectInBox(g, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -5}}, &out);
    EXPECT_EQ(3u, out.Count());
    for (CGrGeosetBuffer* buffer : buffers)
        buffer->MarkCreated();
    g->Release();
}

TEST_F(GrGeo, IndicesBeyondTheVerticesAreSkipped) {
    const float vertices[9] = {-1, -1, 5, 0, 1, 5, 1, -1, 5};
    // One index past the last vertex, one far beyond, and a partial
    // triangle at the end.
    const uint16_t indices[11] = {0, 1, 3, 0, 1, 900, 0, 1, 2, 0, 1};
    CIGrGeoset* g = GrGeosetCreateDefault(3, GR_FVF_POSITION, vertices, 11, indices);
    float best = 100;
    EXPECT_EQ(1u, GrGeosetIntersectCone(g, nullptr, nullptr, nullptr, ORIGIN, FORWARD, 0, &best));
    TFArray<Vec3> out;
    const Mat34 identity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -5}};
    GrGeosetCollectInBox(g, identity, &out);
    EXPECT_EQ(3u, out.Count());
    g->Release();
}

}  // namespace
