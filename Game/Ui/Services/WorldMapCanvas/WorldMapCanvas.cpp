/*
 * Gathers local presses on the map into two pending lists and passes strokes and pings from others
 * to the world map model. BeginStroke arms a press, MoveStroke turns it into a stroke once it has
 * gone far enough, and Release or EndStroke finishes it. Advance runs the timers for stroke
 * points, ping cooldown and sending, and SendPending empties both lists through the virtual send
 * hooks. CServerRelay feeds the public Add methods, which touch neither the press state nor the
 * pending lists, so received points are not sent out again.
 */
#include "Game/Ui/Services/WorldMapCanvas/WorldMapCanvas.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/WorldMapModel/WmmKinds.h"
#include "Game/WorldMapModel/WorldMapModelContext.h"
#include "Game/Ui/Services/UiServices.h"

#include <algorithm>

namespace Ui {
namespace WorldMapCanvas {

namespace {

constexpr uint32_t COORD_CONTINENT = 0;
constexpr uint32_t COORD_WORLD = 1;
// Owner under which locally drawn strokes are stored; MoveStroke must look them up with the same
// value AddStrokePoint used.
constexpr uint8_t LOCAL_OWNER = 0;

float SquaredDistance(Vec2 a, Vec2 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Null both without a client context and without a controlled character, so callers need just one
// test.
CharClient::CCharacter* ControlledCharacter() {
    CharClient::CContext* context = CharClientContext();
    return context ? context->GetControlledCharacter() : nullptr;
}

}  // namespace

WorldMapModel::IWorldMapModelContext* CWorldMapCanvas::Model() {
    return UiGetWorldMapModel();
}

bool CWorldMapCanvas::HasCharacter() {
    return ControlledCharacter() != nullptr;
}

// Uses the character without a null test, so SendPending checks HasCharacter first.
void CWorldMapCanvas::SendPings(const Vec2* points, uint32_t count, int32_t floorId) {
    std::vector<CharClient::CharPing> pings(count);
    for (uint32_t i = 0; i < count; ++i)
        pings[i] = {points[i].x, points[i].y};
    ControlledCharacter()->SendMapPings(pings.data(), count, static_cast<uint32_t>(floorId));
}

void CWorldMapCanvas::SendStroke(uint32_t strokeId, const Vec2* points, uint32_t count, int32_t floorId) {
    std::vector<CharClient::CharStrokePoint> stroke(count);
    for (uint32_t i = 0; i < count; ++i)
        stroke[i] = {points[i].x, points[i].y};
    ControlledCharacter()->SendMapStroke(strokeId, stroke.data(), count, static_cast<uint32_t>(floorId));
}

void CWorldMapCanvas::Advance(float dt) {
    // The clamp makes the cooldown end at exactly zero, which is what Ping compares against.
    m_pingCooldown = std::max(m_pingCooldown - dt, 0.0f);
    // The timer adds these points, not movement, so a pointer held still keeps extending the
    // stroke. One call adds at most one point, however large dt is.
    if (GetFlag(CANVAS_FLAG_DRAWING_STROKE)) {
        m_strokePointTimer -= dt;
        if (m_strokePointTimer <= 0.0f) {
            m_strokePointTimer = CANVAS_STROKE_POINT_INTERVAL;
            AddStrokePoint(m_lastMapPoint, m_floorId);
        }
    }
    // Runs after the stroke timer so that a point due in this call still joins the batch sent in
    // it.
    m_sendTimer -= dt;
    if (m_sendTimer <= 0.0f) {
        SendPending();
        m_sendTimer = CANVAS_SEND_INTERVAL;
    }
}

void CWorldMapCanvas::AddStrokePoint(Vec2 mapPoint, int32_t floorId) {
    ASSERTMSG(GetFlag(CANVAS_FLAG_DRAWING_STROKE), "GetFlag(CANVAS_FLAG_DRAWING_STROKE)");
    const float position[2] = {mapPoint.x, mapPoint.y};
    // Without a model the point is not shown, but it is still queued for sending.
    if (WorldMapModel::IWorldMapModelContext* model = Model())
        model->AddStrokePoint(LOCAL_OWNER, m_strokeCounter, position, static_cast<uint32_t>(floorId), 0.0f);
    m_strokePoints.push_back(mapPoint);
}

void CWorldMapCanvas::BeginStroke(Vec2 continentPoint, Vec2 mapPoint, int32_t floorId) {
    m_flags |= CANVAS_FLAG_PRESSED;
    m_lastContinentPoint = continentPoint;
    m_lastMapPoint = mapPoint;
    m_floorId = floorId;
}

void CWorldMapCanvas::MoveStroke(Vec2 continentPoint, Vec2 mapPoint) {
    if (!GetFlag(CANVAS_FLAG_PRESSED))
        return;
    // Once the stroke runs, a move shifts only its live end. Lasting points come from the timer in
    // Advance, which reads m_lastMapPoint.
    if (GetFlag(CANVAS_FLAG_DRAWING_STROKE)) {
        m_lastContinentPoint = continentPoint;
        m_lastMapPoint = mapPoint;
        // The model may have dropped its objects (leaving the game) while
        // the button is held; the stroke then just has no live end.
        WorldMapModel::IWorldMapModelContext* model = Model();
        if (WorldMapModel::IWorldMapStroke* stroke = model ? model->FindStroke(LOCAL_OWNER, m_strokeCounter) : nullptr)
            stroke->SetLastPoint(mapPoint.x, mapPoint.y);
        else
            LogPrintf(LOG_ERROR, "WorldMapCanvas: stroke %u has no model (stroke != NULL)", m_strokeCounter);
        return;
    }
    // Until the stroke starts, m_lastContinentPoint stays at the press point, so small moves add
    // up. From (100, 100), a move to (110, 110) gives 200 and does nothing; going on to (112, 112)
    // gives 288 and starts the stroke.
    if (SquaredDistance(m_lastContinentPoint, continentPoint) >= CANVAS_STROKE_START_SQUARED) {
        m_flags |= CANVAS_FLAG_DRAWING_STROKE;
        m_strokePointTimer = CANVAS_STROKE_POINT_INTERVAL;
        // The stroke begins at the press point, so this must come before m_lastMapPoint is
        // overwritten below.
        AddStrokePoint(m_lastMapPoint, m_floorId);
        AddStrokePoint(mapPoint, m_floorId);
        m_lastContinentPoint = continentPoint;
        m_lastMapPoint = mapPoint;
    }
}

void CWorldMapCanvas::Release(Vec2 continentPoint, Vec2 mapPoint, int32_t floorId) {
    m_floorId = floorId;
    if (!GetFlag(CANVAS_FLAG_PRESSED))
        return;
    if (GetFlag(CANVAS_FLAG_DRAWING_STROKE)) {
        // The closing point is flushed before the counter moves on, because SendPending labels the
        // batch with the current counter value.
        AddStrokePoint(mapPoint, floorId);
        SendPending();
        ++m_strokeCounter;
        m_flags &= ~CANVAS_FLAG_DRAWING_STROKE;
    } else {
        Ping(continentPoint, floorId);
    }
    m_flags &= ~CANVAS_FLAG_PRESSED;
}

// Finishes a press without a release position: a running stroke closes at the last known pointer
// position, while a press that had not become a stroke is dropped without a ping.
void CWorldMapCanvas::EndStroke() {
    if (!GetFlag(CANVAS_FLAG_PRESSED))
        return;
    if (GetFlag(CANVAS_FLAG_DRAWING_STROKE)) {
        AddStrokePoint(m_lastMapPoint, m_floorId);
        SendPending();
        ++m_strokeCounter;
    }
    m_flags = 0;
}

void CWorldMapCanvas::Ping(Vec2 continentPoint, int32_t floorId) {
    if (m_pingCooldown != 0.0f)
        return;
    m_pingPoints.push_back(continentPoint);
    const float position[2] = {continentPoint.x, continentPoint.y};
    if (WorldMapModel::IWorldMapModelContext* model = Model())
        model->AddPing(position, COORD_CONTINENT, static_cast<uint32_t>(floorId));
    m_pingCooldown = CANVAS_PING_COOLDOWN;
}

void CWorldMapCanvas::SendPending() {
    // Returning before the lists are cleared lets points keep gathering until a later call finds a
    // character.
    if (!HasCharacter())
        return;
    // The messages carry at most so many points and an 8-bit stroke id, so
    // a long backlog goes in several messages.
    for (size_t first = 0; first < m_strokePoints.size(); first += CharClient::STROKE_POINTS_MAX) {
        // The last message takes the remainder: 303 points with a limit of 255 go as 255 and 48.
        const uint32_t count = static_cast<uint32_t>(std::min<size_t>(CharClient::STROKE_POINTS_MAX, m_strokePoints.size() - first));
        // Only the sent id is cut to eight bits: counter 256 goes out as 0, while the model is
        // given 256.
        SendStroke(m_strokeCounter & 0xFF, m_strokePoints.data() + first, count, m_floorId);
    }
    m_strokePoints.clear();
    for (size_t first = 0; first < m_pingPoints.size(); first += CharClient::PINGS_MAX) {
        const uint32_t count = static_cast<uint32_t>(std::min<size_t>(CharClient::PINGS_MAX, m_pingPoints.size() - first));
        SendPings(m_pingPoints.data() + first, count, m_floorId);
    }
    m_pingPoints.clear();
}

void CWorldMapCanvas::AddPing(Vec2 worldPoint, int32_t floorId) {
    const float position[2] = {worldPoint.x, worldPoint.y};
    if (WorldMapModel::IWorldMapModelContext* model = Model())
        model->AddPing(position, COORD_WORLD, static_cast<uint32_t>(floorId));
}

void CWorldMapCanvas::AddPings(const Vec2* continentPoints, uint32_t count, int32_t floorId) {
    WorldMapModel::IWorldMapModelContext* model = Model();
    if (!model)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        const float position[2] = {continentPoints[i].x, continentPoints[i].y};
        model->AddPing(position, COORD_CONTINENT, static_cast<uint32_t>(floorId));
    }
}

void CWorldMapCanvas::AddStrokePoints(uint8_t owner, uint32_t strokeId, const Vec2* mapPoints, uint32_t count,
                                      int32_t floorId) {
    WorldMapModel::IWorldMapModelContext* model = Model();
    if (count == 0 || !model)
        return;
    // A batch arrives at once but stands for one send interval, so its points get falling ages.
    // Four points get 0.1, 0.075, 0.05 and 0.025, the first being the oldest. The zero test above
    // also guards this division.
    const float step = CANVAS_SEND_INTERVAL / static_cast<float>(count);
    for (uint32_t i = 0; i < count; ++i) {
        const float position[2] = {mapPoints[i].x, mapPoints[i].y};
        model->AddStrokePoint(owner, strokeId, position, static_cast<uint32_t>(floorId),
                                CANVAS_SEND_INTERVAL - static_cast<float>(i) * step);
    }
}

void CServerRelay::Listen(CharClient::CContext* context) {
    if (context == m_context)
        return;
    // The old client is called here, so it must still exist when the relay switches or is
    // destroyed.
    if (m_context)
        m_context->RemoveNotify(this);
    m_context = context;
    if (m_context)
        m_context->AddNotify(this);
}

void CServerRelay::OnPing(const CharClient::CharPing* pings, uint32_t count, uint32_t floorId, uint32_t single) {
    if (!pings || !count)
        return;
    if (single) {
        m_canvas->AddPing({pings[0].x, pings[0].y}, static_cast<int32_t>(floorId));
        return;
    }
    std::vector<Vec2> points(count);
    for (uint32_t i = 0; i < count; ++i)
        points[i] = {pings[i].x, pings[i].y};
    m_canvas->AddPings(points.data(), count, static_cast<int32_t>(floorId));
}

void CServerRelay::OnPingStroke(uint32_t strokeId, uint32_t owner, const CharClient::CharStrokePoint* points,
                                uint32_t count, uint32_t floorId) {
    if (!points || !count)
        return;
    std::vector<Vec2> mapPoints(count);
    for (uint32_t i = 0; i < count; ++i)
        mapPoints[i] = {points[i].x, points[i].y};
    m_canvas->AddStrokePoints(static_cast<uint8_t>(owner), strokeId, mapPoints.data(), count,
                              static_cast<int32_t>(floorId));
}

}  // namespace WorldMapCanvas
}  // namespace Ui

Ui::IWorldMapCanvas* UiGetWorldMapCanvas() {
    // Built on the first call and shared by all callers, so press state and timers are common to
    // them.
    static Ui::WorldMapCanvas::CWorldMapCanvas s_canvas;
    return &s_canvas;
}
