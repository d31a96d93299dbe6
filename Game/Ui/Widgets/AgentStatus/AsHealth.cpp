#include "Game/Ui/Widgets/AgentStatus/AsHealth.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Game/Ui/Widgets/AgentStatus/AsColors.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterDraw.h"

namespace Ui::AgentStatus {

namespace {

constexpr Vec2 ART_SIZE = {256.0f, 32.0f};
constexpr RectF ART_INNER = {15.0f, 7.0f, 231.0f, 21.0f};
constexpr uint32_t ART_BACKGROUND = 111163;
constexpr uint32_t ART_FILL_FIRST = 111164;
constexpr uint32_t ART_FILL_SECOND = 111165;
constexpr uint32_t LIFE_FORCE_STATE = 5;

}  // namespace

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
    // Gadgets and attack targets tell whether they show health through the
    // gadget client, which has none yet.
    return agent && agent->GetAgentType() == AGENT_TYPE_CHAR;
}

void CHealthFrame::Draw(const FrameBuildContentRec& rec) {
    Agent::IAgent* agent = m_agent.Get();
    if (!agent || !HasHealth(agent))
        return;
    Ui::ICombatTracker* tracker = UiGetCombatTracker();
    const float ratio = tracker ? tracker->GetHealthRatio(agent->GetAgentId()) : 1.0f;
    CharClient::CContext* context = CharClientContext();
    CharClient::CCharacter* controlled = context ? context->GetControlledCharacter() : nullptr;
    CharClient::CCharacter* character = context ? context->CharacterFind(agent->GetAgentId()) : nullptr;
    if (!character)
        return;
    const bool self = controlled == character;
    const uint32_t attitude = controlled && !self ? character->GetAttitudeTowardAgent(controlled->GetAgent()) : 0;
    const CharClient::CProfession* profession = character->GetProfession();
    const bool lifeForce = profession && profession->GetState() == LIFE_FORCE_STATE;
    HealthColors colors = {};
    if (!HealthBarColors(HEALTH_AGENT_CHARACTER, controlled != nullptr, self, attitude, character->IsAlive(), lifeForce,
                         &colors))
        return;
    if (self && tracker &&
        !SelfHealthFill(character->IsAlive(), tracker->GetHealthState(agent->GetAgentId()),
                        tracker->GetHealthPulse(agent->GetAgentId()), &colors.fill))
        return;
    m_drawnBase = colors.base;
    m_drawnFill = colors.fill;
    const RectF art = HealthBarArtRect(rec.content, ART_SIZE, ART_INNER);
    Point3f p = {};
    agent->GetPosition(&p);
    const Vec3 world = {p.x, p.y, p.z};
    FloaterDrawImage(ThisFrame(), 0, art, colors.base, ART_BACKGROUND, ART_SIZE, world, m_worldMode != 0, false);
    float depth = 0.0f;
    if (m_worldMode) {
        Vec2 screen;
        FloaterProjectToScreen(world, &screen, &depth);
    }
    FloaterDrawTwoTextureBar(ThisFrame(), 1, art, colors.fill, ART_FILL_FIRST, ART_FILL_SECOND, ART_SIZE,
                             m_worldMode ? &world : nullptr, ratio, depth);
}

int32_t CHealthFrame::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {ART_INNER.x1 - ART_INNER.x0, ART_INNER.y1 - ART_INNER.y0};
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
