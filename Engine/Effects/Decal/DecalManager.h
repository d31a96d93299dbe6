#pragma once
// The single entry point for decals: creates and destroys them in the
// dynamic and static pools and files the visible ones in the grid.

#include "Engine/Effects/Decal/DecalGrid.h"

class IDecalContext {
public:
    virtual ~IDecalContext() = default;
    // The returned id carries the type in bit 63; DECAL_ID_INVALID when the
    // decal was refused (logged).
    virtual DecalId CreateDecal(const DecalCreateArgs& args, const DecalId& id) = 0;
    virtual void DestroyDecal(const DecalId& id) = 0;
    virtual void ShowStaticDecal(const DecalId& id, int32_t visible) = 0;
    virtual void DestroyDecalsInBox(const Vec3& centre, const Vec3& halfExtents) = 0;
    virtual void DestroyAllDecals() = 0;
    virtual void Update(float dt, const Vec2* position, float radius) = 0;
    virtual void RetryStaticDecals(const Vec2* centre, const Vec2* halfSize, const uint64_t* modelId) = 0;
    virtual void GetDecalsInBox(const Vec3& centre, const Vec3& halfExtents, std::vector<DecalId>* out) = 0;
    virtual void SetEnabled(int32_t enabled) = 0;
    virtual int32_t IsEnabled() = 0;
};

namespace Effects {

// The map creates it with this many dynamic slots.
constexpr uint32_t DECAL_DYNAMIC_CAPACITY = 100;

class CDecalManager final : public IDecalContext, public IDecalListener {
public:
    CDecalManager(IDecalWorld* world, uint32_t dynamicCapacity, IDecalGraphics* graphics);
    ~CDecalManager() override;

    DecalId CreateDecal(const DecalCreateArgs& args, const DecalId& id) override;
    void DestroyDecal(const DecalId& id) override;
    void ShowStaticDecal(const DecalId& id, int32_t visible) override;
    void DestroyDecalsInBox(const Vec3& centre, const Vec3& halfExtents) override;
    void DestroyAllDecals() override;
    void Update(float dt, const Vec2* position, float radius) override;
    void RetryStaticDecals(const Vec2* centre, const Vec2* halfSize, const uint64_t* modelId) override;
    void GetDecalsInBox(const Vec3& centre, const Vec3& halfExtents, std::vector<DecalId>* out) override;
    void SetEnabled(int32_t enabled) override { m_grid.SetEnabled(enabled); }
    int32_t IsEnabled() override { return m_grid.IsEnabled(); }

    void OnDecalAdded(CDecal* decal) override { m_grid.Add(decal); }
    void OnDecalRemoved(CDecal* decal) override { m_grid.Remove(decal); }

    const CDecalGrid& GetGrid() const { return m_grid; }

private:
    CDecalGrid m_grid;
    std::unique_ptr<CStaticDecalPool> m_staticPool;
    std::unique_ptr<CDynamicDecalPool> m_dynamicPool;
};

}  // namespace Effects
