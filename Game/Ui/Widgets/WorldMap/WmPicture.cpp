/*
 * Keeps a colour render target the size of a map viewport, with a material that shows it, and has
 * a map renderer draw into it. Both ways of preparing go through MakeTarget, which drops the old
 * pair and makes a texture; the material is then built over that texture. Render fills the texture
 * later, and m_fresh tells it that the target is new and still needs its first clear.
 */
#include "Game/Ui/Widgets/WorldMap/WmPicture.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrFrameGraphics.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTex.h"
#include "Game/Ui/Services/UiServices.h"

namespace Ui::WorldMap {

namespace {

constexpr uint32_t CLEAR_COLOR = 0xFFFFFFFF;

}  // namespace

bool CMapPicture::Prepare(const ::WorldMap::ViewportSize& size) {
    if (!MakeTarget(size))
        return false;
    m_material = GrMaterialCreateTextured(m_texture, 1, 0, 0);
    return true;
}

// Mask and shader are looked at only when a new target is made; at an unchanged size the existing
// material stays, whatever is passed.
bool CMapPicture::PrepareMasked(const ::WorldMap::ViewportSize& size, CIGrTexture* mask, uint32_t shader) {
    if (!MakeTarget(size))
        return false;
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    const void* data = nullptr;
    uint32_t bytes = 0, textureCount = 0;
    // Without a cache textureCount stays 0, so the count test below fails and the plain material
    // is used.
    if (cache)
        cache->GetShaderData(shader, &data, &bytes, &textureCount);
    CIGrTexture* textures[2] = {m_texture, mask};
    if (!mask)
        LogPrintf(LOG_ERROR, "WorldMap: no mask texture for the picture; shown unmasked");
    else if (textureCount != 2)
        LogPrintf(LOG_ERROR, "WorldMap: mask shader %u takes %u textures, not 2; shown unmasked", shader, textureCount);
    else if (data)
        m_material = GrMaterialCreate(bytes, data, 2, textures, UI_MATERIAL_FLAGS, UI_MATERIAL_SORT_ORDER);
    if (!m_material)
        m_material = GrMaterialCreateTextured(m_texture, 1, 0, 0);
    return true;
}

bool CMapPicture::MakeTarget(const ::WorldMap::ViewportSize& size) {
    // False stands for an unchanged target as well as a failed one; a non-null m_texture
    // afterwards means the old target still fits.
    if (m_texture && size.width == m_size.width && size.height == m_size.height)
        return false;
    // Released ahead of the checks, so a zero width or height leaves the object empty instead of
    // holding a picture of the old size.
    Release();
    // The frame system must draw through the device the target comes from:
    // a material of another device would be foreign to it.
    CIGrDevice* device = GrGetActiveDevice();
    if (!size.width || !size.height || !device || GrFrameGraphics()->ActiveDevice() != static_cast<CRefObject*>(device))
        return false;
    m_texture = GrTex2dCreateColorTarget({size.width, size.height}, true);
    if (!m_texture)
        return false;
    m_size = size;
    m_fresh = true;
    return true;
}

void CMapPicture::Release() {
    if (m_material)
        RefCountPtrRelease(m_material);
    if (m_texture)
        m_texture->Release();
    m_material = nullptr;
    m_texture = nullptr;
    m_size = {};
}

bool CMapPicture::Render(WorldMapManagers::IRendererManager* manager) {
    if (!m_texture || !manager)
        return false;
    const uint32_t resets = GrGetDeviceResetCount();
    ::WorldMap::IWorldMapRenderer* renderer = manager->GetRenderer();
    // A null renderer cannot vouch for the picture, so that case goes on to draw.
    if (m_keepPicture && !m_fresh && resets == m_resets && renderer && !renderer->PictureChanged())
        return false;
    m_resets = resets;
    GrSetRenderTarget(m_texture, 1);
    if (m_clearEachFrame || m_fresh)
        GrClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, CLEAR_COLOR);
    // Dropped only past the early returns, so a call without a manager does not use up the new
    // target's one clear.
    m_fresh = false;
    manager->Render();
    GrSetRenderTarget(nullptr, 1);
    return true;
}

}  // namespace Ui::WorldMap
