#pragma once
// Obstacles: simple collision shapes (capsule, cylinder, plane, sphere) with
// a world transform that cloth and particle clouds collide against. In a
// scene an obstacle keeps a box covering its movement since the last
// transform. Client thread only.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Vector.h"
#include "Engine/Gr/GrBound.h"

class CIGrScene;

enum EGrObstacleType : uint32_t {
    GR_OBSTACLE_CAPSULE = 0,
    GR_OBSTACLE_CYLINDER = 1,
    GR_OBSTACLE_PLANE = 2,
    GR_OBSTACLE_SPHERE = 3,
};

enum EGrObstacleResponse : uint32_t {
    GR_OBSTACLE_BOUNCE = 0,
    GR_OBSTACLE_KILL = 1,
    GR_OBSTACLE_PASS = 2,
    GR_OBSTACLE_SLIDE = 3,
    GR_OBSTACLE_STICK = 4,
    GR_OBSTACLE_ATTRACT = 5,
};

constexpr uint32_t GR_OBSTACLE_FLAG_DISABLED = 0x08;
constexpr uint32_t GR_OBSTACLE_FLAG_CHANGED = 0x10;

struct GrObstacleShape {
    float length;
    float width;
    float height;
    float radius;
};

class IGrObstacle : public IRefCount {
public:
    virtual uint32_t GetAffinity() const = 0;
    // Centre: the translation; radius scaled by the first column's length.
    virtual void GetSphere(Vec3* center, float* radius) const = 0;
    virtual uint32_t IsEnabled() const = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual void GetPreviousPosition(Vec3* out) const = 0;
    virtual uint32_t GetType() const = 0;
    virtual void SetAffinity(uint32_t affinity) = 0;
    virtual void SetDragCoef(float dragCoef) = 0;
    virtual void SetEnabled(uint32_t enabled) = 0;
    virtual void SetFlags(uint32_t flags) = 0;
    virtual void SetShape(const GrObstacleShape& shape) = 0;
    virtual void SetGravityCoef(float gravityCoef) = 0;
    virtual void SetResponse(uint32_t response) = 0;
    // Only planes and spheres take part in a scene; others stay out of it.
    virtual void SetScene(CIGrScene* scene) = 0;
    // Row-major, translation in the fourth column.
    virtual void SetTransform(const Mat34& transform) = 0;
    virtual void SetType(uint32_t type) = 0;
};

// What the effects read of an obstacle.
struct GrObstacleData {
    uint32_t affinity;
    uint32_t type;
    uint32_t response;
    float dragCoef;
    uint32_t flags;
    GrObstacleShape shape;
    float gravityCoef;
    Mat34 transform;
    Mat34 inverse;
    Vec3 previous;
};

IGrObstacle* GrObstacleCreate(uint32_t type, uint32_t response, uint32_t affinity, const GrObstacleShape& shape,
                              float dragCoef, float gravityCoef, uint32_t flags);
IGrObstacle* GrObstacleCreateEmpty();
const GrObstacleData* GrObstacleGetData(const IGrObstacle* obstacle);
// The box of the obstacle in its scene (valid while it is in one).
const GrBound* GrObstacleGetBound(const IGrObstacle* obstacle);
// 1 when the obstacle has an entry in its scene.
uint32_t GrObstacleInScene(const IGrObstacle* obstacle);
// The obstacles whose scene boxes overlap [min, max]: up to maxCount.
uint32_t GrObstacleQuery(CIGrScene* scene, const Vec3& min, const Vec3& max, IGrObstacle** out, uint32_t maxCount);
