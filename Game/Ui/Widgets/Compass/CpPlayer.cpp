#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Widgets/Compass/CpArt.h"
#include "Game/Ui/Widgets/Compass/CpIcons.h"
#include "Game/WorldMapModel/WmmKinds.h"
#include "Game/WorldView/WvContext.h"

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
    const Vec2 d = length < 1e-6f ? Vec2{0.0f, 0.0f} : Vec2{look.x / length, look.y / length};
    return {{d.x * s_coneDistance, d.y * s_coneDistance},
            std::atan2(look.y, look.x) + std::numbers::pi_v<float> * 0.25f};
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
    const PlayerCone cone = CpPlayerCone({target.x - eye.x, target.y - eye.y});
    const Vec2 centre{(rec->content.x0 + rec->content.x1) * 0.5f + cone.offset.x,
                      (rec->content.y0 + rec->content.y1) * 0.5f + cone.offset.y};
    CpDrawSolid(ThisFrame(), CONE_ART, CpCentredRect(centre, CP_PLAYER_CONE_SIZE, CP_PLAYER_CONE_SIZE), cone.rotation);
}

int32_t CPlayerFrame::NativeSize(FrameParam p1) {
    // The compass's size over its native size.
    const FrameId parent = FrameGetParent(ThisFrame());
    const float width = parent ? FrameGetSize(parent).x : 0.0f;
    const float scale = width > 0.0f ? width / COMPASS_NATIVE : 1.0f;
    CpAnswerSize(p1, {COMPASS_NATIVE * scale, COMPASS_NATIVE * scale});
    return 0;
}

}  // namespace Ui::Compass
