#include "Engine/Map/River/RiverContext.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrFrameGraphics.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapParams.h"
#include "Engine/Map/River/RiverTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>

using namespace NMap;

namespace {

const RectF MAP{-20000, -20000, 20000, 20000};

// Twice the signed area of the triangle (a, b, c) in the plane.
float Cross2(float ax, float ay, float bx, float by, float cx, float cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

struct GridCheck {
    float area = 0;
    uint32_t positive = 0, negative = 0, degenerate = 0;
};

// Indices over a grid whose vertex i lies at column i % width, row i / width.
GridCheck CheckGrid(const uint16_t* indices, uint32_t count, uint32_t width) {
    GridCheck check;
    for (uint32_t i = 0; i + 2 < count; i += 3) {
        auto x = [&](uint32_t k) { return float(indices[i + k] % width); };
        auto y = [&](uint32_t k) { return float(indices[i + k] / width); };
        const float a = Cross2(x(0), y(0), x(1), y(1), x(2), y(2));
        check.area += std::fabs(a) / 2;
        if (a > 0)
            ++check.positive;
        else if (a < 0)
            ++check.negative;
        else
            ++check.degenerate;
    }
    return check;
}

Vec3 VertexAt(const std::vector<uint8_t>& vertices, uint32_t stride, uint32_t index) {
    Vec3 p;
    memcpy(&p, vertices.data() + static_cast<size_t>(index) * stride, sizeof(p));
    return p;
}

}  // namespace

TEST(RiverIndices, LevelsCoverTheGridOnceWithOneWinding) {
    struct Case {
        uint32_t lod, across, along;
        uint32_t triangles;
    } cases[] = {
        {0, 4, 4, 32},  // one quad per cell
        {1, 4, 4, 14},  // stitch of 6, rows 1-3 and 3-4 at column steps of 2
        {2, 4, 4, 7},  // a stitch of 5 and one quad
        {1, 3, 5, 0},
        {2, 7, 9, 0},
    };
    for (const Case& c : cases) {
        RiverIndexJob job;
        job.lod = c.lod;
        job.across = c.across;
        job.along = c.along;
        job.width = c.across * 24.0f;
        std::vector<uint16_t> indices(RiverIndexCapacity(c.across, c.along, 4, false, 0), 0xEEEE);
        job.indices = indices.data();
        job.capacity = static_cast<uint32_t>(indices.size());
        RiverWriteIndices(&job);
        EXPECT_FALSE(job.overflow) << c.lod << " " << c.across;
        if (c.triangles) {
            EXPECT_EQ(job.written, 3 * c.triangles) << c.lod;
        }
        const GridCheck check = CheckGrid(indices.data(), job.written, c.across + 1);
        EXPECT_FLOAT_NEAR(check.area, float(c.across * c.along)) << c.lod << " " << c.across;
        EXPECT_EQ(check.degenerate, 0u);
        EXPECT_TRUE(check.positive == 0 || check.negative == 0) << c.lod << " " << c.across;
    }
    // Level 1 over 4 by 4: after the stitch, rows 1 to 3 then 3 to 4.
    RiverIndexJob job;
    job.lod = 1;
    job.across = job.along = 4;
    job.width = 96;
    std::vector<uint16_t> indices(RiverIndexCapacity(4, 4, 4, false, 0));
    job.indices = indices.data();
    job.capacity = static_cast<uint32_t>(indices.size());
    RiverWriteIndices(&job);
    EXPECT_EQ(std::vector<uint16_t>(indices.begin() + 18, indices.begin() + 24),
              (std::vector<uint16_t>{5, 7, 15, 7, 17, 15}));
    EXPECT_EQ(std::vector<uint16_t>(indices.begin() + 30, indices.begin() + 36),
              (std::vector<uint16_t>{15, 17, 20, 17, 22, 20}));
}

TEST(RiverIndices, StitchJoinsRowsOfDifferentSteps) {
    struct Case {
        uint32_t nP, p, nQ, q;
    } cases[] = {{5, 1, 5, 2}, {5, 2, 5, 1}, {5, 1, 5, 1}, {9, 4, 3, 1}, {4, 1, 7, 1}, {7, 1, 4, 1}, {2, 1, 2, 1}};
    for (const Case& c : cases) {
        std::vector<uint16_t> out(64);
        bool overflow = false;
        const uint32_t n = RiverStitchRows(c.nP, c.p, c.nQ, c.q, 100, 0, out.data(), 64, &overflow);
        ASSERT_FALSE(overflow);
        // Rows of different lengths: both spread over the same length.
        float area = 0;
        uint32_t positive = 0, negative = 0;
        for (uint32_t i = 0; i < n; i += 3) {
            auto x = [&](uint32_t k) {
                const uint32_t v = out[i + k];
                return v < c.nP ? float(v) / (c.nP - 1) : float(v - c.nP) / (c.nQ - 1);
            };
            auto y = [&](uint32_t k) { return out[i + k] < c.nP ? 0.0f : 1.0f; };
            const float a = Cross2(x(0), y(0), x(1), y(1), x(2), y(2));
            area += std::fabs(a) / 2;
            (a > 0 ? positive : negative) += 1;
        }
        EXPECT_NEAR(area, 1.0f, 1e-5f) << c.nP << " " << c.nQ;
        EXPECT_TRUE(positive == 0 || negative == 0) << c.nP << " " << c.nQ;
        // The stitch ends on both rows' last vertices.
        bool lastP = false, lastQ = false;
        for (uint32_t i = 0; i < n; ++i) {
            lastP = lastP || out[i] == c.nP - 1;
            lastQ = lastQ || out[i] == c.nP + c.nQ - 1;
        }
        EXPECT_TRUE(lastP && lastQ) << c.nP << " " << c.nQ;
    }
}

TEST(RiverIndices, ValidationLogsBadIndicesWithoutStopping) {
    RiverIndexJob job;
    job.across = job.along = 1;
    job.width = 24;
    std::vector<uint16_t> indices(RiverIndexCapacity(1, 1, 1, false, 0));
    job.indices = indices.data();
    job.capacity = static_cast<uint32_t>(indices.size());
    std::vector<uint8_t> vertices(4 * 12, 0);
    const uint32_t three = 3;  // one vertex short
    job.vertices = vertices.data();
    job.vertexCount = &three;
    job.stride = 12;
    job.bounds = RiverBounds{-1, -1, -1, 1, 1, 1};
    RiverWriteIndices(&job);
    EXPECT_EQ(job.written, 6u);
    EXPECT_EQ(job.failures, 1u);  // vertex 3 is named once
    // Vertices far outside the bounds are reported too.
    const uint32_t four = 4;
    job.vertexCount = &four;
    const Vec3 far{500, 0, 0};
    memcpy(vertices.data() + 12, &far, sizeof(far));
    RiverWriteIndices(&job);
    EXPECT_GE(job.failures, 2u);
}

namespace {

RiverVertexJob TwoReachJob(const Vec3& a, const Vec3& b, const Vec3& c) {
    RiverVertexJob job;
    job.a = a;
    job.b = b;
    job.c = c;
    job.hasNext = true;
    job.curveLength = 72;
    auto unit = [](const Vec3& v) {
        Vec3 out{};
        MathNormalizeMin(&out, v, 1e-6f);
        return out;
    };
    job.direction = unit(Vec3{b.x - a.x, b.y - a.y, b.z - a.z});
    job.nextDirection = unit(Vec3{c.x - b.x, c.y - b.y, c.z - b.z});
    RiverPlaceCurve(&job);
    return job;
}

// Writes the job's vertices, relative to its first point, into a buffer of
// the capacity given.
std::vector<uint8_t> WriteVertices(RiverVertexJob* job, uint32_t capacity) {
    std::vector<uint8_t> vertices(static_cast<size_t>(capacity) * job->stride);
    job->origin = job->a;
    job->capacity = capacity;
    job->vertices = vertices.data();
    RiverWriteVertices(job);
    return vertices;
}

float Distance(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

TEST(RiverVertices, CurveRunsFromTheStraightEndToTheNextStart) {
    // A right-angle bend.
    RiverVertexJob bend = TwoReachJob({0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0});
    EXPECT_FALSE(bend.straightCurve);
    EXPECT_NEAR(Distance(RiverCurveCentre(bend, 0), bend.e), 0, 1e-2f);
    EXPECT_NEAR(Distance(RiverCurveCentre(bend, 1), bend.f), 0, 1e-2f);
    EXPECT_NEAR(bend.angle, 3.14159265f / 2, 1e-4f);
    for (float s : {0.25f, 0.5f, 0.75f})
        EXPECT_NEAR(Distance(RiverCurveCentre(bend, s), bend.pivot), 72, 1e-2f) << s;
    // Reaches in one line: the joint is the straight piece from E to F, not
    // a curve collapsed onto F (which left a hole twice the curve length).
    RiverVertexJob line = TwoReachJob({0, 0, 0}, {1000, 0, 0}, {2000, 0, 0});
    EXPECT_TRUE(line.straightCurve);
    const Vec3 middle = RiverCurveCentre(line, 0.5f);
    EXPECT_NEAR(middle.x, 1000, 1e-3f);
    EXPECT_NEAR(RiverCurveCentre(line, 0).x, 928, 1e-3f);
}

TEST(RiverVertices, LayoutEdgeFactorAndTextureRows) {
    RiverVertexJob job;
    job.a = job.s = {0, 0, 0};
    job.b = job.e = job.f = {48, 0, 0};
    job.direction = {1, 0, 0};
    job.side = {0, -1, 0};
    job.up = {0, 0, -1};
    job.width = 48;
    job.across = 2;
    job.along = 2;
    job.curvePercent = 0.05f;
    job.fvf = RIVER_FVF_DEFAULT;  // position, normal, colour, tangents, two sets
    job.stride = RiverVertexStride(job.fvf);
    ASSERT_EQ(job.stride, 12u + 12 + 4 + 24 + 16);
    job.texSets = GR_FVF_TEXCOORD_COUNT(job.fvf);
    ASSERT_EQ(job.texSets, 2u);
    job.tiling[0] = job.tiling[1] = 2;
    job.start[1] = 3;
    const std::vector<uint8_t> vertices = WriteVertices(&job, RiverVertexCapacity(2, 2, 1, false, 0));
    ASSERT_EQ(job.written, 9u);
    EXPECT_FALSE(job.overflow);
    const Vec3 corner = VertexAt(vertices, job.stride, 8);
    EXPECT_FLOAT_NEAR(corner.x, 48);
    EXPECT_FLOAT_NEAR(corner.y, -24);
    // Colour: the edge factor first, the depth alpha last (no field: 255).
    const uint8_t* bank = vertices.data() + 24;
    const uint8_t* middle = vertices.data() + job.stride + 24;
    EXPECT_EQ(bank[0], 0);
    EXPECT_EQ(middle[0], 255);
    EXPECT_EQ(middle[3], 255);
    // v of the last row: -(start + tiling * (1 - curvePercent)).
    float v1 = 0;
    memcpy(&v1, vertices.data() + 8 * job.stride + job.stride - 4, 4);
    EXPECT_FLOAT_NEAR(v1, -(3 + 2 * 0.95f));
    EXPECT_EQ(RiverVertexStride(0x2 | 0x1), 0u);  // weights cannot be written
}

namespace {

// How long the build jobs may take on a loaded machine.
constexpr std::chrono::seconds BUILD_LIMIT(30);

class RiverBuild : public ::testing::Test {
protected:
    void SetUp() override {
        MapFileTableAcquire();
        GrTestStartJobs();
    }
    void TearDown() override { MapFileTableRelease(); }

    bool Load(CRiverContext* context, const RiverTest::Bytes& bytes) {
        NPackFile::CPackFile* pack = PackFileFromMemory(0, static_cast<uint32_t>(bytes.size()), bytes.data());
        const bool ok = context->LoadRivers(pack);
        pack->Release();
        return ok;
    }
    // A bent river whose two reaches start building and then, with the
    // viewer far away (inside the map), leave while building: its first
    // reach, or null when that did not happen.
    RiReach* LeaveWhileBuilding(CRiverContext* context) {
        if (!LoadBent(context, 1))
            return nullptr;
        context->Update(0.016f, {300, 0, 0}, MAP, 3000);
        context->Update(0.016f, {300, 0, 0}, MAP, 3000);
        RiReach* reach = context->FindRiver(1)->Reach(0);
        if (reach->Idle())
            return nullptr;
        context->Update(0.016f, {15000, 15000, 0}, MAP, 3000);
        const bool left = context->InView().empty() && context->WaitingForRelease().size() == 2;
        return left ? reach : nullptr;
    }
    // Loads one bent river of two reaches.
    bool LoadBent(CRiverContext* context, uint64_t guid) {
        RiverTest::CRiverChunkBuilder b;
        b.rivers.push_back(Bent(guid, 1));
        return Load(context, b.Write());
    }

    static RiverTest::River Bent(uint64_t guid, uint32_t firstId, uint32_t fvf = RIVER_FVF_DEFAULT) {
        RiverTest::River river;
        river.guid = guid;
        river.points = {{0, 0, 0}, {600, 0, 0}, {600, 600, 0}};
        for (uint32_t k = 0; k < 2; ++k) {
            RiverTest::Reach reach;
            reach.width = 60;
            reach.broadId = firstId + k;
            reach.fvf = fvf;
            river.reaches.push_back(reach);
        }
        return river;
    }

    // Frames until every reach in view is idle with a model; 0 when that
    // takes longer than the time limit.
    static uint32_t BuildAll(CRiverContext* context, const Vec3& viewer) {
        const auto end = std::chrono::steady_clock::now() + BUILD_LIMIT;
        for (uint32_t frame = 1;; ++frame) {
            context->Update(0.016f, viewer, MAP, 3000);
            bool done = !context->InView().empty();
            for (RiReach* reach : context->InView())
                done = done && reach->Idle() && reach->Model();
            if (done)
                return frame;
            if (std::chrono::steady_clock::now() >= end)
                return 0;
            ThreadSleep(1);
        }
    }
};

}  // namespace

TEST_F(RiverBuild, ReachesBuildTheirModelsThroughTheJobs) {
    CGrTestDevice device;
    RiverTest::CRiverChunkBuilder b;
    b.rivers.push_back(Bent(7, 1));
    CRiverContext context(nullptr);
    context.SetGroundForTest([](float, float) { return 10.0f; });  // the ground 10 units below the water
    ASSERT_TRUE(Load(&context, b.Write()));
    const uint32_t frames = BuildAll(&context, {300, 0, 0});
    ASSERT_GT(frames, 0u);
    EXPECT_GE(frames, 8u);  // one build step a frame
    CRiver* river = context.FindRiver(7);
    RiReach* first = river->Reach(0);
    RiReach* last = river->Reach(1);
    const uint32_t stride = RiverVertexStride(first->Fvf());
    // The first reach has its curve, the last none.
    EXPECT_EQ(first->VertexCount(), (first->Across() + 1) * (first->Along() + 1 + first->Curve()) + last->Across() + 1);
    EXPECT_EQ(last->VertexCount(), (last->Across() + 1) * (last->Along() + 1));
    EXPECT_GT(first->IndexCount(), 0u);
    for (uint32_t i = 0; i < first->IndexCount(); ++i)
        ASSERT_LT(first->Indices()[i], first->VertexCount());
    // Vertices are relative to the reach's origin; the curve's last row
    // meets the next reach's first row.
    const Vec3 end = VertexAt(first->Vertices(), stride, first->VertexCount() - 1);
    const Vec3 nextStart = VertexAt(last->Vertices(), stride, last->Across());
    EXPECT_NEAR(end.x + first->Origin().x, nextStart.x + last->Origin().x, 0.05f);
    EXPECT_NEAR(end.y + first->Origin().y, nextStart.y + last->Origin().y, 0.05f);
    // Depth alpha from the ground: about 10 of 18 units deep.
    const uint8_t alpha = first->Vertices()[static_cast<size_t>(first->Across() / 2 + 3 * (first->Across() + 1)) * stride + 27];
    EXPECT_NEAR(alpha, 141, 4);
    // The model's compute object marks the reach drawn: a refresh.
    CIGrCompute* compute = GrModelGetCompute(first->Model());
    ASSERT_TRUE(compute);
    compute->m_callback(compute->m_userData);
    compute->Release();
    EXPECT_TRUE(context.Update(0.016f, {300, 0, 0}, MAP, 3000));
    EXPECT_FALSE(context.Update(0.016f, {300, 0, 0}, MAP, 3000));
    EXPECT_FALSE(first->Depth().Locked());
    EXPECT_TRUE(first->Depth().Grid().empty());  // cleared after the build
    // Nothing changes: no more builds, no stage for a frame without jobs.
    const uint32_t stages = RiverJobsStageCount();
    for (int i = 0; i < 3; ++i)
        context.Update(0.016f, {300, 0, 0}, MAP, 3000);
    EXPECT_EQ(RiverJobsStageCount(), stages);
    EXPECT_EQ(RiverJobsMarkerCount(), 0u);
    EXPECT_EQ(RiverJobsPending(), 0);
    // A new level of detail rebuilds only the indices.
    CIGrModel* model = first->Model();
    first->SetLodForTest(1);
    first->SetFlags(RIVER_REACH_LOD_CHANGED);
    const uint32_t vertexCount = first->VertexCount();
    const uint32_t indexCount = first->IndexCount();
    ASSERT_GT(BuildAll(&context, {300, 0, 0}), 0u);
    EXPECT_EQ(first->VertexCount(), vertexCount);
    EXPECT_LT(first->IndexCount(), indexCount);
    EXPECT_TRUE(first->Model());
    (void)model;
}

// The reaches are drawn with the map: a built model joins the map's scene
// and leaves it when the reach lets its model go.
TEST_F(RiverBuild, BuiltReachModelsJoinTheMapsScene) {
    CGrTestDevice device;
    CIGrScene* scene = GrSceneCreate();
    ASSERT_TRUE(scene);
    {
        CMap map(u"test.map", MAP_TYPE_CLIENT, 1);
        CMapParams params;
        map.SetModuleCount(MODULE_COUNT_MAX - 1);
        map.SetModule(MAP_MODULE_PARAMS, &params);
        map.SetScene(scene);
        {
            RiverTest::CRiverChunkBuilder b;
            b.rivers.push_back(Bent(7, 1));
            CRiverContext context(&map);
            context.SetGroundForTest([](float, float) { return 10.0f; });
            ASSERT_TRUE(Load(&context, b.Write()));
            ASSERT_GT(BuildAll(&context, {300, 0, 0}), 0u);
            TFArray<CIGrModelBase*> models;
            GrSceneGetModels(scene, &models);
            CRiver* river = context.FindRiver(7);
            for (uint32_t k = 0; k < 2; ++k) {
                CIGrModel* model = river->Reach(k)->Model();
                ASSERT_TRUE(model);
                EXPECT_EQ(std::count(models.begin(), models.end(), static_cast<CIGrModelBase*>(model)), 1);
            }
            // A rebuilt reach's old model leaves the scene, even while
            // something else still holds it.
            RiReach* first = river->Reach(0);
            CIGrModel* old = first->Model();
            old->AddRef();
            first->SetLodForTest(1);
            first->SetFlags(RIVER_REACH_LOD_CHANGED);
            ASSERT_GT(BuildAll(&context, {300, 0, 0}), 0u);
            ASSERT_NE(first->Model(), old);
            models.SetCount(0);
            GrSceneGetModels(scene, &models);
            EXPECT_EQ(std::count(models.begin(), models.end(), static_cast<CIGrModelBase*>(old)), 0);
            EXPECT_EQ(std::count(models.begin(), models.end(), static_cast<CIGrModelBase*>(first->Model())), 1);
            old->Release();
        }
        TFArray<CIGrModelBase*> left;
        GrSceneGetModels(scene, &left);
        EXPECT_EQ(left.Count(), 0u);
        map.SetModule(MAP_MODULE_PARAMS, nullptr);
    }
    scene->Release();
}

TEST_F(RiverBuild, AboveTheGroundTheWaterHasNoAlphaAndWithoutColourNoDepth) {
    CGrTestDevice device;
    RiverTest::CRiverChunkBuilder b;
    b.rivers.push_back(Bent(1, 1));
    b.rivers.push_back(Bent(2, 3, 0x101));  // no colour
    CRiverContext context(nullptr);
    context.SetGroundForTest([](float, float) { return -50.0f; });  // ground above the water
    ASSERT_TRUE(Load(&context, b.Write()));
    ASSERT_GT(BuildAll(&context, {300, 0, 0}), 0u);
    RiReach* coloured = context.FindRiver(1)->Reach(1);
    const uint32_t stride = RiverVertexStride(coloured->Fvf());
    for (uint32_t i = 0; i < coloured->VertexCount(); ++i)
        ASSERT_EQ(coloured->Vertices()[static_cast<size_t>(i) * stride + 27], 0) << i;
    RiReach* plain = context.FindRiver(2)->Reach(0);
    EXPECT_EQ(RiverVertexStride(plain->Fvf()), 20u);
    EXPECT_TRUE(plain->Model());
}

TEST_F(RiverBuild, SixReachesShareFiveBuildersAndUnbuildableReachesWait) {
    CGrTestDevice device;
    RiverTest::River river;
    river.guid = 3;
    for (uint32_t k = 0; k <= 6; ++k)
        river.points.push_back({k * 100.0f, (k % 2) * 100.0f, 0});
    for (uint32_t k = 0; k < 6; ++k) {
        RiverTest::Reach reach;
        reach.broadId = k + 1;
        river.reaches.push_back(reach);
    }
    // A reach far too large for 16-bit indices.
    RiverTest::River huge;
    huge.guid = 4;
    huge.points = {{0, 5000, 0}, {0, 5000 + 24 * 200, 0}};
    RiverTest::Reach wide;
    wide.width = 24 * 400;
    wide.broadId = 7;
    huge.reaches.push_back(wide);
    RiverTest::CRiverChunkBuilder b;
    b.rivers = {river, huge};
    CRiverContext context(nullptr);
    ASSERT_TRUE(Load(&context, b.Write()));
    context.Update(0.016f, {300, 2000, 0}, MAP, 8000);
    ASSERT_EQ(context.InView().size(), 7u);
    CRiver* r = context.FindRiver(3);
    uint32_t waiting = 0;
    for (uint32_t k = 0; k < 6; ++k)
        waiting += r->Reach(k)->State() == 0 ? 1 : 0;
    EXPECT_EQ(waiting, 1u);
    RiReach* big = context.FindRiver(4)->Reach(0);
    EXPECT_TRUE(big->Flags() & RIVER_REACH_UNBUILDABLE);
    // Frames in real time until the six reaches have their models: the jobs
    // may run on workers.
    auto built = [&] {
        for (uint32_t k = 0; k < 6; ++k)
            if (!r->Reach(k)->Model())
                return false;
        return true;
    };
    const auto end = std::chrono::steady_clock::now() + BUILD_LIMIT;
    while (!built() && std::chrono::steady_clock::now() < end) {
        context.Update(0.016f, {300, 2000, 0}, MAP, 8000);
        ThreadSleep(1);
    }
    for (uint32_t k = 0; k < 6; ++k)
        EXPECT_TRUE(r->Reach(k)->Model()) << k;
    EXPECT_FALSE(big->Model());
    EXPECT_TRUE(big->Idle());
}

TEST_F(RiverBuild, AReachLeavingDuringItsBuildIsReleasedAtItsEnd) {
    CGrTestDevice device;
    CRiverContext context(nullptr);
    RiReach* reach = LeaveWhileBuilding(&context);
    ASSERT_TRUE(reach);
    const auto end = std::chrono::steady_clock::now() + BUILD_LIMIT;
    while (!context.WaitingForRelease().empty() && std::chrono::steady_clock::now() < end) {
        context.Update(0.016f, {15000, 15000, 0}, MAP, 3000);
        ThreadSleep(1);
    }
    EXPECT_TRUE(context.WaitingForRelease().empty());
    EXPECT_TRUE(reach->Idle());
    EXPECT_FALSE(reach->Model());
}

namespace {

// Counts the height-texture requests the rivers make of the water.
class CCountingWater final : public IWater {
public:
    void RequestHeightTexture() override { ++requests; }
    uint32_t requests = 0;
};

}  // namespace

// A drawn reach whose shader reads the water asks the water for its height
// texture, once a frame however many reaches were drawn.
TEST_F(RiverBuild, DrawnReachesAskTheWaterForItsHeightTextureOnceAFrame) {
    CGrTestDevice device;
    CRiverContext context(nullptr);
    ASSERT_TRUE(LoadBent(&context, 7));
    ASSERT_GT(BuildAll(&context, {300, 0, 0}), 0u);
    MapParamsRecord params{};
    params.rect = MAP;
    CCountingWater water;
    context.Advance(0.016f, {300, 0, 0}, &params, 3000, &water);
    EXPECT_EQ(water.requests, 0u);
    CRiver* river = context.FindRiver(7);
    river->Reach(0)->MarkDrawn();
    river->Reach(1)->MarkDrawn();
    context.Advance(0.016f, {300, 0, 0}, &params, 3000, &water);
    EXPECT_EQ(water.requests, 1u);
    context.Advance(0.016f, {300, 0, 0}, &params, 3000, &water);
    EXPECT_EQ(water.requests, 1u);
    // Without a water nothing is asked.
    river->Reach(0)->MarkDrawn();
    context.Advance(0.016f, {300, 0, 0}, &params, 3000, nullptr);
    EXPECT_FALSE(river->Reach(0)->Flags() & RIVER_REACH_DRAWN);
}

namespace {

uint32_t s_notBuiltLines = 0;
void CountNotBuilt(int, const wchar* text) {
    const std::u16string line(text);
    if (line.find(u"is not built") != std::u16string::npos)
        ++s_notBuiltLines;
}

// Counts the materials the reaches make.
class CMaterialCounter final : public Gr::CFrameGraphics {
public:
    CMaterialCounter() { GrFrameGraphicsSet(this); }
    ~CMaterialCounter() override { GrFrameGraphicsSet(nullptr); }
    CIGrMaterial* GrMaterialCreateTexturedEx(CIGrTexture* texture, uint32_t variantFlags, uint32_t flags,
                                             uint32_t sortOrder, uint32_t category) override {
        ++made;
        return CFrameGraphics::GrMaterialCreateTexturedEx(texture, variantFlags, flags, sortOrder, category);
    }
    uint32_t made = 0;
};

}  // namespace

// What an idle reach in view rebuilds for each request: a full build starts
// with its vertices, a material rebuild with the material stage, a new level
// of detail with the index stage; each keeps what it does not rebuild.
TEST_F(RiverBuild, EachRequestRestartsTheBuildAtItsOwnStage) {
    CGrTestDevice device;
    CMaterialCounter counter;
    CRiverContext context(nullptr);
    ASSERT_TRUE(LoadBent(&context, 7));
    ASSERT_GT(BuildAll(&context, {300, 0, 0}), 0u);
    RiReach* first = context.FindRiver(7)->Reach(0);
    struct Case {
        uint32_t flag;
        uint32_t stateAfterOneFrame;
        bool newMaterial;
    } cases[] = {
        {RIVER_REACH_LOD_CHANGED, 5, false},
        {RIVER_REACH_REMATERIAL, 6, true},
        {RIVER_REACH_REBUILD, 1, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(first->Idle());
        const uint32_t vertices = first->VertexCount(), indices = first->IndexCount();
        const uint32_t made = counter.made;
        first->SetFlags(c.flag);
        context.Update(0.016f, {300, 0, 0}, MAP, 3000);
        EXPECT_EQ(first->State(), c.stateAfterOneFrame) << c.flag;
        EXPECT_FALSE(first->Flags() & (RIVER_REACH_LOD_CHANGED | RIVER_REACH_REMATERIAL | RIVER_REACH_REBUILD));
        ASSERT_GT(BuildAll(&context, {300, 0, 0}), 0u) << c.flag;
        EXPECT_EQ(first->VertexCount(), vertices) << c.flag;
        EXPECT_EQ(first->IndexCount(), indices) << c.flag;
        EXPECT_EQ(counter.made - made, c.newMaterial ? 1u : 0u) << c.flag;
        EXPECT_TRUE(first->MaterialObject()) << c.flag;
    }
}

// The viewer's move renews the query, which sets each reach's level of
// detail: the reach farther away rebuilds only its indices, coarser.
TEST_F(RiverBuild, AViewerMovingAwayRebuildsOnlyTheIndicesAtACoarserLevel) {
    CGrTestDevice device;
    CRiverContext context(nullptr);
    ASSERT_TRUE(LoadBent(&context, 7));
    ASSERT_GT(BuildAll(&context, {300, 0, 0}), 0u);
    RiReach* first = context.FindRiver(7)->Reach(0);
    ASSERT_EQ(first->Lod(), 0u);
    const uint32_t vertices = first->VertexCount(), indices = first->IndexCount();
    // About 2915 units from both of its ends: level 1.
    const Vec3 away{300, 2900, 0};
    context.Update(0.016f, away, MAP, 3000);
    EXPECT_EQ(first->Lod(), 1u);
    EXPECT_EQ(first->State(), 5u);
    ASSERT_GT(BuildAll(&context, away), 0u);
    EXPECT_EQ(first->VertexCount(), vertices);
    EXPECT_LT(first->IndexCount(), indices);
}

// A reach too large to build says so once and is not tried again.
TEST_F(RiverBuild, AnUnbuildableReachIsLoggedOnceAndLeftWithoutModel) {
    CGrTestDevice device;
    RiverTest::River huge;
    huge.guid = 4;
    huge.points = {{0, 0, 0}, {0, 24 * 200, 0}};
    RiverTest::Reach wide;
    wide.width = 24 * 400;
    wide.broadId = 1;
    huge.reaches.push_back(wide);
    RiverTest::CRiverChunkBuilder b;
    b.rivers = {huge};
    CRiverContext context(nullptr);
    ASSERT_TRUE(Load(&context, b.Write()));
    s_notBuiltLines = 0;
    LogAddCallback(CountNotBuilt);
    for (int frame = 0; frame < 5; ++frame)
        context.Update(0.016f, {0, 2000, 0}, MAP, 8000);
    LogRemoveCallback(CountNotBuilt);
    EXPECT_EQ(s_notBuiltLines, 1u);
    RiReach* reach = context.FindRiver(4)->Reach(0);
    EXPECT_TRUE(reach->Idle());
    EXPECT_FALSE(reach->Model());
}

// The curve's rows run the texture on by the curve's share of the tiling;
// its last row takes the next reach's width and column count, so that it
// meets the next reach's first row.
TEST(RiverVertices, CurveRowsRunTheTextureOnAndEndAtTheNextReachsWidth) {
    RiverVertexJob job = TwoReachJob({0, 0, 0}, {480, 0, 0}, {480, 480, 0});
    job.side = {0, -1, 0};
    job.nextSide = {1, 0, 0};
    job.up = {0, 0, -1};
    job.width = 48;
    job.across = 2;
    job.along = 2;
    job.curve = 2;
    job.nextAcross = 4;
    job.nextHalfWidth = 48;
    job.curvePercent = 0.25f;
    job.fvf = 0x101;  // position and one texture set
    job.stride = RiverVertexStride(job.fvf);
    ASSERT_EQ(job.stride, 20u);
    job.texSets = 1;
    job.tiling[0] = 2;
    job.start[0] = 3;
    const std::vector<uint8_t> vertices = WriteVertices(&job, RiverVertexCapacity(2, 2, 2, true, 4));
    // Three straight rows and two curve rows of 3, the last row of 5.
    ASSERT_EQ(job.written, 3u * 3 + 2 * 3 + 5);
    EXPECT_FALSE(job.overflow);
    auto v = [&](uint32_t index) {
        float value = 0;
        memcpy(&value, vertices.data() + static_cast<size_t>(index) * job.stride + 16, 4);
        return value;
    };
    // Curve row k: -(start + tiling * (1 - curvePercent) + tiling * curvePercent * k / curve).
    const float rows[] = {-(3 + 1.5f), -(3 + 1.5f + 0.25f), -(3 + 2.0f)};
    for (uint32_t k = 0; k < 3; ++k)
        EXPECT_FLOAT_NEAR(v(9 + 3 * k), rows[k]) << k;
    // The last row spans the next reach's width across its start (at F).
    const Vec3 first = VertexAt(vertices, job.stride, 15);
    const Vec3 last = VertexAt(vertices, job.stride, 19);
    EXPECT_NEAR(Distance(first, last), 96, 1e-2f);
    EXPECT_NEAR(first.y, last.y, 1e-2f);
}

// With a next reach the curve rows are covered too, stepped like the
// straight ones, and the last curve row is stitched to the next reach's
// first row; the gap between the straight end and the curve's first row
// (the same place) stays open.
TEST(RiverIndices, TheCurveIsCoveredAndStitchedToTheNextReach) {
    struct Case {
        uint32_t lod, across, along, curve, nextAcross;
    } cases[] = {
        {0, 4, 4, 6, 4}, {1, 4, 4, 6, 4}, {2, 4, 4, 6, 4}, {1, 4, 5, 5, 4}, {0, 2, 2, 2, 2}, {0, 4, 4, 6, 2},
    };
    for (const Case& c : cases) {
        RiverIndexJob job;
        job.lod = c.lod;
        job.across = c.across;
        job.along = c.along;
        job.curve = c.curve;
        job.hasNext = true;
        job.nextAcross = c.nextAcross;
        job.width = c.across * 24.0f;
        job.nextWidth = c.nextAcross * 24.0f;
        std::vector<uint16_t> indices(RiverIndexCapacity(c.across, c.along, c.curve, true, c.nextAcross), 0xEEEE);
        job.indices = indices.data();
        job.capacity = static_cast<uint32_t>(indices.size());
        RiverWriteIndices(&job);
        EXPECT_FALSE(job.overflow) << c.lod << " " << c.curve;
        const uint32_t w = c.across + 1;
        const uint32_t lastRow = (c.along + 1 + c.curve) * w;
        const uint32_t vertices = lastRow + c.nextAcross + 1;
        uint32_t largest = 0;
        for (uint32_t i = 0; i < job.written; ++i)
            largest = std::max<uint32_t>(largest, indices[i]);
        EXPECT_EQ(largest, vertices - 1) << c.lod << " " << c.curve;
        // The last row is joined at full resolution, as the next reach's
        // first row is.
        for (uint32_t k = lastRow; k < vertices; ++k)
            EXPECT_NE(std::find(indices.begin(), indices.begin() + job.written, k), indices.begin() + job.written)
                << c.lod << " " << k;
        if (c.nextAcross != c.across)
            continue;
        const GridCheck check = CheckGrid(indices.data(), job.written, w);
        EXPECT_FLOAT_NEAR(check.area, float(c.across * (c.along + c.curve))) << c.lod << " " << c.curve;
        EXPECT_EQ(check.degenerate, 0u) << c.lod << " " << c.curve;
        EXPECT_TRUE(check.positive == 0 || check.negative == 0) << c.lod << " " << c.curve;
    }
}

namespace {

std::atomic<int> s_gate{0};
std::atomic<int> s_ran{0};
std::atomic<int> s_ranBeforeLater{-1};

}  // namespace

// A frame that finds jobs pending closes a stage behind them (jobs queued
// later run after them) and queues a marker, only when new jobs came; once
// every job has run it reports the end and drops its markers.
TEST(RiverJobs, AFrameClosesAStageBehindNewJobsAndReportsTheirEnd) {
    GrTestStartJobs();
    RiverJobsShutdown();  // a group of its own on the workers
    s_gate = 0;
    s_ran = 0;
    s_ranBeforeLater = -1;
    JmJob* first = RiverJobsQueue(
        [](void*) {
            while (!s_gate.load())
                ThreadSleep(1);
            ++s_ran;
        },
        nullptr);
    ASSERT_TRUE(first);
    const uint32_t stages = RiverJobsStageCount();
    EXPECT_FALSE(RiverJobsFrame());
    EXPECT_EQ(RiverJobsStageCount(), stages + 1);
    EXPECT_EQ(RiverJobsMarkerCount(), 1u);
    // Nothing new: no stage, no marker.
    EXPECT_FALSE(RiverJobsFrame());
    EXPECT_EQ(RiverJobsStageCount(), stages + 1);
    EXPECT_EQ(RiverJobsMarkerCount(), 1u);
    JmJob* later = RiverJobsQueue([](void*) { s_ranBeforeLater = s_ran.load(); }, nullptr);
    s_gate = 1;
    bool done = false;
    const auto end = std::chrono::steady_clock::now() + BUILD_LIMIT;
    while (!(done = RiverJobsFrame()) && std::chrono::steady_clock::now() < end)
        ThreadSleep(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(s_ranBeforeLater.load(), 1);
    EXPECT_EQ(RiverJobsPending(), 0);
    EXPECT_EQ(RiverJobsMarkerCount(), 0u);
    RiverJobsFree(first);
    RiverJobsFree(later);
    RiverJobsShutdown();
}

// A reach that leaves during its build and comes back before its end is
// stepped once a frame with the reaches in view, leaves the waiting list and
// keeps the model it builds.
TEST_F(RiverBuild, AReachBackInViewBeforeItsBuildEndsKeepsItsModel) {
    CGrTestDevice device;
    CRiverContext context(nullptr);
    RiReach* reach = LeaveWhileBuilding(&context);
    ASSERT_TRUE(reach);
    const uint32_t state = reach->State();
    ASSERT_LT(state, 6u);  // a stage that steps every frame
    context.Update(0.016f, {300, 0, 0}, MAP, 3000);
    EXPECT_TRUE(context.WaitingForRelease().empty());
    EXPECT_EQ(reach->State(), state + 1);  // one build step in this frame
    ASSERT_GT(BuildAll(&context, {300, 0, 0}), 0u);
    EXPECT_TRUE(reach->Model());
}
