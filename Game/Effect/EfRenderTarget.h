#pragma once
// The render-target manager's atlas: one 512 x 512 texture cut into nine
// square slots (three each of 256, 128 and 64 pixels), the choice of a slot
// for a picture of a given size, and the texture mapping of a slot.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

#include <vector>

namespace EffectClient {

class CContext;

constexpr uint32_t EFFECT_ATLAS_PIXELS = 512;
constexpr uint32_t EFFECT_ATLAS_MIN_SLOT_PIXELS = 64;
// The post-processing flag that is off while effects draw into the atlas.
constexpr uint32_t EFFECT_ATLAS_POSTPROC_FLAG = 0x800;
// The model constant that maps a material's texture coordinates to a slot.
constexpr uint64_t EFFECT_ATLAS_TEXTURE_MAPPING_TOKEN = 0x0A14F20D283298C5ull;

struct EffectAtlasRect {
    float u0, v0, u1, v1;
};

class CRenderTargets {
public:
    explicit CRenderTargets(CContext* context);

    void BeginFrame();
    void EndFrame();
    bool IsActive() const { return m_active; }

    // Takes the smallest free slot that fits the picture, else the first
    // free one; false when every slot is taken.
    bool Allocate(float pixelWidth, float pixelHeight, EffectAtlasRect* rect, uint32_t* slot);
    void Free(uint32_t slot);
    uint32_t SlotCount() const { return static_cast<uint32_t>(m_offsets.size()); }
    // The 3 x 4 transform of a slot's texture coordinates: rows (w, 0, 0, u),
    // (0, h, 0, 1 - (v + h)), (0, 0, 1, 0).
    Mat34 TextureMapping(uint32_t slot) const;

private:
    CContext* m_context;
    bool m_active = false;
    std::vector<Vec2> m_offsets;
    std::vector<Vec2> m_sizes;
    std::vector<bool> m_used;
    bool m_savedPostProc = false;
};

}  // namespace EffectClient
