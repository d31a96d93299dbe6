#pragma once
// The picture a map frame draws its renderer into: a colour render target
// and a plain textured material over it.

#include "Game/Ui/Services/WorldMapRenderer/WorldMapRenderer.h"

class CIGrMaterial;
class CIGrTexture;

namespace Ui::WorldMapManagers {
class IRendererManager;
}

namespace Ui::WorldMap {

class CMapPicture {
public:
    CMapPicture() = default;
    ~CMapPicture() { Release(); }
    CMapPicture(const CMapPicture&) = delete;
    CMapPicture& operator=(const CMapPicture&) = delete;

    // Makes the target for the size, again when the size changed; true
    // when a new one was made. Nothing without a device, or when the frame
    // system draws through another one.
    bool Prepare(const ::WorldMap::ViewportSize& size);
    // As Prepare, the target shown through mask's alpha (a material of the
    // UI's two-texture shader); the plain target when that material cannot
    // be made (logged). The mask stays the caller's.
    bool PrepareMasked(const ::WorldMap::ViewportSize& size, CIGrTexture* mask, uint32_t shader);
    void Release();
    // Clears the target to white and lets the renderer draw into it. Without
    // the clear each frame the renderer's own clear is the only one, and a
    // new target is cleared once (for a renderer that has nothing to draw).
    // With the picture kept, a target that holds what the renderer would
    // draw again is left as it is (not after a device reset). True when
    // the target was drawn.
    bool Render(WorldMapManagers::IRendererManager* manager);
    void SetClearEachFrame(bool on) { m_clearEachFrame = on; }
    void SetKeepPicture(bool on) { m_keepPicture = on; }

    CIGrTexture* Texture() const { return m_texture; }
    CIGrMaterial* Material() const { return m_material; }
    const ::WorldMap::ViewportSize& Size() const { return m_size; }

private:
    bool MakeTarget(const ::WorldMap::ViewportSize& size);

    CIGrTexture* m_texture = nullptr;
    CIGrMaterial* m_material = nullptr;
    ::WorldMap::ViewportSize m_size{};
    bool m_clearEachFrame = true;
    bool m_keepPicture = false;
    bool m_fresh = false;
    uint32_t m_resets = 0;
};

}  // namespace Ui::WorldMap
