/*
 * Decides from the height difference between the controlled character and a target whether an
 * arrow shows and which way it points, and places it beside the target's icon. The constructor
 * makes the model, takes the first decision and starts a timer that repeats it. Position, rotation
 * and scale are derived from the target on request, so the target must outlive the arrow.
 */
#include "Game/WorldMapModel/WmmHeightArrow.h"

#include "Game/WorldMapModel/WmmGeometry.h"
#include "Game/WorldMapModel/WmmGraphics.h"
#include "Game/WorldMapModel/WmmKinds.h"
#include "Game/WorldMapModel/WmmWorld.h"
#include "Game/WorldMapModel/WmmScene.h"

#include <cmath>

namespace WorldMapModel {

namespace {

constexpr float PI = 3.1415927f;
constexpr float ARROW_SIZE = 16.0f;

}  // namespace

CWorldMapHeightArrow::CWorldMapHeightArrow(IHeightArrowObject* target) : m_target(target) {
    // Made before the first decision, because UpdateState shows or hides this model.
    m_model = WmmCreateIcon(WMM_TEX_HEIGHT_ARROW, ARROW_SIZE, ARROW_SIZE);
    UpdateState();
    Schedule(CHECK_MS);
}

CWorldMapHeightArrow::~CWorldMapHeightArrow() {
    Cancel();
    if (m_model)
        WmmGraphics()->Release(m_model);
}

void CWorldMapHeightArrow::UpdateState() {
    uint32_t agentId;
    Vec3 player;
    // With no controlled character the last state stays, or STATE_UNSET if none was ever reached.
    if (!WmmWorld()->GetControlled(&agentId, &player))
        return;
    // The player's position is in map coordinates. For a continent target x and y are converted so
    // that the horizontal distance makes sense; z is compared as it is.
    if (m_target->GetCoordType() == WORLD_MAP_COORD_CONTINENT) {
        const Vec2 continent = WmmWorld()->MapToContinent({player.x, player.y});
        player.x = continent.x;
        player.y = continent.y;
    }
    const uint32_t state = WmmHeightArrowState(player, m_target->GetPosition3D());
    // STATE_UNSET matches none of the three states, so the first decision always gets through to
    // the model.
    if (state == m_state)
        return;
    m_state = state;
    if (m_model)
        WmmGraphics()->Enable(m_model, state != WMM_ARROW_HIDDEN);
}

void CWorldMapHeightArrow::OnTimer() {
    UpdateState();
    // The timer is set again after each check to keep the rechecks going.
    Schedule(CHECK_MS);
}

CIGrModel* CWorldMapHeightArrow::GetGrModel(Renderer* renderer) {
    (void)renderer;
    return m_model;
}

float CWorldMapHeightArrow::GetRotation(Renderer* renderer) {
    const float rotation = m_target->GetRotation(renderer);
    return m_state == WMM_ARROW_TARGET_BELOW ? rotation + PI : rotation;
}

void CWorldMapHeightArrow::GetPosition(float out[2], Renderer* renderer) {
    if (m_state != WMM_ARROW_TARGET_BELOW && m_state != WMM_ARROW_TARGET_ABOVE) {
        out[0] = out[1] = 0.0f;
        return;
    }
    const float a = m_target->GetScale(renderer);
    float size[2];
    // The size comes back with the scale in it, so dividing by a gives the unscaled icon: a width
    // of 32 leaves an offset of (32 - 16) / 2 = 8.
    m_target->GetSize(size, renderer);
    // Beside the icon's corner, carried into the renderer's space.
    const float offset[2] = {(size[0] / a - ARROW_SIZE) / 2, (size[1] / a - ARROW_SIZE) / 2};
    const float origin[2] = {0.0f, 0.0f};
    const uint32_t coordType = m_target->GetCoordType();
    float o[2], z[2];
    // Converting the offset and the origin and taking the difference cancels the renderer's
    // translation.
    WmmToRenderer(renderer, offset, coordType, o);
    WmmToRenderer(renderer, origin, coordType, z);
    float x = (o[0] - z[0]) * a;
    float y = (o[1] - z[1]) * a;
    // A downward arrow sits at the opposite vertical side of the icon.
    if (m_state == WMM_ARROW_TARGET_BELOW)
        y = -y;
    float r = m_target->GetRotation(renderer);
    // Continent coordinates turn the other way round, so the angle changes sign before the offset
    // is rotated.
    if (coordType == WORLD_MAP_COORD_CONTINENT)
        r = -r;
    const float rx = x * std::cos(r) + y * std::sin(r);
    const float ry = y * std::cos(r) - x * std::sin(r);
    float at[2];
    m_target->GetPosition(at, renderer);
    out[0] = at[0] + rx;
    out[1] = at[1] + ry;
}

}  // namespace WorldMapModel
