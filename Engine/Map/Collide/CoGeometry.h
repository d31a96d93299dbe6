#pragma once
// The collision chunk "havk", the geometry cache built from it and from
// dynamic models' collision files, and the dynamic manifest that maps model
// files to their collision files.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Kits/Physics/Physics.h"
#include "Services/Packfile/PackFilter.h"

namespace NPackFile {
class CPackFile;
}

namespace MapCollide {

constexpr uint32_t HAVK_CHUNK_ID = PackChunkId("havk");
constexpr uint32_t HAVK_VERSION = 14;
constexpr uint32_t MANIFEST_CHUNK_ID = PackChunkId("main");
constexpr uint32_t MANIFEST_VERSION = 1;

// The geometry token of the default animation and of zones.
constexpr uint64_t COLLIDE_TOKEN_DEFAULT = (uint64_t(44) << 32) | 0xDF07C8BAu;
constexpr uint64_t COLLIDE_TOKEN_ZONE = (uint64_t(131) << 32) | 0xE502B9FAu;

// "havk" version 14, as the packfile layer gives it (arrays widened).
struct __attribute__((packed)) PackMapCollideCollisionV14 {
    PackArray<uint16_t> indices;
    PackArray<Vec3> vertices;
    PackArray<uint16_t> surfaces;
    PackArray<uint8_t> moppCodeData;  // the kit's own code; never read
};
struct __attribute__((packed)) PackMapCollideBlockerV14 {
    PackArray<Vec3> vertices;
};
struct __attribute__((packed)) PackMapCollideNavMeshV14 {
    PackArray<uint8_t> navMesh;
    PackArray<uint8_t> graph;
    PackArray<uint8_t> mediator;
};
struct __attribute__((packed)) PackMapCollideAnimationV14 {
    uint64_t sequence;
    PackArray<uint32_t> collisionIndices;
    PackArray<uint32_t> blockerIndices;
};
struct __attribute__((packed)) PackMapCollideGeometryV14 {
    uint8_t quantizedExtents;
    PackArray<uint32_t> animations;
    uint16_t navMeshIndex;
};
struct __attribute__((packed)) PackMapCollideModelObsV14 {
    Vec3 translate;
    uint32_t geometryIndex;
};
struct __attribute__((packed)) PackMapCollideModelPropV14 {
    uint64_t token;
    uint64_t sequence;
    float scale;
    Vec3 translate;
    Vec3 rotate;
    uint32_t geometryIndex;
};
struct __attribute__((packed)) PackMapCollideModelZoneV14 {
    float scale;
    Vec3 translate;
    Vec3 rotate;
    uint32_t geometryIndex;
};
// Pointer-free records keep their file sizes.
static_assert(sizeof(PackMapCollideModelObsV14) == 16);
static_assert(sizeof(PackMapCollideModelPropV14) == 48);
static_assert(sizeof(PackMapCollideModelZoneV14) == 32);

struct __attribute__((packed)) PackMapCollideV14 {
    Vec3 boundsMin;
    Vec3 boundsMax;
    PackArray<PackMapCollideCollisionV14> collisions;
    PackArray<PackMapCollideBlockerV14> blockers;
    PackArray<PackMapCollideNavMeshV14> navMeshes;
    PackArray<PackMapCollideAnimationV14> animations;
    PackArray<PackMapCollideGeometryV14> geometries;
    PackArray<PackMapCollideModelObsV14> obsModels;
    PackArray<PackMapCollideModelPropV14> propModels;
    PackArray<PackMapCollideModelZoneV14> zoneModels;
};

// The dynamic manifest's "main" version 1.
struct __attribute__((packed)) CollideModelManifestFile {
    const wchar* modelFileStr;
    const wchar* modelFile;
    const wchar* collisionFile;
    PackArray<float> scales;
};
struct __attribute__((packed)) CollideModelManifest {
    PackArray<CollideModelManifestFile> files;
};

extern const PackTypeDef PACK_MAP_COLLIDE_V14[];
extern const PackTypeDef COLLIDE_MODEL_MANIFEST_V1[];
// The chunk rows: "havk" has 15 versions and "main" 2; only the newest
// layouts are declared here, so older chunks are refused by the packfile.
extern const PackFilterRow HAVK_FILTER_ROW;
extern const PackFilterRow MANIFEST_FILTER_ROW;

// Checks every index and value of a chunk before anything is built from
// it; false, with an Error line naming the first fault, when one is bad.
bool CollideChunkValidate(const PackMapCollideV14* chunk, uint32_t bytes);

// Locks and validates "havk" v14 of a packfile (filters applied first);
// null when missing or refused. The caller unlocks it.
const PackMapCollideV14* CollideChunkLock(NPackFile::CPackFile* packfile);

struct CMeshPart {
    TFArray<uint16_t> indices;
    TFArray<uint16_t> surfaces;
    TFArray<float> vertices;  // three per vertex
    Physics::CShape* mesh = nullptr;  // unscaled, built on first use
    struct Scaled {
        float scale;
        Physics::CShape* shape;
    };
    TFArray<Scaled> scaled;  // sorted by scale
};

struct CBlocker {
    TFArray<Vec3> points;
};

struct CVariant {
    uint64_t token;
    TFArray<CMeshPart*> parts;
    TFArray<CBlocker*> blockers;
};

class CGeometry {
public:
    const wchar* GetName() const { return m_name; }
    float GetRadius() const { return m_radius; }
    uint32_t GetVariantCount() const { return m_variants.Count(); }

    // Whether the square of half side radius · 32 around the map position
    // overlaps the region; a radius of 0 always passes.
    bool InRegion(const Vec3& mapPosition, const RectF& region) const;
    const CVariant* FindVariant(uint64_t token) const;
    // The kit shape for the variant at the scale (one reference), or null.
    Physics::CShape* GetShape(uint64_t token, float scale) const;
    uint16_t SurfaceOf(uint64_t token, uint32_t part, uint32_t triangle) const;
    bool VariantsDiffer(uint64_t a, uint64_t b) const;

private:
    friend class CGeometryCache;
    wchar* m_name = nullptr;
    float m_radius = 0.0f;
    TFArray<CVariant*> m_variants;
};

class CGeometryCache {
public:
    CGeometryCache() = default;
    ~CGeometryCache();
    CGeometryCache(const CGeometryCache&) = delete;
    CGeometryCache& operator=(const CGeometryCache&) = delete;

    // Adds a validated chunk's parts, blockers, variants and geometries;
    // answers the geometry count before the load.
    uint32_t LoadChunk(const PackMapCollideV14* chunk, const wchar* name);
    // The geometry cached under the name, else loaded from the file; null
    // when it has no variant or the file fails (logged).
    CGeometry* LoadGeometryFile(const wchar* name, const wchar* path);
    CGeometry* Find(const wchar* name) const;
    CGeometry* GetGeometry(uint32_t index) const { return index < m_geometries.Count() ? m_geometries[index] : nullptr; }
    uint32_t GetGeometryCount() const { return m_geometries.Count(); }
    // Releases every kit shape (under the kit-world lock).
    void ReleaseShapes();

private:
    TFArray<CVariant*> m_variants;
    TFArray<CGeometry*> m_geometries;
    TFArray<CMeshPart*> m_parts;
    TFArray<CBlocker*> m_blockers;
};

class CDynamicManifest {
public:
    CDynamicManifest() = default;
    ~CDynamicManifest() { Unload(); }
    CDynamicManifest(const CDynamicManifest&) = delete;
    CDynamicManifest& operator=(const CDynamicManifest&) = delete;

    // Owned copies of the record's texts (chunk strings may sit at odd
    // addresses).
    struct Model {
        wchar* key;
        wchar* modelFile;
        wchar* collisionFile;
        uint32_t collisionFileId;
        uint32_t modelFileId;
    };

    // 1 when loaded (or already), 0 when the file or its chunk is missing.
    uint32_t Load(const wchar* path);
    // The same from a packfile; takes the packfile's reference when it loads.
    uint32_t LoadPackfile(NPackFile::CPackFile* packfile);
    void Unload();
    const Model* Find(const wchar* key) const;
    // The collision file of a model file id, or 0.
    uint32_t CollisionFileOf(uint32_t modelFileId) const;

private:
    uint32_t m_keyFlag = 0;
    NPackFile::CPackFile* m_packfile = nullptr;
    const CollideModelManifest* m_chunk = nullptr;
    TFArray<Model> m_models;
};

}  // namespace MapCollide
