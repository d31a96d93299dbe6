#pragma once
// The composite object's inside: its components and the state that the
// queue, the painting and the geometry share.

#include "Game/Composite/CpsComposite.h"
#include "Game/Composite/Data/CpsTex.h"

namespace Composite {

class CComponent {
public:
    // Resolves the token under the race; false (unchanged) for an unknown
    // token. A zero token empties the component.
    bool SetToken(uint64_t race, uint64_t token);
    void Clear();
    void SetColors(const CompositeColor* colors, uint32_t count);
    void SetColor(uint32_t channel, const CompositeColor& color);
    void SetOverrideColor(uint32_t slot, const CompositeColor& color);
    void ClearOverrideColor(uint32_t slot);
    const CompositeColor& GetOverrideColor(uint32_t slot) const;
    bool SameColors(const CompositeColor colors[COMPOSITE_COLOR_CHANNELS]) const;
    void ReleaseTextures();

    const CpsBlitRectSet* blitRectSet = nullptr;
    uint32_t type = COMPOSITE_TYPE_NONE;
    uint32_t halfRes = 0;
    uint32_t mesh = 0;
    uint32_t hideMask = 0;
    uint32_t overlapMesh = 0;
    uint64_t race = 0;
    const wchar* patternMask = nullptr;
    uint64_t token = 0;
    CompositeColor colors[COMPOSITE_COLOR_CHANNELS] = {COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL,
                                                       COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL};
    CompositeColor overrideColors[COMPOSITE_COLOR_CHANNELS] = {COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL,
                                                               COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL};
    uint32_t overrideMask = 0;
    uint32_t work = 0;
    CIGrTexture* pattern = nullptr;
    CIGrTexture* textures[COMPOSITE_TEX_TYPES] = {};
};

// Paints the parts whose texture bit is set into the scratch textures,
// continuing from *progress; true when complete.
struct CompositePaintState {
    CComponent* components;  // COMPOSITE_TYPES of them
    uint32_t texInvalid;
    uint32_t visible;
    uint32_t hiddenRegions;
    CompositeColor skinColor;
    CIGrTexture* scratchColor;
    CIGrTexture* scratchNormal;
};
bool CompositePaintTextures(const CompositePaintState& state, uint32_t* progress);
uint32_t CompositePaintComponent(CComponent* component, const CompositeColor& skinColor, bool showOverlap,
                                 CIGrTexture* scratchColor, CIGrTexture* scratchNormal, uint32_t type);

// A composite's queue state, for diagnostics.
struct CompositeDebugInfo {
    uint32_t updateState;
    uint32_t texInvalid;
    uint32_t geoInvalid;
    uint32_t hiddenRegions;
    uint32_t visible;
};
CompositeDebugInfo CompositeGetDebugInfo(IComposite* composite);
uint32_t CompositeGetQueueCount();
uint32_t CompositeGetCacheCount();
uint32_t CompositeGetCount();

}  // namespace Composite
