/*
 * Turns terrain heights into a byte grid and the grid into water alpha per vertex. SetBounds sizes
 * the grid, Fill samples the ground into it and smooths it, and VertexAlpha then compares a vertex
 * with the cell under it, so they must run in that order. Columns run from x0 upwards and rows
 * from y1 downwards. Bytes span z0 to z1 plus the depth range, and Fill and VertexAlpha must agree
 * on that scale. An empty grid goes with zero columns and rows.
 */
#include "Engine/Map/River/RiverDepth.h"

#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <cmath>

namespace NMap {

namespace {

// The field never grows beyond this many cells a side (a reach of a few
// thousand units needs a few hundred).
constexpr double MAX_CELLS_PER_SIDE = 16384;

// Moves a coordinate to a multiple of 24: 100 becomes 96 downwards and 120 upwards.
float Snap(float v, bool up) {
    const double cells = up ? std::ceil(v / RIVER_DEPTH_CELL) : std::floor(v / RIVER_DEPTH_CELL);
    return static_cast<float>(cells * RIVER_DEPTH_CELL);
}

uint32_t CellCount(float from, float to) {
    // With 1.0 as the first argument std::max also yields 1 for NaN. The cap below keeps the
    // conversion to an integer in range.
    const double n = std::ceil(std::max(1.0, (static_cast<double>(to) - from) / RIVER_DEPTH_CELL));
    return static_cast<uint32_t>(std::min(n, MAX_CELLS_PER_SIDE));
}

// Offsets before the first cell or past the last one fall into the nearest cell, and a count of 0
// gives index 0.
uint32_t CellIndex(float offset, uint32_t count) {
    const double c = std::floor(std::max(0.0, static_cast<double>(offset)) / RIVER_DEPTH_CELL);
    return static_cast<uint32_t>(std::min(c, static_cast<double>(count ? count - 1 : 0)));
}

}  // namespace

void CRiverDepthTexture::Setup(const RiverBounds& bounds, float offset) {
    m_bounds = bounds;
    m_bounds.z1 = bounds.z1 + offset;
}

void CRiverDepthTexture::Reset() {
    m_bytes.clear();
    m_columns = m_rows = 0;
}

float CRiverDepthTexture::DepthAt(float x, float y) const {
    if (m_bytes.empty())
        return m_bounds.z1;
    const uint32_t column = CellIndex(x - m_bounds.x0, m_columns);
    const uint32_t row = CellIndex(m_bounds.y1 - y, m_rows);
    // Byte 0 stands for z0 and 255 for z1, with even steps between.
    return m_bounds.z0 + (m_bounds.z1 - m_bounds.z0) * m_bytes[row * m_columns + column] / 255.0f;
}

void CRiverDepthField::SetBounds(const RiverBounds& bounds) {
    // Compared with the bounds as given, because m_bounds holds the snapped and widened ones.
    // After a refusal the grid is empty, so the same bounds are tried again.
    if (!m_grid.empty() && bounds == m_given)
        return;
    // Resizing would pull the grid from under the job that holds the lock, so the old bounds and
    // cells stay.
    if (m_locked)
        return;
    m_given = bounds;
    m_grid.clear();
    m_bounds = bounds;
    if (!std::isfinite(bounds.x0) || !std::isfinite(bounds.y0) || !std::isfinite(bounds.x1) ||
        !std::isfinite(bounds.y1)) {
        m_columns = m_rows = 0;
        return;
    }
    const float margin = 2 * RIVER_DEPTH_CELL;
    // For x from 100 to 200 this gives 48 to 264, which is 9 columns. The z bounds are not
    // snapped.
    m_bounds.x0 = Snap(bounds.x0, false) - margin;
    m_bounds.y0 = Snap(bounds.y0, false) - margin;
    m_bounds.x1 = Snap(bounds.x1, true) + margin;
    m_bounds.y1 = Snap(bounds.y1, true) + margin;
    m_columns = CellCount(m_bounds.x0, m_bounds.x1);
    m_rows = CellCount(m_bounds.y0, m_bounds.y1);
    // The extra row counts too: 1024 by 1023 just fits, 1024 by 1024 is refused.
    if (static_cast<uint64_t>(m_columns) * (m_rows + 1) > RIVER_DEPTH_MAX_CELLS) {
        // A reach that big is broken data; its water takes no depth.
        LogPrintf(LOG_ERROR, "River: a depth field of %u by %u cells is not made", m_columns, m_rows);
        m_columns = m_rows = 0;
        return;
    }
    m_grid.assign(static_cast<size_t>(m_columns) * (m_rows + 1), 0);
}

bool CRiverDepthField::Clear() {
    if (m_locked) {
        LogPrintf(LOG_ERROR, "River: a depth field in use by its vertex job was not cleared");
        return false;
    }
    m_grid.clear();
    m_columns = m_rows = 0;
    m_bounds = m_given = RiverBounds{};
    return true;
}

uint8_t CRiverDepthField::Cell(uint32_t column, uint32_t row) const {
    // Also protects the subtraction below, which would wrap around with zero columns. Row m_rows
    // is valid, as the grid has one row more than m_rows.
    if (m_grid.empty())
        return 0;
    column = std::min(column, m_columns - 1);
    row = std::min(row, m_rows);
    return m_grid[static_cast<size_t>(row) * m_columns + column];
}

uint8_t CRiverDepthField::VertexAlpha(const Vec3& vertex) const {
    const uint32_t column = CellIndex(vertex.x - m_bounds.x0, m_columns);
    const uint32_t row = CellIndex(m_bounds.y1 - vertex.y, m_rows + 1);
    const float ground = m_bounds.z0 + Cell(column, row) / 255.0f * ((m_bounds.z1 + m_range) - m_bounds.z0);
    const float depth = ground - vertex.z;
    // Heights grow downwards, so a positive depth means the ground lies below the vertex. At or
    // above ground level, or for NaN, the water is fully transparent.
    if (!(depth > 0))
        return 0;
    // A depth of 9 gives 0.5 and alpha 127; 18 or more gives 255.
    const float f = std::clamp(depth / m_range, 0.0001f, 1.0f);
    return static_cast<uint8_t>(std::floor(f * 255));
}

void CRiverDepthField::Fill(const RectF& mapBounds, const HeightFn& height, const CRiverDepthTexture& texture) {
    m_range = RIVER_DEPTH_RANGE;
    if (m_grid.empty())
        return;
    const float x0 = std::max(mapBounds.x0, m_bounds.x0), y0 = std::max(mapBounds.y0, m_bounds.y0);
    // The 0.1 keeps samples off the far edges. With the field wholly inside the map, the first y
    // lies 24.1 below the top and so lands in row 1, where the image that Smooth expects begins.
    const float x1 = std::min(mapBounds.x1, m_bounds.x1) - 0.1f, y1 = std::min(mapBounds.y1, m_bounds.y1) - 0.1f;
    const float divisor = (m_bounds.z1 + m_range) - m_bounds.z0;
    for (float y = y1 - RIVER_DEPTH_CELL; y >= y0; y -= RIVER_DEPTH_CELL) {
        for (float x = x0; x < x1; x += RIVER_DEPTH_CELL) {
            const uint32_t column = CellIndex(x - m_bounds.x0, m_columns);
            const uint32_t row = CellIndex(m_bounds.y1 - y, m_rows + 1);
            // The smaller height is the higher ground, so the texture limits how deep the ground
            // can appear.
            const float h = std::min(height(x, y), texture.DepthAt(x, y));
            // With z0 at 0 and z1 at 10 the scale is 28, so a height of 14 is stored as 127 and
            // read back as about 13.9.
            const float f = divisor != 0 ? std::clamp((h - m_bounds.z0) / divisor, 0.0f, 1.0f) : 0.0f;
            m_grid[static_cast<size_t>(row) * m_columns + column] = static_cast<uint8_t>(std::floor(255 * f));
        }
    }
    Smooth();
}

void CRiverDepthField::Smooth() {
    // Rows 1 .. rows - 1 form the image; image row k is written to grid row
    // k - 1, which no later step reads.
    if (m_rows < 2 || m_grid.empty())
        return;
    const int32_t w = static_cast<int32_t>(m_columns);
    const int32_t first = 1, last = static_cast<int32_t>(m_rows) - 1;
    static constexpr float WEIGHTS[3][3] = {{0.829f, 1, 0.829f}, {1, 2, 1}, {0.829f, 1, 0.829f}};
    // A row is gathered here first because its target, row k - 1, is still being read as the upper
    // neighbour.
    std::vector<uint8_t> row(m_columns);
    for (int32_t k = first; k <= last; ++k) {
        for (int32_t c = 0; c < w; ++c) {
            float sum = 0, weight = 0;
            for (int32_t dy = -1; dy <= 1; ++dy) {
                const int32_t r = k + dy;
                // Neighbours outside the image are left out of both sums, so borders are averaged
                // over fewer cells and not pulled towards zero. Inside, the weights add up to
                // 9.316, and a lone 255 among zeros becomes 55.
                if (r < first || r > last)
                    continue;
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    const int32_t x = c + dx;
                    if (x < 0 || x >= w)
                        continue;
                    const float wt = WEIGHTS[dy + 1][dx + 1];
                    sum += wt * m_grid[static_cast<size_t>(r) * w + x];
                    weight += wt;
                }
            }
            row[c] = static_cast<uint8_t>(std::lround(sum / weight));
        }
        // The shift by one row lines the image up with VertexAlpha, which counts row 0 from the
        // top edge. The last two grid rows are not written.
        std::copy(row.begin(), row.end(), m_grid.begin() + static_cast<size_t>(k - 1) * w);
    }
}

}  // namespace NMap
