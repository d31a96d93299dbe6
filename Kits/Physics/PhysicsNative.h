/*
 * Copies vectors and quaternions component by component between the layer's types and Bullet's,
 * and gives the shape creators their way into CShape, whose constructor and members are private
 * and open only to ShapeAccess.
 */
#pragma once
// Inside the physics layer only: Bullet's headers and the conversions.

#include "Kits/Physics/Physics.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <LinearMath/btAlignedAllocator.h>

namespace Physics {

inline btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Vec3 FromBt(const btVector3& v) {
    return Vec3{v.x(), v.y(), v.z()};
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat{q.x(), q.y(), q.z(), q.w()};
}

// The setters overwrite without freeing and SetChild takes no reference itself, so they suit a
// freshly made shape; ~CShape frees or releases what they stored.
struct ShapeAccess {
    static CShape* Make(EShapeType type, btCollisionShape* native);
    static void SetMeshInterface(CShape* shape, btTriangleIndexVertexArray* array) { shape->m_meshInterface = array; }
    static void SetChild(CShape* shape, CShape* child) { shape->m_child = child; }
    static void SetData(CShape* shape, void* data) { shape->m_data = data; }
    static void SetOrigin(CShape* shape, const Vec3& origin) { shape->m_origin = origin; }
};

}  // namespace Physics
