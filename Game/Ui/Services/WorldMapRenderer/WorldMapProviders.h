#pragma once
// What the renderer lends its image items: the revealed-sector mask and the
// overlays laid over the finest level.

#include "Core/Basics/Types.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapCoverage.h"

class CIGrTexture;
namespace NMap {
class IPagedImage;
}

namespace WorldMap {

class IWorldMapMaskProvider {
public:
    virtual ~IWorldMapMaskProvider() = default;
    // Whether a revealed sector's mask-pixel bounds overlap the rectangle.
    virtual bool IsRevealedInRect(const RectI& rect) = 0;
    virtual CIGrTexture* GetMaskTexture() = 0;
};

class IWorldMapOverlayProvider {
public:
    virtual ~IWorldMapOverlayProvider() = default;
    // The provider takes its own reference to the texture.
    virtual uint32_t AddOverlay(NMap::IPagedImage* texture, uint32_t subImage, float scale) = 0;
    virtual void RemoveOverlay(uint32_t id) = 0;
    virtual void RemoveAllOverlays() = 0;
};

}  // namespace WorldMap
