#pragma once
// What every collision body of a scene leads back to: the entity in its
// user word, and the conversions between map and kit space.

#include "Core/Basics/Vector.h"
#include "Core/Common/Point3f.h"

#include <cmath>

class ICollider;

namespace MapCollide {

class CColliderBase;
class CModelObstacle;
class CModelProp;
class CModelTerrain;
class CModelZone;

// The two low bits of a user word are a tag (1: a visibility phantom).
constexpr uintptr_t USER_DATA_BIT_MASK = 3;
constexpr uintptr_t USER_DATA_TAG_VISIBILITY = 1;

class IEntity {
public:
    // The layer number of the entity's bodies.
    virtual uint32_t GetCollisionLayer() = 0;
    virtual void OnLeftWorldBounds() = 0;
    virtual ICollider* GetCollider() { return nullptr; }
    virtual CModelObstacle* AsObstacle() { return nullptr; }
    virtual CModelProp* AsProp() { return nullptr; }
    virtual CColliderBase* AsColliderBase() { return nullptr; }
    virtual ~IEntity() = default;
};

uintptr_t EntityToUserData(IEntity* entity, uintptr_t tag);
// The entity of a user word, or null when the word (tag cleared) is 3 or less.
inline IEntity* EntityFromUserData(uintptr_t word) {
    const uintptr_t bits = word & ~USER_DATA_BIT_MASK;
    return bits > 3 ? reinterpret_cast<IEntity*>(bits) : nullptr;
}

// Map (z down, map units) and kit (z up, 32 map units a kit unit) space.
inline Vec3 CollideToKit(const Vec3& map) {
    return Vec3{map.x / 32.0f, map.y / 32.0f, -map.z / 32.0f};
}
inline Vec3 CollideToKit(const Point3f& map) {
    return Vec3{map.x / 32.0f, map.y / 32.0f, -map.z / 32.0f};
}
inline Point3f CollideToMapPoint(const Vec3& kit, uint32_t section) {
    return Point3f{kit.x * 32.0f, kit.y * 32.0f, -kit.z * 32.0f, section};
}
// Sizes divide by 32 without the sign change; directions only flip z.
inline Vec3 CollideSizeToKit(const Vec3& size) {
    return Vec3{size.x / 32.0f, size.y / 32.0f, size.z / 32.0f};
}
// Values from the server are refused when not finite.
inline bool CollideIsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool CollideIsFinite(const Point3f& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
// Logs a refused value once per call site and answers false.
bool CollideRefuse(const char* what);

// Velocities convert like positions (z flips) without an origin.
inline Vec3 CollideVelocityToMap(const Vec3& kit) {
    return Vec3{kit.x * 32.0f, kit.y * 32.0f, -kit.z * 32.0f};
}
inline Vec3 CollideFlipZ(const Vec3& v) {
    return Vec3{v.x, v.y, -v.z};
}

// Euler angles (radians) to the kit rotation of a model, and back.
Quat AnglesToRotation(const Vec3& angles);
Vec3 RotationToAngles(const Quat& rotation);

}  // namespace MapCollide
