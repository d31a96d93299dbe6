/*
 * Passes kit events on to the entities stored in the bodies' user data. A border event goes
 * straight to the entity, while a contact is first sorted into a dynamic side and the other side,
 * then described in map coordinates and handed to the dynamic collider. Bodies without an entity
 * are skipped.
 */
#include "Engine/Map/Collide/CoListeners.h"

#include "Engine/Map/Collide/CoCollider.h"
#include "Engine/Map/Collide/CoModels.h"
#include "Engine/Map/Collide/CoScene.h"

namespace MapCollide {

void CListenerBorder::OnBodyLeftWorld(Physics::CBody* body) {
    (void)m_scene;
    if (IEntity* entity = EntityFromUserData(body->GetUserData()))
        entity->OnLeftWorldBounds();
}

void CListenerContact::OnContactPoint(Physics::ContactEvent* event) {
    IEntity* a = EntityFromUserData(event->bodies[0]->GetUserData());
    IEntity* b = EntityFromUserData(event->bodies[1]->GetUserData());
    if (!a || !b)
        return;
    // Layer 3 marks the dynamic side. If both bodies are on it, the second is taken as the dynamic
    // one and the first as the other.
    const bool secondIsDynamic = b->GetCollisionLayer() == 3;
    IEntity* d = secondIsDynamic ? b : a;
    IEntity* o = secondIsDynamic ? a : b;
    Physics::CBody* dBody = secondIsDynamic ? event->bodies[1] : event->bodies[0];
    if (d->GetCollisionLayer() != 3)
        return;
    // Contacts of a type above 0 are disabled and never reported.
    if (event->type > 0) {
        event->disabled = true;
        return;
    }
    CollideHit hit{};
    hit.kind = o->GetCollisionLayer();
    hit.hitPosition = CollideToMapPoint(dBody->GetPosition(), 0);
    hit.secondPosition = CollideToMapPoint(event->position, 0);
    // The event's normal points towards the first body.
    const Vec3 n = secondIsDynamic ? Vec3{-event->normal.x, -event->normal.y, -event->normal.z} : event->normal;
    hit.normal = CollideFlipZ(n);
    hit.collider = o->GetCollider();
    CColliderBase* fixed = o->AsColliderBase();
    if (fixed && fixed->GetType() == COLLIDER_TYPE_FIXED_BODY && hit.kind == COLLIDE_LAYER_FIXED_MODEL) {
        // A fixed model answers for its owner (a plain box for none); on a
        // moving platform the contact is given in the platform's frame.
        hit.ownerId = fixed->GetRegistryPropId();
        CColliderBase* platform = m_scene->GetPlatformBase(m_scene->GetPropSection(hit.ownerId));
        if (platform && platform->IsMovingPlatform()) {
            hit.hitPosition =
                CollideToMapPoint(platform->WorldToSection(dBody->GetPosition(), 0), platform->GetSectionWord());
            hit.secondPosition =
                CollideToMapPoint(platform->WorldToSection(event->position, 0), platform->GetSectionWord());
        }
    } else if (CModelProp* prop = o->AsProp()) {
        hit.ownerId = prop->GetPropId();
    }
    if (CColliderBase* collider = d->AsColliderBase())
        collider->OnContact(hit);
    // These layers are reported to the collider above, but the contact itself is then disabled.
    const uint32_t kind = o->GetCollisionLayer();
    if (kind == 1 || kind == 2 || kind == 4 || kind == 5)
        event->disabled = true;
}

}  // namespace MapCollide
