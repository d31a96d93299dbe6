/*
 * Turns image requests of floaters into content items on their frames, either flat or with
 * parameters that depend on the distance from the view plane. The public functions resolve a file
 * id or path to a material, choose the shader by mode and mostly hand the result to AddItem. World
 * mode takes the depth from FloaterProjectToScreen, except for the bar, whose caller supplies it.
 * When a path, the cache or the material is not available, nothing is drawn.
 */
#include "Game/Ui/Widgets/AgentStatus/AsFloaterDraw.h"

#include "Core/Basics/Ref.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"
#include "Services/File3/FileArchive.h"

namespace Ui::AgentStatus {

namespace {

// The shader must suit what goes with it: the flat image shader is used without a parameter
// vector, while the world shader and both bar shaders get one.
constexpr uint32_t SHADER_FLAT = 1;
constexpr uint32_t SHADER_WORLD = 4;
constexpr uint32_t SHADER_BAR_FLAT = 20;
constexpr uint32_t SHADER_BAR_WORLD = 21;

// Takes over the caller's material reference and releases it after adding the content, so the
// material must not be null or be used by the caller afterwards. Null params or depth leave the
// values that Init set.
void AddItem(FrameId frame, uint32_t layer, const RectF& rect, uint32_t color, CIGrMaterial* material, Vec2 dims,
             const float* params, const float* depth, bool pixelSnap) {
    FrameContentParams content;
    content.Init();
    content.SetLayer(layer);
    content.SetMaterial(material, dims);
    content.SetModelRect(rect);
    content.SetColor(color);
    if (params)
        content.SetParamVector(params);
    if (depth)
        content.stereoDepth = *depth;
    content.snapToPixels = pixelSnap ? 1u : 0u;
    FrameAddContent(frame, content);
    RefCountPtrRelease(material);
}

// A null or empty path gives null, as does a missing cache. A returned material carries a
// reference that the caller passes to AddItem or releases.
CIGrMaterial* Material(const wchar* path, uint32_t shader) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    return cache && path && path[0] ? cache->GetMaterial(path, shader) : nullptr;
}

CIGrMaterial* Material(uint32_t file, uint32_t shader) {
    wchar path[FILE_ID_PATH_CHARS];
    return FileMakeIdPath(file, path) ? Material(path, shader) : nullptr;
}

}  // namespace

// Draws without a colour and can pick a part of the art, which AddItem does not offer, so it fills
// in the content itself. A null textureRect leaves the setting from Init. False means that no
// material was found and nothing was added.
bool FloaterAddArt(FrameId frame, uint32_t layer, uint32_t file, Vec2 dims, const RectF& rect,
                   const RectF* textureRect) {
    CIGrMaterial* material = Material(file, SHADER_FLAT);
    if (!material)
        return false;
    FrameContentParams content;
    content.Init();
    content.SetLayer(layer);
    content.SetMaterial(material, dims);
    content.SetModelRect(rect);
    if (textureRect)
        content.SetTextureRect(*textureRect);
    FrameAddContent(frame, content);
    RefCountPtrRelease(material);
    return true;
}

// Start of the depth range, 50 to 100, that is handed to the material cache for the offset
// parameters of images and bars alike.
float FloaterNearDistance() {
    return 50.0f;
}

float FloaterFarDistance() {
    return 100.0f;
}

void FloaterDrawImageWorld(FrameId frame, uint32_t layer, const RectF& rect, uint32_t color, const wchar* file,
                           Vec2 dims, const Vec3& worldPoint, float scaleValue, bool pixelSnap) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    if (!cache)
        return;
    Vec2 screen;
    float depth = 0.0f;
    // Only the depth is used from the projection. The image's position comes from rect, which the
    // caller has already worked out.
    FloaterProjectToScreen(worldPoint, &screen, &depth);
    float params[4];
    cache->GetOffsetParams(params, depth, FloaterNearDistance(), FloaterFarDistance(), scaleValue);
    // The depth goes in twice: within the parameters for the shader and as the item's stereo
    // depth.
    if (CIGrMaterial* material = Material(file, SHADER_WORLD))
        AddItem(frame, layer, rect, color, material, dims, params, &depth, pixelSnap);
}

void FloaterDrawImageWorld(FrameId frame, uint32_t layer, const RectF& rect, uint32_t color, uint32_t file,
                           Vec2 dims, const Vec3& worldPoint, float scaleValue, bool pixelSnap) {
    wchar path[FILE_ID_PATH_CHARS];
    if (FileMakeIdPath(file, path))
        FloaterDrawImageWorld(frame, layer, rect, color, path, dims, worldPoint, scaleValue, pixelSnap);
}

// Flat mode ignores worldPoint. World mode passes a scale value of 0; callers that need another
// one use FloaterDrawImageScaled.
void FloaterDrawImage(FrameId frame, uint32_t layer, const RectF& rect, uint32_t color, uint32_t file, Vec2 dims,
                      const Vec3& worldPoint, bool worldMode, bool pixelSnap) {
    if (worldMode) {
        FloaterDrawImageWorld(frame, layer, rect, color, file, dims, worldPoint, 0.0f, pixelSnap);
        return;
    }
    if (CIGrMaterial* material = Material(file, SHADER_FLAT))
        AddItem(frame, layer, rect, color, material, dims, nullptr, nullptr, pixelSnap);
}

// The mode also settles the pixel snapping: on in world mode, off in flat mode. Flat mode ignores
// both worldPoint and scaleValue.
void FloaterDrawImageScaled(FrameId frame, uint32_t layer, const RectF& rect, uint32_t color, const wchar* file,
                            Vec2 dims, const Vec3& worldPoint, bool worldMode, float scaleValue) {
    if (worldMode) {
        FloaterDrawImageWorld(frame, layer, rect, color, file, dims, worldPoint, scaleValue, true);
        return;
    }
    if (CIGrMaterial* material = Material(file, SHADER_FLAT))
        AddItem(frame, layer, rect, color, material, dims, nullptr, nullptr, false);
}

// Resolves the id to a path once and leaves the choice of mode to the overload above.
void FloaterDrawImageScaled(FrameId frame, uint32_t layer, const RectF& rect, uint32_t color, uint32_t file,
                            Vec2 dims, const Vec3& worldPoint, bool worldMode, float scaleValue) {
    wchar path[FILE_ID_PATH_CHARS];
    if (FileMakeIdPath(file, path))
        FloaterDrawImageScaled(frame, layer, rect, color, path, dims, worldPoint, worldMode, scaleValue);
}

// Combines two textures in one material, with value passed in through the shader parameters. Both
// paths must resolve, or nothing is drawn.
void FloaterDrawTwoTextureBar(FrameId frame, uint32_t layer, const RectF& rect, uint32_t color, uint32_t firstFile,
                              uint32_t secondFile, Vec2 dims, const Vec3* worldPoint, float value, float depth) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    wchar first[FILE_ID_PATH_CHARS];
    wchar second[FILE_ID_PATH_CHARS];
    if (!cache || !FileMakeIdPath(firstFile, first) || !FileMakeIdPath(secondFile, second))
        return;
    float params[4];
    // worldPoint serves as a switch here: its coordinates are not read, and the caller supplies
    // the matching depth. With null the bar is flat and depth is ignored.
    if (worldPoint) {
        cache->GetClampedOffsetParams(params, value, depth, FloaterNearDistance(), FloaterFarDistance());
        if (CIGrMaterial* material = cache->GetMaterial(first, second, SHADER_BAR_WORLD))
            AddItem(frame, layer, rect, color, material, dims, params, &depth, false);
        return;
    }
    cache->GetClampedParams(params, value);
    if (CIGrMaterial* material = cache->GetMaterial(first, second, SHADER_BAR_FLAT))
        AddItem(frame, layer, rect, color, material, dims, params, nullptr, false);
}

}  // namespace Ui::AgentStatus
