#pragma once
// The kit listeners of a scene: bodies leaving the world box, and contact
// reports of dynamic colliders.

#include "Kits/Physics/Physics.h"

namespace MapCollide {

class CCollideScene;

class CListenerBorder final : public Physics::IBorderListener {
public:
    explicit CListenerBorder(CCollideScene* scene) : m_scene(scene) {}
    void OnBodyLeftWorld(Physics::CBody* body) override;

private:
    CCollideScene* m_scene;
};

class CListenerContact final : public Physics::IContactListener {
public:
    explicit CListenerContact(CCollideScene* scene) : m_scene(scene) {}
    void OnContactPoint(Physics::ContactEvent* event) override;

private:
    CCollideScene* m_scene;
};

}  // namespace MapCollide
