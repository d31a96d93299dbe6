// The debug overlay's steep-triangle tests, cell window and cell models.

#include "Engine/Map/MapDebugOverlay.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/Prop/PropContext.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/Zones/ZoneContext.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NMap {

namespace {

constexpr uint8_t OVERLAY_COLOUR[4] = {20, 20, 255, 150};  // B, G, R, A
constexpr uint32_t OVERLAY_TEXTURE_CATEGORY = 46;
constexpr uint32_t OVERLAY_MATERIAL_FLAGS = 0x10C000;
constexpr uint32_t OVERLAY_MATERIAL_KIND = 12;
constexpr uint32_t OVERLAY_MODEL_KIND = 2;
constexpr uint32_t OVERLAY_GEOSET_FLAGS = 14;

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Vectors shorter than 1e-6 give zero instead of a division by almost nothing;
// DebugAddMeshTriangle relies on that to recognise degenerate triangles.
Vec3 UnitOrZero(const Vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length < 1e-6f ? Vec3{0, 0, 0} : Vec3{v.x / length, v.y / length, v.z / length};
}
// Applies only the 3 x 3 part of the matrix, for directions; Place adds the translation from
// elements 3, 7 and 11.
Vec3 Turn(const Mat34& m, const Vec3& v) {
    return {m.m[0] * v.x + m.m[1] * v.y + m.m[2] * v.z, m.m[4] * v.x + m.m[5] * v.y + m.m[6] * v.z,
            m.m[8] * v.x + m.m[9] * v.y + m.m[10] * v.z};
}
Vec3 Place(const Mat34& m, const Vec3& v) {
    const Vec3 t = Turn(m, v);
    return {t.x + m.m[3], t.y + m.m[7], t.z + m.m[11]};
}
Vec3 Lift(const Vec3& p, const Vec3& n, float k) {
    return {p.x + k * n.x, p.y + k * n.y, p.z + k * n.z};
}

// Carries the terrain through the untyped context pointer of DebugHeightFn, so that
// DebugAddTerrainCell needs no terrain class.
struct TerrainHeights {
    ITerrainInternal* terrain;
};
bool TerrainHeight(void* context, float x, float y, float* height) {
    return static_cast<TerrainHeights*>(context)->terrain->HeightAt(x, y, height);
}

}  // namespace

bool DebugAddTerrainTriangle(const Vec3& a, const Vec3& b, const Vec3& c, std::vector<Vec3>* out) {
    // With corners 96 apart, a rise of 96 along one axis gives a normal z of about 0.707 in size,
    // which is not steep; a rise of 192 gives about 0.447, which is.
    const Vec3 n = UnitOrZero(Cross(Sub(a, b), Sub(a, c)));
    // Written as a negated comparison so that a NaN normal, from a NaN height, is rejected too.
    if (!(std::fabs(n.z) < DEBUG_STEEP_NORMAL_Z))
        return false;
    // The lift follows the normal as it is, so the caller must order the corners so that the
    // normal points to -z, which is up.
    out->push_back(Lift(a, n, DEBUG_LIFT));
    out->push_back(Lift(b, n, DEBUG_LIFT));
    out->push_back(Lift(c, n, DEBUG_LIFT));
    return true;
}

bool DebugAddMeshTriangle(const Vec3& p, const Vec3& q, const Vec3& r, const Mat34& placement,
                          std::vector<Vec3>* out) {
    // Turning the normal with the same matrix as the points is right only for rotation with
    // uniform scale; the scale drops out when the result is made unit length.
    const Vec3 n = UnitOrZero(Turn(placement, Cross(Sub(p, q), Sub(p, r))));
    // The bounds are 0.99 and 1.01 squared. They drop the zero normal of a degenerate triangle,
    // whose z of 0 would otherwise pass as a vertical wall.
    const float lengthSq = n.x * n.x + n.y * n.y + n.z * n.z;
    if (lengthSq < 0.9801f || lengthSq > 1.0201f || std::fabs(n.z) > DEBUG_STEEP_NORMAL_Z)
        return false;
    // Lifted towards -z, which is up.
    const float k = n.z < 0 ? DEBUG_LIFT : -DEBUG_LIFT;
    // The lift comes after the placement, so it is 1.1 map units whatever the scale of the model.
    out->push_back(Lift(Place(placement, p), n, k));
    out->push_back(Lift(Place(placement, q), n, k));
    out->push_back(Lift(Place(placement, r), n, k));
    return true;
}

uint32_t DebugAddMesh(const Vec3* vertices, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                      const Mat34& placement, std::vector<Vec3>* out) {
    uint32_t skipped = 0;
    // One or two left-over indices at the end are ignored: 7 indices give the triangles at 0 and
    // 3.
    for (uint32_t i = 0; i + 2 < indexCount; i += 3) {
        const uint16_t i0 = indices[i], i1 = indices[i + 1], i2 = indices[i + 2];
        if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) {
            ++skipped;
            continue;
        }
        DebugAddMeshTriangle(vertices[i0], vertices[i1], vertices[i2], placement, out);
    }
    // Logged once per mesh, not once per triangle.
    if (skipped)
        LogPrintf(LOG_ERROR, "Map debug: %u triangles name vertices beyond their mesh "
                             "(mesh.indices[index + 2] < mesh.vertexCount)", skipped);
    return skipped;
}

void DebugAddTerrainCell(const RectF& map, const RectF& cell, uint32_t vertexDimX, uint32_t vertexDimY,
                         DebugHeightFn heights, void* context, std::vector<Vec3>* out) {
    const float s = DEBUG_VERTEX_SPACING;
    // Clamps before converting, since converting a float outside the range of uint32_t is
    // undefined.
    const auto clampTo = [](float v, uint32_t limit) {
        return static_cast<uint32_t>(std::clamp(v, 0.0f, static_cast<float>(limit)));
    };
    // Rows count down from the map's y1, so the cell's y1 gives the first row and its y0 the last.
    // For a map from 0 to 6144 with 65 vertices a side, the cell from 0 to 3072 on both axes
    // covers columns 0 to 32 and rows 32 to 64. Rounding outwards keeps tiles the cell covers only
    // partly, and a cell outside the map ends up with an empty range.
    const uint32_t vx0 = clampTo(std::floor(std::max(0.0f, cell.x0 - map.x0) / s), vertexDimX);
    const uint32_t vy0 = clampTo(std::floor(std::max(0.0f, map.y1 - cell.y1) / s), vertexDimY);
    const uint32_t vx1 = clampTo(std::ceil(std::max(0.0f, cell.x1 - map.x0) / s), vertexDimX);
    const uint32_t vy1 = clampTo(std::ceil(std::max(0.0f, map.y1 - cell.y0) / s), vertexDimY);
    const auto corner = [&](uint32_t x, uint32_t y, Vec3* p) {
        p->x = map.x0 + s * x;
        p->y = map.y1 - s * y;
        return heights(context, p->x, p->y, &p->z);
    };
    // Every tile whose corners lie in [v0, v1] belongs to the cell, the last
    // row and column included, so that neighbouring cells meet without a gap.
    for (uint32_t y = vy0; y < vy1 && y + 1 < vertexDimY; ++y) {
        for (uint32_t x = vx0; x < vx1 && x + 1 < vertexDimX; ++x) {
            Vec3 a, b, c, d;
            // A tile without resident heights is skipped.
            if (!corner(x, y, &a) || !corner(x + 1, y, &b) || !corner(x, y + 1, &c) || !corner(x + 1, y + 1, &d))
                continue;
            // Both triangles are wound so that their normals point to -z, which the lift in
            // DebugAddTerrainTriangle needs; d, c, b keeps the direction of a, b, c.
            DebugAddTerrainTriangle(a, b, c, out);
            DebugAddTerrainTriangle(d, c, b, out);
        }
    }
}

// The cache owns the returned file: callers must not release it, nor use it after Clear.
NPackFile::CPackFile* CDebugModelFiles::Find(const wchar* name) {
    if (!name || !*name)
        return nullptr;
    const auto found = m_files.find(name);
    if (found != m_files.end())
        return found->second;
    // Counts attempts, failed ones included, and is not reset by Clear.
    ++m_loads;
    NPackFile::CPackFile* file = PackFileLoadDefault(name, 0, nullptr);
    if (file && !NModel::ModelPackfileFilter(file)) {
        file->Release();
        file = nullptr;
    }
    // A failure is stored as null, so the same name is not tried again until Clear.
    m_files.emplace(name, file);
    return file;
}

void CDebugModelFiles::Clear() {
    for (auto& [name, file] : m_files)
        if (file)
            file->Release();
    m_files.clear();
}

void DebugAddPlacedModel(const wchar* fileName, const Vec3& position, const Vec3& rotation, float scale,
                         CDebugModelFiles* files, std::vector<Vec3>* out) {
    NPackFile::CPackFile* file = files->Find(fileName);
    if (!file)
        return;
    const auto* coll = static_cast<const NModel::ModelFileCollisionV10*>(
        file->LockChunk(NModel::MODEL_CHUNK_COLL, NModel::MODEL_VERSION_COLL, nullptr));
    if (!coll)
        return;
    Mat34 placement;
    MathMat34FromEulerScale(&placement, position, scale, rotation);
    // The chunk's arrays follow unaligned: copied out before use.
    std::vector<Vec3> vertices;
    // Declared outside the loop so that the buffers are reused from mesh to mesh.
    std::vector<uint16_t> indices;
    for (uint32_t i = 0; i < coll->meshes.count; ++i) {
        NModel::ModelCollisionMeshV10 mesh;
        memcpy(&mesh, &coll->meshes.data[i], sizeof(mesh));
        vertices.resize(mesh.vertices.count);
        indices.resize(mesh.indices.count);
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!vertices.empty())
            memcpy(vertices.data(), mesh.vertices.data, vertices.size() * sizeof(Vec3));
        if (!indices.empty())
            memcpy(indices.data(), mesh.indices.data, indices.size() * sizeof(uint16_t));
        DebugAddMesh(vertices.data(), static_cast<uint32_t>(vertices.size()), indices.data(),
                     static_cast<uint32_t>(indices.size()), placement, out);
    }
    // Reached only when the lock succeeded. Nothing points into the chunk any more, as the
    // triangles were copied to out.
    file->UnlockChunk(NModel::MODEL_CHUNK_COLL);
}

// During destruction the call to ReleaseModel reaches this class's version, not an override. A
// derived class that overrides it has to call Disable in its own destructor.
CMapDebugOverlay::~CMapDebugOverlay() {
    for (CIGrModel*& model : m_models) {
        if (model)
            ReleaseModel(model);
        model = nullptr;
    }
}

bool CMapDebugOverlay::Enable(CMap* map, const RectF& mapRect) {
    if (m_enabled)
        return false;
    m_enabled = true;
    m_mapRect = mapRect;
    m_window.Init(mapRect, DEBUG_WINDOW_CELLS, DEBUG_WINDOW_CELLS, DEBUG_CELL_SIZE);
    m_models.assign(DEBUG_WINDOW_CELLS * DEBUG_WINDOW_CELLS, nullptr);
    m_rect = {0, 0, 0, 0};
    // Uses the camera kept by the last Update, so the overlay appears at once and does not wait
    // for the next one.
    Update(map, m_camera);
    return true;
}

void CMapDebugOverlay::Disable(CMap*) {
    for (CIGrModel*& model : m_models) {
        if (model)
            ReleaseModel(model);
        model = nullptr;
    }
    m_rect = {0, 0, 0, 0};
    m_enabled = false;
}

void CMapDebugOverlay::Update(CMap* map, const Vec3& camera) {
    // Stored even while disabled, because Enable builds around it.
    m_camera = camera;
    if (!m_enabled)
        return;
    CellRect rect;
    m_window.RectToCells(&rect, RectF{camera.x - DEBUG_VIEW_HALF, camera.y - DEBUG_VIEW_HALF,
                                      camera.x + DEBUG_VIEW_HALF, camera.y + DEBUG_VIEW_HALF});
    // The view is 2 x 7680 = 15360 units wide, five cells of 3072. An inverted range, or one wider
    // than the window's slots, is dropped, and the models and m_rect stay as they were.
    if (rect.x1 < rect.x0 || rect.y1 < rect.y0 || rect.x1 - rect.x0 > int32_t(DEBUG_WINDOW_CELLS) ||
        rect.y1 - rect.y0 > int32_t(DEBUG_WINDOW_CELLS))
        return;
    // Cells are built only when they enter the window. Tiles whose heights were not resident at
    // that moment stay missing until the cell is built again.
    if (rect == m_rect)
        return;
    TFArray<Cell> left, entered;
    CellRectDiff(m_rect, rect, &left, &entered);
    // The order matters: cells that left are looked up while the window still stands at m_rect,
    // then it scrolls, and only then are the entered cells looked up.
    for (const Cell& cell : left) {
        CIGrModel*& slot = m_models[m_window.CellIndex(cell)];
        if (slot)
            ReleaseModel(slot);
        slot = nullptr;
    }
    m_window.AddScroll(rect.x0 - m_rect.x0, rect.y0 - m_rect.y0);
    for (const Cell& cell : entered) {
        RectF bounds;
        m_window.CellBounds(cell, Vec2{m_mapRect.x0, m_mapRect.y0}, &bounds);
        CIGrModel*& slot = m_models[m_window.CellIndex(cell)];
        // A slot still in use keeps its model: the old one goes first.
        if (slot)
            ReleaseModel(slot);
        // Counts every build, also one that yields no model.
        ++m_builds;
        slot = BuildCell(map, bounds);
    }
    m_rect = rect;
    // Model files are shared within one update only.
    m_files.Clear();
}

// Each source is optional: a module that is absent or of another type is passed over. The map
// itself must not be null, which BuildCell checks.
void CMapDebugOverlay::CollectCell(CMap* map, const RectF& cell, std::vector<Vec3>* vertices) {
    if (auto* terrain = map->Module<ITerrainInternal>(MAP_MODULE_TERRAIN)) {
        const TrnCoord dims = terrain->GetVertexDims();
        TerrainHeights context{terrain};
        // With dims + 1 as the vertex count, the last tile of a row starts at column dims.x - 1.
        DebugAddTerrainCell(m_mapRect, cell, dims.x + 1, dims.y + 1, TerrainHeight, &context, vertices);
    }
    if (auto* props = dynamic_cast<CPropContext*>(map->Module<IMapModule>(MAP_MODULE_PROP))) {
        TFArray<CProp*> found;
        props->QueryPropsInRect(cell, m_mapRect, &found);
        for (const CProp* prop : found) {
            PropToolRecord record;
            prop->Describe(&record);
            DebugAddPlacedModel(prop->GetFileName(), record.position, record.rotation, record.scale, &m_files,
                                vertices);
        }
    }
    if (auto* zones = dynamic_cast<CZoneContext*>(map->Module<IMapModule>(MAP_MODULE_ZONE))) {
        TFArray<ZonePlacementRecord> placements;
        zones->CollectPlacements(&placements, cell, 1);
        for (const ZonePlacementRecord& placed : placements)
            DebugAddPlacedModel(placed.model, placed.position, placed.rotation, placed.scale, &m_files, vertices);
    }
}

CIGrModel* CMapDebugOverlay::BuildCell(CMap* map, const RectF& cell) {
    if (!map)
        return nullptr;
    std::vector<Vec3> vertices;
    CollectCell(map, cell, &vertices);
    // The indices are 16 bits wide and every triangle has three vertices of its own, so a cell
    // with more than 21845 triangles gets no model at all. Terrain alone stays far below: 32 x 32
    // tiles give at most 6144 vertices.
    if (vertices.empty() || vertices.size() > 65535)
        return nullptr;
    std::vector<uint16_t> indices(vertices.size());
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<uint16_t>(i);
    CIGrGeoset* geoset = GrGeosetCreate(static_cast<uint32_t>(vertices.size()), 1, vertices.data(),
                                        static_cast<uint32_t>(indices.size()), indices.data(), OVERLAY_GEOSET_FLAGS);
    if (!geoset)
        return nullptr;
    CIGrTexture* texture = GrBuildColorTexture(OVERLAY_COLOUR, 0, OVERLAY_TEXTURE_CATEGORY);
    CIGrMaterial* material = GrMaterialCreateTextured(texture, 1, OVERLAY_MATERIAL_FLAGS, OVERLAY_MATERIAL_KIND);
    // Only the local reference is dropped here, as with the material and the geoset below; the
    // model's reference is the one handed to the caller, who gives it back through ReleaseModel.
    if (texture)
        texture->Release();
    CIGrModel* model = nullptr;
    if (material) {
        CIGrIdObject* geometry = geoset;
        model = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
        material->Release();
    }
    geoset->Release();
    if (model) {
        GrModelSetKind(model, OVERLAY_MODEL_KIND);
        if (map->GetScene())
            GrModelSetScene(model, map->GetScene());
    }
    return model;
}

void CMapDebugOverlay::ReleaseModel(CIGrModel* model) {
    model->Release();
}

CMapDebugOverlay* MapDebugOverlay() {
    static CMapDebugOverlay s_overlay;
    return &s_overlay;
}

}  // namespace NMap
