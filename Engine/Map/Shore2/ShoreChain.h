#pragma once
// Shore chains: lines of shore on the water, each with the look of the waves
// that roll onto it, and the ribbon mesh a chain gives for one world square.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

#include <memory>
#include <string>
#include <vector>

class CIGrGeoset;
class CIGrMaterial;

namespace NMap {

// The shore vertex: position, colour (alpha last), half-float texture
// coordinate.
struct ShoreVertex {
    float position[3];
    uint8_t color[4];
    uint16_t uv[2];
};
static_assert(sizeof(ShoreVertex) == 20);
constexpr uint32_t SHORE_VERTEX_FVF = 0x10011;

// Memory categories of the shore's graphics objects.
constexpr uint32_t SHORE_GEO_CATEGORY = 96;
constexpr uint32_t SHORE_TEX_CATEGORY = 97;

// What a chain is added with (besides its points).
struct ShoreChainDesc {
    float offset = 0;
    float opacity = 1;
    float animationSpeed = 0.1f;
    Vec2 edgeSize{50, 50};
    float restTime = 0;
    Vec2 fadeRanges[4] = {{0, 0.37f}, {0.25f, 0.63f}, {0.5f, 0.89f}, {0.75f, 1.0f}};
    float simplifyDistMin = 150;
    float simplifyDistMax = 300;
    float simplifyDot = 0.98f;
    std::u16string material;
    std::vector<std::u16string> textures;
};

// The ribbon of one square.
struct ShoreRibbon {
    std::vector<ShoreVertex> vertices;
    std::vector<uint16_t> indices;
};

class CShoreChain {
public:
    CShoreChain(const Vec2* points, uint32_t pointCount, bool looped);

    void Apply(const ShoreChainDesc& desc);
    void SetId(uint32_t id) { m_id = id; }
    uint32_t Id() const { return m_id; }

    // When the point lies within the bounds grown by twice the out distance,
    // the distance to the nearest chain point.
    bool DistanceTo(const Vec2& point, float* distance) const;

    const std::vector<Vec2>& Points() const { return m_points; }
    const RectF& Bounds() const { return m_bounds; }
    bool Looped() const { return m_looped; }
    const Vec2& EdgeSize() const { return m_edgeSize; }
    float Opacity() const { return m_opacity; }
    float AnimationSpeed() const { return m_animationSpeed; }
    float RestTime() const { return m_restTime; }
    // Stored negated.
    float HeightOffset() const { return m_heightOffset; }
    const Vec2* FadeRanges() const { return m_fadeRanges; }
    void GetSimplify(float out[3]) const {
        out[0] = m_simplify[0], out[1] = m_simplify[1], out[2] = m_simplify[2];
    }
    bool Highlight() const { return m_highlight; }
    void SetHighlight(bool on) { m_highlight = on; }
    const std::u16string& MaterialFile() const { return m_material; }
    const std::vector<std::u16string>& TextureFiles() const { return m_textures; }

    // The sum of the segment normals around a point, normalised.
    Vec2 Normal(uint32_t index) const;
    // The ribbon for the part of the chain whose segments start in the
    // square; false when no point of the chain lies there (or the chain
    // cannot be built).
    bool BuildRibbon(const RectF& rect, ShoreRibbon* out) const;
    // The ribbon as a geoset (one reference for the caller), or null.
    CIGrGeoset* BuildGeoset(const RectF& rect) const;
    // The chain's material (one reference for the caller), or null when it
    // names none.
    CIGrMaterial* GetMaterial() const;

private:
    uint32_t m_id = 0;
    std::vector<Vec2> m_points;
    std::vector<std::u16string> m_textures;
    std::u16string m_material;
    Vec2 m_fadeRanges[4] = {{0, 0.37f}, {0.25f, 0.63f}, {0.5f, 0.89f}, {0.75f, 1.0f}};
    float m_animationSpeed = 0.1f;
    float m_restTime = 0;
    Vec2 m_edgeSize{50, 50};
    float m_heightOffset = 0;
    float m_opacity = 1;
    RectF m_bounds;
    bool m_looped;
    bool m_highlight = false;
    float m_simplify[3] = {150, 300, 0.98f};
};

// The chains of one shore module, in the order they were added.
class CShoreChainManager {
public:
    // id ~0u takes the next id of the process-wide counter (the first is 1).
    // Returns the chain's id; ~0u when the chain has fewer than two points
    // (it is not kept).
    uint32_t AddChain(const Vec2* points, uint32_t pointCount, bool looped, const ShoreChainDesc& desc,
                      uint32_t id);
    // Appends every chain touching the square: with byPoints one of its
    // points lies in it, otherwise its bounds overlap it.
    void QueryChains(std::vector<const CShoreChain*>* out, const RectF& rect, bool byPoints) const;
    void DeleteAll() { m_chains.clear(); }
    uint32_t Count() const { return static_cast<uint32_t>(m_chains.size()); }
    const CShoreChain* Chain(uint32_t index) const { return m_chains[index].get(); }
    CShoreChain* FindChain(uint32_t id);

private:
    std::vector<std::unique_ptr<CShoreChain>> m_chains;
};

inline bool ShorePointInRect(const Vec2& p, const RectF& r) {
    return r.x0 <= p.x && p.x < r.x1 && r.y0 <= p.y && p.y < r.y1;
}

}  // namespace NMap
