#pragma once
// The map debug overlay: around the camera, every collision surface too
// steep to walk on, as a translucent red skin lifted off the surface, built
// per cell of a 5 x 5 window of 3072-unit cells that follows the camera:
// the terrain's, then the collision meshes of the props and the zone models
// placed in the cell.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Map/TerrainClient/SlidingWindow.h"

#include <string>
#include <unordered_map>
#include <vector>

class CIGrModel;

namespace NPackFile {
class CPackFile;
}

namespace NMap {

class CMap;

constexpr float DEBUG_STEEP_NORMAL_Z = 0.642787f;
constexpr float DEBUG_LIFT = 1.1f;
constexpr float DEBUG_CELL_SIZE = 3072.0f;
constexpr uint32_t DEBUG_WINDOW_CELLS = 5;
constexpr float DEBUG_VIEW_HALF = 7680.0f;
constexpr float DEBUG_VERTEX_SPACING = 96.0f;

// A terrain triangle: true (and the lifted corners appended) when the z of
// its unit normal (a - b) x (a - c) is below the threshold in size.
bool DebugAddTerrainTriangle(const Vec3& a, const Vec3& b, const Vec3& c, std::vector<Vec3>* out);
// A mesh triangle in model space under the placement (rows of a 3 x 4
// matrix): true (and the placed, lifted corners appended) when its turned
// unit normal is not degenerate and its z is at most the threshold in size.
bool DebugAddMeshTriangle(const Vec3& p, const Vec3& q, const Vec3& r, const Mat34& placement,
                          std::vector<Vec3>* out);
// The triangles of one mesh; triangles naming a vertex beyond the mesh are
// skipped (the file is outside data). Returns the number skipped.
uint32_t DebugAddMesh(const Vec3* vertices, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                      const Mat34& placement, std::vector<Vec3>* out);

// Heights at terrain vertex corners: false where none is resident.
using DebugHeightFn = bool (*)(void* context, float x, float y, float* height);
// The steep triangles of the terrain tiles of a cell: corner (x, y) lies at
// (map x0 + 96 x, map y1 - 96 y); vertexDims: the terrain's vertex count
// per side (the whole-vertex rectangle).
void DebugAddTerrainCell(const RectF& mapRect, const RectF& cell, uint32_t vertexDimX, uint32_t vertexDimY,
                         DebugHeightFn heights, void* context, std::vector<Vec3>* out);

// The model files read in one overlay update, each loaded and filtered
// once by name (a file that cannot be read is remembered as such); emptied
// at the end of the update.
class CDebugModelFiles {
public:
    CDebugModelFiles() = default;
    ~CDebugModelFiles() { Clear(); }
    CDebugModelFiles(const CDebugModelFiles&) = delete;
    CDebugModelFiles& operator=(const CDebugModelFiles&) = delete;

    // The file, or null when it cannot be read as a model file.
    NPackFile::CPackFile* Find(const wchar* name);
    void Clear();
    uint32_t GetLoadCount() const { return m_loads; }

private:
    std::unordered_map<std::u16string, NPackFile::CPackFile*> m_files;
    uint32_t m_loads = 0;
};

// The mesh step of a placed model (a prop or a zone model): the steep
// triangles of its file's collision meshes under the placement of Euler
// angles (radians) and a uniform scale. A file without collision meshes,
// or one that cannot be read, adds nothing.
void DebugAddPlacedModel(const wchar* fileName, const Vec3& position, const Vec3& rotation, float scale,
                         CDebugModelFiles* files, std::vector<Vec3>* out);

class CMapDebugOverlay {
public:
    virtual ~CMapDebugOverlay();
    // False when already enabled.
    bool Enable(CMap* map, const RectF& mapRect);
    void Disable(CMap* map);
    bool IsEnabled() const { return m_enabled; }
    void Update(CMap* map, const Vec3& camera);
    CIGrModel* GetCellModel(uint32_t slot) const { return m_models[slot]; }
    const CellRect& GetCellRect() const { return m_rect; }
    uint32_t GetBuildCount() const { return m_builds; }
    // Model files read by the updates so far.
    uint32_t GetModelFileLoads() const { return m_files.GetLoadCount(); }

protected:
    // The model of a cell's steep triangles, or null when there are none.
    virtual CIGrModel* BuildCell(CMap* map, const RectF& cell);
    // The cell's steep triangles: terrain, props, zone models.
    void CollectCell(CMap* map, const RectF& cell, std::vector<Vec3>* vertices);
    virtual void ReleaseModel(CIGrModel* model);

private:
    bool m_enabled = false;
    CellRect m_rect{0, 0, 0, 0};
    Vec3 m_camera{};
    RectF m_mapRect{};
    CSlidingWindow m_window{};
    std::vector<CIGrModel*> m_models;
    uint32_t m_builds = 0;
    CDebugModelFiles m_files;
};

// The process-wide overlay that MapDebugSetEnabled and MapDebugUpdate drive.
CMapDebugOverlay* MapDebugOverlay();

}  // namespace NMap
