/*
 * Drives models, submodels, compute objects and scenes through a test device, then checks what
 * they leave in submodel records, occlusion objects, sort lists and counters. Most tests share a
 * fixture holding one projection, one cube geoset and one material. A typical test creates a
 * model, places it through the world transform, calls GrUpdateModels so the dirty model gets its
 * world bounds, and then queues, intersects or reads it. Counters run on across calls, so tests
 * take a reading first and compare the difference. Objects are reference counted, and the tests
 * release what they create.
 */
#include "Engine/Gr/GrModel.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dev/GrDevUmbra.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrDrawTestSupport.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Gr/Model/GrSubmodelRenderData.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A device, a unit-cube geoset (12 triangles around the origin, 2 units a
// side), a ready material and a centred perspective looking along +z.
class GrModelF : public ::testing::Test {
protected:
    // The reset comes first because the transform state is global and could carry over from an
    // earlier test. The far distance of 100 feeds later numbers: a group at depth 7 is expected to
    // read as 0.07.
    void SetUp() override {
        GrTransResetForTest();
        GrTransPerspective(GR_TRANSFORM_PROJECTION, {-100, -100, 100, 100}, 0.1f, 100);
        m_geoset = GrTest::NewCubeGeoset();
        m_material = Material(1);
    }
    // Runs before the fixture's members are destroyed, so the device and the log capture still
    // exist while these references are dropped.
    void TearDown() override {
        m_geoset->Release();
        m_material->Release();
    }

    // A material file without textures, drawn at the sort order.
    static CIGrMaterial* Material(uint32_t sortOrder, uint32_t flags = 0) {
        return GrTest::NewPlainMaterial(sortOrder, flags);
    }
    // Asks the material itself, so a test can compare the id a submodel stored with the one its
    // material reports.
    static uint32_t ShaderIdOf(CIGrMaterial* material) {
        GrMaterialDrawInfo info;
        GrMaterialGetDrawInfo(material, &info);
        return info.shaderId;
    }

    // All submodels share the fixture's geoset and material. The reserve sets how many transforms
    // the model holds: 4 gives four, while 0 still gives one.
    CIGrModel* Model(uint32_t count = 1, uint32_t reserve = 0) {
        std::vector<CIGrIdObject*> geometries(count, m_geoset);
        std::vector<CIGrMaterial*> materials(count, m_material);
        return GrModelCreate(count, geometries.data(), materials.data(), reserve, nullptr, nullptr);
    }

    // Places the world transform at a translation.
    static void PlaceAt(CIGrModel* model, const Vec3& at) {
        // Starting from identity makes each placement absolute: going to x 10 and then to x 20
        // ends at 20, not at 30.
        GrTransIdentity(GR_TRANSFORM_WORLD);
        GrTransTranslate(GR_TRANSFORM_WORLD, at);
        // Only stores transform 0 and leaves the model dirty; the world bounds follow at the next
        // GrUpdateModels or bounds pass.
        GrModelSetWorldTransform(model, 0);
    }

    bool Logged(const char* text) const { return m_log.Logged(text); }

    CGrTestDevice m_device;
    CGrLogCapture m_log;
    CIGrGeoset* m_geoset = nullptr;
    CIGrMaterial* m_material = nullptr;
};

TEST_F(GrModelF, CreationDefaults) {
    // The second submodel starts disabled, which is why its info word is expected to be 0 while
    // the first has bit 31 set.
    const uint32_t enables[2] = {1, 0};
    const uint8_t colours[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    CIGrIdObject* geometries[2] = {m_geoset, m_geoset};
    CIGrMaterial* materials[2] = {m_material, m_material};
    CIGrModel* model = GrModelCreate(2, geometries, materials, 0, enables, colours);
    EXPECT_EQ(DDI_ID_MODEL, model->GetIdKind());
    EXPECT_EQ(2u, GrModelGetSubmodelCount(model));
    const GrSubmodel& a = model->m_submodel[0];
    const GrSubmodel& b = model->m_submodel[1];
    EXPECT_EQ(GR_SUBMODEL_TYPE_GEOSET, a.type);
    // Bit 31 is the enable bit and the low byte holds the pass flags, all set at creation. The
    // light flags sit in bits 8 to 15 and start at 0.
    EXPECT_EQ(0x800000FFu, a.info);
    EXPECT_EQ(0u, b.info);
    // All ones stands until the model is queued, which writes the id of the frustum.
    EXPECT_EQ(0xFFFFFFFFu, a.frustumId);
    EXPECT_EQ(model->GetId(), b.modelId);
    EXPECT_EQ(1u, b.index);
    EXPECT_EQ(ShaderIdOf(m_material), a.shaderId);
    uint8_t colour[4];
    GrSubmodelRenderDataGetColour(b.renderData, colour);
    // 8 is the fourth byte of the second colour row, so each submodel took its own row.
    EXPECT_EQ(8, colour[3]);
    uint32_t low, high;
    GrSubmodelRenderDataGetShaderKey(a.renderData, &low, &high);
    EXPECT_EQ(0x2CC22u, low);
    EXPECT_EQ(0u, high);
    // Property 8 follows the sort order (1 < 5); the user pointer is the record.
    EXPECT_EQ(1u, GrDevGetObjectProperty(a.occlusion, GR_OCCLUSION_PROP_8));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&a), a.occlusion->user);
    // A new model is dirty before anything is set on it, so its first bounds pass computes it.
    EXPECT_TRUE(GrModelIsDirty(model));
    EXPECT_EQ(1u, GrModelAreMaterialsReady(model));
    // Readiness is asked of the material at each call and not remembered by the model, so flipping
    // this member changes the answer at once. It is set back because the fixture's material is
    // shared.
    m_material->m_valid = false;
    EXPECT_EQ(0u, GrModelAreMaterialsReady(model));
    m_material->m_valid = true;
    model->Release();
}

TEST_F(GrModelF, ChunksOpenAndCloseWithTheirModels) {
    const uint32_t before = GrModelGetChunkCount();
    GrModelBoundsBegin();
    GrModelBoundsEnd();
    std::vector<CIGrModel*> models;
    // One model more than a chunk holds, so starting from no chunks the last one opens a second
    // chunk and takes slot 0 there.
    for (uint32_t i = 0; i < GR_MODEL_CHUNK_COUNT + 1; ++i)
        models.push_back(Model());
    EXPECT_EQ(before + 2, GrModelGetChunkCount());
    EXPECT_EQ(0u, models.back()->Slot());
    // Freed while the system runs: the slots stay until the bounds pass.
    for (uint32_t i = 0; i < GR_MODEL_CHUNK_COUNT; ++i)
        models[i]->Release();
    EXPECT_EQ(before + 2, GrModelGetChunkCount());
    GrModelBoundsBegin();
    // The first half of the pass frees the waiting slots. The full chunk is now empty and closes,
    // while the chunk of the last model stays.
    EXPECT_EQ(before + 1, GrModelGetChunkCount());
    GrModelBoundsEnd();
    // The released models were never computed and so were still dirty. Zero shows that they were
    // taken out of the count and that the pass computed the survivor.
    EXPECT_EQ(0u, GrModelGetDirtyCount());
    // The moved chunk keeps working.
    CIGrModel* last = models.back();
    PlaceAt(last, {3, 0, 0});
    GrUpdateModels();
    EXPECT_FLOAT_NEAR(3.0f, GetTransformedBounds(last).center.x);
    last->Release();
    GrModelBoundsBegin();
    EXPECT_EQ(before, GrModelGetChunkCount());
    // While the system is stopped, a release frees at once.
    GrModelSystemStop();
    CIGrModel* quick = Model();
    // With no chunk left the new model has to open one; otherwise it is expected to fit into a
    // chunk that is already there.
    EXPECT_EQ(before + (before ? 0 : 1), GrModelGetChunkCount());
    quick->Release();
    EXPECT_EQ(before, GrModelGetChunkCount());
    // The running state is shared by the whole system, so it is restored for the tests that
    // follow.
    GrModelSystemStart();
}

TEST_F(GrModelF, BoundsPassPlacesOnlyMovedSubmodels) {
    CIGrModel* model = Model(1, 4);
    PlaceAt(model, {10, 0, 50});
    // Read after the transform is set but before the update, because the occlusion object is
    // placed by the bounds pass.
    const uint32_t places = GrDevUmbraGetCalls().places;
    GrUpdateModels();
    EXPECT_FALSE(GrModelIsDirty(model));
    const GrSubmodel& sub = model->m_submodel[0];
    // The cube reaches 1 unit each way from its origin, so the world box is centred on the
    // translation with half extents of 1.
    EXPECT_FLOAT_NEAR(10.0f, sub.worldBound.m_center.x);
    EXPECT_FLOAT_NEAR(1.0f, sub.worldBound.m_boxExtent.z);
    EXPECT_EQ(1u, sub.worldBound.m_valid);
    EXPECT_EQ(places + 1, GrDevUmbraGetCalls().places);
    // The occlusion matrix maps a unit box from its minimum corner: the fourth column is 10 - 1 =
    // 9 and the diagonal is the full size, 2.
    EXPECT_FLOAT_NEAR(9.0f, sub.occlusion->objectToCell[0][3]);
    EXPECT_FLOAT_NEAR(2.0f, sub.occlusion->objectToCell[0][0]);
    // Invalidated without moving: computed again, not placed again.
    GrModelInvalidateBounds(model);
    GrUpdateModels();
    EXPECT_EQ(places + 1, GrDevUmbraGetCalls().places);
    // A model dirtied between the halves is computed in the second half.
    GrModelBoundsBegin();
    PlaceAt(model, {20, 0, 50});
    GrModelBoundsEnd();
    EXPECT_FLOAT_NEAR(20.0f, sub.worldBound.m_center.x);
    EXPECT_EQ(0u, GrModelGetDirtyCount());
    // The reserve sets the transform array's length.
    const Mat34* matrices;
    EXPECT_EQ(4u, GrModelGetWorldTransforms(model, &matrices));
    // Mat34 is stored by rows, so elements 3, 7 and 11 are the x, y and z translation.
    EXPECT_FLOAT_NEAR(20.0f, matrices[0].m[3]);
    model->Release();
}

// The mirror object holds the submodel's box mirrored through z = 0 and is
// enabled only while the box reaches below z = 0.
TEST_F(GrModelF, MirrorObjectsTakeTheBoxMirroredThroughZeroAndShowOnlyBelowIt) {
    CIGrScene* scene = GrSceneCreate();
    CIGrModel* model = Model();
    GrModelSetScene(model, scene);
    PlaceAt(model, {5, 7, -5});  // x from 4 to 6, y from 6 to 8, z from -6 to -4
    GrUpdateModels();
    const GrSubmodel& sub = model->m_submodel[0];
    // Set before the mirror exists, so the check on the mirror below shows that creation copies
    // this property from the main object.
    GrDevSetObjectProperty(sub.occlusion, GR_OCCLUSION_PROP_7, 1);
    // Bit 0 of the pass flags decides about the mirror: setting flags with it creates one per
    // submodel, and setting flags without it removes it.
    GrModelSetPassFlags(model, 1);
    const GrOcclusionObject* mirror = sub.mirror;
    ASSERT_NE(nullptr, mirror);
    // A second call keeps the mirror it has.
    const uint32_t live = GrDevUmbraGetCalls().live;
    GrModelSetPassFlags(model, 1);
    EXPECT_EQ(mirror, sub.mirror);
    EXPECT_EQ(live, GrDevUmbraGetCalls().live);
    EXPECT_EQ(sub.occlusion->cell, mirror->cell);
    EXPECT_EQ(1u, GrDevGetObjectProperty(mirror, GR_OCCLUSION_PROP_8));
    EXPECT_EQ(1u, GrDevGetObjectProperty(mirror, GR_OCCLUSION_PROP_7));
    // The z range -6 to -4 mirrors to 4 to 6, so the minimum corner is 4 and the size stays 2. The
    // x and y corners are those of the main box.
    EXPECT_FLOAT_NEAR(4.0f, mirror->objectToCell[2][3]);
    EXPECT_FLOAT_NEAR(2.0f, mirror->objectToCell[2][2]);
    EXPECT_FLOAT_NEAR(4.0f, mirror->objectToCell[0][3]);
    EXPECT_FLOAT_NEAR(6.0f, mirror->objectToCell[1][3]);
    EXPECT_EQ(1u, GrDevGetObjectProperty(mirror, GR_OCCLUSION_PROP_ENABLED));
    // The mirrored minimum is -(z + 1), the negated top of the box. At z -0.5 the box runs from
    // -1.5 to 0.5 and crosses zero, so the mirror is on; at z 1 it runs from 0 to 2 and only
    // touches zero, so it is off.
    const struct {
        float z;
        float mirroredMin;
        uint32_t enabled;
    } cases[] = {{10, -11, 0}, {-5, 4, 1}, {-0.5f, -0.5f, 1}, {1, -2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "z " << c.z);
        PlaceAt(model, {5, 7, c.z});
        GrUpdateModels();
        EXPECT_FLOAT_NEAR(c.mirroredMin, mirror->objectToCell[2][3]);
        EXPECT_FLOAT_NEAR(c.z - 1, sub.occlusion->objectToCell[2][3]);
        // Mirroring moves the minimum corner and leaves the scale positive, so no axis of the
        // matrix is flipped.
        for (uint32_t axis = 0; axis < 3; ++axis)
            EXPECT_FLOAT_NEAR(2.0f, mirror->objectToCell[axis][axis]) << axis;
        EXPECT_FLOAT_NEAR(4.0f, mirror->objectToCell[0][3]);
        EXPECT_FLOAT_NEAR(6.0f, mirror->objectToCell[1][3]);
        EXPECT_EQ(c.enabled, GrDevGetObjectProperty(mirror, GR_OCCLUSION_PROP_ENABLED));
    }
    // The enable call goes only to a mirror whose state changes.
    const uint32_t enables = GrDevUmbraGetCalls().enables;
    // The last case left the mirror disabled. Moving to z 2 keeps it so and makes no call, z -2
    // turns it on with one call, and z -3 keeps it on.
    PlaceAt(model, {5, 7, 2});
    GrUpdateModels();
    EXPECT_EQ(enables, GrDevUmbraGetCalls().enables);
    PlaceAt(model, {5, 7, -2});
    GrUpdateModels();
    EXPECT_EQ(enables + 1, GrDevUmbraGetCalls().enables);
    PlaceAt(model, {5, 7, -3});
    GrUpdateModels();
    EXPECT_EQ(enables + 1, GrDevUmbraGetCalls().enables);
    // Made over a box whose bottom is at z = 0, a mirror starts disabled.
    GrModelSetPassFlags(model, 2);
    PlaceAt(model, {5, 7, 1});
    GrUpdateModels();
    // Flags 2 removed the old mirror, so this builds a new one and tests its state at creation,
    // not a change made by the bounds pass. The earlier mirror pointer is stale from here on,
    // hence the reads through sub.mirror.
    GrModelSetPassFlags(model, 3);
    ASSERT_NE(nullptr, sub.mirror);
    EXPECT_FLOAT_NEAR(-2.0f, sub.mirror->objectToCell[2][3]);
    EXPECT_EQ(0u, GrDevGetObjectProperty(sub.mirror, GR_OCCLUSION_PROP_ENABLED));
    model->Release();
    scene->Release();
}

TEST_F(GrModelF, BadTransformsBecomeIdentity) {
    CIGrModel* model = Model();
    GrTransIdentity(GR_TRANSFORM_WORLD);
    // This value is finite, so the check that rejects it looks at the size of the numbers and not
    // only for NaN.
    GrTransTranslate(GR_TRANSFORM_WORLD, {2e6f, 0, 0});
    GrModelSetWorldTransform(model, 0);
    const Mat34* matrices;
    GrModelGetWorldTransforms(model, &matrices);
    EXPECT_FLOAT_NEAR(0.0f, matrices[0].m[3]);
    EXPECT_TRUE(Logged("Bad transform (index 0) set on model"));
    // Without a reserve the model has a single transform, so index 1 is already out of range.
    // Unlike a bad matrix, a bad index stops the program; the death test runs in a child process
    // and leaves this model usable.
    EXPECT_DEATH(GrModelSetWorldTransform(model, 1), "index < blob->counts.transformCount");
    model->Release();
}

TEST_F(GrModelF, QueueSortsAndCounts) {
    CIGrMaterial* ten = Material(10);
    CIGrModel* model = Model(3);
    // Submodel 1 gets sort order 10 while the other two keep the fixture's order 1. Submodel 2
    // differs from submodel 0 by its shader key alone, and that is enough to send it to another
    // list.
    GrModelSetSubmodelMaterial(model, 1, ten);
    GrModelSetSubmodelShaderKey(model, 2, 0x61370654, 0x0051C590);
    PlaceAt(model, {0, 0, 50});
    GrUpdateModels();
    CIGrFrustum* frustum = GrTransGetCurrentFrustum();
    GrSortList lists[GR_SORTS];
    const uint64_t primitives = GrPerfCounterGetTotal(34);
    GrModelQueueAll(model, frustum, 7, 0, 0xFF, lists);
    ASSERT_EQ(1u, lists[1].Count());
    EXPECT_EQ(&model->m_submodel[0], lists[1][0]);
    EXPECT_EQ(1u, lists[11].Count());
    ASSERT_EQ(2u, lists[12].Count());
    EXPECT_EQ(&model->m_submodel[1], lists[12][0]);
    EXPECT_EQ(&model->m_submodel[2], lists[12][1]);
    // Three submodels of 12 triangles make 36, although the checked lists hold four entries.
    // Primitives are counted per submodel, not per list entry.
    EXPECT_EQ(36u, GrPerfCounterGetTotal(34) - primitives);
    const GrSubmodel& sub = model->m_submodel[0];
    EXPECT_EQ(frustum->GetId(), sub.frustumId);
    EXPECT_EQ(7u, sub.passStamp);
    // The centre lies at 50 of 100, so a depth strictly below 0.5 belongs to a point nearer than
    // the centre.
    EXPECT_GT(sub.depth, 0.4f);
    EXPECT_LT(sub.depth, 0.5f);

    // Disabled, not ready, or outside: nothing is queued.
    for (GrSortList& list : lists)
        list.SetCount(0);
    GrModelEnableSubmodel(model, 0, 0);
    // Putting the shared material back on submodel 1 lets the one m_valid flag make both enabled
    // submodels not ready, while submodel 0 stays out because it is disabled.
    GrModelSetSubmodelMaterial(model, 1, m_material);
    m_material->m_valid = false;
    GrModelQueueAll(model, frustum, 8, 0, 0xFF, lists);
    m_material->m_valid = true;
    PlaceAt(model, {0, 0, -50});
    // With everything enabled and ready again, only the position behind the viewer can keep the
    // submodels out.
    GrModelEnable(model, 1);
    // No update follows the last placement, so the model is queued dirty and the message is
    // logged. The empty lists also show that the old bounds at z 50 are not used.
    GrModelQueueAll(model, frustum, 9, 0, 0xFF, lists);
    for (const GrSortList& list : lists)
        EXPECT_EQ(0u, list.Count());
    EXPECT_TRUE(Logged("GrModel is dirty in QueueRender."));
    ten->Release();
    model->Release();
}

TEST_F(GrModelF, ZeroLengthFrustumQueuesNothing) {
    CIGrModel* model = Model();
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    // Near and far are both 10, which makes the frustum length 0. Queueing must refuse it with a
    // log line and leave the lists empty.
    GrTransPerspective(GR_TRANSFORM_PROJECTION, {-1, -1, 1, 1}, 10, 10);
    CIGrFrustum* frustum = GrTransGetCurrentFrustum();
    GrSortList lists[GR_SORTS];
    GrModelQueueAll(model, frustum, 1, 0, 0xFF, lists);
    EXPECT_EQ(0u, lists[1].Count());
    EXPECT_TRUE(Logged("Invalid frustum length 0.000000"));
    model->Release();
}

TEST_F(GrModelF, InstancesMultiplyTheCountsAndPlaceTheBounds) {
    CIGrModel* model = Model();
    Mat34 instances[5];
    uint32_t words[5] = {1, 2, 3, 4, 5};
    for (int i = 0; i < 5; ++i)
        instances[i] = {{1, 0, 0, 10.0f * i, 0, 1, 0, 0, 0, 0, 1, 50}};
    GrModelSetInstances(model, 5, instances, words);
    GrUpdateModels();
    const BoundsBox& bounds = GetTransformedBounds(model);
    // The instances stand at x 0, 10, 20, 30 and 40 and each cube reaches 1 further, so the union
    // runs from -1 to 41: centre 20, half extent 21.
    EXPECT_FLOAT_NEAR(20.0f, bounds.center.x);
    EXPECT_FLOAT_NEAR(21.0f, bounds.extent.x);
    CIGrFrustum* frustum = GrTransGetCurrentFrustum();
    GrSortList lists[GR_SORTS];
    const uint64_t primitives = GrPerfCounterGetTotal(34), vertices = GrPerfCounterGetTotal(47);
    GrModelQueueAll(model, frustum, 1, 0, 0xFF, lists);
    // One submodel counts once for each visible instance: 5 times 12 triangles here and 5 times 8
    // vertices below.
    EXPECT_EQ(5u * 12, GrPerfCounterGetTotal(34) - primitives);
    EXPECT_EQ(5u * 8, GrPerfCounterGetTotal(47) - vertices);
    uint32_t count, visible;
    const Mat34* matrices;
    uint32_t* bits;
    const uint32_t* got;
    GrModelGetInstanceInfo(model, &count, &matrices, &visible, &bits, &got);
    EXPECT_EQ(5u, visible);
    EXPECT_EQ(4u, got[3]);
    // A rebuild with another count drops the old words (leak-checked).
    GrModelSetInstances(model, 3, instances, words);
    GrModelGetInstanceInfo(model, &count, &matrices, &visible, &bits, &got);
    EXPECT_EQ(3u, count);
    EXPECT_FLOAT_NEAR(20.0f, matrices[2].m[3]);
    // A ray from the side hits instance 3's cube.
    float best = 1000;
    // The outputs start at 9, a value no correct answer has, so a result that is not written shows
    // up.
    uint32_t submodel = 9;
    int32_t instance = 9;
    // The words are optional. The instances are set again, so the bounds need another update
    // before the query.
    GrModelSetInstances(model, 5, instances, nullptr);
    GrUpdateModels();
    EXPECT_EQ(1u, GrModelIntersectCone(model, {30, 0, 0}, {0, 0, 1}, 0, &best, &submodel, &instance, 0));
    // Instance 3 stands at x 30, z 50, and its near face is at 50 - 1 = 49.
    EXPECT_FLOAT_NEAR(49.0f, best);
    EXPECT_EQ(0u, submodel);
    EXPECT_EQ(3, instance);
    model->Release();
}

TEST_F(GrModelF, RayQueriesFindTheNearestSubmodel) {
    CIGrModel* model = Model(1, 0);
    PlaceAt(model, {0, 0, 20});
    GrUpdateModels();
    float best = 1000;
    uint32_t submodel = 9;
    int32_t instance = 9;
    EXPECT_EQ(1u, GrModelIntersectCapsule(model, {0, 0, 0}, {0, 0, 1}, 0, &best, &submodel, &instance, 0));
    EXPECT_FLOAT_NEAR(19.0f, best);
    // -1 marks a hit on a model without instances.
    EXPECT_EQ(-1, instance);
    // The distance is both read and written, so it is reset before each query; otherwise the 19 of
    // the last hit could limit the next search.
    best = 1000;
    // The ray passes at x 1.5, half a unit beside the cube's face at x 1, so only the radius of 1
    // makes it a hit.
    EXPECT_EQ(1u, GrModelIntersectCapsule(model, {1.5f, 0, 0}, {0, 0, 1}, 1.0f, &best, &submodel, &instance, 0));
    best = 1000;
    EXPECT_EQ(0u, GrModelIntersectCone(model, {0, 5, 0}, {0, 0, 1}, 0, &best, &submodel, &instance, 0));
    EXPECT_DEATH(GrModelIntersectCone(model, {}, {0, 0, 2}, 0, &best, &submodel, &instance, 0), "Invalid unit vector");
    model->Release();
}

TEST_F(GrModelF, ARayTestReachesOnlyAsFarAsItsLength) {
    CIGrModel* model = Model(1, 0);
    PlaceAt(model, {0, 0, 20});
    GrUpdateModels();
    struct Case {
        float length;
        uint32_t hit;
    };
    // The near face is at 19: a length of 19.5 just reaches it, and 18.5 stops half a unit short.
    for (const Case c : {Case{1000.0f, 1u}, Case{19.5f, 1u}, Case{18.5f, 0u}}) {
        // Starts at -1 so that the miss case can tell that the output was left alone.
        float distance = -1;
        uint32_t submodel = 9;
        EXPECT_EQ(c.hit, GrModelRayTest(model, {0, 0, 0}, {0, 0, 1}, c.length, &distance, &submodel, nullptr, 0))
            << c.length;
        if (c.hit) {
            EXPECT_FLOAT_NEAR(19.0f, distance);
            EXPECT_EQ(0u, submodel);
        } else {
            EXPECT_FLOAT_NEAR(-1.0f, distance) << "a miss leaves the distance";
        }
    }
    EXPECT_DEATH(GrModelRayTest(model, {}, {0, 0, 2}, 100, nullptr, nullptr, nullptr, 0), "Invalid unit vector");
    model->Release();
}

TEST_F(GrModelF, SettersOnEverySubmodel) {
    CIGrModel* model = Model(2);
    const uint8_t colour[4] = {1, 2, 3, 4};
    GrModelSetColor(model, colour);
    // Comes after the colour so that it replaces the fourth byte, 4. 0x1FF is wider than a byte
    // and ends as 0xFF; the other three bytes keep their values.
    GrModelSetOpacity(model, 0x1FF);
    uint8_t got[4];
    GrSubmodelRenderDataGetColour(model->m_submodel[1].renderData, got);
    EXPECT_EQ(1, got[0]);
    EXPECT_EQ(3, got[2]);
    EXPECT_EQ(0xFF, got[3]);
    GrModelSetStereoDepth(model, 0);
    uint32_t count;
    const uint32_t* tokens;
    const GrConstValue* values;
    GrSubmodelRenderDataGetConstants(model->m_submodel[0].renderData, &count, &tokens, &values);
    // The stereo depth is kept as an ordinary shader constant, the only one so far, and a render
    // flag is set along with it.
    ASSERT_EQ(1u, count);
    EXPECT_EQ(GR_CONST_STEREO_DEPTH, tokens[0]);
    EXPECT_FLOAT_NEAR(36.0f, values[0].v[3]);
    EXPECT_TRUE(GrSubmodelRenderDataGetRenderFlags(model->m_submodel[0].renderData) & GR_RENDER_FLAG_STEREO_DEPTH);
    const float rows[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The two submodels now differ, with counts of 3 and 0. Setting index 2 keeps the first at 3
    // and raises the second to 3, as the count must cover index + 1.
    GrSubmodelRenderDataSetTextureTransformCount(model->m_submodel[0].renderData, 3);
    GrModelSetTextureTransform(model, 2, rows);
    EXPECT_EQ(3u, GrSubmodelRenderDataGetTextureTransformCount(model->m_submodel[0].renderData));
    EXPECT_EQ(3u, GrSubmodelRenderDataGetTextureTransformCount(model->m_submodel[1].renderData));
    GrModelSetTextureTransform(model, 3, rows);
    EXPECT_EQ(4u, GrSubmodelRenderDataGetTextureTransformCount(model->m_submodel[0].renderData));
    GrSubmodelRenderDataGetConstants(model->m_submodel[1].renderData, &count, &tokens, &values);
    // Submodel 1 was given only transforms 2 and 3. Each is stored as two constants of four
    // floats, so with the stereo depth there are 1 + 2 * 2 = 5. The last float of the last one is
    // rows[7], 8.
    const uint32_t expected[5] = {GR_CONST_STEREO_DEPTH, 0x4819FADF, 0x4819FAE0, 0x50ECD410, 0x50ECD411};
    ASSERT_EQ(5u, count);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], tokens[i]) << i;
    EXPECT_FLOAT_NEAR(8.0f, values[4].v[3]);
    EXPECT_DEATH(GrModelSetTextureTransform(model, 4, rows), "texInputIndex < GR_MODEL_MAX_TEXTURE_TRANSFORMS");
    GrModelClearTextureTransforms(model);
    EXPECT_EQ(0u, GrSubmodelRenderDataGetTextureTransformCount(model->m_submodel[1].renderData));

    GrModelSetLightFlags(model, 0x12);
    // 0x12 lands in bits 8 to 15 as 0x1200, and the enable bit and the pass flags 0xFF keep their
    // values.
    EXPECT_EQ(0x800012FFu, model->m_submodel[1].info);
    EXPECT_DEATH(GrModelSetLightFlags(model, 0x100), "LIGHT_FLAG_MASK");
    EXPECT_DEATH(GrModelSetPassFlags(model, 0x100), "PASS_FLAG_MASK");
    GrModelSetPassFlags(model, 2);
    EXPECT_EQ(nullptr, model->m_submodel[0].mirror);
    GrModelSetPassFlags(model, 1);
    ASSERT_NE(nullptr, model->m_submodel[0].mirror);
    ASSERT_NE(nullptr, model->m_submodel[1].mirror);
    const uint32_t live = GrDevUmbraGetCalls().live;
    GrModelSetPassFlags(model, 2);
    EXPECT_EQ(nullptr, model->m_submodel[1].mirror);
    // Each of the two submodels gave up its mirror object.
    EXPECT_EQ(live - 2, GrDevUmbraGetCalls().live);
    // The pass flags replace only the low byte: the light flags 0x12 and the enable bit are still
    // there.
    EXPECT_EQ(0x80001202u, model->m_submodel[0].info);

    GrModelSetKind(model, 4);
    EXPECT_EQ(4u, model->Kind());
    // Property 8 was 1 at creation; kind 4 turns it off although the material's sort order has not
    // changed.
    EXPECT_EQ(0u, GrDevGetObjectProperty(model->m_submodel[0].occlusion, GR_OCCLUSION_PROP_8));
    GrModelSetDrawBits(model, 0x1F0);
    GrModelClearSubmodelDrawBits(model, 1, 0x10);
    // Only the low eight bits of 0x1F0 come back, giving 0xF0. Clearing 0x10 touched submodel 1
    // alone, which reads 0xE0.
    EXPECT_EQ(0xF0u, GrModelGetSubmodelDrawBits(model, 0));
    EXPECT_EQ(0xE0u, GrModelGetSubmodelDrawBits(model, 1));
    EXPECT_DEATH(GrModelGetSubmodelDrawBits(model, 2), "index < m_submodel.Count()");

    GrModelSetRenderFlags(model, 0x2CC22);
    GrModelAddRenderFlags(model, 0x1);
    GrModelClearRenderFlags(model, 0x20);
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_EQ(0x2CC03u, GrSubmodelRenderDataGetRenderFlags(model->m_submodel[i].renderData)) << i;
    model->Release();
}

TEST_F(GrModelF, DebugTokens) {
    CIGrModel* model = Model();
    wchar text[32];
    // The last argument tells how the tag is read: 1 as four characters from the high byte down, 2
    // as a hexadecimal number, 3 as the address of a string and 0 as nothing.
    GrModelSetTag(model, 0x4D4F444C, 1);
    GrModelGetDebugToken(model, text, 32);
    EXPECT_EQ(std::u16string(u"MODL"), std::u16string(text));
    text[0] = u'x';
    // Four characters leave no room for the terminator after MODL, so the buffer is left as it was
    // instead of receiving a cut text.
    GrModelGetDebugToken(model, text, 4);
    EXPECT_EQ(u'x', text[0]);
    GrModelSetTag(model, 0xBEEF, 2);
    GrModelGetDebugToken(model, text, 32);
    EXPECT_EQ(std::u16string(u"0xbeef"), std::u16string(text));
    // The tag keeps the address and not a copy of the text, as the lookup by id shows below, so
    // the string must live as long as the tag is in use.
    static const wchar s_name[] = u"tree";
    GrModelSetTag(model, reinterpret_cast<uintptr_t>(s_name), 3);
    GrModelGetDebugToken(model, text, 32);
    EXPECT_EQ(std::u16string(u"\"tree\""), std::u16string(text));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s_name), GrModelGetTagById(model->GetId()));
    GrModelSetTag(model, 0, 0);
    GrModelGetDebugToken(model, text, 32);
    EXPECT_EQ(0, text[0]);
    model->Release();
}

TEST_F(GrModelF, SceneAndComputeFollowTheModel) {
    CIGrScene* scene = GrSceneCreate();
    CIGrModel* model = Model();
    PlaceAt(model, {0, 0, 10});
    GrUpdateModels();
    static int s_runs;
    s_runs = 0;
    CIGrCompute* compute = GrComputeCreate([](void*) { ++s_runs; }, nullptr, GR_COMPUTE_FLAG_NO_SHADOW);
    // Attached before the model has a scene, so the checks below show that setting the model's
    // scene takes the compute object along.
    GrModelAttachCompute(model, compute);
    GrModelSetScene(model, scene);
    EXPECT_EQ(GrSceneGetCellForBox(scene, nullptr), model->m_submodel[0].occlusion->cell);
    EXPECT_EQ(scene, compute->m_scene);
    EXPECT_EQ(model, static_cast<CIGrModel*>(scene->Area()->models.Head()));
    GrComputeRun(compute, GR_RENDER_CALL_SHADOW);
    EXPECT_EQ(0, s_runs);
    GrComputeRun(compute, 0);
    // A compute object runs once per frame, so this second call does nothing until the frame
    // counter advances. The shadow call above was skipped by the flag and did not use up the
    // frame's run.
    GrComputeRun(compute, 0);
    EXPECT_EQ(1, s_runs);
    GrFrameCounterAdvance();
    GrComputeRun(compute, 0);
    EXPECT_EQ(2, s_runs);
    // A small sphere still places a box of at least one unit per axis.
    GrComputeSetSphere(compute, {1, 2, 3}, 0.2f);
    EXPECT_FLOAT_NEAR(1.0f, compute->m_kitObject->objectToCell[1][1]);
    // A submodel's user value is the aligned address of its record, with bit 0 clear, so the set
    // bit tells a compute object from a submodel.
    EXPECT_EQ(1u, compute->m_kitObject->user & 1);
    Vec3 min, max;
    EXPECT_EQ(1u, GrModelGetComputeBox(model, &min, &max));
    // 2 + 0.2: the box read back is that of the real sphere, not the enlarged one placed in the
    // occlusion object.
    EXPECT_FLOAT_NEAR(2.2f, max.y);
    // A null scene takes the occlusion object out of its cell and removes both the model and its
    // compute object from the area's lists.
    GrModelSetScene(model, nullptr);
    EXPECT_EQ(nullptr, model->m_submodel[0].occlusion->cell);
    EXPECT_TRUE(scene->Area()->models.IsEmpty());
    EXPECT_TRUE(scene->Area()->computes.IsEmpty());
    compute->Release();
    model->Release();
    scene->Release();

    // The last holders of a scene can be the model and its compute object.
    scene = GrSceneCreate();
    model = Model();
    compute = GrComputeCreate([](void*) {}, nullptr, 0);
    GrModelAttachCompute(model, compute);
    GrModelSetScene(model, scene);
    compute->Release();
    scene->Release();
    // Drops the last outside reference, so the model has to leave the scene and let go of the
    // compute object while it is being destroyed.
    model->Release();
}

// The scene's compute pass runs an object only while its box is not
// outside the view: beside, behind and beyond the far plane it waits.
TEST_F(GrModelF, ComputesInTheSceneRunOnlyInsideTheFrustum) {
    // The far plane is at 100 and the spheres have radius 2. At z 99 the sphere reaches from 97 to
    // 101 and still runs because part of it is inside; at z 150 it is wholly beyond.
    const struct {
        Vec3 centre;
        int runs;
    } cases[] = {
        {{0, 0, 50}, 1}, {{0, 0, 99}, 1}, {{0, 0, 150}, 0}, {{0, 0, -50}, 0}, {{500, 0, 50}, 0}, {{0, -500, 50}, 0},
    };
    CIGrScene* scene = GrSceneCreate();
    static int s_runs;
    CIGrCompute* compute = GrComputeCreate([](void*) { ++s_runs; }, nullptr, 0);
    GrComputeSetScene(compute, scene);
    CIGrFrustum* frustum = GrTransGetCurrentFrustum();
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        s_runs = 0;
        // Without a new frame, the once-per-frame rule would hold the object back and hide what
        // the frustum test decided.
        GrFrameCounterAdvance();
        GrComputeSetSphere(compute, c.centre, 2);
        GrSceneRunCompute(scene, 0, frustum, 0);
        EXPECT_EQ(c.runs, s_runs);
    }
    // Without a frustum every object runs.
    s_runs = 0;
    GrFrameCounterAdvance();
    GrSceneRunCompute(scene, 0, nullptr, 0);
    EXPECT_EQ(1, s_runs);
    GrComputeSetScene(compute, nullptr);
    compute->Release();
    // A callback that starts another pass does not run again that frame.
    s_runs = 0;
    compute = GrComputeCreate(
        [](void* self) {
            ++s_runs;
            GrComputeRun(static_cast<CIGrCompute*>(self), 0);
        },
        nullptr, 0);
    // The object's address is known only after creation, so it is handed to the callback here. The
    // nested run ends only if the frame is marked as done before the callback is called.
    compute->m_userData = compute;
    GrComputeRun(compute, 0);
    EXPECT_EQ(1, s_runs);
    compute->Release();
    scene->Release();
}

TEST_F(GrModelF, BoundingSphereAndCylinderOfModels) {
    const Vec3 corners[2] = {{-1, -2, -2}, {1, 2, 2}};
    // The one triangle has no area; only the two corners matter, since they give the box its half
    // extents.
    const uint16_t indices[3] = {0, 1, 0};
    CIGrGeoset* box = GrGeosetCreateDefault(2, 1, corners, 3, indices);
    CIGrIdObject* geometry = box;
    CIGrModel* model = GrModelCreate(1, &geometry, &m_material, 0, nullptr, nullptr);
    // The group bound keeps extents of at least 1; (1, 2, 2) stays.
    Vec3 centre;
    float radius;
    GrModelsGetSphere(1, &model, &centre, &radius);
    // The half extents (1, 2, 2) have length 3. The results fit a group box of half size 3 on each
    // axis: its corner is 3 times the root of 3 away, while the cylinder has radius 3 and its
    // bottom at -3.
    EXPECT_FLOAT_NEAR(std::sqrt(3.0f) * 3.0f, radius);
    float xy[2], z[2];
    GrModelsGetCylinder(1, &model, xy, &radius, z);
    EXPECT_FLOAT_NEAR(3.0f, radius);
    EXPECT_FLOAT_NEAR(-3.0f, z[0]);
    BoundsVec4 c, e;
    // A count of 0 is allowed with a null array and gives zero bounds.
    GrModelsGetBounds(0, nullptr, &c, &e);
    EXPECT_FLOAT_NEAR(0.0f, c.x);
    EXPECT_FLOAT_NEAR(0.0f, e.x);
    model->Release();
    box->Release();
}

TEST(GrSubmodelRenderData, ConstantsStaySortedById) {
    GrSubmodelRenderData* r = GrSubmodelRenderDataCreate();
    // Falling ids force each new entry to the front, and the repeated 40 must replace its value
    // and not add a fourth entry.
    for (uint32_t id : {50u, 40u, 30u, 40u}) {
        // The last component records how many constants existed before the call: 0, 1, 2 and then
        // 3. Finding 3 under id 40 proves that the second write won, and that tokens and values
        // moved together.
        const float value[4] = {static_cast<float>(id), 0, 0, static_cast<float>(r->tokens.Count())};
        GrSubmodelRenderDataSetConstant(r, id, value);
    }
    uint32_t count;
    const uint32_t* tokens;
    const GrConstValue* values;
    GrSubmodelRenderDataGetConstants(r, &count, &tokens, &values);
    ASSERT_EQ(3u, count);
    EXPECT_EQ(30u, tokens[0]);
    EXPECT_EQ(40u, tokens[1]);
    EXPECT_EQ(50u, tokens[2]);
    EXPECT_FLOAT_NEAR(30.0f, values[0].v[0]);
    EXPECT_FLOAT_NEAR(3.0f, values[1].v[3]);  // the latest value of 40
    EXPECT_FLOAT_NEAR(0.0f, values[2].v[3]);
    GrSubmodelRenderDataFree(r);
}

}  // namespace

namespace {

TEST_F(GrModelF, OutputVerticesAndDeviceReaders) {
    CIGrModel* model = Model(1, 0);
    PlaceAt(model, {0, 0, 7});
    GrUpdateModels();
    TFArray<uint8_t> bytes;
    EXPECT_TRUE(GrModelOutputVertices(model, 0, 1, &bytes));
    // Eight vertices of three floats each, 12 bytes per vertex.
    ASSERT_EQ(8u * 12, bytes.Count());
    float first[3];
    std::memcpy(first, bytes.Ptr(), sizeof(first));
    EXPECT_FLOAT_NEAR(-1.0f, first[0]);
    // A format the geoset lacks fields of gets the converter's defaults.
    EXPECT_TRUE(GrModelOutputVertices(model, 0, 0x9, &bytes));
    // The second field adds 12 bytes per vertex. The array is reused and holds 192 bytes, not 96 +
    // 192, so the output replaces earlier content.
    ASSERT_EQ(8u * 24, bytes.Count());
    float normal[3];
    std::memcpy(normal, bytes.Ptr() + 12, sizeof(normal));
    EXPECT_FLOAT_NEAR(1.0f, normal[0]);
    const Mat34* matrices;
    EXPECT_EQ(1u, GrModelGetGroupMatrices(model->GetId(), 0, &matrices));
    EXPECT_FLOAT_NEAR(7.0f, matrices[0].m[11]);
    // The depth row of the frustum in the group's space: w of (0, 0, 0) is
    // the group's depth 7 over the far distance 100.
    const CIGrFrustum* frustum = GrTransGetCurrentFrustum();
    const float(*rows)[4];
    GrFrustumGetGroupDepthRows(frustum->GetId(), model->GetId(), 0, &rows);
    EXPECT_FLOAT_NEAR(0.07f, rows[0][3]);
    // Depth grows by 1 over 100 for each unit along z, which is the slope that goes with the
    // offset of 0.07.
    EXPECT_FLOAT_NEAR(0.01f, rows[0][2]);
    model->Release();
}

}  // namespace
