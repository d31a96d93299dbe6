/*
 * Files decals by position into square cells and batches them by material per cell, so that many
 * decals draw with few models. Dynamic decals get their geometry as soon as they are added,
 * appended to a growing buffer; static ones only schedule a rebuild, which Update runs some calls
 * later while the cell is in range. Update also shows and hides cells around a position. Materials
 * must be registered before a decal that uses them is added, and a batch holds one counted
 * reference to its material. Decals are borrowed: their position and type must stay the same
 * between Add and Remove.
 */
#include "Engine/Effects/Decal/DecalGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"

namespace Effects {

namespace {

constexpr uint32_t MATERIAL_NAME_CHARS = 259;
constexpr uint32_t MAX_BATCH_VERTICES = 65536;

// One registered material. The handle is set exactly while refCount, which counts batches and not
// decals, is above zero. The names outlive the last release so that the next acquire can load the
// material again.
struct DecalMaterialInfo {
    int32_t materialId = -1;
    uint32_t textureCount = 0;
    uint32_t flags = 0;
    std::vector<std::u16string> textureNames;
    std::u16string materialFileName;
    DecalGrObject* handle = nullptr;
    uint32_t refCount = 0;
};

// Process-wide, as are the scratch arrays (the map thread only).
std::unordered_map<int32_t, DecalMaterialInfo>& MaterialTable() {
    static std::unordered_map<int32_t, DecalMaterialInfo> table;
    return table;
}
// Whoever builds a batch clears both arrays first and copies the result out before returning, so
// one build must not start inside another.
std::vector<DecalVertex> s_vertices;
std::vector<uint16_t> s_indices;

uint64_t CellHashKey(int32_t x, int32_t y) {
    // The inner cast to 32 bits keeps a negative x from spreading its sign into the half that
    // holds y: (-1, 2) gives 0x00000002FFFFFFFF.
    return ((uint64_t)(uint32_t)y << 32) | (uint32_t)x;
}

// Floor to int for finite values of any size (clamped), 0 for NaN.
int32_t FloorToInt(float value) {
    if (!(value == value))
        return 0;
    // Double holds both int32_t limits exactly, which float can't, so the clamps below catch
    // whatever the final cast could not represent.
    const double f = std::floor((double)value);
    if (f <= (double)std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (f >= (double)std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return (int32_t)f;
}

// With EmptyMax this forms an inverted box that changes nothing when merged: the first real box
// taken in replaces it whole.
Vec3 EmptyMin() {
    const float inf = std::numeric_limits<float>::infinity();
    return {inf, inf, inf};
}

Vec3 EmptyMax() {
    const float inf = std::numeric_limits<float>::infinity();
    return {-inf, -inf, -inf};
}

void ResetEntry(DecalDynamicEntry* entry) {
    *entry = {0, 0, EmptyMin(), EmptyMax(), nullptr};
}

void GroupBounds(const DecalDynamicGroup& group, Vec3* lo, Vec3* hi) {
    *lo = EmptyMin();
    *hi = EmptyMax();
    for (const DecalDynamicEntry& e : group.entries) {
        if (!e.decal)
            continue;
        *lo = MathMinVector(*lo, e.boundsMin);
        *hi = MathMaxVector(*hi, e.boundsMax);
    }
}

}  // namespace

// Division truncates toward zero, so cell 0 covers both sides of the origin. With a size of 10, 15
// gives 1, -5 gives 0 and -15 gives -1. A lookup has to use this function or widen its range, as
// CollectInBox does, or it misses decals at negative coordinates.
int32_t DecalCellKey(float value) {
    return FloorToInt(value) / DECAL_CELL_SIZE;
}

int32_t DecalSortOrder(float sortKey) {
    // Sort keys come from map records: a NaN key sorts as 0, huge ones clamp.
    const float scaled = sortKey == sortKey ? -1000.0f * sortKey : 0.0f;
    const double clamped = std::clamp((double)scaled, -2.0e9, 2.0e9);
    // Larger keys give larger orders: 0 gives -100000 and 2.5 gives -100000 + 2500 = -97500. The
    // clamp keeps the result between -2000100000 and 1999900000, inside int32_t.
    return -100000 - (int32_t)std::trunc(clamped);
}

CDecalGrid::CDecalGrid(IDecalWorld* world, IDecalGraphics* graphics) : m_world(world), m_gr(graphics) {
    m_cells.reserve(8);
    m_active[0].reserve(64);
    m_active[1].reserve(64);
}

CDecalGrid::~CDecalGrid() {
    // DestroyCell erases the cell from the map, so each round starts from begin() again instead of
    // advancing an iterator that is gone.
    while (!m_cells.empty())
        DestroyCell(m_cells.begin()->second.get());
    for (auto& entry : MaterialTable()) {
        if (entry.second.refCount != 0)
            LogPrintf(LOG_ERROR, "Decal: material %d still in use at grid destruction (materialRefCount == 0)",
                      entry.first);
    }
    // The table is shared by the process, so this drops the registrations as well: ids must be
    // registered anew before a later grid can use them.
    MaterialTable().clear();
}

//----------------------------------------------------------------------------
// Materials

void CDecalGrid::RegisterMaterial(const DecalCreateArgs& args) {
    auto& table = MaterialTable();
    // The first registration of an id wins; later names and flags for it are ignored.
    if (table.count(args.materialId))
        return;
    DecalMaterialInfo info;
    info.materialId = args.materialId;
    info.flags = args.texAnimEnabled ? DECAL_MATERIAL_FLAGS_ANIMATED : DECAL_MATERIAL_FLAGS;
    if (args.materialFileName) {
        for (uint32_t i = 0; i < MATERIAL_NAME_CHARS && args.materialFileName[i]; ++i)
            info.materialFileName.push_back(args.materialFileName[i]);
    }
    if (args.textureFileNames) {
        for (uint32_t i = 0; i < args.textureCount; ++i)
            info.textureNames.emplace_back(args.textureFileNames[i] ? args.textureFileNames[i] : u"");
    }
    info.textureCount = (uint32_t)info.textureNames.size();
    table.emplace(args.materialId, std::move(info));
}

// Loads the material on first use and counts one more user. The returned handle is borrowed from
// the table. Each success must be matched by one ReleaseMaterial, while null means nothing was
// counted.
DecalGrObject* CDecalGrid::AcquireMaterial(int32_t materialId) {
    auto& table = MaterialTable();
    auto it = table.find(materialId);
    if (it == table.end()) {
        LogPrintf(LOG_ERROR, "Decal: material %d was never registered (matInfo)", materialId);
        return nullptr;
    }
    DecalMaterialInfo& info = it->second;
    if (!info.handle) {
        ASSERTMSG(info.refCount == 0, "matInfo->materialRefCount == 0");
        std::vector<DecalGrObject*> textures;
        for (const std::u16string& name : info.textureNames)
            textures.push_back(m_gr->TextureCreateFromFile(name.c_str(), 0, DECAL_TEXTURE_CATEGORY));
        if (!info.materialFileName.empty()) {
            info.handle = m_gr->MaterialLoad(info.materialFileName.c_str(), (uint32_t)textures.size(),
                                             textures.data(), info.flags);
        } else {
            const uint8_t colour[4] = {0, 0, 0, 0};
            info.handle = m_gr->MaterialCreateSolid(colour);
        }
        // The creating references end here whether or not the material loaded, because the list of
        // textures is gone after this call.
        for (DecalGrObject* texture : textures)
            if (texture)
                m_gr->Release(texture);
        if (!info.handle)
            return nullptr;
    }
    ++info.refCount;
    return info.handle;
}

void CDecalGrid::ReleaseMaterial(int32_t materialId) {
    auto& table = MaterialTable();
    auto it = table.find(materialId);
    if (it == table.end()) {
        LogPrintf(LOG_ERROR, "Decal: release of unknown material %d (matInfo)", materialId);
        return;
    }
    DecalMaterialInfo& info = it->second;
    if (!info.handle)
        return;
    ASSERTMSG(info.refCount > 0, "matInfo->materialRefCount > 0");
    if (--info.refCount == 0) {
        m_gr->Release(info.handle);
        info.handle = nullptr;
    }
}

uint32_t CDecalGrid::GetMaterialRefCount(int32_t materialId) const {
    auto it = MaterialTable().find(materialId);
    return it == MaterialTable().end() ? 0 : it->second.refCount;
}

//----------------------------------------------------------------------------
// Cells

DecalGridCell* CDecalGrid::FindCell(int32_t keyX, int32_t keyY) {
    auto it = m_cells.find(CellHashKey(keyX, keyY));
    return it == m_cells.end() ? nullptr : it->second.get();
}

const DecalGridCell* CDecalGrid::FindCell(int32_t keyX, int32_t keyY) const {
    auto it = m_cells.find(CellHashKey(keyX, keyY));
    return it == m_cells.end() ? nullptr : it->second.get();
}

// Visits the existing cells of the range, rows outer and columns inner;
// when the range holds more cells than exist, the existing ones are
// filtered instead of probing every key.
template <class Fn>
void CDecalGrid::ForEachCellIn(const Range& range, Fn fn) const {
    if (range.x1 < range.x0 || range.y1 < range.y0)
        return;
    const double area = ((double)range.x1 - range.x0 + 1) * ((double)range.y1 - range.y0 + 1);
    // Probing costs one lookup per key. With 10 cells the limit is 56: a 7 by 8 range is probed, a
    // larger one filtered.
    if (area <= (double)m_cells.size() * 4 + 16) {
        // The 64-bit counters let the loops end when a bound is the largest int32_t.
        for (int64_t y = range.y0; y <= range.y1; ++y)
            for (int64_t x = range.x0; x <= range.x1; ++x) {
                auto it = m_cells.find(CellHashKey((int32_t)x, (int32_t)y));
                if (it != m_cells.end())
                    fn(it->second.get());
            }
        return;
    }
    // The matches are collected first and visited afterwards, so fn must not destroy cells, or
    // later pointers in the list would dangle.
    std::vector<DecalGridCell*> found;
    for (const auto& entry : m_cells) {
        DecalGridCell* cell = entry.second.get();
        if (cell->keyX >= range.x0 && cell->keyX <= range.x1 && cell->keyY >= range.y0 && cell->keyY <= range.y1)
            found.push_back(cell);
    }
    // Map order is arbitrary; sorting gives the same row by row order as the probing path.
    std::sort(found.begin(), found.end(), [](const DecalGridCell* a, const DecalGridCell* b) {
        return a->keyY != b->keyY ? a->keyY < b->keyY : a->keyX < b->keyX;
    });
    for (DecalGridCell* cell : found)
        fn(cell);
}

void CDecalGrid::DestroyCell(DecalGridCell* cell) {
    for (DecalDynamicGroup& group : cell->dynamicGroups) {
        if (group.model)
            m_gr->Release(group.model);
        if (group.dynaset)
            m_gr->Release(group.dynaset);
        if (group.holdsMaterial)
            ReleaseMaterial(group.materialId);
    }
    for (DecalStaticGroup& group : cell->staticGroups) {
        if (group.model)
            m_gr->Release(group.model);
        if (group.decalCount && group.materialId != -1)
            ReleaseMaterial(group.materialId);
    }
    // Update keeps raw pointers in both lists and would otherwise reach a freed cell.
    for (std::vector<DecalGridCell*>& list : m_active)
        list.erase(std::remove(list.begin(), list.end(), cell), list.end());
    m_cells.erase(CellHashKey(cell->keyX, cell->keyY));
}

void CDecalGrid::EnableCell(DecalGridCell* cell, uint32_t enable) {
    for (DecalDynamicGroup& group : cell->dynamicGroups)
        if (group.model)
            m_gr->ModelEnable(group.model, enable);
    for (DecalStaticGroup& group : cell->staticGroups)
        if (group.model)
            m_gr->ModelEnable(group.model, enable);
}

void CDecalGrid::Add(CDecal* decal) {
    const int32_t kx = DecalCellKey(decal->GetPosition().x);
    const int32_t ky = DecalCellKey(decal->GetPosition().y);
    DecalGridCell* cell = FindCell(kx, ky);
    if (!cell) {
        auto made = std::make_unique<DecalGridCell>();
        made->keyX = kx;
        made->keyY = ky;
        cell = made.get();
        m_cells.emplace(CellHashKey(kx, ky), std::move(made));
    }
    switch (decal->GetType()) {
    case DECAL_TYPE_DYNAMIC:
        AddDynamic(cell, decal);
        break;
    case DECAL_TYPE_STATIC:
        AddStatic(cell, decal);
        break;
    default:
        ASSERTMSG(false, "No valid case for switch variable 'decal->GetType()'");
    }
    ++cell->decalCount;
    Invalidate();
}

void CDecalGrid::Remove(CDecal* decal) {
    DecalGridCell* cell = FindCell(DecalCellKey(decal->GetPosition().x), DecalCellKey(decal->GetPosition().y));
    if (!cell) {
        Invalidate();
        return;
    }
    switch (decal->GetType()) {
    case DECAL_TYPE_DYNAMIC:
        RemoveDynamic(cell, decal);
        break;
    case DECAL_TYPE_STATIC:
        RemoveStatic(cell, decal);
        break;
    default:
        ASSERTMSG(false, "No valid case for switch variable 'decal->GetType()'");
    }
    // Counted down even if no entry was found, because a dynamic decal without geometry lost its
    // entry in Add yet was counted there. A decal must therefore be removed exactly once.
    if (cell->decalCount)
        --cell->decalCount;
    if (cell->decalCount == 0)
        DestroyCell(cell);
    Invalidate();
}

//----------------------------------------------------------------------------
// Dynamic batches

void CDecalGrid::AddDynamic(DecalGridCell* cell, CDecal* decal) {
    // A batch less than half full takes another decal: at 32767 vertices it still has room for
    // 32769 more, and from 32768 on a new batch is opened.
    for (DecalDynamicGroup& group : cell->dynamicGroups) {
        // A batch addresses at most 65536 vertices with its 16-bit indices.
        if (group.materialId == decal->GetMaterialId() && group.vertexCount < MAX_BATCH_VERTICES / 2) {
            AddToDynamicGroup(&group, decal);
            return;
        }
    }
    cell->dynamicGroups.emplace_back();
    AddToDynamicGroup(&cell->dynamicGroups.back(), decal);
}

void CDecalGrid::AddToDynamicGroup(DecalDynamicGroup* group, CDecal* decal) {
    if (group->materialId == -1) {
        group->materialId = decal->GetMaterialId();
        ASSERTMSG(group->dynaset == nullptr, "group->dynaset == NULL");
        group->dynaset = m_gr->DynasetCreate(DECAL_VERTEX_FORMAT);
        ASSERTMSG(group->model == nullptr, "group->model == NULL");
        DecalGrObject* material = AcquireMaterial(group->materialId);
        group->holdsMaterial = material != nullptr;
        group->model = m_gr->ModelCreate(group->dynaset, material);
        if (group->model) {
            m_gr->ModelSetKind(group->model, DECAL_MODEL_KIND);
            m_gr->ModelSetCompute(group->model, m_world->GetDecalCompute());
            m_gr->ModelTakeIdentityTransform(group->model);
        }
    }
    if (!group->dynaset || !group->model) {
        LogPrintf(LOG_ERROR, "Decal: no batch for material %d (group->dynaset != NULL, group->model != NULL)",
                  group->materialId);
        return;
    }
    // Free slots hold no vertices, so dropping them leaves the other entries' offsets unchanged.
    // The order must be kept, as RemoveDynamic derives those offsets from it.
    std::erase_if(group->entries, [](const DecalDynamicEntry& e) { return e.decal == nullptr; });
    group->entries.push_back({0, 0, EmptyMin(), EmptyMax(), decal});
    DecalDynamicEntry& entry = group->entries.back();

    s_vertices.clear();
    s_indices.clear();
    Vec3 bounds[2];
    // Passing the current vertex count as base makes the new indices point past the vertices
    // already in the batch.
    decal->BuildGeometry(m_world, &s_vertices, &s_indices, group->vertexCount, &bounds);
    if (s_vertices.empty() || group->vertexCount + s_vertices.size() > MAX_BATCH_VERTICES) {
        ResetEntry(&entry);
        return;
    }
    entry.vertexCount = (uint32_t)s_vertices.size();
    entry.indexCount = (uint32_t)s_indices.size();
    entry.boundsMin = bounds[0];
    entry.boundsMax = bounds[1];
    const uint32_t oldVertices = group->vertexCount;
    const uint32_t oldIndices = group->indexCount;
    group->vertexCount += entry.vertexCount;
    group->indexCount += entry.indexCount;
    Vec3 lo, hi;
    GroupBounds(*group, &lo, &hi);
    // Locking at the new size keeps the old contents, so only the tail is written: adding 4
    // vertices to 8 locks 12 and writes from 8 on.
    if (DecalVertex* v = m_gr->DynasetLockVertices(group->dynaset, group->vertexCount))
        std::copy(s_vertices.begin(), s_vertices.end(), v + oldVertices);
    m_gr->DynasetUnlockVertices(group->dynaset, lo, hi);
    if (uint16_t* ix = m_gr->DynasetLockIndices(group->dynaset, group->indexCount))
        std::copy(s_indices.begin(), s_indices.end(), ix + oldIndices);
    m_gr->DynasetUnlockIndices(group->dynaset);
    decal->ApplyConstants(m_gr, group->model);
}

// Finds the decal's vertex and index offsets by adding up the entries before it, then closes the
// gap. For entries of 4, 6 and 4 vertices, removing the second moves vertices 10 to 13 down to 4
// and leaves 8.
void CDecalGrid::RemoveDynamic(DecalGridCell* cell, CDecal* decal) {
    for (DecalDynamicGroup& group : cell->dynamicGroups) {
        Vec3 lo, hi;
        GroupBounds(group, &lo, &hi);
        uint32_t v = 0;
        uint32_t i = 0;
        for (DecalDynamicEntry& entry : group.entries) {
            if (entry.decal != decal) {
                v += entry.vertexCount;
                i += entry.indexCount;
                continue;
            }
            if (entry.vertexCount) {
                const uint32_t oldVertices = group.vertexCount;
                // Locked at full size first, because shrinking before the move would cut off the
                // tail that has to move. Copying forward works since the target lies below the
                // source.
                if (DecalVertex* verts = m_gr->DynasetLockVertices(group.dynaset, oldVertices))
                    std::copy(verts + v + entry.vertexCount, verts + oldVertices, verts + v);
                m_gr->DynasetUnlockVertices(group.dynaset, lo, hi);
                group.vertexCount -= entry.vertexCount;
                m_gr->DynasetLockVertices(group.dynaset, group.vertexCount);
                m_gr->DynasetUnlockVertices(group.dynaset, lo, hi);

                const uint32_t oldIndices = group.indexCount;
                if (uint16_t* ix = m_gr->DynasetLockIndices(group.dynaset, oldIndices)) {
                    // Indices after the gap point at vertices that have moved down, so each loses
                    // the removed vertex count as it shifts.
                    for (uint32_t k = i; k + entry.indexCount < oldIndices; ++k)
                        ix[k] = (uint16_t)(ix[k + entry.indexCount] - entry.vertexCount);
                }
                m_gr->DynasetUnlockIndices(group.dynaset);
                group.indexCount -= entry.indexCount;
                m_gr->DynasetLockIndices(group.dynaset, group.indexCount);
                m_gr->DynasetUnlockIndices(group.dynaset);
            }
            ResetEntry(&entry);
            return;
        }
    }
}

//----------------------------------------------------------------------------
// Static batches

void CDecalGrid::AddStatic(DecalGridCell* cell, CDecal* decal) {
    // An empty batch takes any decal, as RemoveStatic has reset its material and exclusive mark. A
    // used one is shared only between decals of the same material that are not exclusive.
    for (DecalStaticGroup& group : cell->staticGroups) {
        const bool shares = !group.exclusive && group.materialId == decal->GetMaterialId() &&
                            !decal->IsExclusive() && decal->GetMaterialId() != -1;
        if (group.decalCount == 0 || shares) {
            AddToStaticGroup(cell, &group, decal);
            return;
        }
    }
    cell->staticGroups.emplace_back();
    AddToStaticGroup(cell, &cell->staticGroups.back(), decal);
}

void CDecalGrid::AddToStaticGroup(DecalGridCell* cell, DecalStaticGroup* group, CDecal* decal) {
    if (decal->IsExclusive()) {
        ASSERTMSG(group->decalCount == 0, "group->decalCount == 0");
        group->exclusive = true;
    }
    if (group->materialId == -1) {
        group->materialId = decal->GetMaterialId();
        AcquireMaterial(group->materialId);
    }
    // The stagger spreads rebuilds out: with a delay of D and no stagger, the first batch gets D
    // and the next 2D. Another decal for the same batch sets its countdown anew rather than asking
    // for a second rebuild.
    group->countdown = cell->stagger + DECAL_REBUILD_DELAY;
    cell->stagger += DECAL_REBUILD_DELAY;
    ++group->decalCount;
    // The first free slot is taken, so the first decal of an emptied batch lands in entry 0, where
    // AdvanceCell looks for it. Empty vertices mark the entry as still to be built.
    for (DecalStaticEntry& entry : group->entries) {
        if (!entry.decal) {
            entry.decal = decal;
            entry.vertices.clear();
            entry.indices.clear();
            return;
        }
    }
    group->entries.emplace_back();
    group->entries.back().decal = decal;
}

// Frees the decal's entry and lowers the cached indices of the entries behind it. With 4, 6 and 4
// vertices, removing the second takes the third's first vertex from 10 to 4. An existing model
// keeps the old geometry until the rebuild.
void CDecalGrid::RemoveStatic(DecalGridCell* cell, CDecal* decal) {
    for (DecalStaticGroup& group : cell->staticGroups) {
        ASSERTMSG(group.decalCount == 1 || !group.exclusive, "iterGroup->decalCount == 1 || !iterGroup->exclusive");
        uint16_t removed = 0;
        for (DecalStaticEntry& entry : group.entries) {
            if (entry.decal == decal) {
                removed = (uint16_t)(removed + entry.vertices.size());
                entry.decal = nullptr;
                std::vector<DecalVertex>().swap(entry.vertices);
                std::vector<uint16_t>().swap(entry.indices);
                if (--group.decalCount == 0) {
                    ReleaseMaterial(group.materialId);
                    group.materialId = -1;
                    group.exclusive = false;
                }
            } else if (removed) {
                for (uint16_t& index : entry.indices)
                    index = (uint16_t)(index - removed);
            }
        }
        if (removed) {
            group.countdown = cell->stagger + DECAL_REBUILD_DELAY;
            cell->stagger += DECAL_REBUILD_DELAY;
        }
    }
}

// Joins the cached geometry of the batch's entries into one geoset, gathering from the world only
// for entries that have none yet. An entry that gathers nothing stays empty and is tried again at
// the next rebuild.
void CDecalGrid::RebuildStaticGroup(DecalStaticGroup* group) {
    s_vertices.clear();
    s_indices.clear();
    uint16_t offset = 0;
    uint16_t built = 0;
    uint32_t passFlag = 0;
    for (DecalStaticEntry& entry : group->entries) {
        if (!entry.decal)
            continue;
        if (entry.decal->UsesPassFlag())
            passFlag = 1;
        if (entry.vertices.empty()) {
            ASSERTMSG(entry.indices.empty(), "iterEntry->indices.Count() == 0");
            entry.decal->BuildGeometry(m_world, &entry.vertices, &entry.indices, offset, nullptr);
            built = (uint16_t)(built + entry.vertices.size());
            if (entry.vertices.empty())
                continue;
        } else if (built) {
            // Cached indices count only the vertices cached before them. If a new entry of 4
            // vertices precedes a cached one that began at 0, the cached indices rise by 4.
            for (uint16_t& index : entry.indices)
                index = (uint16_t)(index + built);
        }
        offset = (uint16_t)(offset + entry.vertices.size());
        s_vertices.insert(s_vertices.end(), entry.vertices.begin(), entry.vertices.end());
        s_indices.insert(s_indices.end(), entry.indices.begin(), entry.indices.end());
    }
    if (s_vertices.empty()) {
        // An emptied batch loses its model here, not in RemoveStatic.
        if (group->model)
            m_gr->Release(group->model);
        group->model = nullptr;
        return;
    }
    DecalGrObject* geoset = m_gr->GeosetCreate(DECAL_VERTEX_FORMAT, (uint32_t)s_vertices.size(), s_vertices.data(),
                                               (uint32_t)s_indices.size(), s_indices.data(), DECAL_GEOSET_FLAGS);
    auto it = MaterialTable().find(group->materialId);
    DecalGrObject* material = it == MaterialTable().end() ? nullptr : it->second.handle;
    if (!geoset || !material) {
        LogPrintf(LOG_ERROR, "Decal: static batch of material %d not built (matInfo->materialHandle)",
                  group->materialId);
        if (geoset)
            m_gr->Release(geoset);
        return;
    }
    if (group->model) {
        // Set again because an emptied batch may have been refilled with another material while
        // its old model remained.
        m_gr->ModelSetMaterial(group->model, material);
        m_gr->ModelSetGeometry(group->model, geoset);
    } else {
        group->model = m_gr->ModelCreate(geoset, material);
        if (group->model)
            m_gr->ModelSetKind(group->model, DECAL_MODEL_KIND);
    }
    m_gr->Release(geoset);
    if (!group->model)
        return;
    const DecalStaticEntry* first = nullptr;
    for (const DecalStaticEntry& entry : group->entries)
        if (entry.decal) {
            first = &entry;
            break;
        }
    // Constants belong to the model, so the first decal present speaks for the whole batch.
    if (first)
        first->decal->ApplyConstants(m_gr, group->model);
    m_gr->ModelSetCompute(group->model, m_world->GetDecalCompute());
    m_gr->ModelTakeIdentityTransform(group->model);
    m_gr->ModelSetPassFlags(group->model, passFlag);
    // A model has one sort order, so a key is used only for a decal that has the batch to itself.
    if (group->decalCount == 1) {
        ASSERTMSG(!group->entries.empty(), "group->entries.Count() > 0");
        if (group->entries[0].decal)
            m_gr->ModelSetSortOrder(group->model, DecalSortOrder(group->entries[0].decal->GetSortKey()));
    }
}

void CDecalGrid::AdvanceCell(DecalGridCell* cell, float dt) {
    for (DecalStaticGroup& group : cell->staticGroups) {
        // Counted in calls, not in seconds: a countdown of 3 rebuilds on the third call, and zero
        // means nothing is pending.
        if (group.countdown != 0) {
            if (--group.countdown == 0)
                RebuildStaticGroup(&group);
        }
        // The texture transform is set on the whole model, which is why an animated decal can't
        // share its batch. Nothing animates before a rebuild has made the model.
        if (group.exclusive && group.model) {
            ASSERTMSG(group.decalCount == 1, "iterGroup->decalCount == 1");
            ASSERTMSG(!group.entries.empty(), "iterGroup->entries.Count() >= 1");
            CDecal* decal = group.entries[0].decal;
            ASSERTMSG(decal != nullptr, "decal != NULL");
            decal->AnimateTexture(dt);
            decal->ApplyTextureTransform(m_gr, group.model);
        }
    }
    if (cell->stagger != 0)
        --cell->stagger;
}

//----------------------------------------------------------------------------
// Per-update work and queries

void CDecalGrid::Update(const Vec2& position, float radius, float dt) {
    // The range uses the same truncating key as the cells, so that no cell
    // a decal is filed in is missed at negative coordinates.
    const Range range = {DecalCellKey(position.x - radius), DecalCellKey(position.x + radius),
                         DecalCellKey(position.y - radius), DecalCellKey(position.y + radius)};
    // The two lists take turns: one holds the cells shown so far, the other is filled with the new
    // set, and m_flip swaps their roles.
    std::vector<DecalGridCell*>& current = m_active[(m_flip + 1) & 1];
    // A copy, because the lists can change below. It holds the cells shown before this call, so a
    // cell that has just come into range advances from the next update on.
    const std::vector<DecalGridCell*> advance = current;
    if (!m_rangeValid || !(range == m_range)) {
        std::vector<DecalGridCell*>& next = m_active[m_flip & 1];
        next.clear();
        // When disabled the new list stays empty, so the cells shown so far are lowered below and
        // no longer advance.
        if (m_enabled) {
            ForEachCellIn(range, [&](DecalGridCell* cell) {
                // Raising first and lowering afterwards carries a cell in both sets from 1 to 2
                // and back to 1 without hiding it. The reverse order would switch its models off
                // and on again.
                if (++cell->visibility > 0)
                    EnableCell(cell, 1);
                next.push_back(cell);
            });
        }
        for (DecalGridCell* cell : current) {
            if (--cell->visibility < 1)
                EnableCell(cell, 0);
        }
        m_range = range;
        m_rangeValid = true;
        ++m_flip;
    }
    for (DecalGridCell* cell : advance) {
        // A cell may have gone while an earlier one advanced.
        if (FindCell(cell->keyX, cell->keyY) == cell)
            AdvanceCell(cell, dt);
    }
}

void CDecalGrid::CollectInBox(const Vec3& centre, const Vec3& halfExtents, std::vector<CDecal*>* out) const {
    const float size = (float)m_cellSize;
    // One cell of margin on each side makes up for floor here and truncation in DecalCellKey. With
    // a size of 10, x from -15 to -12 gives -3 to -1, which includes cell -1, where a decal at -13
    // is filed.
    const Range range = {FloorToInt((centre.x - halfExtents.x) / size - 1), FloorToInt((centre.x + halfExtents.x) / size + 1),
                         FloorToInt((centre.y - halfExtents.y) / size - 1), FloorToInt((centre.y + halfExtents.y) / size + 1)};
    const Vec3 lo = {centre.x - halfExtents.x, centre.y - halfExtents.y, centre.z - halfExtents.z};
    const Vec3 hi = {centre.x + halfExtents.x, centre.y + halfExtents.y, centre.z + halfExtents.z};
    auto inside = [&](const CDecal* d) {
        const Vec3& p = d->GetPosition();
        // Half-open in each axis, so a decal on the face between two adjoining boxes is reported
        // by one of them. Only the position counts, not the radius.
        return p.x >= lo.x && p.x < hi.x && p.y >= lo.y && p.y < hi.y && p.z >= lo.z && p.z < hi.z;
    };
    ForEachCellIn(range, [&](DecalGridCell* cell) {
        for (const DecalDynamicGroup& group : cell->dynamicGroups)
            for (const DecalDynamicEntry& entry : group.entries)
                if (entry.decal && inside(entry.decal))
                    out->push_back(entry.decal);
        for (const DecalStaticGroup& group : cell->staticGroups)
            for (const DecalStaticEntry& entry : group.entries)
                if (entry.decal && inside(entry.decal))
                    out->push_back(entry.decal);
    });
}

// Schedules another rebuild for static decals whose last gather found the world not ready, once
// the models they need are there. A modelId of 0 stands for any model.
void CDecalGrid::Retry(const Vec2& centre, const Vec2& halfSize, uint64_t modelId) {
    const float size = (float)m_cellSize;
    const Range range = {FloorToInt((centre.x - halfSize.x) / size - 1), FloorToInt((centre.x + halfSize.x) / size + 1),
                         FloorToInt((centre.y - halfSize.y) / size - 1), FloorToInt((centre.y + halfSize.y) / size + 1)};
    ForEachCellIn(range, [&](DecalGridCell* cell) {
        for (size_t g = 0; g < cell->staticGroups.size(); ++g) {
            for (size_t e = 0; e < cell->staticGroups[g].entries.size(); ++e) {
                CDecal* decal = cell->staticGroups[g].entries[e].decal;
                if (!decal || decal->GetLastGatherResult() != 0)
                    continue;
                const Vec3& p = decal->GetPosition();
                const float r = decal->GetBoundingRadius();
                const bool overlaps = std::max(p.x - r, centre.x - halfSize.x) <= std::min(p.x + r, centre.x + halfSize.x) &&
                                      std::max(p.y - r, centre.y - halfSize.y) <= std::min(p.y + r, centre.y + halfSize.y);
                if (!overlaps)
                    continue;
                const std::vector<uint64_t>& ids = decal->GetModelIds();
                if (modelId != 0 && std::find(ids.begin(), ids.end(), modelId) == ids.end())
                    continue;
                if (!m_world->AreDecalModelsReady(ids))
                    continue;
                // Not Remove, which would destroy a cell left without decals while it is being
                // visited. A freed slot is refilled at once, so the entries don't grow and the
                // indices of both loops stay good.
                RemoveStatic(cell, decal);
                AddToStaticGroup(cell, &cell->staticGroups[g], decal);
            }
        }
    });
    Invalidate();
}

void CDecalGrid::SetEnabled(int32_t enabled) {
    if (enabled == m_enabled)
        return;
    // The models aren't switched here; Update reads this when it next works out the shown cells.
    m_enabled = enabled;
    Invalidate();
}

}  // namespace Effects
