/*
 * Drives a portrait manager with requests, releases and clock steps on a test graphics device, and
 * checks the tokens, rectangles, counts and log lines that come back. A test makes a fake view
 * with an agent id, perhaps gives it a model, asks for a token, and steps time with Advance when
 * the result depends on it. Pictures belong to tokens, and tokens are grouped in one entry for
 * each agent, which outlives its last token for a while. For that reason several tests drop
 * entries with Clear or OnAvCharacterDestroyed before their views go away.
 */
#include "Game/Ui/Services/Portraits/PortraitManager.h"

#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Game/Ui/Services/Portraits/PortraitTestSupport.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Ui::Portraits;
using PortraitTest::CFakeView;

namespace {

// Members are built from top to bottom and destroyed from bottom to top, so the device, the assets
// and the log capture exist before the manager and outlast it. Keep m_manager below them.
class PortraitManagerTest : public testing::Test {
protected:
    void SetUp() override { m_manager.Init(); }
    // The manager shuts down first, while the models its entries may still hold are alive. Only
    // then does the fixture detach each scene and give up its own model reference.
    void TearDown() override {
        m_manager.Shutdown();
        for (NModel::CModel* model : m_models) {
            model->SetSharedRenderObject(nullptr);
            model->Release();
        }
    }
    // Asks for a square picture. The returned token carries a reference that the test must give
    // back with ReleasePortrait; a refused request returns null.
    PortraitCacheData* Get(CFakeView& view, uint32_t size, uint32_t kind = 0, uint32_t flags = 0) {
        PortraitCacheData* token = nullptr;
        m_manager.GetCharacterPortrait(&token, &view, size, size, kind, flags);
        return token;
    }
    // A ready model written by the model file writer.
    NModel::CModel* ReadyModel() {
        m_assets.Put(u"portrait.mdl", ModelTest::QuadModelFile());
        // MODEL_LOAD_NOW asks for the load within the call, so the readiness check that follows
        // needs no waiting.
        NModel::CModel* model = ModelCreate(u"portrait.mdl", NModel::MODEL_LOAD_NOW | NModel::MODEL_LOAD_NO_AUTO_PLAY, 0,
                                            nullptr, NModel::MODEL_MEM_CATEGORY, 2);
        EXPECT_TRUE(model->IsReady());
        CIGrScene* scene = GrSceneCreate();
        model->SetSharedRenderObject(scene);
        // The local reference ends once the model has the scene. TearDown later clears the model's
        // pointer to it before releasing the model.
        scene->Release();
        m_models.push_back(model);
        return model;
    }

    CGrTestDevice m_device;
    ModelTest::CMemoryAssets m_assets;
    TestSupport::CLogLines m_log;
    CPortraitManager m_manager;
    std::vector<NModel::CModel*> m_models;
};

}  // namespace

TEST_F(PortraitManagerTest, RequestsOfOneAgentKindAndSizeShareOneDataAndOneRectangle) {
    CFakeView view(3);
    PortraitCacheData* first = Get(view, 64);
    PortraitCacheData* second = Get(view, 64);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetRefCount(), 3u) << "the cache and two widgets";
    PortraitCacheData* other = Get(view, 32);
    PortraitCacheData* framing = Get(view, 64, 1);
    EXPECT_NE(other, first);
    EXPECT_NE(framing, first);
    // Three different pictures are in use, 64 with kind 0, 32 with kind 0 and 64 with kind 1, so
    // three rectangles are reserved. All belong to agent 3, which makes one entry.
    EXPECT_EQ(m_manager.GetReservedCount(), 3u);
    EXPECT_EQ(m_manager.GetEntryCount(), 1u);
    // One widget of two letting go leaves the picture shared.
    m_manager.ReleasePortrait(&second);
    EXPECT_EQ(m_manager.GetReservedCount(), 3u);
    second = Get(view, 64);
    EXPECT_EQ(first, second);
    // The list copies the four pointers, so each release nulls the loop's copy and not the named
    // variable. The named variables must not be used after this.
    for (PortraitCacheData* token : {first, second, other, framing})
        m_manager.ReleasePortrait(&token);
    EXPECT_EQ(m_manager.GetReservedCount(), 0u) << "the last release frees the rectangles";
    // A request after that makes and reserves its picture anew.
    PortraitCacheData* again = Get(view, 64);
    EXPECT_EQ(m_manager.GetReservedCount(), 1u);
    // The cache holds one reference and the single widget the other.
    EXPECT_EQ(again->GetRefCount(), 2u);
    m_manager.ReleasePortrait(&again);
}

TEST_F(PortraitManagerTest, SmallRequestsPackOnTheGridAndLargeOnesTakeTheWholeLargeTarget) {
    struct Case {
        uint32_t size;
        RectF rect;
        bool large;
    };
    // The small target is 256 on a side. Two 128 pictures fill its top row, so the 32 starts the
    // next row at y 128, the 64 follows at x 32, and the 100 follows that at x 96, ending at 196.
    // The 129 is above the small limit of 128 and gets the whole large target.
    const Case cases[] = {
        {128, {0, 0, 128, 128}, false},   {128, {128, 0, 256, 128}, false}, {32, {0, 128, 32, 160}, false},
        {64, {32, 128, 96, 192}, false},  {129, {0, 0, 256, 256}, true},    {100, {96, 128, 196, 228}, false},
    };
    std::vector<CFakeView*> views;
    std::vector<PortraitCacheData*> tokens;
    for (const Case& c : cases) {
        // Ids run from 10 upwards, one for each case. With a shared id the second 128 request
        // would get the first one's picture and no place of its own.
        views.push_back(new CFakeView(AgentId(10 + views.size())));
        PortraitCacheData* token = Get(*views.back(), c.size);
        ASSERT_NE(token, nullptr) << c.size;
        EXPECT_EQ(token->large, c.large) << c.size;
        EXPECT_FLOAT_NEAR(token->rect.x0, c.rect.x0) << c.size;
        EXPECT_FLOAT_NEAR(token->rect.y0, c.rect.y0) << c.size;
        EXPECT_FLOAT_NEAR(token->rect.x1, c.rect.x1) << c.size;
        EXPECT_FLOAT_NEAR(token->rect.y1, c.rect.y1) << c.size;
        PortraitInfo info;
        m_manager.GetPortraitInfo(token, &info);
        ASSERT_NE(info.texture, nullptr);
        // Texture coordinates are the rectangle divided by the target's side: the 64 picture has
        // x0 = 32 / 256 = 0.125 and y1 = 192 / 256 = 0.75.
        EXPECT_FLOAT_NEAR(info.uv.x0, c.rect.x0 / 256.0f);
        EXPECT_FLOAT_NEAR(info.uv.y1, c.rect.y1 / 256.0f);
        // GetPortraitInfo hands out a reference to the texture, which the caller has to release.
        RefCountPtrRelease(info.texture);
        tokens.push_back(token);
    }
    EXPECT_EQ(m_manager.GetReservedCount(), 5u) << "the large target reserves nothing";
    // A second large picture while the first is held overwrites it: logged.
    CFakeView second(99);
    // The 129 picture of the table is still held in tokens at this point. The new request still
    // gets a token, and the conflict shows only as a log line.
    PortraitCacheData* large = Get(second, 200);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(m_log.Count("second large portrait", LOG_ERROR), 1u);
    m_manager.ReleasePortrait(&large);
    PortraitInfo none;
    // Starting from ones shows that a null token writes zeros to the coordinates; zeros set
    // beforehand would prove nothing.
    none.uv = {1, 1, 1, 1};
    m_manager.GetPortraitInfo(nullptr, &none);
    EXPECT_EQ(none.texture, nullptr);
    EXPECT_FLOAT_NEAR(none.uv.x1, 0.0f);
    for (PortraitCacheData*& token : tokens)
        m_manager.ReleasePortrait(&token);
    // Entries stay for a time after their last token is released, so they are cleared before the
    // views they were made for are deleted.
    m_manager.Clear();
    for (CFakeView* view : views)
        delete view;
}

TEST_F(PortraitManagerTest, AFullSmallTargetAnswersNoTokenAndALineInsteadOfStopping) {
    std::vector<CFakeView*> views;
    std::vector<PortraitCacheData*> tokens;
    // Ids start at 1, so tokens[i] belongs to agent i + 1 and the refused fifth request is agent
    // 5.
    for (AgentId id = 1; id <= 5; ++id) {
        views.push_back(new CFakeView(id));
        tokens.push_back(Get(*views.back(), 128));
    }
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_NE(tokens[i], nullptr) << i;
    EXPECT_EQ(tokens[4], nullptr) << "four 128 x 128 portraits fill the target";
    EXPECT_EQ(m_log.Count("Portraits: no room", LOG_ERROR), 1u);
    EXPECT_EQ(m_manager.FindEntry(5), nullptr) << "no empty entry is left behind";
    // A released one makes room again.
    m_manager.ReleasePortrait(&tokens[1]);
    EXPECT_EQ(tokens[1], nullptr);
    tokens[4] = Get(*views[4], 128);
    ASSERT_NE(tokens[4], nullptr);
    // The freed place was that of the second picture, whose left edge is at 128, and the new
    // picture lands in it.
    EXPECT_FLOAT_NEAR(tokens[4]->rect.x0, 128.0f);
    for (PortraitCacheData*& token : tokens)
        if (token)
            m_manager.ReleasePortrait(&token);
    m_manager.Clear();
    for (CFakeView* view : views)
        delete view;
}

TEST_F(PortraitManagerTest, AnEntryNoWidgetHoldsGoesSixtySecondsAfterTheLastRelease) {
    CFakeView view(7);
    PortraitCacheData* token = Get(view, 64);
    // A hundred seconds is well over the entry's time, so the entry survives only because its
    // clock does not run while a token is held.
    for (int i = 0; i < 100; ++i)
        m_manager.Advance(1.0f);
    EXPECT_NE(m_manager.FindEntry(7), nullptr) << "a held token keeps the entry";
    m_manager.ReleasePortrait(&token);
    EXPECT_EQ(token, nullptr);
    for (int i = 0; i < 59; ++i)
        m_manager.Advance(1.0f);
    EXPECT_NE(m_manager.FindEntry(7), nullptr);
    // After 59 seconds one is left of the sixty, and 1.5 more takes the entry to half a second
    // below zero.
    m_manager.Advance(1.5f);
    EXPECT_EQ(m_manager.FindEntry(7), nullptr);
    EXPECT_EQ(m_manager.GetEntryCount(), 0u);
}

TEST_F(PortraitManagerTest, APortraitWaitsForItsModelAndRendersOnTheFirstAdvanceAfter) {
    CFakeView view(4);
    PortraitCacheData* token = Get(view, 64);
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(m_manager.GetPendingCount(), 1u);
    EXPECT_EQ(m_manager.GetRenderCount(), 0u);
    m_manager.Advance(0.1f);
    EXPECT_EQ(m_manager.GetRenderCount(), 0u) << "still no model";
    // Nothing tells the manager that the model has arrived. The next Advance has to find it
    // through the agent's pending request.
    view.model = ReadyModel();
    // The log is emptied here so that the lines found below come from the coming Advance and not
    // from the clear made by the request.
    rd9::RecordClearLog();
    m_manager.Advance(0.1f);
    GrFlushState();
    EXPECT_FALSE(rd9::RecordLines("SetRenderTarget").empty());
    EXPECT_FALSE(rd9::RecordLines("Clear").empty()) << "the picture's rectangle is cleared first";
    EXPECT_EQ(m_manager.GetRenderCount(), 1u);
    EXPECT_EQ(m_manager.GetPendingCount(), 0u);
    m_manager.Advance(0.1f);
    EXPECT_EQ(m_manager.GetRenderCount(), 1u) << "rendered once";

    // A second request renders only when asked to.
    PortraitCacheData* again = Get(view, 64);
    EXPECT_EQ(m_manager.GetRenderCount(), 1u);
    // No Advance lies between this request and the check, so a refresh of a ready model renders
    // inside the request itself.
    PortraitCacheData* fresh = Get(view, 64, 0, PORTRAIT_FLAG_REFRESH);
    EXPECT_EQ(m_manager.GetRenderCount(), 2u);

    // Lost device contents render every ready picture again.
    GrNoteDeviceReset();
    m_manager.Advance(0.1f);
    EXPECT_EQ(m_manager.GetRenderCount(), 3u);
    m_manager.Advance(0.1f);
    EXPECT_EQ(m_manager.GetRenderCount(), 3u) << "once per reset";
    for (PortraitCacheData* t : {token, again, fresh})
        m_manager.ReleasePortrait(&t);
}

TEST_F(PortraitManagerTest, AViewLeavingDropsItsEntryWhileWidgetTokensStayValid) {
    CFakeView view(9);
    view.model = ReadyModel();
    PortraitCacheData* token = Get(view, 64);
    ASSERT_NE(token, nullptr);
    // One reference is the fixture's from ReadyModel, the other the entry's. Dropping the entry
    // brings the count back to 1.
    EXPECT_EQ(view.model->GetRefCount(), 2) << "the entry holds the model";
    m_manager.OnAvCharacterDestroyed(&view);
    EXPECT_EQ(m_manager.FindEntry(9), nullptr);
    EXPECT_EQ(m_manager.GetReservedCount(), 0u);
    EXPECT_EQ(view.model->GetRefCount(), 1);
    EXPECT_EQ(token->GetRefCount(), 1u) << "only the widget's reference is left";
    // The token's data has no entry any more, and releasing it must still work and null the
    // pointer.
    m_manager.ReleasePortrait(&token);
    EXPECT_EQ(token, nullptr);

    // Two widgets of an agent that left, one letting go; and a waiting
    // agent that left is no longer waited for.
    CFakeView waiting(10);
    PortraitCacheData* first = Get(waiting, 64);
    PortraitCacheData* second = Get(waiting, 64);
    EXPECT_EQ(m_manager.GetPendingCount(), 1u);
    m_manager.OnAvCharacterDestroyed(&waiting);
    m_manager.ReleasePortrait(&first);
    // The data had three references, from the cache and two widgets. The agent's leaving takes one
    // and the first release another.
    EXPECT_EQ(second->GetRefCount(), 1u);
    // The pending count is read after an Advance, so the test does not ask that the list be
    // trimmed at the moment the agent leaves.
    m_manager.Advance(0.1f);
    EXPECT_EQ(m_manager.GetPendingCount(), 0u);
    m_manager.ReleasePortrait(&second);
}

namespace {

// A ready model whose framing points for kind 0 stand at the eye and the
// target: as bones of the skeleton or as attachment points on its root.
std::vector<uint8_t> FramedModelFile(bool asBones, const Vec3& eye, const Vec3& target) {
    const uint64_t eyeToken = PORTRAIT_FRAMING[0][0], targetToken = PORTRAIT_FRAMING[0][1];
    char eyeName[16] = {}, targetName[16] = {};
    TokenToString(eyeToken, eyeName, sizeof(eyeName));
    TokenToString(targetToken, targetName, sizeof(targetName));
    std::vector<const char*> names = {"root", "L:hand"};
    if (asBones)
        names.insert(names.end(), {eyeName, targetName});
    std::vector<Kit::KitBone> bones = ModelTest::NamedBones(names);
    // Bones 0 and 1 are the two fixed names, so 2 is the eye and 3 the target. Without framing
    // bones the list ends at 2 and the loop does nothing.
    for (size_t i = 2; i < bones.size(); ++i) {
        const Vec3& at = i == 2 ? eye : target;
        bones[i].ParentIndex = 0;
        bones[i].LocalTransform.Flags = Kit::KIT_TRANSFORM_HAS_POSITION;
        bones[i].LocalTransform.Position[0] = at.x;
        bones[i].LocalTransform.Position[1] = at.y;
        bones[i].LocalTransform.Position[2] = at.z;
        // Each framing bone is only moved, not turned, under a root at the origin, so its inverse
        // is the negated position: an eye at x 190 gives -190. Both have to change together.
        bones[i].InverseWorld4x4[3][0] = -at.x;
        bones[i].InverseWorld4x4[3][1] = -at.y;
        bones[i].InverseWorld4x4[3][2] = -at.z;
    }
    ModelTest::CQuadMesh quad;
    NModel::CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("framed", "framed skeleton", bones);
    if (!asBones) {
        const uint64_t root = TokenFromStringA("root");
        writer.AddFixedOffset({eyeToken, root, {eye.x, eye.y, eye.z}});
        writer.AddFixedOffset({targetToken, root, {target.x, target.y, target.z}});
    }
    TFArray<uint8_t> out;
    writer.Write(&out);
    return ModelTest::Bytes(out);
}

}  // namespace

// The portrait's camera stands at the model's eye point and looks at its
// target point, found as attachment points or, on rigs that carry them so,
// as bones; the view is its own, whatever view the world left current.
TEST_F(PortraitManagerTest, ThePortraitCameraStandsAtTheModelsEyePointWhateverTheCallersView) {
    const Vec3 eye = {190.0f, 0.0f, -44.0f}, target = {0.0f, 0.0f, -40.0f};
    for (bool asBones : {false, true}) {
        SCOPED_TRACE(asBones ? "bones" : "attachment points");
        m_assets.Put(u"framed.mdl", FramedModelFile(asBones, eye, target));
        NModel::CModel* model = ModelCreate(u"framed.mdl", NModel::MODEL_LOAD_NOW | NModel::MODEL_LOAD_NO_AUTO_PLAY,
                                            0, nullptr, NModel::MODEL_MEM_CATEGORY, 2);
        ASSERT_TRUE(model->IsReady());
        CIGrScene* scene = GrSceneCreate();
        model->SetSharedRenderObject(scene);
        scene->Release();
        m_models.push_back(model);
        CFakeView view(asBones ? 21 : 20);
        view.model = model;
        // The world's camera, far from the model.
        GrTransIdentity(GR_TRANSFORM_VIEW);
        // Serves as a trap: a manager that used the current view would put its camera at y -900
        // and not at the eye point.
        GrTransLookAt(GR_TRANSFORM_VIEW, {0.0f, -900.0f, -300.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
        // The manager's count runs on through both passes, so the check is made against the count
        // before the request.
        const uint32_t renders = m_manager.GetRenderCount();
        PortraitCacheData* token = Get(view, 64);
        ASSERT_NE(token, nullptr);
        EXPECT_EQ(m_manager.GetRenderCount(), renders + 1);
        const CIGrCamera* camera = m_manager.GetCamera();
        ASSERT_TRUE(camera && camera->m_frustum);
        // Point 0 of the frustum is the eye, and points 1 to 4 are its far corners.
        const Vec3 at = GrFrustumGetPoints(camera->m_frustum)[0];
        EXPECT_NEAR(at.x, eye.x, 0.01f);
        EXPECT_NEAR(at.y, eye.y, 0.01f);
        EXPECT_NEAR(at.z, eye.z, 0.01f);
        m_manager.ReleasePortrait(&token);
        // The view lives for one pass of the loop, so its entry is dropped before the view goes
        // out of scope.
        m_manager.OnAvCharacterDestroyed(&view);
    }
}

// A model without framing points is seen where it stands: the eye stands
// 250 before it (its -y) and looks at its origin, wherever in the world it
// stands and whichever way it turns, not at the world's origin.
TEST_F(PortraitManagerTest, AModelWithoutFramingPointsIsFramedWhereItStands) {
    const struct {
        float turn;  // about z, radians
        Vec3 at;
        Vec3 eye;
        Vec3 look;
    } cases[] = {
        {0.0f, {400.0f, 300.0f, -10.0f}, {400.0f, 50.0f, -10.0f}, {0.0f, 1.0f, 0.0f}},
        // A quarter turn takes -y to +x.
        {1.5707964f, {-800.0f, 20.0f, 0.0f}, {-550.0f, 20.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
    };
    AgentId id = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turn);
        NModel::CModel* model = ReadyModel();
        // Three rows of four, with the position in the last column. For a quarter turn the first
        // row is 0, -1, 0, x, so a point at y -1 lands at x +1 from the model's place.
        Mat34 placement = {{std::cos(c.turn), -std::sin(c.turn), 0.0f, c.at.x, std::sin(c.turn), std::cos(c.turn),
                            0.0f, c.at.y, 0.0f, 0.0f, 1.0f, c.at.z}};
        model->SetTransform(&placement);
        CFakeView view(id++);
        view.model = model;
        PortraitCacheData* token = Get(view, 64);
        ASSERT_NE(token, nullptr);
        const CIGrCamera* camera = m_manager.GetCamera();
        ASSERT_TRUE(camera && camera->m_frustum);
        const Vec3* points = GrFrustumGetPoints(camera->m_frustum);
        EXPECT_NEAR(points[0].x, c.eye.x, 0.01f);
        EXPECT_NEAR(points[0].y, c.eye.y, 0.01f);
        EXPECT_NEAR(points[0].z, c.eye.z, 0.01f);
        // The far corners' middle lies along the look.
        Vec3 far = {0.0f, 0.0f, 0.0f};
        // Each corner adds a quarter of itself, so the sum is their middle. Taking the eye from it
        // gives the look without depending on how far away the corners are.
        for (uint32_t i = 1; i < 5; ++i)
            far = {far.x + points[i].x / 4.0f, far.y + points[i].y / 4.0f, far.z + points[i].z / 4.0f};
        Vec3 look = {far.x - points[0].x, far.y - points[0].y, far.z - points[0].z};
        ASSERT_TRUE(MathNormalize(&look, 1e-3f));
        EXPECT_NEAR(look.x, c.look.x, 1e-3f);
        EXPECT_NEAR(look.y, c.look.y, 1e-3f);
        EXPECT_NEAR(look.z, c.look.z, 1e-3f);
        m_manager.ReleasePortrait(&token);
        m_manager.OnAvCharacterDestroyed(&view);
    }
}

// Framing kinds 0 and 1 exist, so 2 is the first refused. The two size cases go over 256 by one
// pixel on one side each, which shows that width and height are both checked.
TEST_F(PortraitManagerTest, RequestsOfNoFramingOrLargerThanTheTargetsAnswerNoTokenAndALine) {
    const struct {
        uint32_t width, height, kind;
        const char* line;
    } cases[] = {
        {64, 64, 2, "no framing 2"},
        {257, 64, 0, "larger than the render targets"},
        {64, 257, 1, "larger than the render targets"},
    };
    CFakeView view(40);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        m_log.Clear();
        // An address that is neither null nor usable shows that the call itself writes null on
        // refusal. It is compared and not followed.
        PortraitCacheData* token = reinterpret_cast<PortraitCacheData*>(1);
        m_manager.GetCharacterPortrait(&token, &view, c.width, c.height, c.kind, 0);
        EXPECT_EQ(token, nullptr);
        EXPECT_EQ(m_log.Count(c.line, LOG_ERROR), 1u);
        EXPECT_EQ(m_manager.GetEntryCount(), 0u);
    }
    // The targets' own size and the last framing are taken.
    PortraitCacheData* whole = nullptr;
    m_manager.GetCharacterPortrait(&whole, &view, 256, 256, 1, 0);
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(whole->large);
    m_manager.ReleasePortrait(&whole);
}

// Reserved rectangles hold their last row and column: a picture one pixel
// wider than the grid keeps the next grid place free of neighbours, and two
// one-pixel pictures do not share their pixel.
TEST_F(PortraitManagerTest, ReservedRectanglesIncludeTheirLastPixel) {
    const struct {
        uint32_t first, second;
        float secondX;
    } cases[] = {{33, 32, 64.0f}, {1, 1, 32.0f}, {32, 32, 32.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        CFakeView a(50), b(51);
        PortraitCacheData* first = Get(a, c.first);
        PortraitCacheData* second = Get(b, c.second);
        ASSERT_TRUE(first && second);
        EXPECT_FLOAT_NEAR(first->rect.x0, 0.0f);
        EXPECT_FLOAT_NEAR(second->rect.x0, c.secondX);
        EXPECT_FLOAT_NEAR(second->rect.y0, 0.0f);
        m_manager.ReleasePortrait(&first);
        m_manager.ReleasePortrait(&second);
        EXPECT_EQ(m_manager.GetReservedCount(), 0u);
        // The next pass uses agents 50 and 51 again with new views, so the entries of this pass
        // must be gone.
        m_manager.Clear();
    }
}

// A request whose model is not ready clears its rectangle at once and lists
// the agent once, whatever the number of its pictures.
TEST_F(PortraitManagerTest, PicturesWaitingForTheirModelAreClearedAndTheirAgentListedOnce) {
    CFakeView view(60);
    rd9::RecordClearLog();
    // Size and framing both differ, so the agent has two pictures. Each is cleared on its own
    // while the agent counts once as pending.
    PortraitCacheData* small = Get(view, 64);
    PortraitCacheData* other = Get(view, 32, 1);
    GrFlushState();
    EXPECT_EQ(rd9::RecordLines("Clear").size(), 2u);
    EXPECT_EQ(m_manager.GetPendingCount(), 1u);
    // One side above the small limit takes the large target.
    PortraitCacheData* wide = nullptr;
    m_manager.GetCharacterPortrait(&wide, &view, 129, 32, 0, 0);
    ASSERT_NE(wide, nullptr);
    EXPECT_TRUE(wide->large);
    for (PortraitCacheData* token : {small, other, wide})
        m_manager.ReleasePortrait(&token);
}

// A picture made for an entry that was running out gives it its full time
// again.
TEST_F(PortraitManagerTest, ANewPictureRestartsItsEntrysTime) {
    CFakeView view(61);
    PortraitCacheData* token = Get(view, 64);
    m_manager.ReleasePortrait(&token);
    m_manager.Advance(50.0f);
    ASSERT_NE(m_manager.FindEntry(61), nullptr);
    token = Get(view, 32);
    m_manager.ReleasePortrait(&token);
    // Without the restart the entry would have had 60 - 50 = 10 seconds left and would be gone
    // now. With it, 60 - 15 = 45 remain.
    m_manager.Advance(15.0f);
    EXPECT_NE(m_manager.FindEntry(61), nullptr);
    // The entry goes once its time is below nothing, not at nothing.
    m_manager.Advance(45.0f);
    EXPECT_NE(m_manager.FindEntry(61), nullptr);
    m_manager.Advance(0.25f);
    EXPECT_EQ(m_manager.FindEntry(61), nullptr);
}
