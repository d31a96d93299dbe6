/*
 * Keeps one wind vector for the whole process and serves it as a Vec3 or as three floats, with
 * both setters passing the same check.
 */
#include "Engine/Model/ModelWind.h"

#include "Engine/Model/Model.h"

#include "Core/Platform/Common/Error.h"

namespace {

Vec3 s_windForce{0, 0, 0};

}  // namespace

void ModelSetWindForce(const Vec3& windForce) {
    // Infinity or NaN times 0 gives NaN, which never equals 0.
    ASSERTMSG(windForce.x * 0 == 0 && windForce.y * 0 == 0 && windForce.z * 0 == 0, "windForce.x * 0 == 0");
    s_windForce = windForce;
}

Vec3 ModelGetWindForce() {
    return s_windForce;
}

// The same force for the model runtime's callers that pass arrays.
void ModelSetWindForce(const float force[3]) {
    ModelSetWindForce(Vec3{force[0], force[1], force[2]});
}

void ModelGetWindForce(float out[3]) {
    out[0] = s_windForce.x;
    out[1] = s_windForce.y;
    out[2] = s_windForce.z;
}
