#pragma once
// A collision scene for view tests: installed as the map's for its life;
// tests answer RayCast themselves.

#include "Engine/Map/Collide/CollideApi.h"

namespace AvTest {

class CCollideScene : public ICollideScene {
public:
    CCollideScene() : m_previous(MapCollideScene()) { MapCollideSceneSet(this); }
    ~CCollideScene() { MapCollideSceneSet(m_previous); }
    CCollideScene(const CCollideScene&) = delete;
    CCollideScene& operator=(const CCollideScene&) = delete;

    void RemoveAllColliders() override {}
    void AddNotify(ICollideSceneNotify*, int32_t) override {}
    void RemoveNotify(ICollideSceneNotify*) override {}
    void QueryColliders(const Vec3&, const Vec3&, uint32_t, TFArray<void*>*) override {}
    void RegisterPlatformSection(uint32_t, uint32_t, uint32_t) override {}

private:
    ICollideScene* m_previous;
};

}  // namespace AvTest
