#pragma once
// The shore module: keeps the shore chains of the map's 'shor' chunk and,
// for the 20 x 20 squares of 1024 units around the viewer, one shore chunk
// per square with two wave layers half a period apart.

#include "Engine/Map/MapModules.h"
#include "Engine/Map/Shore2/ShoreChain.h"

#include <map>
#include <utility>

class CIGrModel;

namespace NPackFile {
class CPackFile;
}

namespace NMap {

class CMap;

constexpr float SHORE_SQUARE = 1024.0f;
constexpr int32_t SHORE_WINDOW_HALF = 10;
// The wave constant: the four pulses of a wave.
constexpr uint32_t SHORE_PULSE_CONSTANT = 0x3000D7B1;

// Squares (x0, y0, x1, y1), upper bounds exclusive.
struct ShoreWindow {
    int32_t x0, y0, x1, y1;
    bool operator==(const ShoreWindow&) const = default;
};
// The window of squares around a position.
ShoreWindow ShoreCameraRect(const Vec3& position);

// One wave of a shore chunk: the chain's fade ranges, rest time and speed.
struct ShoreWave {
    Vec2 fadeRanges[4];
    float restTime;
    float animationSpeed;
};
// What one wave layer shows at phase t: the texture offset (u, v) and the
// four pulses.
struct ShoreWaveSheet {
    float u, v;
    float pulses[4];
};
ShoreWaveSheet ShoreWaveSheetAt(const ShoreWave& wave, uint32_t sheet, float phase);
// The phases of the two layers at a time.
void ShoreWavePhases(const ShoreWave& wave, float time, float phases[2]);

// The submodel state and constant a highlighted chain's submodels get.
constexpr uint32_t SHORE_HIGHLIGHT_DRAW_BITS = 0x1081;
constexpr uint32_t SHORE_HIGHLIGHT_CONSTANT = 0x30463360;

struct ShoreChunk {
    int32_t x = 0, y = 0;
    std::vector<ShoreWave> waves;
    CIGrModel* models[2] = {};
};
// Animates every wave of the chunk on both layers.
void ShoreUpdateWaves(ShoreChunk* chunk, float time);

class CShoreChunkManager final : public IShoreManager {
public:
    explicit CShoreChunkManager(CMap* map) : m_map(map) {}
    ~CShoreChunkManager() override;

    // Reads the 'shor' chunk; a map without one has no shores. False when
    // the chunk is there but broken (no chains are kept then).
    bool Load(NPackFile::CPackFile* packfile);
    void Update(const Vec3& position, float frameTime) override;
    // Adds a chain and rebuilds every chunk of the window.
    uint32_t AddChain(const Vec2* points, uint32_t pointCount, bool looped, const ShoreChainDesc& desc, uint32_t id);
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // Marks a chain for the tools: it draws tinted green. Rebuilds the
    // window; false for an unknown chain.
    bool SetChainHighlight(uint32_t id, bool on);

    const CShoreChainManager& Chains() const { return m_chains; }
    const ShoreWindow& Window() const { return m_window; }
    const ShoreChunk* FindChunk(int32_t x, int32_t y) const;
    uint32_t ChunkCount() const { return static_cast<uint32_t>(m_chunks.size()); }
    float Time() const { return m_time; }

private:
    void UpdateWindow(const ShoreWindow& from, const ShoreWindow& to);
    void BuildChunk(ShoreChunk* chunk, const std::vector<const CShoreChain*>& chains, const RectF& rect);
    void DestroyChunk(ShoreChunk* chunk);
    void DeleteAllChunks();

    CMap* m_map;
    std::map<std::pair<int32_t, int32_t>, ShoreChunk> m_chunks;
    CShoreChainManager m_chains;
    ShoreWindow m_window{0, 0, 0, 0};
    float m_time = 0;
    bool m_enabled = true;
};

// Copies the 'shor' chunk from one map file into another; 1 also when the
// source has none.
uint32_t ShoreExport(NPackFile::CPackFile* source, NPackFile::CPackFile* target);

}  // namespace NMap
