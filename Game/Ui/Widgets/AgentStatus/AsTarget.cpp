/*
 * Shows a plate for the agent the player has targeted. CTargetFrame listens to the agent
 * selection, and its SetTarget destroys the old plate and creates a character, gadget or prop boss
 * plate as its child 0, passing the agent as the creation parameter. A plate builds its own
 * children, hands the agent to those that follow it by message, and places them on the layout
 * message. Optional children may be absent, so layout and measuring look them up by code and test
 * them. Sizes travel outwards: the outer frame measures its plate and the plate measures its
 * children.
 */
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
#include "Game/Gadget/GadgetClient.h"
#include "Game/Tvt/TvtClient.h"
#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/AgentStatus/AsBuffs.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterDraw.h"
#include "Game/Ui/Widgets/AgentStatus/AsColors.h"
#include "Game/Ui/Widgets/AgentStatus/AsHealth.h"
#include "Game/Ui/Widgets/AgentStatus/AsName.h"
#include "Game/Ui/Widgets/AgentStatus/AsPortrait.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionIcon.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::AgentStatus {

namespace {

constexpr uint32_t ART_CHARACTER = 111170;
constexpr uint32_t TEXT_PLAYER_RANK = 48052;
constexpr uint32_t COLOR_PLAYER_RANK = 0xFFE95050u;
// The name over the health bar: the bar's own colour tells the attitude, and
// a name in that colour would not read on it; it takes a grey that does,
// from the fill the bar last drew.
void NameOnBar(FrameId name, FrameId bar) {
    // Does nothing if either frame has no such object or the bar's fill is still 0; the name then
    // keeps its present colour.
    CNameFrame* plate = CNameFrame::FromFrameId(name);
    const CHealthFrame* health = CHealthFrame::FromFrameId(bar);
    if (plate && health && health->GetDrawnFill())
        plate->SetNameColorOverride(NameColorOnBar(health->GetDrawnFill()));
}
constexpr uint32_t MOUSE_BUTTONS = 7;
constexpr uint32_t ART_GADGET = 111171;
constexpr uint32_t ART_PROP_BOSS = 111203;
constexpr uint32_t TEXT_LEVEL = 49780;

// Creates a child and hands it the agent. code is the number FrameGetChild later finds it by, and
// order is its place in the stack. With msg 0 nothing is sent, which suits a child that doesn't
// follow an agent.
FrameId MakeChild(FrameId parent, uint32_t styles, int32_t code, FrameProc proc, int32_t order, uint32_t msg,
                  Agent::IAgent* agent) {
    const FrameId child = FrameCreate(parent, styles, code, proc, nullptr);
    FrameSetZOrder(child, order);
    if (msg)
        FrameSendMsg(child, msg, agent, nullptr);
    return child;
}

// A missing child measures 0 by 0, so callers can put optional children into their size sums
// untested. available is the width to measure against, used for the names.
Vec2 Native(FrameId child, float available = 0.0f) {
    return child ? FrameMeasureNativeSize(child, {available, 0.0f}) : Vec2{0.0f, 0.0f};
}

}  // namespace

//============================================================================
// Outer frame
//============================================================================

void CTargetFrame::Create(const FrameParam*) {
    AgentSelection::IAgentSelection* selection = AgentSelectionContext();
    // Starts from the locked selection alone; the skill target comes in with the first selection
    // notification.
    SetTarget(selection ? selection->GetLockedSelection() : nullptr);
    if (selection) {
        selection->RegisterNotify(this);
        // Remembers that the registration took place, so that Teardown undoes it just in that
        // case.
        m_registered = true;
    }
}

// The selection context is fetched again and may be null by now, in which case there is nothing to
// leave. The flag is cleared either way, so a second call doesn't unregister twice.
void CTargetFrame::Teardown() {
    if (m_registered)
        if (AgentSelection::IAgentSelection* selection = AgentSelectionContext())
            selection->UnregisterNotify(this);
    m_registered = false;
    AnchorPointSetFlags(TARGET_ANCHOR, 0);
    m_agent.Set(nullptr);
}

// A locked agent wins over the skill target. If the lock is cleared while a skill target remains,
// the plate changes over to that one. Without a selection context the present plate stays.
void CTargetFrame::FollowSelection() {
    AgentSelection::IAgentSelection* selection = AgentSelectionContext();
    if (!selection)
        return;
    Agent::IAgent* locked = selection->GetLockedSelection();
    SetTarget(locked ? locked : selection->GetSkillTargetSelection());
}

// Both callbacks ignore their argument and read the selection again, so the precedence lives in
// one place and the order of the notifications doesn't matter.
void CTargetFrame::OnLockedSelectionChanged(Agent::IAgent*) {
    FollowSelection();
}

void CTargetFrame::OnSkillTargetSelectionChanged(Agent::IAgent*) {
    FollowSelection();
}

// Swaps the plate. The agent is first turned into the one to be shown, then compared, then the old
// plate goes, and a new one is made if the agent's type calls for it. Null clears the plate.
void CTargetFrame::SetTarget(Agent::IAgent* agent) {
    // An attack target is shown as its gadget, or not at all without one.
    if (agent && agent->GetAgentType() == AGENT_TYPE_GADGET_ATTACK_TARGET) {
        GadgetClient::IGadget* gadget = FloaterGadgetOf(agent);
        agent = gadget ? gadget->GetAgent() : nullptr;
    }
    // Compared after the attack target has become its gadget, so going from a gadget to its own
    // attack target keeps the plate and its children.
    if (agent == m_agent.Get())
        return;
    const FrameId self = ThisFrame();
    m_agent.Set(agent);
    FrameDestroyChildren(self);
    // Cleared before the choice below, so an agent without a plate leaves the anchor off.
    AnchorPointSetFlags(TARGET_ANCHOR, 0);
    FrameProc proc = nullptr;
    if (agent && agent->GetAgentType() == AGENT_TYPE_CHAR) {
        proc = TargetCharacterFrameProc;
    } else if (agent && agent->GetAgentType() == AGENT_TYPE_GADGET) {
        GadgetClient::IGadget* gadget = FloaterGadgetOf(agent);
        // The boss test comes first, so a prop boss gets its plate even if neither health nor name
        // is shown. An agent whose gadget can't be found falls through to the ordinary gadget
        // plate.
        if (gadget && gadget->GetType() == GadgetClient::GADGET_TYPE_PROP_BOSS)
            proc = TargetPropBossFrameProc;
        else if (!gadget || gadget->IsHealthShown() || gadget->IsNameShown())
            proc = TargetGadgetFrameProc;
    }
    // The frame stays empty for other agent types and for gadgets that show neither health nor
    // name. m_agent still records the agent.
    if (!proc)
        return;
    // The plate gets code 0, under which NativeSize and the layout message look it up. It receives
    // the agent as its creation parameter, so its Create can build everything at once.
    FrameCreate(self, 0x30, 0, proc, agent);
    AnchorPointSetFlags(TARGET_ANCHOR, 1);
    // The plates differ in size, a character's being 360 by 140, so the parent has to measure
    // again.
    FrameInvalidateNativeSize(self);
}

// Passes the query on to the plate; an empty frame asks for 0 by 0. Returns 1 once it has answered
// and 0 if there was nowhere to write.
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
        // Keeps the anchor at the centre of the frame.
        AnchorPointSetFromFrame(self, TARGET_ANCHOR, {size.x * 0.5f, size.y * 0.5f});
    } else if (msgId == FRAME_MSG_LAYOUT) {
        // The plate takes its own native size at the origin and isn't stretched to this frame.
        if (const FrameId inner = FrameGetChild(self, 0))
            FrameSetPlacement(inner, {0.0f, 0.0f}, FrameMeasureNativeSize(inner, {0.0f, 0.0f}));
    }
}

//============================================================================
// Character
//============================================================================

CTargetCharacterFrame::CTargetCharacterFrame() {
    // The view context is kept in a member so that the destructor leaves the same one.
    // Registration comes before Create, so the destroy callback has to cope with a null m_agent.
    if ((m_agentView = AgentViewContext()) != nullptr)
        m_agentView->RegisterNotify(this);
}

CTargetCharacterFrame::~CTargetCharacterFrame() {
    if (m_agentView)
        m_agentView->UnregisterNotify(this);
}

// Builds the plate's children in stacking order 0 to 6, with rank and profession only where they
// apply. Those two choices are made here once and aren't looked at again while the plate lives.
void CTargetCharacterFrame::Create(const FrameParam* createParam) {
    const FrameId self = ThisFrame();
    Agent::IAgent* agent = createParam ? createParam->As<Agent::IAgent>() : nullptr;
    ASSERTMSG(agent, "m_agent");
    ASSERTMSG(!agent || agent->GetAgentType() == AGENT_TYPE_CHAR, "m_agent->GetType() == AGENT_TYPE_CHAR");
    CharClient::CContext* context = CharClientContext();
    // A null agent gives a null character, so the single check below covers both failures.
    CharClient::CCharacter* character = agent && context ? context->CharacterFind(agent->GetAgentId()) : nullptr;
    ASSERTMSG(character, "targetCharacter");
    // Leaves an empty plate with m_agent not set; the menu and the destroy callback test for that.
    if (!character)
        return;
    m_agent.Set(agent);
    FrameMouseEnable(self, MOUSE_BUTTONS);
    // Here, as for the other children that take an agent, creation comes first and the agent
    // follows in a message of the child's own.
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
    // The level is a second NameFrameProc frame for the same agent. It is created with style 0x830
    // where the name has 0x430, and has its own code so that it can be placed apart.
    const FrameId level = FrameCreate(self, 0x830, TARGET_CHILD_LEVEL, NameFrameProc, nullptr);
    FrameSetZOrder(level, 5);
    FrameSendMsg(level, NAME_MSG_SET_AGENT, agent, nullptr);
    // In team-versus-team play another team's profession stays hidden.
    if (!TargetProfessionHidden(character)) {
        const FrameId profession = FrameCreate(self, 0x30, TARGET_CHILD_PROFESSION, ProfessionIconProc, nullptr);
        FrameSetZOrder(profession, 6);
        FrameSendMsg(profession, PROFESSION_ICON_MSG_SET_AGENT, agent, nullptr);
    }
    // Each frame the name follows the bar's colour.
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
}

// True on a team-versus-team map when the two server values differ: 1 against 2 hides the
// profession, 2 against 2 shows it. If the target, the controlled character or the module is
// missing, the answer is false and the icon is shown.
bool TargetProfessionHidden(const CharClient::CCharacter* target) {
    const TvtClient::CContext* tvt = TvtClientModule();
    CharClient::CContext* chars = CharClientContext();
    const CharClient::CCharacter* controlled = chars ? chars->GetControlledCharacter() : nullptr;
    // A character's team is its large-scale PvP side value.
    return target && controlled && tvt && tvt->IsTvtMap() && target->GetServerValue() != controlled->GetServerValue();
}

// Lets go of the agent. The agent view registration lasts longer, until the destructor.
void CTargetCharacterFrame::Teardown() {
    m_agent.Set(nullptr);
}

// Hears of every destroyed character the view reports and acts on its own one, matched by agent
// id. The reference is dropped before the plate's frame is destroyed.
void CTargetCharacterFrame::OnAvCharacterDestroyed(IAvCharacter* view) {
    if (view && m_agent.Get() && view->GetAgentId() == m_agent.Get()->GetAgentId()) {
        m_agent.Set(nullptr);
        FrameDestroy(ThisFrame());
    }
}

// Places the children at fixed coordinates within the plate's 360 by 140. Any of them may be
// missing.
void CTargetCharacterFrame::Layout() {
    const FrameId self = ThisFrame();
    // Unlike Native above it doesn't test the child, as each call here sits behind a successful
    // lookup.
    const auto native = [](FrameId child, float available = 0.0f) {
        return FrameMeasureNativeSize(child, {available, 0.0f});
    };
    if (const FrameId portrait = FrameGetChild(self, TARGET_CHILD_PORTRAIT))
        FrameSetPlacement(portrait, {254.0f, 19.0f}, {60.0f, 60.0f});
    if (const FrameId buffs = FrameGetChild(self, TARGET_CHILD_BUFFS)) {
        const Vec2 size = native(buffs);
        // Centred on x = 160, so a buff row 100 wide starts at 110; the negative y lifts it above
        // the plate's origin.
        FrameSetPlacement(buffs, {160.0f - size.x * 0.5f, -12.0f}, size);
    }
    if (const FrameId health = FrameGetChild(self, TARGET_CHILD_HEALTH)) {
        const Vec2 size = native(health);
        // Stretched to 256 wide with its proportions kept: a native 128 by 16 becomes 256 by 32.
        // An unmeasured bar of width 0 gets height 0 instead of a division by zero.
        FrameSetPlacement(health, {0.0f, 38.0f}, {256.0f, size.x > 0.0f ? 256.0f * size.y / size.x : 0.0f});
    }
    // The name is measured against 191 units of width, which limits how far it runs towards the
    // level.
    if (const FrameId name = FrameGetChild(self, TARGET_CHILD_NAME))
        FrameSetPlacement(name, {0.0f, 51.0f}, native(name, 191.0f));
    if (const FrameId rank = FrameGetChild(self, TARGET_CHILD_RANK)) {
        const Vec2 size = native(rank);
        // Centred on x = 140.
        FrameSetPlacement(rank, {140.0f - size.x * 0.5f, 24.0f}, size);
    }
    if (const FrameId level = FrameGetChild(self, TARGET_CHILD_LEVEL)) {
        const Vec2 size = native(level);
        // Ends at x = 250 and is centred on y = 61, so more digits grow to the left: a text 20 by
        // 12 is placed at 230, 55.
        FrameSetPlacement(level, {250.0f - size.x, 61.0f - size.y * 0.5f}, size);
    }
    if (const FrameId profession = FrameGetChild(self, TARGET_CHILD_PROFESSION))
        FrameSetPlacement(profession, {250.0f, 70.0f}, native(profession));
}

void CTargetCharacterFrame::Draw(const FrameBuildContentRec&) {
    // The source rect is in fractions of the picture: the full width and rows 12 to 76 of 128.
    // That 256 by 64 strip is drawn 360 by 96, starting at x = 22.
    const RectF source = {0.0f, 12.0f / 128.0f, 1.0f, 76.0f / 128.0f};
    FloaterAddArt(ThisFrame(), 0, ART_CHARACTER, {256.0f, 128.0f}, {22.0f, 0.0f, 382.0f, 96.0f}, &source);
}

// A fixed size that doesn't depend on the children, so the plate stays the same size with or
// without rank and profession.
int32_t CTargetCharacterFrame::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {360.0f, 140.0f};
    return 1;
}

void CTargetCharacterFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_ADVANCE) {
        // Repeated on each advance because the bar's fill can change while the target stays the
        // same. The override is taken from what the bar has already drawn.
        NameOnBar(FrameGetChild(ThisFrame(), TARGET_CHILD_NAME), FrameGetChild(ThisFrame(), TARGET_CHILD_HEALTH));
    } else if (msgId == FRAME_MSG_LAYOUT) {
        Layout();
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            Draw(*rec);
    } else if (msgId == FRAME_MSG_MOUSE_DOWN) {
        // The right button opens the character's menu, the left closes it.
        const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>();
        // Needs a live agent; once m_agent has been cleared, a right click does nothing. The menu
        // opens at the pointer as a child with its own code, by which the left button finds it
        // again.
        if (msg && msg->button == 2 && m_agent.Get())
            ContextMenuOpenForAgent(ThisFrame(), TARGET_CHILD_MENU, {msg->x, msg->y}, m_agent.Get());
        else if (msg && msg->button == 0)
            if (const FrameId menu = FrameGetChild(ThisFrame(), TARGET_CHILD_MENU))
                FrameDestroy(menu);
    }
}

//============================================================================
// Gadget
//============================================================================

void CTargetGadgetFrame::Create(const FrameParam* createParam) {
    // Builds health and name as the gadget allows, and buffs in any case. Without an agent the
    // plate stays empty.
    const FrameId self = ThisFrame();
    Agent::IAgent* agent = createParam ? createParam->As<Agent::IAgent>() : nullptr;
    if (!agent)
        return;
    m_agent.Set(agent);
    // An agent without a gadget record gets both health and name, which agrees with SetTarget
    // choosing this plate for it.
    GadgetClient::IGadget* gadget = FloaterGadgetOf(agent);
    if (!gadget || gadget->IsHealthShown())
        MakeChild(self, 0x30, TARGET_GADGET_CHILD_HEALTH, HealthFrameProc, 0, HEALTH_MSG_SET_AGENT, agent);
    if (!gadget || gadget->IsNameShown())
        MakeChild(self, 0x30, TARGET_GADGET_CHILD_NAME, NameFrameProc, 1, NAME_MSG_SET_AGENT, agent);
    MakeChild(self, 0x30, TARGET_GADGET_CHILD_BUFFS, &CBuffFrame::Proc, 2, BUFF_MSG_SET_AGENT, agent);
}

// Measures how far the children reach from the plate's origin. The offsets and scaling repeat
// those of the layout message below, so a change to one has to be made in the other.
int32_t CTargetGadgetFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId self = ThisFrame();
    const FrameId health = FrameGetChild(self, TARGET_GADGET_CHILD_HEALTH);
    const Vec2 healthNative = Native(health);
    // The bar is scaled by its native width over 190, as in the layout: 190 wide keeps its size,
    // and 95 by 20 becomes 47.5 by 10.
    const Vec2 healthSize =
        health ? Vec2{healthNative.x * healthNative.x / 190.0f, healthNative.y * healthNative.x / 190.0f}
               : Vec2{0.0f, 0.0f};
    // The result is never less than 200 by 64, the size of the background art. A bar 190 wide
    // placed at x = -34 ends at 156, so the 200 still decides the width.
    const Vec2 name = Native(FrameGetChild(self, TARGET_GADGET_CHILD_NAME), 191.0f);
    const Vec2 buffs = Native(FrameGetChild(self, TARGET_GADGET_CHILD_BUFFS));
    *query->nativeSize = {std::max({name.x, 200.0f, -34.0f + healthSize.x}),
                          std::max({-60.0f + healthSize.y, -40.0f + name.y, -60.0f + healthSize.y + buffs.y, 64.0f})};
    return 1;
}

void CTargetGadgetFrame::FrameMessage(uint32_t msgId, FrameParam, FrameParam) {
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_LAYOUT) {
        // Stays 0 without a name, and the buffs then move up into the name's place at y = -40.
        // With a name 18 high they start at -22.
        float nameHeight = 0.0f;
        if (const FrameId health = FrameGetChild(self, TARGET_GADGET_CHILD_HEALTH)) {
            const Vec2 native = Native(health);
            const float k = native.x / 190.0f;
            // The negative position puts the bar outside the plate's own origin, above the name.
            FrameSetPlacement(health, {-34.0f, -60.0f}, {native.x * k, native.y * k});
        }
        if (const FrameId name = FrameGetChild(self, TARGET_GADGET_CHILD_NAME)) {
            const Vec2 size = Native(name, 191.0f);
            FrameSetPlacement(name, {0.0f, -40.0f}, size);
            nameHeight = size.y;
        }
        if (const FrameId buffs = FrameGetChild(self, TARGET_GADGET_CHILD_BUFFS))
            FrameSetPlacement(buffs, {0.0f, -40.0f + nameHeight}, Native(buffs));
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        // Columns 28 to 228 and rows 12 to 76 of the 256 by 128 picture, in fractions. That is 200
        // by 64, drawn at its own size.
        const RectF source = {28.0f / 256.0f, 12.0f / 128.0f, 228.0f / 256.0f, 76.0f / 128.0f};
        FloaterAddArt(self, 0, ART_GADGET, {256.0f, 128.0f}, {0.0f, 0.0f, 200.0f, 64.0f}, &source);
    }
}

//============================================================================
// Prop boss
//============================================================================

void CTargetPropBossFrame::Create(const FrameParam* createParam) {
    // Sets up portrait, health, name, level and buffs, stacked in that order.
    const FrameId self = ThisFrame();
    Agent::IAgent* agent = createParam ? createParam->As<Agent::IAgent>() : nullptr;
    // The frame procedure can be given any agent, so the type is tested here as well. A wrong or
    // null agent is logged and leaves the plate without children; the layout code copes with that.
    if (!agent || (agent->GetAgentType() != AGENT_TYPE_GADGET &&
                   agent->GetAgentType() != AGENT_TYPE_GADGET_ATTACK_TARGET)) {
        LogPrintf(LOG_ERROR, "AgentStatus: Only accepts GadgetAttackTarget or Gadget");
        return;
    }
    m_agent.Set(agent);
    MakeChild(self, 0x2200, TARGET_BOSS_CHILD_PORTRAIT, AgentStatusPortraitProc, 0, PORTRAIT_IMAGE_MSG_SET_AGENT,
              agent);
    MakeChild(self, 0x30, TARGET_BOSS_CHILD_HEALTH, HealthFrameProc, 1, HEALTH_MSG_SET_AGENT, agent);
    MakeChild(self, 0x30, TARGET_BOSS_CHILD_NAME, NameFrameProc, 2, NAME_MSG_SET_AGENT, agent);
    // Needed for the name colour, which is refreshed on the advance message.
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    // A plain text control that takes no agent, hence message 0. Its text is set below.
    const FrameId level = MakeChild(self, 0x30, TARGET_BOSS_CHILD_LEVEL, CtlTextProc, 3, 0, nullptr);
    GadgetClient::IGadget* gadget = FloaterGadgetOf(agent);
    // Shows level 1 if the gadget can't be found. The text is set once and doesn't follow later
    // changes of level.
    CtlTextSetText(level, TextEncodeIdArgs(TEXT_LEVEL, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST,
                                                                        gadget ? gadget->GetLevel() : 1)}));
    MakeChild(self, 0x30, TARGET_BOSS_CHILD_BUFFS, &CBuffFrame::Proc, 4, BUFF_MSG_SET_AGENT, agent);
}

// The width is fixed at 256, and the height is at least 128 and grows with the children.
int32_t CTargetPropBossFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId self = ThisFrame();
    const Vec2 healthNative = Native(FrameGetChild(self, TARGET_BOSS_CHILD_HEALTH));
    // The bar is drawn 350 wide with its proportions kept: a native 175 by 10 becomes 350 by 20.
    // It is centred on y = 16.75, so half its height counts, and it then reaches to 26.75. A width
    // of 0 gives height 0, not a division by zero.
    const float healthHeight = healthNative.x > 0.0f ? 350.0f * healthNative.y / healthNative.x : 0.0f;
    // Measured against 225, the same width the layout uses; with a different one the height could
    // disagree with the placed name.
    const Vec2 name = Native(FrameGetChild(self, TARGET_BOSS_CHILD_NAME), 225.0f);
    const Vec2 buffs = Native(FrameGetChild(self, TARGET_BOSS_CHILD_BUFFS));
    *query->nativeSize = {256.0f, std::max({128.0f, 16.75f + healthHeight * 0.5f, 19.5f + name.y,
                                            16.75f + healthHeight * 0.5f + buffs.y, 116.0f})};
    return 1;
}

void CTargetPropBossFrame::FrameMessage(uint32_t msgId, FrameParam, FrameParam) {
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_ADVANCE) {
        NameOnBar(FrameGetChild(self, TARGET_BOSS_CHILD_NAME), FrameGetChild(self, TARGET_BOSS_CHILD_HEALTH));
    } else if (msgId == FRAME_MSG_LAYOUT) {
        // Used for centring the bar; the other children have fixed coordinates.
        const Vec2 frame = FrameGetSize(self);
        if (const FrameId portrait = FrameGetChild(self, TARGET_BOSS_CHILD_PORTRAIT))
            FrameSetPlacement(portrait, {0.0f, 0.0f}, {256.0f, 128.0f});
        if (const FrameId health = FrameGetChild(self, TARGET_BOSS_CHILD_HEALTH)) {
            const Vec2 native = Native(health);
            const Vec2 size = {350.0f, native.x > 0.0f ? 350.0f * native.y / native.x : 0.0f};
            // Centred 7 units left of the middle. In a frame 256 wide the bar runs from -54 to
            // 296, so it sticks out on both sides by design of these numbers.
            FrameSetPlacement(health, {frame.x * 0.5f - 7.0f - size.x * 0.5f, 16.75f - size.y * 0.5f}, size);
        }
        // Stays 0 without a name, so the buffs start at 19.5, where the name would have been.
        float nameHeight = 0.0f;
        if (const FrameId name = FrameGetChild(self, TARGET_BOSS_CHILD_NAME)) {
            const Vec2 size = Native(name, 225.0f);
            FrameSetPlacement(name, {12.0f, 19.5f}, size);
            nameHeight = size.y;
        }
        if (const FrameId level = FrameGetChild(self, TARGET_BOSS_CHILD_LEVEL)) {
            const Vec2 size = Native(level);
            // Centred on the point 228, 27, so one digit or several stay in the middle of the same
            // spot: a text 20 by 12 goes to 218, 21.
            FrameSetPlacement(level, {228.0f - size.x * 0.5f, 27.0f - size.y * 0.5f}, size);
        }
        if (const FrameId buffs = FrameGetChild(self, TARGET_BOSS_CHILD_BUFFS))
            FrameSetPlacement(buffs, {0.0f, 19.5f + nameHeight}, Native(buffs));
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        // Columns 6 to 250 and rows 12 to 128 of the picture, in fractions. That is 244 by 116,
        // drawn at its own size.
        const RectF source = {6.0f / 256.0f, 12.0f / 128.0f, 250.0f / 256.0f, 1.0f};
        FloaterAddArt(self, 0, ART_PROP_BOSS, {256.0f, 128.0f}, {0.0f, 0.0f, 244.0f, 116.0f}, &source);
    }
}

}  // namespace Ui::AgentStatus

// Plain functions with the frame procedure signature that forward to the class's Proc, which lets
// other code create these frames without naming the classes.
int32_t TargetFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::AgentStatus::CTargetFrame::Proc(hdr, p1, p2);
}

// SetTarget picks this one or one of the two below through a FrameProc pointer, which is why all
// share one signature.
int32_t TargetCharacterFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::AgentStatus::CTargetCharacterFrame::Proc(hdr, p1, p2);
}

int32_t TargetGadgetFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::AgentStatus::CTargetGadgetFrame::Proc(hdr, p1, p2);
}

int32_t TargetPropBossFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::AgentStatus::CTargetPropBossFrame::Proc(hdr, p1, p2);
}
