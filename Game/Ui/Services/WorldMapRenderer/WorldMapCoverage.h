#pragma once
// Which chunks of which level are fully shown, so that the levels hand over
// without holes while the zoom changes.

#include "Core/Basics/Types.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapCommon.h"

#include <vector>

namespace WorldMap {

struct ChunkKey {
    int32_t x;
    int32_t y;
    bool operator==(const ChunkKey&) const = default;
};

struct RectI {
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
};

// What Query answers when no other level covers the chunk.
constexpr uint32_t COVERAGE_NONE = 4;

class CWorldMapCoverage {
public:
    void SetSize(uint32_t width, uint32_t height, uint32_t chunkResolution);
    void Mark(uint32_t level, ChunkKey chunk, bool shown);
    // The coarsest other level that fully covers the part of the chunk inside
    // the rectangle, or COVERAGE_NONE.
    uint32_t Query(uint32_t level, ChunkKey chunk, const RectI& rect) const;

    uint32_t GetChunkSize(uint32_t level) const { return m_levels[level].chunkSize; }
    uint32_t GetColumns(uint32_t level) const { return m_levels[level].columns; }
    uint32_t GetRows(uint32_t level) const { return m_levels[level].rows; }

private:
    struct Level {
        uint32_t chunkSize = 0;
        uint32_t columns = 0;
        uint32_t rows = 0;
        std::vector<uint32_t> bits;
        bool Test(uint32_t i) const { return i / 32 < bits.size() && (bits[i / 32] >> (i % 32) & 1) != 0; }
    };

    Level m_levels[WORLD_MAP_ZOOM_LEVELS];
    uint32_t m_width = 0;
    uint32_t m_height = 0;
};

}  // namespace WorldMap
