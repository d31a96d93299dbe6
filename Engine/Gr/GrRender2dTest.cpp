/*
 * Checks the 2D renderer by letting it draw into a driver that only records. Quads collect in an
 * open batch and reach the driver when Flush runs or when a change of state closes the batch, so
 * the number of recorded draws right after a call tells whether that call broke the batch. The
 * fixture installs the recorder and a texture device as globals, builds one material and one
 * renderer, and undoes this after each test. Shader constants do not pass through the recorder;
 * the tests read them back from the Dx9 layer.
 */
#include "Engine/Gr/GrRender2d.h"

#include "Engine/Gr/Dx9/Dx9.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/Dx9/Dx9Ui.h"
#include "Engine/Gr/GrAmatTestSupport.h"
#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrTexTestSupport.h"
#include "Engine/Gr/GrTransform.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Records the two-dimensional calls of the driver interface.
class CRecordingDdi final : public CGrDdiNull {
public:
    // One DrawUi call, copied by value so that a test can still inspect it after the renderer has
    // gone on to other batches.
    struct Draw {
        uint32_t fvf;
        uint32_t vertexCount;
        uint32_t indexCount;
        uint64_t key;
        // Element 3 of the transform, the x translation: a view transform starting {1, 0, 0, 7} is
        // recorded as 7.
        float translateX;
        std::vector<uint8_t> vertices;
        uint32_t collageId;
        uint32_t shaderId;
        uint32_t drawFlags;
        // How many viewport changes came before this draw. Draws and viewports are kept in
        // separate vectors, and this count is what relates their order.
        size_t viewportsBefore;
    };
    struct Buffered {
        uint32_t geosetId;
        uint64_t key;
        float translateX;
        uint32_t shaderId;
        uint32_t collageId;
        uint32_t drawFlags;
    };
    std::vector<Draw> draws;
    std::vector<Buffered> buffered;
    // The answer to GetViewport. SetViewportNow does not write it, so a test that wants the
    // renderer to read another viewport must change it by hand.
    float viewport[4] = {0, 0, 1, 1};
    std::vector<std::vector<float>> viewportsSet;
    uint32_t transforms = 0;

    uint32_t DrawUi(const void* a) override {
        const auto* args = static_cast<const GrDdiDrawUiArgs*>(a);
        // The vertex size follows from the format: 12 quad vertices copy 12 * 44 = 528 bytes, 4
        // text vertices 4 * 20 = 80. The 44 must stay equal to the size of Render2dVertex, because
        // Vertex() steps through the copied bytes in that type.
        const uint32_t stride = args->fvf == RENDER2D_FVF ? 44 : 20;
        const uint8_t* v = static_cast<const uint8_t*>(args->vertices);
        draws.push_back({args->fvf, args->vertexCount, args->indexCount, *args->effectKey, args->transform[3],
                         std::vector<uint8_t>(v, v + stride * args->vertexCount), args->collageId,
                         args->shaderId, args->drawFlags, viewportsSet.size()});
        return 0;
    }
    // Geoset draws go to a list of their own, so draws.size() counts only quad batches and text
    // pages.
    uint32_t DrawUiBuffered(const void* a) override {
        const auto* args = static_cast<const GrDdiDrawUiBufferedArgs*>(a);
        buffered.push_back({args->geosetId, *args->effectKey, args->transform[3], args->shaderId, args->collageId,
                            args->drawFlags});
        return 0;
    }
    void GetViewport(float rect[4]) override {
        for (int i = 0; i < 4; ++i)
            rect[i] = viewport[i];
    }
    // Copies both matrices whole, so neither pointer may be null even when Begin was called
    // without matrices.
    void SetUiTransform(const float (*view)[4], const float (*projection)[4]) override {
        ++transforms;
        std::memcpy(uiView.m, view, sizeof(uiView.m));
        std::memcpy(uiProjection.m, projection, sizeof(uiProjection.m));
    }
    Mat44 uiView{}, uiProjection{};
    // Only appends the four floats; the viewport that GetViewport reports stays as it was.
    void SetViewportNow(const float rect[4]) override { viewportsSet.push_back({rect, rect + 4}); }

};

// Holds what every test shares: the recorder, one ready texture, a material made from it and a
// renderer. Each test gets a new instance, so batches and recorded draws do not carry over.
class GrRender2dTest : public testing::Test {
protected:
    void SetUp() override {
        // Glyph pages live on a device.
        ASSERT_NE(nullptr, m_grDevice.Get());
        // The current texture device is remembered before it is replaced, so that TearDown can put
        // it back for other tests.
        m_texDevice = GrTexGetDevice();
        GrTexSetDevice(Dx9GetTexDevice());
        // The recorder is installed before the renderer is created, so what the renderer sends in
        // these tests ends up in it.
        GrRender2dSetDdi(&m_ddi);
        m_texture = GrTest::NewReadyTexture(&m_device);
        AmatTest::Material m;
        const std::vector<uint8_t> bytes = AmatTest::Write(m);
        m_material = GrMaterialCreate(uint32_t(bytes.size()), bytes.data(), 1, &m_texture, 0, 0);
        m_render = GrRender2dCreate();
    }
    // The renderer goes first because it can still hold a reference to the material of a batch
    // that was never drawn.
    void TearDown() override {
        m_render->Release();
        m_material->Release();
        m_texture->Release();
        // m_ddi is a member of this fixture, so the global pointer to it must be cleared before
        // the fixture is destroyed.
        GrRender2dSetDdi(nullptr);
        GrTexSetDevice(m_texDevice);
    }
    // Views the copied bytes as quad vertices. The draw must have RENDER2D_FVF and i must be below
    // its vertexCount; text draws have another stride.
    const Render2dVertex* Vertex(size_t draw, size_t i) const {
        return reinterpret_cast<const Render2dVertex*>(m_ddi.draws[draw].vertices.data()) + i;
    }
    CGrTestDevice m_grDevice;
    IGrTexDevice* m_texDevice = nullptr;
    CRecordingDdi m_ddi;
    // Only its address is used here, as the device argument for new textures.
    int m_device = 0;
    CIGrTexture* m_texture = nullptr;
    CIGrMaterial* m_material = nullptr;
    IGrRender2d* m_render = nullptr;
    // Two rows of four floats, giving x' = m[0]*x + m[1]*y + m[3] and y' = m[4]*x + m[5]*y + m[7]
    // for a flat point.
    const float m_identity[8] = {1, 0, 0, 0, 0, 1, 0, 0};
};

}  // namespace

TEST_F(GrRender2dTest, QuadsBatchIntoOneDrawAndStayAxisAlignedUnderRotation) {
    // The last two arguments are the low and high halves of the 64-bit key.
    m_render->SetMaterial(m_material, 0x2CC22, 0);
    // A quarter turn with a translation: only the two corners are transformed.
    const float rotate[8] = {0, -1, 0, 10, 1, 0, 0, 20};
    // The corner (2, 1) goes to x = 0*2 - 1*1 + 10 = 9 and y = 1*2 + 0*1 + 20 = 22. The other two
    // vertices are not transformed but mixed from the results: v[1] takes x from A and y from B,
    // v[2] the reverse.
    m_render->DrawQuad({0, 0, 2, 1}, rotate, 0, nullptr);
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);
    // The same material and key again keeps the batch.
    m_render->SetMaterial(m_material, 0x2CC22, 0);
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);
    EXPECT_TRUE(m_ddi.draws.empty());
    m_render->Flush();
    ASSERT_EQ(m_ddi.draws.size(), 1u);
    EXPECT_EQ(m_ddi.draws[0].fvf, RENDER2D_FVF);
    // Three quads in one batch: 3 * 4 vertices and 3 * 6 indices.
    EXPECT_EQ(m_ddi.draws[0].vertexCount, 12u);
    EXPECT_EQ(m_ddi.draws[0].indexCount, 18u);
    const Render2dVertex* v = Vertex(0, 0);
    // A = T(0, 0) = (10, 20), B = T(2, 1) = (9, 22).
    EXPECT_FLOAT_NEAR(v[0].x, 10);
    EXPECT_FLOAT_NEAR(v[0].y, 20);
    EXPECT_FLOAT_NEAR(v[1].x, 10);
    EXPECT_FLOAT_NEAR(v[1].y, 22);
    EXPECT_FLOAT_NEAR(v[2].x, 9);
    EXPECT_FLOAT_NEAR(v[2].y, 20);
    EXPECT_FLOAT_NEAR(v[3].x, 9);
    EXPECT_FLOAT_NEAR(v[3].y, 22);
    // Without rectangles every set is (0, 0, 1, 1): V0 = (u0, V1).
    EXPECT_FLOAT_NEAR(v[0].uv[2][1], 1.0f);
}

TEST_F(GrRender2dTest, BeginDropsPendingVerticesAndRectanglesFeedTheFirstSets) {
    m_render->SetMaterial(m_material, 0x2CC22, 0);
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);
    const Mat44 identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    // Begin throws the waiting quad away instead of drawing it, so the Flush after it finds
    // nothing. It also hands the matrices to the driver, which is the one transform counted below.
    m_render->Begin(&identity, &identity);
    m_render->Flush();
    EXPECT_TRUE(m_ddi.draws.empty());
    EXPECT_EQ(m_ddi.transforms, 1u);
    m_render->SetMaterial(m_material, 0x2CC22, 0);
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);  // switches to the material
    const RectF rect{0.25f, 0.5f, 0.75f, 1.0f};
    // The new texture closes the open batch, so the quad above becomes draw 0 and the quad after
    // this call draw 1.
    m_render->SetTextures(1, &m_texture, &rect);
    // A 2x4 transform that halves u and v. Only eight of the twelve floats are given; the rest are
    // zero.
    const float half[12] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0};
    const float* sets[1] = {half};
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 1, sets);
    m_render->Flush();
    ASSERT_EQ(m_ddi.draws.size(), 2u);
    const Render2dVertex* v = Vertex(1, 0);
    // Vertex 2 is (u1, V1). In set 0 the rectangle comes first and the transform after it: (0.75,
    // 1.0) becomes (0.375, 0.5). Sets 1 to 3 got neither and keep the full range from 0 to 1.
    EXPECT_FLOAT_NEAR(v[2].uv[0][0], 0.75f * 0.5f);
    EXPECT_FLOAT_NEAR(v[2].uv[0][1], 1.0f * 0.5f);
    EXPECT_FLOAT_NEAR(v[2].uv[1][0], 1.0f);
    EXPECT_FLOAT_NEAR(v[1].uv[3][1], 0.0f);
}

TEST_F(GrRender2dTest, TextsDrawTheirPagesAtThePositionAndViewportsNest) {
    CIGrFont* font = GrFontCreateBuiltIn();
    const std::u16string text = u"UI text";
    const uint32_t id = m_render->CreateText({font, reinterpret_cast<const wchar*>(text.c_str()), 0, 0xFFFFFFFF,
                                              21.0f, {-1e6f, -1e6f, 1e6f, 1e6f}, uint32_t(text.size())});
    // This text is never drawn and serves only to be destroyed below. Its length of 2 is shorter
    // than the string behind it.
    const uint32_t unused = m_render->CreateText({font, reinterpret_cast<const wchar*>(text.c_str()), 0,
                                                  0xFFFFFFFF, 21.0f, {0, 0, 1, 1}, 2});
    // The texts are drawn after this release, so they must keep whatever they need of the font
    // themselves.
    font->Release();
    m_render->SetMaterial(m_material, 0x2CC22, 0);
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);
    // The text takes the current material for its state, which draws the open batch first.
    m_render->DrawText(id, 5.0f, 7.0f);
    ASSERT_EQ(m_ddi.draws.size(), 2u);
    EXPECT_EQ(m_ddi.draws[0].fvf, RENDER2D_FVF);
    EXPECT_EQ(m_ddi.draws[1].fvf, FONT_TEXT_FVF);
    // The whole string arrives as a single quad of four vertices. Its position is not in the
    // vertices but in the transform, as the translateX check shows.
    EXPECT_EQ(m_ddi.draws[1].vertexCount, 4u);
    EXPECT_EQ(m_ddi.draws[1].key, RENDER2D_DEFAULT_KEY);
    EXPECT_FLOAT_NEAR(m_ddi.draws[1].translateX, 5.0f);
    m_render->DrawText(id, 1.0f, 1.0f);  // pages are kept
    EXPECT_EQ(m_ddi.draws.size(), 3u);
    m_render->DestroyText(unused);
    m_render->DestroyText(12345);  // not registered: ignored
    // Gives the saved viewport a value that can be recognized when it is restored; PushViewport
    // reads it through GetViewport.
    m_ddi.viewport[2] = 0.5f;
    // Each viewport change draws the open batch under the viewport it was made for.
    const auto drawQuad = [&] {
        m_render->SetMaterial(m_material, 0x2CC22, 0);
        m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);
    };
    drawQuad();
    // Pushing closes the batch but sets no viewport: the draw count rises from 3 to 4 while
    // viewportsSet stays empty.
    m_render->PushViewport();
    ASSERT_EQ(m_ddi.draws.size(), 4u);
    drawQuad();
    m_render->SetViewport({0, 0, 0.25f, 0.25f});
    ASSERT_EQ(m_ddi.draws.size(), 5u);
    // The quad was drawn before the new viewport was set, so it counts 0 earlier changes. The quad
    // after it counts 1, because it is drawn under the quarter viewport before the pop restores
    // the old one.
    EXPECT_EQ(m_ddi.draws[4].viewportsBefore, 0u);
    drawQuad();
    m_render->PopViewport();
    ASSERT_EQ(m_ddi.draws.size(), 6u);
    EXPECT_EQ(m_ddi.draws[5].viewportsBefore, 1u);
    // One entry from SetViewport and one from PopViewport, the latter with the 0.5 that was saved
    // by the push.
    ASSERT_EQ(m_ddi.viewportsSet.size(), 2u);
    EXPECT_FLOAT_NEAR(m_ddi.viewportsSet[1][2], 0.5f);
    // Nested pushes come back in reverse order.
    m_render->PushViewport();
    // Changed between the pushes so that the two saved viewports differ: 0.5 is saved first and
    // 0.75 second, and the pops must return 0.75 and then 0.5.
    m_ddi.viewport[2] = 0.75f;
    m_render->PushViewport();
    m_render->PopViewport();
    m_render->PopViewport();
    ASSERT_EQ(m_ddi.viewportsSet.size(), 4u);
    EXPECT_FLOAT_NEAR(m_ddi.viewportsSet[2][2], 0.75f);
    EXPECT_FLOAT_NEAR(m_ddi.viewportsSet[3][2], 0.5f);
}

// Constants equal to the batch's keep it open; registered texture ids bring
// their rectangles; the batch's constants are set before it draws.
TEST_F(GrRender2dTest, ConstantsAndTextureIdsJoinTheNextBatch) {
    const Render2dConstant c = {0x5A5A0001, {1, 2, 3, 4}};
    m_render->SetMaterial(m_material, 0x2CC22, 0);
    m_render->SetShaderConstants(1, &c);
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);
    // The same id with the same values does not count as a change, so both quads share one draw of
    // 2 * 4 = 8 vertices.
    m_render->SetShaderConstants(1, &c);
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);
    m_render->Flush();
    ASSERT_EQ(m_ddi.draws.size(), 1u);
    EXPECT_EQ(m_ddi.draws[0].vertexCount, 8u);
    float value[4] = {};
    // The constant is read back from the Dx9 layer after the Flush, which is when the batch sends
    // its constants.
    ASSERT_TRUE(Dx9GetGlobalConstant(c.id, value));
    EXPECT_FLOAT_NEAR(value[3], 4.0f);

    const uint32_t refs = m_texture->GetRefCount();
    // A registered id holds one reference to its texture until it is destroyed.
    const uint32_t id = m_render->CreateTextureId(m_texture, {0.5f, 0.25f, 1.0f, 0.75f});
    EXPECT_EQ(m_texture->GetRefCount(), refs + 1);
    m_render->SetMaterial(m_material, 0x2CC22, 0);
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);
    // Setting the id breaks the batch like SetTextures does: the quad before it becomes draw 1 and
    // the quad after it draw 2.
    m_render->SetTextureIds(1, &id);
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);
    m_render->Flush();
    ASSERT_EQ(m_ddi.draws.size(), 3u);
    // V0 = (u0, V1), V3 = (u1, V0) of the registered rectangle.
    const Render2dVertex* v = Vertex(2, 0);
    EXPECT_FLOAT_NEAR(v[0].uv[0][0], 0.5f);
    EXPECT_FLOAT_NEAR(v[0].uv[0][1], 0.75f);
    EXPECT_FLOAT_NEAR(v[3].uv[0][0], 1.0f);
    EXPECT_FLOAT_NEAR(v[3].uv[0][1], 0.25f);
    m_render->DestroyTextureId(id);
    m_render->DestroyTextureId(id);  // no longer registered: ignored
    // Returns to the starting count only if the second destroy released nothing and the drawn
    // batch kept no reference to the texture.
    EXPECT_EQ(m_texture->GetRefCount(), refs);
}

// A batch without a material, or a material without vertices, draws nothing
// but is emptied all the same; a drawn batch lets its material go.
TEST_F(GrRender2dTest, ABatchDrawsOnlyWithAMaterialAndVerticesAndIsEmptiedEitherWay) {
    // No material has been set yet. The Flush must discard this quad, or it would turn up in the
    // next draw and make 8 vertices instead of 4.
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);
    m_render->Flush();
    EXPECT_TRUE(m_ddi.draws.empty());
    const uint32_t refs = m_material->GetRefCount();
    m_render->SetMaterial(m_material, 0x2CC22, 0);
    // The renderer takes its reference as soon as the material is set, not when the batch draws.
    EXPECT_EQ(m_material->GetRefCount(), refs + 1);
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);
    m_render->Flush();
    ASSERT_EQ(m_ddi.draws.size(), 1u);
    // The quad drawn without a material is gone with its batch.
    EXPECT_EQ(m_ddi.draws[0].vertexCount, 4u);
    GrMaterialDrawInfo info;
    GrMaterialGetDrawInfo(m_material, &info);
    EXPECT_EQ(m_ddi.draws[0].shaderId, info.shaderId);
    EXPECT_EQ(m_ddi.draws[0].collageId, info.collageId);
    EXPECT_EQ(m_ddi.draws[0].drawFlags, 0u);
    EXPECT_EQ(m_material->GetRefCount(), refs);
    // The batch is already empty, so a second Flush adds no draw.
    m_render->Flush();
    EXPECT_EQ(m_ddi.draws.size(), 1u);
    // A material set for the next batch and replaced before it draws is let go.
    AmatTest::Material other;
    const std::vector<uint8_t> bytes = AmatTest::Write(other);
    CIGrTexture* texture = GrTest::NewReadyTexture(&m_device);
    CIGrMaterial* second = GrMaterialCreate(uint32_t(bytes.size()), bytes.data(), 1, &texture, 0, 0);
    texture->Release();
    ASSERT_NE(second, nullptr);
    // If both were the same object, replacing one by the other would leave the count unchanged and
    // the check below would prove nothing.
    ASSERT_NE(second, m_material);
    m_render->SetMaterial(m_material, 0x2CC22, 0);
    // No quad lies between the two calls, so the first material is dropped without a draw and its
    // reference is returned.
    m_render->SetMaterial(second, 0x2CC22, 0);
    EXPECT_EQ(m_material->GetRefCount(), refs);
    m_render->Flush();
    second->Release();
}

// A new key alone starts a new batch; textures set in the middle of a batch
// draw it first and keep its material and key for the quads after them.
TEST_F(GrRender2dTest, KeysAndTexturesBreakTheBatchAndCarryItsMaterial) {
    // The keys differ only in their high halves, 5 and 6, so a comparison of the low half alone
    // would wrongly join the two quads.
    const uint64_t first = 0x0000000500001234ull, second = 0x0000000600001234ull;
    m_render->SetMaterial(m_material, uint32_t(first), uint32_t(first >> 32));
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);
    m_render->SetMaterial(m_material, uint32_t(second), uint32_t(second >> 32));
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);
    ASSERT_EQ(m_ddi.draws.size(), 1u);
    EXPECT_EQ(m_ddi.draws[0].key, first);
    CIGrTexture* other = GrTest::NewReadyTexture(&m_device);
    // Draws the waiting quad at once, under the key second. The textures apply only to the quads
    // that follow.
    m_render->SetTextures(1, &other, nullptr);
    ASSERT_EQ(m_ddi.draws.size(), 2u);
    EXPECT_EQ(m_ddi.draws[1].key, second);
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);
    m_render->Flush();
    ASSERT_EQ(m_ddi.draws.size(), 3u);
    EXPECT_EQ(m_ddi.draws[2].key, second);
    EXPECT_EQ(m_ddi.draws[2].vertexCount, 4u);
    // The other texture gives the batch another collage, although the material and key are the
    // same.
    EXPECT_NE(m_ddi.draws[2].collageId, m_ddi.draws[1].collageId);
    // Textures set after a new key go with the pending key; four sets may
    // each bring a rectangle.
    const uint64_t third = 0x0000000700001234ull;
    m_render->SetMaterial(m_material, uint32_t(first), uint32_t(first >> 32));
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);
    m_render->SetMaterial(m_material, uint32_t(third), uint32_t(third >> 32));
    CIGrTexture* four[4] = {m_texture, other, m_texture, other};
    const RectF rects[4] = {{0, 0, 1, 1}, {0, 0, 0.5f, 0.5f}, {0.5f, 0.5f, 1, 1}, {0.25f, 0, 0.75f, 1}};
    // Here the open batch has the key first while third is already waiting for the next one. The
    // open batch must go out with its own key, and the new textures must join the waiting state.
    m_render->SetTextures(4, four, rects);
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);
    m_render->Flush();
    ASSERT_EQ(m_ddi.draws.size(), 5u);
    EXPECT_EQ(m_ddi.draws[3].key, first);
    EXPECT_EQ(m_ddi.draws[4].key, third);
    const Render2dVertex* v = Vertex(4, 0);
    // Vertex 3 takes u1 of the fourth rectangle, 0.75, and vertex 0 takes V1 of the second, 0.5.
    // The sets are therefore matched to the rectangles by index.
    EXPECT_FLOAT_NEAR(v[3].uv[3][0], 0.75f);
    EXPECT_FLOAT_NEAR(v[0].uv[1][1], 0.5f);
    // With no material set for the next batch, the textures take the current one.
    m_render->SetMaterial(m_material, 0x2CC22, 0);
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);
    // This leaves a waiting state that has a key but no material. SetTextures then falls back to
    // the material of the open batch, and the resulting draw does not carry the key 1 given here.
    m_render->SetMaterial(nullptr, 1, 0);
    m_render->SetTextures(1, &other, nullptr);
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);
    m_render->Flush();
    ASSERT_EQ(m_ddi.draws.size(), 7u);
    EXPECT_EQ(m_ddi.draws[6].key, RENDER2D_DEFAULT_KEY);
    other->Release();
}

// A geoset draws at once with the state's key, after the open batch, through
// the view transform while one is set.
TEST_F(GrRender2dTest, GeosetsDrawAtOnceThroughTheViewTransform) {
    const float vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint16_t indices[3] = {0, 1, 2};
    // A second geoset, so that the one drawn has an id other than 0.
    CIGrGeoset* first = GrGeosetCreateDefault(3, GR_FVF_POSITION, vertices, 3, indices);
    CIGrGeoset* geoset = GrGeosetCreateDefault(3, GR_FVF_POSITION, vertices, 3, indices);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, geoset);
    uint32_t geosetId = 0, bufferId = 0;
    GrGeosetGetIds(geoset, &geosetId, &bufferId);
    const uint64_t key = 0x000000070002CC22ull;
    // Without a material nothing is drawn.
    m_render->DrawGeoset(geoset);
    EXPECT_TRUE(m_ddi.buffered.empty());
    m_render->SetMaterial(m_material, 0x2CC22, 0);
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);
    // The new key is only waiting when DrawGeoset is called. The call must first send the open
    // quad and then use this waiting key for the geoset.
    m_render->SetMaterial(m_material, uint32_t(key), uint32_t(key >> 32));
    const Render2dConstant c = {0x5A5A0003, {9, 10, 11, 12}};
    m_render->SetShaderConstants(1, &c);
    m_render->DrawGeoset(geoset);
    // The state's constants are set for the geoset.
    float value[4] = {};
    ASSERT_TRUE(Dx9GetGlobalConstant(c.id, value));
    EXPECT_FLOAT_NEAR(value[2], 11.0f);
    ASSERT_EQ(m_ddi.draws.size(), 1u);
    ASSERT_EQ(m_ddi.buffered.size(), 1u);
    // An id of 0 would also match a field that was never filled in, so the comparison below needs
    // another value.
    ASSERT_NE(geosetId, 0u);
    EXPECT_EQ(m_ddi.buffered[0].geosetId, geosetId);
    GrMaterialDrawInfo info;
    GrMaterialGetDrawInfo(m_material, &info);
    EXPECT_EQ(m_ddi.buffered[0].shaderId, info.shaderId);
    EXPECT_EQ(m_ddi.buffered[0].collageId, info.collageId);
    EXPECT_EQ(m_ddi.buffered[0].drawFlags, 0u);
    EXPECT_EQ(m_ddi.buffered[0].key, key);
    EXPECT_FLOAT_NEAR(m_ddi.buffered[0].translateX, 0.0f);
    // The translation of 7 in x shows up in the next geoset draw and is gone again after
    // ClearViewTransform.
    m_render->SetViewTransform(Mat34{{1, 0, 0, 7, 0, 1, 0, 0, 0, 0, 1, 0}});
    m_render->DrawGeoset(geoset);
    m_render->ClearViewTransform();
    m_render->DrawGeoset(geoset);
    ASSERT_EQ(m_ddi.buffered.size(), 3u);
    EXPECT_FLOAT_NEAR(m_ddi.buffered[1].translateX, 7.0f);
    EXPECT_FLOAT_NEAR(m_ddi.buffered[2].translateX, 0.0f);
    m_render->Flush();
    geoset->Release();
    first->Release();
}

// Begin hands the device the matrices it is given, or without them the
// current view and projection transforms.
TEST_F(GrRender2dTest, BeginSetsTheGivenMatricesOrTheCurrentTransforms) {
    // The transform stacks are global. Pushing first lets the test overwrite both tops and remove
    // them again with the pops below.
    GrTransPush(GR_TRANSFORM_VIEW);
    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransIdentity(GR_TRANSFORM_VIEW);
    GrTransTranslate(GR_TRANSFORM_VIEW, Vec3{5, 6, 7});
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    GrTransOrtho(GR_TRANSFORM_PROJECTION, RectF{0, 0, 2, 4}, 1, 10);
    Mat44 view, projection;
    // The expected matrices are taken while the test's transforms are still on top, as they must
    // be for Begin too.
    GrTransGetMatrix4x4(&view, &projection);
    m_render->Begin(nullptr, nullptr);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    // Comes after the pops because a failed ASSERT leaves the test at once and would otherwise
    // leave the stacks pushed.
    ASSERT_EQ(m_ddi.transforms, 1u);
    for (int k = 0; k < 16; ++k) {
        EXPECT_FLOAT_NEAR(m_ddi.uiView.m[k], view.m[k]) << k;
        EXPECT_FLOAT_NEAR(m_ddi.uiProjection.m[k], projection.m[k]) << k;
    }
    // The translation is there, not an identity.
    EXPECT_FLOAT_NEAR(m_ddi.uiView.m[12], 5.0f);
    const Mat44 a{{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}};
    const Mat44 b{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 8, 9, 10, 1}};
    m_render->Begin(&a, &b);
    // The checked elements differ between the two matrices (3 against 1, and 9 against 0), so
    // swapped arguments would be noticed.
    EXPECT_FLOAT_NEAR(m_ddi.uiView.m[5], 3.0f);
    EXPECT_FLOAT_NEAR(m_ddi.uiProjection.m[13], 9.0f);
}

// New constants alone start a new batch that keeps the current material and
// key, and they are set before that batch draws.
TEST_F(GrRender2dTest, NewConstantsBreakTheBatchAndKeepItsMaterial) {
    const uint64_t key = 0x000000030002CC22ull;
    m_render->SetMaterial(m_material, uint32_t(key), uint32_t(key >> 32));
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);
    const Render2dConstant c = {0x5A5A0002, {5, 6, 7, 8}};
    // Closes the batch after the first quad. The same material and key set again do not split it
    // further, so the draws have 4 and 8 vertices.
    m_render->SetShaderConstants(1, &c);
    m_render->SetMaterial(m_material, uint32_t(key), uint32_t(key >> 32));
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);
    m_render->Flush();
    ASSERT_EQ(m_ddi.draws.size(), 2u);
    EXPECT_EQ(m_ddi.draws[0].vertexCount, 4u);
    EXPECT_EQ(m_ddi.draws[1].vertexCount, 8u);
    EXPECT_EQ(m_ddi.draws[1].key, key);
    float value[4] = {};
    ASSERT_TRUE(Dx9GetGlobalConstant(c.id, value));
    EXPECT_FLOAT_NEAR(value[1], 6.0f);
    // A material and key already set for the next batch stay.
    const uint64_t next = 0x000000040002CC22ull;
    m_render->SetMaterial(m_material, uint32_t(key), uint32_t(key >> 32));
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);
    m_render->SetMaterial(m_material, uint32_t(next), uint32_t(next >> 32));
    const Render2dConstant d = {0x5A5A0002, {1, 1, 1, 1}};
    // The constants must be added to the state that is already waiting. Starting again from the
    // current batch would lose the key next.
    m_render->SetShaderConstants(1, &d);
    m_render->DrawQuad({0, 0, 1, 1}, m_identity, 0, nullptr);
    m_render->Flush();
    ASSERT_EQ(m_ddi.draws.size(), 4u);
    EXPECT_EQ(m_ddi.draws[3].key, next);
}

// Misuse stops with the named assertion.
TEST_F(GrRender2dTest, MisuseStopsWithItsAssertion) {
    const Mat44 identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    const uint32_t unknown = 0xFFFFFFF0u;
    // Begin takes both matrices or neither.
    EXPECT_DEATH(m_render->Begin(&identity, nullptr), "view == NULL");
    EXPECT_DEATH(m_render->PopViewport(), "m_viewportStack.Count");
    EXPECT_DEATH(m_render->SetTextures(1, &m_texture, nullptr), "m_states\\[m_stateIndex\\].material");
    // The material is checked before the id is looked up. The same call further down, with a
    // material set, stops at the missing entry instead.
    EXPECT_DEATH(m_render->DrawText(unknown, 0, 0), "stateCurrent.material");
    // A waiting state without a material, with no earlier material to fall back on, leads
    // SetTextures to a different assertion than having no state at all.
    m_render->SetMaterial(nullptr, 1, 0);
    EXPECT_DEATH(m_render->SetTextures(1, &m_texture, nullptr), "stateCurrent.material != NULL \\|\\| !m_stateFlush");
    m_render->SetMaterial(m_material, 0x2CC22, 0);
    // Four sets of texture coordinates are the limit, so 5 is the first count that is refused,
    // here and for the rectangles below.
    EXPECT_DEATH(m_render->DrawQuad({0, 0, 1, 1}, m_identity, 5, nullptr), "texCoordCount <= Vertex::TexCoords");
    CIGrTexture* five[5] = {m_texture, m_texture, m_texture, m_texture, m_texture};
    const RectF rects[5] = {};
    EXPECT_DEATH(m_render->SetTextures(5, five, rects), "state.rects.Count\\(\\) <= Vertex::TexCoords");
    // Using an unknown id is an error, whereas destroying one is ignored.
    EXPECT_DEATH(m_render->SetTextureIds(1, &unknown), "entry != NULL");
    EXPECT_DEATH(m_render->DrawText(unknown, 0, 0), "entry != NULL");
    m_render->Flush();
}
