#pragma once
// The decal object and the two pools that own decals: a ring of dynamic
// decals that recycles the oldest when full, and a dictionary of static
// decals under ids their creator chooses. Both tell a listener when a decal
// becomes visible or goes away.

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Engine/Effects/Decal/DecalGraphics.h"
#include "Engine/Effects/Decal/DecalMesh.h"
#include "Engine/Effects/Decal/DecalTypes.h"

class CDecal {
public:
    CDecal() { Reset(); }

    // Back to the free state (arrays keep their storage).
    void Reset();
    void InitFromArgs(const DecalCreateArgs& args, DecalId id);

    uint32_t GetType() const { return m_type; }
    DecalId GetId() const { return m_id; }
    const Vec3& GetPosition() const { return m_position; }
    float GetBoundingRadius() const { return m_boundingRadius; }
    float GetSortKey() const { return m_sortKey; }
    int32_t GetMaterialId() const { return m_materialId; }
    const std::vector<uint64_t>& GetModelIds() const { return m_modelIds; }
    int32_t GetLastGatherResult() const { return m_lastGatherResult; }
    uint32_t GetFlags() const { return m_flags; }
    float GetRemainingLifetime() const { return m_remainingLifetime; }
    const Mat34& GetTextureMatrix() const { return m_texMatrix; }
    const Vec3& GetScale() const { return m_scale; }
    const Vec3& GetScaleVelocity() const { return m_scaleVelocity; }
    const Vec3& GetScroll() const { return m_scroll; }

    bool IsFree() const { return m_materialId == -1; }
    bool IsVisible() const { return !(m_flags & DECAL_FLAG_HIDDEN); }
    void SetVisible(bool visible);
    bool IsExclusive() const { return m_texAnimEnabled || (m_flags & DECAL_FLAG_EXCLUSIVE); }
    bool UsesPassFlag() const { return m_flags & DECAL_FLAG_PASS_FLAG; }

    // False when the decal's lifetime ran out; free decals and decals
    // without a lifetime never expire.
    bool TickLifetime(float dt);
    void AnimateTexture(float dt);
    void ApplyTextureTransform(Effects::IDecalGraphics* gr, Effects::DecalGrObject* model) const;
    void ApplyConstants(Effects::IDecalGraphics* gr, Effects::DecalGrObject* model) const;

    // The transform that maps the decal box onto [-1, 1]^3.
    Mat34 ComputeWorldToBox() const;
    // Gathers faces from the world and appends the decal's geometry; 0 when
    // the world was not ready (nothing added). bounds (min, max), when
    // asked for, covers the output vertices (zero when nothing was gathered).
    int32_t BuildGeometry(IDecalWorld* world, std::vector<DecalVertex>* vertices, std::vector<uint16_t>* indices,
                          uint32_t baseIndex, Vec3 (*bounds)[2]);

private:
    Mat34 m_texMatrix;
    Vec3 m_scaleVelocity;
    Vec3 m_scale;
    Vec3 m_scroll;
    float m_angle;
    Vec3 m_position;
    Vec3 m_halfExtents;
    Vec3 m_axisX;
    Vec3 m_axisY;
    Vec3 m_axisZ;
    int32_t m_materialId;
    DecalUvSet m_set0;
    DecalUvSet m_set1;
    uint32_t m_texAnimEnabled;
    float m_uScrollSpeed;
    float m_vScrollSpeed;
    float m_uScaleMin;
    float m_uScaleMax;
    float m_vScaleMin;
    float m_vScaleMax;
    float m_uScaleSpeed;
    float m_vScaleSpeed;
    float m_rotationSpeed;
    std::vector<uint32_t> m_constantIds;
    std::vector<std::array<float, 4>> m_constantValues;
    std::vector<uint64_t> m_modelIds;
    float m_sortKey;
    float m_lifetime;
    uint32_t m_projection;
    uint32_t m_type;
    float m_boundingRadius;
    float m_remainingLifetime;
    DecalId m_id;
    int32_t m_lastGatherResult;
    uint32_t m_flags;
};

class CDynamicDecalPool {
public:
    CDynamicDecalPool(IDecalListener* listener, uint32_t capacity);
    ~CDynamicDecalPool();
    CDynamicDecalPool(const CDynamicDecalPool&) = delete;
    CDynamicDecalPool& operator=(const CDynamicDecalPool&) = delete;

    // DECAL_ID_INVALID (logged) for material id -1, which marks free slots.
    DecalId Create(const DecalCreateArgs& args);
    void Destroy(DecalId id);
    void Age(float dt);
    void DestroyAll();
    uint32_t GetCapacity() const { return (uint32_t)m_decals.size(); }
    const CDecal& GetSlot(uint32_t index) const { return m_decals[index]; }

private:
    std::vector<CDecal> m_decals;
    IDecalListener* m_listener;
    uint64_t m_nextId = 0;
};

class CStaticDecalPool {
public:
    explicit CStaticDecalPool(IDecalListener* listener);
    ~CStaticDecalPool();
    CStaticDecalPool(const CStaticDecalPool&) = delete;
    CStaticDecalPool& operator=(const CStaticDecalPool&) = delete;

    // An id already in use replaces its decal; DECAL_ID_INVALID is refused
    // (logged, returned).
    DecalId Create(const DecalCreateArgs& args, DecalId id);
    void Destroy(DecalId id);
    void SetVisible(DecalId id, bool visible);
    void DestroyAll();
    const CDecal* Find(DecalId id) const;
    uint32_t GetCount() const { return (uint32_t)m_decals.size(); }

private:
    std::unordered_map<DecalId, std::unique_ptr<CDecal>> m_decals;
    IDecalListener* m_listener;
};
