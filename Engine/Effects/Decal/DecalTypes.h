#pragma once
// Decal ids, the creation record and the interfaces between the decal
// manager, its pools and the world that supplies the triangles.

#include <vector>

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

class CIGrCompute;
class CDecal;

// 64-bit decal id; bit 63 of an id the manager hands out is the decal type.
using DecalId = uint64_t;
constexpr DecalId DECAL_ID_INVALID = ~0ull;
constexpr DecalId DECAL_ID_TYPE_BIT = 1ull << 63;

inline DecalId DecalIdMake(uint32_t low, uint32_t high) {
    return ((uint64_t)high << 32) | low;
}
inline uint32_t DecalIdLow(DecalId id) {
    return (uint32_t)id;
}
inline uint32_t DecalIdHigh(DecalId id) {
    return (uint32_t)(id >> 32);
}

enum DecalType : uint32_t {
    DECAL_TYPE_DYNAMIC = 0,
    DECAL_TYPE_STATIC = 1,
};

// Decal flags.
constexpr uint32_t DECAL_FLAG_EXCLUSIVE = 0x1;       // a static batch of its own
constexpr uint32_t DECAL_FLAG_HIDDEN = 0x2;          // static: created but not shown
constexpr uint32_t DECAL_FLAG_DERIVE_FRAMES = 0x4;   // frames from the geometry, welded
constexpr uint32_t DECAL_FLAG_PASS_FLAG = 0x8;       // the static batch gets pass flags 1
constexpr uint32_t DECAL_FLAG_NO_MAP_FACES = 0x40000;    // world: skip the map's own geometry
constexpr uint32_t DECAL_FLAG_IGNORE_MODELS = 0x80000;   // world: ignore the model-id list
constexpr uint32_t DECAL_FLAG_ALWAYS_GATHER = 0x100000;  // world: gather with the decal switch off

// The creation record (copied; the arrays it points to need not outlive the call).
struct DecalCreateArgs {
    Vec3 position;
    Vec3 halfExtents;
    Vec3 axisX;
    Vec3 axisY;
    int32_t materialId;  // a dynamic decal needs one other than -1
    Vec2 uvScale0;
    Vec2 uvOffset0;
    Vec2 uvScale1;
    Vec2 uvOffset1;
    uint32_t texAnimEnabled;
    float uScrollSpeed;
    float vScrollSpeed;
    float uScaleMin;
    float uScaleMax;
    float vScaleMin;
    float vScaleMax;
    float uScaleSpeed;
    float vScaleSpeed;
    float rotationSpeed;
    const uint32_t* shaderConstantIds;
    const float (*shaderConstantValues)[4];
    uint32_t shaderConstantCount;
    const uint64_t* modelIds;
    uint32_t modelIdCount;
    float sortKey;
    float lifetime;  // <= 0: none
    uint32_t flags;
    uint32_t projection;  // DecalProjection
    uint32_t type;        // DecalType
    uint32_t user[2];     // the creator's; not read here
    const wchar* materialFileName;
    const wchar* const* textureFileNames;
    uint32_t textureCount;
};

// What the world provides.
class IDecalWorld {
public:
    virtual ~IDecalWorld() = default;
    // Appends triangles (three points each) that may touch the decal box;
    // worldToBox maps the box onto [-1, 1]^3. 0 when the decal's models are
    // not ready yet, non-zero otherwise (also when nothing was found).
    virtual int32_t GatherDecalFaces(const Vec3& position, float boundingRadius, const Mat34& worldToBox,
                                     const std::vector<uint64_t>& modelIds, uint32_t flags,
                                     std::vector<Vec3>* faces) = 0;
    // The compute object attached to every decal model.
    virtual CIGrCompute* GetDecalCompute() = 0;
    // Non-zero when every listed model can deliver faces.
    virtual int32_t AreDecalModelsReady(const std::vector<uint64_t>& modelIds) = 0;
};

// Told by the pools when a decal becomes visible or goes away.
class IDecalListener {
public:
    virtual ~IDecalListener() = default;
    virtual void OnDecalAdded(CDecal* decal) = 0;
    virtual void OnDecalRemoved(CDecal* decal) = 0;
};
