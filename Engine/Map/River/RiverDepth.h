#pragma once
// The depth field of a river reach: a coarse grid of bytes (cells of 24 by
// 24 units) holding the ground height under the water, from which each
// vertex takes an alpha by the depth below it. Heights grow downwards.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

#include <functional>
#include <vector>

namespace NMap {

constexpr float RIVER_DEPTH_CELL = 24.0f;
// The depth over which the water becomes opaque.
constexpr float RIVER_DEPTH_RANGE = 18.0f;
// The most cells a field holds (a reach of about 24 by 24 km).
constexpr uint64_t RIVER_DEPTH_MAX_CELLS = 1u << 20;

struct RiverBounds {
    float x0, y0, z0, x1, y1, z1;
    bool operator==(const RiverBounds&) const = default;
};

// The reach's optional depth texture. No file is ever named in the client,
// so its lookups give its highest value.
class CRiverDepthTexture {
public:
    void Setup(const RiverBounds& bounds, float offset);
    void Reset();
    float DepthAt(float x, float y) const;

private:
    std::vector<uint8_t> m_bytes;
    RiverBounds m_bounds{};
    uint32_t m_columns = 0, m_rows = 0;
};

class CRiverDepthField {
public:
    // Snaps the bounds outwards to the lattice and grows them by two cells;
    // nothing when they equal the stored ones.
    void SetBounds(const RiverBounds& bounds);
    // False (and nothing cleared) while the field is locked.
    bool Clear();
    // Ground height at a point of the map, as the terrain gives it.
    using HeightFn = std::function<float(float x, float y)>;
    // Fills the grid within the map's bounds, then smooths it.
    void Fill(const RectF& mapBounds, const HeightFn& height, const CRiverDepthTexture& texture);
    void Smooth();
    uint8_t VertexAlpha(const Vec3& vertex) const;

    void SetLocked(bool locked) { m_locked = locked; }
    bool Locked() const { return m_locked; }
    const std::vector<uint8_t>& Grid() const { return m_grid; }
    std::vector<uint8_t>& GridForTest() { return m_grid; }
    uint32_t Columns() const { return m_columns; }
    uint32_t Rows() const { return m_rows; }
    const RiverBounds& Bounds() const { return m_bounds; }

private:
    uint8_t Cell(uint32_t column, uint32_t row) const;

    std::vector<uint8_t> m_grid;
    uint32_t m_columns = 0, m_rows = 0;
    RiverBounds m_given{};
    RiverBounds m_bounds{};
    float m_range = RIVER_DEPTH_RANGE;
    bool m_locked = false;
};

}  // namespace NMap
