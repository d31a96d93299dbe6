/*
 * Checks the bounds, group tables, ids, locks and output of dynasets, using application dynasets
 * as the concrete kind. Most tests create one, change it through the free functions and then read
 * its fields directly, and they release what they made so that its id returns to the shared pool.
 * Results that a call must write are first set to a value it would not produce, such as 7 or 9, so
 * that an untouched result shows up. Broken preconditions are tested as deaths, which run in a
 * child process and leave the parent's dynaset as it was.
 */
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"

#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Position alone: three floats a vertex, with no group, so Output to the same format is a plain
// copy.
constexpr uint32_t FVF = GR_FVF_POSITION;

TEST(GrDynaset, BoundsAreClampedAndRefusedOutsideTheWorld) {
    CIGrAppDynaset* dynaset = GrAppDynasetCreate(FVF, 0);
    struct Seen {
        uint32_t calls;
        uint32_t submodel;
        BoundsVec4 extent;
    } seen = {};
    GrDynasetSetBoundsCallback(
        dynaset,
        [](uint32_t submodel, const BoundsVec4&, const BoundsVec4& extent, void* user, uint32_t) {
            Seen* s = static_cast<Seen*>(user);
            ++s->calls;
            s->submodel = submodel;
            s->extent = extent;
        },
        &seen, 3);
    // Each half size is raised to at least 1: 0.5 and 0 become 1, while 2 stays. The w of the
    // extent comes out as 1 as well.
    GrDynasetSetBounds(dynaset, {1, 2, 3, 0}, {0.5f, 0, 2, 0}, 0);
    EXPECT_FLOAT_NEAR(1.0f, dynaset->m_extent.x);
    EXPECT_FLOAT_NEAR(1.0f, dynaset->m_extent.y);
    EXPECT_FLOAT_NEAR(2.0f, dynaset->m_extent.z);
    EXPECT_FLOAT_NEAR(1.0f, dynaset->m_extent.w);
    EXPECT_EQ(1u, seen.calls);
    EXPECT_EQ(3u, seen.submodel);
    EXPECT_FLOAT_NEAR(2.0f, seen.extent.z);
    {
        CGrLogCapture log;
        // The center lies beyond the limit of 1000000, so the box is replaced by center 0 and
        // extent 1 and the refusal is logged.
        GrDynasetSetBounds(dynaset, {2000000, 0, 0, 0}, {5, 5, 5, 0}, 1);
        EXPECT_TRUE(log.Logged("Invalid dynaset (of type 1) bounds (world space=true)"));
    }
    EXPECT_FLOAT_NEAR(0.0f, dynaset->m_center.x);
    EXPECT_FLOAT_NEAR(1.0f, dynaset->m_extent.x);
    // The limits themselves are inside.
    for (const float limit : {1000000.0f, -1000000.0f}) {
        CGrLogCapture log;
        GrDynasetSetBounds(dynaset, {limit, limit, limit, 0}, {1000000.0f, 1000000.0f, 1000000.0f, 0}, 0);
        EXPECT_FALSE(log.Logged("Invalid dynaset")) << limit;
        EXPECT_FLOAT_NEAR(limit, dynaset->m_center.z);
        EXPECT_FLOAT_NEAR(1000000.0f, dynaset->m_extent.x);
    }
    // NaN is out of range too.
    GrDynasetSetBounds(dynaset, {0, 0, 0, 0}, {std::nanf(""), 5, 5, 0}, 0);
    // Only x was NaN, yet y is 1 and not 5: the whole box is refused, not the one axis.
    EXPECT_FLOAT_NEAR(1.0f, dynaset->m_extent.y);
    // The middle of 0 and 10 is 5, and half of 4 is 2. Half of 0.5 is 0.25, which is raised to the
    // minimum of 1.
    GrDynasetSetBoundsMinMax(dynaset, {0, 0, 0}, {10, 4, 0.5f}, 0);
    EXPECT_FLOAT_NEAR(5.0f, dynaset->m_center.x);
    EXPECT_FLOAT_NEAR(2.0f, dynaset->m_extent.y);
    EXPECT_FLOAT_NEAR(1.0f, dynaset->m_extent.z);
    GrDynasetSetBoundsCallback(dynaset, nullptr, nullptr, 0);
    // With the callback removed, the count must stay put while the bounds are cleared.
    const uint32_t calls = seen.calls;
    GrDynasetClearBounds(dynaset);
    EXPECT_EQ(calls, seen.calls);
    // Cleared bounds are marked as world space, although the last box was set with 0.
    EXPECT_EQ(1u, dynaset->m_worldSpace);
    EXPECT_FLOAT_NEAR(1.0f, dynaset->m_extent.z);
    dynaset->Release();
}

// Corners give the middle and the half size in every axis; the flag is
// stored as 0 or 1 and handed to the callback as given.
TEST(GrDynaset, CornersGiveTheMiddleAndHalfTheSize) {
    CIGrAppDynaset* dynaset = GrAppDynasetCreate(FVF, 0);
    // Neither 0 nor 1, so the first check proves that the callback ran.
    uint32_t seenWorld = 7;
    GrDynasetSetBoundsCallback(
        dynaset,
        [](uint32_t, const BoundsVec4&, const BoundsVec4&, void* user, uint32_t worldSpace) {
            *static_cast<uint32_t*>(user) = worldSpace;
        },
        &seenWorld, 0);
    GrDynasetSetBoundsMinMax(dynaset, {-4, 2, 10}, {6, 14, 40}, 1);
    EXPECT_EQ(1u, dynaset->m_worldSpace);
    EXPECT_EQ(1u, seenWorld);
    GrDynasetSetBoundsMinMax(dynaset, {-4, 2, 10}, {6, 14, 40}, 0);
    EXPECT_EQ(0u, dynaset->m_worldSpace);
    EXPECT_EQ(0u, seenWorld);
    // For x, the middle of -4 and 6 is 1 and half the distance is 5; y gives 8 and 6, z gives 25
    // and 15.
    const float center[4] = {1, 8, 25, 0};
    const float extent[4] = {5, 6, 15, 1};
    // The loop reads x, y, z and w as four consecutive floats.
    const float* gotCenter = &dynaset->m_center.x;
    const float* gotExtent = &dynaset->m_extent.x;
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_NEAR(center[i], gotCenter[i]) << i;
        EXPECT_FLOAT_NEAR(extent[i], gotExtent[i]) << i;
    }
    dynaset->Release();
}

TEST(GrDynaset, GroupsAndTransformCount) {
    const uint32_t indices[3] = {4, 0, 2};
    // A group count of 0 with three indices makes one group per index, each with one transform.
    // The transform count is the highest index plus one, here 4 + 1 = 5.
    CIGrAppDynaset* a = GrAppDynasetCreateGroups(FVF, 0, nullptr, 3, indices, GR_APP_DYNASET_CATEGORY);
    EXPECT_EQ(3u, a->m_groupCount);
    EXPECT_EQ(5u, a->m_transformCount);
    EXPECT_EQ(1u, a->m_groupTransformCount[2]);
    EXPECT_EQ(GR_DYNASET_TYPE_APP, a->GetDynasetType());
    const uint32_t counts[2] = {2, 3};
    // Without indices the table still has one entry per group, each 0, so the transform count is
    // 1.
    CIGrAppDynaset* b = GrAppDynasetCreateGroups(FVF, 2, counts, 0, nullptr, GR_APP_DYNASET_CATEGORY);
    EXPECT_EQ(2u, b->m_groupTransformCount[0]);
    EXPECT_EQ(3u, b->m_groupTransformCount[1]);
    EXPECT_EQ(2u, b->m_transformIndex.Count());
    EXPECT_EQ(1u, b->m_transformCount);
    // More groups than given indices: the rest of the table is 0.
    const uint32_t one[1] = {4};
    CIGrAppDynaset* f = GrAppDynasetCreateGroups(FVF, 3, nullptr, 1, one, GR_APP_DYNASET_CATEGORY);
    ASSERT_EQ(3u, f->m_transformIndex.Count());
    EXPECT_EQ(4u, f->m_transformIndex[0]);
    EXPECT_EQ(0u, f->m_transformIndex[1]);
    EXPECT_EQ(0u, f->m_transformIndex[2]);
    EXPECT_EQ(5u, f->m_transformCount);
    f->Release();
    CIGrAppDynaset* c = GrAppDynasetCreate(FVF, 6);
    // A single transform index of 6 needs transforms 0 to 6, which makes 7.
    EXPECT_EQ(7u, c->m_transformCount);
    // Ids are reused last freed first.
    const uint16_t idA = a->m_data->id;
    const uint16_t idB = b->m_data->id;
    // The release order matters: b is freed last, so its id is the first to come back, and then
    // that of a.
    a->Release();
    b->Release();
    CIGrAppDynaset* d = GrAppDynasetCreateEx(FVF, 0, 48);
    EXPECT_EQ(idB, d->m_data->id);
    // 48 is not a power of two; its highest bit is 32, and 32 is 2 to the 5th.
    EXPECT_EQ(5u, d->m_data->alignment);
    CIGrAppDynaset* e = GrAppDynasetCreate(FVF, 0);
    EXPECT_EQ(idA, e->m_data->id);
    c->Release();
    d->Release();
    e->Release();
}

TEST(GrDynasetDeathTest, AGroupWithoutTransformsStops) {
    // The second group has a count of 0, which is what stops the creation.
    const uint32_t counts[2] = {2, 0};
    EXPECT_DEATH(GrAppDynasetCreateGroups(FVF, 2, counts, 0, nullptr, GR_APP_DYNASET_CATEGORY),
                 "m_groupTransformCount\\[group\\]");
}

TEST(GrDynaset, LockKeepsTheFirstVerticesAndOutputCopies) {
    CIGrAppDynaset* dynaset = GrAppDynasetCreate(FVF, 0);
    const uint32_t stride = GrFvfCalcStride(FVF);
    // The first lock allocates: two vertices of three floats, filled below with 0 to 5.
    float* v = static_cast<float*>(GrAppDynasetLockVertices(dynaset, 2));
    for (uint32_t i = 0; i < 6; ++i)
        v[i] = static_cast<float>(i);
    // The second lock is tried in the child process, so the parent still holds exactly one lock
    // and can unlock it next.
    EXPECT_DEATH(GrAppDynasetLockVertices(dynaset, 2), "VERTICES_LOCKED");
    GrAppDynasetUnlockVertices(dynaset, {0, 0, 0}, {5, 5, 5});
    // The same count gives the same array; a larger one keeps the start.
    EXPECT_EQ(v, GrAppDynasetLockVertices(dynaset, 2));
    GrAppDynasetUnlockVertices(dynaset, {0, 0, 0}, {5, 5, 5});
    float* grown = static_cast<float*>(GrAppDynasetLockVertices(dynaset, 4));
    // The last float of the two old vertices; the floats from 6 on are new and unset.
    EXPECT_FLOAT_NEAR(5.0f, grown[5]);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(grown) % 16);
    GrAppDynasetUnlockVertices(dynaset, {0, 0, 0}, {5, 5, 5});
    float* shrunk = static_cast<float*>(GrAppDynasetLockVertices(dynaset, 1));
    // Shrinking to one vertex leaves 0, 1 and 2.
    EXPECT_FLOAT_NEAR(2.0f, shrunk[2]);
    GrAppDynasetUnlockVertices(dynaset, {0, 0, 0}, {5, 5, 5});

    const uint16_t indices[3] = {0, 0, 0};
    GrAppDynasetSetIndices(dynaset, 3, indices);
    EXPECT_EQ(3u, dynaset->GetIndexCount());
    float out[3] = {};
    uint16_t outIndices[3] = {9, 9, 9};
    uint32_t converted = 7;
    const GrDynasetConvertArgs args = {};
    // The counts match what is held, so the locks inside Output keep the arrays in place and
    // shrunk stays valid for the comparison below.
    dynaset->Output(1, out, FVF, 3, outIndices, args, &converted);
    EXPECT_EQ(0, memcmp(shrunk, out, stride));
    EXPECT_EQ(0u, outIndices[2]);
    EXPECT_EQ(0u, converted);
    // Output has given back both locks it took.
    EXPECT_EQ(0u, dynaset->m_data->flags);
    // The formats differ, but the dynaset has no group to lose.
    EXPECT_EQ(0u, dynaset->NeedsConversion(FVF | GR_FVF_NORMAL));
    // With a count of 0 the source is not read, so null is accepted.
    GrAppDynasetSetIndices(dynaset, 0, nullptr);
    EXPECT_EQ(0u, dynaset->GetIndexCount());
    EXPECT_EQ(nullptr, dynaset->m_data->indices);
    GrAppDynasetSetVertices(dynaset, 0, {0, 0, 0}, {0, 0, 0}, nullptr);
    EXPECT_EQ(0u, dynaset->GetVertexCount());
    dynaset->Release();
}

// Output into another format converts; from a grouped format into one
// without a group it applies the group's transform and says so.
TEST(GrDynaset, OutputConvertsAndReportsAppliedTransforms) {
    constexpr uint32_t GROUPED = FVF | GR_FVF_GROUP;
    CIGrAppDynaset* dynaset = GrAppDynasetCreate(GROUPED, 0);
    struct Vertex {
        float x, y, z;
        uint8_t group[4];
    };
    static_assert(sizeof(Vertex) == 16, "Vertex");
    ASSERT_EQ(sizeof(Vertex), GrFvfCalcStride(GROUPED));
    // The first vertex is in group 1 and the second in group 0, so one is moved and the other is
    // not.
    const Vertex source[2] = {{1, 2, 3, {1, 0, 0, 0}}, {4, 5, 6, {0, 0, 0, 0}}};
    GrAppDynasetSetVertices(dynaset, 2, {0, 0, 0}, {6, 6, 6}, source);
    Mat34 matrices[2] = {};
    // Entries 0, 5 and 10 are the diagonal of a 3 by 4 matrix and 3, 7 and 11 its last column.
    // Matrix 0 stays the identity, and matrix 1 moves by 10, 20 and 30.
    for (Mat34& m : matrices)
        m.m[0] = m.m[5] = m.m[10] = 1.0f;
    matrices[1].m[3] = 10.0f;
    matrices[1].m[7] = 20.0f;
    matrices[1].m[11] = 30.0f;
    const uint32_t table[2] = {0, 1};
    const GrDynasetConvertArgs args = {nullptr, table, matrices, 0};

    float moved[6] = {};
    uint32_t converted = 7;
    dynaset->Output(2, moved, FVF, 0, nullptr, args, &converted);
    EXPECT_EQ(1u, converted);
    // Group 1 leads through table entry 1 to matrix 1: 1 + 10, 2 + 20, 3 + 30. Group 0 leads to
    // the identity, which keeps 4, 5 and 6.
    const float expected[6] = {11, 22, 33, 4, 5, 6};
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_NEAR(expected[i], moved[i]) << i;

    // Into another format that keeps the group: converted, not transformed.
    constexpr uint32_t WITH_NORMAL = GROUPED | GR_FVF_NORMAL;
    std::vector<uint8_t> kept(2 * GrFvfCalcStride(WITH_NORMAL));
    converted = 7;
    dynaset->Output(2, kept.data(), WITH_NORMAL, 0, nullptr, args, &converted);
    EXPECT_EQ(0u, converted);
    // The position comes first in the vertex; it is copied out because the buffer is made of
    // bytes.
    float first[3];
    memcpy(first, kept.data(), sizeof(first));
    EXPECT_FLOAT_NEAR(1.0f, first[0]);
    // Still 3, where the transform would have given 33.
    EXPECT_FLOAT_NEAR(3.0f, first[2]);
    EXPECT_EQ(0u, dynaset->m_data->flags);
    dynaset->Release();
}

// Growing the index array keeps the first indices; the vertex array takes
// the alignment the dynaset was made with.
TEST(GrDynaset, GrownIndicesKeepTheStartAndVerticesTheirAlignment) {
    // 256 bytes is stored as the exponent 8. Indices keep their own alignment of 16.
    CIGrAppDynaset* dynaset = GrAppDynasetCreateEx(FVF, 0, 256);
    const uint16_t three[3] = {7, 8, 9};
    GrAppDynasetSetIndices(dynaset, 3, three);
    uint16_t* grown = GrAppDynasetLockIndices(dynaset, 5);
    EXPECT_EQ(5u, dynaset->GetIndexCount());
    EXPECT_EQ(7u, grown[0]);
    EXPECT_EQ(9u, grown[2]);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(grown) % 16);
    // Growing from 3 to 5 leaves the two new elements unwritten, so they are filled before use.
    grown[3] = grown[4] = 0;
    GrAppDynasetUnlockIndices(dynaset);
    void* vertices = GrAppDynasetLockVertices(dynaset, 3);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(vertices) % 256);
    memset(vertices, 0, 3 * GrFvfCalcStride(FVF));
    GrAppDynasetUnlockVertices(dynaset, {0, 0, 0}, {1, 1, 1});

    // The output asks for the counts the dynaset holds.
    std::vector<uint8_t> out(3 * GrFvfCalcStride(FVF));
    uint16_t outIndices[4] = {};
    uint32_t converted = 0;
    const GrDynasetConvertArgs args = {};
    // Three vertices match, so the vertex check passes and the index count of 4 against the 5 held
    // is what stops it.
    EXPECT_DEATH(dynaset->Output(3, out.data(), FVF, 4, outIndices, args, &converted),
                 "indexCount == m_data->indexCount");
    EXPECT_DEATH(dynaset->Output(2, out.data(), FVF, 0, nullptr, args, &converted),
                 "vertexCount == m_data->vertexCount");
    dynaset->Release();
}

// Ids are 16 bits: the one after the last stops the program rather than
// handing out an id in use.
TEST(GrDynasetDeathTest, IdsStopAtTheirSixteenBits) {
    // Earlier tests may have left freed ids, and those are used up first. With 0x10000 dynasets
    // alive every id is taken, so the last one made holds 0xffff and the next finds neither a
    // freed id nor a new one.
    std::vector<CIGrAppDynaset*> all;
    for (uint32_t i = 0; i < 0x10000; ++i)
        all.push_back(GrAppDynasetCreate(FVF, 0));
    EXPECT_EQ(0xffffu, all.back()->m_data->id);
    EXPECT_DEATH(GrAppDynasetCreate(FVF, 0), "s_nextId");
    for (CIGrAppDynaset* dynaset : all)
        dynaset->Release();
}

// Only the loss of the group counts: adding a normal while keeping the group gives 0.
TEST(GrDynaset, GroupedFormatNeedsConversionOnlyToAnUngroupedOne) {
    CIGrAppDynaset* dynaset = GrAppDynasetCreate(FVF | GR_FVF_GROUP, 0);
    EXPECT_EQ(1u, dynaset->NeedsConversion(FVF));
    EXPECT_EQ(0u, dynaset->NeedsConversion(FVF | GR_FVF_GROUP));
    EXPECT_EQ(0u, dynaset->NeedsConversion(FVF | GR_FVF_GROUP | GR_FVF_NORMAL));
    dynaset->Release();
}

}  // namespace
