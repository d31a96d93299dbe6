/*
 * Draws the player's view cone on the compass as a translucent rotated square, if the compass
 * rotation preference is set. FrameMessage takes the look direction from the camera pose and
 * passes it with the compass radius to CpPlayerConeSquare, which scales the result of CpPlayerCone
 * to fit. ADVANCE stays registered from Create on, so the cone follows the camera. NativeSize
 * makes the frame grow with the compass.
 */
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Widgets/Compass/CpArt.h"
#include "Game/Ui/Widgets/Compass/CpIcons.h"
#include "Game/WorldMapModel/WmmKinds.h"
#include "Game/WorldView/WvContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ui::Compass {

using namespace WorldMapModel;

namespace {

constexpr uint32_t CONE_ART = 0x40FFFFFF;
constexpr float COMPASS_NATIVE = 190.0f;
const float s_coneDistance = std::sqrt(2.0f) * (CP_PLAYER_CONE_SIZE * 0.5f - 7.0f);

}  // namespace

float CpPlayerConeDistance() {
    return s_coneDistance;
}

PlayerCone CpPlayerCone(Vec2 look) {
    const float length = std::sqrt(look.x * look.x + look.y * look.y);
    // A look shorter than 1e-6 has no usable direction, so the offset becomes zero instead of a
    // division by almost nothing.
    const Vec2 d = length < 1e-6f ? Vec2{0.0f, 0.0f} : Vec2{look.x / length, look.y / length};
    // The extra quarter of pi turns the square's diagonal, not its side, onto the look direction.
    return {{d.x * s_coneDistance, d.y * s_coneDistance},
            std::atan2(look.y, look.x) + std::numbers::pi_v<float> * 0.25f};
}

PlayerConeSquare CpPlayerConeSquare(Vec2 look, float radius) {
    const PlayerCone cone = CpPlayerCone(look);
    constexpr float ROOT2 = std::numbers::sqrt2_v<float>;
    // The offset is scaled to half the diagonal, so one corner lies on the compass centre and the
    // opposite one at 0.95 of the radius. For a radius of 95 the side is about 63.8, the offset
    // about 45.1 and the far corner lies at about 90.3. A negative radius gives an empty square.
    const float side = std::max(0.0f, radius) * 0.95f / ROOT2;
    const float along = side / ROOT2 / s_coneDistance;
    return {{cone.offset.x * along, cone.offset.y * along}, side, cone.rotation};
}

void CPlayerFrame::Create(const FrameParam* createParam) {
    IWorldMapModel* model = nullptr;
    if (!CpIconTake(createParam, WORLD_MAP_MODEL_TYPE_AGENT, &model, &m_rendererManager))
        return;
    m_agent = model->GetAgent();
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

void CPlayerFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_ADVANCE) {
        FrameInvalidateContent(ThisFrame());
        return;
    }
    if (msgId != FRAME_MSG_BUILD_CONTENT || !PrefGetFlag(PREF_FLAG_COMPASS_ROTATION))
        return;
    const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
    IWorldView* view = WorldViewFind();
    if (!rec || !view || !view->IsCameraAvailable())
        return;
    Vec3 eye{}, target{};
    float fov = 0.0f;
    view->GetCameraPose(0, &eye, &target, &fov);
    // Without the cone's art its whole square would cover the compass and
    // beyond: only the part that stays inside the circle is drawn.
    const FrameId compass = FrameGetParent(ThisFrame());
    const float radius = compass ? FrameGetSize(compass).x * 0.5f : COMPASS_NATIVE * 0.5f;
    const PlayerConeSquare cone = CpPlayerConeSquare({target.x - eye.x, target.y - eye.y}, radius);
    const Vec2 centre{(rec->content.x0 + rec->content.x1) * 0.5f + cone.offset.x,
                      (rec->content.y0 + rec->content.y1) * 0.5f + cone.offset.y};
    CpDrawSolid(ThisFrame(), CONE_ART, CpCentredRect(centre, cone.side, cone.side), cone.rotation);
}

int32_t CPlayerFrame::NativeSize(FrameParam p1) {
    // The compass's size over its native size.
    const FrameId parent = FrameGetParent(ThisFrame());
    const float width = parent ? FrameGetSize(parent).x : 0.0f;
    // A compass 380 wide gives scale 2 and an answer of 380 by 380. Without a parent or a width
    // the native 190 stands.
    const float scale = width > 0.0f ? width / COMPASS_NATIVE : 1.0f;
    CpAnswerSize(p1, {COMPASS_NATIVE * scale, COMPASS_NATIVE * scale});
    return 0;
}

}  // namespace Ui::Compass
