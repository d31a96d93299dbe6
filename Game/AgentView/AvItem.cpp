#include "Game/AgentView/AvItem.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Collide/CollideApi.h"
#include "Game/AgentView/AvUtil.h"

#include <cmath>

namespace AgentView {

namespace {

constexpr float UNIT_TOLERANCE = 0.01f;
constexpr float SIDE_EPSILON = 1e-6f;

bool IsUnit(const Vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return std::fabs(length - 1.0f) <= UNIT_TOLERANCE;
}

}  // namespace

bool AvItemGroundTransform(const Vec3& centre, const Vec3& direction, Mat34* out) {
    const Vec3 from = {centre.x, centre.y, centre.z - AV_ITEM_GROUND_RANGE};
    const Vec3 to = {centre.x, centre.y, centre.z + AV_ITEM_GROUND_RANGE};
    CollideRayHit hit{};
    ICollideScene* scene = MapCollideScene();
    if (scene && scene->RayCast(from, to, AV_ITEM_GROUND_RAY_MASK, &hit)) {
        Vec3 side = MathCross(direction, hit.normal);
        if (MathNormalize(&side, SIDE_EPSILON) && IsUnit(hit.normal)) {
            TransformFromUpSide(out, hit.hitPosition, hit.normal, side);
            return true;
        }
        LogPrintf(LOG_ERROR, "AgentView: an item's ground normal (%g, %g, %g) gives no placement",
                  static_cast<double>(hit.normal.x), static_cast<double>(hit.normal.y),
                  static_cast<double>(hit.normal.z));
    }
    TransformFromForward(out, centre, direction);
    if (IsUnit(direction))
        return true;
    LogPrintf(LOG_ERROR, "AgentView: an item's direction (%g, %g, %g) is not a unit vector",
              static_cast<double>(direction.x), static_cast<double>(direction.y), static_cast<double>(direction.z));
    return false;
}

}  // namespace AgentView
