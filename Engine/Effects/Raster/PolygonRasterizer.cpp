/*
 * Collects polygon edges and turns them into a coverage mask that can be queried or painted.
 * AddEdge clips an edge at once and stores what remains as point pairs in m_pending; nothing is
 * drawn before Resolve. Resolve counts those edges into tiles, sweeps each tile row from left to
 * right, merges the result into m_coverage and leaves the tiles zeroed for the next call. The
 * readers and ExpandToBytes therefore see only resolved edges.
 */
#include "Engine/Effects/Raster/PolygonRasterizer.h"

#include <cstring>

#include "Core/Platform/Common/Error.h"

namespace {

// Integer (a * b) / c, truncating, in 64 bits so that large coordinates do
// not overflow.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    return (int32_t)((int64_t)a * (int64_t)b / (int64_t)c);
}

void SetBit(std::vector<uint32_t>* bits, uint32_t index) {
    (*bits)[index >> 5] |= 1u << (index & 31);
}

bool TestBit(const std::vector<uint32_t>& bits, uint32_t index) {
    return (bits[index >> 5] >> (index & 31)) & 1u;
}

}  // namespace

CPolygonRasterizer::CPolygonRasterizer(RasterDims dims) {
    SetDims(dims);
}

void CPolygonRasterizer::SetDims(RasterDims dims) {
    ASSERTMSG(dims.x % TILE_CX == 0, "dims.x % TILE_CX == 0");
    ASSERTMSG(dims.y % TILE_CY == 0, "dims.y % TILE_CY == 0");
    m_dims = dims;
    const size_t tileCount = (size_t)(dims.x / TILE_CX) * (dims.y / TILE_CY);
    m_tiles.resize(tileCount);
    m_tileDirty.resize(tileCount);
    const size_t blockCount = (size_t)(dims.x / 8) * (dims.y / 8);
    // Coverage and flags only grow, so after a shrink they are longer than the raster needs; Clear
    // wipes their whole length.
    if (m_coverage.size() < blockCount)
        m_coverage.resize(blockCount);
    const size_t words = (blockCount + 31) / 32;
    if (m_fullBlocks.size() < words) {
        m_fullBlocks.resize(words);
        m_partialBlocks.resize(words);
    }
    // Resizing keeps old elements, so marks made under the former size have to be wiped.
    if (!m_tiles.empty())
        std::memset(m_tiles.data(), 0, m_tiles.size() * sizeof(Tile));
    std::fill(m_tileDirty.begin(), m_tileDirty.end(), 0u);
    m_minX = m_minY = m_maxX = m_maxY = 0;
    Clear();
}

void CPolygonRasterizer::Clear() {
    std::fill(m_coverage.begin(), m_coverage.end(), 0ull);
    std::fill(m_fullBlocks.begin(), m_fullBlocks.end(), 0u);
    std::fill(m_partialBlocks.begin(), m_partialBlocks.end(), 0u);
    m_pending.clear();
}

void CPolygonRasterizer::AddEdge(RasterPoint p0, RasterPoint p1) {
    // The direction is taken before clipping, because Clip swaps the ends freely. A horizontal
    // edge counts as upward, which has no effect since it crosses no row.
    Clip(p0.x, p0.y, p1.x, p1.y, p0.y < p1.y);
}

// Cuts at one border per call and recurses with the shortened edge until both ends are inside or
// nothing is left. A division happens only when the ends lie on opposite sides of a border, so its
// divisor is not zero.
void CPolygonRasterizer::Clip(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool downward) {
    const int32_t w = (int32_t)m_dims.x;
    const int32_t h = (int32_t)m_dims.y;
    if (x1 < x0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    if (x1 < 0) {
        Clip(0, y0, 0, y1, downward);
        return;
    }
    if (x0 < 0) {
        // The row where the edge meets column 0. From (-10, 0) to (20, 20) it is 0 - (-10 * 20 /
        // 30) = 6: rows 0 to 5 are marked on column 0 and the rest follows the slope.
        const int32_t yc = y0 - MulDiv(x0, y1 - y0, x1 - x0);
        Clip(0, y0, 0, yc, downward);
        Clip(0, yc, x1, y1, downward);
        return;
    }
    // The scan runs from left to right, so an edge past the right border could only change pixels
    // outside.
    if (x0 >= w)
        return;
    if (x1 >= w) {
        Clip(x0, y0, w - 1, y0 + MulDiv(y1 - y0, w - x0 - 1, x1 - x0), downward);
        return;
    }
    if (y1 < y0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    if (y1 < 0)
        return;
    if (y0 < 0) {
        Clip(x0 - MulDiv(y0, x1 - x0, y1 - y0), 0, x1, y1, downward);
        return;
    }
    if (y0 >= h)
        return;
    if (y1 >= h) {
        Clip(x0, y0, x0 + MulDiv(x1 - x0, h - y0 - 1, y1 - y0), h - 1, downward);
        return;
    }
    // Ends are ordered top first here; store them in the edge's direction.
    if (downward) {
        m_pending.push_back({x0, y0});
        m_pending.push_back({x1, y1});
    } else {
        m_pending.push_back({x1, y1});
        m_pending.push_back({x0, y0});
    }
}

void CPolygonRasterizer::RasterizeEdge(RasterPoint p0, RasterPoint p1) {
    ASSERTMSG((uint32_t)p0.x < m_dims.x, "p0.x < m_dims.x");
    ASSERTMSG((uint32_t)p1.x < m_dims.x, "p1.x < m_dims.x");
    ASSERTMSG((uint32_t)p0.y < m_dims.y, "p0.y < m_dims.y");
    ASSERTMSG((uint32_t)p1.y < m_dims.y, "p1.y < m_dims.y");
    const bool down = p0.y < p1.y;
    if (p1.y < p0.y)
        std::swap(p0, p1);
    m_minY = std::min(m_minY, (uint32_t)p0.y);
    m_maxY = std::max(m_maxY, (uint32_t)p1.y);
    m_minX = std::min(m_minX, (uint32_t)std::min(p0.x, p1.x));
    m_maxX = std::max(m_maxX, (uint32_t)std::max(p0.x, p1.x));

    const int32_t step = p0.x < p1.x ? 1 : -1;
    const int32_t dx = p1.x > p0.x ? p1.x - p0.x : p0.x - p1.x;
    const int32_t dy = p1.y - p0.y;
    const uint32_t tilesPerRow = m_dims.x / TILE_CX;
    int32_t err = 0;
    int32_t x = p0.x;
    for (int32_t y = p0.y; y < p1.y; ++y) {
        const uint32_t index = ((uint32_t)y / TILE_CY) * tilesPerRow + (uint32_t)x / TILE_CX;
        m_tileDirty[index] = 1;
        Tile& tile = m_tiles[index];
        const uint32_t col = (uint32_t)x % TILE_CX;
        const uint64_t m = 1ull << ((uint32_t)y % TILE_CY);
        uint64_t& c0 = tile.c0[col];
        uint64_t& c1 = tile.c1[col];
        uint64_t& c2 = tile.c2[col];
        if (down) {
            // Adds 1 to the row's counter modulo 8, top bit first because each carry needs the
            // lower bits as they were.
            c2 ^= c0 & m & c1;
            c1 ^= c0 & m;
            c0 ^= m;
        } else {
            // Subtracts 1 with a borrow, so a counter at 0 wraps to 7.
            const uint64_t b = m & ~c0;
            c2 ^= b & ~c1;
            c1 ^= b;
            c0 ^= m;
        }
        // Steps x without rounding drift: with dx = 3 and dy = 2 the two rows are marked at
        // offsets 0 and 1, and x ends exactly 3 columns away, on the lower end.
        err += dx;
        while (err >= dy) {
            x += step;
            err -= dy;
        }
    }
}

// A nonzero count flips a row's inside state once, so two downward edges on one column act as a
// single flip and eight as none. The mask replaces c0, where WriteTile reads it, and the carry
// hands the state of all 64 rows to the next tile.
void CPolygonRasterizer::ScanTile(Tile* tile, uint64_t* carry) {
    uint64_t inside = *carry;
    for (uint32_t col = 0; col < TILE_CX; ++col) {
        const uint64_t nz = tile->c0[col] | tile->c1[col] | tile->c2[col];
        inside ^= nz;
        tile->c0[col] = inside;
    }
    *carry = inside;
}

void CPolygonRasterizer::WriteTile(const Tile& tile, uint32_t tx, uint32_t ty) {
    const uint32_t blocksPerRow = m_dims.x / 8;
    for (uint32_t br = 0; br < TILE_CY / 8; ++br) {
        for (uint32_t bc = 0; bc < TILE_CX / 8; ++bc) {
            uint64_t bits = 0;
            for (uint32_t k = 0; k < 8; ++k)
                bits |= ((tile.c0[8 * bc + k] >> (8 * br)) & 0xFFull) << (8 * k);
            const uint32_t block = (8 * ty + br) * blocksPerRow + 4 * tx + bc;
            m_coverage[block] |= bits;
            if (m_coverage[block] == ~0ull)
                SetBit(&m_fullBlocks, block);
            else if (m_coverage[block] != 0)
                SetBit(&m_partialBlocks, block);
        }
    }
}

void CPolygonRasterizer::Resolve() {
    for (size_t i = 0; i + 1 < m_pending.size(); i += 2)
        RasterizeEdge(m_pending[i], m_pending[i + 1]);
    m_pending.clear();

    const uint32_t tilesPerRow = m_dims.x / TILE_CX;
    const uint32_t x0 = m_minX / TILE_CX;
    const uint32_t x1 = m_maxX / TILE_CX;
    const uint32_t y0 = m_minY / TILE_CY;
    const uint32_t y1 = m_maxY / TILE_CY;
    if (m_dims.x && m_dims.y) {
        ASSERTMSG(x1 < m_dims.x / TILE_CX, "x1 < m_dims.x / TILE_CX");
        ASSERTMSG(y1 < m_dims.y / TILE_CY, "y1 < m_dims.y / TILE_CY");
        for (uint32_t ty = y0; ty <= y1; ++ty) {
            uint64_t carry = 0;
            for (uint32_t tx = x0; tx <= x1; ++tx) {
                const uint32_t index = ty * tilesPerRow + tx;
                // A tile without marks must still be filled while the carry has rows inside a
                // shape.
                if (!m_tileDirty[index] && carry == 0)
                    continue;
                Tile& tile = m_tiles[index];
                ScanTile(&tile, &carry);
                WriteTile(tile, tx, ty);
                // Marks and the mask left in c0 both have to go, or the next Resolve would count
                // them as edges.
                std::memset(&tile, 0, sizeof(tile));
                m_tileDirty[index] = 0;
            }
        }
    }
    m_minX = m_minY = m_maxX = m_maxY = 0;
}

// Pixels that are not covered keep their old value, so several masks can be layered into one image
// and the background is the caller's to set.
void CPolygonRasterizer::ExpandToBytes(uint8_t* image) const {
    if (m_dims.y < 8)
        return;
    const uint32_t blocksPerRow = m_dims.x / 8;
    const uint32_t blockRows = m_dims.y / 8;
    for (uint32_t by = 0; by < blockRows; ++by) {
        for (uint32_t bx = 0; bx < blocksPerRow; ++bx) {
            const uint64_t bits = m_coverage[by * blocksPerRow + bx];
            if (!bits)
                continue;
            for (uint32_t k = 0; k < 8; ++k)
                for (uint32_t i = 0; i < 8; ++i)
                    if ((bits >> (8 * k + i)) & 1)
                        image[(size_t)(8 * by + i) * m_dims.x + 8 * bx + k] = 255;
        }
    }
}

uint64_t CPolygonRasterizer::GetBlock(uint32_t blockX, uint32_t blockY) const {
    return m_coverage[BlockIndex(blockX, blockY)];
}

bool CPolygonRasterizer::IsBlockFull(uint32_t blockX, uint32_t blockY) const {
    return TestBit(m_fullBlocks, BlockIndex(blockX, blockY));
}

bool CPolygonRasterizer::IsBlockPartial(uint32_t blockX, uint32_t blockY) const {
    return TestBit(m_partialBlocks, BlockIndex(blockX, blockY));
}

bool CPolygonRasterizer::IsCovered(uint32_t x, uint32_t y) const {
    const uint64_t bits = GetBlock(x / 8, y / 8);
    // Pixel (10, 50) is bit 8 * 2 + 2 = 18 of block (1, 6).
    return (bits >> (8 * (x % 8) + y % 8)) & 1;
}
