// The shadow window's texture on the OpenGL device (headless through SDL's
// offscreen driver): pages decoded on the workers into the locked texture,
// read back after the unlock, and the frame's update with its near pass.

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dx9/Dx9.h"
#include "Engine/Gr/Dx9/Dx9Tex.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Map/Format/MapObjectLayouts.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapTestSupport.h"
#include "Engine/Map/Shadow/MapShadow.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Engine/PostProc/PostProcTargets.h"
#include "Services/Compress/CmpCompress.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace NMap {
namespace {

[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

constexpr uint32_t W = 64;
constexpr uint32_t H = 48;

// A tile of its own: mode 1 with values that differ per tile and texel,
// or a constant one.
ShadowTile Tile(uint32_t index) {
    if (index % 3 == 2) {
        ShadowTile tile{SHADOW_TILE_CONSTANT, std::vector<uint8_t>(4)};
        const float d = 50.0f + index;
        memcpy(tile.bytes.data(), &d, 4);
        return tile;
    }
    std::vector<uint8_t> raw(SHADOW_TILE_PACKED_BYTES);
    const float lo = static_cast<float>(index), hi = lo + 10;
    memcpy(raw.data(), &lo, 4);
    memcpy(raw.data() + 4, &hi, 4);
    for (uint32_t i = 0; i < SHADOW_TILE_TEXELS; ++i) {
        const uint16_t q = static_cast<uint16_t>(i * 13u + index * 977u);
        memcpy(raw.data() + 8 + 2 * i, &q, 2);
    }
    std::vector<uint8_t> packed(raw.size());
    uint32_t bytes = 0;
    CmpCompress(packed.data(), &bytes, raw.data(), static_cast<uint32_t>(raw.size()), nullptr, 0, 0, nullptr);
    packed.resize(bytes);
    return ShadowTile{SHADOW_TILE_PACKED, packed};
}

class ShadowGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_device.Create(W, H)) << "no OpenGL 3.3 through SDL's video driver";
        ShadowSetPref(2, 2);
        ShadowSetPref(3, 0);
    }
    void TearDown() override {
        ShadowSetPref(2, 0);
        ShadowSetPref(3, 0);
        m_device.Release();
    }

    // A shadow of width x height texels with its own tiles, a straight-down
    // projection over the map square (0, 0)-(width, height).
    CShadow* Load(uint32_t width, uint32_t height) {
        const uint32_t tilesX = (width + 63) / 64, tilesY = (height + 63) / 64;
        std::vector<ShadowTile> tiles;
        for (uint32_t i = 0; i < tilesX * tilesY; ++i)
            tiles.push_back(Tile(i));
        std::vector<std::vector<uint8_t>> bytes;
        std::vector<MapShadowTileData> records;
        for (const ShadowTile& t : tiles)
            bytes.push_back(t.bytes);
        for (size_t i = 0; i < tiles.size(); ++i)
            records.push_back({tiles[i].mode, {static_cast<uint32_t>(bytes[i].size()), bytes[i].data()}});
        MapShadowData root{};
        root.shadowDims[0] = width;
        root.shadowDims[1] = height;
        root.tileDims[0] = root.tileDims[1] = 64;
        root.tiles = {static_cast<uint32_t>(records.size()), records.data()};
        // World x, y in texels onto -1..1 (y flipped by the texel rule).
        root.worldToShadow[0] = 2.0f / width;
        root.worldToShadow[5] = -2.0f / height;
        root.worldToShadow[10] = 0.001f;
        root.worldToShadow[12] = -1;
        root.worldToShadow[13] = 1;
        root.worldToShadow[15] = 1;
        root.s = {0, static_cast<float>(width)};
        root.t = {0, static_cast<float>(height)};
        root.u = {0, 1000};
        root.shadowEye = {0, 0, -500};
        root.shadowDir = {0, 0, 1};
        root.shadowUp = {0, -1, 0};
        const MapTest::Bytes file = MapTest::WriteMapFile(
            MapTest::FileType("mapc"), {{MAP_CHUNK_SHADOW, MAP_SHADOW_CHUNK_VERSION, Layout::PackMapShadowV1, &root}});
        NPackFile::CPackFile* pf = MapTest::Parse(file);
        auto* shadow = new CShadow(nullptr);
        shadow->UpdateQuality();
        EXPECT_TRUE(shadow->Import(pf));
        pf->Release();
        return shadow;
    }

    // Every texture page holds the filtered tile of the image page the
    // window's ring puts there (zero outside the tile grid).
    void ExpectWindowShown(CShadow* shadow) {
        CIGrTexture* texture = shadow->GetTexture();
        ASSERT_NE(texture, nullptr);
        const uint32_t size = shadow->GetWindowSize();
        std::vector<float> texels(size * size * 2);
        ASSERT_TRUE(GrTexGetDevice()->ReadLevel(GrTextureGetDeviceTexture(texture), 0, GR_FORMAT_RG_3232F,
                                                reinterpret_cast<uint8_t*>(texels.data())));
        const CShadowWindow* window = shadow->GetWindow();
        const uint32_t n = window->Pages();
        const Vec2 ring = window->RingFraction();
        const uint32_t ringX = static_cast<uint32_t>(ring.x * n + 0.5f), ringY = static_cast<uint32_t>(ring.y * n + 0.5f);
        std::vector<float> page(2 * SHADOW_TILE_TEXELS);
        for (uint32_t ty = 0; ty < n; ++ty) {
            for (uint32_t tx = 0; tx < n; ++tx) {
                const uint32_t px = window->OriginX() + (tx + n - ringX) % n;
                const uint32_t py = window->OriginY() + (ty + n - ringY) % n;
                shadow->FillPage(px, py, page.data());
                uint32_t wrong = 0;
                for (uint32_t y = 0; y < 64; ++y)
                    for (uint32_t x = 0; x < 128; ++x)
                        wrong += texels[(ty * 64 + y) * size * 2 + tx * 128 + x] != page[y * 128 + x];
                ASSERT_EQ(wrong, 0u) << "texture page " << tx << "," << ty << " image page " << px << "," << py;
            }
        }
    }

    CGrGlTestDevice m_device;
    CGrTestDevice m_setup{false};
};

TEST_F(ShadowGlTest, TheWindowTextureShowsItsPagesAfterEachMove) {
    // 16 by 5 tiles under a window of 8 by 8 pages: its lower three rows of
    // pages lie outside the grid.
    CShadow* shadow = Load(1000, 300);
    ASSERT_EQ(shadow->GetWindowSize(), 512u);
    const int32_t first[4] = {10, 10, 100, 100};
    ASSERT_TRUE(shadow->PlaceWindow(first, 50, 50));
    EXPECT_TRUE(shadow->IsTextureLocked());
    shadow->EndFrame();
    EXPECT_FALSE(shadow->IsTextureLocked());
    ExpectWindowShown(shadow);

    // Three tiles right: the ring turns by three and the rest stays.
    const int32_t moved[4] = {200, 10, 600, 100};
    ASSERT_TRUE(shadow->PlaceWindow(moved, 400, 50));
    EXPECT_EQ(shadow->GetWindow()->OriginX(), 3);
    EXPECT_FLOAT_NEAR(shadow->GetWindow()->RingFraction().x, 3.0f / 8);
    shadow->EndFrame();
    ExpectWindowShown(shadow);

    // Far right: clamped at (1000 - 512) / 64 = 7 tiles, ring at 7 / 8.
    const int32_t edge[4] = {900, 10, 990, 100};
    ASSERT_TRUE(shadow->PlaceWindow(edge, 950, 50));
    EXPECT_EQ(shadow->GetWindow()->OriginX(), 7);
    // A move before the frame's end finishes the pending unlock first.
    const int32_t back[4] = {0, 0, 64, 64};
    ASSERT_TRUE(shadow->PlaceWindow(back, 30, 30));
    shadow->EndFrame();
    ExpectWindowShown(shadow);
    delete shadow;
}

// The frame's update: the window placed around the camera's view, the
// far-shadow constants set, and at quality 2 the near pass drawn into the
// post-processing shadow target of 512 texels.
TEST_F(ShadowGlTest, TheUpdatePlacesTheWindowAndDrawsTheNearShadow) {
    PostProcRenderTargets()->Request((1u << POST_SURFACE_SHADOW) | (1u << POST_SURFACE_SHADOW_MOMENTS));
    CShadow* shadow = Load(2048, 2048);
    ASSERT_EQ(PostProcRenderTargets()->GetShadowSize(), 512u);
    ASSERT_NE(PostProcGetTexture(POST_SURFACE_SHADOW), nullptr);
    CIGrScene* scene = GrSceneCreate();
    shadow->SetScene(scene);
    CIGrCamera* camera = GrCameraCreateEx(0);
    GrCameraSetScene(camera, scene);
    GrTransResetForTest();
    GrTransPerspective(GR_TRANSFORM_PROJECTION, {-100, -75, 100, 75}, 1, 400);
    const Vec3 eye{1500, 1200, -100};
    GrTransLookAt(GR_TRANSFORM_VIEW, eye, {eye.x + 1, eye.y, eye.z}, {0, 0, -1});
    GrCameraSetCurrentFrustum(camera);
    EXPECT_EQ(shadow->GetCamera()->m_passFlags, 4u);

    shadow->Update(camera);
    EXPECT_EQ(shadow->GetCamera()->m_passFlags, 2u) << "the near pass leaves its pass flags on the shadow camera";
    // The eye's texel lies inside the window, which lies on whole tiles.
    const int32_t* rect = shadow->GetWindowRect();
    EXPECT_LE(rect[0], 1500);
    EXPECT_GT(rect[2], 1500);
    EXPECT_LE(rect[1], 1200);
    EXPECT_GT(rect[3], 1200);
    EXPECT_EQ(rect[0] % 64, 0);
    EXPECT_EQ(rect[2] - rect[0], 512);
    // The view of 400 units fits the window whole.
    EXPECT_FLOAT_NEAR(shadow->GetFitFraction(), 1.0f);
    float value[4] = {};
    ASSERT_TRUE(GrGetShaderConstant(SHADOW_CONST_FAR_FADE, value));
    EXPECT_FLOAT_NEAR(value[1], -99.0f);
    // The near pass ran: its scale constant carries the target's texel.
    ASSERT_TRUE(GrGetShaderConstant(SHADOW_CONST_NEAR_SCALE, value));
    EXPECT_FLOAT_NEAR(value[2], 1.0f / 512);
    EXPECT_FLOAT_NEAR(value[3], 1.0f / 512);
    EXPECT_GT(shadow->GetNearFraction(), 0.0f);
    shadow->EndFrame();
    ExpectWindowShown(shadow);

    camera->Release();
    delete shadow;
    scene->Release();
    PostProcRenderTargets()->Release();
}

// Slot 5 holds the window's texture after a frame; turning shadows off
// takes it away at once, before the next frame binds the white texture.
TEST_F(ShadowGlTest, QualityZeroUnbindsTheWindowTexture) {
    ShadowSetPref(2, 1);
    CShadow* shadow = Load(1024, 1024);
    CIGrCamera* camera = GrCameraCreateEx(0);
    GrTransResetForTest();
    GrTransPerspective(GR_TRANSFORM_PROJECTION, {-100, -75, 100, 75}, 1, 400);
    const Vec3 eye{500, 500, -100};
    GrTransLookAt(GR_TRANSFORM_VIEW, eye, {eye.x + 1, eye.y, eye.z}, {0, 0, -1});
    GrCameraSetCurrentFrustum(camera);
    const uint32_t* slots = GrDevice()->m_stageTexture;

    shadow->Update(camera);
    const uint32_t window = GrTextureGetId(shadow->GetTexture());
    EXPECT_EQ(slots[SHADOW_TEXTURE_SLOT], window);
    shadow->UpdateQuality();
    EXPECT_EQ(slots[SHADOW_TEXTURE_SLOT], window) << "quality 1 keeps the window bound";
    ShadowSetPref(2, 0);
    shadow->UpdateQuality();
    EXPECT_EQ(slots[SHADOW_TEXTURE_SLOT], GR_STAGE_NONE);
    shadow->Update(camera);
    EXPECT_NE(slots[SHADOW_TEXTURE_SLOT], GR_STAGE_NONE);
    EXPECT_NE(slots[SHADOW_TEXTURE_SLOT], window) << "the white texture";

    shadow->EndFrame();
    camera->Release();
    delete shadow;
}

// Every quality turns the post-processing shadows off: their lookups go
// infinite until the module's own far-shadow constants replace them.
TEST_F(ShadowGlTest, TheQualityTurnsThePostProcessingShadowsOff) {
    CShadow shadow(nullptr);
    const float before[4] = {1, 2, 3, 4};
    GrSetShaderConstant(POSTPROC_CONST_SHADOW_LOOKUP_A, before);
    shadow.UpdateQuality();
    float value[4] = {};
    ASSERT_TRUE(GrGetShaderConstant(POSTPROC_CONST_SHADOW_LOOKUP_A, value));
    EXPECT_TRUE(std::isinf(value[0]));
}

}  // namespace
}  // namespace NMap
