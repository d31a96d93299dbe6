/*
 * Joins a collider interface, given as the template argument, to CColliderBase, so that a concrete
 * collider inherits the shared answers once. Most calls pass straight to the base, which decides
 * whether the work is done now or deferred to the end of a step.
 */
#pragma once
// What the concrete colliders answer alike: their weak-reference chain,
// scene membership, platform and visibility phantom.

#include "Engine/Map/Collide/CoCollider.h"
#include "Engine/Map/Collide/CollideColliders.h"

namespace MapCollide {

template <typename I>
class TColliderCommon : public I, public CColliderBase {
public:
    TColliderCommon(uint32_t type, CCollideScene* scene, IColliderNotify* owner) : CColliderBase(type, scene, owner) {}
    // Runs before the base destructor, so the weak references are cleared before the body and
    // phantom are torn down.
    ~TColliderCommon() override { ClearRefChain(); }

    TRef<ICollider>* GetRefFirst() override { return m_refFirst; }
    void SetRefFirst(TRef<ICollider>* first) override { m_refFirst = first; }
    void ClearRefChain() override {
        TRef<ICollider>::ClearChain(m_refFirst);
        m_refFirst = nullptr;
    }
    // Leaves the scene, drops the visibility phantom and releases.
    void Destroy() override { DestroyStep(); }
    // The stored position: relative to the platform when it rides one.
    void GetPosition(Point3f* out) override { *out = CollideToMapPoint(m_position, m_section); }
    uint32_t GetColliderType() override { return m_type; }
    ICollider* AsCharacter() override { return m_type == COLLIDER_TYPE_CHARACTER ? this : nullptr; }
    ICollider* AsDynamic() override { return m_type == COLLIDER_TYPE_DYNAMIC_BODY ? this : nullptr; }
    ICollider* AsFixed() override { return m_type == COLLIDER_TYPE_FIXED_BODY ? this : nullptr; }
    IColliderNotify* GetNotify() override { return m_owner; }
    // Stays true after a leave asked for during a step, until the deferred leave has run.
    bool IsInScene() override { return TestFlags(COLLIDER_FLAG_ENTERED_SCENE); }
    bool HasPlatform() override { return m_parentMovingPlatform != nullptr; }
    void CreateVisibilityPhantom(uint32_t layerMask, const Vec3& extents) override {
        CreateVisibilityPhantomKit(layerMask, CollideSizeToKit(extents));
    }
    void RemoveVisibilityPhantom() override {
        // The deferred removal asserts that a phantom exists, so calling this without one does
        // nothing.
        if (m_visibilityPhantom)
            RemoveVisibilityPhantomDeferred();
    }
    void QueryVisible(uint32_t typeMask, TFArray<void*>* out) override { QueryVisibleInto(typeMask, out); }
    ICollider* GetCollider() override { return this; }

private:
    TRef<ICollider>* m_refFirst = nullptr;
};

}  // namespace MapCollide
