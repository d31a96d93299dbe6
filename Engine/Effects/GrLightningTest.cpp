/*
 * Drives a lightning system through its public interface and checks the bolts and geometry that
 * come out. Three fixtures build the scenes: a two-node arc, a rig whose nodes each check places
 * itself, and a three-point ribbon derived from the rig. A check sets up the definition and its
 * node tree, has the bolt capacity computed, advances time so that volleys spawn and age bolts,
 * then reads the system's record or has the geometry written into its own buffers. Ranges with
 * equal ends take the chance out of lifetimes, widths and group sizes, so results can be compared
 * with numbers worked out by hand. Each fixture holds the reference from creation and releases it
 * when it goes out of scope.
 */
#include "Engine/Effects/GrLightning.h"
#include "Engine/Effects/GrStreak.h"
#include "Engine/Gr/GrDebug.h"
#include "Engine/Gr/GrDrawTestSupport.h"
#include "Engine/Gr/GrModel.h"

#include <cmath>
#include <vector>

#include "Engine/Gr/GrFvf.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

namespace {

// The matrix is three rows of four, so elements 3, 7 and 11 are the last column, the translation.
// The rotation stays identity, which means a node's spawn offset reaches world space unturned.
Mat34 At(float x, float y, float z) {
    Mat34 m;
    MathMat34Identity(&m);
    m.m[3] = x;
    m.m[7] = y;
    m.m[11] = z;
    return m;
}

// The writer fills raw memory in the order of the vertex format, so these fields must keep the
// order and size of what kFvf asks for: 12 bytes of position, 4 of colour and 8 for one texture
// pair.
struct Vertex {
    Vec3 position;
    uint32_t color;
    float u, v;
};

constexpr uint32_t kFvf = GR_FVF_POSITION | GR_FVF_DIFFUSE | GR_FVF_TEXCOORD0;

// A definition that fires once with a root and one child 10 apart.
struct Arc {
    // Spawning needs a root, a path of at least two nodes and room in the bolt array. Zero
    // segments still sample two points, so one bolt is one quad of 4 vertices and 6 indices, the
    // sizes the checks on this fixture count on.
    explicit Arc(uint32_t flags = GR_BOLT_FIRE_ONCE) {
        system = GrLightningSystemCreate(1, kFvf, 0x1234);
        bolt = system->CreateBolt();
        bolt->SetFlags(flags);
        // Equal ends make every lifetime exactly 1 s, so a bolt's age in seconds is also the
        // fraction of its life that has passed.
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
        // Capacity is counted from the roots and leaves of the finished tree, so this comes after
        // the last link and before the first step.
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
    // Starts at a value that is neither 0 nor 1, so the check below also proves that the call
    // writes its result.
    uint32_t converted = 7;
    const GrDynasetConvertArgs args = {nullptr, nullptr, nullptr, 0};
    dynaset->Output(4, v.data(), kFvf, 6, indices.data(), args, &converted);
    EXPECT_EQ(converted, 1u);
    EXPECT_NEAR(v[2].position.x, 10.0f, 1e-5f);
}

// Follows one quad from spawn to death, then arms the definition again. Each segment i gives the
// triangles 2i, 2i+2, 2i+1 and 2i+1, 2i+2, 2i+3, which for the only segment is 0 2 1 and 1 2 3.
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
    // Thickness is a half width: the default of 1 puts the edges at y +1 and -1, which is 2 apart.
    EXPECT_NEAR(std::fabs(v[0].position.y - v[1].position.y), 2.0f, 1e-4f);
    EXPECT_EQ(v[0].color, 0xFFFFFFFFu);
    EXPECT_FLOAT_NEAR(v[1].v, 1.0f);
    // Fire once: no second volley.
    arc.system->Advance(0.1f);
    EXPECT_EQ(GrLightningGetData(dynaset)->boltCount, 1u);
    // The spawning step did not age the bolt, so it has lived 0.1 s before this step and 1.1 s
    // after it, past its 1 s.
    arc.system->Advance(1.0f);
    EXPECT_EQ(GrLightningGetData(dynaset)->boltCount, 0u);
    arc.system->Advance(0.1f);
    EXPECT_EQ(GrLightningGetData(dynaset)->boltCount, 0u);
    // Disabled and enabled again: armed again.
    arc.bolt->SetEnabled(false);
    // Only the pair of off and then on arms a spent fire-once definition. Switching on alone
    // leaves it spent, as EnablingKeepsAFiredDefinitionStopped checks.
    arc.bolt->SetEnabled(true);
    arc.system->Advance(0.1f);
    EXPECT_EQ(GrLightningGetData(dynaset)->boltCount, 1u);
}

// A path of one node has no second point to run to, so the walk ends at the root without a bolt
// and the geometry sizes stay 0. This also takes the other way of giving the reference back, the
// free function instead of Release.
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

// At 10 flickers a second the interval is 0.1 s. The ages reached are 0.06, which keeps the seed,
// and 0.12, which draws a new one and starts the interval over, so another 0.06 s keeps that one
// too. The seed drives the jitter, so an unchanged seed means an unchanged shape.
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
    // Bolts age by the whole step, here 0.5 and then 0.6 s against a life of 1 s. The limit of 0.1
    // s seen in LongStepsFireTheVolleysOfATenthOfASecond applies to firing and not to ageing.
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
    // One vertex more than the output call is told about. It starts zeroed, so a second or third
    // texture pair written for frame blending would show up in it.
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
    EXPECT_NEAR(v[0].position.z, 0.0f, 1e-5f);
}

// The frame is the flicker age times 8 frames a second: ages 0, 0.125 and 0.25 give frames 0, 1
// and 2. With four columns each cell is 0.25 of the texture, laid across the ribbon's width, so
// the first edge has the cell's start in v and the second edge its end.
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
    // The check keeps its own references to the material, the streak and the system until the
    // model is released and the pending frees have run, so the model is never the last holder of
    // something still used here.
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

namespace {

struct FullVertex {
    Vec3 position, normal;
    uint32_t color;
    Vec3 tangent, bitangent;
    float uv[3][2];
};
// The checks read the output through this struct, so padding between the fields would shift
// everything behind it. The sum, 76 bytes, is a position, a normal, a colour, two frame vectors
// and three texture pairs.
static_assert(sizeof(FullVertex) == 12 + 12 + 4 + 24 + 24);

constexpr uint32_t kFullFvf = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | GR_FVF_TANGENT |
                              GR_FVF_BITANGENT | 0x400;  // three pairs

// The two edge vertices of a point lie equally far on either side of the bolt's line, so their
// middle is the displaced line itself, whatever the width.
Vec3 Mid(const Vec3& a, const Vec3& b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

// One definition; the test places its nodes.
struct Rig {
    // Leaves the segment count at its default and does not compute the capacity, since the tree
    // does not exist yet. Each check must call RecalcBoltCapacity after placing its nodes and
    // before advancing. The path capacity of 2 leaves room for a second definition.
    explicit Rig(uint32_t flags = GR_BOLT_FIRE_ONCE, uint32_t fvf = kFvf) : fvf(fvf) {
        system = GrLightningSystemCreate(2, fvf, 0x1234);
        bolt = system->CreateBolt();
        bolt->SetFlags(flags);
        const float life[2] = {1, 1};
        bolt->SetLifetime(life);
    }
    ~Rig() { system->Release(); }
    // A node at the place, a root when no parent is given.
    IGrLightningNode* Node(const Vec3& at, IGrLightningNode* parent = nullptr) {
        IGrLightningNode* node = bolt->CreateNode();
        node->SetTransform(At(at.x, at.y, at.z));
        if (parent)
            parent->AddChild(node);
        else
            node->SetRoot(true);
        // Returned so that calls can be nested. The inner call is evaluated first, so in Node(b,
        // Node(a)) the root a is created before its child b.
        return node;
    }
    // Refers to the live record: counts read through it change with each step and with some
    // setters. Read the bolt pointer again after anything that can enlarge the array.
    GrLightningData& Data() { return *GrLightningGetData(system->GetDynaset()); }
    template <typename V>
    std::vector<V> Out(std::vector<uint16_t>* indices = nullptr, const Mat34* view = nullptr) {
        // Buffers take exactly the sizes the record reports, so a record that counts too few
        // vertices would cut bolts off. V must match the vertex format the rig was made with,
        // because the writer sees only raw memory.
        std::vector<V> v(Data().vertexCount);
        std::vector<uint16_t> idx(Data().indexCount);
        Mat34 identity;
        MathMat34Identity(&identity);
        GrLightningOutput(system, v.data(), static_cast<uint32_t>(v.size()), idx.data(),
                          static_cast<uint32_t>(idx.size()), view ? *view : identity);
        if (indices)
            *indices = idx;
        return v;
    }
    uint32_t fvf;
    IGrLightningSystem* system;
    IGrLightningBolt* bolt;
};

// Without a segment count a definition samples two points, and what its
// bolts add to the geometry sizes they take off again when they die.
TEST(GrLightningSystem, SegmentCountDefaultsToTwoPointsAndSizesBalance) {
    Rig rig;
    rig.Node({10, 0, 0}, rig.Node({0, 0, 0}));
    rig.system->RecalcBoltCapacity();
    rig.system->Advance(0.1f);
    ASSERT_EQ(rig.Data().boltCount, 1u);
    EXPECT_EQ(rig.Data().vertexCount, 4u);
    EXPECT_EQ(rig.Data().indexCount, 6u);
    EXPECT_EQ(rig.Out<Vertex>().size(), 4u);
    rig.system->Advance(1.5f);
    EXPECT_EQ(rig.Data().boltCount, 0u);
    EXPECT_EQ(rig.Data().vertexCount, 0u);
    EXPECT_EQ(rig.Data().indexCount, 0u);
    EXPECT_EQ(rig.Data().maxPointCount, 0u);
    EXPECT_FLOAT_NEAR(rig.system->GetDynaset()->m_center.x, 0.0f);  // cleared
    // A live bolt follows a new segment count.
    rig.bolt->SetEnabled(false);
    // Arms the fire-once definition again, so the next step spawns a fresh bolt with a flicker age
    // of 0.
    rig.bolt->SetEnabled(true);
    rig.system->Advance(0.1f);
    EXPECT_FLOAT_NEAR(rig.Data().bolts[0].flickerAge, 0.0f);
    // The sizes change at once, without a step: 3 segments are 4 points, so the live bolt goes
    // from 4 to 8 vertices and from 6 to 18 indices. If the totals kept the old count, the output
    // below would not hold the whole bolt.
    rig.bolt->SetNumSegments(3);
    EXPECT_EQ(rig.Data().vertexCount, 8u);
    std::vector<uint16_t> indices;
    rig.Out<Vertex>(&indices);
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5, 4, 6, 5, 5, 6, 7}));
}

TEST(GrLightningSystem, BoltCapacityFollowsTheDefinitions) {
    // Fire-once definitions need leaves times the group maximum rounded up: 1.5 becomes 2, times 2
    // leaves is 4. Periodic ones need the volleys alive together plus one: a longest life of 2.4 s
    // plus 0.1 s over a period of 1 s is 2.5, rounded to 3, plus 1 is 4. With a life of 2 s and a
    // period of 0.5 s it is 4 volleys of 2 leaves plus 1, which is 9.
    struct Case {
        const char* name;
        uint32_t flags;
        float lifetime[2];
        float period;
        float groupMax;
        uint32_t leaves;
        bool disableOne;
        uint32_t capacity;
    };
    const Case cases[] = {
        {"fire once", GR_BOLT_FIRE_ONCE, {1, 1}, 1, 1, 1, false, 1},
        {"fire once, groups round up", GR_BOLT_FIRE_ONCE, {1, 1}, 1, 1.5f, 2, false, 4},
        {"volleys round half up", 0, {2.4f, 2.4f}, 1, 1, 1, false, 4},
        {"the lifetime's maximum", 0, {1, 2}, 0.5f, 1, 2, false, 9},
        {"disabled leaves count", 0, {1, 2}, 0.5f, 1, 2, true, 9},
        {"no roots", 0, {1, 1}, 1, 1, 0, false, 1},
        {"no groups", GR_BOLT_FIRE_ONCE, {1, 1}, 1, 0, 1, false, 0},
        {"a negative lifetime", 0, {-5, -5}, 1, 1, 1, false, 1},
        {"at most 65535", 0, {10000, 10000}, 0.001f, 1, 1, false, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.flags);
        rig.bolt->SetLifetime(c.lifetime);
        rig.bolt->SetPeriod(c.period);
        const float group[2] = {1, c.groupMax};
        rig.bolt->SetGroupRange(group);
        if (c.leaves) {
            IGrLightningNode* root = rig.Node({0, 0, 0});
            for (uint32_t i = 0; i < c.leaves; ++i)
                rig.Node({1, static_cast<float>(i), 0}, root)->SetEnabled(!(c.disableOne && i == 0));
        }
        rig.system->RecalcBoltCapacity();
        EXPECT_EQ(rig.Data().boltCapacity, c.capacity);
    }
    // The array never shrinks.
    Rig rig(0);
    rig.Node({1, 0, 0}, rig.Node({0, 0, 0}));
    const float longLife[2] = {9.9f, 9.9f};
    rig.bolt->SetLifetime(longLife);
    // The lifetime setter recomputes the capacity itself: 9.9 s plus 0.1 s is 10 volleys, plus 1
    // is 11. The 0.9 s set next would need only 2, but the larger array is kept.
    EXPECT_EQ(rig.Data().boltCapacity, 11u);
    const float shortLife[2] = {0.9f, 0.9f};
    rig.bolt->SetLifetime(shortLife);
    EXPECT_EQ(rig.Data().boltCapacity, 11u);
}

// The walk from each root to its leaves: which paths become bolts.
TEST(GrLightningSystem, VolleysSpawnOneBoltPerChosenPath) {
    struct Tree {
        IGrLightningNode *root, *c1, *c2, *g1, *g2;
    };
    struct Case {
        const char* name;
        void (*setup)(Rig&, Tree&);
        std::vector<std::vector<float>> paths;  // the x, y of each bolt's points
    };
    const Case cases[] = {
        {"every leaf past a disabled child", [](Rig&, Tree&) {}, {{0, 0, 5, 0, 10, 0}, {0, 0, 5, 0, 10, 5}}},
        {"two bolts per root",
         [](Rig& r, Tree&) {
             // A group of two walks the whole tree twice, so both leaves come in order and then
             // again. They are not doubled one by one.
             const float group[2] = {2, 2};
             r.bolt->SetGroupRange(group);
         },
         {{0, 0, 5, 0, 10, 0}, {0, 0, 5, 0, 10, 5}, {0, 0, 5, 0, 10, 0}, {0, 0, 5, 0, 10, 5}}},
        {"a node whose children all fail ends its branch", [](Rig&, Tree& t) { t.c2->SetProbability(0); }, {}},
        {"a disabled root", [](Rig&, Tree& t) { t.root->SetEnabled(false); }, {}},
        {"an unlinked root", [](Rig&, Tree& t) { t.root->SetRoot(false); }, {}},
        {"the definition's chance", [](Rig& r, Tree&) { r.bolt->SetProbability(0); }, {}},
        {"a node whose only enabled children are gone is a leaf",
         [](Rig&, Tree& t) {
             // SetFlags and SetEnabled work on the same disabled bit: clearing the flags enables
             // c1, which was switched off at setup, and setting the bit takes c2 out. The only
             // path left runs from the root to c1.
             t.c1->SetFlags(0);
             t.c2->SetFlags(GR_LIGHTNING_NODE_DISABLED);
         },
         {{0, 0, 0, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        // One segment samples two points on the ribbon, while the bolt keeps one control point per
        // node. A path of three nodes thus has a pointCount of 3 and still adds only 4 vertices.
        rig.bolt->SetNumSegments(1);
        Tree t;
        t.root = rig.Node({0, 0, 0});
        t.c1 = rig.Node({0, 5, 0}, t.root);
        t.c1->SetEnabled(false);
        t.c2 = rig.Node({5, 0, 0}, t.root);
        t.g1 = rig.Node({10, 0, 0}, t.c2);
        t.g2 = rig.Node({10, 5, 0}, t.c2);
        c.setup(rig, t);
        rig.system->RecalcBoltCapacity();
        rig.system->Advance(0.1f);
        ASSERT_EQ(rig.Data().boltCount, c.paths.size());
        for (uint32_t b = 0; b < c.paths.size(); ++b) {
            const GrLightningBolt& bolt = rig.Data().bolts[b];
            ASSERT_EQ(bolt.pointCount * 2u, c.paths[b].size());
            for (uint32_t p = 0; p < bolt.pointCount; ++p) {
                EXPECT_NEAR(bolt.positions[p].x, c.paths[b][2 * p], 1e-5f);
                EXPECT_NEAR(bolt.positions[p].y, c.paths[b][2 * p + 1], 1e-5f);
            }
        }
        EXPECT_EQ(rig.Data().vertexCount, 4u * c.paths.size());
    }
}

// Roots fire in the order they were linked.
TEST(GrLightningSystem, RootsFireInTheOrderTheyWereLinked) {
    Rig rig;
    IGrLightningNode* a = rig.Node({0, 0, 0});
    rig.Node({10, 0, 0}, a);
    IGrLightningNode* b = rig.Node({0, 5, 0});
    rig.Node({10, 5, 0}, b);
    // Unlinking and linking again moves a to the end of the root list, behind b. The second link
    // changes nothing: if it added a duplicate, the capacity below would be 3 instead of 2.
    a->SetRoot(false);
    a->SetRoot(true);
    a->SetRoot(true);  // already linked
    rig.system->RecalcBoltCapacity();
    EXPECT_EQ(rig.Data().boltCapacity, 2u);
    rig.system->Advance(0.1f);
    ASSERT_EQ(rig.Data().boltCount, 2u);
    EXPECT_NEAR(rig.Data().bolts[0].positions[1].y, 5.0f, 1e-5f);
    EXPECT_NEAR(rig.Data().bolts[1].positions[1].y, 0.0f, 1e-5f);
}

// A long step fires only the volleys of 0.1 s, each bolt aged by how long
// ago in the step its volley fell due.
TEST(GrLightningSystem, LongStepsFireTheVolleysOfATenthOfASecond) {
    Rig rig(0);
    rig.bolt->SetPeriod(0.03f);
    rig.Node({10, 0, 0}, rig.Node({0, 0, 0}));
    rig.system->RecalcBoltCapacity();
    // Only 0.1 s of the step is used for firing, and 0.1 over 0.03 is three whole volleys. They
    // fell due 0.1, 0.07 and 0.04 s before the end of the step, so of 1 s of life they have 0.9,
    // 0.93 and 0.96 left. Without the limit a single long step would fire 33 volleys.
    rig.system->Advance(1.0f);
    ASSERT_EQ(rig.Data().boltCount, 3u);
    const float remaining[3] = {0.9f, 0.93f, 0.96f};
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_NEAR(rig.Data().bolts[i].remaining, remaining[i], 1e-5f);
    EXPECT_FLOAT_NEAR(rig.system->GetMaxRemainingLife(), 0.0f);  // measured before the volleys
    rig.system->Advance(0.001f);
    EXPECT_NEAR(rig.system->GetMaxRemainingLife(), 0.959f, 1e-5f);
}

// A full system refuses the bolts that do not fit and keeps its rhythm.
TEST(GrLightningSystem, AFullSystemKeepsItsFiringRhythm) {
    Rig rig(0);
    const float life[2] = {0.01f, 0.01f};
    rig.bolt->SetLifetime(life);
    rig.bolt->SetPeriod(0.05f);
    rig.Node({10, 0, 0}, rig.Node({0, 0, 0}));
    rig.system->RecalcBoltCapacity();
    // A life of 0.01 s plus 0.1 s over a period of 0.05 s is 2.2, rounded to 2, plus 1.
    ASSERT_EQ(rig.Data().boltCapacity, 3u);
    const float group[2] = {4, 4};
    // Changing the group range leaves the capacity alone, so a volley of four now meets an array
    // of three. That is how the check gets a full system.
    rig.bolt->SetGroupRange(group);
    TestSupport::CLogLines log;
    rig.system->Advance(0.1f);
    EXPECT_EQ(rig.Data().boltCount, 3u);
    EXPECT_EQ(log.Count("Debug token '0x1234': Lightning ran out of space for new bolts."), 1u);
    EXPECT_EQ(rig.Data().vertexCount, 12u);
    // The refused volley's bolts died; the next is due 0.05 s after it.
    rig.system->Advance(0.001f);
    EXPECT_EQ(rig.Data().boltCount, 3u);
}

TEST(GrLightningSystem, KilledBoltsGoAtTheNextAdvanceAndFireOnceIsNotWaitedFor) {
    Rig rig(0);
    rig.bolt->SetPeriod(0.05f);
    rig.Node({10, 0, 0}, rig.Node({0, 0, 0}));
    rig.system->RecalcBoltCapacity();
    rig.system->Advance(0.06f);
    ASSERT_EQ(rig.Data().boltCount, 1u);
    rig.system->Advance(0.01f);
    // The first volley fell due at the start of the 0.06 s step, so the bolt was 0.06 s old when
    // that step ended. This step adds 0.01 s.
    EXPECT_NEAR(rig.system->GetMaxRemainingLife(), 0.93f, 1e-5f);
    rig.bolt->KillBolts();
    // A kill takes two steps: the first one ends the bolts' lives but still counts them, and the
    // second removes them. Code that needs the space back has to wait for the second.
    rig.system->Advance(0.01f);
    EXPECT_EQ(rig.Data().boltCount, 1u);
    rig.system->Advance(0.01f);
    EXPECT_EQ(rig.Data().boltCount, 0u);
    EXPECT_FLOAT_NEAR(rig.system->GetMaxRemainingLife(), 0.0f);
    rig.system->Advance(0.01f);
    rig.system->Advance(0.03f);
    EXPECT_EQ(rig.Data().boltCount, 1u);
    rig.system->Advance(0.01f);  // the request was served once
    rig.system->Advance(0.01f);
    EXPECT_EQ(rig.Data().boltCount, 1u);

    Rig once;
    once.Node({10, 0, 0}, once.Node({0, 0, 0}));
    once.system->RecalcBoltCapacity();
    once.system->Advance(0.1f);
    once.system->Advance(0.1f);
    EXPECT_EQ(once.Data().boltCount, 1u);
    // The bolt is alive with 0.9 s left, yet fire-once definitions do not count towards the
    // remaining life.
    EXPECT_FLOAT_NEAR(once.system->GetMaxRemainingLife(), 0.0f);
    // A full array: a kill, then a step of no time.
    ASSERT_EQ(once.Data().boltCapacity, 1u);
    once.bolt->KillBolts();
    once.system->Advance(0.1f);
    // Removal does not depend on time passing: a step of zero still clears the killed bolt out of
    // a full array.
    once.system->Advance(0.0f);
    EXPECT_EQ(once.Data().boltCount, 0u);
}

// Points keep their offset from their node and follow it by updatePos.
TEST(GrLightningSystem, PointsFollowTheirNodesByUpdatePos) {
    // Each row is updatePos and the x expected after the node has moved from 10 to 20. The point
    // lies between its spawn place and the node's present place: 10 + 0.25 * 10 = 12.5. At 0 it
    // stays where it was spawned and at 1 it sticks to the node.
    const float cases[][2] = {{1, 20}, {0, 10}, {0.25f, 12.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        Rig rig;
        IGrLightningNode* child = rig.Node({10, 0, 0}, rig.Node({0, 0, 0}));
        child->SetUpdatePos(c[0]);
        rig.system->RecalcBoltCapacity();
        rig.system->Advance(0.1f);
        child->SetTransform(At(20, 0, 0));
        rig.system->Advance(0.1f);
        ASSERT_EQ(rig.Data().boltCount, 1u);
        EXPECT_NEAR(rig.Data().bolts[0].positions[1].x, c[1], 1e-5f);
        // The other end stays at x 0, so the centre is halfway to the moved point, for example 10
        // when that point is at 20.
        EXPECT_NEAR(rig.system->GetDynaset()->m_center.x, c[1] / 2, 1e-5f);
        EXPECT_EQ(rig.system->GetDynaset()->m_worldSpace, 1u);
        EXPECT_EQ(rig.Data().maxPointCount, 2u);
    }
}

TEST(GrLightningSystem, SpawnShapesPlaceTheOffsets) {
    for (uint32_t shape = 0; shape < 3; ++shape)
        for (uint32_t round = 0; round < 16; ++round) {
            SCOPED_TRACE(shape);
            Rig rig;
            IGrLightningNode* root = rig.Node({0, 0, 0});
            rig.Node({10, 0, 0}, root);
            root->SetShape(shape);
            const float radius[2] = {2, 2};
            root->SetRadius(radius);
            rig.system->RecalcBoltCapacity();
            rig.system->Advance(0.1f);
            ASSERT_EQ(rig.Data().boltCount, 1u);
            const Vec3 o = rig.Data().bolts[0].points[0].offset;
            EXPECT_NEAR(std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z), 2.0f, 1e-4f);
            if (shape == 0) {
                EXPECT_FLOAT_NEAR(o.z, 0.0f);
            } else if (shape == 1) {
                EXPECT_LE(o.z, 0.0f);
            }
            EXPECT_NEAR(rig.Data().bolts[0].positions[0].x, o.x, 1e-5f);
        }
}

TEST(GrLightningSystem, AnimatedValuesReplaceColourBytes) {
    Rig rig;
    const float half = 0.5f, over = 1.5f, negative = -0.5f;
    // All entries start null, which keeps the present colour. The index is 8 times the colour
    // position plus the channel, with 0 to 3 for the begin colour and 4 to 7 for the end colour,
    // so 16 + 7 is the alpha of the last end colour. Red 0.5 becomes 127, or 0x7F, in bits 16 to
    // 23.
    const float* values[27] = {};
    values[8 + 0] = &half;       // red of the middle begin colour
    values[16 + 7] = &over;      // alpha of the last end colour: 382, low byte kept
    values[2] = &negative;       // blue of the first begin colour: -127
    rig.bolt->SetAnimated(values);
    const GrLightningPathData& d = rig.Data().paths[0];
    EXPECT_EQ(d.colorBegin[1], 0xFF7FFFFFu);
    EXPECT_EQ(d.colorEnd[2], 0x7EFFFFFFu);
    EXPECT_EQ(d.colorBegin[0], 0xFFFFFF81u);
    EXPECT_EQ(d.colorEnd[0], 0xFFFFFFFFu);
}

// Lightning records take ids of their own, the last freed first.
TEST(GrLightningSystem, RecordIdsAreReusedLastFreedFirst) {
    IGrLightningSystem* a = GrLightningSystemCreate(1, kFvf, 0);
    IGrLightningSystem* b = GrLightningSystemCreate(1, kFvf, 0);
    const uint16_t idA = GrLightningGetData(a->GetDynaset())->id, idB = GrLightningGetData(b->GetDynaset())->id;
    EXPECT_NE(idA, idB);
    // The order of release matters: b's id goes back first and a's last, so the next system takes
    // a's. Another lightning system created or released in between would change the outcome.
    b->Release();
    a->Release();
    IGrLightningSystem* c = GrLightningSystemCreate(1, kFvf, 0);
    EXPECT_EQ(GrLightningGetData(c->GetDynaset())->id, idA);
    c->Release();
}

TEST(GrLightningSystem, DebugDrawingMarksNodesAndLinksThem) {
    Rig rig;
    IGrLightningNode* root = rig.Node({0, 0, 0});
    IGrLightningNode* child = rig.Node({10, 0, 0}, root);
    const float radius[2] = {1, 3};
    child->SetRadius(radius);
    CGrDebugModel* drawn = GrDebugModelCreate();
    // Drawing works from the nodes alone, with no capacity computed and no step taken. The
    // expected model is built with the same calls in the same order, because the vertices are
    // compared by index: spheres first, then the link. The root has no radius set and gets the
    // least radius of 1, the child its larger bound of 3.
    rig.system->DebugDraw(drawn);
    CGrDebugModel* expected = GrDebugModelCreate();
    expected->AddWireSphere({0, 0, 0}, 1, 0xFFFFFF00, 4);
    expected->AddWireSphere({10, 0, 0}, 3, 0xFFFFFF00, 4);
    expected->AddLine({0, 0, 0}, {10, 0, 0}, 0xFF00FFFF);
    ASSERT_EQ(drawn->LineVertices(0).Count(), expected->LineVertices(0).Count());
    for (uint32_t i = 0; i < expected->LineVertices(0).Count(); ++i) {
        EXPECT_NEAR(drawn->LineVertices(0)[i].x, expected->LineVertices(0)[i].x, 1e-5f);
        EXPECT_NEAR(drawn->LineVertices(0)[i].y, expected->LineVertices(0)[i].y, 1e-5f);
    }
    drawn->Release();
    expected->Release();
}

//----------------------------------------------------------------------------
// Geometry
//----------------------------------------------------------------------------

// A fire-once bolt from x 0 to 10 with three points, aged by the test.
struct Ribbon : Rig {
    // Two segments over a length of 10 put the points at x 0, 5 and 10, which gives 6 vertices.
    // The checks use 5 times the point's index as the undisplaced place.
    explicit Ribbon(uint32_t flags = GR_BOLT_FIRE_ONCE, uint32_t fvf = kFvf) : Rig(flags, fvf) {
        bolt->SetNumSegments(2);
        Node({10, 0, 0}, Node({0, 0, 0}));
        system->RecalcBoltCapacity();
    }
    void Spawn(float age) {
        // A fire-once bolt comes out of the spawning step with age 0, however long that step was.
        // The second step alone sets the age, and with a life of 1 s that is also the fraction of
        // life used up.
        system->Advance(0.1f);
        if (age > 0)
            system->Advance(age);
    }
};

// Vertex colour by the bolt's age, its colour cycle and opacity curve.
TEST(GrLightningGeometry, ColoursFollowTheCycleAndTheOpacityCurve) {
    struct Case {
        const char* name;
        // The swing is age over colorPeriod. At 0.625 over 0.5 it is 1.25: swing 1 is odd and runs
        // back, so 0.25 becomes 0.75 and the byte 0xBF. The falloff window then rescales it: 0.75
        // in the window 0.5 to 1 is 0.5, byte 0x7E. Past the window the end colour holds, and an
        // empty window or a period of 0 gives the begin colour without dividing by zero.
        float age, colorPeriod, falloff[2], opacity;
        uint32_t flags, opacityPreset, color;
    };
    const Case cases[] = {
        {"a quarter of the cycle", 0.25f, 1, {0, 1}, 1, 0, 0, 0xFF3E3E3E},
        {"odd swings run back", 0.625f, 0.5f, {0, 1}, 1, 0, 0, 0xFFBFBFBF},
        {"even swings run forward", 0.375f, 0.5f, {0, 1}, 1, 0, 0, 0xFFBFBFBF},
        {"the third swing runs forward", 0.5625f, 0.25f, {0, 1}, 1, 0, 0, 0xFF3E3E3E},
        {"past the falloff window", 0.75f, 1, {0, 0.5f}, 1, 0, 0, 0xFFFFFFFF},
        {"the falloff window", 0.75f, 1, {0.5f, 1}, 1, 0, 0, 0xFF7E7E7E},
        {"an empty falloff window", 0.75f, 1, {0.5f, 0.5f}, 1, 0, 0, 0xFF000000},
        {"no cycle", 0.75f, 0, {0, 1}, 1, 0, 0, 0xFF000000},
        {"opacity", 0.25f, 0, {0, 1}, 0.5f, 0, 0, 0x7F000000},
        {"opacity clamped", 0.25f, 0, {0, 1}, 3, 0, 0, 0xFF000000},
        {"opacity curve by age", 0.25f, 0, {0, 1}, 1, 0, 1, 0x3F000000},
        {"reversed", 0.25f, 0, {0, 1}, 1, GR_BOLT_OPACITY_REVERSE, 1, 0xBF000000},
        {"inverted", 0.25f, 0, {0, 1}, 1, GR_BOLT_OPACITY_INVERT, 1, 0xBF000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ribbon r(GR_BOLT_FIRE_ONCE | c.flags);
        // From opaque black to opaque white, each colour byte shows the blend weight directly and
        // the alpha byte shows the opacity alone.
        const uint32_t begin[3] = {0xFF000000, 0xFF000000, 0xFF000000};
        const uint32_t end[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
        r.bolt->SetColors(begin, end);
        r.bolt->SetColorPeriod(c.colorPeriod);
        r.bolt->SetColorFalloff(c.falloff);
        const float opacity[2] = {c.opacity, c.opacity};
        r.bolt->SetOpacity(opacity);
        r.bolt->SetOpacityPreset(c.opacityPreset);
        r.Spawn(c.age);
        const std::vector<Vertex> v = r.Out<Vertex>();
        ASSERT_EQ(v.size(), 6u);
        for (const Vertex& x : v)
            EXPECT_EQ(x.color, c.color);
    }
}

// Begin colours that equal their end colours ignore the cycle; along the
// bolt the colour runs from the first through the middle to the last.
TEST(GrLightningGeometry, ColoursRunAlongTheBolt) {
    Ribbon r;
    // Eight segments put a point exactly on the middle colour, at t 0.5. The point at t 1/8 is a
    // quarter of the way from the first colour to the middle one, so its red is 0x3E. Alpha is
    // blended along with the rest, from 0xFF down to 0x80 and back up.
    r.bolt->SetNumSegments(8);
    const uint32_t colors[3] = {0xFF000000, 0x80FF0000, 0xFF00FF00};
    r.bolt->SetColors(colors, colors);
    r.bolt->SetColorPeriod(0.3f);
    r.Spawn(0.4f);
    const std::vector<Vertex> v = r.Out<Vertex>();
    ASSERT_EQ(v.size(), 18u);
    // t 0 to 1 by 1/8: weights 0, 63, 127, 191 towards the middle, then from it.
    const uint32_t expected[9] = {0xFF000000, 0xDF3E0000, 0xBF7E0000, 0x9FBF0000, 0x80FF0000,
                                  0x9FC03E00, 0xBF807E00, 0xDF3FBF00, 0xFF00FF00};
    for (uint32_t i = 0; i < 9; ++i) {
        EXPECT_EQ(v[2 * i].color, expected[i]) << i;
        EXPECT_EQ(v[2 * i + 1].color, expected[i]) << i;
    }
}

// With no noise the displacement keeps its direction and its amplitude
// halves its distance to 0.5 at every point; the variance curve shapes it.
// A curve preset with its two flags, and its value at t 0, 0.5 and 1.
struct CurveCase {
    const char* name;
    uint32_t flags, preset;
    float values[3];
};

TEST(GrLightningGeometry, DisplacementFollowsAmplitudeAndVarianceCurve) {
    // Preset 1 rises with t. Reading it from the end uses 1 - t, and inverting gives 1 minus the
    // value. On a straight rise the two flags look the same, and together they cancel out.
    const CurveCase cases[] = {
        {"flat", 0, 0, {1, 1, 1}},
        {"rising", 0, 1, {0, 0.5f, 1}},
        {"from the end", GR_BOLT_VARIANCE_FROM_END, 1, {1, 0.5f, 0}},
        {"inverted", GR_BOLT_VARIANCE_INVERT, 1, {1, 0.5f, 0}},
        {"both", GR_BOLT_VARIANCE_FROM_END | GR_BOLT_VARIANCE_INVERT, 1, {0, 0.5f, 1}},
    };
    // The amplitude starts at 1 and has already moved halfway to 0.5 at the first point: 0.75,
    // then 0.625, then 0.5625. With variance 2 and the rising curve at its middle, the
    // displacement is 2 * 0.625 * 0.5 = 0.625.
    const float a[3] = {0.75f, 0.625f, 0.5625f};
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ribbon r(GR_BOLT_FIRE_ONCE | c.flags);
        r.bolt->SetVariance(2);
        r.bolt->SetVariancePreset(c.preset);
        r.Spawn(0);
        const std::vector<Vertex> v = r.Out<Vertex>();
        ASSERT_EQ(v.size(), 6u);
        float first[2] = {0, 0};
        bool seen = false;
        for (uint32_t i = 0; i < 3; ++i) {
            const Vec3 m = Mid(v[2 * i].position, v[2 * i + 1].position);
            const Vec3 d = {m.x - 5.0f * static_cast<float>(i), m.y, m.z};
            const float k = 2 * a[i] * c.values[i];
            // A point without displacement has no direction, and dividing by k would fail. Such a
            // point must lie exactly on the line and takes no part in the angle comparison.
            if (k == 0) {
                EXPECT_NEAR(std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z), 0.0f, 1e-5f) << i;
                continue;
            }
            // d = k (cos, sin, -sin cos) with one angle at every point.
            const float cs = d.x / k, sn = d.y / k;
            EXPECT_NEAR(cs * cs + sn * sn, 1.0f, 1e-4f) << i;
            EXPECT_NEAR(d.z / k, -sn * cs, 1e-4f) << i;
            // Compares with the last point that had a displacement, since the first point may have
            // been skipped. With no noise the angle must not turn along the bolt.
            if (seen) {
                EXPECT_NEAR(cs, first[0], 1e-4f) << i;
                EXPECT_NEAR(sn, first[1], 1e-4f) << i;
            }
            first[0] = cs;
            first[1] = sn;
            seen = true;
        }
    }
}

TEST(GrLightningGeometry, HalfWidthFollowsTheThicknessCurve) {
    const CurveCase cases[] = {
        {"flat", 0, 0, {4, 4, 4}},
        {"rising", 0, 1, {0, 2, 4}},
        {"from the end", GR_BOLT_THICKNESS_FROM_END, 1, {4, 2, 0}},
        {"inverted", GR_BOLT_THICKNESS_INVERT, 1, {4, 2, 0}},
        {"both", GR_BOLT_THICKNESS_FROM_END | GR_BOLT_THICKNESS_INVERT, 1, {0, 2, 4}},
    };
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ribbon r(GR_BOLT_FIRE_ONCE | c.flags);
        // A thickness of 2 to each side makes the edges 4 apart where the curve is 1, and 2 apart
        // at its middle value of 0.5.
        const float thickness[2] = {2, 2};
        r.bolt->SetThicknessRange(thickness);
        r.bolt->SetThicknessPreset(c.preset);
        r.Spawn(0);
        const std::vector<Vertex> v = r.Out<Vertex>();
        ASSERT_EQ(v.size(), 6u);
        for (uint32_t i = 0; i < 3; ++i) {
            // Across the view's z and the bolt's x: along +y first.
            EXPECT_NEAR(v[2 * i].position.y - v[2 * i + 1].position.y, c.values[i], 1e-5f) << i;
            EXPECT_NEAR(v[2 * i].position.x, 5.0f * static_cast<float>(i), 1e-5f);
        }
    }
}

// The ribbon's width lies across the view direction, the view matrix's
// third row.
TEST(GrLightningGeometry, TheRibbonFacesTheView) {
    Ribbon r;
    r.Spawn(0);
    // The third row is (0, 1, 0). The width direction is the cross product of view direction and
    // bolt direction: y across x is -z, so the first edge lies at z -1. Swapping the operands
    // would swap the edges and turn the triangles' winding round.
    Mat34 view = {{1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0}};
    const std::vector<Vertex> v = r.Out<Vertex>(nullptr, &view);
    EXPECT_NEAR(v[0].position.z, -1.0f, 1e-5f);
    EXPECT_NEAR(v[1].position.z, 1.0f, 1e-5f);
    EXPECT_NEAR(v[0].position.y, 0.0f, 1e-5f);

    // A bolt along y under a view direction (0.6, 0, 0.8): across (-0.8, 0, 0.6).
    Rig rig;
    rig.Node({0, 10, 0}, rig.Node({0, 0, 0}));
    rig.system->RecalcBoltCapacity();
    rig.system->Advance(0.1f);
    const Mat34 tilted = {{0.8f, 0, -0.6f, 0, 0, 1, 0, 0, 0.6f, 0, 0.8f, 0}};
    const std::vector<Vertex> w = rig.Out<Vertex>(nullptr, &tilted);
    EXPECT_NEAR(w[0].position.x, -0.8f, 1e-5f);
    EXPECT_NEAR(w[0].position.z, 0.6f, 1e-5f);
}

TEST(GrLightningGeometry, TextureUAlongTheBolt) {
    struct Case {
        const char* name;
        uint32_t flags;
        float texScale, u[3];
    };
    // U starts at speed times age, 2 * 0.25 = 0.5. By length it adds distance over scale: 5 / 5 at
    // the middle point gives 1.5, and 5 / 0.5 gives 10.5. A scale of 0.0005 of either sign counts
    // as 1, which keeps U from exploding. By arc length U adds the fraction of the length, 0.5 at
    // the middle, and ignores the scale.
    const Case cases[] = {
        {"by length and scale", 0, 5, {0.5f, 1.5f, 2.5f}},
        {"a tiny scale is 1", 0, 0.0005f, {0.5f, 5.5f, 10.5f}},
        {"a tiny negative scale is 1", 0, -0.0005f, {0.5f, 5.5f, 10.5f}},
        {"a small scale", 0, 0.5f, {0.5f, 10.5f, 20.5f}},
        {"by arc length", GR_BOLT_ARC_LENGTH_U, 5, {0.5f, 1.0f, 1.5f}},
        {"by arc length, a small scale", GR_BOLT_ARC_LENGTH_U, 0.5f, {0.5f, 1.0f, 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ribbon r(GR_BOLT_FIRE_ONCE | c.flags);
        r.bolt->SetTexScale(c.texScale);
        r.bolt->SetTexSpeed(2);
        const float range[2] = {0.2f, 0.6f};
        r.bolt->SetTexRange(range);
        r.Spawn(0.25f);
        const std::vector<Vertex> v = r.Out<Vertex>();
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(v[2 * i].u, c.u[i], 1e-5f) << i;
            EXPECT_NEAR(v[2 * i + 1].u, c.u[i], 1e-5f) << i;
            EXPECT_NEAR(v[2 * i].v, 0.2f, 1e-6f);
            EXPECT_NEAR(v[2 * i + 1].v, 0.6f, 1e-6f);
            EXPECT_NEAR(v[2 * i].position.x, 5.0f * static_cast<float>(i), 1e-5f);
            EXPECT_NEAR(v[2 * i].position.y, 1.0f, 1e-5f);
        }
    }
    // Away from the origin, and of no length.
    const float ends[][2] = {{10, 1}, {0, 0}};
    for (const auto& e : ends) {
        Rig rig(GR_BOLT_FIRE_ONCE | GR_BOLT_ARC_LENGTH_U);
        rig.bolt->SetNumSegments(2);
        rig.Node({5, e[0], 0}, rig.Node({5, 0, 0}));
        rig.system->RecalcBoltCapacity();
        rig.system->Advance(0.1f);
        const std::vector<Vertex> v = rig.Out<Vertex>();
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(v[2 * i].u, e[1] * 0.5f * static_cast<float>(i), 1e-5f) << e[0];
            EXPECT_NEAR(Mid(v[2 * i].position, v[2 * i + 1].position).x, 5.0f, 1e-5f);
            EXPECT_NEAR(Mid(v[2 * i].position, v[2 * i + 1].position).y, e[0] * 0.5f * static_cast<float>(i), 1e-5f);
        }
    }
}

// The displacement's random walk, drawn from the bolt's seed in its order:
// the start angle, then per point the angle's and the amplitude's draws.
// The same state draws the same bolt at every output.
TEST(GrLightningGeometry, TheRandomWalkFollowsTheBoltsSeed) {
    Ribbon r;
    r.bolt->SetVariance(2);
    r.bolt->SetNoise(1.5f);
    // The bolt must still be drawn in the step that spawned it, though it has no life left. Its
    // age as a fraction of life would be zero over zero. It counts as 1, which the rising opacity
    // curve turns into full alpha.
    const float life[2] = {0, 0};
    r.bolt->SetLifetime(life);
    r.bolt->SetOpacityPreset(1);
    r.Spawn(0);
    const std::vector<Vertex> v = r.Out<Vertex>();
    RandState rand;
    // Seeds a generator of its own from the bolt's seed and repeats the draws. Any draw added,
    // dropped or moved in the writer shifts all later ones and breaks this comparison.
    RandSeed(&rand, GrLightningBoltSeed(r.system, 0));
    float angle = 6.2831855f * RandUnitFloat(&rand), a = 1;
    for (uint32_t i = 0; i < 3; ++i) {
        // The two draws are taken in this order, angle first, and both are taken at each point.
        // The angle turns by at most 0.75 either way. The amplitude moves halfway to a target
        // between 0.5 and 2: with r2 = 0.2 the target is 0.8, and an amplitude of 1 becomes 0.9.
        const float r1 = RandUnitFloat(&rand), r2 = RandUnitFloat(&rand);
        angle += (r1 - 0.5f) * 1.5f;
        a += 0.5f * ((r2 * 1.5f + 0.5f) - a);
        const Vec3 m = Mid(v[2 * i].position, v[2 * i + 1].position);
        EXPECT_NEAR(m.x - 5.0f * static_cast<float>(i), 2 * a * std::cos(angle), 1e-4f) << i;
        EXPECT_NEAR(m.y, 2 * a * std::sin(angle), 1e-4f) << i;
        EXPECT_NEAR(m.z, -2 * a * std::sin(angle) * std::cos(angle), 1e-4f) << i;
    }
    const std::vector<Vertex> again = r.Out<Vertex>();
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_NEAR(again[i].position.y, v[i].position.y);
    // A bolt of no lifetime counts as at its end: opacity curve 1 there.
    EXPECT_EQ(v[0].color >> 24, 0xFFu);
}

// A bent path of three nodes, sampled straight and smooth.
TEST(GrLightningGeometry, PathTypesSampleStraightOrSmooth) {
    struct Case {
        uint32_t type;
        float points[5][2];
    };
    // The smooth path is a Catmull-Rom curve through the nodes with its end nodes doubled. Halfway
    // along the first segment the weights are -1, 9, 9 and -1 sixteenths, so y is -10 / 16 =
    // -0.625. In the second segment x is (90 + 90 - 10) / 16 = 10.625.
    const Case cases[] = {
        {0, {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}}},
        {1, {{0, 0}, {5, -0.625f}, {10, 0}, {10.625f, 5}, {10, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Rig rig;
        rig.bolt->SetNumSegments(4);
        rig.bolt->SetType(c.type);
        rig.Node({10, 10, 0}, rig.Node({10, 0, 0}, rig.Node({0, 0, 0})));
        rig.system->RecalcBoltCapacity();
        rig.system->Advance(0.1f);
        const std::vector<Vertex> v = rig.Out<Vertex>();
        ASSERT_EQ(v.size(), 10u);
        for (uint32_t i = 0; i < 5; ++i) {
            const Vec3 m = Mid(v[2 * i].position, v[2 * i + 1].position);
            EXPECT_NEAR(m.x, c.points[i][0], 1e-4f) << i;
            EXPECT_NEAR(m.y, c.points[i][1], 1e-4f) << i;
        }
        // At t 0.25 the smooth direction is (12.5, -1.25): the width lies across it.
        const Vec3 across = {v[2].position.x - v[3].position.x, v[2].position.y - v[3].position.y, 0};
        if (c.type == 1)
            EXPECT_NEAR(across.x / across.y, 1.25f / 12.5f, 1e-4f);
        else
            EXPECT_NEAR(across.x, 0.0f, 1e-5f);
        // The last point runs along the last segment (+y): across it lies x.
        EXPECT_NEAR(v[8].position.y - v[9].position.y, 0.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(v[8].position.x - v[9].position.x), 2.0f, 1e-5f);
    }
}

// Normals, tangent frames and flipbook cells with frame blending.
TEST(GrLightningGeometry, FrameAndFlipbookCells) {
    struct Case {
        const char* name;
        uint32_t flags, start, count;
        float o0, o1, blend;
    };
    // At 1.5 frames the bolt shows frame 1, the next one is 2 and the blend is 0.5. Frames wrap
    // within the count before the start cell is added: from start 1 with count 2, frame 1 is cell
    // 2 at 0.5, and frame 2 wraps to cell 1 at 0.25. A count of 0 shows the whole texture and must
    // not reach the modulo.
    const Case cases[] = {
        {"blended", GR_BOLT_FLIPBOOK_BLEND, 0, 4, 0.25f, 0.5f, 0.5f},
        {"not blended", 0, 0, 4, 0.25f, 0.25f, 0},
        {"from a start cell", GR_BOLT_FLIPBOOK_BLEND, 1, 2, 0.5f, 0.25f, 0.5f},
        {"blended without frames", GR_BOLT_FLIPBOOK_BLEND, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ribbon r(GR_BOLT_FIRE_ONCE | c.flags, kFullFvf);
        r.bolt->SetFlipbook(false, 4, c.start, c.count, 8);
        r.Spawn(0.1875f);  // 1.5 frames
        const std::vector<FullVertex> v = r.Out<FullVertex>();
        ASSERT_EQ(v.size(), 6u);
        const FullVertex& a = v[0];
        const FullVertex& b = v[1];
        // The normal points back at the viewer, against the view direction. The tangent runs
        // against the bolt, and the bitangent points from this edge towards the other one.
        EXPECT_NEAR(a.normal.z, -1.0f, 1e-5f);
        EXPECT_NEAR(a.tangent.x, -1.0f, 1e-5f);
        EXPECT_NEAR(a.bitangent.y, -1.0f, 1e-5f);
        EXPECT_NEAR(a.position.y, 1.0f, 1e-5f);
        EXPECT_EQ(a.color, 0xFFFFFFFFu);
        const float size = c.count ? 0.25f : 1.0f;
        EXPECT_NEAR(a.uv[0][1], c.o0, 1e-6f);
        EXPECT_NEAR(b.uv[0][1], c.o0 + size, 1e-6f);
        EXPECT_NEAR(a.uv[1][1], c.o1, 1e-6f);
        EXPECT_NEAR(b.uv[1][1], c.o1 + size, 1e-6f);
        // When blending, the third pair's u carries the blend weight. Otherwise the pair repeats
        // the first one.
        EXPECT_NEAR(a.uv[2][0], c.flags ? c.blend : a.uv[0][0], 1e-6f);
        EXPECT_NEAR(a.uv[2][1], c.o0, 1e-6f);
    }
    // A random start adds the bolt's seed to the frame.
    Ribbon r(GR_BOLT_FIRE_ONCE, kFullFvf);
    r.bolt->SetFlipbook(true, 4, 0, 4, 8);
    r.Spawn(0.1875f);
    const std::vector<FullVertex> v = r.Out<FullVertex>();
    const uint32_t cell = (1 + GrLightningBoltSeed(r.system, 0)) % 4;
    EXPECT_NEAR(v[0].uv[0][1], 0.25f * static_cast<float>(cell), 1e-6f);

    // Blending needs three pairs: with two, both show this frame.
    struct TwoPairs {
        Vec3 position;
        float uv[2][2];
    };
    // Without a third pair there is nowhere to put the blend weight, so the second pair must
    // repeat this frame instead of showing the next one.
    Ribbon two(GR_BOLT_FIRE_ONCE | GR_BOLT_FLIPBOOK_BLEND, GR_FVF_POSITION | 0x200);
    two.bolt->SetFlipbook(false, 4, 0, 4, 8);
    two.Spawn(0.1875f);
    const std::vector<TwoPairs> t = two.Out<TwoPairs>();
    EXPECT_NEAR(t[0].uv[1][1], 0.25f, 1e-6f);
    EXPECT_NEAR(t[0].uv[1][0], t[0].uv[0][0], 1e-6f);
}

// Each bolt's vertices follow the last one's; a short buffer writes what fits.
TEST(GrLightningGeometry, BoltsFollowOneAnother) {
    Rig rig;
    rig.bolt->SetNumSegments(1);
    rig.Node({10, 0, 0}, rig.Node({0, 0, 0}));
    rig.Node({10, 5, 0}, rig.Node({0, 5, 0}));
    rig.system->RecalcBoltCapacity();
    rig.system->Advance(0.1f);
    std::vector<uint16_t> indices;
    const std::vector<Vertex> v = rig.Out<Vertex>(&indices);
    // Each bolt's indices are offset by the vertices written before it. The second bolt starts at
    // vertex 4, which turns 0 2 1 into 4 6 5.
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7}));
    EXPECT_NEAR(v[4].position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(v[4].position.y, 6.0f, 1e-5f);
    // Room for just the first of the two bolts. The writer has to go by the sizes it is given and
    // not by the counts in the record.
    std::vector<Vertex> shortVertices(4);
    std::vector<uint16_t> shortIndices(6);
    Mat34 identity;
    MathMat34Identity(&identity);
    GrLightningOutput(rig.system, shortVertices.data(), 4, shortIndices.data(), 6, identity);
    EXPECT_NEAR(shortVertices[2].position.x, 10.0f, 1e-5f);
}

}  // namespace

namespace {

// Switching a definition off stops it and forgets that it fired once;
// switching it on (the model does so every frame) does not re-arm it.
TEST(GrLightningSystem, EnablingKeepsAFiredDefinitionStopped) {
    Rig rig;
    rig.Node({10, 0, 0}, rig.Node({0, 0, 0}));
    rig.system->RecalcBoltCapacity();
    rig.system->Advance(0.1f);
    rig.system->Advance(1.5f);
    ASSERT_EQ(rig.Data().boltCount, 0u);
    rig.bolt->SetEnabled(true);
    rig.system->Advance(0.1f);
    EXPECT_EQ(rig.Data().boltCount, 0u);

    Rig periodic(0);
    periodic.bolt->SetPeriod(0.05f);
    periodic.Node({10, 0, 0}, periodic.Node({0, 0, 0}));
    periodic.system->RecalcBoltCapacity();
    periodic.system->Advance(0.06f);
    ASSERT_EQ(periodic.Data().boltCount, 1u);
    // A kill asked for before switching off still happens.
    periodic.bolt->KillBolts();
    // Switching off prevents new volleys but must not drop the pending kill. The bolt has most of
    // its 1 s of life left after these two steps, so only the kill can bring the count to 0.
    periodic.bolt->SetEnabled(false);
    periodic.system->Advance(0.1f);
    periodic.system->Advance(0.1f);
    EXPECT_EQ(periodic.Data().boltCount, 0u);
}

TEST(GrLightningSystem, FlickerRateReseedsTheBolt) {
    struct Case {
        float fps;
        bool reseeded;
    };
    const Case cases[] = {{0, false}, {1, true}, {2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        Rig rig;
        // Long enough that the bolt survives the 1.2 s the check needs. A rate of 0 means no
        // reseeding at all, and 1.2 s is past the interval of both other rates.
        const float life[2] = {5, 5};
        rig.bolt->SetLifetime(life);
        rig.bolt->SetFps(c.fps);
        rig.Node({10, 0, 0}, rig.Node({0, 0, 0}));
        rig.system->RecalcBoltCapacity();
        rig.system->Advance(0.1f);
        const uint32_t seed = GrLightningBoltSeed(rig.system, 0);
        rig.system->Advance(0.6f);
        rig.system->Advance(0.6f);  // 1.2 s of flicker age
        EXPECT_EQ(GrLightningBoltSeed(rig.system, 0) != seed, c.reseeded);
    }
}

TEST(GrLightningSystem, SegmentCountsAndPeriodsAreBounded) {
    // Pairs of the segments asked for and the points that result. Points are segments plus one,
    // with at least 2 and at most 65534, so the count still fits its 16-bit field.
    const uint32_t segments[][2] = {{0, 2}, {1, 2}, {2, 3}, {65532, 65533}, {65533, 65534}, {70000, 65534}};
    for (const auto& s : segments) {
        Rig rig;
        rig.bolt->SetNumSegments(s[0]);
        EXPECT_EQ(rig.Data().paths[0].pointCount, s[1]) << s[0];
    }
    // The period is at least a millisecond: 0.11 s of life and slack per volley.
    const float periods[][2] = {{0, 111}, {0.0005f, 111}, {0.002f, 56}};
    for (const auto& p : periods) {
        Rig rig(0);
        const float life[2] = {0.01f, 0.01f};
        rig.bolt->SetLifetime(life);
        rig.bolt->SetPeriod(p[0]);
        rig.Node({10, 0, 0}, rig.Node({0, 0, 0}));
        rig.system->RecalcBoltCapacity();
        EXPECT_EQ(rig.Data().boltCapacity, p[1]) << p[0];
    }
}

// A larger bolt array keeps the live bolts.
TEST(GrLightningSystem, GrowingTheBoltArrayKeepsTheLiveBolts) {
    Rig rig;
    rig.Node({10, 0, 0}, rig.Node({0, 0, 0}));
    rig.system->RecalcBoltCapacity();
    rig.system->Advance(0.1f);
    ASSERT_EQ(rig.Data().boltCount, 1u);
    rig.bolt->SetFlags(0);
    const float life[2] = {5, 5};
    // Now periodic, the definition needs 5 volleys plus 1, so the array grows from 1 to 6 while a
    // bolt is alive. That bolt's point arrays have to stay valid, as the checks below read them.
    rig.bolt->SetLifetime(life);
    EXPECT_EQ(rig.Data().boltCapacity, 6u);
    ASSERT_EQ(rig.Data().boltCount, 1u);
    EXPECT_EQ(rig.Data().bolts[0].pointCount, 2u);
    EXPECT_NEAR(rig.Data().bolts[0].positions[1].x, 10.0f, 1e-5f);
    rig.system->Advance(0.1f);
    EXPECT_EQ(rig.Data().vertexCount, 4u);
}

}  // namespace

namespace {

// Paths longer than the walk's stack spawn nothing and are logged.
TEST(GrLightningSystem, PathsOfMoreThan128NodesAreRefused) {
    // Both sides of the limit: a chain of 128 nodes just fits the walk's stack and gives a bolt of
    // 128 control points, and one node more drops the whole path instead of cutting it short.
    for (uint32_t length : {128u, 129u}) {
        SCOPED_TRACE(length);
        TestSupport::CLogLines log;
        Rig rig;
        IGrLightningNode* node = rig.Node({0, 0, 0});
        for (uint32_t i = 1; i < length; ++i)
            node = rig.Node({static_cast<float>(i), 0, 0}, node);
        rig.system->RecalcBoltCapacity();
        rig.system->Advance(0.1f);
        EXPECT_EQ(rig.Data().boltCount, length == 128 ? 1u : 0u);
        if (length == 128) {
            EXPECT_EQ(rig.Data().bolts[0].pointCount, 128u);
        }
        EXPECT_EQ(log.Count("longer than 128 nodes"), length == 128 ? 0u : 1u);
    }
}

// Bolts whose geometry would pass 16-bit sizes are refused.
TEST(GrLightningSystem, GeometryStaysWithinSixteenBits) {
    TestSupport::CLogLines log;
    Rig rig;
    // One bolt has 10923 points and 21846 vertices. Two would need 43692 vertices, which still
    // fits, but 131064 indices, which does not. The index count is therefore what refuses the
    // second bolt.
    rig.bolt->SetNumSegments(10922);  // 65532 indices a bolt
    rig.Node({10, 0, 0}, rig.Node({0, 0, 0}));
    rig.Node({10, 5, 0}, rig.Node({0, 5, 0}));
    rig.system->RecalcBoltCapacity();
    rig.system->Advance(0.1f);
    EXPECT_EQ(rig.Data().boltCount, 1u);
    EXPECT_EQ(rig.Data().vertexCount, 2u * 10923);
    EXPECT_EQ(rig.Data().indexCount, 65532u);
    EXPECT_EQ(log.Count("would pass 65535 vertices"), 1u);
}

// Each definition keeps its own bolts, sizes and kill requests.
TEST(GrLightningSystem, DefinitionsKeepTheirOwnBolts) {
    Rig rig;
    rig.bolt->SetNumSegments(1);
    rig.Node({10, 0, 0}, rig.Node({0, 0, 0}));
    IGrLightningBolt* second = rig.system->CreateBolt();
    second->SetFlags(GR_BOLT_FIRE_ONCE);
    const float life[2] = {1, 1};
    second->SetLifetime(life);
    second->SetNumSegments(3);
    IGrLightningNode* root = second->CreateNode();
    root->SetRoot(true);
    IGrLightningNode* leaf = second->CreateNode();
    leaf->SetTransform(At(0, 7, 0));
    root->AddChild(leaf);
    rig.system->RecalcBoltCapacity();
    // One bolt for each of the two fire-once definitions; the needs of all definitions are added
    // up in one shared array.
    EXPECT_EQ(rig.Data().boltCapacity, 2u);
    rig.system->Advance(0.1f);
    ASSERT_EQ(rig.Data().boltCount, 2u);
    EXPECT_EQ(rig.Data().bolts[1].definition, 1u);
    EXPECT_NE(rig.Data().bolts[0].seed, rig.Data().bolts[1].seed);
    EXPECT_EQ(rig.Data().vertexCount, 4u + 8u);
    EXPECT_EQ(rig.Data().indexCount, 6u + 18u);
    EXPECT_EQ(rig.Data().pathCount, 2u);
    rig.bolt->KillBolts();
    rig.system->Advance(0.1f);
    rig.system->Advance(0.1f);
    ASSERT_EQ(rig.Data().boltCount, 1u);
    // The survivor has moved to the front of the array, so an index into it does not stay with the
    // same bolt. The definition field tells whose bolt it is.
    EXPECT_EQ(rig.Data().bolts[0].definition, 1u);
    EXPECT_EQ(rig.Data().vertexCount, 8u);
}

// A fire-once volley is all a fire-once definition fires, however short its
// period; negative group draws spawn nothing.
TEST(GrLightningSystem, FireOnceFiresOneVolleyOnly) {
    Rig rig;
    rig.bolt->SetPeriod(0.03f);
    // The wide range is there only while the capacity is computed, to make room for three bolts.
    // It is narrowed again before the step, which would cover three periods of 0.03 s. A count of
    // 1 then shows the fire-once rule and not a full array.
    const float wide[2] = {1, 3};
    rig.bolt->SetGroupRange(wide);
    rig.Node({10, 0, 0}, rig.Node({0, 0, 0}));
    rig.system->RecalcBoltCapacity();
    ASSERT_EQ(rig.Data().boltCapacity, 3u);
    const float one[2] = {1, 1};
    rig.bolt->SetGroupRange(one);
    rig.system->Advance(0.1f);
    EXPECT_EQ(rig.Data().boltCount, 1u);

    Rig none(0);
    none.bolt->SetPeriod(0.05f);
    none.Node({10, 0, 0}, none.Node({0, 0, 0}));
    none.system->RecalcBoltCapacity();
    // Set after the capacity was computed with the default group, so there is room for bolts. The
    // volley falls due within the 0.06 s step, and a group of -1 must count as none and not wrap
    // to a huge number.
    const float negative[2] = {-1, -1};
    none.bolt->SetGroupRange(negative);
    none.system->Advance(0.06f);
    EXPECT_EQ(none.Data().boltCount, 0u);
}

// The texture offset scales a draw per bolt; U starts there.
TEST(GrLightningGeometry, TextureOffsetIsDrawnPerBolt) {
    Ribbon r;
    r.bolt->SetTexOffset(2);
    r.Spawn(0);
    // The offset is drawn once at spawn, as a random share of the 2 set above, and stored in the
    // bolt. Age and speed add nothing at age 0, so the first vertex's U is the offset alone.
    const float offset = r.Data().bolts[0].texOffset;
    EXPECT_GE(offset, 0.0f);
    EXPECT_LT(offset, 2.0f);
    EXPECT_NE(offset, 0.0f);
    EXPECT_NEAR(r.Out<Vertex>()[0].u, offset, 1e-6f);
}

}  // namespace
