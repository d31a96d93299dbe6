#include "Engine/Effects/GrLightning.h"
#include "Engine/Effects/GrStreak.h"
#include "Engine/Gr/GrDrawTestSupport.h"
#include "Engine/Gr/GrModel.h"

#include <cmath>
#include <vector>

#include "Engine/Gr/GrFvf.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

Mat34 At(float x, float y, float z) {
    Mat34 m;
    MathMat34Identity(&m);
    m.m[3] = x;
    m.m[7] = y;
    m.m[11] = z;
    return m;
}

struct Vertex {
    Vec3 position;
    uint32_t color;
    float u, v;
};

constexpr uint32_t kFvf = GR_FVF_POSITION | GR_FVF_DIFFUSE | GR_FVF_TEXCOORD0;

// A definition that fires once with a root and one child 10 apart.
struct Arc {
    explicit Arc(uint32_t flags = GR_BOLT_FIRE_ONCE) {
        system = GrLightningSystemCreate(1, kFvf, 0x1234);
        bolt = system->CreateBolt();
        bolt->SetFlags(flags);
        const float life[2] = {1, 1};
        bolt->SetLifetime(life);
        bolt->SetNumSegments(0);
        root = bolt->CreateNode();
        child = bolt->CreateNode();
        root->SetTransform(At(0, 0, 0));
        child->SetTransform(At(10, 0, 0));
        root->SetRoot(true);
        root->AddChild(child);
        root->AddChild(child);  // already present
        system->RecalcBoltCapacity();
    }
    ~Arc() { system->Release(); }
    IGrLightningSystem* system;
    IGrLightningBolt* bolt;
    IGrLightningNode* root;
    IGrLightningNode* child;
};

// Bolts are built from their nodes' world transforms, so the draw must not
// apply the owner's transform again.
TEST(GrLightning, OutputReportsWorldSpace) {
    Arc arc;
    CIGrDynaset* dynaset = arc.system->GetDynaset();
    arc.system->Advance(0.1f);
    ASSERT_EQ(dynaset->GetVertexCount(), 4u);
    std::vector<Vertex> v(4);
    std::vector<uint16_t> indices(6);
    uint32_t converted = 7;
    const GrDynasetConvertArgs args = {nullptr, nullptr, nullptr, 0};
    dynaset->Output(4, v.data(), kFvf, 6, indices.data(), args, &converted);
    EXPECT_EQ(converted, 1u);
    EXPECT_NEAR(v[2].position.x, 10.0f, 1e-5f);
}

TEST(GrLightning, TwoNodesAndNoSegmentsGiveOneQuad) {
    Arc arc;
    CIGrDynaset* dynaset = arc.system->GetDynaset();
    EXPECT_EQ(dynaset->GetDynasetType(), GR_DYNASET_TYPE_LIGHTNING);
    arc.system->Advance(0.1f);
    ASSERT_EQ(dynaset->GetVertexCount(), 4u);
    ASSERT_EQ(dynaset->GetIndexCount(), 6u);
    std::vector<Vertex> v(4);
    std::vector<uint16_t> indices(6);
    Mat34 view;
    MathMat34Identity(&view);  // looking along +z
    GrLightningOutput(arc.system, v.data(), 4, indices.data(), 6, view);
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));
    // No variance: the ribbon runs from 0 to 10 on x, thickness 1 across y.
    EXPECT_NEAR(v[0].position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(v[2].position.x, 10.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(v[0].position.y - v[1].position.y), 2.0f, 1e-4f);
    EXPECT_EQ(v[0].color, 0xFFFFFFFFu);
    EXPECT_FLOAT_NEAR(v[1].v, 1.0f);
    // Fire once: no second volley.
    arc.system->Advance(0.1f);
    EXPECT_EQ(GrLightningGetData(dynaset)->boltCount, 1u);
    arc.system->Advance(1.0f);
    EXPECT_EQ(GrLightningGetData(dynaset)->boltCount, 0u);
    arc.system->Advance(0.1f);
    EXPECT_EQ(GrLightningGetData(dynaset)->boltCount, 0u);
    // Disabled and enabled again: armed again.
    arc.bolt->SetEnabled(false);
    arc.bolt->SetEnabled(true);
    arc.system->Advance(0.1f);
    EXPECT_EQ(GrLightningGetData(dynaset)->boltCount, 1u);
}

TEST(GrLightning, LoneRootSpawnsNothing) {
    IGrLightningSystem* system = GrLightningSystemCreate(1, kFvf, 0);
    IGrLightningBolt* bolt = system->CreateBolt();
    bolt->SetFlags(GR_BOLT_FIRE_ONCE);
    IGrLightningNode* root = bolt->CreateNode();
    root->SetRoot(true);
    system->RecalcBoltCapacity();
    system->Advance(0.1f);
    EXPECT_EQ(system->GetDynaset()->GetVertexCount(), 0u);
    EXPECT_EQ(GrLightningGetData(system->GetDynaset())->boltCount, 0u);
    GrLightningReleaseDynaset(system);
}

TEST(GrLightning, SeedChangesOnlyAfterTheFlickerInterval) {
    Arc arc;
    arc.bolt->SetFps(10);
    arc.system->Advance(0.01f);  // spawns
    const uint32_t seed = GrLightningBoltSeed(arc.system, 0);
    arc.system->Advance(0.06f);
    EXPECT_EQ(GrLightningBoltSeed(arc.system, 0), seed);
    arc.system->Advance(0.06f);  // 0.12 s of flicker age
    EXPECT_NE(GrLightningBoltSeed(arc.system, 0), seed);
    const uint32_t next = GrLightningBoltSeed(arc.system, 0);
    arc.system->Advance(0.06f);
    EXPECT_EQ(GrLightningBoltSeed(arc.system, 0), next);
}

TEST(GrLightning, BoltsDieAndTakeTheirGeometry) {
    Arc arc;
    arc.system->Advance(0.1f);
    EXPECT_EQ(arc.system->GetDynaset()->GetVertexCount(), 4u);
    arc.system->Advance(0.5f);
    arc.system->Advance(0.6f);
    EXPECT_EQ(arc.system->GetDynaset()->GetVertexCount(), 0u);
    EXPECT_EQ(arc.system->GetDynaset()->GetIndexCount(), 0u);
}

TEST(GrLightning, OutsideValuesAreLoggedAndMadeSafe) {
    // Frame blending on a format with one pair writes one pair.
    Arc arc(GR_BOLT_FIRE_ONCE | GR_BOLT_FLIPBOOK_BLEND);
    arc.bolt->SetFlipbook(false, 4, 0, 4, 8);
    arc.bolt->SetType(5);
    arc.bolt->SetOpacityPreset(31);
    arc.root->SetShape(9);
    arc.system->Advance(0.1f);
    std::vector<Vertex> v(5);
    std::vector<uint16_t> indices(6);
    Mat34 view;
    MathMat34Identity(&view);
    GrLightningOutput(arc.system, v.data(), 4, indices.data(), 6, view);
    // The guard vertex past the bolt is untouched.
    EXPECT_EQ(v[4].color, 0u);
    EXPECT_FLOAT_NEAR(v[4].u, 0.0f);
    EXPECT_NEAR(v[2].position.x, 10.0f, 1e-5f);  // type 5 drawn straight
    EXPECT_NEAR(v[0].position.x, 0.0f, 1e-5f);   // shape 9: no offset
}

TEST(GrLightning, FlipbookQuartersFollowTheFlickerAge) {
    Arc arc;
    arc.bolt->SetFlipbook(false, 4, 0, 4, 8);
    arc.system->Advance(0.01f);
    std::vector<Vertex> v(4);
    std::vector<uint16_t> indices(6);
    Mat34 view;
    MathMat34Identity(&view);
    const float expected[] = {0.0f, 0.25f, 0.5f};
    for (float cell : expected) {
        GrLightningOutput(arc.system, v.data(), 4, indices.data(), 6, view);
        EXPECT_NEAR(v[0].v, cell, 1e-6f);
        EXPECT_NEAR(v[1].v, cell + 0.25f, 1e-6f);
        arc.system->Advance(0.125f);
    }
}

}  // namespace

namespace {

// Effect dynasets go into a model as submodels of their own.
TEST(GrEffectDynasets, StreaksAndLightningBecomeSubmodelsOfAModel) {
    Arc arc;
    IGrStreak* streak = GrStreakCreate(1, {0, 0, 0}, 1, 1, 0, 0, 0, {0, 0, 0}, 0, 2);
    CIGrMaterial* material = GrTest::NewPlainMaterial(1);
    CIGrIdObject* geometries[2] = {arc.system->GetDynaset(), streak->GetDynaset()};
    CIGrMaterial* materials[2] = {material, material};
    CIGrModel* model = GrModelCreate(2, geometries, materials, 0, nullptr, nullptr);
    ASSERT_TRUE(model);
    EXPECT_EQ(GrModelGetSubmodelCount(model), 2u);
    model->Release();
    GrModelProcessPendingFrees();
    material->Release();
    streak->Release();
}

}  // namespace
