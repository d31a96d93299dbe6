#include "Engine/Model/ModelWind.h"

#include "Core/Platform/Common/Error.h"

namespace {

Vec3 s_windForce{0, 0, 0};

}  // namespace

void ModelSetWindForce(const Vec3& windForce) {
    ASSERTMSG(windForce.x * 0 == 0 && windForce.y * 0 == 0 && windForce.z * 0 == 0, "windForce.x * 0 == 0");
    s_windForce = windForce;
}

Vec3 ModelGetWindForce() {
    return s_windForce;
}
