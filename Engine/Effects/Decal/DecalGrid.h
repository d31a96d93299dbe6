#pragma once
// Where visible decals live for drawing: square cells of the ground plane,
// each batching its decals into one model per material. Dynamic batches
// edit their buffers in place; static batches are rebuilt whole a few
// updates after they change. Once per update the cells near the viewer are
// switched on and the ones that left the area off.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Effects/Decal/Decal.h"

namespace Effects {

constexpr int32_t DECAL_CELL_SIZE = 3072;
constexpr uint32_t DECAL_MATERIAL_FLAGS = 128;
constexpr uint32_t DECAL_MATERIAL_FLAGS_ANIMATED = 136;
constexpr uint32_t DECAL_GEOSET_FLAGS = 0x4D;
constexpr uint32_t DECAL_MODEL_KIND = 3;
constexpr uint32_t DECAL_TEXTURE_CATEGORY = 78;
// Updates between a change of a static batch and its rebuild.
constexpr int32_t DECAL_REBUILD_DELAY = 10;

// The cell key of a world coordinate: floor, then division truncating
// toward zero (so column 0 spans -3071..3071).
int32_t DecalCellKey(float value);
// The draw order of a static decal that has a batch to itself.
int32_t DecalSortOrder(float sortKey);

struct DecalDynamicEntry {
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    Vec3 boundsMin;
    Vec3 boundsMax;
    CDecal* decal = nullptr;
};

struct DecalDynamicGroup {
    DecalGrObject* model = nullptr;
    DecalGrObject* dynaset = nullptr;
    int32_t materialId = -1;
    bool holdsMaterial = false;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    std::vector<DecalDynamicEntry> entries;
};

struct DecalStaticEntry {
    CDecal* decal = nullptr;
    std::vector<DecalVertex> vertices;
    std::vector<uint16_t> indices;
};

struct DecalStaticGroup {
    DecalGrObject* model = nullptr;
    int32_t materialId = -1;
    uint32_t decalCount = 0;
    int32_t countdown = 0;
    bool exclusive = false;
    std::vector<DecalStaticEntry> entries;
};

struct DecalGridCell {
    int32_t keyX = 0;
    int32_t keyY = 0;
    std::vector<DecalDynamicGroup> dynamicGroups;
    std::vector<DecalStaticGroup> staticGroups;
    int32_t visibility = 0;
    uint32_t decalCount = 0;
    int32_t stagger = 0;
};

class CDecalGrid {
public:
    CDecalGrid(IDecalWorld* world, IDecalGraphics* graphics);
    ~CDecalGrid();
    CDecalGrid(const CDecalGrid&) = delete;
    CDecalGrid& operator=(const CDecalGrid&) = delete;

    // Makes a material table entry for a material id not yet known (the
    // first registration of an id wins).
    void RegisterMaterial(const DecalCreateArgs& args);
    // The material of an id (made on first use), one count more; null when
    // the id was never registered (logged).
    DecalGrObject* AcquireMaterial(int32_t materialId);
    void ReleaseMaterial(int32_t materialId);

    void Add(CDecal* decal);
    void Remove(CDecal* decal);
    void Update(const Vec2& position, float radius, float dt);
    // Decals whose position lies in centre +- halfExtents (upper ends excluded).
    void CollectInBox(const Vec3& centre, const Vec3& halfExtents, std::vector<CDecal*>* out) const;
    // Static decals near the rectangle whose faces were not ready are filed
    // again; modelId 0 matches every decal.
    void Retry(const Vec2& centre, const Vec2& halfSize, uint64_t modelId);
    void SetEnabled(int32_t enabled);
    int32_t IsEnabled() const { return m_enabled; }

    // Readers for tests and tools.
    const DecalGridCell* FindCell(int32_t keyX, int32_t keyY) const;
    uint32_t GetCellCount() const { return (uint32_t)m_cells.size(); }
    const std::vector<DecalGridCell*>& GetActiveCells() const { return m_active[(m_flip + 1) & 1]; }
    uint32_t GetMaterialRefCount(int32_t materialId) const;

private:
    struct Range {
        int32_t x0, x1, y0, y1;
        bool operator==(const Range&) const = default;
    };

    DecalGridCell* FindCell(int32_t keyX, int32_t keyY);
    template <class Fn>
    void ForEachCellIn(const Range& range, Fn fn) const;
    void DestroyCell(DecalGridCell* cell);
    void EnableCell(DecalGridCell* cell, uint32_t enable);
    void AdvanceCell(DecalGridCell* cell, float dt);
    void Invalidate() { m_rangeValid = false; }

    void AddDynamic(DecalGridCell* cell, CDecal* decal);
    void AddToDynamicGroup(DecalDynamicGroup* group, CDecal* decal);
    void RemoveDynamic(DecalGridCell* cell, CDecal* decal);
    void AddStatic(DecalGridCell* cell, CDecal* decal);
    void AddToStaticGroup(DecalGridCell* cell, DecalStaticGroup* group, CDecal* decal);
    void RemoveStatic(DecalGridCell* cell, CDecal* decal);
    void RebuildStaticGroup(DecalStaticGroup* group);

    std::unordered_map<uint64_t, std::unique_ptr<DecalGridCell>> m_cells;
    std::vector<DecalGridCell*> m_active[2];
    uint32_t m_flip = 0;
    int32_t m_cellSize = DECAL_CELL_SIZE;
    IDecalWorld* m_world;
    IDecalGraphics* m_gr;
    // The active set was made for this range; invalid forces the next Update
    // to make it again.
    Range m_range = {0, 0, 0, 0};
    bool m_rangeValid = false;
    int32_t m_enabled = 1;
};

}  // namespace Effects
