#include "Game/Ui/Widgets/AgentStatus/AsTarget.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/AgentStatus/AsBuffs.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterDraw.h"
#include "Game/Ui/Widgets/AgentStatus/AsHealth.h"
#include "Game/Ui/Widgets/AgentStatus/AsName.h"
#include "Game/Ui/Widgets/AgentStatus/AsPortrait.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionIcon.h"
#include "Services/File3/FileArchive.h"

namespace Ui::AgentStatus {

namespace {

constexpr uint32_t ART_CHARACTER = 111170;
constexpr uint32_t TEXT_PLAYER_RANK = 48052;
constexpr uint32_t COLOR_PLAYER_RANK = 0xFFE95050u;
constexpr uint32_t MOUSE_BUTTONS = 7;

}  // namespace

//============================================================================
// Outer frame
//============================================================================

void CTargetFrame::Create(const FrameParam*) {
    AgentSelection::IAgentSelection* selection = AgentSelectionContext();
    SetTarget(selection ? selection->GetLockedSelection() : nullptr);
    if (selection) {
        selection->RegisterNotify(this);
        m_registered = true;
    }
}

void CTargetFrame::Teardown() {
    if (m_registered)
        if (AgentSelection::IAgentSelection* selection = AgentSelectionContext())
            selection->UnregisterNotify(this);
    m_registered = false;
    AnchorPointSetFlags(TARGET_ANCHOR, 0);
    m_agent.Set(nullptr);
}

void CTargetFrame::FollowSelection() {
    AgentSelection::IAgentSelection* selection = AgentSelectionContext();
    if (!selection)
        return;
    Agent::IAgent* locked = selection->GetLockedSelection();
    SetTarget(locked ? locked : selection->GetSkillTargetSelection());
}

void CTargetFrame::OnLockedSelectionChanged(Agent::IAgent*) {
    FollowSelection();
}

void CTargetFrame::OnSkillTargetSelectionChanged(Agent::IAgent*) {
    FollowSelection();
}

void CTargetFrame::SetTarget(Agent::IAgent* agent) {
    // Attack targets name their gadget, and gadgets come from the gadget
    // client, which has none yet: only characters get an inner frame.
    if (agent && agent->GetAgentType() == AGENT_TYPE_GADGET_ATTACK_TARGET)
        agent = nullptr;
    if (agent == m_agent.Get())
        return;
    const FrameId self = ThisFrame();
    m_agent.Set(agent);
    FrameDestroyChildren(self);
    AnchorPointSetFlags(TARGET_ANCHOR, 0);
    if (!agent || agent->GetAgentType() != AGENT_TYPE_CHAR)
        return;
    FrameCreate(self, 0x30, 0, TargetCharacterFrameProc, agent);
    AnchorPointSetFlags(TARGET_ANCHOR, 1);
    FrameInvalidateNativeSize(self);
}

int32_t CTargetFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId inner = FrameGetChild(ThisFrame(), 0);
    *query->nativeSize = inner ? FrameMeasureNativeSize(inner, {query->availableWidth, query->availableHeight})
                               : Vec2{0.0f, 0.0f};
    return 1;
}

void CTargetFrame::FrameMessage(uint32_t msgId, FrameParam, FrameParam) {
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_RECT_CHANGED) {
        const Vec2 size = FrameGetSize(self);
        AnchorPointSetFromFrame(self, TARGET_ANCHOR, {size.x * 0.5f, size.y * 0.5f});
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameId inner = FrameGetChild(self, 0))
            FrameSetPlacement(inner, {0.0f, 0.0f}, FrameMeasureNativeSize(inner, {0.0f, 0.0f}));
    }
}

//============================================================================
// Character
//============================================================================

CTargetCharacterFrame::CTargetCharacterFrame() {
    if ((m_agentView = AgentViewContext()) != nullptr)
        m_agentView->RegisterNotify(this);
}

CTargetCharacterFrame::~CTargetCharacterFrame() {
    if (m_agentView)
        m_agentView->UnregisterNotify(this);
}

void CTargetCharacterFrame::Create(const FrameParam* createParam) {
    const FrameId self = ThisFrame();
    Agent::IAgent* agent = createParam ? createParam->As<Agent::IAgent>() : nullptr;
    ASSERTMSG(agent, "m_agent");
    ASSERTMSG(!agent || agent->GetAgentType() == AGENT_TYPE_CHAR, "m_agent->GetType() == AGENT_TYPE_CHAR");
    CharClient::CContext* context = CharClientContext();
    CharClient::CCharacter* character = agent && context ? context->CharacterFind(agent->GetAgentId()) : nullptr;
    ASSERTMSG(character, "targetCharacter");
    if (!character)
        return;
    m_agent.Set(agent);
    FrameMouseEnable(self, MOUSE_BUTTONS);
    const FrameId portrait = FrameCreate(self, 0x2A00, TARGET_CHILD_PORTRAIT, AgentStatusPortraitProc, nullptr);
    FrameSetZOrder(portrait, 0);
    FrameSendMsg(portrait, PORTRAIT_IMAGE_MSG_SET_AGENT, agent, nullptr);
    const FrameId buffs = FrameCreate(self, 0x30, TARGET_CHILD_BUFFS, &CBuffFrame::Proc, nullptr);
    FrameSetZOrder(buffs, 1);
    FrameSendMsg(buffs, BUFF_MSG_SET_AGENT, agent, nullptr);
    const FrameId health = FrameCreate(self, 0x30, TARGET_CHILD_HEALTH, HealthFrameProc, nullptr);
    FrameSetZOrder(health, 2);
    FrameSendMsg(health, HEALTH_MSG_SET_AGENT, agent, nullptr);
    const FrameId name = FrameCreate(self, 0x430, TARGET_CHILD_NAME, NameFrameProc, nullptr);
    FrameSetZOrder(name, 3);
    FrameSendMsg(name, NAME_MSG_SET_AGENT, agent, nullptr);
    // Species rank texts are not in the content yet; a player whose first
    // flag is set shows the player rank.
    const CharClient::CPlayer* player = character->GetPlayer();
    if (player && player->IsServerFlag0Set()) {
        const FrameId rank = FrameCreate(self, 0x430, TARGET_CHILD_RANK, CtlTextProc, nullptr);
        FrameSetZOrder(rank, 4);
        FrameSendMsg(rank, CTL_TEXT_MSG_SET_TEXT_FORMAT, 0x10u, nullptr);
        CtlTextSetText(rank, TextEncodeId(TEXT_PLAYER_RANK));
        FrameSendMsg(rank, CTL_TEXT_MSG_SET_TEXT_COLOR, &COLOR_PLAYER_RANK, nullptr);
    }
    const FrameId level = FrameCreate(self, 0x830, TARGET_CHILD_LEVEL, NameFrameProc, nullptr);
    FrameSetZOrder(level, 5);
    FrameSendMsg(level, NAME_MSG_SET_AGENT, agent, nullptr);
    // Team-versus-team sides of targets are not known to the client yet, so
    // the profession icon is always shown.
    const FrameId profession = FrameCreate(self, 0x30, TARGET_CHILD_PROFESSION, ProfessionIconProc, nullptr);
    FrameSetZOrder(profession, 6);
    FrameSendMsg(profession, PROFESSION_ICON_MSG_SET_AGENT, agent, nullptr);
}

void CTargetCharacterFrame::Teardown() {
    m_agent.Set(nullptr);
}

void CTargetCharacterFrame::OnAvCharacterDestroyed(IAvCharacter* view) {
    if (view && m_agent.Get() && view->GetAgentId() == m_agent.Get()->GetAgentId()) {
        m_agent.Set(nullptr);
        FrameDestroy(ThisFrame());
    }
}

void CTargetCharacterFrame::Layout() {
    const FrameId self = ThisFrame();
    const auto native = [](FrameId child, float available = 0.0f) {
        return FrameMeasureNativeSize(child, {available, 0.0f});
    };
    if (const FrameId portrait = FrameGetChild(self, TARGET_CHILD_PORTRAIT))
        FrameSetPlacement(portrait, {254.0f, 19.0f}, {60.0f, 60.0f});
    if (const FrameId buffs = FrameGetChild(self, TARGET_CHILD_BUFFS)) {
        const Vec2 size = native(buffs);
        FrameSetPlacement(buffs, {160.0f - size.x * 0.5f, -12.0f}, size);
    }
    if (const FrameId health = FrameGetChild(self, TARGET_CHILD_HEALTH)) {
        const Vec2 size = native(health);
        FrameSetPlacement(health, {0.0f, 38.0f}, {256.0f, size.x > 0.0f ? 256.0f * size.y / size.x : 0.0f});
    }
    if (const FrameId name = FrameGetChild(self, TARGET_CHILD_NAME))
        FrameSetPlacement(name, {0.0f, 51.0f}, native(name, 191.0f));
    if (const FrameId rank = FrameGetChild(self, TARGET_CHILD_RANK)) {
        const Vec2 size = native(rank);
        FrameSetPlacement(rank, {140.0f - size.x * 0.5f, 24.0f}, size);
    }
    if (const FrameId level = FrameGetChild(self, TARGET_CHILD_LEVEL)) {
        const Vec2 size = native(level);
        FrameSetPlacement(level, {250.0f - size.x, 61.0f - size.y * 0.5f}, size);
    }
    if (const FrameId profession = FrameGetChild(self, TARGET_CHILD_PROFESSION))
        FrameSetPlacement(profession, {250.0f, 70.0f}, native(profession));
}

void CTargetCharacterFrame::Draw(const FrameBuildContentRec&) {
    const RectF source = {0.0f, 12.0f / 128.0f, 1.0f, 76.0f / 128.0f};
    FloaterAddArt(ThisFrame(), 0, ART_CHARACTER, {256.0f, 128.0f}, {22.0f, 0.0f, 382.0f, 96.0f}, &source);
}

int32_t CTargetCharacterFrame::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {360.0f, 140.0f};
    return 1;
}

void CTargetCharacterFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_LAYOUT)
        Layout();
    else if (msgId == FRAME_MSG_BUILD_CONTENT)
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            Draw(*rec);
}

}  // namespace Ui::AgentStatus

int32_t TargetFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::AgentStatus::CTargetFrame::Proc(hdr, p1, p2);
}

int32_t TargetCharacterFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::AgentStatus::CTargetCharacterFrame::Proc(hdr, p1, p2);
}
