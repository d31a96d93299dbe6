/*
 * Checks the clouds of a model from the file record to the living particles. A test typically
 * fills a CloudRecords, changes the few fields it is about, creates a model from the resulting
 * file and looks at the cloud component, the submodels, the log or the cloud's own data. Tests
 * that need particles run passes and then wait for the cloud jobs before reading them. Tables of
 * cases cover the limits, with the model released at the end of a case. Two helpers serve the bone
 * shapes: a file whose bones lie apart, and a guard that swaps the emitter segments of loaded
 * skeleton data.
 */
#include "Engine/Model/ModelEffectClouds.h"
#include "Engine/Model/ModelCloudTestSupport.h"
#include "Engine/Model/ModelEffectTestSupport.h"

#include "Engine/Effects/GrCloud.h"
#include "Engine/Effects/GrObstacle.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelFileWriter.h"
#include "Engine/Model/ModelTestGraphics.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

using namespace NModel;
using namespace ModelTest;

namespace {

using ModelEffectCloudsTest = CEffectModelTest<CloudRecords, CloudFile>;

}  // namespace

// Follows the default records through the build, a few passes and the stop of the effects.
TEST_F(ModelEffectCloudsTest, ACloudRecordBecomesASubmodelWhoseEmittersSpawnOnTheirBone) {
    CloudRecords records;
    CModel* model = Create(u"smoke.mdl", records);
    ASSERT_TRUE(model->m_cloudc);
    ASSERT_EQ(model->m_cloudc->clouds.size(), 1u);
    const ModelCloudEntry& entry = model->m_cloudc->clouds[0];
    // The emitter on the missing bone is left out; the obstacle is kept.
    EXPECT_EQ(m_log.Count("Emitter using invalid bone in file \"smoke.mdl\"", LOG_ERROR), 1u);
    // ASSERT, not EXPECT, because the emitter at index 0 is read further down.
    ASSERT_EQ(entry.emitters.size(), 1u);
    EXPECT_EQ(entry.obstacles.size(), 1u);
    // Submodel 0 is there without the cloud, so the cloud's submodel gets index 1.
    ASSERT_EQ(model->GetSubmodelCount(), 2u);
    EXPECT_EQ(entry.submodel, 1u);
    ASSERT_EQ(m_graphics.createdGeometries.size(), 2u);
    // The cloud itself is handed over as the submodel's geometry, hence the cast instead of a
    // separate geometry object.
    EXPECT_EQ(m_graphics.createdGeometries[1], reinterpret_cast<CIGrIdObject*>(entry.cloud));
    EXPECT_TRUE(model->AnimateIsNeeded());

    // No pass has run yet, so no particle lives and no time is left.
    EXPECT_FLOAT_NEAR(model->GetEffectTimeLeft(), 0.0f);
    Mat34 hand;
    // Taken before the passes; the model does not move, so it still holds when the emitter's
    // transform is compared with it.
    ASSERT_TRUE(model->GetWorldBoneMatrix(entry.emitters[0].bone, &hand));
    for (int i = 0; i < 3; ++i)
        Pass(model, 0.05f);
    // A pass only starts the clouds' steps. The wait has to come before the particle count and
    // emitters are read.
    GrCloudJobsSync();
    const GrCloudData* data = entry.cloud->m_cloudData;
    EXPECT_GT(data->particleCount, 0u);
    EXPECT_FLOAT_NEAR(data->emitters[0].transform.m[3], hand.m[3]);
    EXPECT_GT(model->GetEffectTimeLeft(), 0.0f);
    // Stopping reports the time the living particles still need, and the flag keeps the emitters
    // off in later passes.
    EXPECT_GT(model->StopEffects(), 0.0f);
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_EFFECTS_STOPPING);
    model->Release();
}

// Records that cannot make a cloud leave the model without it, logged.
TEST_F(ModelEffectCloudsTest, AnEmitterWithoutParticlesIsNamedWithItsFile) {
    // The rates go into spawnGroupSize and the last number is how many log lines are expected.
    // Sizes {0, 1} and {1, 0} both let particles out, so one size above 0 is enough; lifetimes {0,
    // 0} give none, while {0, 0.5} do.
    struct Case {
        const char16_t* file;
        float rates[2], lifetime[2];
        size_t logged;
    };
    // A lifetime range reaching above 0 lets particles live.
    for (const Case& c : {Case{u"none.mdl", {0, 0}, {2, 2}, 1}, Case{u"some.mdl", {0, 1}, {2, 2}, 0},
                          Case{u"first.mdl", {1, 0}, {2, 2}, 0}, Case{u"brief.mdl", {1, 1}, {0, 0}, 1},
                          Case{u"young.mdl", {1, 1}, {0, 0.5f}, 0}}) {
        CloudRecords records;
        records.emitters[0].spawnGroupSize[0] = c.rates[0];
        records.emitters[0].spawnGroupSize[1] = c.rates[1];
        records.emitters[0].lifetime[0] = c.lifetime[0];
        records.emitters[0].lifetime[1] = c.lifetime[1];
        // Cleared for each case, so the counts below belong to this model alone.
        m_log.Clear();
        CModel* model = Create(c.file, records);
        EXPECT_EQ(m_log.Count("\" has zero particle emission", LOG_PERF), c.logged);
        // The second count asks for the same line with the bone's name and the file in it, so a
        // line that names the wrong one fails although the first count passes.
        EXPECT_EQ(m_log.Count(u"Emitter \"l hand\" from file \"" + std::u16string(c.file) + u"\" has zero", LOG_PERF),
                  c.logged)
            << c.rates[0] << " " << c.rates[1] << " " << c.lifetime[0] << " " << c.lifetime[1];
        model->Release();
        ModelUpdate(true, 0.016f, 1.0f);
    }
}

// Either fault turns down the whole cloud, not just an emitter, and the model must still load with
// its mesh.
TEST_F(ModelEffectCloudsTest, CloudsThatDoNotFitTheFileAreLeftOut) {
    struct Case {
        const char* name;
        void (*spoil)(CloudRecords&);
        const char* line;
    };
    // The second case points the cloud's second index at emitter 7 where the file holds 2, so the
    // range check must stop it before the record is read.
    const Case cases[] = {
        {"vertex format", [](CloudRecords& r) { r.cloud.fvf = GR_FVF_DIFFUSE; }, "vertex format"},
        {"emitter index", [](CloudRecords& r) { r.emitterIndices[1] = 7; }, "uses emitter 7 of 2"},
    };
    const char16_t* paths[] = {u"bad0.mdl", u"bad1.mdl"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        CloudRecords records;
        c.spoil(records);
        CModel* model = Create(paths[i], records);
        // The only cloud failed, so the build throws its component away and the model's pointer
        // stays null.
        EXPECT_FALSE(model->m_cloudc) << c.name;
        EXPECT_EQ(model->GetSubmodelCount(), 1u) << c.name;
        // The log is not cleared between cases; the count of 1 works because the two cases look
        // for different text.
        EXPECT_EQ(m_log.Count(c.line), 1u) << c.name;
        model->Release();
    }
}

// A cloud whose emitters all emit only at low detail (some with 0x20, none
// with 0x10) draws as a level-2 mesh, fading in as the model leaves level 1.
TEST_F(ModelEffectCloudsTest, ACloudOnlyForLowDetailIsALevelTwoMesh) {
    struct Case {
        const char16_t* file;
        uint32_t flags[2];
        bool lowDetail;
    };
    // The flags of both emitters are combined. {0x20, 0} has the low-detail bit alone and gives a
    // level-2 mesh; {0x20, 0x10} has both bits, so some emitter is needed at high detail and the
    // cloud stays an ordinary submodel.
    for (const Case& c : {Case{u"low.mdl", {0x20, 0}, true}, Case{u"lowboth.mdl", {0x20, 0x20}, true},
                          Case{u"mixed.mdl", {0x20, 0x10}, false}, Case{u"high.mdl", {0, 0x10}, false},
                          Case{u"plain.mdl", {0, 0}, false}}) {
        CloudRecords records;
        // Puts the second emitter on a bone that exists. Left on its missing bone it would be
        // dropped, and its flags would not count.
        records.emitters[1].bone = records.emitters[0].bone;
        records.emitters[0].emitterFlags = c.flags[0];
        records.emitters[1].emitterFlags = c.flags[1];
        CModel* model = Create(c.file, records);
        ASSERT_TRUE(model->m_cloudc);
        ASSERT_EQ(model->m_cloudc->clouds[0].emitters.size(), 2u);
        const ModelSubmodel& cloud = model->m_submodelData[model->m_cloudc->clouds[0].submodel];
        EXPECT_EQ((cloud.flags & SUBMODEL_FLAG_LEVEL_MESH) != 0, c.lowDetail) << c.flags[0] << " " << c.flags[1];
        EXPECT_EQ(cloud.level, c.lowDetail ? 2u : 0u) << c.flags[0] << " " << c.flags[1];
        // The level belongs to the cloud's submodel alone; the mesh beside it must stay at 0.
        EXPECT_EQ(model->m_submodelData[0].level, 0u);
        // At full detail the low-detail cloud is not drawn.
        EXPECT_EQ(m_graphics.enabled[static_cast<int>(model->m_cloudc->clouds[0].submodel)], !c.lowDetail);
        model->Release();
    }
}

namespace {

// The cloud file with the hand 4 units above the root, so that the two
// bones make a segment.
std::vector<uint8_t> ReachingCloudFile(CloudRecords& records) {
    // Starts from the same quad and two bones, and moves only the second bone, so that a segment
    // between them has a length particles can spread over.
    CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    std::vector<Kit::KitBone> bones = TwoBones();
    // The flag goes with the value: it marks the transform as having a position.
    bones[1].LocalTransform.Flags |= Kit::KIT_TRANSFORM_HAS_POSITION;
    bones[1].LocalTransform.Position[2] = 4.0f;
    writer.SetSkeleton("reach", "skeleton", bones);
    writer.AddPermutation(0, {CModelFileWriter::Material{}});
    writer.AddObstacle(records.obstacle);
    // The writer is given a pointer, so the caller's records have to stay alive until Write has
    // run.
    writer.SetCloudData(&records.data);
    TFArray<uint8_t> out;
    writer.Write(&out);
    return Bytes(out);
}

// Gives the loaded file of the model emitter segments for a while.
class CEmitterSegments {
public:
    // Replaces the list inside the loaded skeleton data, which ModelCloudBoneSegments reads on
    // later passes. The pairs are not copied, so the caller's array must outlive the object. A
    // count of 0 takes all segments away.
    CEmitterSegments(CModel* model, uint32_t count, uint32_t* pairs)
        : m_data(model->m_animationBanks->bankModelFile->GetSkeletonData()), m_kept(m_data->emitterBones) {
        m_data->emitterBones = {count, pairs};
    }
    ~CEmitterSegments() { m_data->emitterBones = m_kept; }
    // A copy would write the kept list back a second time, perhaps over another guard's list.
    CEmitterSegments(const CEmitterSegments&) = delete;
    CEmitterSegments& operator=(const CEmitterSegments&) = delete;

private:
    // Declared before m_kept because members are initialized in this order and m_kept is read
    // through m_data.
    ModelSkeletonData* m_data;
    PackArray<uint32_t> m_kept;
};

// Projects p onto the line, clamps the result to the ends and measures from there. For a = (0, 0,
// 0), b = (0, 0, 4) and p = (3, 0, 6), t is 24 / 16 = 1.5, clamped to 1, and the distance is the
// root of 9 + 4, about 3.61.
float DistanceToSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = {b.x - a.x, b.y - a.y, b.z - a.z};
    const Vec3 ap = {p.x - a.x, p.y - a.y, p.z - a.z};
    const float len = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
    // A segment of no length would divide by 0; t = 0 makes it the distance to a, which the mark
    // at the model's position relies on.
    float t = len > 0 ? (ap.x * ab.x + ap.y * ab.y + ap.z * ab.z) / len : 0.0f;
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    const Vec3 d = {ap.x - t * ab.x, ap.y - t * ab.y, ap.z - t * ab.z};
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

}  // namespace

// Emitters with the two bone shapes spawn on the emitter segments: the
// model's own, else a mark at its position, and for the attached shape
// also those of its linked children.
TEST_F(ModelEffectCloudsTest, BoneShapedEmittersSpawnOnTheEmitterSegments) {
    // onChild says where the particles are expected, while child only says that a child with a
    // segment is linked.
    struct Case {
        const char* name;
        uint8_t shape;
        uint32_t engineShape;
        bool ownSegment;
        bool child;  // a linked child with a segment
        bool onChild;
    };
    // The last two cases differ just in the shape: the plain one must not look at the child and
    // falls back to the model's position, the attached one must use the child's segment.
    const Case cases[] = {
        {"own segment", FILE_SPAWN_BONES, GR_CLOUD_SHAPE_BONES, true, false, false},
        {"no segment marks the position", FILE_SPAWN_BONES, GR_CLOUD_SHAPE_BONES, false, false, false},
        {"child ignored", FILE_SPAWN_BONES, GR_CLOUD_SHAPE_BONES, false, true, false},
        {"child's segment", FILE_SPAWN_BONES_ATTACHED, GR_CLOUD_SHAPE_BONES_ATTACHED, false, true, true},
    };
    // The temporary records live until the end of this statement, which is long enough for the
    // file to be written.
    m_assets.Put(u"child.mdl", ReachingCloudFile(*std::make_unique<CloudRecords>()));
    const char16_t* paths[] = {u"b0.mdl", u"b1.mdl", u"b2.mdl", u"b3.mdl"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        CloudRecords records;
        records.emitters[0].spawnShape = c.shape;
        m_assets.Put(paths[i], ReachingCloudFile(records));
        Mat34 placed;
        // Away from the origin, so a mark at the model's position cannot be mistaken for one at
        // zero.
        MathMat34FromTranslation(&placed, {10, 0, 0});
        CModel* model = ModelCreate(paths[i], MODEL_LOAD_NOW, 0, &placed, MODEL_MEM_CATEGORY, 2);
        ASSERT_TRUE(model->m_cloudc) << c.name;
        const ModelCloudEntry& entry = model->m_cloudc->clouds[0];
        EXPECT_EQ(entry.cloud->m_cloudData->emitters[0].advance->shape, c.engineShape) << c.name;

        // Bone 0 in the low half and bone 1 in the high half, the packing that the segment code
        // takes apart.
        uint32_t ownPair[1] = {0u | (1u << 16)};
        // Made for all cases: with count 0 it leaves the model without segments of its own, which
        // brings on the fallback.
        CEmitterSegments own(model, c.ownSegment ? 1 : 0, ownPair);
        CModel* child = nullptr;
        if (c.child) {
            child = ModelCreate(u"child.mdl", MODEL_LOAD_NOW, 0, nullptr, MODEL_MEM_CATEGORY, 2);
            // Both posed where they stand before the first pass emits from them.
            model->AnimateNow();
            model->LinkModel(TokenFromStringA("root"), child, 0, 0, nullptr);
            child->AnimateNow();
        }
        // The child's pair runs the other way, from bone 1 to bone 0, and the expected ends below
        // follow that order.
        uint32_t childPair[1] = {1u | (0u << 16)};
        std::unique_ptr<CEmitterSegments> childSegments;
        if (child)
            childSegments = std::make_unique<CEmitterSegments>(child, 1, childPair);

        for (int pass = 0; pass < 3; ++pass)
            Pass(model, 0.05f);
        GrCloudJobsSync();
        // Without a segment to use, both ends are the model's position, so the distance check asks
        // for particles right at that point.
        Vec3 a = {10, 0, 0}, b = a;
        if (c.ownSegment) {
            a = model->GetBoneWorldPosition(0);
            b = model->GetBoneWorldPosition(1);
        } else if (c.onChild) {
            a = child->GetBoneWorldPosition(1);
            b = child->GetBoneWorldPosition(0);
        }
        const GrCloudEmitter& e = entry.cloud->m_cloudData->emitters[0];
        // Guards the loop below, which would pass without checking anything if no particles had
        // spawned.
        ASSERT_GT(e.particleCount, 2u) << c.name;
        for (uint32_t p = 0; p < e.particleCount; ++p)
            EXPECT_LT(DistanceToSegment(e.particles[p].worldPosition, a, b), 1e-3f) << c.name << " particle " << p;
        if (c.ownSegment || c.onChild) {
            // The particles spread along the segment, not on one end.
            float lo = 1e9f, hi = -1e9f;
            for (uint32_t p = 0; p < e.particleCount; ++p) {
                lo = std::fmin(lo, e.particles[p].worldPosition.z);
                hi = std::fmax(hi, e.particles[p].worldPosition.z);
            }
            EXPECT_GT(hi - lo, 0.5f) << c.name;
        }
        // Puts the child's own list back while the child is still held, as the guard writes into
        // data reached through its model.
        childSegments.reset();
        if (child) {
            model->UnlinkModel(child);
            child->Release();
        }
        model->Release();
    }
}

// Stored codes outside the maps leave the emitter out, logged; an obstacle
// of the cloud's list without the cloud bit is not the cloud's.
TEST_F(ModelEffectCloudsTest, StoredCodesGoThroughTheFileMaps) {
    // One emitter has a code the maps lack, the other has words they accept, and the obstacle is
    // marked for another use.
    CloudRecords records;
    // On a bone that exists, so the unknown shape is the only reason left for skipping it.
    records.emitters[1].bone = records.emitters[0].bone;
    records.emitters[1].spawnShape = 7;
    // The free bit without the cloud bit: the cloud lists this obstacle but must pass it over.
    records.obstacle.flags = MODEL_OBSTACLE_FLAG_FREE;
    records.obstacle.type = FILE_OBSTACLE_PLANE;
    records.emitters[0].affinity = 0xFF;
    records.emitters[0].flags = 1u << 19;
    CModel* model = Create(u"codes.mdl", records);
    ASSERT_TRUE(model->m_cloudc);
    const ModelCloudEntry& entry = model->m_cloudc->clouds[0];
    ASSERT_EQ(entry.emitters.size(), 1u);
    EXPECT_EQ(m_log.Count("Emitter with shape 7", LOG_ERROR), 1u);
    EXPECT_TRUE(entry.obstacles.empty());
    const GrCloudEmitter& e = entry.cloud->m_cloudData->emitters[0];
    // The stored words are not copied as they are: affinity 0xFF arrives as 0x1F, and flag bit 19
    // arrives as bit 0.
    EXPECT_EQ(e.affinity, 0x1Fu);
    EXPECT_EQ(e.flags, 1u);
    EXPECT_EQ(e.advance->shape, static_cast<uint32_t>(GR_CLOUD_SHAPE_SPHERE));
    // The free obstacle is the model's own, a plane.
    ASSERT_TRUE(model->m_obstaclec);
    // Passed over by the cloud, the obstacle still has to turn up once in the model's own free
    // list.
    ASSERT_EQ(model->m_obstaclec->free.size(), 1u);
    EXPECT_EQ(GrObstacleGetData(model->m_obstaclec->free[0].obstacle.obstacle)->type,
              static_cast<uint32_t>(GR_OBSTACLE_PLANE));
    model->Release();
}

// Rotations are stored in degrees and reach the cloud in radians; the wind
// byte is 0..255 for none to full.
TEST_F(ModelEffectCloudsTest, EmitterRotationsAndWindAreConvertedFromTheFileUnits) {
    // The expected numbers are what the cloud keeps after the build, a base and a spread in place
    // of the file's two ends.
    struct Case {
        const char16_t* file;
        float rotationInitial[2], rotationChange[2];
        uint8_t wind;
        float radiansInitial[2], radiansChange[2], windShare;
    };
    constexpr float PI = 3.14159265f;
    // In the first case 90 to 180 degrees become a base of PI / 2 and a spread of PI / 2, and -45
    // to 45 a base of -PI / 4 with the same spread. The second stores a wind of 51, which is
    // scaled to 20 of 100, a share of 0.2.
    for (const Case& c : {Case{u"turn.mdl", {90, 180}, {-45, 45}, 255, {PI / 2, PI / 2}, {-PI / 4, PI / 2}, 1.0f},
                          Case{u"still.mdl", {0, 0}, {360, 360}, 51, {0, 0}, {2 * PI, 0}, 0.2f},
                          Case{u"calm.mdl", {-30, 0}, {0, 0}, 0, {-PI / 6, PI / 6}, {0, 0}, 0.0f}}) {
        CloudRecords records;
        for (int i = 0; i < 2; ++i) {
            records.emitters[0].rotationInitial[i] = c.rotationInitial[i];
            records.emitters[0].rotationChange[i] = c.rotationChange[i];
        }
        records.emitters[0].windInfluence = c.wind;
        // The drag and the offset have no unit to convert; a scale applied to them by mistake
        // would show in the checks below.
        records.emitters[0].rotationDrag = 0.25f;
        records.emitters[0].offset = 3.0f;
        CModel* model = Create(c.file, records);
        ASSERT_TRUE(model->m_cloudc);
        const GrCloudEmitter& e = model->m_cloudc->clouds[0].cloud->m_cloudData->emitters[0];
        const GrCloudEmitterAdvance& a = *e.advance;
        // The other values are taken as they are.
        EXPECT_FLOAT_NEAR(a.rotationDrag, 0.25f);
        EXPECT_FLOAT_NEAR(e.render->offset, 3.0f);
        EXPECT_FLOAT_NEAR(a.rotationInitial.base, c.radiansInitial[0]);
        EXPECT_FLOAT_NEAR(a.rotationInitial.spread, c.radiansInitial[1]);
        EXPECT_FLOAT_NEAR(a.rotationChange.base, c.radiansChange[0]);
        EXPECT_FLOAT_NEAR(a.rotationChange.spread, c.radiansChange[1]);
        EXPECT_FLOAT_NEAR(a.windInfluence, c.windShare);
        model->Release();
    }
}

// A curve of a type the file format does not have skips its emitter; the
// stored types reach the cloud as they are.
TEST_F(ModelEffectCloudsTest, AnEmittersCurveOfAnUnknownTypeSkipsIt) {
    // One unknown type is enough to lose the emitter, whichever of its two curves has it.
    struct Case {
        uint8_t opacityType;
        uint8_t scaleType;
        bool kept;
    };
    // Types 0, 1 and 2 are known. The third case fails on the opacity curve, the fourth on the
    // scale curve although its opacity type is good.
    const Case cases[] = {{0, 2, true}, {1, 1, true}, {3, 0, false}, {2, 200, false}};
    const char16_t* paths[] = {u"curve0.mdl", u"curve1.mdl", u"curve2.mdl", u"curve3.mdl"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        CloudRecords records;
        // Makes the second emitter usable, so the cloud holds 2 emitters when the first is kept
        // and 1 when it is skipped.
        records.emitters[1].bone = records.emitters[0].bone;
        const float keys[4] = {0.0f, 1.0f, 1.0f, 0.5f};
        // The records point at these locals, which therefore have to live until Create has written
        // the file.
        ModelParticleCurve opacity{c.opacityType, {2, const_cast<float*>(keys)}};
        ModelParticleCurve scale{c.scaleType, {2, const_cast<float*>(keys)}};
        records.emitters[0].opacityCurve = &opacity;
        records.emitters[0].scaleCurve = &scale;
        m_log.Clear();
        CModel* model = Create(paths[i], records);
        ASSERT_TRUE(model->m_cloudc) << i;
        const ModelCloudEntry& entry = model->m_cloudc->clouds[0];
        EXPECT_EQ(entry.emitters.size(), c.kept ? 2u : 1u) << i;
        EXPECT_EQ(m_log.Count("Emitter with curve type", LOG_ERROR), c.kept ? 0u : 1u) << i;
        model->Release();
    }
}

// Each pass hands every emitter its on bit and the detail bits of the model's
// level (4 above level 1, 2 below level 2); an emitter kept for one level of
// detail spawns only with its bit. Nothing is placed until time has passed.
TEST_F(ModelEffectCloudsTest, EmittersAreSwitchedByTheirBoneTheModelsStateAndItsLevelOfDetail) {
    // Each case gives the state for one pass and what must be on after it.
    struct Case {
        const char* name;
        float lod;
        uint64_t modelFlags;
        bool handShown;
        float t;
        bool onlyAOn;  // the emitter that spawns above level 1
        bool onlyBOn;  // the one that spawns below level 2
        bool obstacleOn;
    };
    // At exactly level 1 only the emitter for below level 2 runs, at exactly level 2 only the one
    // for above level 1, and between them both do. Stopping turns the emitters off but leaves the
    // obstacle on, while hiding the model or the hand turns off all three. The last case's time is
    // not above the update's threshold, so its hidden flag has no effect yet.
    const Case cases[] = {
        {"level 0", 0.0f, 0, true, 0.05f, false, true, true},
        {"level 1", 1.0f, 0, true, 0.05f, false, true, true},
        {"between", 1.5f, 0, true, 0.05f, true, true, true},
        {"level 2", 2.0f, 0, true, 0.05f, true, false, true},
        {"hidden", 1.5f, MODEL_FLAG_HIDDEN, true, 0.05f, false, false, false},
        {"stopping", 1.5f, MODEL_FLAG_EFFECTS_STOPPING, true, 0.05f, false, false, true},
        {"hand hidden", 1.5f, 0, false, 0.05f, false, false, false},
        {"hidden for a microsecond", 1.5f, MODEL_FLAG_HIDDEN, true, 0.000001f, true, true, true},
    };
    CloudRecords records;
    records.emitters[1].bone = records.emitters[0].bone;
    records.emitters[0].emitterFlags = GR_CLOUD_EMITTER_ONLY_A;
    records.emitters[1].emitterFlags = GR_CLOUD_EMITTER_ONLY_B;
    // The first emitter sits 5 units along its bone's x axis.
    ModelMatrix43 local = {{1, 0, 0, 5}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    records.emitters[0].transform = &local;
    CModel* model = Create(u"levels.mdl", records);
    ASSERT_TRUE(model->m_cloudc);
    const ModelCloudEntry& entry = model->m_cloudc->clouds[0];
    ASSERT_EQ(entry.emitters.size(), 2u);
    const int32_t hand = model->GetBoneIndex(TokenFromStringA("L:hand"));
    ASSERT_EQ(entry.emitters[0].bone, hand);
    ASSERT_EQ(entry.obstacles.size(), 1u);
    IGrObstacle* obstacle = entry.obstacles[0].obstacle;
    // Goes through the entry's stored index, since the position in the entry's list and the index
    // in the cloud are separate numbers.
    auto on = [&](uint32_t k) {
        return !(entry.cloud->m_cloudData->emitters[entry.emitters[k].emitter].state & GR_CLOUD_STATE_INACTIVE);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings both emitters and the obstacle on before each case, so what is off afterwards was
        // switched by the case's own pass and not left over from the one before.
        model->m_lod = 1.5f;
        Pass(model, 0.05f);
        ASSERT_TRUE(on(0) && on(1) && obstacle->IsEnabled());
        Mat34 at;
        // Moves the model to x = 0, 1, 2 and so on with the case's index. From the second case on
        // it stands 1 unit away from where the setup pass placed things.
        MathMat34FromTranslation(&at, {static_cast<float>(&c - cases), 0, 0});
        model->SetTransform(&at);
        // Set after the setup pass, which needs level 1.5 to have both emitters running.
        model->m_lod = c.lod;
        PassWith(model, c.t, c.modelFlags, hand, c.handShown);
        EXPECT_EQ(on(0), c.onlyAOn);
        EXPECT_EQ(on(1), c.onlyBOn);
        EXPECT_EQ(obstacle->IsEnabled(), c.obstacleOn);
        Mat34 bone;
        ASSERT_TRUE(model->GetWorldBoneMatrix(hand, &bone));
        const float x = GrObstacleGetData(obstacle)->transform.m[3];
        // Separates the 0.05 cases from the last one. There the setup pass placed the obstacle
        // with the model at x = 6, the model then moved to 7, and the gap of 1 must remain because
        // the update placed nothing.
        if (c.t > 0.05f - 0.001f) {
            EXPECT_FLOAT_NEAR(x, bone.m[3]);
            const GrCloudEmitter* emitters = entry.cloud->m_cloudData->emitters;
            // The bone's x plus the 5 units of the local transform; the second emitter must be at
            // the bone's x itself.
            EXPECT_FLOAT_NEAR(emitters[entry.emitters[0].emitter].transform.m[3], bone.m[3] + 5.0f);
            EXPECT_FLOAT_NEAR(emitters[entry.emitters[1].emitter].transform.m[3], bone.m[3]);
        } else {
            EXPECT_GT(std::fabs(x - bone.m[3]), 0.5f) << "left where the last pass put it";
        }
    }
    model->Release();
}
