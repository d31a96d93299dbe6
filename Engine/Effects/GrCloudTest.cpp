#include "Engine/Effects/GrCloud.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <cstring>
#include <thread>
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
    // A cloud with one shown emitter of this description at the origin.
    CIGrCloud* MakeShown(const GrCloudEmitterData& d, uint32_t* emitter) {
        CIGrCloud* cloud = Make();
        *emitter = GrCloudAddEmitter(cloud, d);
        GrCloudSetEmitterTransform(cloud, *emitter, Identity(), kShown);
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
    // Crosses the plane from below in this step; the second, beside the
    // plane, takes its slot already updated and is not stepped again.
    Place(cloud, e, {0, 0, -0.05f}, {0, 0, 1}, 5, 5);
    Place(cloud, e, {20, 0, -0.05f}, {0, 0, 1}, 5, 5);
    Advance(cloud, 0.1f);
    ASSERT_EQ(cloud->m_cloudData->emitters[e].particleCount, 1u);
    EXPECT_NEAR(cloud->m_cloudData->emitters[e].particles[0].life, 4.9f, 1e-5f);
    EXPECT_NEAR(cloud->m_cloudData->emitters[e].particles[0].position.z, 0.05f, 1e-5f);
    cloud->m_cloudData->emitters[e].particleCount = 0;
    cloud->m_cloudData->particleCount = 0;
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

// The quad's half axes, A = (q1 - q0) / 2 and B = (q0 - q3) / 2, for each
// alignment, under an identity view (right x, up y, looking along +z), a
// particle at (0, 0, 10) of half sizes 2 by 1.
TEST_F(GrCloudOutputF, EachAlignmentSpansItsQuad) {
    const float quarter = 1.5707964f;
    const struct {
        uint32_t alignment;
        Vec3 dir, velocity;
        float rotation;
        Vec3 a, b;
        Vec3 at = {0, 0, 10};
    } cases[] = {
        {GR_CLOUD_ALIGN_CAMERA, {0, 0, 0}, {0, 0, 0}, quarter, {0, 2, 0}, {-1, 0, 0}},
        {GR_CLOUD_ALIGN_EMITTER, {0, 0, 3}, {0, 0, 0}, 0, {0, 2, 0}, {1, 0, 0}},
        {GR_CLOUD_ALIGN_EMITTER, {1, 0, 0}, {0, 0, 0}, 0, {0, 2, 0}, {0, 0, -1}},
        {GR_CLOUD_ALIGN_EMITTER, {1, 0, 0}, {0, 0, 0}, quarter, {0, 0, -2}, {0, -1, 0}},
        {GR_CLOUD_ALIGN_VELOCITY, {0, 0, 0}, {0, 0, 5}, 0, {0, 2, 0}, {1, 0, 0}},
        {GR_CLOUD_ALIGN_VELOCITY, {0, 0, 0}, {4, 0, 0}, 0, {0, 2, 0}, {0, 0, -1}},
        {GR_CLOUD_ALIGN_VELOCITY, {0, 0, 0}, {0, 0, 0}, 0, {0, 2, 0}, {1, 0, 0}},
        {GR_CLOUD_ALIGN_VELOCITY_BACK, {0, 0, 0}, {4, 0, 0}, 0, {0, -2, 0}, {0, 0, -1}},
        {GR_CLOUD_ALIGN_SCREEN_VELOCITY, {0, 0, 0}, {0, 3, 7}, 0, {0, 2, 0}, {-1, 0, 0}},
        {GR_CLOUD_ALIGN_SCREEN_VELOCITY, {0, 0, 0}, {0, 0, 7}, 0, {2, 0, 0}, {0, 1, 0}},
        {GR_CLOUD_ALIGN_STRETCH, {0, 0, 0}, {2, 0, 0}, 0, {2, 0, 0}, {0, 1, 0}},
        {GR_CLOUD_ALIGN_STRETCH, {0, 0, 0}, {0, 0, 0}, 0, {2, 0, 0}, {0, 1, 0}},
        // Below 1e-4 on every axis the velocity counts as rest: the velocity
        // alignments take the direction to the particle, the stretch x.
        {GR_CLOUD_ALIGN_VELOCITY, {0, 0, 0}, {5e-5f, 0, 0}, 0, {0, 2, 0}, {1, 0, 0}},
        {GR_CLOUD_ALIGN_VELOCITY, {0, 0, 0}, {2e-4f, 0, 0}, 0, {0, 2, 0}, {0, 0, -1}},
        {GR_CLOUD_ALIGN_VELOCITY, {0, 0, 0}, {0, 5e-5f, 0}, 0, {0, 2, 0}, {1, 0, 0}},
        {GR_CLOUD_ALIGN_VELOCITY_BACK, {0, 0, 0}, {5e-5f, 0, 0}, 0, {0, -2, 0}, {1, 0, 0}},
        {GR_CLOUD_ALIGN_STRETCH, {0, 0, 0}, {0, 0, 5e-5f}, 0, {2, 0, 0}, {0, 1, 0}},
        {GR_CLOUD_ALIGN_STRETCH, {0, 0, 0}, {0, 5e-5f, 0}, 0, {2, 0, 0}, {0, 1, 0}},
        {GR_CLOUD_ALIGN_STRETCH, {0, 0, 0}, {0, 2e-4f, 0}, 0, {0, 2, 0}, {-1, 0, 0}},
        {GR_CLOUD_ALIGN_STRETCH, {0, 0, 0}, {0, 0, 0.5f}, 0, {0, 0, 2}, {0, -1, 0}, {10, 0, 0}},
        {GR_CLOUD_ALIGN_STRETCH, {0, 0, 0}, {-5e-5f, 0, 0}, 0, {2, 0, 0}, {0, 1, 0}},
        {GR_CLOUD_ALIGN_STRETCH, {0, 0, 0}, {-0.5f, 0, 0}, 0, {-2, 0, 0}, {0, -1, 0}},
        {GR_CLOUD_ALIGN_VELOCITY, {0, 0, 0}, {0, 2e-4f, 0}, 0, {-2, 0, 0}, {0, 0, -1}},
        {GR_CLOUD_ALIGN_VELOCITY, {0, 0, 0}, {0, 0, 2e-4f}, 0, {0, 2, 0}, {1, 0, 0}, {10, 0, 0}},
        {GR_CLOUD_ALIGN_VELOCITY, {0, 0, 0}, {0, 0, 5e-5f}, 0, {0, 2, 0}, {0, 0, -1}, {10, 0, 0}},
        // The reference axis is x only for directions within 1e-4 of the z
        // axis, else -z; the two give opposite sides off it.
        {GR_CLOUD_ALIGN_EMITTER, {0, 0, -3}, {0, 0, 0}, 0, {0, -2, 0}, {1, 0, 0}},
        {GR_CLOUD_ALIGN_EMITTER, {0, 1, 0}, {0, 0, 0}, 0, {-2, 0, 0}, {0, 0, -1}},
        {GR_CLOUD_ALIGN_VELOCITY, {0, 0, 0}, {1, 0, -1}, 0, {0, 2, 0}, {-0.7071068f, 0, -0.7071068f}},
        {GR_CLOUD_ALIGN_VELOCITY, {0, 0, 0}, {0, 1, -1}, 0, {-2, 0, 0}, {0, -0.7071068f, -0.7071068f}},
        {GR_CLOUD_ALIGN_VELOCITY, {0, 0, 0}, {-5e-5f, 0, 1}, 0, {0, 2, 0}, {1, 0, 0}},
        {GR_CLOUD_ALIGN_VELOCITY, {0, 0, 0}, {0, -5e-5f, 1}, 0, {0, 2, 0}, {1, 0, 0}},
        // On screen, a velocity counts from 1e-6 of |x| + |y|.
        {GR_CLOUD_ALIGN_SCREEN_VELOCITY, {0, 0, 0}, {0, 0.5f, 0}, 0, {0, 2, 0}, {-1, 0, 0}},
        {GR_CLOUD_ALIGN_SCREEN_VELOCITY, {0, 0, 0}, {0, -5e-7f, 0}, 0, {2, 0, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        GrCloudEmitterData d = QuietEmitter();
        d.alignmentType = c.alignment;
        d.alignmentDir = c.dir;
        uint32_t e = 0;
        CIGrCloud* cloud = MakeShown(d, &e);
        GrCloudParticle& p = Place(cloud, e, c.at, c.velocity, 1, 1);
        p.scale = {2, 1};
        p.rotation = c.rotation;
        std::vector<uint16_t> indices;
        const std::vector<Vertex> v = Output(cloud, &indices);
        ASSERT_EQ(v.size(), 4u);
        const Vec3 a = {(v[1].position.x - v[0].position.x) / 2, (v[1].position.y - v[0].position.y) / 2,
                        (v[1].position.z - v[0].position.z) / 2};
        const Vec3 b = {(v[0].position.x - v[3].position.x) / 2, (v[0].position.y - v[3].position.y) / 2,
                        (v[0].position.z - v[3].position.z) / 2};
        const float tolerance = 4e-3f;  // the fast normalisation's 12 bits
        EXPECT_NEAR(a.x, c.a.x, tolerance) << c.alignment << " case a.x";
        EXPECT_NEAR(a.y, c.a.y, tolerance) << c.alignment;
        EXPECT_NEAR(a.z, c.a.z, tolerance) << c.alignment;
        EXPECT_NEAR(b.x, c.b.x, tolerance) << c.alignment << " case b.x";
        EXPECT_NEAR(b.y, c.b.y, tolerance) << c.alignment;
        EXPECT_NEAR(b.z, c.b.z, tolerance) << c.alignment;
        // q2 is the corner opposite q0.
        EXPECT_NEAR(v[2].position.x + v[0].position.x, 2 * c.at.x, tolerance) << c.alignment;
        EXPECT_NEAR(v[2].position.z + v[0].position.z, 2 * c.at.z, tolerance) << c.alignment;
    }
}

// The edge pivot puts the particle on the middle of the q0-q3 edge; the
// colour factors scale their bytes (held to 255) and the opacity curve the
// alpha.
TEST_F(GrCloudOutputF, EdgePivotColourFactorsAndOpacity) {
    CIGrCloud* cloud = Make();
    GrCloudEmitterData d = QuietEmitter();
    d.flags = GR_CLOUD_FLAG_EDGE_PIVOT;
    const uint32_t e = GrCloudAddEmitter(cloud, d);
    GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
    const float half = 0.5f, three = 3, two = 2;
    GrCloudSetEmitterProperties(cloud, e, nullptr, &half, &three, nullptr, &two, nullptr, nullptr, nullptr, nullptr,
                                nullptr);
    const GrCloudCurveKey opacity[] = {{0, 0.5f}};
    GrCloudSetEmitterOpacityCurve(cloud, e, 0, 1, opacity);
    Place(cloud, e, {4, 5, 6}, {0, 0, 0}, 1, 1);
    std::vector<uint16_t> indices;
    const std::vector<Vertex> v = Output(cloud, &indices);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR((v[0].position.x + v[3].position.x) / 2, 4.0f, 1e-5f);
    EXPECT_NEAR((v[0].position.y + v[3].position.y) / 2, 5.0f, 1e-5f);
    EXPECT_NEAR(v[1].position.x, 5.0f, 1e-5f);
    // Opaque red: red halved (127), green 0 x 3, alpha 255 x 2 held to
    // 255, then times the curve's 128 / 255.
    for (const Vertex& corner : v)
        EXPECT_EQ(corner.color, 0x807F0000u);
}

// Screen-facing axes turn from the view into the world unless the particle
// keeps view axes; a velocity-aligned quad pointing back mirrors its
// flipbook cell when asked.
TEST_F(GrCloudOutputF, ViewAxesTurnAndBackwardQuadsMirror) {
    Mat34 view = Identity();  // right (0, 1, 0), up (-1, 0, 0)
    view.m[0] = 0;
    view.m[1] = 1;
    view.m[4] = -1;
    view.m[5] = 0;
    for (const uint32_t alignment : {GR_CLOUD_ALIGN_CAMERA, GR_CLOUD_ALIGN_SCREEN_VELOCITY})
    for (const bool keep : {false, true}) {
        CIGrCloud* cloud = Make();
        GrCloudEmitterData d = QuietEmitter();
        d.alignmentType = alignment;
        d.flags = keep ? static_cast<uint32_t>(GR_CLOUD_FLAG_VIEW_AXES) : 0u;
        const uint32_t e = GrCloudAddEmitter(cloud, d);
        GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
        Place(cloud, e, {0, 0, 10}, {0, 0, 0}, 1, 1).scale = {2, 1};
        std::vector<Vertex> v(4);
        std::vector<uint16_t> indices(6);
        GrCloudOutput(cloud->m_cloudData, v.data(), 4, indices.data(), 6, Identity(), view, 0);
        const float ax = (v[1].position.x - v[0].position.x) / 2, ay = (v[1].position.y - v[0].position.y) / 2;
        const float bx = (v[0].position.x - v[3].position.x) / 2, by = (v[0].position.y - v[3].position.y) / 2;
        EXPECT_NEAR(ax, keep ? 2.0f : 0.0f, 1e-5f) << alignment << keep;
        EXPECT_NEAR(ay, keep ? 0.0f : 2.0f, 1e-5f) << alignment << keep;
        EXPECT_NEAR(bx, keep ? 0.0f : -1.0f, 1e-5f) << alignment << keep;
        EXPECT_NEAR(by, keep ? 1.0f : 0.0f, 1e-5f) << alignment << keep;
    }
    const struct {
        uint32_t alignment, flags;
        float vx;
        bool mirrored;
    } cases[] = {{GR_CLOUD_ALIGN_SCREEN_VELOCITY, GR_CLOUD_FLAG_FLIP_TO_DIRECTION, -2, true},
                 {GR_CLOUD_ALIGN_SCREEN_VELOCITY, GR_CLOUD_FLAG_FLIP_TO_DIRECTION, 2, false},
                 {GR_CLOUD_ALIGN_SCREEN_VELOCITY, 0, -2, false},
                 {GR_CLOUD_ALIGN_STRETCH, GR_CLOUD_FLAG_FLIP_TO_DIRECTION, -2, true},
                 {GR_CLOUD_ALIGN_STRETCH, GR_CLOUD_FLAG_FLIP_TO_DIRECTION, 2, false},
                 {GR_CLOUD_ALIGN_STRETCH, 0, -2, false}};
    for (const auto& c : cases) {
        GrCloudEmitterData d = QuietEmitter();
        d.alignmentType = c.alignment;
        d.flags = c.flags;
        uint32_t e = 0;
        CIGrCloud* cloud = MakeShown(d, &e);
        ASSERT_NE(GrCloudSetEmitterFlipbook(cloud, e, false, 2, 1, 0, 2, 0), nullptr);
        // Half a unit wide, so that a mirror test against 1 would differ.
        Place(cloud, e, {0, 0, 10}, {c.vx, 0, 0}, 1, 1).scale = {0.5f, 0.5f};
        std::vector<uint16_t> indices;
        const std::vector<Vertex> v = Output(cloud, &indices);
        ASSERT_EQ(v.size(), 4u);
        EXPECT_NEAR(v[0].v, c.mirrored ? 1.0f : 0.0f, 1e-6f) << c.alignment << " " << c.flags << " " << c.vx;
        EXPECT_NEAR(v[3].v, c.mirrored ? 0.0f : 1.0f, 1e-6f) << c.alignment << " " << c.flags << " " << c.vx;
        EXPECT_NEAR(v[1].u, 0.5f, 1e-6f);
    }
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
    Place(cloud, e, {0, 0, 0}, {0, 0, 0}, 0.875f, 1);  // a quarter into the first swing
    Place(cloud, e, {0, 0, 0}, {0, 0, 0}, 0.375f, 1);  // a quarter into the way back
    std::vector<uint16_t> indices;
    const std::vector<Vertex> v = Output(cloud, &indices);
    EXPECT_EQ(v[0].color, 0xFFFF0000u);
    EXPECT_EQ(v[4].color, 0xFF0000FFu);
    EXPECT_EQ(v[8].color, 0xFFFF0000u);
    // Weights 63 and 191 (+1) of 256 towards blue.
    EXPECT_EQ(v[12].color, 0xFFC0003Eu);
    EXPECT_EQ(v[16].color, 0xFF3F00BFu);
    // A colour factor scales its channel.
    const float half = 0.5f;
    GrCloudSetEmitterProperties(cloud, e, nullptr, &half, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr);
    EXPECT_EQ(Output(cloud, &indices)[0].color, 0xFF7F0000u);

    // A period of a whole life runs once from begin to end; without a period
    // the falloff is read at 0.
    GrCloudEmitterRender& r = *cloud->m_cloudData->emitters[e].render;
    cloud->m_cloudData->emitters[e].state &= ~static_cast<uint32_t>(GR_CLOUD_STATE_RED);
    r.colorPeriod = 1;
    EXPECT_EQ(Output(cloud, &indices)[4].color, 0xFF80007Eu);  // age 0.5, weight 127
    r.colorPeriod = 0;
    r.colorFalloff[0] = -1;
    EXPECT_EQ(Output(cloud, &indices)[0].color, 0xFF80007Eu);
}

// Each factor scales its own byte, and only while its state bit is set.
TEST_F(GrCloudOutputF, ColourFactorsScaleTheirOwnChannels) {
    CIGrCloud* cloud = Make();
    const uint32_t e = GrCloudAddEmitter(cloud, QuietEmitter());
    GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
    GrCloudEmitterRender& r = *cloud->m_cloudData->emitters[e].render;
    r.colorBegin = r.colorEnd = 0x81416181u;  // alpha, red, green, blue
    Place(cloud, e, {0, 0, 0}, {0, 0, 0}, 1, 1);
    const float two = 2, half = 0.5f;
    GrCloudSetEmitterProperties(cloud, e, nullptr, nullptr, &two, &half, &half, nullptr, nullptr, nullptr, nullptr,
                                nullptr);
    std::vector<uint16_t> indices;
    EXPECT_EQ(Output(cloud, &indices)[0].color, 0x4041C240u);
    // Without their bits, blue's and alpha's stored factors go unused.
    cloud->m_cloudData->emitters[e].state &= ~static_cast<uint32_t>(GR_CLOUD_STATE_BLUE | GR_CLOUD_STATE_ALPHA);
    EXPECT_EQ(Output(cloud, &indices)[0].color, 0x8141C281u);
}

// The opacity and scale presets read the age forwards or backwards and may
// be inverted; preset 9 is the square.
TEST_F(GrCloudOutputF, PresetCurvesReverseAndInvertTheAge) {
    const struct {
        uint32_t flags;
        uint32_t alpha;
        float half;
        float life = 0.75f, lifetime = 1;  // age 0.25
    } cases[] = {
        {0, 16, 0.0625f},
        {GR_CLOUD_FLAG_OPACITY_REVERSE_AGE | GR_CLOUD_FLAG_SCALE_REVERSE_AGE, 143, 0.5625f},
        {GR_CLOUD_FLAG_OPACITY_INVERT | GR_CLOUD_FLAG_SCALE_INVERT, 239, 0.9375f},
        {GR_CLOUD_FLAG_OPACITY_REVERSE_AGE | GR_CLOUD_FLAG_OPACITY_INVERT | GR_CLOUD_FLAG_SCALE_REVERSE_AGE |
             GR_CLOUD_FLAG_SCALE_INVERT,
         112, 0.4375f},
        {GR_CLOUD_FLAG_OPACITY_REVERSE_AGE, 143, 0.0625f},
        {GR_CLOUD_FLAG_SCALE_INVERT, 16, 0.9375f},
        // Out-of-range lives clamp the age to [0, 1]; no lifetime is death.
        {0, 0, 0, 2, 1},
        {0, 255, 1, -0.5f, 1},
        {0, 255, 1, 0, 0},
    };
    for (const auto& c : cases) {
        CIGrCloud* cloud = Make();
        GrCloudEmitterData d = QuietEmitter();
        d.flags = c.flags;
        const uint32_t e = GrCloudAddEmitter(cloud, d);
        GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
        GrCloudSetEmitterOpacityPreset(cloud, e, 9);
        GrCloudSetEmitterScalePreset(cloud, e, 9);
        Place(cloud, e, {0, 0, 0}, {0, 0, 0}, c.life, c.lifetime);
        std::vector<uint16_t> indices;
        const std::vector<Vertex> v = Output(cloud, &indices);
        EXPECT_EQ(v[0].color >> 24, c.alpha) << c.flags << " " << c.life;
        EXPECT_EQ(v[0].color & 0xFFFFFF, 0xFF0000u) << c.flags;
        EXPECT_NEAR((v[1].position.x - v[0].position.x) / 2, c.half, 1e-5f) << c.flags << " " << c.life;
        EXPECT_NEAR((v[0].position.y - v[3].position.y) / 2, c.half, 1e-5f) << c.flags << " " << c.life;
    }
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
    // Letting go waits for the step, so the workers are freed from aside
    // once the wait has begun (or is about to).
    std::thread freer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        s_workersFreed = true;
    });
    m_clouds.clear();
    cloud->Release();
    freer.join();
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

// World-aligned quads keep their world axes under a turned, moved view; a
// stretched quad's side faces the camera's position; a local particle
// grows with the length of the owner's first row.
TEST_F(GrCloudOutputF, WorldAxesStretchSideAndLocalScale) {
    Mat34 view = Identity();  // right (0, 1, 0), up (-1, 0, 0), eye (10, 20, 30)
    view.m[0] = 0;
    view.m[1] = 1;
    view.m[4] = -1;
    view.m[5] = 0;
    view.m[3] = -20;
    view.m[7] = 10;
    view.m[11] = -30;
    const float r3 = 0.57735027f, s14 = 0.26726124f;  // 1 / sqrt 3, 1 / sqrt 14
    const struct {
        uint32_t alignment, flags;
        Vec3 velocity;
        Vec3 a, b;
    } cases[] = {
        // Eye minus centre (0, 20, 30): side along (1, -3, 2).
        {GR_CLOUD_ALIGN_STRETCH, 0, {1, 1, 1}, {2 * r3, 2 * r3, 2 * r3}, {s14, -3 * s14, 2 * s14}},
        {GR_CLOUD_ALIGN_VELOCITY, 0, {4, 0, 0}, {0, 2, 0}, {0, 0, -1}},
        // Local: the owner's first row is three long (its second one).
        {GR_CLOUD_ALIGN_VELOCITY, GR_CLOUD_FLAG_LOCAL, {4, 0, 0}, {0, 6, 0}, {0, 0, -3}},
    };
    Mat34 world = Identity();
    world.m[0] = 3;
    for (const auto& c : cases) {
        GrCloudEmitterData d = QuietEmitter();
        d.alignmentType = c.alignment;
        d.flags = c.flags;
        uint32_t e = 0;
        CIGrCloud* cloud = MakeShown(d, &e);
        Place(cloud, e, {10, 0, 0}, c.velocity, 1, 1).scale = {2, 1};
        std::vector<Vertex> v(4);
        std::vector<uint16_t> indices(6);
        GrCloudOutput(cloud->m_cloudData, v.data(), 4, indices.data(), 6, world, view, 0);
        const Vec3 a = {(v[1].position.x - v[0].position.x) / 2, (v[1].position.y - v[0].position.y) / 2,
                        (v[1].position.z - v[0].position.z) / 2};
        const Vec3 b = {(v[0].position.x - v[3].position.x) / 2, (v[0].position.y - v[3].position.y) / 2,
                        (v[0].position.z - v[3].position.z) / 2};
        const float tolerance = 4e-3f;
        EXPECT_NEAR(a.x, c.a.x, tolerance) << c.alignment << " " << c.flags;
        EXPECT_NEAR(a.y, c.a.y, tolerance) << c.alignment << " " << c.flags;
        EXPECT_NEAR(a.z, c.a.z, tolerance) << c.alignment << " " << c.flags;
        EXPECT_NEAR(b.x, c.b.x, tolerance) << c.alignment << " " << c.flags;
        EXPECT_NEAR(b.y, c.b.y, tolerance) << c.alignment << " " << c.flags;
        EXPECT_NEAR(b.z, c.b.z, tolerance) << c.alignment << " " << c.flags;
    }
}

// Each corner takes its own corner of the texture rectangle; a blended
// flipbook gives set 1 the next frame's cell and set 2 the fraction of the
// frame.
TEST_F(GrCloudOutputF, TextureCornersAndBlendedFrames) {
    {
        CIGrCloud* cloud = Make();
        GrCloudEmitterData d = QuietEmitter();
        // x0, y0, x1, y1 with y upwards: left 0.25, top 0.5, right 0.75,
        // bottom 1.
        d.texCoordRect[0] = 0.25f;
        d.texCoordRect[1] = 0.0f;
        d.texCoordRect[2] = 0.75f;
        d.texCoordRect[3] = 0.5f;
        uint32_t e = GrCloudAddEmitter(cloud, d);
        GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
        Place(cloud, e, {0, 0, 0}, {0, 0, 0}, 1, 1);
        std::vector<uint16_t> indices;
        const std::vector<Vertex> v = Output(cloud, &indices);
        const float want[4][2] = {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.75f, 1.0f}, {0.25f, 1.0f}};
        for (uint32_t corner = 0; corner < 4; ++corner) {
            EXPECT_NEAR(v[corner].u, want[corner][0], 1e-6f) << corner;
            EXPECT_NEAR(v[corner].v, want[corner][1], 1e-6f) << corner;
        }
    }
    const uint32_t three = GR_FVF_POSITION | GR_FVF_TEXCOORD0 | 0x200 | 0x400;
    ASSERT_EQ(GR_FVF_TEXCOORD_COUNT(three), 3u);
    CIGrCloud* cloud = Make(three);
    GrCloudEmitterData d = QuietEmitter();
    d.flags = GR_CLOUD_FLAG_FLIPBOOK_BLEND;
    const uint32_t e = GrCloudAddEmitter(cloud, d);
    GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
    ASSERT_NE(GrCloudSetEmitterFlipbook(cloud, e, false, 2, 2, 0, 4, 10), nullptr);
    Place(cloud, e, {0, 0, 0}, {0, 0, 0}, 1 - 0.225f, 1);  // frame 2.25: cells 2 and 3
    const uint32_t stride = GrFvfCalcStride(three) / 4;
    std::vector<float> v(4 * stride);
    std::vector<uint16_t> indices(6);
    GrCloudOutput(cloud->m_cloudData, v.data(), 4, indices.data(), 6, Identity(), Identity(), 0);
    // Corner 2 (right, bottom) of each set.
    const float* corner2 = &v[2 * stride + 3];
    EXPECT_NEAR(corner2[0], 0.5f, 1e-6f);   // cell 2: column 0, row 1
    EXPECT_NEAR(corner2[1], 1.0f, 1e-6f);
    EXPECT_NEAR(corner2[2], 1.0f, 1e-6f);   // cell 3: column 1, row 1
    EXPECT_NEAR(corner2[3], 1.0f, 1e-6f);
    EXPECT_NEAR(corner2[4], 0.25f, 1e-5f);  // the fraction, then 0
    EXPECT_NEAR(corner2[5], 0.0f, 1e-6f);
    // Corner 0 (left, top).
    const float* corner0 = &v[3];
    EXPECT_NEAR(corner0[0], 0.0f, 1e-6f);
    EXPECT_NEAR(corner0[1], 0.5f, 1e-6f);
    EXPECT_NEAR(corner0[2], 0.5f, 1e-6f);
    EXPECT_NEAR(corner0[3], 0.5f, 1e-6f);
    EXPECT_NEAR(corner0[4], 0.25f, 1e-5f);
}

TEST_F(GrCloudOutputF, BlendedFlipbooksNeedThreeTextureSets) {
    const uint32_t two = GR_FVF_POSITION | GR_FVF_TEXCOORD0 | 0x200;
    ASSERT_EQ(GR_FVF_TEXCOORD_COUNT(two), 2u);
    CIGrCloud* cloud = Make(two);
    GrCloudEmitterData d = QuietEmitter();
    d.flags = GR_CLOUD_FLAG_FLIPBOOK_BLEND;
    const uint32_t e = GrCloudAddEmitter(cloud, d);
    GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
    ASSERT_NE(GrCloudSetEmitterFlipbook(cloud, e, false, 2, 2, 0, 4, 10), nullptr);
    Place(cloud, e, {0, 0, 0}, {0, 0, 0}, 1, 1);
    std::vector<float> v(4 * GrFvfCalcStride(two) / 4);
    std::vector<uint16_t> indices(6);
    EXPECT_DEATH(GrCloudOutput(cloud->m_cloudData, v.data(), 4, indices.data(), 6, Identity(), Identity(), 0),
                 "uvCount == 3");
}

// Normals lean each corner out of a dome facing the camera; the tangent
// frame follows them, and the texture pair lands after what the format
// holds.
TEST_F(GrCloudOutputF, NormalsAndTangentFrame) {
    const float k = 0.7072052f, h = 0.70710678f * k;
    // Corner 0 of an unrotated camera-facing quad under the identity view:
    // offset (-1, 1, 0) / sqrt 2, minus the view direction (0, 0, 1).
    const Vec3 n0 = {-h, h, -k};
    const Vec3 b0 = {0, -0.8164966f, -0.5773503f};  // normalise(n0 x A)
    const Vec3 t0 = {0.8660254f, 0.2886751f, -0.4082483f};  // b0 x n0
    const struct {
        uint32_t fvf;
        bool normal, tangent, bitangent;
    } cases[] = {
        {GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT | GR_FVF_TEXCOORD0, true, true, true},
        {GR_FVF_POSITION | GR_FVF_TANGENT | GR_FVF_BITANGENT | GR_FVF_TEXCOORD0, false, true, true},
        {GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORD0, true, false, false},
    };
    for (const auto& c : cases) {
        CIGrCloud* cloud = Make(c.fvf);
        const uint32_t e = GrCloudAddEmitter(cloud, QuietEmitter());
        GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
        Place(cloud, e, {0, 0, 10}, {0, 0, 0}, 1, 1);
        const uint32_t stride = GrFvfCalcStride(c.fvf) / 4;
        std::vector<float> v(4 * stride, -100);
        std::vector<uint16_t> indices(6);
        GrCloudOutput(cloud->m_cloudData, v.data(), 4, indices.data(), 6, Identity(), Identity(), 0);
        uint32_t at = 3;
        const auto expectVec = [&](const Vec3& want, const char* what) {
            EXPECT_NEAR(v[at], want.x, 2e-3f) << what << " " << c.fvf;
            EXPECT_NEAR(v[at + 1], want.y, 2e-3f) << what << " " << c.fvf;
            EXPECT_NEAR(v[at + 2], want.z, 2e-3f) << what << " " << c.fvf;
            at += 3;
        };
        if (c.normal)
            expectVec(n0, "normal");
        if (c.tangent)
            expectVec(t0, "tangent");
        if (c.bitangent)
            expectVec(b0, "bitangent");
        // Corner 0 is (left, top) of the whole rectangle.
        EXPECT_NEAR(v[at], 0.0f, 1e-6f) << c.fvf;
        EXPECT_NEAR(v[at + 1], 0.0f, 1e-6f) << c.fvf;
        EXPECT_EQ(at + 2, stride) << c.fvf;
        // The other corners lean their own ways: offsets (1, 1), (1, -1)
        // and (-1, -1) over sqrt 2.
        if (c.normal) {
            const Vec3 others[3] = {{h, h, -k}, {h, -h, -k}, {-h, -h, -k}};
            for (uint32_t corner = 1; corner < 4; ++corner) {
                at = corner * stride + 3;
                expectVec(others[corner - 1], "normal");
            }
        }
    }
}

// The quads are in world space, so the draw must not apply the owner's
// transform again.
TEST_F(GrCloudOutputF, OutputReportsWorldSpace) {
    CIGrCloud* cloud = Make();
    const uint32_t e = GrCloudAddEmitter(cloud, QuietEmitter());
    GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
    Place(cloud, e, {3, 0, 0}, {0, 0, 0}, 1, 1);
    std::vector<Vertex> v(4);
    std::vector<uint16_t> indices(6);
    uint32_t converted = 7;
    const GrDynasetConvertArgs args = {nullptr, nullptr, nullptr, 0};
    cloud->Output(4, v.data(), cloud->m_cloudData->fvf, 6, indices.data(), args, &converted);
    EXPECT_EQ(converted, 1u);
    EXPECT_NEAR(v[1].position.x, 4.0f, 1e-5f);
}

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

namespace {

Mat34 At(float x, float y, float z) {
    Mat34 m = Identity();
    m.m[3] = x;
    m.m[7] = y;
    m.m[11] = z;
    return m;
}

// What an emitter's description becomes: ranges as base and spread, the
// percent and 0..100 values as shares, the texture rectangle flipped to
// y downwards, colours packed, the obstacle use of the flags.
TEST_F(GrCloudF, AnAddedEmitterStoresItsDescription) {
    CIGrCloud* cloud = Make();
    GrCloudEmitterData d = QuietEmitter();
    d.spawnRadius[0] = 2;
    d.spawnRadius[1] = 5;
    d.lifetime[0] = 1;
    d.lifetime[1] = 3;
    d.spawnProbability = 40;
    d.windInfluence = 25;
    d.alignmentDir = {0, 3, 4};
    d.colorBegin[0] = 1;
    d.colorBegin[1] = 0.5f;
    d.colorBegin[2] = 0.25f;
    d.colorBegin[3] = 0.999f;
    d.texCoordRect[0] = 0.1f;
    d.texCoordRect[1] = 0.2f;
    d.texCoordRect[2] = 0.6f;
    d.texCoordRect[3] = 0.9f;
    d.colorFalloff[0] = 0.2f;
    d.colorFalloff[1] = 0.7f;
    d.colorPeriod = 0.25f;
    d.offset = 0.3f;
    d.flags = GR_CLOUD_FLAG_COLLIDE_EXTERNAL;
    const uint32_t e = GrCloudAddEmitter(cloud, d);
    const GrCloudEmitterAdvance& a = *cloud->m_cloudData->emitters[e].advance;
    const GrCloudEmitterRender& r = *cloud->m_cloudData->emitters[e].render;
    EXPECT_FLOAT_NEAR(a.spawnRadius.base, 2.0f);
    EXPECT_FLOAT_NEAR(a.spawnRadius.spread, 3.0f);
    EXPECT_FLOAT_NEAR(a.lifetime.spread, 2.0f);
    EXPECT_NEAR(a.spawnProbability, 0.4f, 1e-6f);
    EXPECT_NEAR(a.windInfluence, 0.25f, 1e-6f);
    EXPECT_FLOAT_NEAR(a.ageScale, 1.0f);
    EXPECT_NEAR(r.alignmentDir.y, 0.6f, 1e-6f);
    EXPECT_NEAR(r.alignmentDir.z, 0.8f, 1e-6f);
    EXPECT_EQ(r.colorBegin, 0xFEFF7F3Fu);
    EXPECT_EQ(r.colorEnd, 0xFF0000FFu);
    const float rect[4] = {0.1f, 0.1f, 0.6f, 0.8f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(r.texCoordRect[i], rect[i], 1e-6f) << i;
        EXPECT_FLOAT_NEAR(r.colorFactors[i], 1.0f);
    }
    EXPECT_FLOAT_NEAR(r.size, 1.0f);
    EXPECT_FLOAT_NEAR(r.colorFalloff[0], 0.2f);
    EXPECT_FLOAT_NEAR(r.colorFalloff[1], 0.7f);
    EXPECT_FLOAT_NEAR(r.colorPeriod, 0.25f);
    EXPECT_FLOAT_NEAR(r.offset, 0.3f);
    EXPECT_FALSE(cloud->m_cloudData->emitters[e].state & GR_CLOUD_STATE_INACTIVE);
    EXPECT_EQ(cloud->m_cloudData->state->obstacleUse, 2u);

    // A direction too short to normalise becomes zero; each collision flag
    // adds its own use bit.
    d.alignmentDir = {1e-7f, 0, 0};
    d.flags = GR_CLOUD_FLAG_COLLIDE_SCENE;
    const uint32_t second = GrCloudAddEmitter(cloud, d);
    EXPECT_FLOAT_NEAR(cloud->m_cloudData->emitters[second].render->alignmentDir.x, 0.0f);
    EXPECT_EQ(cloud->m_cloudData->state->obstacleUse, 6u);
    d.flags = GR_CLOUD_FLAG_COLLIDE_OWN;
    GrCloudAddEmitter(cloud, d);
    EXPECT_EQ(cloud->m_cloudData->state->obstacleUse, 7u);
}

// A flipbook needs two cells; the random-start flag follows the call.
TEST_F(GrCloudF, AFlipbookOfOneCellOrNoneIsRemoved) {
    CIGrCloud* cloud = Make();
    const uint32_t e = GrCloudAddEmitter(cloud, QuietEmitter());
    const GrCloudEmitter& emitter = cloud->m_cloudData->emitters[e];
    const struct {
        uint32_t columns, rows;
        bool kept;
    } cases[] = {{4, 2, true}, {1, 1, false}, {2, 1, true}, {0, 4, false}, {1, 2, true}, {4, 0, false}};
    for (const auto& c : cases) {
        GrCloudFlipbook* book = GrCloudSetEmitterFlipbook(cloud, e, c.kept, c.columns, c.rows, 1, 3, 12);
        EXPECT_EQ(book != nullptr, c.kept) << c.columns << " x " << c.rows;
        EXPECT_EQ(emitter.render->flipbook, book);
        EXPECT_EQ((emitter.flags & GR_CLOUD_FLAG_FLIPBOOK_RANDOM_START) != 0, c.kept);
        if (book) {
            EXPECT_EQ(book->columns, c.columns);
            EXPECT_EQ(book->rows, c.rows);
            EXPECT_EQ(book->start, 1u);
            EXPECT_EQ(book->count, 3u);
            EXPECT_FLOAT_NEAR(book->fps, 12.0f);
        }
    }
}

// Baked tables hold the curve clamped to 0..1 in 32 bytes; a preset frees
// the table.
TEST_F(GrCloudF, CurvesAreBakedIntoClampedTables) {
    CIGrCloud* cloud = Make();
    const uint32_t e = GrCloudAddEmitter(cloud, QuietEmitter());
    const GrCloudEmitterRender& r = *cloud->m_cloudData->emitters[e].render;
    const GrCloudCurveKey keys[] = {{0, -1}, {1, 2}};
    GrCloudSetEmitterOpacityCurve(cloud, e, 0, 2, keys);
    ASSERT_NE(r.opacityTable, nullptr);
    EXPECT_EQ(r.opacityTableCount, 32u);
    for (uint32_t i = 0; i < 32; ++i) {
        const float v = std::clamp(-1 + 3 * (i / 31.0f), 0.0f, 1.0f);
        EXPECT_NEAR(r.opacityTable[i], v * 255, 0.5f) << i;
    }
    EXPECT_EQ(r.scaleTable, nullptr);
    // A step holds the key before x, held to 1 above it.
    const GrCloudCurveKey steps[] = {{0, 0.5f}, {0.5f, 1.5f}, {1, 0}};
    GrCloudSetEmitterScaleCurve(cloud, e, 2, 3, steps);
    ASSERT_NE(r.scaleTable, nullptr);
    EXPECT_EQ(r.scaleTableCount, 32u);
    for (uint32_t i = 0; i < 32; ++i)
        EXPECT_EQ(r.scaleTable[i], i <= 15 ? 128u : 255u) << i;
    GrCloudSetEmitterOpacityPreset(cloud, e, 3);
    EXPECT_EQ(r.opacityTable, nullptr);
    EXPECT_EQ(r.opacityTableCount, 0u);
    EXPECT_EQ(r.opacityPreset, 3u);
    GrCloudSetEmitterScaleCurve(cloud, e, 0, 0, nullptr);
    EXPECT_EQ(r.scaleTable, nullptr);
    EXPECT_EQ(r.scaleTableCount, 0u);
}

// Catmull-Rom through four keys, the end keys used twice at the ends.
TEST(GrCloudMath, SplineCurvesFollowCatmullRom) {
    const GrCloudCurveKey keys[] = {{0, 0}, {0.25f, 1}, {0.5f, 0.5f}, {1, 0}};
    auto segment = [](float p0, float p1, float p2, float p3, float t) {
        return p1 + t * (p2 - p0) / 2 + t * t * (p0 - 2.5f * p1 + 2 * p2 - 0.5f * p3) +
               t * t * t * (-0.5f * p0 + 1.5f * p1 - 1.5f * p2 + 0.5f * p3);
    };
    const struct {
        float x, expected;
    } cases[] = {{0.1f, segment(0, 0, 1, 0.5f, 0.4f)},    {0.3f, segment(0, 1, 0.5f, 0, 0.2f)},
                 {0.75f, segment(1, 0.5f, 0, 0, 0.5f)},    {0.25f, 1.0f},
                 {0.5f, 0.5f},                             {1.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(GrCloudCurveEvaluate(1, 4, keys, c.x), c.expected, 1e-5f) << c.x;
    // Linear between the same keys, and a step holds the key before.
    EXPECT_NEAR(GrCloudCurveEvaluate(0, 4, keys, 0.75f), 0.25f, 1e-6f);
    EXPECT_NEAR(GrCloudCurveEvaluate(2, 4, keys, 0.75f), 0.5f, 1e-6f);
}

TEST_F(GrCloudF, PropertiesSetFactorsPeriodRadiusAndSize) {
    CIGrCloud* cloud = Make();
    GrCloudEmitterData d = QuietEmitter();
    d.spawnRadius[0] = 2;
    d.spawnRadius[1] = 5;
    const uint32_t e = GrCloudAddEmitter(cloud, d);
    GrCloudSetEmitterFlipbook(cloud, e, false, 2, 2, 0, 4, 10);
    GrCloudEmitter& emitter = cloud->m_cloudData->emitters[e];
    const float half = 0.5f, one = 1, nearlyOne = 1 + 1e-7f, two = 2, fps = 30, tiny = 0;
    GrCloudSetEmitterProperties(cloud, e, &half, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr);
    EXPECT_FLOAT_NEAR(emitter.advance->ageScale, 0.5f);
    GrCloudSetEmitterProperties(cloud, e, &two, &half, &one, &nearlyOne, &two, &fps, &tiny, nullptr, nullptr, &half);
    EXPECT_FLOAT_NEAR(emitter.advance->ageScale, 2.0f);
    EXPECT_EQ(emitter.state & 0x3C, GR_CLOUD_STATE_RED | GR_CLOUD_STATE_ALPHA);
    EXPECT_FLOAT_NEAR(emitter.render->colorFactors[0], 0.5f);
    EXPECT_FLOAT_NEAR(emitter.render->colorFactors[3], 2.0f);
    EXPECT_FLOAT_NEAR(emitter.render->flipbook->fps, 30.0f);
    EXPECT_NEAR(emitter.advance->spawnPeriod, 1e-6f, 1e-9f);
    EXPECT_FLOAT_NEAR(emitter.render->size, 0.5f);
    // Back to 1 clears the state bit; a period is held to 1000 s.
    const float big = 5000;
    GrCloudSetEmitterProperties(cloud, e, nullptr, &one, nullptr, nullptr, nullptr, nullptr, &big, nullptr, nullptr,
                                nullptr);
    EXPECT_EQ(emitter.state & 0x3C, GR_CLOUD_STATE_ALPHA);
    EXPECT_FLOAT_NEAR(emitter.advance->spawnPeriod, 1000.0f);
    // The maximum keeps the minimum, the minimum keeps the maximum.
    const float radiusMax = 8, radiusMin = 3;
    GrCloudSetEmitterProperties(cloud, e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &radiusMax,
                                nullptr, nullptr);
    EXPECT_FLOAT_NEAR(emitter.advance->spawnRadius.base, 2.0f);
    EXPECT_FLOAT_NEAR(emitter.advance->spawnRadius.spread, 6.0f);
    GrCloudSetEmitterProperties(cloud, e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                &radiusMin, nullptr);
    EXPECT_FLOAT_NEAR(emitter.advance->spawnRadius.base, 3.0f);
    EXPECT_FLOAT_NEAR(emitter.advance->spawnRadius.spread, 5.0f);
    // A one-shot emitter keeps its period; an index past the capacity is
    // ignored.
    d.emitterFlags = GR_CLOUD_EMITTER_ONE_SHOT;
    const uint32_t shot = GrCloudAddEmitter(cloud, d);
    GrCloudSetEmitterProperties(cloud, shot, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &two, nullptr,
                                nullptr, nullptr);
    EXPECT_FLOAT_NEAR(cloud->m_cloudData->emitters[shot].advance->spawnPeriod, 1.0f);
    GrCloudSetEmitterProperties(cloud, 4, &two, &half, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr);
    GrCloudSetEmitterTransform(cloud, 4, Identity(), kShown);
    EXPECT_DEATH(GrCloudSetEmitterProperties(cloud, e, &tiny, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, nullptr, nullptr),
                 "ageScale > 0.0f");
}

// Which visibility bits let an emitter run, and the height culls at the
// spawn radius times the square root of 2.
TEST_F(GrCloudF, TheTransformDecidesWhetherTheEmitterRuns) {
    const float r = 2, c = 2 * 1.4142135f;
    const struct {
        uint32_t emitterFlags, visibility;
        float z;
        bool active;
    } cases[] = {
        {0, 1, 0, false},
        {0, 3, 0, true},
        {0, 5, 0, true},
        {0, 6, 0, false},
        {GR_CLOUD_EMITTER_DISABLED, 7, 0, false},
        {GR_CLOUD_EMITTER_ONLY_A, 3, 0, false},
        {GR_CLOUD_EMITTER_ONLY_A, 5, 0, true},
        {GR_CLOUD_EMITTER_ONLY_B, 5, 0, false},
        {GR_CLOUD_EMITTER_ONLY_B, 3, 0, true},
        {GR_CLOUD_EMITTER_ONLY_A | GR_CLOUD_EMITTER_ONLY_B, 3, 0, true},
        {GR_CLOUD_EMITTER_ONLY_A | GR_CLOUD_EMITTER_ONLY_B, 5, 0, true},
        {GR_CLOUD_EMITTER_CULL_POSITIVE_Z, 7, c, true},
        {GR_CLOUD_EMITTER_CULL_POSITIVE_Z, 7, c - 0.01f, true},
        {GR_CLOUD_EMITTER_CULL_POSITIVE_Z, 7, c + 0.01f, false},
        {GR_CLOUD_EMITTER_CULL_POSITIVE_Z, 7, -50, true},
        {GR_CLOUD_EMITTER_CULL_NEGATIVE_Z, 7, -c, false},
        {GR_CLOUD_EMITTER_CULL_NEGATIVE_Z, 7, -c + 0.01f, true},
        {GR_CLOUD_EMITTER_CULL_NEGATIVE_Z, 7, -c - 0.01f, false},
        {GR_CLOUD_EMITTER_CULL_NEGATIVE_Z, 7, 50, true},
    };
    for (const auto& k : cases) {
        CIGrCloud* cloud = Make();
        GrCloudEmitterData d = QuietEmitter();
        d.emitterFlags = k.emitterFlags;
        d.spawnRadius[0] = r;
        d.spawnRadius[1] = 1;
        const uint32_t e = GrCloudAddEmitter(cloud, d);
        GrCloudEmitter& emitter = cloud->m_cloudData->emitters[e];
        GrCloudSetEmitterTransform(cloud, e, Identity(), 0);
        emitter.advance->spawnTimer = 0.25f;
        GrCloudSetEmitterTransform(cloud, e, At(1, 2, k.z), k.visibility);
        EXPECT_EQ(!(emitter.state & GR_CLOUD_STATE_INACTIVE), k.active) << k.emitterFlags << " " << k.visibility
                                                                          << " " << k.z;
        // Activation restarts the timer at a full period and makes room.
        EXPECT_FLOAT_NEAR(emitter.advance->spawnTimer, k.active ? 1.0f : 0.25f);
        EXPECT_EQ(emitter.advance->maxParticleCount != 0, k.active);
        // The inverse is kept for a running emitter only.
        EXPECT_FLOAT_NEAR(emitter.inverseTransform.m[3], k.active ? -1.0f : 0.0f);
        EXPECT_FLOAT_NEAR(emitter.transform.m[7], 2.0f);
    }
}

// Before the first step a transform moves the emitter without a trail;
// after it the old place is the previous position.
TEST_F(GrCloudF, TheFirstTransformGivesNoTrail) {
    CIGrCloud* cloud = Make();
    const uint32_t e = GrCloudAddEmitter(cloud, QuietEmitter());
    GrCloudEmitterAdvance& a = *cloud->m_cloudData->emitters[e].advance;
    a.velocity = a.prevVelocity = {5, 5, 5};
    GrCloudSetEmitterTransform(cloud, e, At(10, 0, 0), kShown);
    EXPECT_FLOAT_NEAR(a.prevPosition.x, 10.0f);
    EXPECT_FLOAT_NEAR(a.velocity.x, 0.0f);
    EXPECT_FLOAT_NEAR(a.prevVelocity.y, 0.0f);
    Advance(cloud, 0.1f);
    GrCloudJobsSync();
    GrCloudSetEmitterTransform(cloud, e, At(20, 0, 0), kShown);
    EXPECT_FLOAT_NEAR(a.prevPosition.x, 10.0f);
}

// The particles an emitter may need: the longest life over the period
// times the largest group, slowed by wind ageing, raised by emission
// factors; a one-shot emitter needs one group.
TEST_F(GrCloudF, TheParticleArrayFitsWhatTheEmitterMayNeed) {
    const struct {
        uint32_t emitterFlags, flags;
        float lifetime, period, group, windSpeed, emit;
        uint16_t expected;
    } cases[] = {
        {0, 0, 2.1f, 0.5f, 3, 0, 1, 13},
        {0, 0, 2.1f, 0.5f, 2.2f, 0, 1, 10},
        {0, GR_CLOUD_FLAG_WIND_AGES, 2.1f, 0.5f, 3, 1000, 1, 7},
        {GR_CLOUD_EMITTER_EMIT_BY_WIND, 0, 2.1f, 0.5f, 3, 0, 2, 26},
        {GR_CLOUD_EMITTER_EMIT_BY_SPEED, 0, 2.1f, 0.5f, 3, 0, 3, 38},
        {GR_CLOUD_EMITTER_EMIT_BY_SPEED, 0, 2.1f, 0.25f, 3, 0, 0.5f, 13},
        {GR_CLOUD_EMITTER_ONE_SHOT, 0, 2.1f, 0.5f, 3, 0, 1, 4},
        // 2 + 0.5 rounds to even.
        {GR_CLOUD_EMITTER_ONE_SHOT, 0, 2.1f, 0.5f, 2, 0, 1, 2},
        {GR_CLOUD_EMITTER_ONE_SHOT, 0, 2.1f, 0.5f, 0.7f, 0, 1, 1},
        // Wind ageing at 1000 halves the need: 100 and 101 exactly, each
        // rounded to even after the 0.5.
        {0, GR_CLOUD_FLAG_WIND_AGES, 1, 0.5f, 100, 1000, 1, 100},
        {0, GR_CLOUD_FLAG_WIND_AGES, 1, 0.5f, 101, 1000, 1, 102},
        // Lives of no length need nothing.
        {0, 0, -1, 0.5f, 3, 0, 1, 0},
    };
    for (const auto& k : cases) {
        CIGrCloud* cloud = Make();
        GrCloudEmitterData d = QuietEmitter();
        d.emitterFlags = k.emitterFlags;
        d.flags = k.flags;
        d.lifetime[1] = k.lifetime;
        d.spawnPeriod = k.period;
        d.spawnGroupSize[0] = std::fmin(1.0f, k.group);
        d.spawnGroupSize[1] = k.group;
        d.lifetime[0] = std::fmin(0.5f, k.lifetime);
        d.spawnWindSpeed[1] = k.windSpeed;
        d.spawnWindEmit[0] = 0.5f;
        d.spawnWindEmit[1] = k.emit;
        const uint32_t e = GrCloudAddEmitter(cloud, d);
        GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
        EXPECT_EQ(cloud->m_cloudData->emitters[e].advance->maxParticleCount, k.expected)
            << k.emitterFlags << " " << k.flags << " " << k.group;
    }
}

// The age scale stretches every life, and the array grows with it.
TEST_F(GrCloudF, TheArrayGrowsWhenTheEmitterComesBack) {
    CIGrCloud* cloud = Make();
    GrCloudEmitterData d = QuietEmitter();
    d.lifetime[0] = d.lifetime[1] = 1;
    const uint32_t e = GrCloudAddEmitter(cloud, d);
    GrCloudEmitter& emitter = cloud->m_cloudData->emitters[e];
    GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
    EXPECT_EQ(emitter.advance->maxParticleCount, 2u);
    Place(cloud, e, {1, 2, 3}, {0, 0, 0}, 5, 5);
    const float ageScale = 4.4f;
    GrCloudSetEmitterProperties(cloud, e, &ageScale, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr);
    GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
    EXPECT_EQ(emitter.advance->maxParticleCount, 5u);
    EXPECT_FLOAT_NEAR(emitter.particles[0].position.y, 2.0f);
    // Stopped with a living particle: the array stays until it dies.
    GrCloudSetEmitterTransform(cloud, e, Identity(), 0);
    EXPECT_NE(emitter.particles, nullptr);
}

TEST_F(GrCloudF, EmitterIndicesAndNullCloudsStop) {
    CIGrCloud* cloud = Make();
    EXPECT_DEATH(GrCloudAddEmitter(cloud, QuietEmitter()); GrCloudAddEmitter(cloud, QuietEmitter());
                 GrCloudAddEmitter(cloud, QuietEmitter()); GrCloudAddEmitter(cloud, QuietEmitter());
                 GrCloudAddEmitter(cloud, QuietEmitter()), "index < m_cloudData->emitterCapacity");
    EXPECT_DEATH(GrCloudGetMaxRemainingLife(nullptr), "ptr");
    IGrObstacle* obstacle = GrObstacleCreateEmpty();
    EXPECT_DEATH(GrCloudAddObstacle(nullptr, obstacle), "ptr");
    EXPECT_DEATH(GrCloudAddObstacle(cloud, nullptr), "obstacle");
    obstacle->Release();
}

// One step of a placed particle: wind pulls it toward the wind's speed
// along the wind (turned into emitter space for a local particle, flat
// with the flag), drag of cloud and emitter together, scale and spin
// rates, a stuck particle only ageing, wind ageing.
TEST_F(GrCloudF, AStepMovesAgesAndTurnsAPlacedParticle) {
    constexpr float DT = 0.1f;
    Mat34 turned = At(10, 0, 0);  // a quarter turn about z: x to y
    turned.m[0] = 0;
    turned.m[1] = -1;
    turned.m[4] = 1;
    turned.m[5] = 0;
    const struct {
        const char* name;
        uint32_t flags;
        float influence;
        Vec3 windDir;
        float windSpeed, emitterDrag, cloudDrag;
        Vec3 velocity, position, velocityAfter;
        float life;
        bool local;
    } cases[] = {
        {"at rest in wind", 0, 50, {1, 0, 0}, 4, 0, 0, {0, 0, 0}, {0.01f, 0, 0}, {0.2f, 0, 0}, 4.9f, false},
        {"slower than the wind", 0, 50, {1, 0, 0}, 4, 0, 0, {1, 0, 0}, {0.105f, 0, 0}, {1.1f, 0, 0}, 4.9f, false},
        {"faster than the wind", 0, 50, {1, 0, 0}, 4, 0, 0, {3, 0, 0}, {0.3f, 0, 0}, {3, 0, 0}, 4.9f, false},
        {"across the wind", 0, 50, {1, 0, 0}, 4, 0, 0, {0, 1, 0}, {0.01f, 0.1f, 0}, {0.2f, 1, 0}, 4.9f, false},
        {"no influence", 0, 0, {1, 0, 0}, 4, 0, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 4.9f, false},
        {"flat wind", GR_CLOUD_FLAG_FLAT_WIND, 50, {0.6f, 0, 0.8f}, 4, 0, 0, {0, 0, 0}, {0.006f, 0, 0},
         {0.12f, 0, 0}, 4.9f, false},
        {"wind ages", GR_CLOUD_FLAG_WIND_AGES, 50, {1, 0, 0}, 500, 0, 0, {3000, 0, 0}, {300, 0, 0},
         {3000, 0, 0}, 4.85f, false},
        {"drag of both", 0, 0, {0, 0, 0}, 0, 2, 1, {1, 0, 0}, {0.1f, 0, 0}, {0.7f, 0, 0}, 4.9f, false},
        {"local in wind", GR_CLOUD_FLAG_LOCAL, 50, {1, 0, 0}, 4, 0, 0, {0, 0, 0}, {0, -0.01f, 0},
         {0, -0.2f, 0}, 4.9f, true},
    };
    for (const auto& c : cases) {
        CIGrCloud* cloud = Make(GR_FVF_POSITION, c.cloudDrag);
        GrCloudEmitterData d = QuietEmitter();
        d.flags = c.flags;
        d.windInfluence = c.influence;
        d.drag = c.emitterDrag;
        const uint32_t e = GrCloudAddEmitter(cloud, d);
        GrCloudSetEmitterTransform(cloud, e, c.local ? turned : Identity(), kShown);
        Place(cloud, e, {0, 0, 0}, c.velocity, 5, 5);
        GrCloudAdvance(nullptr, cloud, DT, c.windDir, c.windSpeed, 0, nullptr, nullptr, nullptr);
        const GrCloudEmitter& emitter = cloud->m_cloudData->emitters[e];
        ASSERT_EQ(emitter.particleCount, 1u) << c.name;
        const GrCloudParticle& p = emitter.particles[0];
        EXPECT_NEAR(p.position.x, c.position.x, 1e-4f) << c.name;
        EXPECT_NEAR(p.position.y, c.position.y, 1e-4f) << c.name;
        EXPECT_NEAR(p.position.z, c.position.z, 1e-4f) << c.name;
        EXPECT_NEAR(p.velocity.x, c.velocityAfter.x, 1e-4f) << c.name;
        EXPECT_NEAR(p.velocity.y, c.velocityAfter.y, 1e-4f) << c.name;
        EXPECT_NEAR(p.velocity.z, c.velocityAfter.z, 1e-4f) << c.name;
        EXPECT_NEAR(p.life, c.life, 1e-5f) << c.name;
        // World values: the local particle through the emitter's transform.
        const Vec3 world = c.local ? Vec3{10 + 0.01f, 0, 0} : c.position;
        EXPECT_NEAR(p.worldPosition.x, world.x, 1e-4f) << c.name;
        EXPECT_NEAR(p.worldPosition.y, world.y, 1e-4f) << c.name;
        EXPECT_NEAR(p.worldVelocity.x, c.local ? 0.2f : c.velocityAfter.x, 1e-4f) << c.name;
        EXPECT_NEAR(p.worldVelocity.y, c.local ? 0.0f : c.velocityAfter.y, 1e-4f) << c.name;
    }
}

TEST_F(GrCloudF, ScaleAndSpinChangeAndAStuckParticleOnlyAges) {
    const struct {
        float rotationDrag, rotationRate, rateAfter;
        bool stuck;
    } cases[] = {{0, 3, 3, false}, {2, 3, 2.4f, false}, {20, 3, 0, false}, {2, -3, -2.4f, false}, {2, 3, 3, true}};
    for (const auto& c : cases) {
        CIGrCloud* cloud = Make(GR_FVF_POSITION);
        GrCloudEmitterData d = QuietEmitter();
        d.rotationDrag = c.rotationDrag;
        const uint32_t e = GrCloudAddEmitter(cloud, d);
        GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
        GrCloudParticle& placed = Place(cloud, e, {1, 2, 3}, {1, 0, 0}, 5, 5);
        placed.scaleRate = {1, -2};
        placed.rotation = 0.5f;
        placed.rotationRate = c.rotationRate;
        if (c.stuck)
            placed.flags |= 0x80000000u;
        Advance(cloud, 0.1f);
        const GrCloudParticle& p = cloud->m_cloudData->emitters[e].particles[0];
        EXPECT_NEAR(p.life, 4.9f, 1e-5f);
        EXPECT_NEAR(p.position.x, c.stuck ? 1.0f : 1.1f, 1e-5f);
        EXPECT_NEAR(p.scale.x, c.stuck ? 1.0f : 1.1f, 1e-5f);
        EXPECT_NEAR(p.scale.y, c.stuck ? 1.0f : 0.8f, 1e-5f);
        EXPECT_NEAR(p.rotationRate, c.rateAfter, 1e-5f) << c.rotationDrag;
        EXPECT_NEAR(p.rotation, c.stuck ? 0.5f : 0.5f + 0.1f * c.rateAfter, 1e-5f) << c.rotationDrag;
    }
}

// After the update: a particle past its emitter's height limit dies
// (z = 0 counts as below), the living ones make the bounds with their
// larger half size.
TEST_F(GrCloudF, AStepCullsByHeightAndBoundsTheLiving) {
    const struct {
        uint32_t emitterFlags;
        float z;
        bool lives;
    } cases[] = {{GR_CLOUD_EMITTER_CULL_POSITIVE_Z, 0.01f, false}, {GR_CLOUD_EMITTER_CULL_POSITIVE_Z, 0, true},
                 {GR_CLOUD_EMITTER_CULL_NEGATIVE_Z, 0, false},     {GR_CLOUD_EMITTER_CULL_NEGATIVE_Z, 0.01f, true},
                 {0, -5, true}};
    for (const auto& c : cases) {
        CIGrCloud* cloud = Make(GR_FVF_POSITION);
        GrCloudEmitterData d = QuietEmitter();
        d.emitterFlags = c.emitterFlags;
        const uint32_t e = GrCloudAddEmitter(cloud, d);
        GrCloudSetEmitterTransform(cloud, e, At(0, 0, c.emitterFlags == GR_CLOUD_EMITTER_CULL_POSITIVE_Z ? -50 : 50),
                                   kShown);
        Place(cloud, e, {1, 2, c.z}, {0, 0, 0}, 5, 5).scale = {0.5f, 2};
        Advance(cloud, 0.1f);
        const GrCloudData& data = *cloud->m_cloudData;
        EXPECT_EQ(data.emitters[e].particleCount, c.lives ? 1u : 0u) << c.emitterFlags << " " << c.z;
        EXPECT_EQ((data.flags & GR_CLOUD_DATA_BOUNDS_VALID) != 0, c.lives) << c.z;
        if (c.lives) {
            EXPECT_NEAR(data.state->boundsMin.x, -1.0f, 1e-5f);
            EXPECT_NEAR(data.state->boundsMax.y, 4.0f, 1e-5f);
            EXPECT_NEAR(data.state->boundsMin.z, c.z - 2, 1e-5f);
        }
    }
}

// An inactive emitter only follows its transform: its velocity over the
// step, both kept as the previous ones.
TEST_F(GrCloudF, AnInactiveEmitterTracksItsMotion) {
    CIGrCloud* cloud = Make(GR_FVF_POSITION);
    const uint32_t e = GrCloudAddEmitter(cloud, QuietEmitter());
    GrCloudSetEmitterTransform(cloud, e, At(0, 0, 0), 0);
    Advance(cloud, 0.1f);
    GrCloudSetEmitterTransform(cloud, e, At(1, 0, 0), 0);
    Advance(cloud, 0.1f);
    const GrCloudEmitterAdvance& a = *cloud->m_cloudData->emitters[e].advance;
    EXPECT_NEAR(a.position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(a.velocity.x, 10.0f, 1e-3f);
    EXPECT_NEAR(a.prevPosition.x, 1.0f, 1e-5f);
    EXPECT_NEAR(a.prevVelocity.x, 10.0f, 1e-3f);
}

// Emission by speed or wind: the step's spawn time is dt times the factor
// the speed maps to; a standing emitter whose factor is 0 spawns nothing
// and keeps its previous motion.
TEST_F(GrCloudF, EmissionFollowsTheEmittersSpeedOrTheWind) {
    const struct {
        uint32_t emitterFlags;
        float move, windSpeed;
        uint16_t spawned;
    } cases[] = {{GR_CLOUD_EMITTER_EMIT_BY_SPEED, 0.5f, 0, 3}, {GR_CLOUD_EMITTER_EMIT_BY_SPEED, 2, 0, 6},
                 {GR_CLOUD_EMITTER_EMIT_BY_SPEED, 0, 10, 0},  {GR_CLOUD_EMITTER_EMIT_BY_WIND, 0, 5, 3},
                 {GR_CLOUD_EMITTER_EMIT_BY_WIND, 2, 20, 6},   {GR_CLOUD_EMITTER_EMIT_BY_WIND, 2, 0, 0},
                 {0, 2, 20, 3}};
    for (const auto& c : cases) {
        CIGrCloud* cloud = Make(GR_FVF_POSITION);
        GrCloudEmitterData d = QuietEmitter();
        d.emitterFlags = c.emitterFlags;
        d.spawnProbability = 100;
        d.spawnPeriod = 0.03f;
        d.spawnWindSpeed[1] = 10;
        d.spawnWindEmit[1] = 2;
        const uint32_t e = GrCloudAddEmitter(cloud, d);
        GrCloudEmitter& emitter = cloud->m_cloudData->emitters[e];
        // A first step moving at 1 per step, emitting nothing.
        GrCloudSetEmitterTransform(cloud, e, At(-1, 0, 0), kShown);
        GrCloudAdvance(nullptr, cloud, 0.1f, {1, 0, 0}, 0, 0, nullptr, nullptr, nullptr);
        GrCloudSetEmitterTransform(cloud, e, At(0, 0, 0), kShown);
        emitter.advance->prevVelocity = {7, 0, 0};
        emitter.advance->spawnTimer = 0;
        const uint16_t before = emitter.particleCount;
        GrCloudSetEmitterTransform(cloud, e, At(c.move, 0, 0), kShown);
        GrCloudAdvance(nullptr, cloud, 0.1f, {1, 0, 0}, c.windSpeed, 0, nullptr, nullptr, nullptr);
        EXPECT_EQ(emitter.particleCount - before, c.spawned) << c.emitterFlags << " " << c.move << " " << c.windSpeed;
        if (!c.spawned) {
            EXPECT_NEAR(emitter.advance->prevPosition.x, 0.0f, 1e-5f);
            EXPECT_NEAR(emitter.advance->prevVelocity.x, 7.0f, 1e-5f);
        }
    }
}

// Activating a bone shape asks the next advance for the bones, with the
// attached models' for the attached shape, once.
TEST_F(GrCloudF, BoneShapesAskForTheBonesOnce) {
    struct Asked {
        int calls = 0;
        bool attachments = false;
    };
    const GrCloudBoneFn bones = [](void* user, bool includeAttachments, GrCloudBoneSegment*, uint32_t) -> uint32_t {
        Asked* asked = static_cast<Asked*>(user);
        ++asked->calls;
        asked->attachments = includeAttachments;
        return 0;
    };
    const struct {
        uint32_t shape;
        uint16_t flag;
    } cases[] = {{GR_CLOUD_SHAPE_BONES, GR_CLOUD_DATA_WANT_BONES},
                 {GR_CLOUD_SHAPE_BONES_ATTACHED, GR_CLOUD_DATA_WANT_ATTACHED_BONES},
                 {GR_CLOUD_SHAPE_SPHERE, 0}};
    for (const auto& c : cases) {
        CIGrCloud* cloud = Make();
        GrCloudEmitterData d = QuietEmitter();
        d.spawnShape = c.shape;
        const uint32_t e = GrCloudAddEmitter(cloud, d);
        GrCloudSetEmitterTransform(cloud, e, Identity(), kShown);
        EXPECT_EQ(cloud->m_cloudData->flags & (GR_CLOUD_DATA_WANT_BONES | GR_CLOUD_DATA_WANT_ATTACHED_BONES), c.flag)
            << c.shape;
        Asked asked;
        for (int i = 0; i < 2; ++i)
            GrCloudAdvance(nullptr, cloud, 0.1f, {0, 0, 0}, 0, 0, nullptr, bones, &asked);
        EXPECT_EQ(asked.calls, c.flag ? 1 : 0) << c.shape;
        EXPECT_EQ(asked.attachments, c.flag == GR_CLOUD_DATA_WANT_ATTACHED_BONES) << c.shape;
    }
}

}  // namespace
