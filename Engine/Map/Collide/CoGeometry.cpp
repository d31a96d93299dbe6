/*
 * Turns collision chunks from pack files into shared meshes, blockers, variants and geometries,
 * and builds physics shapes from them on demand. A chunk is filtered to the current version,
 * locked and checked before LoadChunk copies its arrays, so the pack file can be let go once the
 * copy is made. The cache owns the parts, blockers and variants; geometries and variants only
 * point at them, so several can share one part and its cached shapes. The dynamic manifest is
 * separate: it maps model keys and file ids to collision files, and keeps its pack file locked
 * until it is unloaded.
 */
#include "Engine/Map/Collide/CoGeometry.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Collide/CoHelper.h"
#include "Engine/Map/Format/MapNavLayouts.h"
#include "Services/File3/FileArchive.h"
#include "Services/MoppCode/MoppCode.h"
#include "Services/Packfile/PackFile.h"

#include <cmath>
#include <cstring>

namespace MapCollide {

namespace {

constexpr uint32_t GEOMETRY_GROW_STEP = 64;
constexpr uint32_t SCALED_GROW_STEP = 32;
constexpr uint32_t MEM_CATEGORY_MESH = 139;

// In these tables the field rows come first and the END row closes the record with its name and
// its size in bytes. The size has to equal the sum of the fields, since records are laid out
// without padding.
constexpr PackTypeDef TYPE_WORD[] = {
    {PACK_DEF_WORD, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "word", nullptr, 2, nullptr},
};
constexpr PackTypeDef TYPE_DWORD[] = {
    {PACK_DEF_DWORD, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "dword", nullptr, 4, nullptr},
};
constexpr PackTypeDef TYPE_FLOAT[] = {
    {PACK_DEF_FLOAT, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "float", nullptr, 4, nullptr},
};
constexpr PackTypeDef TYPE_FLOAT3[] = {
    {PACK_DEF_FLOAT3, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "float3", nullptr, 12, nullptr},
};
// Each array field takes 8 bytes in the record, so three arrays make 24 and the embedded mopp
// struct fills the remaining 8 of the 32.
constexpr PackTypeDef COLLISION_V14[] = {
    {PACK_DEF_ARRAY, "indices", TYPE_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "vertices", TYPE_FLOAT3, 0, nullptr},
    {PACK_DEF_ARRAY, "surfaces", TYPE_WORD, 0, nullptr},
    {PACK_DEF_STRUCT, "moppCodeData", MOPP_CODE_PACK_TYPE, 0, nullptr},
    {PACK_DEF_END, "PackMapCollideCollisionV14", nullptr, 32, nullptr},
};
constexpr PackTypeDef BLOCKER_V14[] = {
    {PACK_DEF_ARRAY, "vertices", TYPE_FLOAT3, 0, nullptr},
    {PACK_DEF_END, "PackMapCollideBlockerV14", nullptr, 8, nullptr},
};
constexpr PackTypeDef NAV_MESH_V14[] = {
    {PACK_DEF_ARRAY, "navMesh", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_ARRAY, "graph", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_ARRAY, "mediator", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "PackMapCollideNavMeshV14", nullptr, 24, nullptr},
};
constexpr PackTypeDef ANIMATION_V14[] = {
    {PACK_DEF_QWORD, "sequence", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "collisionIndices", TYPE_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "blockerIndices", TYPE_DWORD, 0, nullptr},
    {PACK_DEF_END, "PackMapCollideAnimationV14", nullptr, 24, nullptr},
};
// One byte, an 8-byte array and a 2-byte word give 11. With an odd stride, the fields of
// successive geometries fall on unaligned addresses.
constexpr PackTypeDef GEOMETRY_V14[] = {
    {PACK_DEF_BYTE, "quantizedExtents", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "animations", TYPE_DWORD, 0, nullptr},
    {PACK_DEF_WORD, "navMeshIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapCollideGeometryV14", nullptr, 11, nullptr},
};
constexpr PackTypeDef MODEL_OBS_V14[] = {
    {PACK_DEF_FLOAT3, "translate", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "geometryIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapCollideModelObsV14", nullptr, 16, nullptr},
};
constexpr PackTypeDef MODEL_PROP_V14[] = {
    {PACK_DEF_QWORD, "token", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "sequence", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "scale", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "translate", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "rotate", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "geometryIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapCollideModelPropV14", nullptr, 48, nullptr},
};
constexpr PackTypeDef MODEL_ZONE_V14[] = {
    {PACK_DEF_FLOAT, "scale", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "translate", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "rotate", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "geometryIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapCollideModelZoneV14", nullptr, 32, nullptr},
};
constexpr PackTypeDef MANIFEST_FILE_V1[] = {
    {PACK_DEF_WSTRING, "modelFileStr", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME_OPT, "modelFile", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME_OPT, "collisionFile", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "scales", TYPE_FLOAT, 0, nullptr},
    {PACK_DEF_END, "CollideModelManifestFile", nullptr, 20, nullptr},
};

// Version numbers index the table directly, so this count has to stay greater than HAVK_VERSION.
constexpr uint32_t HAVK_VERSION_COUNT = 15;
constexpr uint32_t MANIFEST_VERSION_COUNT = 2;

// Wraps the array in a struct because a function cannot return a bare array by value, which
// MakeHavkVersions needs to do.
template <uint32_t N>
struct TVersions {
    PackFilterVersion versions[N];
};

constexpr TVersions<HAVK_VERSION_COUNT> MakeHavkVersions() {
    // Value initialization leaves the slots not assigned below with null pointers and zero, so
    // just the current layout and the one before it are described.
    TVersions<HAVK_VERSION_COUNT> v{};
    v.versions[HAVK_VERSION - 1] = {NMap::Layout::PackMapCollideV13, nullptr, 0};
    v.versions[HAVK_VERSION] = {PACK_MAP_COLLIDE_V14, NMap::MapUpgradeCollideV14, 0};
    return v;
}

}  // namespace

// Two 12-byte vectors and eight 8-byte arrays add up to 88 bytes. CollideChunkValidate compares
// the chunk's length with sizeof(PackMapCollideV14), so struct and table must change together.
const PackTypeDef PACK_MAP_COLLIDE_V14[] = {
    {PACK_DEF_FLOAT3, "boundsMin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "boundsMax", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "collisions", COLLISION_V14, 0, nullptr},
    {PACK_DEF_ARRAY, "blockers", BLOCKER_V14, 0, nullptr},
    {PACK_DEF_ARRAY, "navMeshes", NAV_MESH_V14, 0, nullptr},
    {PACK_DEF_ARRAY, "animations", ANIMATION_V14, 0, nullptr},
    {PACK_DEF_ARRAY, "geometries", GEOMETRY_V14, 0, nullptr},
    {PACK_DEF_ARRAY, "obsModels", MODEL_OBS_V14, 0, nullptr},
    {PACK_DEF_ARRAY, "propModels", MODEL_PROP_V14, 0, nullptr},
    {PACK_DEF_ARRAY, "zoneModels", MODEL_ZONE_V14, 0, nullptr},
    {PACK_DEF_END, "PackMapCollideV14", nullptr, 88, nullptr},
};

const PackTypeDef COLLIDE_MODEL_MANIFEST_V1[] = {
    {PACK_DEF_ARRAY, "files", MANIFEST_FILE_V1, 0, nullptr},
    {PACK_DEF_END, "CollideModelManifest", nullptr, 8, nullptr},
};

namespace {

const TVersions<HAVK_VERSION_COUNT> s_havkVersions = MakeHavkVersions();
// Slot 0 is a blank placeholder that lets version 1 sit at index 1.
const PackFilterVersion s_manifestVersions[MANIFEST_VERSION_COUNT] = {
    {nullptr, nullptr, 0},
    {COLLIDE_MODEL_MANIFEST_V1, nullptr, 0},
};

// Chunk arrays are unpadded, so their elements may sit at any address.
template <typename T>
T LoadAt(const T* base, uint32_t index) {
    T value;
    // Widening the index to size_t before multiplying keeps the byte offset from wrapping at 32
    // bits. The memcpy makes the read valid at an unaligned address, where dereferencing a T
    // pointer would not be.
    memcpy(&value, reinterpret_cast<const uint8_t*>(base) + size_t(index) * sizeof(T), sizeof(T));
    return value;
}

// Appends to the array rather than replacing its contents. The bytes are copied raw, so T has to
// be trivially copyable.
template <typename T>
void CopyInto(TFArray<T>* out, const T* source, uint32_t count) {
    const uint32_t at = out->Count();
    out->SetCount(at + count);
    // An empty chunk array may come with a null pointer, which memcpy must not be given even for
    // zero bytes.
    if (count)
        memcpy(out->Ptr() + at, source, size_t(count) * sizeof(T));
}

// A copy of a chunk's wide string, read unit by unit; null for none.
wchar* CopyChunkString(const wchar* text) {
    if (!text)
        return nullptr;
    uint32_t length = 0;
    while (LoadAt(text, length))
        ++length;
    // One extra unit holds the terminator: for "abc" length is 3, four units are allocated, three
    // are copied and copy[3] is set to 0. The caller owns the result and frees it with MemFree, as
    // CDynamicManifest::Unload does.
    auto* copy = static_cast<wchar*>(MEM_ALLOC(2, (length + 1) * sizeof(wchar), MEM_CATEGORY_MESH));
    memcpy(copy, text, length * sizeof(wchar));
    copy[length] = 0;
    return copy;
}

bool Finite(float v) {
    return std::isfinite(v);
}
bool Finite(Vec3 v) {
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}

// Always returns false, so a failed check can log and leave in one statement. The index is that of
// the outer record, such as the collision, not of the vertex or index inside it.
bool Refuse(const char* what, uint32_t index) {
    LogPrintf(LOG_ERROR, "Collision chunk refused: %s (entry %u)", what, index);
    return false;
}

// An empty list passes, while a count of 0 fails any list that has an entry.
bool IndicesBelow(const PackArray<uint32_t>& indices, uint32_t count) {
    for (uint32_t i = 0; i < indices.count; ++i)
        if (LoadAt(indices.data, i) >= count)
            return false;
    return true;
}

}  // namespace

const PackFilterRow HAVK_FILTER_ROW = {HAVK_CHUNK_ID, HAVK_VERSION_COUNT, s_havkVersions.versions};
const PackFilterRow MANIFEST_FILTER_ROW = {MANIFEST_CHUNK_ID, MANIFEST_VERSION_COUNT, s_manifestVersions};

// Establishes what LoadChunk relies on: every index it follows from geometry to animation to
// collision or blocker lies inside its array. The first broken rule ends the check, so one refusal
// is logged per chunk.
bool CollideChunkValidate(const PackMapCollideV14* chunk, uint32_t bytes) {
    // The root record must be fully present before any of its fields is read, so this test has to
    // stay first.
    if (!chunk || bytes < sizeof(PackMapCollideV14))
        return Refuse("short root record", 0);
    if (!Finite(chunk->boundsMin) || !Finite(chunk->boundsMax))
        return Refuse("bounds are not finite", 0);
    for (uint32_t i = 0; i < chunk->collisions.count; ++i) {
        const PackMapCollideCollisionV14& part = chunk->collisions.data[i];
        // Three indices make one triangle; 36 pass as 12 triangles, while 37 leave a remainder of
        // 1 and are refused.
        if (part.indices.count % 3)
            return Refuse("collision indices are not whole triangles", i);
        // With no vertices, any index at all is refused, because even 0 is not below a count of 0.
        for (uint32_t n = 0; n < part.indices.count; ++n)
            if (LoadAt(part.indices.data, n) >= part.vertices.count)
                return Refuse("collision index past its vertices", i);
        for (uint32_t n = 0; n < part.vertices.count; ++n)
            if (!Finite(LoadAt(part.vertices.data, n)))
                return Refuse("collision vertex is not finite", i);
    }
    for (uint32_t i = 0; i < chunk->blockers.count; ++i)
        for (uint32_t n = 0; n < chunk->blockers.data[i].vertices.count; ++n)
            if (!Finite(LoadAt(chunk->blockers.data[i].vertices.data, n)))
                return Refuse("blocker point is not finite", i);
    for (uint32_t i = 0; i < chunk->animations.count; ++i) {
        const PackMapCollideAnimationV14& anim = chunk->animations.data[i];
        if (!IndicesBelow(anim.collisionIndices, chunk->collisions.count))
            return Refuse("animation names a missing collision", i);
        if (!IndicesBelow(anim.blockerIndices, chunk->blockers.count))
            return Refuse("animation names a missing blocker", i);
    }
    for (uint32_t i = 0; i < chunk->geometries.count; ++i)
        if (!IndicesBelow(chunk->geometries.data[i].animations, chunk->animations.count))
            return Refuse("geometry names a missing animation", i);
    const uint32_t geometries = chunk->geometries.count;
    for (uint32_t i = 0; i < chunk->obsModels.count; ++i) {
        const PackMapCollideModelObsV14& m = chunk->obsModels.data[i];
        if (m.geometryIndex >= geometries)
            return Refuse("obstacle names a missing geometry", i);
        if (!Finite(m.translate))
            return Refuse("obstacle position is not finite", i);
    }
    for (uint32_t i = 0; i < chunk->propModels.count; ++i) {
        const PackMapCollideModelPropV14& m = chunk->propModels.data[i];
        if (m.geometryIndex >= geometries)
            return Refuse("prop names a missing geometry", i);
        if (!Finite(m.translate) || !Finite(m.rotate) || !Finite(m.scale))
            return Refuse("prop placement is not finite", i);
    }
    for (uint32_t i = 0; i < chunk->zoneModels.count; ++i) {
        const PackMapCollideModelZoneV14& m = chunk->zoneModels.data[i];
        if (m.geometryIndex >= geometries)
            return Refuse("zone names a missing geometry", i);
        if (!Finite(m.translate) || !Finite(m.rotate) || !Finite(m.scale))
            return Refuse("zone placement is not finite", i);
    }
    return true;
}

// Returns a chunk that is locked and checked, or null with no lock left behind. On success the
// caller must unlock HAVK_CHUNK_ID when done with the pointer.
const PackMapCollideV14* CollideChunkLock(NPackFile::CPackFile* packfile) {
    // The filter runs before the lock because the lock asks for HAVK_VERSION, and the filter row
    // is what describes the older layout and its upgrade function.
    packfile->ApplyFilters(1, &HAVK_FILTER_ROW, nullptr);
    uint32_t bytes = 0;
    auto* chunk = static_cast<const PackMapCollideV14*>(packfile->LockChunk(HAVK_CHUNK_ID, HAVK_VERSION, &bytes));
    if (!chunk)
        return nullptr;
    if (!CollideChunkValidate(chunk, bytes)) {
        packfile->UnlockChunk(HAVK_CHUNK_ID);
        return nullptr;
    }
    return chunk;
}

// Geometries ----------------------------------------------------------------

bool CGeometry::InRegion(const Vec3& mapPosition, const RectF& region) const {
    // A zero radius means no extent is known to test, so the geometry counts as inside every
    // region. The exact comparison works because LoadChunk derives the radius from a whole byte,
    // and 0 gives exactly 0.0f.
    if (m_radius == 0.0f)
        return true;
    // For a stored extent of 5, LoadChunk sets the radius to 20 and half becomes 640. At x = 1000
    // the box then spans 360 to 1640. Height plays no part in the test.
    const float half = m_radius * 32.0f;
    const RectF box{mapPosition.x - half, mapPosition.y - half, mapPosition.x + half, mapPosition.y + half};
    return MathRectOverlaps(box, region);
}

// An exact token match wins, and the first one if a token occurs twice. Token 0 falls back to the
// first variant when none carries 0; any other unknown token gives null.
const CVariant* CGeometry::FindVariant(uint64_t token) const {
    for (const CVariant* variant : m_variants)
        if (variant->token == token)
            return variant;
    if (token == 0 && m_variants.Count())
        return m_variants[0];
    return nullptr;
}

namespace {

// Returns a shape with a reference added for the caller, who must release it. The part keeps its
// own reference in the scaled list until ReleaseShapes. Null means a shape could not be created,
// and nothing is added to the list then, so a later call tries again.
Physics::CShape* PartShape(CMeshPart* part, float scale) {
    uint32_t lo = 0, hi = part->scaled.Count();
    // Finds the first entry whose scale is not below the requested one; the list is kept sorted
    // for this. With scales 0.5, 1 and 2, a request for 1 stops at index 1 and matches, while 1.5
    // stops at index 2 without a match.
    while (lo < hi) {
        const uint32_t mid = (lo + hi) / 2;
        if (part->scaled[mid].scale < scale)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < part->scaled.Count() && part->scaled[lo].scale == scale) {
        part->scaled[lo].shape->AddRef();
        return part->scaled[lo].shape;
    }
    // The unscaled mesh is built on first use and then shared by all scales of this part. Vertices
    // are stored as a flat float list, hence the division by 3 to get points.
    if (!part->mesh) {
        const Physics::MeshPart mesh{part->vertices.Ptr(), part->vertices.Count() / 3, part->indices.Ptr(),
                                     part->indices.Count()};
        part->mesh = Physics::ShapeCreateMesh(&mesh, 1);
        if (!part->mesh)
            return nullptr;
    }
    Physics::CShape* shape = Physics::ShapeCreateScaledMesh(part->mesh, scale);
    if (!shape)
        return nullptr;
    part->scaled.SetGrowStep(SCALED_GROW_STEP);
    // Inserting at the position the search ended on keeps the list sorted: 1.5 lands at index 2,
    // between 1 and 2.
    part->scaled.InsertAt(CMeshPart::Scaled{scale, shape}, lo);
    // Creation gave one reference, which the list now holds; this second one belongs to the
    // caller.
    shape->AddRef();
    return shape;
}

}  // namespace

// The caller owns one reference to the result in either case. A single part goes through its
// cached shapes, whereas a variant with several parts gets a new combined shape on each call.
// Being const does not stop this from filling the parts' caches, since they are reached through
// pointers.
Physics::CShape* CGeometry::GetShape(uint64_t token, float scale) const {
    const CVariant* variant = FindVariant(token);
    if (!variant || !variant->parts.Count())
        return nullptr;
    if (variant->parts.Count() == 1)
        return PartShape(variant->parts[0], scale);
    // Several parts: one tree over all of them, whose hit part is the part's
    // index in the variant.
    TFArray<Physics::MeshPart> parts;
    for (CMeshPart* part : variant->parts)
        parts.Add(Physics::MeshPart{part->vertices.Ptr(), part->vertices.Count() / 3, part->indices.Ptr(),
                                    part->indices.Count()});
    Physics::CShape* mesh = Physics::ShapeCreateMesh(parts.Ptr(), parts.Count());
    if (!mesh)
        return nullptr;
    Physics::CShape* shape = Physics::ShapeCreateScaledMesh(mesh, scale);
    // The local reference to the unscaled mesh is dropped whether or not scaling succeeded, so
    // only the scaled shape is handed out.
    mesh->Release();
    return shape;
}

// Takes the part and triangle of a hit on a shape from GetShape for the same token. 0xFFFF stands
// for no surface: unknown variant, part out of range or triangle out of range.
uint16_t CGeometry::SurfaceOf(uint64_t token, uint32_t part, uint32_t triangle) const {
    const CVariant* variant = FindVariant(token);
    if (!variant || part >= variant->parts.Count())
        return 0xFFFF;
    const CMeshPart* mesh = variant->parts[part];
    // A single entry applies to the whole part, whatever the triangle. Otherwise the list is read
    // per triangle, so with 12 entries triangle 11 is the last to find one.
    if (mesh->surfaces.Count() == 1)
        return mesh->surfaces[0];
    return triangle < mesh->surfaces.Count() ? mesh->surfaces[triangle] : 0xFFFF;
}

// Compares parts and blockers by pointer and in order, not by content. Variants that list the same
// shared parts are equal, but the same parts in another order count as different.
bool CGeometry::VariantsDiffer(uint64_t a, uint64_t b) const {
    const CVariant* va = FindVariant(a);
    const CVariant* vb = FindVariant(b);
    // Two tokens can resolve to one variant, as token 0 does through its fallback, and two unknown
    // tokens both give null; neither case is a difference.
    if (va == vb)
        return false;
    if (!va || !vb)
        return true;
    if (va->parts.Count() != vb->parts.Count() || va->blockers.Count() != vb->blockers.Count())
        return true;
    for (uint32_t i = 0; i < va->parts.Count(); ++i)
        if (va->parts[i] != vb->parts[i])
            return true;
    for (uint32_t i = 0; i < va->blockers.Count(); ++i)
        if (va->blockers[i] != vb->blockers[i])
            return true;
    return false;
}

// The cache -----------------------------------------------------------------

CGeometryCache::~CGeometryCache() {
    // Must come before the parts are deleted, because it walks m_parts to reach the shapes.
    ReleaseShapes();
    for (CGeometry* geometry : m_geometries) {
        MemFree(geometry->m_name);
        MemDelete(geometry);
    }
    for (CVariant* variant : m_variants)
        MemDelete(variant);
    for (CMeshPart* part : m_parts)
        MemDelete(part);
    for (CBlocker* blocker : m_blockers)
        MemDelete(blocker);
}

// Drops the cached shapes but keeps the vertices and indices, so the next GetShape builds them
// again. Shapes already handed out live on through their callers' references.
void CGeometryCache::ReleaseShapes() {
    CKitWorldLock lock;
    for (CMeshPart* part : m_parts) {
        for (CMeshPart::Scaled& scaled : part->scaled)
            scaled.shape->Release();
        // Emptying the list and clearing the mesh pointer below let this run again, as the
        // destructor does, without releasing anything twice.
        part->scaled.Free();
        if (part->mesh)
            part->mesh->Release();
        part->mesh = nullptr;
    }
}

// Ignores case and returns the first match in load order.
CGeometry* CGeometryCache::Find(const wchar* name) const {
    for (CGeometry* geometry : m_geometries)
        if (geometry->m_name && !StrCmpI(geometry->m_name, name))
            return geometry;
    return nullptr;
}

// Expects a chunk that passed CollideChunkValidate. Returns the index of the first geometry added,
// with the rest following in chunk order. Without a name, a chunk that has no geometries adds
// nothing, and the result is then one past the last entry.
uint32_t CGeometryCache::LoadChunk(const PackMapCollideV14* chunk, const wchar* name) {
    const uint32_t geometryBase = m_geometries.Count();
    m_geometries.SetGrowStep(GEOMETRY_GROW_STEP);
    // A named load stands for exactly one geometry. With any other number an empty geometry is
    // stored under the name, so LoadGeometryFile finds it next time and returns null without
    // opening the file again.
    if (!chunk->geometries.count || (name && chunk->geometries.count != 1)) {
        if (name) {
            CGeometry* empty = MEM_NEW(2, MEM_CATEGORY_MESH, CGeometry)();
            empty->m_name = StrDup(name);
            m_geometries.Add(empty);
        }
        return geometryBase;
    }
    // Indices in the chunk count from its own first record, while the cache's arrays span all
    // loaded chunks. With 40 parts already present, collision index 3 becomes m_parts[43]. The
    // bases must be read before anything is added.
    const uint32_t partBase = m_parts.Count();
    const uint32_t blockerBase = m_blockers.Count();
    const uint32_t variantBase = m_variants.Count();
    m_parts.SetGrowStep(GEOMETRY_GROW_STEP);
    m_blockers.SetGrowStep(GEOMETRY_GROW_STEP);
    m_variants.SetGrowStep(GEOMETRY_GROW_STEP);
    for (uint32_t i = 0; i < chunk->collisions.count; ++i) {
        const PackMapCollideCollisionV14& source = chunk->collisions.data[i];
        CMeshPart* part = MEM_NEW(2, MEM_CATEGORY_MESH, CMeshPart)();
        CopyInto(&part->indices, source.indices.data, source.indices.count);
        CopyInto(&part->surfaces, source.surfaces.data, source.surfaces.count);
        // The source counts points and the part stores floats, so 8 vertices become 24 values.
        CopyInto(&part->vertices, reinterpret_cast<const float*>(source.vertices.data), source.vertices.count * 3);
        m_parts.Add(part);
    }
    for (uint32_t i = 0; i < chunk->blockers.count; ++i) {
        CBlocker* blocker = MEM_NEW(2, MEM_CATEGORY_MESH, CBlocker)();
        CopyInto(&blocker->points, chunk->blockers.data[i].vertices.data, chunk->blockers.data[i].vertices.count);
        m_blockers.Add(blocker);
    }
    // Variants follow parts and blockers, since they take pointers to both, and geometries come
    // last because they point at variants.
    for (uint32_t i = 0; i < chunk->animations.count; ++i) {
        const PackMapCollideAnimationV14& source = chunk->animations.data[i];
        CVariant* variant = MEM_NEW(2, MEM_CATEGORY_MESH, CVariant)();
        variant->token = source.sequence;
        for (uint32_t n = 0; n < source.collisionIndices.count; ++n) {
            const uint32_t index = partBase + LoadAt(source.collisionIndices.data, n);
            ASSERTMSG(index < m_parts.Count(), "index < m_count");
            variant->parts.Add(m_parts[index]);
        }
        for (uint32_t n = 0; n < source.blockerIndices.count; ++n) {
            const uint32_t index = blockerBase + LoadAt(source.blockerIndices.data, n);
            ASSERTMSG(index < m_blockers.Count(), "index < m_count");
            variant->blockers.Add(m_blockers[index]);
        }
        m_variants.Add(variant);
    }
    for (uint32_t i = 0; i < chunk->geometries.count; ++i) {
        const PackMapCollideGeometryV14& source = chunk->geometries.data[i];
        CGeometry* geometry = MEM_NEW(2, MEM_CATEGORY_MESH, CGeometry)();
        if (name) {
            geometry->m_name = StrDup(name);
        } else {
            // Sixteen units are enough for the G, any int in decimal and the terminator. Numbering
            // restarts at G0 for each unnamed chunk, so such names can repeat and the returned
            // base index is what tells them apart.
            wchar text[16];
            StrPrintf(text, arrsize(text), u"G%d", int(i));
            geometry->m_name = StrDup(text);
        }
        geometry->m_radius = float(source.quantizedExtents) * 4.0f;
        for (uint32_t n = 0; n < source.animations.count; ++n) {
            const uint32_t index = variantBase + LoadAt(source.animations.data, n);
            ASSERTMSG(index < m_variants.Count(), "index < m_count");
            geometry->m_variants.Add(m_variants[index]);
        }
        m_geometries.Add(geometry);
    }
    return geometryBase;
}

// Returns a geometry the cache owns, or null if it has no variants. A name already known is
// answered from the cache and its path is ignored. When no chunk can be read nothing is stored, so
// the next call tries the file again.
CGeometry* CGeometryCache::LoadGeometryFile(const wchar* name, const wchar* path) {
    if (CGeometry* known = Find(name))
        return known->GetVariantCount() ? known : nullptr;
    NPackFile::CPackFile* packfile = path ? PackFileLoadDefault(path, 0, nullptr) : nullptr;
    const PackMapCollideV14* chunk = packfile ? CollideChunkLock(packfile) : nullptr;
    CGeometry* geometry = nullptr;
    if (chunk) {
        // LoadChunk copies all it needs, which is why the chunk can be unlocked and the pack file
        // released right after.
        geometry = GetGeometry(LoadChunk(chunk, name));
        packfile->UnlockChunk(HAVK_CHUNK_ID);
    }
    if (packfile)
        packfile->Release();
    if (!chunk) {
        LogPrintf(LOG_ERROR, "Unable to load geometry file 0x%u", path ? FileConvertPathToId(path, nullptr) : 0u);
        return nullptr;
    }
    return geometry && geometry->GetVariantCount() ? geometry : nullptr;
}

// The dynamic manifest -------------------------------------------------------

uint32_t CDynamicManifest::Load(const wchar* path) {
    if (m_packfile)
        return 1;
    NPackFile::CPackFile* packfile = PackFileLoadDefault(path, 0, nullptr);
    return packfile ? LoadPackfile(packfile) : 0;
}

// Takes over the caller's reference to the pack file on every path: it is released at once if a
// manifest is already loaded or the chunk cannot be locked, and otherwise kept until Unload.
uint32_t CDynamicManifest::LoadPackfile(NPackFile::CPackFile* packfile) {
    if (m_packfile) {
        packfile->Release();
        return 1;
    }
    packfile->ApplyFilters(1, &MANIFEST_FILTER_ROW, nullptr);
    const auto* chunk =
        static_cast<const CollideModelManifest*>(packfile->LockChunk(MANIFEST_CHUNK_ID, MANIFEST_VERSION, nullptr));
    if (!chunk) {
        packfile->Release();
        return 0;
    }
    m_packfile = packfile;
    m_chunk = chunk;
    m_models.SetCapacity(chunk->files.count, 0);
    for (uint32_t i = 0; i < chunk->files.count; ++i) {
        const CollideModelManifestFile& file = chunk->files.data[i];
        // The key is fixed at load time, so changing the flag later does not affect entries
        // already read. With the flag set but no model string, the file name is used instead.
        const wchar* key = (m_keyFlag && file.modelFileStr) ? file.modelFileStr : file.modelFile;
        // Entries without a key are left out, so Find can compare keys without a null test and
        // m_models may be shorter than the chunk's list.
        if (!key)
            continue;
        // The three strings are owned copies freed in Unload. The file names may be null, in which
        // case their ids below become 0.
        Model model{CopyChunkString(key), CopyChunkString(file.modelFile), CopyChunkString(file.collisionFile), 0, 0};
        model.collisionFileId = model.collisionFile ? FileConvertPathToId(model.collisionFile, nullptr) : 0u;
        model.modelFileId = model.modelFile ? FileConvertPathToId(model.modelFile, nullptr) : 0u;
        m_models.Add(model);
    }
    return 1;
}

void CDynamicManifest::Unload() {
    for (Model& model : m_models) {
        MemFree(model.key);
        MemFree(model.modelFile);
        MemFree(model.collisionFile);
    }
    m_models.Free();
    if (m_packfile) {
        // The lock taken in LoadPackfile is given back before the pack file reference that it
        // depends on.
        m_packfile->UnlockChunk(MANIFEST_CHUNK_ID);
        m_packfile->Release();
    }
    // Clearing the pointer marks the manifest as not loaded, which allows a new Load and makes a
    // repeated Unload do nothing.
    m_packfile = nullptr;
    m_chunk = nullptr;
}

// The returned pointer refers into m_models and is valid only until Unload.
const CDynamicManifest::Model* CDynamicManifest::Find(const wchar* key) const {
    for (const Model& model : m_models)
        if (!StrCmpI(model.key, key))
            return &model;
    return nullptr;
}

uint32_t CDynamicManifest::CollisionFileOf(uint32_t modelFileId) const {
    // Entries without a model file carry id 0, so searching for 0 would match one of them and
    // return an unrelated collision file.
    if (!modelFileId)
        return 0;
    for (const Model& model : m_models)
        if (model.modelFileId == modelFileId)
            return model.collisionFileId;
    return 0;
}

}  // namespace MapCollide
