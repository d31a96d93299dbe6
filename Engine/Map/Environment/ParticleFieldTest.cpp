#include "Engine/Map/Environment/ParticleField.h"

#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/EnvDrawTestSupport.h"
#include "Engine/Map/Environment/EnvImport.h"
#include "Engine/Map/Environment/EnvTestSupport.h"
#include "Engine/Map/Environment/Environment.h"
#include "Engine/Map/FileTable.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include "Core/Basics/Rand.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace NMap;
using namespace NMap::IEnv;

namespace {

MapEnvParticleField Field() {
    MapEnvParticleField f{};
    f.clusterCount = 3;
    f.clustering[0] = 0.2f;
    f.clustering[1] = 0.8f;
    f.extent = 1000;
    f.flags = PFIELD_BY_DAY | 0x40;
    f.opacity[0] = 0.5f;
    f.opacity[1] = 1;
    f.particleCount = 50;
    f.scaleX[0] = 1;
    f.scaleX[1] = 2;
    f.scaleY[0] = 3;
    f.scaleY[1] = 4;
    f.seed = 1234;
    f.texColRow[0] = 2;
    f.texColRow[1] = 2;
    return f;
}

}  // namespace

TEST(ParticleField, BuildsAreRepeatableQuadsInsideTheCube) {
    const MapEnvParticleField f = Field();
    std::vector<ParticleVertex> a, b;
    std::vector<uint16_t> ia, ib;
    ASSERT_TRUE(ParticleFieldBuild(f, &a, &ia));
    ASSERT_TRUE(ParticleFieldBuild(f, &b, &ib));
    ASSERT_EQ(a.size(), 200u);
    ASSERT_EQ(ia.size(), 300u);
    EXPECT_EQ(memcmp(a.data(), b.data(), a.size() * sizeof(ParticleVertex)), 0);
    EXPECT_EQ(ia, ib);
    EXPECT_EQ(std::vector<uint16_t>(ia.begin() + 6, ia.begin() + 12), (std::vector<uint16_t>{4, 5, 6, 6, 5, 7}));
    const float corners[4] = {0.25f, 0.75f, -0.25f, -0.75f};
    for (size_t i = 0; i < a.size(); ++i) {
        const ParticleVertex& v = a[i];
        for (float p : v.position) {
            EXPECT_GE(p, 0);
            EXPECT_LE(p, 1);
        }
        EXPECT_FLOAT_NEAR(v.corner, corners[i % 4]);
        EXPECT_GE(v.colour[3], 127);
        EXPECT_LT(v.colour[0], 255);
        EXPECT_LT(v.frame, 4);
        EXPECT_GE(v.size[1], 3);  // y from scaleY, x from scaleX
        EXPECT_LE(v.size[0], 2);
    }
    // No cluster count acts as one; a clustering of (0, 0) keeps the
    // uniform positions, whatever the cluster count.
    MapEnvParticleField uniform = f;
    uniform.clustering[0] = uniform.clustering[1] = 0;
    uniform.clusterCount = 0;
    std::vector<ParticleVertex> u0, u1;
    ASSERT_TRUE(ParticleFieldBuild(uniform, &u0, &ia));
    uniform.clusterCount = 1;
    ASSERT_TRUE(ParticleFieldBuild(uniform, &u1, &ia));
    EXPECT_EQ(memcmp(u0.data(), u1.data(), u0.size() * sizeof(ParticleVertex)), 0);
    EXPECT_NE(memcmp(u0.data(), a.data(), a.size() * sizeof(ParticleVertex)), 0);
    // Definitions that cannot be built are refused, not asserted.
    struct Bad {
        uint32_t type, flags, particles;
    } bad[] = {{4, 0x40, 10}, {0, PFIELD_BY_DAY, 10}, {0, 0x40, PFIELD_MAX_PARTICLES + 1}};
    for (const Bad& c : bad) {
        MapEnvParticleField broken = f;
        broken.type = c.type;
        broken.flags = c.flags;
        broken.particleCount = c.particles;
        EXPECT_FALSE(ParticleFieldBuild(broken, &a, &ia)) << c.type << " " << c.flags;
        EXPECT_TRUE(a.empty());
    }
}

namespace {

std::vector<ParticleVertex> Built(const MapEnvParticleField& def) {
    std::vector<ParticleVertex> vertices;
    std::vector<uint16_t> indices;
    EXPECT_TRUE(ParticleFieldBuild(def, &vertices, &indices));
    return vertices;
}

// Per axis, the distance round the wrapped unit cube.
float Around(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 1 - d);
}

}  // namespace

// The draws come in a fixed order from the seed: the cluster centres, then
// per particle its position, its clustering share and (with a share) its
// cluster, phase, opacity, sizes (y before x), rotation, angle and frame.
TEST(ParticleField, ParticlesTakeTheirDrawsInOrder) {
    MapEnvParticleField f = Field();
    f.clustering[0] = f.clustering[1] = 0;
    f.clusterCount = 2;
    f.opacity[0] = 0;
    f.opacity[1] = 1;
    f.rotation[1] = 10;
    f.angle[1] = 20;
    const std::vector<ParticleVertex> v = Built(f);
    RandState rand{};
    RandSeed(&rand, f.seed);
    for (int i = 0; i < 6; ++i)
        RandUnitFloat(&rand);
    for (uint32_t particle = 0; particle < 3; ++particle) {
        const ParticleVertex& at = v[4 * particle];
        for (float p : at.position)
            EXPECT_FLOAT_EQ(p, RandUnitFloat(&rand)) << particle;
        RandUnitFloat(&rand);  // the share, 0
        EXPECT_EQ(at.colour[0], RandNext(&rand) % 255);
        EXPECT_EQ(at.colour[3], static_cast<uint8_t>(std::lround(255 * RandUnitFloat(&rand))));
        EXPECT_FLOAT_NEAR(at.size[1], 3 + RandUnitFloat(&rand));
        EXPECT_FLOAT_NEAR(at.size[0], 1 + RandUnitFloat(&rand));
        EXPECT_FLOAT_NEAR(at.rotation, 10 * RandUnitFloat(&rand));
        EXPECT_FLOAT_NEAR(at.angle, 20 * RandUnitFloat(&rand));
        EXPECT_FLOAT_EQ(at.frame, static_cast<float>(RandNext(&rand) % 4));
    }
}

// Clustering pulls a particle towards its cluster's centre by its share,
// the shorter way round the wrapped cube: at share 1 every particle of one
// cluster sits on the centre, at share 0.5 it has come half way; flat
// clusters leave the height alone. The first particle of a seed has the
// same drawn position whatever the share.
TEST(ParticleField, ClusteringPullsTheShorterWayRound) {
    uint32_t wrapped = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        MapEnvParticleField f = Field();
        f.seed = seed;
        f.clusterCount = 1;
        f.particleCount = 8;
        f.clustering[0] = f.clustering[1] = 0;
        const std::vector<ParticleVertex> uniform = Built(f);
        f.clustering[0] = f.clustering[1] = 1;
        const std::vector<ParticleVertex> gathered = Built(f);
        f.clustering[0] = f.clustering[1] = 0.5f;
        const std::vector<ParticleVertex> halfway = Built(f);
        f.clustering[0] = f.clustering[1] = 1;
        f.flags |= PFIELD_FLAT_CLUSTERS;
        const std::vector<ParticleVertex> flat = Built(f);
        const float* centre = gathered[0].position;
        for (const ParticleVertex& v : gathered)
            for (uint32_t a = 0; a < 3; ++a)
                EXPECT_NEAR(Around(v.position[a], centre[a]), 0, 1e-5) << seed;
        for (uint32_t a = 0; a < 3; ++a) {
            const float p = uniform[0].position[a], q = halfway[0].position[a];
            const float apart = Around(p, centre[a]);
            wrapped += std::fabs(p - centre[a]) > 0.5f;
            EXPECT_NEAR(Around(q, centre[a]), apart / 2, 1e-5) << seed << " axis " << a;
            EXPECT_NEAR(Around(q, p), apart / 2, 1e-5) << seed << " axis " << a;
            EXPECT_GE(q, 0);
            EXPECT_LE(q, 1);
        }
        EXPECT_NEAR(flat[0].position[0], centre[0], 1e-5) << seed;
        EXPECT_NEAR(flat[0].position[1], centre[1], 1e-5) << seed;
        EXPECT_FLOAT_EQ(flat[0].position[2], uniform[0].position[2]) << seed;
    }
    EXPECT_GT(wrapped, 5u);  // the shorter way was round the edge
}

TEST(ParticleField, VisibilityByHeightTimeAndWater) {
    EXPECT_FLOAT_NEAR(ParticleFieldHeightFactor(0, {0, 0, -5}), 0.25f);
    EXPECT_FLOAT_NEAR(ParticleFieldHeightFactor(PFIELD_NO_WATER_FADE, {0, 0, -5}), 1);
    EXPECT_FLOAT_NEAR(ParticleFieldHeightFactor(0, {0, 0, -50}), 1);
    EXPECT_FLOAT_NEAR(ParticleFieldHeightFactor(0, {0, 0, -15}), 1);
    MapEnvParticleField f = Field();
    f.flags = PFIELD_BY_DAY | 0x40;
    EXPECT_FLOAT_NEAR(ParticleFieldVisibility(f, 1, {0, 0, -100}, 0), 0);  // day only, at night
    EXPECT_FLOAT_NEAR(ParticleFieldVisibility(f, 0.6f, {0, 0, -100}, 0.75f), 0.6f);
    EXPECT_FLOAT_NEAR(ParticleFieldVisibility(f, 1, {0, 0, 2}, 1), 0);  // under water
    f.flags |= PFIELD_UNDER_WATER;
    EXPECT_FLOAT_NEAR(ParticleFieldVisibility(f, 0.8f, {0, 0, 2}, 0), 0.04f);  // capped by the height factor
    EXPECT_FLOAT_NEAR(ParticleFieldVisibility(f, 0.8f, {0, 0, 20}, 0), 0.8f);
    // The water plane itself counts as under water.
    MapEnvParticleField plain = Field();
    plain.flags = PFIELD_BY_DAY | PFIELD_NO_WATER_FADE | 0x40;
    EXPECT_FLOAT_NEAR(ParticleFieldVisibility(plain, 1, {0, 0, 0}, 1), 0);
    EXPECT_FLOAT_NEAR(ParticleFieldVisibility(plain, 1, {0, 0, 0.5f}, 1), 0);
    EXPECT_FLOAT_NEAR(ParticleFieldVisibility(plain, 1, {0, 0, -0.5f}, 1), 1);
    // By night the field fades in as the time of day falls.
    plain.flags = PFIELD_BY_NIGHT | PFIELD_NO_WATER_FADE | 0x40;
    EXPECT_FLOAT_NEAR(ParticleFieldVisibility(plain, 1, {0, 0, -100}, 0.25f), 0.75f);
    EXPECT_FLOAT_NEAR(ParticleFieldVisibility(plain, 1, {0, 0, -100}, 1), 0);
    uint32_t low = 0, high = 0;
    ParticleFieldShaderKey(0x20 | 0x40, &low, &high);
    EXPECT_EQ(low, 0x1081u);
    ParticleFieldShaderKey(0x80 | 0x40, &low, &high);
    EXPECT_EQ(low, 0xC32A0AB3u);
    EXPECT_EQ(high, 0xA0u);
    ParticleFieldShaderKey(0x40, &low, &high);
    EXPECT_EQ(low, 0x2CC22u);
    EXPECT_EQ(high, 0u);
    std::vector<ParticleFieldConstant> constants;
    f.texFPS = 2;
    f.flags |= PFIELD_FRAME_BLEND;
    ParticleFieldConstants(f, {0, 0, 1}, 100.25f, {500, 0, 0}, {1, 0, 0}, 0.5f, &constants);
    ASSERT_EQ(constants.size(), 7u);
    EXPECT_EQ(constants[0].id, 0x372EBDEEu);
    EXPECT_FLOAT_NEAR(constants[0].value[0], (500 - 500 + 565.053825f) / 1000);
    EXPECT_FLOAT_NEAR(constants[1].value[1], 0.5f);
    EXPECT_FLOAT_NEAR(constants[3].value[0], 200);
    EXPECT_FLOAT_NEAR(constants[6].value[3], 0.5f);
}

TEST(ParticleField, TheCutOutHoldingTheEyeScoresHundredAndIsChosen) {
    std::vector<MapEnvParticleFieldCutout> cutouts;
    // Unit boxes of half size 10 around x = 1000 k; the eye sits in box 5.
    for (uint32_t k = 0; k < 7; ++k) {
        MapEnvParticleFieldCutout c{};
        c.x[0] = 0.1f;
        c.x[3] = -100.0f * k;
        c.y[1] = 0.1f;
        c.z[2] = 0.1f;
        cutouts.push_back(c);
    }
    const Vec3 eye{5000, 0, 0};
    const Vec3 dir{1, 0, 0};
    EXPECT_FLOAT_NEAR(ParticleFieldCutoutScore(cutouts[5], eye, dir), 100);
    for (uint32_t k = 0; k < 7; ++k) {
        if (k != 5) {
            EXPECT_LT(ParticleFieldCutoutScore(cutouts[k], eye, dir), 100) << k;
        }
    }
    uint32_t chosen[PFIELD_MAX_CUTOUTS];
    ASSERT_EQ(ParticleFieldChooseCutouts(cutouts.data(), 7, eye, dir, chosen), 6u);
    EXPECT_EQ(chosen[0], 5u);
    // At most six are all chosen in order.
    ASSERT_EQ(ParticleFieldChooseCutouts(cutouts.data(), 3, eye, dir, chosen), 3u);
    EXPECT_EQ(chosen[2], 2u);
    std::vector<ParticleFieldConstant> constants;
    ParticleFieldCutoutConstants(cutouts.data(), chosen, 3, &constants);
    ASSERT_EQ(constants.size(), 10u);
    EXPECT_EQ(constants[0].id, 0x988F3ECEu);
    EXPECT_FLOAT_NEAR(constants[0].value[0], 3);
    EXPECT_EQ(constants[9].id, 0x30CFA102u);
}

// A cut-out's score: 100 with the eye inside its box (the faces count as
// inside), else nearness within 100 (squared) for 35 and facing it for 65.
TEST(ParticleField, CutOutsScoreByInsideNearnessAndFacing) {
    MapEnvParticleFieldCutout unit{};
    unit.x[0] = unit.y[1] = unit.z[2] = 1;
    struct Case {
        Vec3 eye, direction;
        float score;
    } cases[] = {
        {{1, 0, 0}, {1, 0, 0}, 100},     {{0, -1, 0}, {1, 0, 0}, 100},   {{0, 0, 1}, {1, 0, 0}, 100},
        {{0.5f, 0.5f, -0.5f}, {1, 0, 0}, 100},
        {{1.5f, 0, 0}, {1, 0, 0}, (1 - 0.015f * 0.015f) * 35},
        {{0, 1.5f, 0}, {1, 0, 0}, (1 - 0.015f * 0.015f) * 35},
        {{0, 0, -1.5f}, {1, 0, 0}, (1 - 0.015f * 0.015f) * 35},
        {{50, 0, 0}, {1, 0, 0}, 0.75f * 35},        // looking away
        {{50, 0, 0}, {-2, 0, 0}, 0.75f * 35 + 65},  // looking at it
        {{0, 300, 0}, {0, -1, 0}, 65},              // far, looking at it
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ParticleFieldCutoutScore(unit, c.eye, c.direction), c.score, 1e-3)
            << c.eye.x << " " << c.eye.y << " " << c.eye.z;
}

// The atlas frame and the blend between frames follow the field time at
// the frame rate; a rate of 0 holds frame 0, and the blend needs its flag.
TEST(ParticleField, AtlasFramesFollowTheFieldTime) {
    struct Case {
        float fps;
        uint32_t flags;
        float frame, blend;
    } cases[] = {
        {0, PFIELD_FRAME_BLEND, 0, 0}, {1, 0, 100, 0}, {1, PFIELD_FRAME_BLEND, 100, 0.25f}, {4, 0, 401, 0},
    };
    for (const Case& c : cases) {
        MapEnvParticleField f = Field();
        f.texFPS = c.fps;
        f.flags |= c.flags;
        std::vector<ParticleFieldConstant> constants;
        ParticleFieldConstants(f, {0, 0, 1}, 100.25f, {0, 0, -50}, {1, 0, 0}, 1, &constants);
        ASSERT_EQ(constants.size(), 7u);
        EXPECT_FLOAT_NEAR(constants[3].value[0], c.frame) << c.fps << " " << c.flags;
        EXPECT_FLOAT_NEAR(constants[6].value[3], c.blend) << c.fps << " " << c.flags;
    }
}

TEST(ParticleField, TheImportLeavesOutFieldsOfUnknownType) {
    MapFileTableAcquire();
    {
        EnvTest::CRecordingDevice device;
        EnvTest::CRecordingPostProc postProc;
        TestSupport::CLogLines log;
        CEnvContext context(nullptr, 20000, true, 0);
        EnvTest::CEnvChunkBuilder b;
        MapEnvPFieldData good{};
        good.flags = PFIELD_BY_DAY;
        good.particleCount = 10;
        good.type = 1;
        MapEnvPFieldData bad = good;
        bad.type = 4;
        b.SetParticleFields(b.Global(), {good, bad, good});
        const EnvTest::Bytes bytes = b.Write();
        NPackFile::CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(bytes.size()), bytes.data());
        ASSERT_TRUE(pf);
        EXPECT_TRUE(EnvDataImport(&context, pf));
        pf->Release();
        EXPECT_EQ(context.Global()->GetParticleFields().Count(), 2u);
        EXPECT_EQ(log.Count("has type 4"), 1u);
    }
    MapFileTableRelease();
}

namespace {

class ParticleFieldDrawTest : public testing::Test {
protected:
    void SetUp() override {
        MapFileTableAcquire();
        m_context = new CEnvContext(nullptr, 3000, true, 0);
        m_context->InitAppliers();
        m_context->SetServices(EnvGrServices());
        // By day, blend 0x40; under water without a water fade, blend 0x80;
        // one without a blend bit, which cannot be drawn.
        MapEnvParticleField fields[3] = {Field(), Field(), Field()};
        fields[0].altitude = 30;
        fields[1].flags = PFIELD_UNDER_WATER | PFIELD_NO_WATER_FADE | 0x80;
        fields[1].type = 2;
        fields[2].flags = PFIELD_BY_DAY;
        m_context->Global()->SetParticleFields(fields, 3);
        MapEnvParticleFieldCutout cutouts[2] = {};
        cutouts[0].x[0] = cutouts[1].y[1] = 0.5f;
        m_context->Global()->SetParticleFieldCutouts(cutouts, 2);
    }
    void TearDown() override {
        delete m_context;
        MapFileTableRelease();
    }
    void Frame(const Vec3& eye, float dt = 0.5f) { m_context->UpdateFrame(dt, eye, Vec3{1, 0, 0}, eye, 1000); }
    CEnvParticleFields* Fields() const {
        return dynamic_cast<CEnvParticleFields*>(m_context->Global()->GetInstance(ENV_INSTANCE_PARTICLE_FIELDS));
    }

    CGrTestDevice m_device;
    EnvTest::CRecordingDevice m_envDevice;
    EnvTest::CRecordingPostProc m_postProc;
    CEnvContext* m_context = nullptr;
};

TEST_F(ParticleFieldDrawTest, FieldsShowByTimeAndWaterAndTakeTheirConstants) {
    // Above the water by day, the eye's view key 0 on the first frame.
    Frame({0, 0, -50});
    CEnvParticleFields* fields = Fields();
    ASSERT_NE(fields, nullptr);
    ASSERT_EQ(fields->FieldCount(), 3u);
    CIGrModel* day = fields->FieldModel(0);
    CIGrModel* water = fields->FieldModel(1);
    ASSERT_TRUE(day && water);
    EXPECT_EQ(fields->FieldModel(2), nullptr);
    EXPECT_EQ(day->Kind(), PFIELD_MODEL_KIND);
    EXPECT_EQ(EnvTest::ModelShaderKey(day), (std::pair<uint32_t, uint32_t>{0x2CC22, 0}));
    EXPECT_EQ(EnvTest::ModelShaderKey(water), (std::pair<uint32_t, uint32_t>{0xC32A0AB3, 0xA0}));
    EXPECT_FLOAT_NEAR(fields->FieldTime(), PFIELD_START_TIME + 0.5f);
    EXPECT_TRUE(EnvTest::ModelEnabled(day));
    EXPECT_FALSE(EnvTest::ModelEnabled(water));
    EXPECT_FLOAT_NEAR(EnvTest::ModelConstant(day, PFIELD_CONST_SCALE), (std::array<float, 4>{1000, 1, 0, -30}));
    EXPECT_FLOAT_NEAR((*EnvTest::ModelConstant(day, PFIELD_CONST_WRAP))[3], PFIELD_START_TIME + 0.5f);
    // The model's transform is the wrapped cube ahead of the eye.
    const Mat34 cube = EnvTest::ModelWorld(day);
    EXPECT_FLOAT_NEAR(cube.m[0], 1000);
    EXPECT_FLOAT_NEAR(cube.m[3], PFIELD_WRAP_AHEAD);
    EXPECT_FLOAT_NEAR(cube.m[7], -500);
    EXPECT_FLOAT_NEAR(cube.m[11], -550);
    // The cut-outs reach every field, the hidden one too.
    for (CIGrModel* model : {day, water}) {
        EXPECT_FLOAT_NEAR(EnvTest::ModelConstant(model, PFIELD_CONST_CUTOUT_COUNT), (std::array<float, 4>{2, 2, 2, 2}));
        EXPECT_FLOAT_NEAR((*EnvTest::ModelConstant(model, PFIELD_CUTOUT_ROWS[1][1]))[1], 0.5f);
    }

    // At night the day field goes; under water the other one shows at the
    // weight.
    m_context->SetTime(0);
    Frame({0, 0, -50});
    EXPECT_FALSE(EnvTest::ModelEnabled(day));
    Frame({0, 0, 5});
    EXPECT_TRUE(EnvTest::ModelEnabled(water));
    EXPECT_FLOAT_NEAR((*EnvTest::ModelConstant(water, PFIELD_CONST_SCALE))[1], 1);

    // Fewer definitions: the fields are built again from the start time.
    MapEnvParticleField one = Field();
    m_context->Global()->SetParticleFields(&one, 1);
    Frame({0, 0, -50}, 0.25f);
    ASSERT_EQ(Fields()->FieldCount(), 1u);
    EXPECT_FLOAT_NEAR(Fields()->FieldTime(), PFIELD_START_TIME + 0.25f);
}

}  // namespace
