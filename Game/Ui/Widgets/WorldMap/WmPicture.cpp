#include "Game/Ui/Widgets/WorldMap/WmPicture.h"

#include "Core/Basics/Ref.h"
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
    if (m_texture && size.width == m_size.width && size.height == m_size.height)
        return false;
    Release();
    // The frame system must draw through the device the target comes from:
    // a material of another device would be foreign to it.
    CIGrDevice* device = GrGetActiveDevice();
    if (!size.width || !size.height || !device || GrFrameGraphics()->ActiveDevice() != static_cast<CRefObject*>(device))
        return false;
    m_texture = GrTex2dCreateColorTarget({size.width, size.height}, true);
    if (!m_texture)
        return false;
    m_material = GrMaterialCreateTextured(m_texture, 1, 0, 0);
    m_size = size;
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

void CMapPicture::Render(WorldMapManagers::IRendererManager* manager) {
    if (!m_texture || !manager)
        return;
    GrSetRenderTarget(m_texture, 1);
    GrClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, CLEAR_COLOR);
    manager->Render();
    GrSetRenderTarget(nullptr, 1);
}

}  // namespace Ui::WorldMap
