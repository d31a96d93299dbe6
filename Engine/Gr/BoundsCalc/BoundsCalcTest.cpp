/*
 * Builds small model blobs in memory, runs the bounds calculation on them and checks the boxes,
 * changed bits and instance extremes it writes back. TestBlob owns the storage and fills groups
 * and runs; GroupedModel and InstancedModel derive from it with fixed scenes. Changed bits
 * accumulate, so a test that looks for a single move first calculates a baseline, then clears the
 * bits, then calculates again.
 */
#include "Engine/Gr/BoundsCalc/BoundsCalc.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

Mat34 Translation(float x, float y, float z) {
    return {{1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z}};
}

Mat34 Scale(float x, float y, float z) {
    return {{x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0}};
}

// A zero-filled model blob laid out as the model layer lays it out.
class TestBlob {
public:
    // All transforms start as identity and all blob memory as zero, so an instance record starts
    // out unchanged.
    TestBlob(uint32_t submodels, uint32_t groups, uint32_t transforms, uint32_t instances)
        : m_transforms(transforms, Translation(0, 0, 0)) {
        const GrModelBlobLayout layout = GrModelGetBlobLayout(submodels, groups, instances);
        // aligned_alloc needs a size that is a multiple of the alignment: 100 bytes become 163 &
        // ~63 = 128.
        const size_t bytes = (layout.total + 63) & ~size_t(63);
        m_data = static_cast<uint8_t*>(std::aligned_alloc(64, bytes));
        std::memset(m_data, 0, bytes);
        blob.data = m_data;
        // Points into the vector, so tests may overwrite its elements but must not resize it.
        blob.worldTransforms = m_transforms.data();
        blob.counts = {static_cast<uint16_t>(transforms), static_cast<uint16_t>(submodels),
                       static_cast<uint16_t>(groups), static_cast<uint16_t>(instances)};
        // The blob holds a pointer to the record besides the record itself; without instances that
        // pointer stays zero.
        if (instances) {
            auto* record = reinterpret_cast<GrModelInstanceData*>(m_data + layout.instanceData);
            *reinterpret_cast<GrModelInstanceData**>(m_data + layout.instancePointer) = record;
            record->instanceCount = instances;
            record->matrices = reinterpret_cast<Mat34*>(m_data + layout.instanceMatrices);
        }
    }
    ~TestBlob() { std::free(m_data); }
    TestBlob(const TestBlob&) = delete;
    TestBlob& operator=(const TestBlob&) = delete;

    GrModelBlobView View() const { return GrModelGetBlobView(blob); }
    // The world-space bit is only ever set: a later call with worldSpace false replaces the box
    // and index but leaves an earlier bit in place.
    void Group(uint32_t g, const BoundsBox& box, uint32_t transform, bool worldSpace = false) {
        const GrModelBlobView v = View();
        BoundsPack(box, &v.packed[g]);
        v.transformIndex[g] = transform;
        if (worldSpace)
            v.worldSpace[g / 32] |= 1u << (g % 32);
    }
    void Run(uint32_t submodel, uint16_t first, uint16_t count) { View().boundsLookup[submodel] = {first, count}; }
    void ClearChanged() {
        const GrModelBlobView v = View();
        std::memset(v.changed, 0, v.layout.changedSize * sizeof(uint32_t));
    }

    GrModelBlob blob = {};
    std::vector<Mat34> m_transforms;

private:
    uint8_t* m_data = nullptr;
};

void ExpectBox(const BoundsBox& box, const Vec3& center, const Vec3& extent) {
    EXPECT_FLOAT_NEAR(center.x, box.center.x);
    EXPECT_FLOAT_NEAR(center.y, box.center.y);
    EXPECT_FLOAT_NEAR(center.z, box.center.z);
    EXPECT_FLOAT_NEAR(extent.x, box.extent.x);
    EXPECT_FLOAT_NEAR(extent.y, box.extent.y);
    EXPECT_FLOAT_NEAR(extent.z, box.extent.z);
}

constexpr BoundsBox Box(float cx, float cy, float cz, float ex, float ey, float ez) {
    return {{cx, cy, cz, 1}, {ex, ey, ez, 0}};
}

// 34 submodels over 70 groups, so bits and groups reach later words.
// Submodels 0-32 share groups 0-68: boxes placed by transform 1 and two
// world-space boxes (groups 32 and 63) that name transform 1 but stay where
// they are, each the lowest on one axis. Submodel 33 is group 69, placed by
// transform 0.
struct GroupedModel : TestBlob {
    GroupedModel() : TestBlob(34, 70, 2, 0) {
        m_transforms[1] = Translation(10, 10, 10);
        for (uint32_t g = 0; g < 69; ++g)
            Group(g, Box(0, 0, 0, 1, 2, 3), 1);
        // Groups 32 and 63 are the first and last bits of world-space word 1, so a wrong word or
        // shift shows up in the boxes.
        Group(32, Box(-20, 0, 0, 1, 1, 1), 1, true);
        Group(63, Box(0, -20, 0, 1, 1, 1), 1, true);
        Group(69, Box(0, 0, 4, 1, 2, 3), 0);
        for (uint32_t i = 0; i < 33; ++i)
            Run(i, 0, 69);
        Run(33, 69, 1);
    }
};

TEST(BoundsCalc, GroupsArePlacedGrownIntoSubmodelsAndTheModel) {
    GroupedModel m;
    BoundsCalcModel(m.blob);
    const GrModelBlobView v = m.View();
    // The transformed boxes span x 9 to 11, y 8 to 12 and z 7 to 13. Group 32 lowers x to -21,
    // group 63 lowers y to -21, and both lower z to -1. On x that gives -21 to 11: centre -5,
    // extent 16.
    for (uint32_t i = 0; i < 33; ++i)
        ExpectBox(v.submodelBounds[i], {-5, -4.5f, 6}, {16, 16.5f, 7});
    ExpectBox(v.submodelBounds[33], {0, 0, 4}, {1, 2, 3});
    ExpectBox(*v.modelBounds, {-5, -4.5f, 6}, {16, 16.5f, 7});
    EXPECT_EQ(0xFFFFFFFFu, v.changed[0]);
    EXPECT_EQ(3u, v.changed[1]);

    // Nothing moved: no changed bit.
    m.ClearChanged();
    BoundsCalcModel(m.blob);
    EXPECT_EQ(0u, v.changed[0]);
    EXPECT_EQ(0u, v.changed[1]);
}

TEST(BoundsCalc, AMoveOfOneCoordinateSetsOnlyThatSubmodelsBit) {
    // Expected boxes start from group 69, centre (0, 0, 4) and extent (1, 2, 3). Doubling z moves
    // the centre to 8 and the extent to 6, so the extent alone is tested after the loop.
    const struct {
        Mat34 transform;
        Vec3 center, extent;
    } cases[] = {
        {Translation(1, 0, 0), {1, 0, 4}, {1, 2, 3}}, {Translation(0, 1, 0), {0, 1, 4}, {1, 2, 3}},
        {Translation(0, 0, 1), {0, 0, 5}, {1, 2, 3}}, {Scale(2, 1, 1), {0, 0, 4}, {2, 2, 3}},
        {Scale(1, 2, 1), {0, 0, 4}, {1, 4, 3}},       {Scale(1, 1, 2), {0, 0, 8}, {1, 2, 6}},
    };
    GroupedModel m;
    const GrModelBlobView v = m.View();
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        // Back to identity for a baseline run, so the bits compare against the unmoved box and not
        // against the previous case.
        m.m_transforms[0] = Translation(0, 0, 0);
        BoundsCalcModel(m.blob);
        m.ClearChanged();
        m.m_transforms[0] = c.transform;
        BoundsCalcModel(m.blob);
        ExpectBox(v.submodelBounds[33], c.center, c.extent);
        EXPECT_EQ(0u, v.changed[0]);
        // Submodel 33 is bit 1 of word 1; bit 0, submodel 32, must stay clear.
        EXPECT_EQ(2u, v.changed[1]);
    }
    // A scale that only changes the extent's z, around a centred box.
    m.Group(69, Box(0, 0, 0, 1, 2, 3), 0);
    m.m_transforms[0] = Translation(0, 0, 0);
    BoundsCalcModel(m.blob);
    m.ClearChanged();
    m.m_transforms[0] = Scale(1, 1, 2);
    BoundsCalcModel(m.blob);
    ExpectBox(v.submodelBounds[33], {0, 0, 0}, {1, 2, 6});
    EXPECT_EQ(2u, v.changed[1]);
}

// Two submodels at [9, 11]^3 and [13, 15] x [9, 11]^2, two instances moved
// by +100 x and +200 y: no box holds the origin.
struct InstancedModel : TestBlob {
    InstancedModel() : TestBlob(2, 2, 1, 2) {
        Group(0, Box(10, 10, 10, 1, 1, 1), 0);
        Group(1, Box(14, 10, 10, 1, 1, 1), 0);
        Run(0, 0, 1);
        Run(1, 1, 1);
        GrModelInstanceData* record = View().instance;
        record->matrices[0] = Translation(100, 0, 0);
        record->matrices[1] = Translation(0, 200, 0);
    }
    void Stored(const Vec3& lo, const Vec3& hi) {
        GrModelInstanceData* record = View().instance;
        for (int a = 0; a < 3; ++a) {
            record->worldMin[a] = (&lo.x)[a];
            record->worldMax[a] = (&hi.x)[a];
        }
    }
};

void ExpectStored(const GrModelInstanceData* record, const Vec3& lo, const Vec3& hi) {
    for (int a = 0; a < 3; ++a) {
        EXPECT_FLOAT_NEAR((&lo.x)[a], record->worldMin[a]) << a;
        EXPECT_FLOAT_NEAR((&hi.x)[a], record->worldMax[a]) << a;
    }
}

TEST(BoundsCalc, ChangedInstancesGrowFromTheSubmodelsSoFar) {
    InstancedModel m;
    const GrModelBlobView v = m.View();
    v.instance->changed = 1;
    // A stale stored box is not a starting point once the instances changed.
    m.Stored({-1000, -1000, -1000}, {1000, 1000, 1000});
    BoundsCalcModel(m.blob);
    // Instance 0 puts the first box at x 109 to 111; instance 1 leaves x at 9 to 11 and moves y to
    // 209 to 211. The union on x is 9 to 111: centre 60, extent 51.
    ExpectBox(v.submodelBounds[0], {60, 110, 10}, {51, 101, 1});
    // Grows from both submodels, x 9 to 15, so the instances reach x 115: centre 62, extent 53.
    ExpectBox(v.submodelBounds[1], {62, 110, 10}, {53, 101, 1});
    ExpectBox(*v.modelBounds, {62, 110, 10}, {53, 101, 1});
    ExpectStored(v.instance, {9, 9, 9}, {115, 211, 11});
    EXPECT_EQ(3u, v.changed[0]);
}

TEST(BoundsCalc, UnchangedInstancesKeepTheirStoredBox) {
    InstancedModel m;
    const GrModelBlobView v = m.View();
    // The zero-filled record counts as unchanged, so the groups around x 10 and 14 must leave no
    // trace in the results.
    m.Stored({-2, -3, -4}, {2, 3, 6});
    BoundsCalcModel(m.blob);
    ExpectBox(v.submodelBounds[0], {0, 0, 1}, {2, 3, 5});
    ExpectBox(v.submodelBounds[1], {0, 0, 1}, {2, 3, 5});
    ExpectBox(*v.modelBounds, {0, 0, 1}, {2, 3, 5});
    ExpectStored(v.instance, {-2, -3, -4}, {2, 3, 6});
}

TEST(BoundsCalc, BadRunsAndTransformIndicesAssert) {
    GroupedModel m;
    // 69 + 2 = 71 exceeds the 70 groups. The run is restored afterwards so that the second check
    // meets only the bad transform index: 2, with two transforms.
    m.Run(33, 69, 2);
    EXPECT_DEATH(BoundsCalcModel(m.blob), "groupTerm <= groupCount");
    m.Run(33, 69, 1);
    m.Group(69, Box(0, 0, 0, 1, 1, 1), 2);
    EXPECT_DEATH(BoundsCalcModel(m.blob), "worldMatrixIndex < transformCount");
}

TEST(BoundsCalc, AChunkComputesTheModelsOfItsPassSet) {
    auto chunk = std::make_unique<GrModelChunk>();
    std::memset(chunk->passSet, 0, sizeof(chunk->passSet));
    std::vector<std::unique_ptr<TestBlob>> blobs;
    for (uint32_t slot : {0u, 3u, 5u, 40u}) {
        blobs.push_back(std::make_unique<TestBlob>(1, 1, 1, 0));
        blobs.back()->Group(0, Box(static_cast<float>(slot + 1), 0, 0, 1, 1, 1), 0);
        blobs.back()->Run(0, 0, 1);
        // The chunk gets a copy of the blob record that points at the same storage, so results can
        // be read through the owner.
        chunk->blobs[slot] = blobs.back()->blob;
    }
    // Slot 5 has a blob but no pass bit, slot 7 a bit but no blob, and slot 40 reaches the second
    // word.
    chunk->blobs[7] = {};
    for (uint32_t slot : {0u, 3u, 7u, 40u})
        chunk->passSet[slot / 32] |= 1u << (slot % 32);
    BoundsCalcChunk(chunk.get());
    // Entry 2 belongs to slot 5, which is not calculated and keeps its zero-filled box; the others
    // have centre slot + 1.
    const float expected[] = {1, 4, 0, 41};
    for (size_t i = 0; i < blobs.size(); ++i)
        EXPECT_FLOAT_NEAR(expected[i], blobs[i]->View().modelBounds->center.x) << i;
    EXPECT_FLOAT_NEAR(0.0f, blobs[2]->View().modelBounds->extent.x);
    EXPECT_FLOAT_NEAR(1.0f, blobs[3]->View().modelBounds->extent.x);
}

}  // namespace
