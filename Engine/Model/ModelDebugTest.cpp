#include "Engine/Model/ModelDebug.h"

#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrDebug.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Model/ModelTestGraphics.h"

#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelAnimCompound.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelIk.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace NModel;
using namespace ModelTest;

namespace {

// A model file of the mesh on two bones, with one material.
std::vector<uint8_t> TwoBoneFile(const CQuadMesh& quad, const char* name) {
    CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton(name, "skeleton", TwoBones());
    writer.AddPermutation(0, {CModelFileWriter::Material{}});
    TFArray<uint8_t> out;
    writer.Write(&out);
    return Bytes(out);
}

class ModelDebugTest : public testing::Test {
protected:
    void TearDown() override {
        ModelShutdown();
        EXPECT_EQ(ModelFileManagerGet()->GetFileCount(), 0u);
        ModelInit();
    }
    CModel* LoadNow(const char16_t* name, const std::vector<uint8_t>& bytes) {
        m_assets.Put(name, bytes);
        CModel* model = ModelCreate(name, MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr, MODEL_MEM_CATEGORY, 2);
        EXPECT_TRUE(model->IsReady());
        return model;
    }
    static void PlayHold(CModel* model) {
        const uint64_t token = TokenFromStringA("hold");
        CModelAnimRequest request;
        request.Set(static_cast<uint32_t>(token), static_cast<uint32_t>(token >> 32));
        model->PlayAnimation(0, &request);
    }
    CMemoryAssets m_assets;
};

}  // namespace

TEST_F(ModelDebugTest, ModelAndLayerSkeletonsAreDrawnInTheirColours) {
    // "hold" keeps the hand at x 1, "push" at x 3.
    m_assets.Put(u"posed.mdl", HandHoldFile({{"hold", 1.0f}, {"push", 3.0f}}));
    CModel* model = ModelCreate(u"posed.mdl", MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr,
                                MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(model->IsReady());
    for (uint32_t layer : {0u, 1u}) {
        const uint64_t token = TokenFromStringA(layer ? "push" : "hold");
        CModelAnimRequest request;
        request.Set(static_cast<uint32_t>(token), static_cast<uint32_t>(token >> 32));
        model->PlayAnimation(layer, &request);
    }
    model->SetLayerWeight(1, 0.5f);
    model->SetDebugVis(MODEL_DEBUG_SKELETON | MODEL_DEBUG_LAYER_SKELETONS | MODEL_DEBUG_SHORT_AXES);

    // Per pose of two bones: the hand-to-root line, then three axes a bone.
    const TFArray<ModelDebugVertex>& lines = ModelDebugLines(0);
    ASSERT_EQ(lines.Count(), 3u * 7 * 2);
    EXPECT_EQ(ModelDebugLines(1).Count(), 0u);
    const float hands[3] = {2.0f, 1.0f, 3.0f};  // the model's pose, layer 0, layer 1
    const uint8_t colours[3][4] = {{0, 0, 0xFF, 0xFF}, {0, 0xFF, 0, 0xFF}, {0xFF, 0, 0, 0xFF}};
    for (uint32_t pose = 0; pose < 3; ++pose) {
        const ModelDebugVertex* first = &lines[pose * 14];
        // Bone 0 draws its axes first (a root has no parent line).
        const ModelDebugVertex* parentLine = first + 6;
        EXPECT_NEAR(parentLine[0].position[0], hands[pose], 1e-5) << "pose " << pose;
        EXPECT_FLOAT_NEAR(parentLine[1].position[0], 0.0f);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(parentLine[0].color[c], colours[pose][c]) << "pose " << pose;
        EXPECT_NEAR(first[1].position[0] - first[0].position[0], MODEL_DEBUG_SHORT_AXIS, 1e-7);
        EXPECT_EQ(first[0].color[3], 0xA0);
    }
    EXPECT_NEAR(model->m_debugVis->GetBounds().max.x, 3.0f + MODEL_DEBUG_SHORT_AXIS, 1e-5);

    model->SetDebugVis(MODEL_DEBUG_BONE_LABELS);
    EXPECT_TRUE(ModelDebugHasLabels(model));
    EXPECT_EQ(ModelDebugLines(0).Count(), 0u) << "each rebuild starts empty";
    model->SetDebugVis(MODEL_DEBUG_SKELETON);
    EXPECT_FALSE(ModelDebugHasLabels(model));
    model->SetDebugVis(MODEL_DEBUG_BONE_LABELS);
    model->SetDebugVis(0);
    EXPECT_EQ(ModelDebugLabelCount(), 0u) << "destroying the visualisation leaves the list";
    model->Release();
}

TEST_F(ModelDebugTest, BoxesHaveTwelveTransformedEdges) {
    const uint32_t before = ModelDebugLines(1).Count();
    Mat34 move;
    MathMat34Identity(&move);
    move.m[3] = 10.0f;
    ModelDebugBounds bounds = {{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
    ModelDebugAddBox(1, &move, {-1, -2, -3}, {1, 2, 3}, &bounds);
    const TFArray<ModelDebugVertex>& lines = ModelDebugLines(1);
    ASSERT_EQ(lines.Count(), before + 24);
    EXPECT_FLOAT_NEAR(bounds.min.x, 9.0f);
    EXPECT_FLOAT_NEAR(bounds.max.x, 11.0f);
    EXPECT_FLOAT_NEAR(bounds.max.z, 3.0f);
    for (uint32_t i = before; i < lines.Count(); i += 2) {
        int differing = 0;
        for (int k = 0; k < 3; ++k)
            differing += lines[i].position[k] != lines[i + 1].position[k];
        EXPECT_EQ(differing, 1) << "an edge runs along one axis";
        EXPECT_EQ(lines[i].color[3], 0x40);
    }
}

// The lines are drawn through the visualisation's own graphics model: one
// application dynaset per line list holding its vertices, a draw callback
// that rebuilds them and the lines' bounds as the callback's box.
TEST_F(ModelDebugTest, LinesAreDrawnThroughTheDebugModelsDynasets) {
    CRecordingGraphics graphics;
    m_assets.Put(u"drawn.mdl", HandHoldFile({{"hold", 1.0f}}));
    CModel* model = ModelCreate(u"drawn.mdl", MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr,
                                MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(model->IsReady());
    const int modelsBefore = graphics.liveModels;
    TFArray<CIGrModel*> collected;
    model->CollectDebugGraphics(&collected);
    EXPECT_EQ(collected.Count(), 0u);

    model->SetDebugVis(MODEL_DEBUG_SKELETON);
    ASSERT_EQ(graphics.liveModels, modelsBefore + 1);
    ASSERT_EQ(graphics.createdGeometries.size(), 2u);
    CIGrAppDynaset* lines = model->m_debugVis->GetDynaset(0);
    ASSERT_TRUE(lines);
    EXPECT_EQ(graphics.createdGeometries[0], static_cast<CIGrIdObject*>(lines));
    model->CollectDebugGraphics(&collected);
    ASSERT_EQ(collected.Count(), 1u);
    EXPECT_EQ(collected[0], model->m_debugVis->GetGraphicsModel());

    const GrAppDynasetData* data = GrAppDynasetGetData(lines);
    ASSERT_EQ(data->vertexCount, ModelDebugLines(0).Count());
    ASSERT_GT(data->vertexCount, 0u);
    EXPECT_EQ(memcmp(data->vertices, ModelDebugLines(0).Ptr(), data->vertexCount * sizeof(ModelDebugVertex)), 0);
    EXPECT_EQ(GrAppDynasetGetData(model->m_debugVis->GetDynaset(1))->vertexCount, 0u);
    // The callback's box is the lines' bounds.
    float maxX = -INFINITY, minX = INFINITY;
    for (const ModelDebugVertex& v : ModelDebugLines(0)) {
        maxX = std::max(maxX, v.position[0]);
        minX = std::min(minX, v.position[0]);
    }
    EXPECT_FLOAT_NEAR(graphics.drawBoxMin.x, minX);
    EXPECT_FLOAT_NEAR(graphics.drawBoxMax.x, maxX);

    // Shorter axes give a smaller box; drawing rebuilds the dynaset.
    ASSERT_TRUE(graphics.drawCallback);
    model->SetDebugVis(MODEL_DEBUG_SKELETON | MODEL_DEBUG_SHORT_AXES);
    EXPECT_LT(graphics.drawBoxMax.x, maxX);
    const_cast<TFArray<ModelDebugVertex>&>(ModelDebugLines(0)).SetCount(0);
    graphics.drawCallback(graphics.drawCallbackData);
    EXPECT_GT(ModelDebugLines(0).Count(), 0u);
    EXPECT_EQ(GrAppDynasetGetData(lines)->vertexCount, ModelDebugLines(0).Count());

    model->SetDebugVis(0);
    EXPECT_EQ(graphics.liveModels, modelsBefore);
    EXPECT_FALSE(graphics.drawCallback) << "the callback goes with the debug model";
    model->Release();
}

// Switch 0x4 outlines the oriented box of each bone binding of the meshes,
// placed by the bone's world matrix.
TEST_F(ModelDebugTest, BoneBindingBoxesFollowTheirBones) {
    CQuadMesh quad;
    quad.bindings[1].OBBMin[0] = -0.5f;
    quad.bindings[1].OBBMax[0] = 0.5f;
    quad.bindings[1].OBBMax[1] = 2.0f;
    m_assets.Put(u"boxed.mdl", TwoBoneFile(quad, "boxed"));
    CModel* model = ModelCreate(u"boxed.mdl", MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr,
                                MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(model->IsReady());
    model->SetDebugVis(MODEL_DEBUG_BONE_BOXES);
    const TFArray<ModelDebugVertex>& lines = ModelDebugLines(0);
    ASSERT_EQ(lines.Count(), 2u * 24) << "twelve edges for each of the two bindings";
    Mat34 hand;
    ASSERT_TRUE(model->GetWorldBoneMatrix(1, &hand));
    const Vec3 corner = MathTransformPoint(hand, {-0.5f, 0.0f, 0.0f});
    const ModelDebugVertex& first = lines[24];
    EXPECT_NEAR(first.position[0], corner.x, 1e-5);
    EXPECT_NEAR(first.position[1], corner.y, 1e-5);
    EXPECT_NEAR(first.position[2], corner.z, 1e-5);
    const uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0x40};
    EXPECT_EQ(memcmp(first.color, white, 4), 0);
    model->Release();
}

namespace {

const uint8_t* Bytes4(const uint32_t& word) {
    return reinterpret_cast<const uint8_t*>(&word);
}

bool SameColour(uint32_t word, std::initializer_list<uint8_t> bytes) {
    return memcmp(Bytes4(word), bytes.begin(), 4) == 0;
}

uint32_t DrawnLines(const CGrDebugModel* drawing) {
    uint32_t lines = 0;
    for (uint32_t g = 0; g < GR_DEBUG_LINE_GROUPS; ++g)
        lines += drawing->LineIndices(g).Count() / 3;
    return lines;
}

// The centre of the box whose eight corners start at vertex first.
Vec3 BoxCentre(const CGrDebugModel* drawing, uint32_t first) {
    Vec3 sum = {0, 0, 0};
    for (uint32_t i = first; i < first + 8; ++i) {
        const GrDebugVertex& v = drawing->LineVertices(0)[i];
        sum = {sum.x + v.x / 8, sum.y + v.y / 8, sum.z + v.z / 8};
    }
    return sum;
}

// A collision chunk of a triangle mesh (surface type 3), a mesh with an
// index past its vertices, a box of size 2, a sphere and a capsule; the
// animation "hold" moves the box (shape 2) to x 100.
struct CCollisionFixture {
    float triangle[9] = {0, 0, 0, 10, 0, 0, 0, 10, 0};
    uint16_t indices[3] = {0, 1, 2};
    uint16_t badIndices[3] = {0, 1, 7};
    uint8_t surfaces[1] = {3};
    // Vertex arrays count vertices, as the file's layout has them.
    ModelCollisionMeshV10 meshes[2] = {{{3, triangle}, {3, indices}, {1, surfaces}, {0, nullptr}},
                                       {{3, triangle}, {3, badIndices}, {0, nullptr}, {0, nullptr}}};
    ModelCollisionBoxV10 box = {{2, 2, 2}, {0, 0, 0}, {0, 0, 0, 1}, 0};
    ModelCollisionSphereV10 sphere = {1.0f, {0, 0, 5}, 0};
    ModelCollisionCapsuleV10 capsule = {{0, 0, 0}, {0, 0, -4}, 0.5f, 0};
    uint32_t movedShapes[1] = {2};
    ModelCollisionKeyFrameV10 key = {0.0f, {100, 0, 0}, {0, 0, 0, 1}};
    ModelCollisionAnimatedObjectV10 object = {{1, movedShapes}, {1, &key}};
    ModelCollisionAnimationV10 animation = {TokenFromStringA("hold"), {1, &object}, {0, nullptr}};
    ModelFileCollisionV10 chunk = {{1, &animation}, {2, meshes}, {1, &box}, {1, &sphere}, {1, &capsule}, {0, nullptr}};
};

// Root motion of "hold": three keys a second apart walking along x.
struct CRootMotionFixture {
    float keys[3] = {0, 1, 2};
    float positions[9] = {0, 0, 0, 10, 0, 0, 20, 0, 0};
    ModelRootMotion motion = {TokenFromStringA("hold"), {3, keys}, {9, positions}, {0, nullptr}};
    ModelFileRootMotion root = {{1, &motion}};
};

std::vector<uint8_t> BoundQuadFile(const std::vector<const char*>& bones = {"root", "L:hand"},
                                   const std::vector<ModelFixedOffsetData>& points = {}) {
    static float times[1] = {0.0f};
    static float handAt[3] = {1.0f, 0.0f, 0.0f};
    CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("bound", "skeleton", NamedBones(bones));
    writer.AddPermutation(0, {CModelFileWriter::Material{}});
    Kit::KitTransformTrack track = {bones[1], 1, times, 3, handAt, 0, nullptr, 0, nullptr};
    Kit::KitTrackGroup group = {"g", 1, &track, 0, nullptr};
    writer.AddAnimation(TokenFromStringA("hold"), {"hold", 1.0f, 1.0f / 30, 1, &group});
    for (const ModelFixedOffsetData& point : points)
        writer.AddFixedOffset(point);
    TFArray<uint8_t> out;
    writer.Write(&out);
    return Bytes(out);
}

class ModelDebugShapesTest : public ModelDebugTest {
protected:
    CModel* Load(const char16_t* name, const std::vector<uint8_t>& bytes) {
        CModel* model = LoadNow(name, bytes);
        PlayHold(model);
        return model;
    }
    // The chunks are the fixtures' own: they leave the file before it goes.
    void Detach(CModel* model) {
        model->GetGeometryFile()->m_collData = nullptr;
        for (ModelAnimBankDirectory* bank = model->m_animationBanks; bank; bank = bank->m_next)
            if (bank->bankModelFile)
                bank->bankModelFile->m_rootData = nullptr;
    }
    CRecordingGraphics m_graphics;
};

}  // namespace

// One fixture carries collision shapes, root motion, aim and arm IK and
// normals; each switch draws its own items and nothing of the others.
TEST_F(ModelDebugShapesTest, EachSwitchDrawsOnlyItsOwnItems) {
    CCollisionFixture collision;
    CRootMotionFixture rootMotion;
    CModel* model = Load(u"all.mdl", BoundQuadFile());
    ASSERT_TRUE(model->m_animationBanks && model->m_animationBanks->bankModelFile);
    model->GetGeometryFile()->m_collData = &collision.chunk;
    model->m_animationBanks->bankModelFile->m_rootData = &rootMotion.root;
    model->AimIKEnable(true, 1.0f, false);
    model->AimIKSetBones(TokenFromStringA("root"), TokenFromStringA("hand"));
    model->AimIKSetTargetPoint({5, 6, 7});
    model->ArmIKSetArm(0, TokenFromStringA("hand"), {1, 0, 0}, 0.5f);
    model->ArmIKEnable(0, true, 0.5f, false);
    model->ArmIKSetTarget(0, {0, 0, 30});

    // Sphere: 16 steps of 7 rings and two great circles. Capsule: a
    // cylinder of 8 steps of 3 edges and two spheres.
    constexpr uint32_t SPHERE = 16 * 9;
    struct Case {
        uint32_t flags;
        uint32_t list0;  // line vertices
        uint32_t drawnLines;
        uint32_t filled;  // triangle vertices
        uint32_t list1 = 0;
    } cases[] = {
        {MODEL_DEBUG_COLLISION, 0, 3 + 12 + SPHERE + 24 + 2 * SPHERE, 3},
        {MODEL_DEBUG_NORMALS, 4 * 2, 0, 0},  // the quad has normals only
        {MODEL_DEBUG_ROOT_MOTION, 2 * 2, 0, 0},
        {MODEL_DEBUG_AIM_IK, 0, 12 + 1, 0},
        {MODEL_DEBUG_ARM_IK, 0, 3 + 12 + 1, 0},
        {MODEL_DEBUG_SKELETON, 7 * 2, 0, 0},
        {MODEL_DEBUG_CYLINDER, 0, 0, 0},
        {MODEL_DEBUG_COMPUTE_BOUNDS, 0, 0, 0, 12 * 2},
    };
    ASSERT_TRUE(model->m_flags & MODEL_FLAG_COMPUTE);
    for (const Case& c : cases) {
        model->SetDebugVis(c.flags);
        const CGrDebugModel* drawing = model->m_debugVis->GetDrawing();
        EXPECT_EQ(ModelDebugLines(0).Count(), c.list0) << std::hex << c.flags;
        EXPECT_EQ(ModelDebugLines(1).Count(), c.list1) << std::hex << c.flags;
        EXPECT_EQ(DrawnLines(drawing), c.drawnLines) << std::hex << c.flags;
        EXPECT_EQ(drawing->FillVertices().Count(), c.filled) << std::hex << c.flags;
    }

    // Normals: from each vertex, 1% of the positions' box diagonal along it.
    model->SetDebugVis(MODEL_DEBUG_NORMALS);
    const TFArray<ModelDebugVertex>& normals = ModelDebugLines(0);
    const float length = 0.01f * std::sqrt(2.0f * 2 + 3 * 3 + 4 * 4);
    EXPECT_FLOAT_NEAR(normals[7].position[0], 2.0f);
    EXPECT_NEAR(normals[7].position[2], 4.0f + length, 1e-6);
    EXPECT_EQ(normals[7].color[3], 0xFF);

    // Root motion: the keys sink 12 a second, segments alternate colours.
    model->SetDebugVis(MODEL_DEBUG_ROOT_MOTION);
    const TFArray<ModelDebugVertex>& path = ModelDebugLines(0);
    EXPECT_FLOAT_NEAR(path[1].position[0], 10.0f);
    EXPECT_FLOAT_NEAR(path[1].position[2], -12.0f);
    EXPECT_FLOAT_NEAR(path[3].position[2], -24.0f);
    EXPECT_NE(memcmp(path[0].color, path[2].color, 4), 0);

    // Aim IK: a box around the aim point, red while blending in, and a white
    // line between its two bones.
    model->SetDebugVis(MODEL_DEBUG_AIM_IK);
    const CGrDebugModel* drawing = model->m_debugVis->GetDrawing();
    const Vec3 aim = model->m_ikc->modelIKData->target;
    const Vec3 centre = BoxCentre(drawing, 0);
    EXPECT_NEAR(centre.x, aim.x, 1e-4);
    EXPECT_NEAR(centre.z, aim.z, 1e-4);
    EXPECT_NEAR(drawing->LineVertices(0)[7].x - drawing->LineVertices(0)[0].x, 24.0f, 1e-4);
    EXPECT_TRUE(SameColour(drawing->LineVertices(0)[0].color, {0xFF, 0x00, 0x00, 0xFF}));
    const GrDebugVertex& to = drawing->LineVertices(0)[9];
    EXPECT_NEAR(to.x, model->GetBoneWorldPosition(1).x, 1e-5);
    EXPECT_TRUE(SameColour(to.color, {0xFF, 0xFF, 0xFF, 0xFF}));

    // Arm IK: the target's axes, the bone's direction (green, its axis in
    // world space), the target box (blue while on) and the recorded point.
    model->SetDebugVis(MODEL_DEBUG_ARM_IK);
    const ModelIKArm& arm = model->m_ikc->armData->arms[0];
    const TFArray<GrDebugVertex>& arms = drawing->LineVertices(0);
    EXPECT_FLOAT_NEAR(arms[0].z, 30.0f);
    EXPECT_NEAR(arms[1].x - arms[0].x, 12.0f * arm.currentDirection.x, 1e-4);
    EXPECT_TRUE(SameColour(arms[3].color, {0xFF, 0x00, 0x00, 0xFF}));
    const Vec3 hand = model->GetBoneWorldPosition(1);
    EXPECT_NEAR(arms[4].x, hand.x, 1e-5);
    EXPECT_NEAR(arms[5].x - arms[4].x, 12.0f, 1e-4);
    EXPECT_TRUE(SameColour(arms[5].color, {0x00, 0xFF, 0x00, 0xFF}));
    EXPECT_NEAR(BoxCentre(drawing, 6).z, 30.0f, 1e-4);
    EXPECT_TRUE(SameColour(arms[6].color, {0x00, 0x00, 0xFF, 0xFF}));
    EXPECT_NEAR(arms[15].x, arm.endEffectorPosition.x, 1e-5);
    EXPECT_TRUE(SameColour(arms[15].color, {0xFF, 0xFF, 0x00, 0xFF}));

    Detach(model);
    model->Release();
}

// Collision triangles take their surface's colour, filled at half alpha
// and outlined in mode 0, filled alone in other modes; a shape named by the
// playing animation's collision animation follows its key; a triangle past
// its mesh's vertices is left out.
// Tangent and binormal lines need a whole tangent frame; a frame packed
// into three words draws its normal, tangent and binormal.
TEST_F(ModelDebugTest, NormalsDrawTheTangentFrameOnlyWhenTheLayoutHasAWholeOne) {
    const auto quadFile = [](const Kit::KitVertexMember& second, const uint32_t* frame) {
        CQuadMesh quad;
        quad.layout[1] = second;
        if (frame)
            for (auto& vertex : quad.vertices)
                memcpy(&vertex[3], frame, 3 * sizeof(uint32_t));
        return TwoBoneFile(quad, "framed");
    };
    // Normal +z, tangent +x, binormal +y.
    const uint32_t frame[3] = {MathVec3ToPackedNormal({0, 0, 1}), MathVec3ToPackedNormal({1, 0, 0}),
                               MathVec3ToPackedNormal({0, 1, 0})};
    const struct {
        const char16_t* name;
        Kit::KitVertexMember second;
        bool packed;
        uint32_t lines;
    } cases[] = {
        {u"packed.mdl", {Kit::KIT_MEMBER_INT32, "TangentFrame", nullptr, 3, {}}, true, 4 * 3},
        {u"tangent.mdl", {Kit::KIT_MEMBER_REAL32, "Tangent", nullptr, 3, {}}, false, 0},
        {u"normal.mdl", {Kit::KIT_MEMBER_REAL32, "Normal", nullptr, 3, {}}, false, 4},
    };
    const float length = 0.01f * std::sqrt(2.0f * 2 + 3 * 3 + 4 * 4);
    for (const auto& c : cases) {
        CModel* model = LoadNow(c.name, quadFile(c.second, c.packed ? frame : nullptr));
        ASSERT_TRUE(model->IsReady());
        model->SetDebugVis(MODEL_DEBUG_NORMALS);
        const TFArray<ModelDebugVertex>& lines = ModelDebugLines(0);
        ASSERT_EQ(lines.Count(), 2 * c.lines) << "lines of " << static_cast<char>(c.name[0]);
        if (c.packed) {
            // The last vertex (2, 3, 4): its normal, tangent and binormal.
            const Vec3 ends[3] = {{2, 3, 4 + length}, {2 + length, 3, 4}, {2, 3 + length, 4}};
            const uint8_t reds[3] = {0xFF, 0xFF, 0x00};
            for (uint32_t m = 0; m < 3; ++m) {
                const ModelDebugVertex& tip = lines[2 * (m * 4 + 3) + 1];
                EXPECT_NEAR(tip.position[0], ends[m].x, 1e-3) << m;
                EXPECT_NEAR(tip.position[1], ends[m].y, 1e-3) << m;
                EXPECT_NEAR(tip.position[2], ends[m].z, 1e-3) << m;
                EXPECT_EQ(tip.color[0], reds[m]) << m;
            }
        }
        model->SetDebugVis(0);
        model->Release();
    }
}

TEST_F(ModelDebugShapesTest, CollisionShapesFollowTheirAnimation) {
    CCollisionFixture collision;
    CModel* model = Load(u"coll.mdl", BoundQuadFile());
    Mat34 at;
    MathMat34FromTranslation(&at, {0, 1000, 0});
    model->m_transform = at;
    model->GetGeometryFile()->m_collData = &collision.chunk;
    model->SetDebugVis(MODEL_DEBUG_COLLISION);
    const CGrDebugModel* drawing = model->m_debugVis->GetDrawing();
    ASSERT_EQ(drawing->FillVertices().Count(), 3u);
    const GrDebugVertex& corner = drawing->FillVertices()[1];
    EXPECT_FLOAT_NEAR(corner.x, 10.0f);
    EXPECT_FLOAT_NEAR(corner.y, 1000.0f) << "unnamed shapes take the model's transform";
    EXPECT_TRUE(SameColour(corner.color, {0x00, 0xFF, 0xFF, 0x80}));  // type 3: entry 4
    EXPECT_TRUE(SameColour(drawing->LineVertices(0)[0].color, {0xFF, 0x80, 0x80, 0x80}));
    // The box follows the key, placed after the model's transform.
    const Vec3 box = BoxCentre(drawing, 6);
    EXPECT_NEAR(box.x, 100.0f, 1e-4);
    EXPECT_NEAR(box.y, 1000.0f, 1e-3);
    EXPECT_NEAR(drawing->LineVertices(0)[6 + 7].x - drawing->LineVertices(0)[6].x, 2.0f, 1e-4);
    const uint32_t outlined = DrawnLines(drawing);

    model->SetDebugVisMode(1);
    model->SetDebugVis(MODEL_DEBUG_COLLISION);
    EXPECT_EQ(DrawnLines(drawing), outlined - 3);
    EXPECT_TRUE(SameColour(drawing->FillVertices()[0].color, {0x00, 0xFF, 0xFF, 0xFF}));

    Detach(model);
    model->Release();
}

// A compound playing alone gives the collision animation its token and its
// time: the box moves along the keys.
TEST_F(ModelDebugTest, CollisionShapesFollowAPlayingCompoundsTime) {
    const uint64_t combo = TokenFromStringA("combo");
    const ModelCompoundAnimationData compound = {combo, TokenFromStringA("start"), TokenFromStringA("loop"), 0};
    CModel* model = LoadNow(u"combo.mdl", HandHoldFile({{"start", 2.0f}, {"loop", 2.0f}}, {}, nullptr, {compound}));
    CCollisionFixture collision;
    // Before the second key the first one holds.
    ModelCollisionKeyFrameV10 keys[3] = {
        {0.0f, {100, 0, 0}, {0, 0, 0, 1}}, {0.25f, {100, 0, 0}, {0, 0, 0, 1}}, {1.0f, {175, 0, 0}, {0, 0, 0, 1}}};
    collision.object.keyFrames = {3, keys};
    collision.animation.animation = combo;
    model->GetGeometryFile()->m_collData = &collision.chunk;
    CModelAnimRequest request;
    request.Set(static_cast<uint32_t>(combo), static_cast<uint32_t>(combo >> 32));
    IAnimationControl* played = nullptr;
    model->PlayAnimationGetControl(0, &request, &played);
    auto* playing = dynamic_cast<CModelAnimCompound*>(played);
    ASSERT_TRUE(playing);
    model->UpdateAnimation(0.5f);
    const float time = playing->GetTime();
    ASSERT_GT(time, 0.3f);
    ASSERT_LT(time, 0.9f);
    model->SetDebugVis(MODEL_DEBUG_COLLISION);
    EXPECT_NEAR(BoxCentre(model->m_debugVis->GetDrawing(), 6).x, 100.0f + 100.0f * (time - 0.25f), 1e-3);
    model->SetDebugVis(0);
    model->GetGeometryFile()->m_collData = nullptr;
    model->Release();
}

namespace {

// A screen of 100 x 50 cells with a chosen clip transform; records labels.
class CLabelDrawer : public IModelDebugDrawer {
public:
    explicit CLabelDrawer(void (*clip)(const Vec3&, float*)) : m_clip(clip) {}
    void GetScreenSize(uint32_t* width, uint32_t* height) override {
        *width = 100;
        *height = 50;
    }
    void ToClip(const Vec3& world, float clip[4]) override { m_clip(world, clip); }
    void DrawText(int32_t column, int32_t row, const char* text, const uint8_t color[4]) override {
        labels.push_back(std::to_string(column) + "," + std::to_string(row) + ":" + text);
        EXPECT_EQ(color[3], 0x80);
    }
    void BeginPass() override { labels.push_back("begin"); }
    void EndPass() override { labels.push_back("end"); }
    std::vector<std::string> labels;

private:
    void (*m_clip)(const Vec3&, float*);
};

}  // namespace

// Cells are the projected point mapped to the screen, rows counted from the
// top; points at w 0 are left out, labels of one cell are joined.
TEST_F(ModelDebugShapesTest, LabelsGoToTheCellsOfTheirProjectedPoints) {
    CModel* model = Load(u"labels.mdl", BoundQuadFile());
    model->Animate();
    // x collapses to the middle; y spans 0..3 over the screen; z 4 is at w 0.
    CLabelDrawer vertices([](const Vec3& p, float* clip) {
        const float c[4] = {0.0f, p.y / 3 * 2 - 1, 0.0f, 1.0f - p.z / 4};
        memcpy(clip, c, sizeof(c));
    });
    model->DrawVertexLabels(&vertices);
    EXPECT_EQ(vertices.labels, (std::vector<std::string>{"50,0:2[0]", "50,50:0[0],1[0]"}));

    // Bones: root at x 0, hand at x 1 (x spans -2..2).
    CLabelDrawer bones([](const Vec3& p, float* clip) {
        const float c[4] = {p.x / 2, 0.25f, 0.0f, 1.0f};
        memcpy(clip, c, sizeof(c));
    });
    model->DrawBoneLabels(&bones, true, nullptr);
    EXPECT_EQ(bones.labels, (std::vector<std::string>{"50,18:root[0]", "75,18:L:hand[1]"}));
    bones.labels.clear();
    model->DrawBoneLabels(&bones, false, "HAN");
    EXPECT_EQ(bones.labels, (std::vector<std::string>{"75,18:L:hand"}));

    // Past the right edge a bone keeps the last column; one cell, one label.
    CLabelDrawer edge([](const Vec3&, float* clip) {
        const float c[4] = {3.0f, 0.0f, 0.0f, 1.0f};
        memcpy(clip, c, sizeof(c));
    });
    model->DrawBoneLabels(&edge, false, nullptr);
    EXPECT_EQ(edge.labels, (std::vector<std::string>{"99,25:root, L:hand"}));
    model->Release();
}

// Attachment points on a bone get the bone's axes at their offset and a
// label of their name; one on a bone the skeleton lacks gets neither.
TEST_F(ModelDebugShapesTest, AttachmentPointsAreDrawnAndLabelledAtTheirOffset) {
    const std::vector<ModelFixedOffsetData> points = {
        {TokenFromStringA("tip"), TokenFromStringA("hand"), {0.5f, 0.0f, 0.0f}},
        {TokenFromStringA("ghost"), TokenFromStringA("tail"), {0.0f, 0.0f, 0.0f}}};
    CModel* model = Load(u"points.mdl", BoundQuadFile({"root", "L:hand"}, points));
    model->Animate();
    CLabelDrawer bones([](const Vec3& p, float* clip) {
        const float c[4] = {p.x / 2, 0.25f, 0.0f, 1.0f};
        memcpy(clip, c, sizeof(c));
    });
    model->DrawBoneLabels(&bones, false, nullptr);
    EXPECT_EQ(bones.labels, (std::vector<std::string>{"50,18:root", "75,18:L:hand", "87,18:tip"}));
    bones.labels.clear();
    model->DrawBoneLabels(&bones, false, "ti");
    EXPECT_EQ(bones.labels, (std::vector<std::string>{"87,18:tip"}));

    model->SetDebugVis(MODEL_DEBUG_SKELETON | MODEL_DEBUG_SHORT_AXES);
    // Two bones (three axes each and the hand's parent line), then the tip's axes.
    const TFArray<ModelDebugVertex>& lines = ModelDebugLines(0);
    ASSERT_EQ(lines.Count(), 2u * 7 + 6);
    const ModelDebugVertex* tip = &lines[14];
    EXPECT_NEAR(tip[0].position[0], 1.5f, 1e-5);
    EXPECT_NEAR(tip[1].position[0], 1.5f + MODEL_DEBUG_SHORT_AXIS, 1e-5);
    EXPECT_EQ(tip[0].color[3], 0xA0);
    model->SetDebugVis(0);
    model->Release();
}

// The 2-D pass labels the models that asked for it and the models linked
// to them, between its begin and end; without a device no renderer is made
// and nothing is drawn.
TEST_F(ModelDebugShapesTest, TheLabelPassDrawsTheLabelledModelsOnly) {
    CModel* asked = Load(u"asked.mdl", BoundQuadFile({"root", "L:hand"}));
    CModel* child = Load(u"child.mdl", BoundQuadFile({"alpha", "beta"}));
    CModel* other = Load(u"other.mdl", BoundQuadFile({"gamma", "delta"}));
    asked->LinkModel(TokenFromStringA("hand"), child, 0, 0, nullptr);
    asked->SetDebugVis(MODEL_DEBUG_BONE_LABELS | MODEL_DEBUG_NOT_LINKED);
    other->SetDebugVis(MODEL_DEBUG_SKELETON);
    // Every point lands in the middle cell.
    CLabelDrawer drawer([](const Vec3&, float* clip) {
        const float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        memcpy(clip, c, sizeof(c));
    });
    ModelDebugDrawLabels(&drawer);
    EXPECT_EQ(drawer.labels,
              (std::vector<std::string>{"begin", "50,25:root, L:hand", "50,25:alpha, beta", "end"}));
    ModelDebugRender2d();
    asked->UnlinkModel(child);
    other->Release();
    child->Release();
    asked->Release();
}

// The aim marker's colour tells blending in, blending out and steady; a
// disabled arm is drawn while it fades out, red, and not after.
TEST_F(ModelDebugShapesTest, IkMarkersTakeTheColourOfTheirFade) {
    CModel* model = Load(u"ik.mdl", BoundQuadFile());
    model->AimIKEnable(true, 1.0f, false);
    model->AimIKSetTargetPoint({5, 6, 7});
    ModelIKData* aim = model->m_ikc->modelIKData;
    struct AimCase {
        float elapsed, time, fadeOut;
        std::initializer_list<uint8_t> colour;
    } const aims[] = {
        {0.5f, 1.0f, 0.0f, {0xFF, 0x00, 0x00, 0xFF}},
        {1.0f, 1.0f, 0.5f, {0x00, 0xFF, 0x00, 0xFF}},
        {1.0f, 1.0f, 0.0f, {0x00, 0x00, 0xFF, 0xFF}},
    };
    for (const AimCase& c : aims) {
        aim->fadeInElapsed = c.elapsed;
        aim->fadeInTime = c.time;
        aim->fadeOutRemaining = c.fadeOut;
        model->SetDebugVis(MODEL_DEBUG_AIM_IK);
        const CGrDebugModel* drawing = model->m_debugVis->GetDrawing();
        ASSERT_GT(drawing->LineVertices(0).Count(), 0u);
        EXPECT_TRUE(SameColour(drawing->LineVertices(0)[0].color, c.colour)) << c.elapsed << " " << c.fadeOut;
    }
    model->ArmIKSetArm(0, TokenFromStringA("hand"), {1, 0, 0}, 0.5f);
    model->ArmIKEnable(0, true, 0.5f, false);
    model->ArmIKSetTarget(0, {0, 0, 30});
    ModelIKArm& arm = model->m_ikc->armData->arms[0];
    arm.enabled = 0;
    struct ArmCase {
        float fadeOut;
        uint32_t lines;
    } const arms[] = {{0.5f, 3 + 12 + 1}, {0.0f, 0}};
    for (const ArmCase& c : arms) {
        arm.fadeOutRemaining = c.fadeOut;
        model->SetDebugVis(MODEL_DEBUG_ARM_IK);
        const CGrDebugModel* drawing = model->m_debugVis->GetDrawing();
        ASSERT_EQ(DrawnLines(drawing), c.lines) << c.fadeOut;
        if (c.lines)
            EXPECT_TRUE(SameColour(drawing->LineVertices(0)[6].color, {0xFF, 0x00, 0x00, 0xFF}));
    }
    model->SetDebugVis(0);
    model->Release();
}

// Triangles of surface type t take entry (t mod 5) + 1, and entry 0 in a
// mesh without surface types.
TEST_F(ModelDebugShapesTest, CollisionTrianglesAreColouredBySurfaceType) {
    struct Case {
        uint32_t surfaces;
        uint8_t type;
        std::initializer_list<uint8_t> colour;
    } const cases[] = {
        {1, 7, {0xFF, 0xFF, 0x00, 0x80}},
        {1, 9, {0xFF, 0xFF, 0xFF, 0x80}},
        {0, 0, {0xFF, 0x00, 0x00, 0x80}},
    };
    for (const Case& c : cases) {
        CCollisionFixture collision;
        collision.surfaces[0] = c.type;
        collision.meshes[0].surfaces.count = c.surfaces;
        CModel* model = Load(u"typed.mdl", BoundQuadFile());
        model->GetGeometryFile()->m_collData = &collision.chunk;
        model->SetDebugVis(MODEL_DEBUG_COLLISION);
        const CGrDebugModel* drawing = model->m_debugVis->GetDrawing();
        ASSERT_EQ(drawing->FillVertices().Count(), 3u);
        EXPECT_TRUE(SameColour(drawing->FillVertices()[0].color, c.colour)) << int(c.type);
        model->SetDebugVis(0);
        Detach(model);
        model->Release();
    }
}

// Labels leave out points behind the eye plane, above or below the screen
// and, for vertices, beside it; a bone with no column is left out too.
TEST_F(ModelDebugShapesTest, LabelsLeaveOutPointsOffTheScreen) {
    CModel* model = Load(u"culled.mdl", BoundQuadFile());
    model->Animate();
    struct Case {
        void (*clip)(const Vec3&, float*);
        std::vector<std::string> labels;
    } const cases[] = {
        // x 2 lies past the right edge.
        {[](const Vec3& p, float* c) {
             const float v[4] = {p.x - 0.5f, 0.0f, 0.0f, 1.0f};
             memcpy(c, v, sizeof(v));
         },
         {"25,25:0[0],2[0]"}},
        // x 0 lies on the left edge, inside.
        {[](const Vec3& p, float* c) {
             const float v[4] = {p.x * 0.75f - 1.0f, 0.0f, 0.0f, 1.0f};
             memcpy(c, v, sizeof(v));
         },
         {"0,25:0[0],2[0]", "75,25:1[0],3[0]"}},
        // y 3 lies above the top.
        {[](const Vec3& p, float* c) {
             const float v[4] = {0.0f, p.y - 0.5f, 0.0f, 1.0f};
             memcpy(c, v, sizeof(v));
         },
         {"50,37:0[0],1[0]"}},
        // z 4 sits on the eye plane's margin.
        {[](const Vec3& p, float* c) {
             const float v[4] = {0.0f, 0.0f, 0.0f, p.z > 0.0f ? 0.000001f : 1.0f};
             memcpy(c, v, sizeof(v));
         },
         {"50,25:0[0],1[0],2[0]"}},
    };
    for (const Case& c : cases) {
        CLabelDrawer drawer(c.clip);
        model->DrawVertexLabels(&drawer);
        EXPECT_EQ(drawer.labels, c.labels);
    }
    CLabelDrawer bones([](const Vec3& p, float* c) {
        const float v[4] = {p.x > 0.5f ? 0.5f : NAN, 0.25f, 0.0f, 1.0f};
        memcpy(c, v, sizeof(v));
    });
    model->DrawBoneLabels(&bones, false, nullptr);
    EXPECT_EQ(bones.labels, (std::vector<std::string>{"75,18:L:hand"}));
    model->Release();
}

// Whole axes without 0x100; poses past the third start the colours again.
TEST_F(ModelDebugTest, AFourthPoseTakesTheFirstColourAndAxesAreWhole) {
    m_assets.Put(u"posed4.mdl", HandHoldFile({{"hold", 1.0f}, {"push", 3.0f}, {"lift", 2.0f}}));
    CModel* model = ModelCreate(u"posed4.mdl", MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr,
                                MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(model->IsReady());
    const char* tokens[3] = {"hold", "push", "lift"};
    for (uint32_t layer = 0; layer < 3; ++layer) {
        const uint64_t token = TokenFromStringA(tokens[layer]);
        CModelAnimRequest request;
        request.Set(static_cast<uint32_t>(token), static_cast<uint32_t>(token >> 32));
        model->PlayAnimation(layer, &request);
    }
    model->SetDebugVis(MODEL_DEBUG_SKELETON | MODEL_DEBUG_LAYER_SKELETONS);
    const TFArray<ModelDebugVertex>& lines = ModelDebugLines(0);
    ASSERT_EQ(lines.Count(), 4u * 7 * 2);
    EXPECT_EQ(memcmp(lines[3 * 14 + 6].color, lines[6].color, 4), 0) << "pose 3 in the colour of pose 0";
    EXPECT_NE(memcmp(lines[2 * 14 + 6].color, lines[6].color, 4), 0);
    EXPECT_NEAR(lines[1].position[0] - lines[0].position[0], 1.0f, 1e-5);
    model->SetDebugVis(0);
    model->Release();
}

// A parent's switches reach the models linked to it, unless 0x1000 keeps
// them to the parent; switching off reaches them too.
TEST_F(ModelDebugShapesTest, LinkedModelsTakeTheirParentsSwitches) {
    CModel* parent = Load(u"parent.mdl", BoundQuadFile({"root", "L:hand"}));
    CModel* child = Load(u"child.mdl", BoundQuadFile({"alpha", "beta"}));
    parent->LinkModel(TokenFromStringA("hand"), child, 0, 0, nullptr);
    struct Case {
        uint32_t flags;
        uint32_t childFlags;  // 0: no visualisation
    } const cases[] = {
        {MODEL_DEBUG_SKELETON, MODEL_DEBUG_SKELETON},
        {MODEL_DEBUG_BONE_LABELS | MODEL_DEBUG_SHORT_AXES, MODEL_DEBUG_BONE_LABELS | MODEL_DEBUG_SHORT_AXES},
        {MODEL_DEBUG_SKELETON | MODEL_DEBUG_NOT_LINKED, 0},
        {MODEL_DEBUG_BONE_LABELS, MODEL_DEBUG_BONE_LABELS},
        {0, 0},
    };
    for (const Case& c : cases) {
        parent->SetDebugVis(c.flags);
        EXPECT_EQ(parent->m_debugVis ? parent->m_debugVis->GetFlags() : 0u, c.flags);
        EXPECT_EQ(child->m_debugVis ? child->m_debugVis->GetFlags() : 0u, c.childFlags) << std::hex << c.flags;
        EXPECT_EQ(ModelDebugHasLabels(child), (c.childFlags & MODEL_DEBUG_BONE_LABELS) != 0) << std::hex << c.flags;
    }
    parent->UnlinkModel(child);
    child->Release();
    parent->Release();
}

// Switch 0x20 outlines the box the model's compute object holds, in list 1;
// a model without one draws nothing there.
TEST_F(ModelDebugShapesTest, TheComputeBoxIsOutlinedInTheSecondList) {
    CModel* model = Load(u"computed.mdl", BoundQuadFile());
    ASSERT_TRUE(model->m_flags & MODEL_FLAG_COMPUTE);
    m_graphics.drawBoxMin = {-1, -2, -3};
    m_graphics.drawBoxMax = {4, 5, 6};
    model->SetDebugVis(MODEL_DEBUG_COMPUTE_BOUNDS);
    const TFArray<ModelDebugVertex>& box = ModelDebugLines(1);
    ASSERT_EQ(box.Count(), 24u);
    Vec3 lo = {INFINITY, INFINITY, INFINITY}, hi = {-INFINITY, -INFINITY, -INFINITY};
    for (const ModelDebugVertex& v : box) {
        lo = {std::min(lo.x, v.position[0]), std::min(lo.y, v.position[1]), std::min(lo.z, v.position[2])};
        hi = {std::max(hi.x, v.position[0]), std::max(hi.y, v.position[1]), std::max(hi.z, v.position[2])};
    }
    EXPECT_FLOAT_NEAR(lo.x, -1.0f);
    EXPECT_FLOAT_NEAR(lo.z, -3.0f);
    EXPECT_FLOAT_NEAR(hi.y, 5.0f);
    EXPECT_FLOAT_NEAR(hi.z, 6.0f);
    EXPECT_EQ(ModelDebugLines(0).Count(), 0u);
    model->m_flags &= ~MODEL_FLAG_COMPUTE;
    model->SetDebugVis(MODEL_DEBUG_COMPUTE_BOUNDS);
    EXPECT_EQ(ModelDebugLines(1).Count(), 0u);
    model->m_flags |= MODEL_FLAG_COMPUTE;
    model->SetDebugVis(0);
    model->Release();
}

namespace {

class CSizedGraphics : public CRecordingGraphics {
public:
    uint32_t GetMetric(uint32_t metric) override {
        return metric == GR_METRIC_WIDTH ? 200 : metric == GR_METRIC_HEIGHT ? 100 : 0;
    }
};

// The graphics layer's projection with the device size as the screen; the
// labels are those the model's own drawer call gives.
class CGraphicsCells : public IModelDebugDrawer {
public:
    void GetScreenSize(uint32_t* width, uint32_t* height) override { m_layer.GetScreenSize(width, height); }
    void ToClip(const Vec3& world, float clip[4]) override { m_layer.ToClip(world, clip); }
    void DrawText(int32_t column, int32_t row, const char* text, const uint8_t*) override {
        labels.push_back(std::to_string(column) + "," + std::to_string(row) + ":" + text);
    }
    std::vector<std::string> labels;

private:
    CModelDebugRender2dDrawer m_layer{nullptr};
};

}  // namespace

// An orthographic camera over the device's 200 x 100 pixels, the view
// adding 50 to x: a point's cell is its pixel, rows counted from the top.
TEST_F(ModelDebugTest, TheGraphicsLayersCameraPlacesTheLabels) {
    CSizedGraphics graphics;
    GrTransAddRef();
    GrTransResetForTest();
    GrTransOrtho(GR_TRANSFORM_PROJECTION, {0, 0, 200, 100}, 1, 10);
    GrTransTranslate(GR_TRANSFORM_VIEW, {50, 0, 0});
    CModel* model = LoadNow(u"ortho.mdl", HandHoldFile({{"hold", 50.0f}}));
    Mat34 at;
    MathMat34FromTranslation(&at, {0, 25, 5});
    model->m_transform = at;
    PlayHold(model);
    model->Animate();
    CGraphicsCells cells;
    model->DrawBoneLabels(&cells, false, nullptr);
    EXPECT_EQ(cells.labels, (std::vector<std::string>{"50,75:root", "100,75:L:hand"}));
    model->Release();
    GrTransResetForTest();
    GrTransRelease();
}

// The runtime makes its 2-D debug renderer only once a device is up and a
// model asks for labels; the pass draws their text on it; shutdown lets it
// go.
TEST_F(ModelDebugTest, TheOverlayIsMadeWithADeviceAndLabelsAndGoesAtShutdown) {
    CRecordingGraphics graphics;
    CModel* model = LoadNow(u"overlay.mdl", HandHoldFile({{"hold", 1.0f}}));
    model->SetDebugVis(MODEL_DEBUG_BONE_LABELS);
    ModelDebugRender2d();
    EXPECT_FALSE(ModelDebugGetRender2d()) << "no device";
    model->SetDebugVis(MODEL_DEBUG_SKELETON);

    IGrTexDevice* texDevice = GrTexGetDevice();
    {
        CGrTestDevice device;
        ImgShrinkRegisterAll();
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WIDTH, 640);
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_HEIGHT, 480);
        ASSERT_EQ(GrFlushState(), 1);
        GrTexSetDevice(Dx9GetTexDevice());
        GrTransAddRef();
        GrTransResetForTest();
        GrTransOrtho(GR_TRANSFORM_PROJECTION, {-320, -240, 320, 240}, 1, 10);
        ModelDebugRender2d();
        EXPECT_FALSE(ModelDebugGetRender2d()) << "no model asks for labels";
        model->SetDebugVis(MODEL_DEBUG_BONE_LABELS);
        ModelDebugRender2d();
        CGrDebugRender2d* render = ModelDebugGetRender2d();
        ASSERT_TRUE(render);
        EXPECT_GT(render->TextVertices().Count(), 0u);
        ModelDebugShutdown();
        EXPECT_FALSE(ModelDebugGetRender2d());
        model->SetDebugVis(0);
        GrTransResetForTest();
        GrTransRelease();
        // The device's textures go while their texture device is installed.
        device.Release();
        GrTexSetDevice(texDevice);
    }
    model->Release();
}

// The debug graphics model draws in its model's scene: the one the model
// holds when the visualisation starts, and one handed over later.
TEST_F(ModelDebugTest, TheDebugModelDrawsInTheModelsScene) {
    CRecordingGraphics graphics;
    m_assets.Put(u"scened.mdl", HandHoldFile({{"hold", 1.0f}}));
    CModel* model = ModelCreate(u"scened.mdl", MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr,
                                MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(model->IsReady());
    CIGrScene* first = GrSceneCreate();
    CIGrScene* second = GrSceneCreate();
    model->SetSharedRenderObject(first);
    graphics.scenes.clear();
    model->SetDebugVis(MODEL_DEBUG_SKELETON);
    EXPECT_EQ(graphics.scenes, std::vector<CIGrScene*>{first});
    graphics.scenes.clear();
    model->SetSharedRenderObject(second);
    // The debug model's, and the model's own when it has a graphics model.
    const size_t models = model->m_model ? 2 : 1;
    EXPECT_EQ(graphics.scenes, std::vector<CIGrScene*>(models, second));
    model->SetDebugVis(0);
    model->SetSharedRenderObject(nullptr);
    model->Release();
    first->Release();
    second->Release();
}

// The drawing of shapes and IK markers has a graphics model of its own once
// a device is up; it draws in the model's scene, and follows a new one.
TEST_F(ModelDebugTest, TheDrawingOfShapesAndMarkersDrawsInTheModelsScene) {
    CRecordingGraphics graphics;
    CModel* model = LoadNow(u"marked.mdl", HandHoldFile({{"hold", 1.0f}}));
    CIGrScene* first = GrSceneCreate();
    CIGrScene* second = GrSceneCreate();
    model->SetSharedRenderObject(first);
    model->AimIKEnable(true, 1.0f, false);
    model->AimIKSetTargetPoint({5, 6, 7});

    IGrTexDevice* texDevice = GrTexGetDevice();
    {
        CGrTestDevice device;
        ImgShrinkRegisterAll();
        ASSERT_EQ(GrFlushState(), 1);
        GrTexSetDevice(Dx9GetTexDevice());
        model->SetDebugVis(MODEL_DEBUG_AIM_IK);
        TFArray<CIGrModel*> collected;
        model->CollectDebugGraphics(&collected);
        ASSERT_EQ(collected.Count(), 2u) << "the drawing's model and the line model";
        CIGrModel* drawn = collected[0];
        ASSERT_NE(drawn, model->m_debugVis->GetGraphicsModel());
        EXPECT_EQ(graphics.sceneOf[drawn], first);
        model->SetSharedRenderObject(second);
        EXPECT_EQ(graphics.sceneOf[drawn], second);
        model->SetDebugVis(0);
        device.Release();
        GrTexSetDevice(texDevice);
    }
    model->SetSharedRenderObject(nullptr);
    model->Release();
    first->Release();
    second->Release();
}
