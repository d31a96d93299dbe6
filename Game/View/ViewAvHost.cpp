#include "Game/View/ViewAvHost.h"

#include "Game/WorldView/WorldViewContext.h"

namespace View {

bool CAvHost::GetCameraPosition(Vec3* position) {
    float eye[3] = {};
    float direction[3] = {};
    if (!WorldViewContext()->GetCamera(eye, direction))
        return false;
    *position = Vec3{eye[0], eye[1], eye[2]};
    return true;
}

bool CAvHost::GetCameraDirection(Vec3* direction) {
    float eye[3] = {};
    float forward[3] = {};
    if (!WorldViewContext()->GetCamera(eye, forward))
        return false;
    *direction = Vec3{forward[0], forward[1], forward[2]};
    return true;
}

}  // namespace View

View::CAvHost* ViewAvHost() {
    static View::CAvHost s_host;
    return &s_host;
}
