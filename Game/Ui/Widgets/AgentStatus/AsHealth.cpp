/*
 * Draws one agent's health bar and keeps it current by invalidating its content on each advance
 * message while an agent is set. The build message that follows runs the drawing path: check that
 * the agent has health to show, choose two colours, fit the art to the content rect, then draw the
 * background and the filled part. The fill ratio is read from the combat tracker at draw time, so
 * nothing here stores health. The frame registers with the tracker on construction and must leave
 * it exactly once, at tracker shutdown or on destruction, whichever comes first.
 */
#include "Game/Ui/Widgets/AgentStatus/AsHealth.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Game/Ui/Widgets/AgentStatus/AsColors.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterDraw.h"

namespace Ui::AgentStatus {

namespace {

// The inner rect is the part of the art, in art pixels, that must cover the frame's content, while
// native is the size the frame reports for itself. In the normal bar the two agree at 216 by 14;
// the large bar maps its whole 512 by 64 art onto a native 1024 by 128.
struct BarArt {
    Vec2 size;
    RectF inner;
    Vec2 native;
    uint32_t background;
    uint32_t fillFirst;
    uint32_t fillSecond;
};
constexpr BarArt NORMAL_BAR = {{256.0f, 32.0f}, {15.0f, 7.0f, 231.0f, 21.0f}, {216.0f, 14.0f}, 111163, 111164, 111165};
constexpr BarArt PROP_BOSS_BAR = {{512.0f, 64.0f}, {0.0f, 0.0f, 512.0f, 64.0f}, {1024.0f, 128.0f},
                                  111205,         111204,                      111206};
constexpr Vec2 PROP_BOSS_OFFSET = {22.0f, -14.0f};
constexpr uint32_t LIFE_FORCE_STATE = 5;

bool IsGadgetAgent(Agent::IAgent* agent) {
    return agent->GetAgentType() == AGENT_TYPE_GADGET || agent->GetAgentType() == AGENT_TYPE_GADGET_ATTACK_TARGET;
}

}  // namespace

// One scale, taken from the widths, serves both axes, so the target's height has no influence.
// With the normal bar and a target 108 wide, the scale is 108 / 216 = 0.5: the art starts 7.5 left
// of the target and 3.5 before its y0, and measures 128 by 16. The inner rect must not have zero
// width.
RectF HealthBarArtRect(const RectF& target, Vec2 artSize, const RectF& inner) {
    const float s = (target.x1 - target.x0) / (inner.x1 - inner.x0);
    const float x0 = target.x0 - inner.x0 * s;
    const float y0 = target.y0 - inner.y0 * s;
    return {x0, y0, x0 + artSize.x * s, y0 + artSize.y * s};
}

CHealthFrame::CHealthFrame() {
    if (Ui::ICombatTracker* tracker = UiGetCombatTracker()) {
        tracker->AddNotify(this);
        m_combatTrackerIsRegistered = 1;
    }
}

CHealthFrame::~CHealthFrame() {
    LeaveTracker();
}

// The flag makes this idempotent, so the destructor does nothing after a shutdown notice has
// already left the tracker. It is cleared even when the tracker can no longer be reached.
void CHealthFrame::LeaveTracker() {
    if (!m_combatTrackerIsRegistered)
        return;
    if (Ui::ICombatTracker* tracker = UiGetCombatTracker())
        tracker->RemoveNotify(this);
    m_combatTrackerIsRegistered = 0;
}

void CHealthFrame::OnTrackerShutdown() {
    ASSERTMSG(m_combatTrackerIsRegistered, "m_combatTrackerIsRegistered");
    LeaveTracker();
}

void CHealthFrame::Create(const FrameParam*) {
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

void CHealthFrame::Teardown() {
    m_agent.Set(nullptr);
}

bool CHealthFrame::HasHealth(Agent::IAgent* agent) const {
    ASSERTMSG(agent, "agent");
    if (!agent)
        return false;
    if (agent->GetAgentType() == AGENT_TYPE_CHAR)
        return true;
    if (!IsGadgetAgent(agent))
        return false;
    GadgetClient::IGadget* gadget = FloaterGadgetOf(agent);
    return gadget && gadget->IsHealthShown();
}

bool CHealthFrame::IsPropBossBar(Agent::IAgent* agent) {
    if (!agent || !IsGadgetAgent(agent))
        return false;
    GadgetClient::IGadget* gadget = FloaterGadgetOf(agent);
    return gadget && gadget->GetType() == GadgetClient::GADGET_TYPE_PROP_BOSS;
}

// A false result means that the bar is not drawn at all, and the outputs are then left unwritten.
// Gadgets take fixed inputs and depend only on whether they are a prop boss; characters need a
// client context that knows their id.
bool CHealthFrame::Colors(Agent::IAgent* agent, uint32_t* base, uint32_t* fill) const {
    if (IsGadgetAgent(agent)) {
        HealthColors colors = {};
        HealthBarColors(IsPropBossBar(agent) ? HEALTH_AGENT_PROP_BOSS : HEALTH_AGENT_NONE, false, false, 0, true,
                        false, &colors);
        *base = colors.base;
        *fill = colors.fill;
        return true;
    }
    Ui::ICombatTracker* tracker = UiGetCombatTracker();
    CharClient::CContext* context = CharClientContext();
    CharClient::CCharacter* controlled = context ? context->GetControlledCharacter() : nullptr;
    CharClient::CCharacter* character = context ? context->CharacterFind(agent->GetAgentId()) : nullptr;
    if (!character)
        return false;
    const bool self = controlled == character;
    // The attitude is the one this character holds toward the controlled one, not the reverse. It
    // stays 0 for the controlled character itself or when there is none.
    const uint32_t attitude = controlled && !self ? character->GetAttitudeTowardAgent(controlled->GetAgent()) : 0;
    const CharClient::CProfession* profession = character->GetProfession();
    const bool lifeForce = profession && profession->GetState() == LIFE_FORCE_STATE;
    HealthColors colors = {};
    if (!HealthBarColors(HEALTH_AGENT_CHARACTER, controlled != nullptr, self, attitude, character->IsAlive(), lifeForce,
                         &colors))
        return false;
    // On the controlled character's own bar the tracker's health state and pulse replace the fill
    // chosen above, while the base colour stays.
    if (self && tracker &&
        !SelfHealthFill(character->IsAlive(), tracker->GetHealthState(agent->GetAgentId()),
                        tracker->GetHealthPulse(agent->GetAgentId()), &colors.fill))
        return false;
    *base = colors.base;
    *fill = colors.fill;
    return true;
}

void CHealthFrame::Draw(const FrameBuildContentRec& rec) {
    Agent::IAgent* agent = m_agent.Get();
    if (!agent || !HasHealth(agent))
        return;
    uint32_t colors[2] = {};
    if (!Colors(agent, &colors[0], &colors[1]))
        return;
    if (m_worldMode)
        ApplyScreenEffect(colors, 2);
    // Recorded after the screen effect, so the getters report the colours really drawn. A draw
    // that returned earlier leaves the previous values in place.
    m_drawnBase = colors[0];
    m_drawnFill = colors[1];
    const bool propBoss = IsPropBossBar(agent);
    const BarArt& bar = propBoss ? PROP_BOSS_BAR : NORMAL_BAR;
    // This scale is relative to the native width and is used just for the boss offset: content 512
    // wide gives 512 / 1024 = 0.5, so the art moves by 11 and -7.
    const float scale = (rec.content.x1 - rec.content.x0) / bar.native.x;
    Ui::ICombatTracker* tracker = UiGetCombatTracker();
    // Without a tracker the bar is drawn full.
    const float ratio = tracker ? tracker->GetHealthRatio(agent->GetAgentId()) : 1.0f;
    RectF art = HealthBarArtRect(rec.content, bar.size, bar.inner);
    if (propBoss) {
        const Vec2 shift = {PROP_BOSS_OFFSET.x * scale, PROP_BOSS_OFFSET.y * scale};
        art = {art.x0 + shift.x, art.y0 + shift.y, art.x1 + shift.x, art.y1 + shift.y};
    }
    m_drawnArt = art;
    Point3f p = {};
    agent->GetPosition(&p);
    const Vec3 world = {p.x, p.y, p.z};
    FloaterDrawImage(ThisFrame(), 0, art, colors[0], bar.background, bar.size, world, m_worldMode != 0, false);
    float depth = 0.0f;
    if (m_worldMode) {
        Vec2 screen;
        FloaterProjectToScreen(world, &screen, &depth);
    }
    FloaterDrawTwoTextureBar(ThisFrame(), 1, art, colors[1], bar.fillFirst, bar.fillSecond, bar.size,
                             m_worldMode ? &world : nullptr, ratio, depth);
}

int32_t CHealthFrame::NativeSize(FrameParam p1) {
    // The size depends on the agent, so whoever changes the agent must have the native size
    // measured again. With no agent the normal size is reported.
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = IsPropBossBar(m_agent.Get()) ? PROP_BOSS_BAR.native : NORMAL_BAR.native;
    return 1;
}

void CHealthFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_ADVANCE && m_agent.Get())
        FrameInvalidateContent(ThisFrame());
    else if (msgId == FRAME_MSG_BUILD_CONTENT)
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            Draw(*rec);
}

void CHealthFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    AgentWidgetControl(ThisFrame(), hdr, p1, &m_agent, &m_worldMode);
}

}  // namespace Ui::AgentStatus

int32_t HealthFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::AgentStatus::CHealthFrame::Proc(hdr, p1, p2);
}
