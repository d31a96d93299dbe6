#pragma once
// Bone constraints: secondary motion of bones that follow their parent as
// damped point masses, pushed by gravity and wind and held within limits
// on bend angle, length and twist, optionally linked to other bones.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"

namespace NModel {

constexpr uint32_t BONE_CONSTRAINT_ANGLE = 0x01;
constexpr uint32_t BONE_CONSTRAINT_TWIST = 0x02;
constexpr uint32_t BONE_CONSTRAINT_STRETCH = 0x04;
constexpr uint32_t BONE_CONSTRAINT_ELLIPSE = 0x08;
constexpr uint32_t BONE_CONSTRAINT_PLANAR = 0x10;
constexpr uint32_t BONE_CONSTRAINT_COLLISION = 0x20;
constexpr uint32_t BONE_CONSTRAINT_ON_PARENT = 0x40;
constexpr uint32_t BONE_CONSTRAINT_RESET_POSITION = 0x80;

// Limit response curves.
enum EBoneConstraintCurve : uint8_t {
    BONE_CURVE_LINEAR = 0,
    BONE_CURVE_CONSTANT = 1,
    BONE_CURVE_SQRT = 2,
    BONE_CURVE_SQUARE = 3,
    BONE_CURVE_SMOOTHSTEP = 4,
};
float BoneConstraintCurve(uint32_t type, float f);

// The parameters, in order.
enum EBoneConstraintParam : uint32_t {
    BCP_ANIM_BLEND,
    BCP_COLLISION_RADIUS,
    BCP_DRAG,
    BCP_ELLIPSE_RATIO,
    BCP_GRAVITY,
    BCP_TWIST_OFFSET,
    BCP_WIND,
    BCP_ANGLE_INNER,
    BCP_ANGLE_OUTER,
    BCP_ANGLE_STRENGTH,
    BCP_DISTANCE_INNER_START,
    BCP_DISTANCE_INNER_LIMIT,
    BCP_DISTANCE_INNER_STRENGTH,
    BCP_DISTANCE_OUTER_START,
    BCP_DISTANCE_OUTER_LIMIT,
    BCP_DISTANCE_OUTER_STRENGTH,
    BCP_TWIST_INNER,
    BCP_TWIST_OUTER,
    BCP_TWIST_STRENGTH,
    BCP_COUNT
};
static_assert(BCP_COUNT == 19);

// The link step solves at most this many links of a constraint.
constexpr uint32_t BONE_CONSTRAINT_MAX_LINKS = 4;
constexpr float BONE_CONSTRAINT_STEP = 0.0666667f;
constexpr float BONE_CONSTRAINT_MAX_ELAPSED = 0.5f;

struct ModelBoneConstraintLinkDesc {
    float angle;    // degrees
    float azimuth;  // degrees
    float distance[2];
    uint64_t token;
};

struct ModelBoneConstraintDesc {
    uint8_t angleType;
    uint8_t distanceInnerType;
    uint8_t distanceOuterType;
    uint8_t twistType;
    uint32_t flags;
    float twistOffset;
    float animBlend;
    float drag;
    float ellipseRatio;
    float gravity;
    float wind;
    float collisionRadius;
    float angleStrength;
    float distanceInnerStrength;
    float distanceOuterStrength;
    float twistStrength;
    float angle[2];
    float distanceInner[2];
    float distanceOuter[2];
    float twist[2];
    uint64_t token;
    TFArray<ModelBoneConstraintLinkDesc> links;
};

struct ModelBoneConstraintLinkEntry {
    int32_t target;
    Vec3 direction;  // in the rest frame of the target's parent
    float minimum;
    float maximum;
};

struct ModelBoneConstraintRecord {
    uint8_t distanceInnerType;
    uint8_t distanceOuterType;
    uint8_t angleType;
    uint8_t twistType;
    int32_t bone;
    uint32_t flags;
    TFArray<ModelBoneConstraintLinkEntry> links;
    Vec3 tangent;
    Vec3 angularAxis;
    Vec3 angularOrigin;
    float angularSpeed;
    Vec3 distanceVelocity;
    Vec3 worldPosition;
    Vec3 worldTangent;
    float twistSide;
    float defaults[BCP_COUNT];
    float current[BCP_COUNT];
};

}  // namespace NModel
