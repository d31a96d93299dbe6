#include "Engine/Effects/GrCloud.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Services/JobManager/JobManager.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

namespace {

// May run, with both owner states set.
constexpr uint32_t kShown = 7;
constexpr uint32_t kFvfForSort = GR_FVF_POSITION | GR_FVF_DIFFUSE | GR_FVF_TEXCOORD0;

// One emitter that spawns nothing by itself unless the test says so.
GrCloudEmitterData QuietEmitter() {
    GrCloudEmitterData d = {};
    d.affinity = 1;
    d.spawnGroupSize[0] = d.spawnGroupSize[1] = 1;
    d.spawnPeriod = 1;
    d.spawnProbability = 0;
    d.lifetime[0] = d.lifetime[1] = 10;
    d.spawnShape = GR_CLOUD_SHAPE_SPHERE;
    d.scaleInitial[0][0] = d.scaleInitial[0][1] = 1;
    d.scaleInitial[1][0] = d.scaleInitial[1][1] = 1;
    d.alignmentType = GR_CLOUD_ALIGN_CAMERA;
    d.colorBegin[0] = d.colorBegin[3] = 1;   // opaque red
    d.colorEnd[2] = d.colorEnd[3] = 1;       // opaque blue
    d.texCoordRect[2] = d.texCoordRect[3] = 1;
    return d;
}

Mat34 Identity() {
    Mat34 m;
    MathMat34Identity(&m);
    return m;
}

class GrCloudF : public ::testing::Test {
protected:
    void TearDown() override {
        for (CIGrCloud* cloud : m_clouds)
            cloud->Release();
        GrCloudJobsSync();
    }
    CIGrCloud* Make(uint32_t fvf = GR_FVF_POSITION | GR_FVF_DIFFUSE | GR_FVF_TEXCOORD0, float drag = 0) {
        CIGrCloud* cloud = GrCloudCreate({0, 0, 0}, {0, 0, 0}, drag, fvf, 4);
        m_clouds.push_back(cloud);
        return cloud;
    }
    static bool Advance(CIGrCloud* cloud, float dt) {
        return GrCloudAdvance(nullptr, cloud, dt, {0, 0, 0}, 0, 0, nullptr, nullptr, nullptr);
    }
    // A cloud with one quiet emitter at the origin that collides with the
    // obstacle (placed at the origin; the cloud takes its own reference).
    CIGrCloud* MakeColliding(IGrObstacle* obstacle, uint32_t* emitter) {
        CIGrCloud* cloud = Make(GR_FVF_POSITION);
        GrCloudEmitterData d = QuietEmitter();
        d.flags = GR_CLOUD_FLAG_COLLIDE_OWN;
        *emitter = GrCloudAddEmitter(cloud, d);
        obstacle->SetTransform(Identity());
        GrCloudAddObstacle(cloud, obstacle);
        GrCloudSetEmitterTransform(cloud, *emitter, Identity(), kShown);
        return cloud;
    }
    // A particle placed by hand into an emitter that has room for it.
    static GrCloudParticle& Place(CIGrCloud* cloud, uint32_t emitter, const Vec3& position, const Vec3& velocity,
                                  float life, float lifetime) {
        GrCloudEmitter& e = cloud->m_cloudData->emitters[emitter];
        EXPECT_LT(e.particleCount, e.advance->maxParticleCount);
        GrCloudParticle& p = e.particles[e.particleCount++];
        p = {};
        p.position = p.worldPosition = position;
        p.velocity = p.worldVelocity = velocity;
        p.life = life;
        p.lifetime = lifetime;
        p.scale = {1, 1};
        p.flags = e.flags;
        cloud->m_cloudData->particleCount++;
        return p;
    }

    std::vector<CIGrCloud*> m_clouds;
};

TEST_F(GrCloudF, CreationChecksTheFormat) {
    EXPECT_EQ(GrCloudFvfIsValid(GR_FVF_POSITION | GR_FVF_TANGENT), 0u);
    EXPECT_EQ(GrCloudFvfIsValid(GR_FVF_DIFFUSE), 0u);
    EXPECT_EQ(GrCloudFvfIsValid(GR_FVF_POSITION | GR_FVF_WEIGHTS), 0u);
    EXPECT_EQ(GrCloudFvfIsValid(GR_FVF_POSITION | GR_FVF_TANGENT | GR_FVF_BITANGENT | 0x300), 1u);
    EXPECT_DEATH(GrCloudCreate({0, 0, 0}, {0, 0, 0}, 0, GR_FVF_POSITION | GR_FVF_TANGENT, 1),
                 "IS_TRUE\\(fvf & GR_FVF_TANGENT\\)");
    CIGrCloud* cloud = Make();
    EXPECT_EQ(cloud->GetDynasetType(), GR_DYNASET_TYPE_CLOUD);
    GrCloudEmitterData d = QuietEmitter();
    d.spawnPeriod = 0;
    EXPECT_EQ(GrCloudEmitterDataIsValid(d), 0u);
    EXPECT_DEATH(GrCloudAddEmitter(cloud, d), "spawnPeriod > 0");
}

TEST_F(GrCloudF, SpawnGroupTruncatesAndProbabilityGates) {
    CIGrCloud* cloud = Make();
    GrCloudEmitterData d = QuietEmitter();
    d.spawnGroupSize[0] = d.spawnGroupSize[1] = 2.9f;
    d.spawnProbability = 100;
    d.spawnPeriod = 0.1f;
    const uint32_t spawning = GrCloudAddEmitter(cloud, d);
    d.spawnProbability = 0;
    const uint32_t never = GrCloudAddEmitter(cloud, d);
    GrCloudSetEmitterTransform(cloud, spawning, Identity(), kShown);
    GrCloudSetEmitterTransform(cloud, never, Identity(), kShown);
    EXPECT_FALSE(Advance(cloud, 0.1f));
    EXPECT_EQ(cloud->m_cloudData->emitters[spawning].particleCount, 2u);
    EXPECT_EQ(cloud->m_cloudData->emitters[never].particleCount, 0u);
    EXPECT_EQ(cloud->GetVertexCount(), 8u);
    EXPECT_EQ(cloud->GetIndexCount(), 12u);
    // One event per period.
    EXPECT_TRUE(Advance(cloud, 0.1f));
    EXPECT_EQ(cloud->m_cloudData->particleCount, 4u);
    // Born at the end of their step.
    EXPECT_NEAR(cloud->m_cloudData->emitters[spawning].particles[0].life, 9.9f, 1e-4f);
    EXPECT_NEAR(GrCloudGetMaxRemainingLife(cloud), 10.0f, 1e-4f);
}

// A moving emitter spreads a step's particles along its path from where it
// was to where it is, each at its event's time f: the cubic Hermite segment
// whose tangents are the velocities times the step (here 0 at the start,
// since the emitter stood still the step before, and 10 at the end), so
// x = 10 (3f^2 - 2f^3) + 10 (f^3 - f^2) = 10 (2f^2 - f^3).
TEST_F(GrCloudF, AMovingEmitterSpreadsItsParticlesAlongItsPath) {
    CIGrCloud* cloud = Make(GR_FVF_POSITION);
    GrCloudEmitterData d = QuietEmitter();
    d.spawnProbability = 100;
    d.spawnPeriod = 0.1f;
    const uint32_t emitter = GrCloudAddEmitter(cloud, d);
    Mat34 at = Identity();
    GrCloudSetEmitterTransform(cloud, emitter, at, kShown);
    Advance(cloud, 1.0f);
    const GrCloudEmitter& e = cloud->m_cloudData->emitters[emitter];
    const uint32_t first = e.particleCount;
    at.m[3] = 10;  // ten units along x in one step
    GrCloudSetEmitterTransform(cloud, emitter, at, kShown);
    Advance(cloud, 1.0f);
    ASSERT_GE(e.particleCount, first + 9);
    for (uint32_t i = first; i < e.particleCount; ++i) {
        const GrCloudParticle& p = e.particles[i];
        // Lifetime 10, born at f of this one-unit step.
        const float f = p.life - 9.0f;
        EXPECT_NEAR(p.position.x, 10 * (2 * f * f - f * f * f), 1e-3f) << i;
        EXPECT_NEAR(p.position.y, 0.0f, 1e-4f) << i;
        EXPECT_NEAR(p.position.z, 0.0f, 1e-4f) << i;
    }
}

TEST_F(GrCloudF, OneShotFiresOncePerActivation) {
    CIGrCloud* cloud = Make();
    GrCloudEmitterData d = QuietEmitter();
    d.emitterFlags = GR_CLOUD_EMITTER_ONE_SHOT;
    d.spawnProbability = 100;
    d.lifetime[0] = d.lifetime[1] = 0.25f;
    const uint32_t e = GrCloudAddEmitter(cloud, d);
    GrCloudEmitter& emitter = cloud->m_cloudData->emitters[e];
    EXPECT_TRUE(emitter.state & GR_CLOUD_STATE_INACTIVE);
    Advance(cloud, 0.1f);
    EXPECT_EQ(emitter.particleCount, 0u);
    for (int round = 0; round < 2; ++round) {
        GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
        Advance(cloud, 0.1f);
        EXPECT_EQ(emitter.particleCount, 1u) << round;
        GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
        // Born at the end of its step with 0.25 s: two more steps keep it,
        // and no second burst comes while the emitter stays allowed.
        Advance(cloud, 0.1f);
        Advance(cloud, 0.1f);
        EXPECT_EQ(emitter.particleCount, 1u) << round;
        Advance(cloud, 0.1f);
        EXPECT_EQ(emitter.particleCount, 0u) << round;
        Advance(cloud, 0.1f);
        EXPECT_EQ(emitter.particleCount, 0u) << round;
        // Disallowed and allowed again: re-armed.
        GrCloudSetEmitterTransform(cloud, e, Identity(), 0);
    }
}

TEST_F(GrCloudF, ParticleWhoseLifeIsTheStepDies) {
    CIGrCloud* cloud = Make();
    const uint32_t e = GrCloudAddEmitter(cloud, QuietEmitter());
    GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
    Place(cloud, e, {0, 0, 0}, {0, 0, 0}, 0.1f, 1);
    Place(cloud, e, {0, 0, 0}, {0, 0, 0}, 0.1001f, 1);
    Advance(cloud, 0.1f);
    const GrCloudEmitter& emitter = cloud->m_cloudData->emitters[e];
    ASSERT_EQ(emitter.particleCount, 1u);
    EXPECT_NEAR(emitter.particles[0].life, 0.0001f, 1e-6f);
}

TEST_F(GrCloudF, DragNeverStopsOrReversesAMovingParticle) {
    CIGrCloud* cloud = Make(GR_FVF_POSITION, 20);  // k x dt = 2
    const uint32_t e = GrCloudAddEmitter(cloud, QuietEmitter());
    GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
    Place(cloud, e, {0, 0, 0}, {3, 4, 0}, 5, 5);
    Place(cloud, e, {1, 1, 1}, {0, 0, 0}, 5, 5);
    Advance(cloud, 0.1f);
    const GrCloudEmitter& emitter = cloud->m_cloudData->emitters[e];
    ASSERT_EQ(emitter.particleCount, 2u);
    // Visited last to first: both keep their slots.
    const Vec3 v = emitter.particles[0].velocity;
    EXPECT_NEAR(v.x, 0.6e-4f, 1e-7f);
    EXPECT_NEAR(v.y, 0.8e-4f, 1e-7f);
    const Vec3 rest = emitter.particles[1].velocity;
    EXPECT_FLOAT_NEAR(rest.x, 0.0f);
    EXPECT_FLOAT_NEAR(rest.y, 0.0f);
    EXPECT_FLOAT_NEAR(rest.z, 0.0f);
}

TEST_F(GrCloudF, SphereBounceLandsOnTheSurfaceAndReflects) {
    for (bool firstStep : {true, false}) {
        IGrObstacle* sphere = GrObstacleCreate(GR_OBSTACLE_SPHERE, GR_OBSTACLE_BOUNCE, 1, {0, 0, 0, 1}, 0, 0, 0);
        uint32_t e = 0;
        CIGrCloud* cloud = MakeColliding(sphere, &e);
        sphere->Release();
        Place(cloud, e, {0, 0, 0.9f}, {0, 0, -1}, firstStep ? 5 : 4, 5);
        Advance(cloud, 0.01f);
        const GrCloudParticle& p = cloud->m_cloudData->emitters[e].particles[0];
        EXPECT_NEAR(p.position.z, 1.0f, 1e-5f) << firstStep;
        EXPECT_NEAR(p.position.x, 0.0f, 1e-6f);
        // Reflected; from inside and after its first step the push adds
        // push / (5 dt) of outward speed: 0.11 / 0.05.
        EXPECT_NEAR(p.velocity.z, firstStep ? 1.0f : 1.0f + 2.2f, 1e-3f) << firstStep;
    }
}

TEST_F(GrCloudF, KillResponseAndDisabledObstacles) {
    IGrObstacle* plane = GrObstacleCreate(GR_OBSTACLE_PLANE, GR_OBSTACLE_KILL, 1, {10, 10, 0, 0}, 0, 0, 0);
    uint32_t e = 0;
    CIGrCloud* cloud = MakeColliding(plane, &e);
    // Crosses the plane from below in this step.
    Place(cloud, e, {0, 0, -0.05f}, {0, 0, 1}, 5, 5);
    Advance(cloud, 0.1f);
    EXPECT_EQ(cloud->m_cloudData->emitters[e].particleCount, 0u);
    plane->SetEnabled(0);
    Place(cloud, e, {0, 0, -0.05f}, {0, 0, 1}, 5, 5);
    Advance(cloud, 0.1f);
    EXPECT_EQ(cloud->m_cloudData->emitters[e].particleCount, 1u);
    plane->Release();
}

TEST_F(GrCloudF, CapacityIsCappedAtSixteenBits) {
    CIGrCloud* cloud = Make();
    GrCloudEmitterData d = QuietEmitter();
    d.lifetime[0] = d.lifetime[1] = 1e6f;
    d.spawnPeriod = 1e-6f;
    d.spawnGroupSize[0] = d.spawnGroupSize[1] = 1000;
    const uint32_t e = GrCloudAddEmitter(cloud, d);
    GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
    EXPECT_EQ(cloud->m_cloudData->emitters[e].advance->maxParticleCount, 65535u);
}

// A tiny period and a huge group of short lives: most members are born dead
// and skipped, and the step still ends, with the emitter filled no further
// than it holds and no more members tried than particles could ever fit
// (without the bound the step tries billions).
TEST_F(GrCloudF, HugeGroupsOfShortLivesAtATinyPeriodEndTheStep) {
    CIGrCloud* cloud = Make();
    GrCloudEmitterData d = QuietEmitter();
    d.lifetime[0] = 0;
    d.lifetime[1] = 0.01f;
    d.spawnProbability = 100;
    d.spawnPeriod = 1e-6f;
    d.spawnGroupSize[0] = d.spawnGroupSize[1] = 1e9f;
    const uint32_t e = GrCloudAddEmitter(cloud, d);
    GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
    const uint64_t triesBefore = GrCloudGroupTriesForTest();
    Advance(cloud, 0.1f);
    GrCloudJobsSync();
    const GrCloudEmitter& emitter = cloud->m_cloudData->emitters[e];
    EXPECT_EQ(emitter.advance->maxParticleCount, 65535u);
    EXPECT_LE(emitter.particleCount, emitter.advance->maxParticleCount);
    const uint64_t tries = GrCloudGroupTriesForTest() - triesBefore;
    EXPECT_GT(tries, 0u);
    EXPECT_LE(tries, 65536u);
}

TEST(GrCloudMath, FloorRemapCurvesAndTables) {
    const struct {
        float in;
        uint32_t out;
    } floors[] = {{-3, 0}, {0, 0}, {0.5f, 0}, {0.999f, 0}, {1, 1}, {2.5f, 2}, {2.6f, 2}, {4194303, 4194303}};
    for (const auto& f : floors)
        EXPECT_EQ(GrCloudFloor22(f.in), f.out) << f.in;
    EXPECT_EQ(GrCloudFloor22Clamped(1e9f), 4194303u);
    EXPECT_EQ(GrCloudFloor22Clamped(NAN), 0u);
    EXPECT_DEATH(GrCloudFloor22(5e6f), "val <= 0x003FFFFF");

    EXPECT_FLOAT_NEAR(GrCloudRemap(1, 1, 2, 10, 20), 20.0f);
    EXPECT_FLOAT_NEAR(GrCloudRemap(1, 1, 1, 10, 20), 10.0f);
    EXPECT_FLOAT_NEAR(GrCloudRemap(0, 2, 1, 10, 20), 15.0f);
    EXPECT_FLOAT_NEAR(GrCloudRemap(0, 2, 5, 10, 20), 20.0f);

    const GrCloudCurveKey one[] = {{0.5f, 0.25f}};
    EXPECT_FLOAT_NEAR(GrCloudCurveEvaluate(0, 1, one, 0.1f), 0.25f);
    EXPECT_FLOAT_NEAR(GrCloudCurveEvaluate(0, 0, nullptr, 0.1f), 1.0f);
    const GrCloudCurveKey two[] = {{0.2f, 0}, {0.6f, 1}};
    EXPECT_FLOAT_NEAR(GrCloudCurveEvaluate(0, 2, two, 0.0f), 0.0f);  // before the first key
    EXPECT_NEAR(GrCloudCurveEvaluate(0, 2, two, 0.4f), 0.5f, 1e-6f);
    EXPECT_FLOAT_NEAR(GrCloudCurveEvaluate(2, 2, two, 0.4f), 0.0f);
    EXPECT_FLOAT_NEAR(GrCloudCurveEvaluate(7, 2, two, 0.4f), 1.0f);
    // A two-key spline uses each end key twice: the midpoint stays 0.5.
    EXPECT_NEAR(GrCloudCurveEvaluate(1, 2, two, 0.4f), 0.5f, 1e-6f);
    EXPECT_FLOAT_NEAR(GrCloudCurveEvaluate(0, 2, two, 0.9f), 1.0f);

    uint8_t table[32];
    for (uint32_t i = 0; i < 32; ++i)
        table[i] = static_cast<uint8_t>(i * 8);
    EXPECT_NEAR(GrCloudTableRead(table, 32, 1.0f), 248 / 255.0f, 1e-6f);
    EXPECT_NEAR(GrCloudTableRead(table, 32, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(GrCloudTableRead(table, 32, 0.5f / 31), 4 / 255.0f, 1e-4f);
    EXPECT_FLOAT_NEAR(GrCloudTableRead(nullptr, 0, 0.5f), 1.0f);
}

TEST(GrCloudMath, ColorLerpReachesTheEnd) {
    EXPECT_EQ(GrColorLerp(0xFF000000, 0x00FFFFFF, 0), 0xFF000000u);
    EXPECT_EQ(GrColorLerp(0xFF000000, 0x00FFFFFF, 255), 0x00FFFFFFu);
    EXPECT_EQ(GrColorLerp(0x00000000, 0x000000FF, 128), 0x00000080u);  // 255 x 129 / 256
    EXPECT_EQ(GrColorLerp(0x000000FF, 0x00000000, 127), 0x00000080u);  // t' = 127
}

TEST(GrCloudMath, FlipbookCells) {
    const GrCloudFlipbook fb = {4, 2, 0, 8, 10};
    EXPECT_EQ(GrCloudFlipbookCell(fb, 0.35f, 0), 3u);
    EXPECT_EQ(GrCloudFlipbookCell(fb, 0.45f, 0), 4u);
    EXPECT_EQ(GrCloudFlipbookCell(fb, 0.85f, 0), 0u);
    const GrCloudFlipbook offset = {4, 2, 6, 3, 10};
    EXPECT_EQ(GrCloudFlipbookCell(offset, 0.25f, 0), 0u);  // (2 mod 3 + 6) mod 8
}

class GrCloudOutputF : public GrCloudF {
protected:
    struct Vertex {
        Vec3 position;
        uint32_t color;
        float u, v;
    };
    std::vector<Vertex> Output(CIGrCloud* cloud, std::vector<uint16_t>* indices, uint32_t flags = 0) {
        std::vector<Vertex> vertices(cloud->GetVertexCount());
        indices->assign(cloud->GetIndexCount(), 0xFFFF);
        GrCloudOutput(cloud->m_cloudData, vertices.data(), cloud->GetVertexCount(), indices->data(),
                      cloud->GetIndexCount(), Identity(), Identity(), flags);
        return vertices;
    }
};

TEST_F(GrCloudOutputF, QuadCornersIndicesAndFlipbookCells) {
    CIGrCloud* cloud = Make();
    const uint32_t e = GrCloudAddEmitter(cloud, QuietEmitter());
    ASSERT_EQ(GrCloudSetEmitterFlipbook(cloud, e, false, 1, 1, 0, 1, 10), nullptr);
    ASSERT_NE(GrCloudSetEmitterFlipbook(cloud, e, false, 4, 2, 0, 8, 10), nullptr);
    GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
    Place(cloud, e, {10, 0, 0}, {0, 0, 0}, 1 - 0.35f, 1);
    Place(cloud, e, {20, 0, 0}, {0, 0, 0}, 1 - 0.45f, 1);
    std::vector<uint16_t> indices;
    std::vector<Vertex> v = Output(cloud, &indices);
    ASSERT_EQ(v.size(), 8u);
    // Camera facing, unrotated, half size 1: q0 top left ... q3 bottom left.
    EXPECT_FLOAT_NEAR(v[0].position.x, 9.0f);
    EXPECT_FLOAT_NEAR(v[0].position.y, 1.0f);
    EXPECT_FLOAT_NEAR(v[2].position.x, 11.0f);
    EXPECT_FLOAT_NEAR(v[2].position.y, -1.0f);
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 3, 3, 1, 2, 4, 5, 7, 7, 5, 6}));
    // Cell 3 is column 3 of row 0, cell 4 column 0 of row 1.
    EXPECT_NEAR(v[0].u, 0.75f, 1e-6f);
    EXPECT_NEAR(v[1].u, 1.0f, 1e-6f);
    EXPECT_NEAR(v[0].v, 0.0f, 1e-6f);
    EXPECT_NEAR(v[4].u, 0.0f, 1e-6f);
    EXPECT_NEAR(v[4].v, 0.5f, 1e-6f);
    EXPECT_NEAR(v[6].v, 1.0f, 1e-6f);

    // Sorted back to front along the view direction (+z here).
    cloud->m_cloudData->emitters[e].particles[0].worldPosition.z = 5;
    v = Output(cloud, &indices, 0x800000);
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 3, 3, 1, 2, 4, 5, 7, 7, 5, 6}));
    cloud->m_cloudData->emitters[e].particles[1].worldPosition.z = 9;
    v = Output(cloud, &indices, 0x800000);
    EXPECT_EQ(indices, (std::vector<uint16_t>{4, 5, 7, 7, 5, 6, 0, 1, 3, 3, 1, 2}));
}

TEST_F(GrCloudOutputF, ColourSwingsFromBeginToEndAndBack) {
    CIGrCloud* cloud = Make();
    GrCloudEmitterData d = QuietEmitter();
    d.colorPeriod = 0.5f;
    d.colorFalloff[0] = 0;
    d.colorFalloff[1] = 1;
    const uint32_t e = GrCloudAddEmitter(cloud, d);
    GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
    Place(cloud, e, {0, 0, 0}, {0, 0, 0}, 1, 1);     // age 0
    Place(cloud, e, {0, 0, 0}, {0, 0, 0}, 0.5f, 1);  // age 0.5
    Place(cloud, e, {0, 0, 0}, {0, 0, 0}, 0, 1);     // age 1
    std::vector<uint16_t> indices;
    const std::vector<Vertex> v = Output(cloud, &indices);
    EXPECT_EQ(v[0].color, 0xFFFF0000u);
    EXPECT_EQ(v[4].color, 0xFF0000FFu);
    EXPECT_EQ(v[8].color, 0xFFFF0000u);
    // A colour factor scales its channel.
    const float half = 0.5f;
    GrCloudSetEmitterProperties(cloud, e, nullptr, &half, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr);
    EXPECT_EQ(Output(cloud, &indices)[0].color, 0xFF7F0000u);
}

TEST_F(GrCloudF, DisabledCloudsDropTheirParticles) {
    CIGrCloud* cloud = Make();
    const uint32_t e = GrCloudAddEmitter(cloud, QuietEmitter());
    GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
    Place(cloud, e, {0, 0, 0}, {0, 0, 0}, 1, 1);
    GrCloudSetEnabled(false);
    EXPECT_FALSE(Advance(cloud, 0.1f));
    EXPECT_EQ(cloud->GetVertexCount(), 0u);
    GrCloudSetEnabled(true);
}

TEST_F(GrCloudF, StepsRunAsJobsAndBlocksAreFreedAfterTheWait) {
    JmStartup(nullptr);
    GrCloudJobsInit();
    CIGrCloud* cloud = Make();
    GrCloudEmitterData d = QuietEmitter();
    d.spawnProbability = 100;
    d.spawnPeriod = 0.01f;
    const uint32_t e = GrCloudAddEmitter(cloud, d);
    GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
    Advance(cloud, 0.1f);
    GrCloudJobsSync();
    EXPECT_GT(cloud->m_cloudData->particleCount, 0u);
    EXPECT_TRUE(cloud->m_cloudData->flags & GR_CLOUD_DATA_ADVANCED);
    const uint16_t id = cloud->m_cloudData->id;
    Advance(cloud, 0.1f);
    m_clouds.clear();
    cloud->Release();  // its step may still run
    GrCloudJobsSync();
    CIGrCloud* next = Make();
    EXPECT_EQ(next->m_cloudData->id, id);
    next->Release();
    m_clouds.clear();
    GrCloudJobsShutdown();
    JmShutdown();
}

// A cloud let go while its step waits for a worker: the step still reads
// the obstacle copies the cloud made for it.
std::atomic<uint32_t> s_busyWorkers{0};
std::atomic<bool> s_workersFreed{false};

TEST_F(GrCloudF, ACloudLetGoKeepsWhatItsRunningStepReads) {
    JmStartup(nullptr);
    GrCloudJobsInit();
    IGrObstacle* plane = GrObstacleCreate(GR_OBSTACLE_PLANE, GR_OBSTACLE_PASS, 1, {10, 10, 0, 0}, 0, 0, 0);
    uint32_t e = 0;
    CIGrCloud* cloud = MakeColliding(plane, &e);
    plane->Release();
    for (int i = 0; i < 8; ++i)
        Place(cloud, e, {0, 0, -0.05f}, {0, 0, 1}, 5, 5);
    // Every worker is held until the cloud is let go, so the step starts late.
    s_busyWorkers = 0;
    s_workersFreed = false;
    JmGroup* busy = JmGroupCreate();
    std::vector<JmJob*> holders;
    for (uint32_t i = 0; i < JmGetThreadCount(); ++i) {
        JmJob* job = JmJobAlloc();
        JmJobSetProc(job, [](JmJob*) {
            ++s_busyWorkers;
            TestSupport::WaitUntil([] { return s_workersFreed.load(); });
        });
        job->queued = 0;
        JmGroupAddJob(busy, job);
        holders.push_back(job);
    }
    const bool allBusy = TestSupport::WaitUntil([] { return s_busyWorkers.load() == JmGetThreadCount(); });
    EXPECT_TRUE(allBusy);
    Advance(cloud, 0.1f);
    GrCloudData* data = cloud->m_cloudData;
    if (allBusy) {
        EXPECT_FALSE(data->flags & GR_CLOUD_DATA_ADVANCED) << "the step has not run yet";
    }
    m_clouds.clear();
    cloud->Release();
    s_workersFreed = true;
    JmGroupWait(busy);
    // The block is freed only at the next sync: the finished step is seen here.
    GrCloudRenderWait(data);
    EXPECT_TRUE(data->flags & GR_CLOUD_DATA_ADVANCED);
    const GrCloudEmitter& emitter = data->emitters[e];
    EXPECT_EQ(emitter.particleCount, 8u);
    for (uint32_t i = 0; i < emitter.particleCount; ++i)
        EXPECT_NEAR(emitter.particles[i].position.z, 0.05f, 1e-4f) << "passed through the plane";
    JmGroupDestroy(busy);
    for (JmJob* job : holders)
        JmJobFree(job);
    GrCloudJobsShutdown();
    JmShutdown();
}

// The device runs the steps with its own per-frame jobs: made with it,
// finished before it draws, stopped with it.
TEST_F(GrCloudF, TheDeviceStartsWaitsForAndStopsTheSteps) {
    {
        CGrTestDevice device;
        ASSERT_TRUE(GrCloudRenderIsStarted());
        CIGrCloud* cloud = Make();
        GrCloudEmitterData d = QuietEmitter();
        d.spawnProbability = 100;
        d.spawnPeriod = 0.01f;
        const uint32_t e = GrCloudAddEmitter(cloud, d);
        GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
        Advance(cloud, 0.1f);
        EXPECT_TRUE(cloud->m_cloudData->inFlight);  // a job of the device's frame
        GrUpdateModels();
        EXPECT_FALSE(cloud->m_cloudData->inFlight);
        EXPECT_GT(cloud->m_cloudData->particleCount, 0u);
        m_clouds.clear();
        cloud->Release();  // freed at the device's next wait or its end
    }
    EXPECT_FALSE(GrCloudRenderIsStarted());
    // Without a device a step runs at once.
    CIGrCloud* cloud = Make();
    const uint32_t e = GrCloudAddEmitter(cloud, QuietEmitter());
    GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
    Advance(cloud, 0.1f);
    EXPECT_FALSE(cloud->m_cloudData->inFlight);
}

}  // namespace

namespace {

TEST_F(GrCloudOutputF, SortingHandlesEqualDepthsAndKeepsEveryQuad) {
    CIGrCloud* cloud = GrCloudCreate({0, 0, 0}, {0, 0, 0}, 0, kFvfForSort, 1);
    m_clouds.push_back(cloud);
    GrCloudEmitterData d = QuietEmitter();
    d.lifetime[0] = d.lifetime[1] = 1000;
    d.spawnPeriod = 0.01f;
    const uint32_t e = GrCloudAddEmitter(cloud, d);
    GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
    const uint32_t n = cloud->m_cloudData->emitters[e].advance->maxParticleCount;
    ASSERT_GE(n, 300u);
    // Equal depths, one far and one near particle among them.
    for (uint32_t i = 0; i < 300; ++i)
        Place(cloud, e, {0, 0, i == 17 ? 50.0f : i == 200 ? -50.0f : 1.0f}, {0, 0, 0}, 1, 1);
    std::vector<uint16_t> indices;
    Output(cloud, &indices, 0x1000000);
    ASSERT_EQ(indices.size(), 1800u);
    EXPECT_EQ(indices[0], 4 * 17);
    EXPECT_EQ(indices[1799 - 5], 4 * 200);
    std::vector<bool> seen(300);
    for (size_t q = 0; q < 300; ++q) {
        EXPECT_EQ(indices[6 * q] % 4, 0u);
        seen[indices[6 * q] / 4] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 300);
}

}  // namespace
