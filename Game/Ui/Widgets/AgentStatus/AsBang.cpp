/*
 * Draws marker images above agents in the world, with one frame for each agent whose current
 * marker has an image. The manager listens to the marker context, creates, updates or destroys the
 * frames in its range of child codes, and places them in Layout. Each frame keeps a marker it does
 * not own together with the agent's id, and checks both against the context before it uses the
 * marker. Advance fades the frame by the controlled character's distance, and Draw paints with the
 * fade it left.
 */
#include "Game/Ui/Widgets/AgentStatus/AsBang.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/AgentWorld.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Marker/MkrCliFilter.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterDraw.h"

#include <algorithm>

namespace Ui::AgentStatus {

namespace {

constexpr Vec2 BANG_SIZE = {128.0f, 128.0f};
// Lifts the image by only 35 percent of a gadget's height; other agents use their full height.
constexpr float GADGET_HEIGHT_FACTOR = 0.35f;

// The manager sends a frame only markers that pass this test, which is why Advance and Draw read
// the definition and its file without checking again.
bool HasBangFile(const MarkerClient::IMarker* marker) {
    const Content::CMarkerDef* def = marker->GetMarkerDef();
    return def && def->GetFileBang().str && def->GetFileBang().str[0];
}

Vec3 MarkerPosition(const MarkerClient::IMarker* marker) {
    float p[3] = {};
    marker->GetPosition(p);
    return {p[0], p[1], p[2]};
}

// Squared distance from the controlled character's agent, or -1 without one.
float ControlledDistanceSq(const Vec3& point) {
    CharClient::CContext* chars = CharClientContext();
    Agent::IAgent* own = chars ? chars->GetControlledAgent() : nullptr;
    // No squared distance is negative, so callers can tell this answer from a real one.
    if (!own)
        return -1.0f;
    Point3f p = {};
    own->GetPosition(&p);
    const float dx = p.x - point.x, dy = p.y - point.y, dz = p.z - point.z;
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

// Depth 240 gives scale 1. Depth 0 gives q = 60, so scale 4 and opacity 0; depth 1000 gives q =
// 810, and 0.296 is raised to 0.3. Opacity is full up to scale 1.3 and gone at 2.6, so an image
// very close to the camera disappears. The floor of 0.01 keeps the divisor positive for negative
// depths.
BangScale BangScaleForDepth(float z) {
    const float q = std::max((z - 240.0f) * 0.75f + 240.0f, 0.01f);
    const float k = std::max(std::min(240.0f / q, 10.0f), 0.3f);
    return {k, std::clamp(1.0f - (k - 1.3f) / 1.3f, 0.0f, 1.0f)};
}

RectF BangPlace(Vec2 anchor, Vec2 nativeSize, float k) {
    const Vec2 size = {nativeSize.x * k, nativeSize.y * k};
    // Below scale 1 the offset shrinks more slowly than the image. At scale 0.5 a 128 pixel image
    // is 64 high and the offset is 130 * 0.625 = 81.25, which puts its top 17.25 under the anchor
    // before rounding.
    const float lift = k < 1.0f ? (k - 1.0f) * 0.75f + 1.0f : k;
    // Only the corner is rounded to pixels; the size is added afterwards and keeps its fraction.
    const Vec2 at = FrameRoundToPixel({anchor.x - size.x * 0.5f, anchor.y - size.y + 130.0f * lift});
    return {at.x, at.y, at.x + size.x, at.y + size.y};
}

// Gives 0.5 at the near distance and 0.05 at the far one, linear in the squared distance. With
// 1000 and 4000, a distance of 2000 gives t = 0.2 and the value 0.41. Only the result is clamped,
// so nearer points go slightly above 0.5 and farther ones fall to 0. The two distances must
// differ.
float BangScaleValue(float d2, float farDistance, float nearDistance) {
    const float nearSq = nearDistance * nearDistance;
    const float t = (d2 - nearSq) / (farDistance * farDistance - nearSq);
    return std::clamp(0.5f + (0.05f - 0.5f) * t, 0.0f, 1.0f);
}

uint32_t BangColor(float fade, bool markerColor, const MarkerClient::MarkerColor& color) {
    // The fraction is cut off, so a fade of 0.5 becomes alpha 127.
    const uint32_t alpha = static_cast<uint32_t>(std::clamp(fade, 0.0f, 1.0f) * 255.0f) << 24;
    if (!markerColor)
        return alpha | 0xFFFFFFu;
    return alpha | (uint32_t{color.bytes[0]} << 16) | (uint32_t{color.bytes[1]} << 8) | color.bytes[2];
}

//============================================================================
// Manager
//============================================================================

void CBangManager::Init(FrameId floaterManagerFrameId, uint32_t first, uint32_t term) {
    if (!InitRange(floaterManagerFrameId, first, term))
        return;
    MarkerClient::IContext* markers = MarkerClientContext();
    if (!markers)
        return;
    uint32_t iterator = 0;
    // Markers that already exist are added before the manager registers for news. m_markerContext
    // is not set yet at this point, so Add falls back to the global context.
    while (MarkerClient::IMarker* marker = markers->NextAgentBangMarker(iterator))
        Add(marker);
    m_markerContext = markers;
    m_markerContext->AddNotify(this);
}

void CBangManager::Shutdown() {
    // Does nothing after the context was destroyed or when called a second time, because both
    // paths leave the pointer null. The frames are left alone.
    if (m_markerContext)
        m_markerContext->RemoveNotify(this);
    m_markerContext = nullptr;
}

void CBangManager::OnMarkerContextDestroyed() {
    // Forgotten first, so that a later Shutdown does not call into the destroyed context.
    m_markerContext = nullptr;
    // The markers the bangs show go with the context.
    for (uint32_t code = m_allocatedChildCodesFirst; m_floaterManagerFrameId && code < m_allocatedChildCodesTerm;
         ++code)
        if (const FrameId bang = FrameGetChild(m_floaterManagerFrameId, static_cast<int32_t>(code)))
            FrameDestroy(bang);
}

void CBangManager::Add(MarkerClient::IMarker* marker) {
    if (!marker || !marker->IsAgentMarker() || !HasBangFile(marker))
        return;
    const AgentId agentId = marker->GetAgentId();
    MarkerClient::IContext* markers = m_markerContext ? m_markerContext : MarkerClientContext();
    // An agent can have several markers. Only the one the context names as its bang marker is
    // shown, and only if the controlled character's filter lets it through.
    if (!agentId || !markers || markers->GetAgentBangMarker(agentId) != marker ||
        MarkerIsFilteredForControlled(CharClientContext(), marker))
        return;
    int32_t code = 0;
    if (!m_floaterManagerFrameId || !AgentChildCode(agentId, &code))
        return;
    // The code is derived from the agent, so a second marker for the same agent reuses the
    // existing frame and merely replaces what it shows.
    FrameId bang = FrameGetChild(m_floaterManagerFrameId, code);
    if (!bang)
        bang = FrameCreate(m_floaterManagerFrameId, 0, code, BangFrameProc, nullptr);
    FrameSendMsg(bang, BANG_MSG_SET_MARKER, marker, nullptr);
}

void CBangManager::Remove(MarkerClient::IMarker* marker) {
    if (!marker || !marker->IsAgentMarker())
        return;
    const AgentId agentId = marker->GetAgentId();
    int32_t code = 0;
    if (!m_floaterManagerFrameId || !AgentChildCode(agentId, &code))
        return;
    const FrameId bang = FrameGetChild(m_floaterManagerFrameId, code);
    if (!bang)
        return;
    MarkerClient::IContext* markers = m_markerContext ? m_markerContext : MarkerClientContext();
    MarkerClient::IMarker* current = markers ? markers->GetAgentBangMarker(agentId) : nullptr;
    // The context may still name the marker being removed, or none at all; both end the frame. If
    // another marker with an image has taken its place, the frame passes to that one.
    if (!current || current == marker || !HasBangFile(current))
        FrameDestroy(bang);
    else
        FrameSendMsg(bang, BANG_MSG_SET_MARKER, current, nullptr);
}

Vec3 CBangManager::GetChildWorldPosition(FrameId childFrameId) {
    const CBangFrame* bang = OwnsChild(childFrameId) ? CBangFrame::FromFrameId(childFrameId) : nullptr;
    MarkerClient::IMarker* marker = bang ? bang->GetMarker() : nullptr;
    return marker ? MarkerPosition(marker) : Vec3{0.0f, 0.0f, 0.0f};
}

void CBangManager::Layout(FrameId childFrameId, const RectF& screenRect, const RectF&) {
    const CBangFrame* bang = OwnsChild(childFrameId) ? CBangFrame::FromFrameId(childFrameId) : nullptr;
    MarkerClient::IMarker* marker = bang ? bang->GetMarker() : nullptr;
    Agent::IAgent* agent = marker ? AgentGet(marker->GetAgentId()) : nullptr;
    if (!agent) {
        // Hidden, not destroyed: a later layout that finds the agent again sets the opacity back.
        FrameSetOpacity(childFrameId, 0.0f);
        return;
    }
    Vec3 base;
    float heightFactor = 1.0f;
    GadgetClient::IContext* gadgets = GadgetClientContext();
    // Gadgets have their own position. If the agent is no gadget, or the gadget cannot be found,
    // the agent's position and full height are used.
    GadgetClient::IGadget* gadget =
        agent->GetAgentType() == AGENT_TYPE_GADGET && gadgets ? gadgets->GetGadget(agent->GetAgentId()) : nullptr;
    if (gadget) {
        gadget->GetPosition(base);
        heightFactor = GADGET_HEIGHT_FACTOR;
    } else {
        Point3f p = {};
        agent->GetPosition(&p);
        base = {p.x, p.y, p.z};
    }
    // Heights grow toward -z.
    base.z -= heightFactor * agent->GetHeight();
    Vec2 unit;
    float depth = 0.0f;
    FloaterProjectToScreen(base, &unit, &depth);
    const Vec2 anchor = FloaterAnchor(FloaterClampUnitPoint(unit, depth), screenRect);
    // One depth decides both size and opacity, so growing and fading stay in step.
    const BangScale scale = BangScaleForDepth(depth);
    const Vec2 native = FrameMeasureNativeSize(childFrameId, {0.0f, 0.0f});
    const RectF r = BangPlace(anchor, native, scale.k);
    FrameSetPlacement(childFrameId, {r.x0, r.y0}, {r.x1 - r.x0, r.y1 - r.y0});
    FrameSetOpacity(childFrameId, scale.opacity);
}

//============================================================================
// Bang frame
//============================================================================

void CBangFrame::Create(const FrameParam*) {
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

void CBangFrame::Teardown() {
    m_marker = nullptr;
}

// The stored pointer is only compared, never read, until the context confirms it as the agent's
// bang marker. A marker that has been replaced or has gone therefore gives null.
MarkerClient::IMarker* CBangFrame::GetMarker() const {
    MarkerClient::IContext* markers = MarkerClientContext();
    return m_marker && markers && markers->GetAgentBangMarker(m_agentId) == m_marker ? m_marker : nullptr;
}

int32_t CBangFrame::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = BANG_SIZE;
    return 1;
}

void CBangFrame::Advance(float dt) {
    MarkerClient::IMarker* marker = GetMarker();
    if (!marker)
        return;
    const float d2 = ControlledDistanceSq(MarkerPosition(marker));
    const float range = marker->GetMarkerDef()->GetBangDisplayRange();
    // The -1 for a missing controlled character fails the first test, so the image fades out
    // instead of counting as near.
    m_fade.m_target = d2 >= 0.0f && d2 <= range * range ? 1.0f : 0.0f;
    m_fade.Update(dt);
    // Asked for on every advance, because the colour follows the fade and the image scale follows
    // the distance.
    FrameInvalidateContent(ThisFrame());
}

void CBangFrame::Draw(const RectF& content) {
    MarkerClient::IMarker* marker = GetMarker();
    if (!marker || m_fade.m_value <= 0.0f)
        return;
    // A dead character's bang is not shown.
    if (CharClient::CContext* chars = CharClientContext()) {
        const CharClient::CCharacter* character = chars->CharacterFind(m_agentId);
        if (character && character->IsDead())
            return;
    }
    const Content::CMarkerDef* def = marker->GetMarkerDef();
    const wchar* file = def->GetFileBang().str;
    const Vec3 position = MarkerPosition(marker);
    float scaleValue = 0.0f;
    // Types outside the known range keep the value 0.
    if (marker->GetClientMarkerType() < MarkerClient::MARKER_CLIENT_TYPES) {
        // Without a controlled character the -1 becomes distance 0, the near end of the scale.
        const float d2 = std::max(ControlledDistanceSq(position), 0.0f);
        const bool wide = marker->GetClientMarkerType() == MarkerClient::MARKER_CLIENT_SKILL_CHALLENGE;
        scaleValue = BangScaleValue(d2, wide ? 13000.0f : 4000.0f, wide ? 500.0f : 1000.0f);
    }
    const uint32_t color = BangColor(m_fade.m_value, (def->m_Flags & MARKER_DEF_FLAG_BANG_COLOR) != 0, marker->GetColor());
    FloaterDrawImageScaled(ThisFrame(), 0, content, color, file, BANG_SIZE, position, true, scaleValue);
    m_drawnColor = color;
}

void CBangFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_ADVANCE) {
        if (const float* seconds = p1.As<const float>())
            Advance(*seconds);
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            Draw(rec->content);
    }
}

void CBangFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    switch (hdr.msgId) {
        case BANG_MSG_GET_MARKER:
            if (MarkerClient::IMarker** out = p1.As<MarkerClient::IMarker*>())
                *out = GetMarker();
            break;
        case BANG_MSG_SET_MARKER: {
            MarkerClient::IMarker* marker = p1.As<MarkerClient::IMarker>();
            // Add sends the marker even to a frame that already shows it; leaving here saves a
            // needless redraw.
            if (marker == m_marker)
                break;
            m_marker = marker;
            // Stored while the marker is known to be valid, since GetMarker later needs the id
            // without reading the marker.
            m_agentId = marker ? marker->GetAgentId() : 0;
            FrameInvalidateContent(ThisFrame());
            break;
        }
        default:
            LogPrintf(LOG_ERROR, "No valid case for switch variable 'hdr.msgId'");
            break;
    }
}

}  // namespace Ui::AgentStatus

// The global entry point that the manager passes to FrameCreate; it hands each message on to the
// frame class.
int32_t BangFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::AgentStatus::CBangFrame::Proc(hdr, p1, p2);
}
