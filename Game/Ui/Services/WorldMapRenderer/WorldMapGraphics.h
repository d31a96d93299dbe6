#pragma once
// What the world map's image items use of the graphics layer, behind one
// interface so that tests record the models, sort values and constants
// built. The installed default is the layer itself.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

#include <vector>

class CGrDebugRender2d;
class CIGrCamera;
class CIGrModel;
class CIGrScene;
class CIGrTexture;
namespace NMap {
class IPagedImage;
}

namespace WorldMap {

// The eight built-in file names (two characters each): 0 the chunk
// material, 1 the fade material, 2 the cloud material, 3 and 4 the fixed
// textures of every paged item, 5 and 6 the default clouds.
constexpr uint32_t WORLD_MAP_ASSETS = 8;
enum : uint32_t {
    WORLD_MAP_ASSET_CHUNK_MATERIAL = 0,
    WORLD_MAP_ASSET_FADE_MATERIAL = 1,
    WORLD_MAP_ASSET_CLOUD_MATERIAL = 2,
    WORLD_MAP_ASSET_FIXED_TEXTURE_0 = 3,
    WORLD_MAP_ASSET_FIXED_TEXTURE_1 = 4,
    WORLD_MAP_ASSET_CLOUDS_0 = 5,
    WORLD_MAP_ASSET_CLOUDS_1 = 6,
};
const wchar* WorldMapAsset(uint32_t asset);
// The view and projection the map renders with (pushed over the current
// ones): an orthographic view of rect in map units, looking along +z.
void WorldMapPushViewTransforms(const RectF& rect);
void WorldMapPopViewTransforms();

constexpr uint32_t WORLD_MAP_TEXTURE_FLAGS = 64;
constexpr uint32_t WORLD_MAP_TEXTURE_CATEGORY = 140;

// A chunk vertex: position, then texture sets 0 (the chunk quad), 1 (the
// layer's sub-rectangle) and 2 (the chunk within the whole image).
struct ChunkVertex {
    float x, y, z;
    float u0, v0;
    float u1, v1;
    float u2, v2;
};
static_assert(sizeof(ChunkVertex) == 36);

// A cloud vertex: position, normal, two texture sets.
struct CloudVertex {
    float x, y, z;
    float nx, ny, nz;
    float u0, v0;
    float u1, v1;
};
static_assert(sizeof(CloudVertex) == 40);

constexpr uint32_t WORLD_MAP_MASK_SIZE = 1024;

struct DebugLine {
    int32_t x0, y0, x1, y1;
};

class IMapGraphics {
public:
    // The renderer's own scene and the camera that looks at it.
    virtual CIGrScene* CreateScene() = 0;
    virtual void ReleaseScene(CIGrScene* scene) = 0;
    virtual CIGrCamera* CreateCamera(CIGrScene* scene) = 0;
    virtual void ReleaseCamera(CIGrCamera* camera) = 0;
    // Clears the whole target and draws the scene orthographically over the
    // map-space rectangle, looking down the z axis, into the part of the
    // target given as fractions (x right, y down; the whole target is
    // 0, 0, 1, 1). The viewport is the whole target again afterwards.
    virtual void RenderView(CIGrCamera* camera, const RectF& rect, const RectF& part) = 0;
    // White lines in viewport pixels over the map view, through the
    // caller's debug renderer (made on first use, released by the caller).
    virtual void DrawLines(CGrDebugRender2d** debug, uint32_t width, uint32_t height,
                           const std::vector<DebugLine>& lines) = 0;
    virtual void ReleaseDebug(CGrDebugRender2d* debug) = 0;
    // A single-channel texture of WORLD_MAP_MASK_SIZE squared bytes.
    virtual CIGrTexture* CreateMaskTexture(const uint8_t* pixels) = 0;
    // Translation, rotation about z, then a uniform scale.
    virtual void SetObjectTransform(CIGrModel* model, Vec2 position, float angle, float scale) = 0;

    virtual ~IMapGraphics() = default;
    // A paged image texture (one reference for the caller), or null.
    virtual NMap::IPagedImage* CreatePagedImage(const wchar* file) = 0;
    virtual CIGrTexture* CreateFileTexture(const wchar* file) = 0;
    // A 1 x 1 texture of a colour (0xAARRGGBB).
    virtual CIGrTexture* CreateColorTexture(uint32_t argb) = 0;
    virtual void ReleaseTexture(CIGrTexture* texture) = 0;
    // A quad (indices 0, 1, 2, 2, 1, 3) of four chunk or cloud vertices
    // with the material of an asset over the textures, or null.
    virtual CIGrModel* CreateChunkModel(const ChunkVertex vertices[4], CIGrTexture* const* textures,
                                        uint32_t textureCount) = 0;
    virtual CIGrModel* CreateCloudModel(const CloudVertex vertices[4], CIGrTexture* const textures[2]) = 0;
    // A rectangle (0, 0)-(width, height) of the fade material over a texture.
    virtual CIGrModel* CreateRectModel(float width, float height, CIGrTexture* texture) = 0;
    virtual bool IsLoaded(CIGrModel* model) = 0;
    virtual void Attach(CIGrModel* model, CIGrScene* scene) = 0;
    virtual void Detach(CIGrModel* model) = 0;
    virtual void SetSort(CIGrModel* model, int32_t value) = 0;
    // The stereo depth one above the device's parameter.
    virtual void SetStereoAboveParam(CIGrModel* model) = 0;
    virtual void SetOpacity(CIGrModel* model, uint32_t opacity) = 0;
    virtual void SetConstant(CIGrModel* model, uint32_t id, const float value[4]) = 0;
    virtual void SetTranslation(CIGrModel* model, float x, float y) = 0;
    // Texture set i moves horizontally by offset.
    virtual void SetTextureOffset(CIGrModel* model, uint32_t index, float offset) = 0;
    virtual void Release(CIGrModel* model) = 0;
};

}  // namespace WorldMap

WorldMap::IMapGraphics* WorldMapGraphics();
// Installs a layer in place of the built-in one (null: the built-in again).
void WorldMapGraphicsSet(WorldMap::IMapGraphics* graphics);
