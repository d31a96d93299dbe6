// The flat creation functions of the colliders, on the current map's scene.

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Collide/CoCharacter.h"
#include "Engine/Map/Collide/CoCharacterSimple.h"
#include "Engine/Map/Collide/CoDynamic.h"
#include "Engine/Map/Collide/CoFixed.h"
#include "Engine/Map/Collide/CoScene.h"

using namespace MapCollide;

namespace {

// Gives null when there is no scene, when the scene is not a CCollideScene, or when it has no
// world yet. Every creation function below then returns null in turn, so callers must check the
// result.
CCollideScene* CurrentScene() {
    ICollideScene* scene = MapCollideScene();
    CCollideScene* own = scene ? scene->AsCollideScene() : nullptr;
    return own && own->GetWorld() ? own : nullptr;
}

}  // namespace

IColliderDynamic* CollideDynamicCreate(const Point3f& position, IColliderNotify* owner, float radius, float mass) {
    CCollideScene* scene = CurrentScene();
    if (!scene)
        return nullptr;
    // The new collider is not in the scene yet: its constructor leaves it inactive, and the caller
    // has to call EnterScene.
    return new CColliderDynamic(scene, owner, position, radius, mass);
}

IColliderFixed* CollideFixedCreateBox(const Point3f& position, const Vec3& angles, uint64_t propId, float width,
                                      float height, uint64_t sequence, bool movable, IColliderNotify* owner) {
    CCollideScene* scene = CurrentScene();
    if (!scene)
        return nullptr;
    // The box is built with its owner already set, unlike the two functions below, whose creation
    // can fail.
    auto* collider = new CColliderFixed(scene, owner);
    collider->CreateBox(position, angles, propId, width, height, sequence, movable);
    return collider;
}

IColliderFixed* CollideFixedCreateFromModelFile(const wchar* fileName, const Point3f& position, uint64_t propId,
                                                float scale, const Vec3& angles, uint64_t sequence, bool movable,
                                                IColliderNotify* owner) {
    CCollideScene* scene = CurrentScene();
    if (!scene)
        return nullptr;
    // Made without an owner, so an attempt that fails is destroyed without the caller's owner
    // hearing of it. The notify queue drops posts that have no owner.
    auto* collider = new CColliderFixed(scene, nullptr);
    if (!collider->CreateFromModelFile(fileName, position, propId, scale, angles, sequence, movable)) {
        collider->Destroy();
        return nullptr;
    }
    // Set only after success; from here on events reach the owner.
    collider->SetOwner(owner);
    return collider;
}

IColliderFixed* CollideFixedCreateFromProp(uint64_t propId, uint64_t sequence, bool movable, IColliderNotify* owner,
                                           const Point3f& position, const Vec3& angles) {
    CCollideScene* scene = CurrentScene();
    if (!scene)
        return nullptr;
    // The owner is held back until the prop has given a usable collider, as for a model file.
    auto* collider = new CColliderFixed(scene, nullptr);
    if (!collider->CreateFromProp(propId, sequence, movable, position, angles)) {
        // A collider that could not be built is given back here, so the caller gets null and has
        // nothing to clean up.
        collider->Destroy();
        return nullptr;
    }
    collider->SetOwner(owner);
    return collider;
}

IColliderCharacter* CollideCharacterCreate(uint32_t typeFlags, const Point3f& position, float height, float radius,
                                           float maxSlopeDegrees, IColliderNotify* owner) {
    CCollideScene* scene = CurrentScene();
    if (!scene)
        return nullptr;
    return new CColliderCharacter(scene, owner, typeFlags, position, height, radius, maxSlopeDegrees);
}

IColliderCharacter* CollideCharacterSimpleCreate(uint32_t typeFlags, const Point3f& position, float height,
                                                 float radius, float maxSlopeDegrees, IColliderNotify* owner) {
    CCollideScene* scene = CurrentScene();
    if (!scene)
        return nullptr;
    // Takes the same arguments as CollideCharacterCreate and differs only in the class it makes,
    // so a caller can switch between the two freely.
    return new CColliderCharacterSimple(scene, owner, typeFlags, position, height, radius, maxSlopeDegrees);
}
