/*
 * Implements the map's graphics interface on the engine's Gr functions, and holds the pointer
 * through which the map reaches it. Models are built from a material and a quad, then attached to
 * a scene, sorted, moved and faded by separate calls. RenderView draws a camera's scene under an
 * orthographic view of the given map rectangle and puts the render state back afterwards. What the
 * create calls return is given back through the matching release calls.
 */
#include "Game/Ui/Services/WorldMapRenderer/WorldMapGraphics.h"

#include "Core/Basics/Ref.h"
#include "Core/Basics/Vector.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDebug.h"
#include "Engine/Gr/GrRender.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrTexFile.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Map/PagedImage/PagedImage.h"

#include <cmath>

namespace WorldMap {

namespace {

// Indexed by the asset constants, so the order matters. Each row ends in 0, which lets
// WorldMapAsset return it as a wide string.
const wchar s_assetData[WORLD_MAP_ASSETS][3] = {
    {0x698C, 0x0102, 0}, {0x698B, 0x0102, 0}, {0xF7F5, 0x0102, 0}, {0x698A, 0x0102, 0},
    {0xF7F1, 0x0102, 0}, {0xF7F2, 0x0102, 0}, {0xF7F3, 0x0102, 0}, {0xF7F4, 0x0102, 0},
};

constexpr uint32_t CHUNK_FVF = GR_FVF_POSITION | 0x700;  // three texture sets
constexpr uint32_t CLOUD_FVF = GR_FVF_POSITION | GR_FVF_NORMAL | 0x300;  // two texture sets
// The vertices are passed as untyped memory, so the struct sizes must agree with the strides the
// format flags imply.
static_assert(GrFvfCalcStride(CHUNK_FVF) == sizeof(ChunkVertex));
static_assert(GrFvfCalcStride(CLOUD_FVF) == sizeof(CloudVertex));
constexpr uint32_t GEOSET_CATEGORY = 140;
// Two triangles sharing the edge 1-2: the four corners must come in zigzag order, not around the
// outline.
const uint16_t QUAD_INDICES[6] = {0, 1, 2, 2, 1, 3};

// Builds a four-vertex model, or returns null if the material, geoset or model cannot be made. The
// local references to material and geoset are released on the way out, so the caller has just the
// model to release.
CIGrModel* QuadModel(uint32_t asset, uint32_t fvf, const void* vertices, CIGrTexture* const* textures,
                     uint32_t textureCount) {
    CIGrMaterial* material = GrMaterialLoad(WorldMapAsset(asset), textureCount, textures, 0, 0);
    if (!material)
        return nullptr;
    CIGrGeoset* geoset = GrGeosetCreate(4, fvf, vertices, 6, QUAD_INDICES, GEOSET_CATEGORY);
    CIGrModel* model = nullptr;
    if (geoset) {
        CIGrIdObject* geometry = geoset;
        model = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
        RefCountPtrRelease(geoset);
    }
    RefCountPtrRelease(material);
    return model;
}

constexpr uint32_t MASK_FORMAT_L8 = 17;
constexpr uint32_t RENDER_METRIC = 6;
constexpr uint32_t RENDER_METRIC_MODES[2] = {2, 0};

class CMapGraphicsLayer final : public IMapGraphics {
public:
    CIGrScene* CreateScene() override { return GrSceneCreate(); }
    void ReleaseScene(CIGrScene* scene) override { RefCountPtrRelease(scene); }
    CIGrCamera* CreateCamera(CIGrScene* scene) override {
        CIGrCamera* camera = GrCameraCreateEx(0);
        if (camera)
            GrCameraSetScene(camera, scene);
        return camera;
    }
    void ReleaseCamera(CIGrCamera* camera) override { RefCountPtrRelease(camera); }
    void RenderView(CIGrCamera* camera, const RectF& rect, const RectF& part) override {
        // A clear of the whole target is the device's cheap one; a part's
        // clear would draw a quad.
        GrClear(3, 0);
        const bool whole = part.x0 <= 0.0f && part.y0 <= 0.0f && part.x1 >= 1.0f && part.y1 >= 1.0f;
        // The viewport is narrowed for a part alone, and the same condition widens it again at the
        // end.
        if (!whole)
            GrSetViewport(GrRect{part.x0, part.y0, part.x1, part.y1});
        WorldMapPushViewTransforms(rect);
        GrCameraSetCurrentFrustum(camera);
        // Both metrics are set to 0 for this render and then restored, so that later drawing finds
        // the values it had.
        uint32_t saved[2];
        for (int i = 0; i < 2; ++i) {
            saved[i] = GrGetModeMetric(RENDER_METRIC_MODES[i], RENDER_METRIC);
            GrSetModeMetric(RENDER_METRIC_MODES[i], RENDER_METRIC, 0);
        }
        GrRenderCamera(camera, 0);
        for (int i = 0; i < 2; ++i)
            GrSetModeMetric(RENDER_METRIC_MODES[i], RENDER_METRIC, saved[i]);
        WorldMapPopViewTransforms();
        if (!whole)
            GrSetViewport(GrRect{0.0f, 0.0f, 1.0f, 1.0f});
    }
    void DrawLines(CGrDebugRender2d** debug, uint32_t width, uint32_t height,
                   const std::vector<DebugLine>& lines) override {
        // Made on first use and kept in the caller's pointer, so later calls reuse it until the
        // caller hands it to ReleaseDebug.
        if (!*debug)
            *debug = new CGrDebugRender2d();
        (*debug)->BeginFrame(width, height, GrRect{0.0f, 0.0f, 1.0f, 1.0f});
        for (const DebugLine& line : lines)
            (*debug)->AddLine({line.x0, line.y0}, {line.x1, line.y1}, 0xFFFFFFFFu);
        (*debug)->Render();
    }
    void ReleaseDebug(CGrDebugRender2d* debug) override { RefCountPtrRelease(debug); }
    CIGrTexture* CreateMaskTexture(const uint8_t* pixels) override {
        // The create call takes an array of writable level pointers; the address of this local
        // serves as an array of one.
        uint8_t* level = const_cast<uint8_t*>(pixels);
        GrTextureCreateParams params{{WORLD_MAP_MASK_SIZE, WORLD_MAP_MASK_SIZE}, 1, WORLD_MAP_TEXTURE_FLAGS,
                                     WORLD_MAP_TEXTURE_CATEGORY};
        return GrTextureCreate(&level, MASK_FORMAT_L8, params);
    }
    void SetObjectTransform(CIGrModel* model, Vec2 position, float angle, float scale) override {
        // Rotation and scale in one matrix, with the position in the last column. At a quarter
        // turn and scale 2 the point (1, 0) lands at (0, 2) from the position.
        const float c = std::cos(angle) * scale, s = std::sin(angle) * scale;
        Mat34 m = {{c, -s, 0.0f, position.x, s, c, 0.0f, position.y, 0.0f, 0.0f, scale, 0.0f}};
        GrModelSetWorldTransforms(model, 1, &m);
    }

    NMap::IPagedImage* CreatePagedImage(const wchar* file) override {
        return NMap::PagedImageTextureCreate(file, WORLD_MAP_TEXTURE_CATEGORY);
    }
    CIGrTexture* CreateFileTexture(const wchar* file) override {
        return GrTex2dCreateFromFile(file, WORLD_MAP_TEXTURE_FLAGS, WORLD_MAP_TEXTURE_CATEGORY);
    }
    CIGrTexture* CreateColorTexture(uint32_t argb) override {
        // Lowest byte first: 0xFF102030 becomes 30 20 10 FF.
        const uint8_t bgra[4] = {static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 8),
                                 static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 24)};
        return GrBuildColorTexture(bgra, 0, WORLD_MAP_TEXTURE_CATEGORY);
    }
    void ReleaseTexture(CIGrTexture* texture) override { RefCountPtrRelease(texture); }
    CIGrModel* CreateChunkModel(const ChunkVertex vertices[4], CIGrTexture* const* textures,
                                uint32_t textureCount) override {
        return QuadModel(WORLD_MAP_ASSET_CHUNK_MATERIAL, CHUNK_FVF, vertices, textures, textureCount);
    }
    CIGrModel* CreateCloudModel(const CloudVertex vertices[4], CIGrTexture* const textures[2]) override {
        return QuadModel(WORLD_MAP_ASSET_CLOUD_MATERIAL, CLOUD_FVF, vertices, textures, 2);
    }
    CIGrModel* CreateRectModel(float width, float height, CIGrTexture* texture) override {
        CIGrMaterial* material = GrMaterialLoad(WorldMapAsset(WORLD_MAP_ASSET_FADE_MATERIAL), 1, &texture, 0, 0);
        if (!material)
            return nullptr;
        // The rectangle starts at the origin, so a later transform places, and turns it about,
        // that corner and not its middle.
        CIGrModel* model = GrBuildRectModel(RectF{0.0f, 0.0f, width, height}, 0, 0.0f, material);
        RefCountPtrRelease(material);
        return model;
    }
    bool IsLoaded(CIGrModel* model) override { return GrModelAreMaterialsReady(model) != 0; }
    void Attach(CIGrModel* model, CIGrScene* scene) override { GrModelSetScene(model, scene); }
    void Detach(CIGrModel* model) override { GrModelSetScene(model, nullptr); }
    // Signed sort values keep their order as unsigned ones.
    void SetSort(CIGrModel* model, int32_t value) override {
        // Flipping the top bit turns -1, 0 and 1 into 0x7FFFFFFF, 0x80000000 and 0x80000001.
        GrModelSetSortOrder(model, static_cast<uint32_t>(value) ^ 0x80000000u);
    }
    void SetStereoAboveParam(CIGrModel* model) override { GrModelSetStereoDepth(model, GrGetStereoParam() + 1.0f); }
    void SetOpacity(CIGrModel* model, uint32_t opacity) override { GrModelSetOpacity(model, opacity); }
    void SetConstant(CIGrModel* model, uint32_t id, const float value[4]) override {
        GrModelSetConstant(model, id, value);
    }
    // Replaces the whole world transform, so a rotation or scale from SetObjectTransform is lost.
    void SetTranslation(CIGrModel* model, float x, float y) override {
        Mat34 m;
        MathMat34FromTranslation(&m, Vec3{x, y, 0.0f});
        GrModelSetWorldTransforms(model, 1, &m);
    }
    void SetTextureOffset(CIGrModel* model, uint32_t index, float offset) override {
        // Two rows of four with the offset at the end of the first: the texture shifts along its
        // first coordinate and keeps its size.
        const float rows[8] = {1.0f, 0.0f, 0.0f, offset, 0.0f, 1.0f, 0.0f, 0.0f};
        GrModelSetTextureTransform(model, index, rows);
    }
    void Release(CIGrModel* model) override { RefCountPtrRelease(model); }
};

CMapGraphicsLayer s_layer;
// Starts at the built-in layer and falls back to it, so it is not null.
IMapGraphics* s_graphics = &s_layer;

}  // namespace

// Saves the view and projection before changing them. Each call needs a WorldMapPopViewTransforms
// after it, or the map's transforms stay in force for what is drawn next.
void WorldMapPushViewTransforms(const RectF& rect) {
    GrTransPush(GR_TRANSFORM_VIEW);
    GrTransPush(GR_TRANSFORM_PROJECTION);
    // The transforms multiply onto what they hold: the map's view starts
    // from none, not from the world camera's.
    GrTransIdentity(GR_TRANSFORM_VIEW);
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    // Looks along the z axis from 100 units before the plane z = 0, where SetTranslation and
    // SetObjectTransform put the models; the depth range of 101 takes that distance in.
    GrTransLookAt(GR_TRANSFORM_VIEW, {0.0f, 0.0f, -100.0f}, {0.0f, 0.0f, 100.0f}, {0.0f, 1.0f, 0.0f});
    GrTransOrtho(GR_TRANSFORM_PROJECTION, rect, -101.0f, 101.0f);
}

// Undoes the push in reverse order, one level of each transform.
void WorldMapPopViewTransforms() {
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    GrTransPop(GR_TRANSFORM_VIEW, 1);
}

// The index must be below WORLD_MAP_ASSETS; the returned pointer refers to static data and stays
// valid.
const wchar* WorldMapAsset(uint32_t asset) {
    ASSERTMSG(asset < WORLD_MAP_ASSETS, "asset >= 0 && asset < arrsize(s_assetData)");
    return s_assetData[asset];
}

}  // namespace WorldMap

WorldMap::IMapGraphics* WorldMapGraphics() {
    return WorldMap::s_graphics;
}

// Null brings back the built-in layer. The pointer is stored without taking ownership, so another
// implementation must outlive its use here. Objects made by one implementation should be released
// through the same one, so switch while none are held.
void WorldMapGraphicsSet(WorldMap::IMapGraphics* graphics) {
    WorldMap::s_graphics = graphics ? graphics : &WorldMap::s_layer;
}
