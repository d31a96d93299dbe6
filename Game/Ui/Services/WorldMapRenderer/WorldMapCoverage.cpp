/*
 * Keeps one bitmap per zoom level of the chunks that are shown, and answers whether another level
 * already fills a chunk's visible area. SetSize lays out the grids, Mark sets and clears bits, and
 * Query translates a chunk into the grids of the other levels through map units, which they share.
 */
#include "Game/Ui/Services/WorldMapRenderer/WorldMapCoverage.h"

#include "Core/Platform/Common/Error.h"

#include <algorithm>

namespace WorldMap {

void CWorldMapCoverage::SetSize(uint32_t width, uint32_t height, uint32_t chunkResolution) {
    m_width = width;
    m_height = height;
    for (uint32_t l = 0; l < WORLD_MAP_ZOOM_LEVELS; ++l) {
        Level& level = m_levels[l];
        // Chunks double in size per level, and just whole chunks are counted: width 1500 at
        // resolution 512 gives 2, 1, 0 and 0 columns. Earlier marks are dropped, as their indices
        // depend on the column count.
        level.chunkSize = chunkResolution << l;
        level.columns = level.chunkSize ? width / level.chunkSize : 0;
        level.rows = level.chunkSize ? height / level.chunkSize : 0;
        level.bits.clear();
    }
}

void CWorldMapCoverage::Mark(uint32_t level, ChunkKey chunk, bool shown) {
    ASSERTMSG(level < WORLD_MAP_ZOOM_LEVELS, "zoom < arrsize(m_coverage)");
    Level& entry = m_levels[level];
    ASSERTMSG(chunk.x >= 0 && chunk.x < static_cast<int>(entry.columns),
              "chunk.x < static_cast<int>(m_coverage[zoom].chunkCount.x)");
    ASSERTMSG(chunk.y >= 0 && chunk.y < static_cast<int>(entry.rows),
              "chunk.y < static_cast<int>(m_coverage[zoom].chunkCount.y)");
    const uint32_t i = entry.columns * static_cast<uint32_t>(chunk.y) + static_cast<uint32_t>(chunk.x);
    const uint32_t word = i / 32, bit = 1u << (i % 32);
    if (shown) {
        if (word >= entry.bits.size())
            entry.bits.resize(word + 1, 0);
        entry.bits[word] |= bit;
    } else if (word < entry.bits.size()) {
        // A word that was never stored already reads as not shown, so clearing does not grow the
        // vector.
        entry.bits[word] &= ~bit;
    }
}

uint32_t CWorldMapCoverage::Query(uint32_t level, ChunkKey chunk, const RectI& rect) const {
    ASSERTMSG(level < WORLD_MAP_ZOOM_LEVELS, "zoom < arrsize(m_coverage)");
    const int64_t s = static_cast<int64_t>(m_levels[level].chunkSize);
    if (s == 0)
        return COVERAGE_NONE;
    // The visible part of the chunk; negative coordinates count as 0 and a
    // disjoint rectangle as empty.
    const int64_t ix0 = std::max<int64_t>(std::max<int64_t>(chunk.x * s, rect.x0), 0);
    const int64_t iy0 = std::max<int64_t>(std::max<int64_t>(chunk.y * s, rect.y0), 0);
    const int64_t ix1 = std::max<int64_t>(std::min<int64_t>((chunk.x + 1) * s, rect.x1), ix0);
    const int64_t iy1 = std::max<int64_t>(std::min<int64_t>((chunk.y + 1) * s, rect.y1), iy0);
    // Goes from the coarsest level down, so the first level that covers is the answer.
    for (int m = WORLD_MAP_ZOOM_LEVELS - 1; m >= 0; --m) {
        if (static_cast<uint32_t>(m) == level)
            continue;
        const Level& other = m_levels[m];
        const int64_t t = other.chunkSize;
        if (iy1 == iy0)
            return static_cast<uint32_t>(m);
        const int64_t row0 = iy0 / t, row1 = (iy1 + t - 1) / t;
        // The end is rounded up to take in partly touched chunks: 1536 to 2048 at chunk size 1024
        // is column 1 alone. An empty width leaves no columns to test and counts as covered.
        const int64_t col0 = ix0 / t, col1 = ix1 == ix0 ? col0 : (ix1 + t - 1) / t;
        bool all = true;
        for (int64_t y = row0; y < row1 && all; ++y)
            for (int64_t x = col0; x < col1 && all; ++x)
                all = x < other.columns && y < other.rows &&
                      other.Test(static_cast<uint32_t>(other.columns * y + x));
        if (all)
            return static_cast<uint32_t>(m);
    }
    return COVERAGE_NONE;
}

}  // namespace WorldMap
