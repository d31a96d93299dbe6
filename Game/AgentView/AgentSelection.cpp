/*
 * Decides which agents are locked, auto-selected, hovered, chased, skill targets or offered for
 * interaction, and tells listeners when one changes. Each frame Advance drops selections whose
 * rules no longer hold, collects the agents around the controlled character in a shared scratch
 * array, scores them and takes the best. Input, cursor moves and departing agents also change
 * selections through the same setters. These store the new state and then call Report, which
 * compares it with what was last told. Target cycling walks a history list whose cursor moves in
 * step with the lock.
 */
#include "Game/AgentView/AgentSelection.h"

#include "Core/Common/WorldPos.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentWorld.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/AgentView/AvChar.h"
#include "Engine/Map/Collide/CollideApi.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharProfession.h"
#include "Game/Char/CharTransformation.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Conversation/ConversationClientContext.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Item/ItemClientInt.h"
#include "Game/Loot/LootClientContext.h"

#include <algorithm>
#include <limits>
#include <cmath>

namespace AgentSelectionInt {

namespace {

// The rules below also use the bare attitudes 0 and 3, which they treat as friendly.
constexpr uint32_t ATTITUDE_HOSTILE = 1;
constexpr uint32_t ATTITUDE_INDIFFERENT = 2;
// Agent types the selection knows.
constexpr uint32_t AGENT_TYPE_CHAR_VALUE = 0;
constexpr uint32_t AGENT_TYPE_GADGET_VALUE = 8;
constexpr uint32_t AGENT_TYPE_GADGET_ATTACK_TARGET_VALUE = 9;
constexpr uint32_t AGENT_TYPE_ITEM_VALUE = 13;
// A gadget of this type is offered for interaction whatever its attitude.
constexpr uint32_t AGENT_SELECTION_GADGET_TYPE_ANY = 12;
// The profession state in which only loot is offered.
constexpr uint32_t AGENT_SELECTION_LIFE_FORCE_STATE = 5;

// The gadget module's attack target of an attack-target agent, or null.
GadgetClient::IGadgetAttackTarget* AttackTargetOf(Agent::IAgent* agent) {
    if (agent->GetAgentType() != AGENT_TYPE_GADGET_ATTACK_TARGET_VALUE)
        return nullptr;
    GadgetClient::IContext* gadgets = GadgetClientContext();
    return gadgets ? gadgets->GetAttackTarget(agent->GetAgentId()) : nullptr;
}

// Where an agent is measured: an attack target stands where the gadget
// module places it; an attack target the module no longer knows falls
// back to its agent.
Vec3 PositionOf(Agent::IAgent* agent) {
    Vec3 at{};
    if (GadgetClient::IGadgetAttackTarget* target = AttackTargetOf(agent))
        return target->GetPosition(at);
    Point3f p{};
    agent->GetPosition(&p);
    return Vec3{p.x, p.y, p.z};
}

// An attack target's centre is its position.
Vec3 CentreOf(Agent::IAgent* agent) {
    Vec3 at{};
    if (GadgetClient::IGadgetAttackTarget* target = AttackTargetOf(agent))
        return target->GetPosition(at);
    Point3f p{};
    agent->GetCenter(&p);
    return Vec3{p.x, p.y, p.z};
}

float Distance(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return sqrtf(dx * dx + dy * dy + dz * dz);
}

// Leaves height out, so with differences of 3, 4 and 12 it gives 5 where Distance gives 13. The
// selection and cycling ranges use this one; interaction uses Distance.
float PlanarDistance(const Vec3& a, const Vec3& b) {
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    return sqrtf(dx * dx + dy * dy);
}

}  // namespace

// SetContextMode with the null mode has to come first: it clears the selections and unregisters
// this object from the modules that hold a pointer to it. Listeners have to take themselves off
// the list.
CContext::~CContext() {
    ASSERTMSG(m_contextMode == CONTEXT_MODE_NULL, "m_contextMode == CONTEXT_MODE_NULL");
    ASSERTMSG(!m_actionChaseSelection, "!m_actionChaseSelection");
    ASSERTMSG(!m_autoSelection, "!m_autoSelection");
    ASSERTMSG(!m_interactionSelectionExposed, "!m_interactionSelectionExposed");
    ASSERTMSG(!m_interactionSelectionRaw, "!m_interactionSelectionRaw");
    ASSERTMSG(!m_hoverSelection, "!m_hoverSelection");
    ASSERTMSG(!m_lockedSelection, "!m_lockedSelection");
    ASSERTMSG(!m_skillTargetSelection, "!m_skillTargetSelection");
    ASSERTMSG(!m_registeredCharContext, "!m_registeredCharContext");
    ASSERTMSG(!m_registeredAgentView, "!m_registeredAgentView");
    ASSERTMSG(!m_registeredControlledCharacter, "!m_registeredControlledCharacter");
    ASSERTMSG(!m_registeredTransformationMgr, "!m_registeredTransformationMgr");
    ASSERTMSG(!m_notifyList.Head().IsValid(), "!m_notifyList.Head().IsValid()");
}

// Rules.

Vec3 CContext::GetControlledPosition() {
    // Without a controlled agent the result is the world origin, from which a distance means
    // nothing, so callers test for a registered controlled character beforehand.
    IAvAgent* controlled = AgentViewContext()->GetControlledAgent();
    Agent::IAgent* agent = controlled ? controlled->GetAgent() : nullptr;
    return agent ? PositionOf(agent) : Vec3{0.0f, 0.0f, 0.0f};
}

bool CContext::AgentCanBeActionChaseSelection(Agent::IAgent* agent) {
    return AgentCanBeSelection(agent) && m_registeredControlledCharacter;
}

bool CContext::AgentCanBeSelection(Agent::IAgent* agent) {
    ASSERTMSG(agent, "agent");
    switch (m_contextMode) {
    case CONTEXT_MODE_GAME:
        return PassesGameRule(agent);
    // A minipet battle refuses every agent. The switch to that mode clears nothing itself; the
    // next Advance finds the held selections unfit and lets them go.
    case CONTEXT_MODE_MINIPET_BATTLE:
    case CONTEXT_MODE_NULL:
        return false;
    default:
        FATAL("No valid case for switch variable 'm_contextMode'");
    }
    return false;
}

bool CContext::PassesGameRule(Agent::IAgent* agent) {
    // Without a controlled character nothing has an attitude to be judged by.
    if (!m_registeredControlledCharacter)
        return false;
    // An agent exactly at the range still passes. The test comes before the lookups in the other
    // modules, so distant agents are turned away early.
    if (PlanarDistance(PositionOf(agent), GetControlledPosition()) > AGENT_SELECTION_RANGE)
        return false;
    const uint32_t attitude = m_registeredControlledCharacter->GetAttitudeTowardAgent(agent);
    switch (agent->GetAgentType()) {
    case AGENT_TYPE_CHAR_VALUE: {
        if (agent == m_registeredControlledCharacter->GetAgent())
            return false;
        CharClient::CCharacter* character = CharClientContext()->CharacterFindByAgent(agent);
        if (!character)
            return false;
        // A character that is not dead passes whatever its attitude; the attitude matters only for
        // the dead.
        if (!character->IsDead())
            return true;
        // A dead friend stays selectable, while a dead foe does so only as long as there is loot
        // on it.
        switch (attitude) {
        case 0:
        case 3:
            return true;
        case ATTITUDE_HOSTILE:
        case ATTITUDE_INDIFFERENT:
            return IsLootable(agent);
        default:
            LogPrintf(LOG_ERROR, u"AgentSelection: attitude %u toward agent %u.", attitude, agent->GetAgentId());
            return false;
        }
    }
    case AGENT_TYPE_GADGET_ATTACK_TARGET_VALUE: {
        GadgetClient::IContext* gadgets = GadgetClientContext();
        GadgetClient::IGadgetAttackTarget* target = gadgets ? gadgets->GetAttackTarget(agent->GetAgentId()) : nullptr;
        // The target is judged by the gadget that owns it; an inactive target or one without an
        // owner fails.
        GadgetClient::IGadget* owner = target && target->IsActive() ? target->GetOwner() : nullptr;
        return owner && PassesGadgetRule(owner, attitude);
    }
    case AGENT_TYPE_GADGET_VALUE: {
        GadgetClient::IContext* gadgets = GadgetClientContext();
        GadgetClient::IGadget* gadget = gadgets ? gadgets->GetGadget(agent->GetAgentId()) : nullptr;
        // A prop boss is refused here even with loot on it. The attack-target case above makes no
        // such test.
        if (!gadget || gadget->IsPropBoss())
            return false;
        return IsLootable(agent) || PassesGadgetRule(gadget, attitude);
    }
    case AGENT_TYPE_ITEM_VALUE: {
        ItemClient::IContext* items = ItemClientContext();
        ItemClient::CItemAgent* item = items ? items->GetItemAgentByAgentId(agent->GetAgentId()) : nullptr;
        return item && item->CanPickUp();
    }
    default:
        return false;
    }
}

// The pointer must have been an IGadget pointer before it became void, since the cast back adjusts
// nothing; both callers pass one.
bool CContext::PassesGadgetRule(const void* object, uint32_t attitude) {
    auto* gadget = static_cast<GadgetClient::IGadget*>(const_cast<void*>(object));
    // Only a combatant has a health meter to ask for.
    const bool attackable = gadget->IsCombatant() && gadget->GetHealth() && gadget->IsAlive();
    // A foe has to be attackable. A friendly gadget may instead qualify by offering an
    // interaction.
    if (attitude == ATTITUDE_HOSTILE || attitude == ATTITUDE_INDIFFERENT)
        return attackable;
    return attackable || gadget->CanInteract();
}

bool CContext::AgentCanBeInteractionSelection(Agent::IAgent* agent) {
    ASSERTMSG(agent, "agent");
    if (!m_registeredControlledCharacter || agent == m_registeredControlledCharacter->GetAgent())
        return false;
    // While the kennel is busy with an agent, that agent is the only one.
    if (const AgentId busyWith = m_registeredControlledCharacter->GetKennelAgentId())
        return agent->GetAgentId() == busyWith;
    // An attitude outside 0 to 3 is neither friendly nor enemy, so only the conditions that ask
    // for neither can still accept the agent.
    const uint32_t attitude = m_registeredControlledCharacter->GetAttitudeTowardAgent(agent);
    const bool friendly = attitude == 0 || attitude == 3;
    const bool enemy = attitude == ATTITUDE_HOSTILE || attitude == ATTITUDE_INDIFFERENT;
    switch (agent->GetAgentType()) {
    case AGENT_TYPE_CHAR_VALUE: {
        CharClient::CCharacter* character = CharClientContext()->CharacterFindByAgent(agent);
        if (!character)
            return false;
        const bool player = character->IsPlayer();
        // The conditions are alternatives tried in turn, and failing one leads to the next. A
        // living monster without an interaction, for example, can still pass at the end by being
        // charmable.
        if (!player && !character->GetOwner() && character->IsAlive() && friendly &&
            (character->HasMonsterInteraction() || character->HasCharacterInteraction()))
            return true;
        if (player && character->IsDowned() && enemy)
            return true;
        if (player && character->HasPlayerInteractionFlag() &&
            m_registeredControlledCharacter->HasPlayerInteractionFlag())
            return true;
        if ((player || character->IsRevivable()) && !character->IsAlive() && friendly)
            return true;
        return m_registeredControlledCharacter->CanCharmPet(character) || IsLootable(agent);
    }
    case AGENT_TYPE_GADGET_VALUE: {
        GadgetClient::IContext* gadgets = GadgetClientContext();
        GadgetClient::IGadget* gadget = gadgets ? gadgets->GetGadget(agent->GetAgentId()) : nullptr;
        // A type 12 gadget skips only the attitude test; it still has to accept interaction at the
        // moment.
        return gadget && gadget->CanInteract() && (gadget->GetType() == AGENT_SELECTION_GADGET_TYPE_ANY || friendly);
    }
    case AGENT_TYPE_ITEM_VALUE: {
        ItemClient::IContext* items = ItemClientContext();
        ItemClient::CItemAgent* item = items ? items->GetItemAgentByAgentId(agent->GetAgentId()) : nullptr;
        return item && item->CanPickUp();
    }
    default:
        return false;
    }
}

// Falls in a straight line from 1 at the agent to 0 at its radius: with a radius of 200, a
// distance of 50 scores 0.75. At the radius itself the score is 0, which callers read as out of
// reach.
float CContext::GetInteractionScore(Agent::IAgent* agent) {
    if (!m_registeredControlledCharacter || !AgentCanBeInteractionSelection(agent))
        return 0.0f;
    // The rule above has let through only the agent the kennel is busy with, so distance no longer
    // matters and the full score is given.
    if (m_registeredControlledCharacter->GetKennelAgentId())
        return 1.0f;
    float radius = 0.0f;
    Vec3 at = PositionOf(agent);
    switch (agent->GetAgentType()) {
    case AGENT_TYPE_CHAR_VALUE:
        radius = AGENT_SELECTION_INTERACT_CHAR;
        break;
    case AGENT_TYPE_GADGET_VALUE: {
        GadgetClient::IContext* gadgets = GadgetClientContext();
        GadgetClient::IGadget* gadget = gadgets ? gadgets->GetGadget(agent->GetAgentId()) : nullptr;
        if (!gadget || !gadget->CanInteract())
            return 0.0f;
        radius = gadget->GetInteractRadius();
        // The gadget's own position and radius count here, not those of its agent.
        gadget->GetPosition(at);
        break;
    }
    case AGENT_TYPE_ITEM_VALUE:
        radius = AGENT_SELECTION_INTERACT_ITEM;  // the item accepted it above
        break;
    default:
        return 0.0f;
    }
    // Measured in three dimensions, so an agent on another floor can be out of reach although it
    // is near on the map.
    const float d = Distance(GetControlledPosition(), at);
    return radius > 0.0f && d <= radius ? (radius - d) / radius : 0.0f;
}

bool CContext::IsInInteractionRange(Agent::IAgent* agent) {
    return agent && GetInteractionScore(agent) > 0.0f;
}

void CContext::ChooseInteractionSelection() {
    Agent::IAgent* best = nullptr;
    float bestScore = 0.0f;
    // A lock within reach wins outright, even when another agent is nearer. Only a lock that
    // scores 0 opens the choice to the collected agents.
    if (m_lockedSelection && (bestScore = GetInteractionScore(m_lockedSelection)) > 0.0f) {
        best = m_lockedSelection;
    } else {
        bestScore = 0.0f;
        for (uint32_t i = 0; i < m_scratchAgentArray.Count(); ++i) {
            auto* agent = static_cast<Agent::IAgent*>(m_scratchAgentArray[i]);
            const float score = GetInteractionScore(agent);
            // The strict comparison keeps the first of equal agents and never takes one that
            // scores 0.
            if (score > bestScore) {
                best = agent;
                bestScore = score;
            }
        }
    }
    // The raw choice is kept apart from the exposed one so that a change of state can hide or show
    // it again without another search.
    m_interactionSelectionRaw = best;
    m_interactionScore = bestScore;
    PublishInteraction();
}

bool CContext::PassesTransformationRule(Agent::IAgent* agent) {
    const Content::CTransformationDef* transformation =
        m_registeredTransformationMgr ? m_registeredTransformationMgr->GetActiveTransformation(nullptr) : nullptr;
    // Without an active transformation there is nothing to restrict.
    if (!transformation)
        return true;
    LootClient::IContext* loot = LootClientContext();
    LootClient::ILootable* lootable = loot ? loot->FindLootableByAgent(agent->GetAgentId()) : nullptr;
    // An agent with loot passes before the flags are read, whatever its type.
    if (lootable && !lootable->IsFreeAndEmpty())
        return true;
    // Bit 2 admits characters and bit 1 admits items: flags of 2 allow a character but not an
    // item. Gadgets pass regardless of the flags.
    switch (agent->GetAgentType()) {
    case AGENT_TYPE_CHAR_VALUE:
        return (transformation->GetFlags() & 2u) != 0;
    case AGENT_TYPE_ITEM_VALUE:
        return (transformation->GetFlags() & 1u) != 0;
    default:
        return true;
    }
}

// Filters the raw selection into the one listeners see. It searches for nothing itself, so it can
// be called whenever something the filter depends on has changed.
void CContext::PublishInteraction() {
    Agent::IAgent* raw = m_interactionSelectionRaw;
    Agent::IAgent* exposed = nullptr;
    if (m_registeredControlledCharacter && m_registeredControlledCharacter->GetKennelAgentId()) {
        // While the kennel is busy the raw selection is exposed unfiltered, whatever the
        // character's state or conversation.
        exposed = raw;
    } else if (raw && m_registeredControlledCharacter && m_interactionScore > 0.0f) {
        const uint32_t state = m_registeredControlledCharacter->GetAgentState();
        const CharClient::CProfession* profession = m_registeredControlledCharacter->GetProfession();
        ConversationClient::IContext* conversations = ConversationClientContext();
        // The conditions concern the character as much as the agent: a death, a profession change,
        // a transformation or an open conversation hides the selection while the raw one stays in
        // place.
        if ((state == 0 || state == 2) && m_registeredControlledCharacter->IsAlive() &&
            (IsLootable(raw) || !profession || profession->GetState() != AGENT_SELECTION_LIFE_FORCE_STATE) &&
            PassesTransformationRule(raw) && !(conversations && conversations->HasActive()))
            exposed = raw;
    }
    m_interactionSelectionExposed = exposed;
    Report(SLOT_INTERACTION);
}

// A death, like the profession change and the revival below, alters only what the filter reads, so
// publishing again is enough and the raw selection is left alone.
void CContext::OnDeath(CharClient::ICharacter*, const CharClient::CharLifeRecord*) {
    PublishInteraction();
}

void CContext::OnProfessionStateChanged(CharClient::ICharacter*, uint32_t) {
    PublishInteraction();
}

void CContext::OnRevive(CharClient::ICharacter*, uint32_t, uint32_t) {
    PublishInteraction();
}

// The screen runs from -1 up to but not including 1 on both axes, so x = -1 is on it and x = 1 is
// not. A point that cannot be projected counts as off screen.
bool CContext::IsOnScreen(Agent::IAgent* agent) {
    float x = 0.0f, y = 0.0f;
    if (!AgentView::AvHost()->ProjectToScreen(PositionOf(agent), &x, &y))
        return false;
    return x >= -1.0f && x < 1.0f && y >= -1.0f && y < 1.0f;
}

// Combines nearness, the angle to the camera's direction and the relation to the agent into one
// score. Agents near the middle of the view are rated by a far scale, those to the side by a near
// scale, and agents off screen get 0.
float CContext::GetAutoSelectionScore(Agent::IAgent* agent) {
    // Items and lootable agents may be selected in other ways but are never picked automatically.
    if (!AgentCanBeSelection(agent) || agent->GetAgentType() == 13 || IsLootable(agent))
        return 0.0f;
    Vec3 camera{0.0f, 0.0f, 0.0f};
    if (AgentView::AvHost()->GetCameraDirection(&camera)) {
        // Only the direction on the ground counts, brought to length 1. A camera looking almost
        // straight down has no such direction; the zero vector then gives an angle of 90 degrees,
        // outside the cone, so only the near score remains.
        float length = sqrtf(camera.x * camera.x + camera.y * camera.y);
        camera = length < 1e-6f ? Vec3{0.0f, 0.0f, 0.0f} : Vec3{camera.x / length, camera.y / length, 0.0f};
    }
    Vec3 from = GetControlledPosition();
    Vec3 to = PositionOf(agent);
    float d = PlanarDistance(from, to);
    float r = AGENT_SELECTION_AUTO_RANGE;
    // The controlled character is known to exist here, because AgentCanBeSelection refuses every
    // agent without one. The longest skill range can shorten the search range but not extend it.
    if (const CharClient::CSkillbar* skillbar = m_registeredControlledCharacter->GetSkillbar())
        r = std::min(r, skillbar->GetMaxSkillRange());
    if (d > r)
        return 0.0f;
    // Standing on the same spot gives no direction; the zero vector avoids dividing by zero and
    // puts the agent outside the cone.
    Vec3 u = d > 0.0f ? Vec3{(to.x - from.x) / d, (to.y - from.y) / d, 0.0f} : Vec3{0.0f, 0.0f, 0.0f};
    float nearScore = std::max((AGENT_SELECTION_NEAR_RANGE - d) / AGENT_SELECTION_NEAR_RANGE, 0.0f);
    float farRange = r / AGENT_SELECTION_FAR_FACTOR;
    float farScore = std::max((farRange - d) / farRange, 0.0f);
    // Rounding can push the product of two unit vectors slightly past 1, where acosf would give no
    // number, hence the clamp.
    float alpha = acosf(std::clamp(camera.x * u.x + camera.y * u.y, -1.0f, 1.0f));
    const float cone = static_cast<float>(M_PI) / 3.0f;
    // The square makes the weight drop quickly away from the centre: 1 straight ahead, 0.25 at 30
    // degrees and 0 from 60 degrees on.
    float k = alpha < cone ? ((cone - alpha) / cone) * ((cone - alpha) / cone) : 0.0f;
    // Moves from the near score to the far score by k. With 0.2 near, 0.8 far and an angle of 30
    // degrees the result is 0.2 + 0.6 * 0.25 = 0.35.
    float s = nearScore + (farScore - nearScore) * k;
    // The skill target is lifted both here and in p below: a score of 0.5 becomes 0.7, and even 0
    // becomes 0.4, so it can hold its place outside the cone.
    bool skillTarget = agent == m_skillTargetSelection;
    if (skillTarget)
        s = 0.6f * s + 0.4f;
    float w = m_registeredControlledCharacter->GetRelationOfAgent(agent) == AGENT_RELATION_HOSTILE ? 1.0f : 0.5f;
    // A mild bonus for nearness, from 0.8 up to about 1: a near score of 0.5 gives 0.8 + 0.2 *
    // 0.75 = 0.95.
    float p = 0.8f + 0.19999999f * (1.0f - (1.0f - nearScore) * (1.0f - nearScore));
    if (skillTarget)
        p = 0.6f * p + 0.4f;
    // The projection is made only when there is a score to keep; off screen everything is
    // multiplied away, for the skill target too.
    float v = s > 0.0f && IsOnScreen(agent) ? 1.0f : 0.0f;
    float score = p * w * v * s;
    // Scores below the cutoff become exactly 0, which ChooseAutoSelection skips.
    return score < AGENT_SELECTION_SCORE_CUTOFF ? 0.0f : score;
}

void CContext::ChooseAutoSelection() {
    Agent::IAgent* best = nullptr;
    float bestScore = 0.0f;
    for (uint32_t i = 0; i < m_scratchAgentArray.Count(); ++i) {
        Agent::IAgent* agent = static_cast<Agent::IAgent*>(m_scratchAgentArray[i]);
        float score = GetAutoSelectionScore(agent);
        if (score <= 0.0f)
            continue;
        // The present selection is weighted up so that the choice does not flicker between near
        // equals. With a bias of 1.5 and a score of 0.4, a rival has to exceed 0.6.
        float weighted = agent == m_autoSelection ? score * m_autoSelectionBias : score;
        float bestWeighted = best == m_autoSelection ? bestScore * m_autoSelectionBias : bestScore;
        if (!best || weighted > bestWeighted) {
            best = agent;
            // The unweighted score is stored, since the bias is applied again at each comparison
            // and would otherwise count twice.
            bestScore = score;
        }
    }
    ASSERTMSG(!best || AgentCanBeSelection(best), "!agent || AgentCanBeSelection(agent)");
    m_autoSelectionScore = bestScore;
    // Only a new choice restores the full bias; while the choice stays the same, Advance lets it
    // wear off.
    if (best != m_autoSelection) {
        m_autoSelection = best;
        m_autoSelectionBias = AGENT_SELECTION_BIAS;
    }
    // The target falls back to the auto selection when nothing is locked, so both slots may have
    // changed.
    Report(SLOT_AUTO);
    Report(SLOT_TARGET);
}

bool CContext::IsLootable(Agent::IAgent* agent) {
    // Loot is there for the agent, not yet taken, and no looting is under way.
    LootClient::IContext* loot = LootClientContext();
    LootClient::ILootable* lootable = loot ? loot->FindLootableByAgent(agent->GetAgentId()) : nullptr;
    // While something is being looted no agent counts as lootable, and a dead foe then fails the
    // selection rule too.
    return lootable && !lootable->IsFreeAndEmpty() && !loot->GetCurrentLootable();
}

void CContext::QueryAgents(const Vec3& center, float radius, TFArray<void*>* out) {
    AgentWorldQueryAgents(center, radius, AGENT_SELECTION_QUERY_MASK, out);
}

// The outputs are written only when the ray hits. A hit on something that belongs to no agent
// returns true with a null agent, which differs from hitting nothing.
bool CContext::CastRay(const Vec3& from, const Vec3& to, Vec3* point, Vec3* normal, Agent::IAgent** hitAgent) {
    ICollideScene* scene = MapCollideScene();
    CollideHit result{};
    if (!scene || !scene->CastRayFirst(Point3f{from.x, from.y, from.z, 0}, Point3f{to.x, to.y, to.z, 0},
                                       AGENT_SELECTION_RAY_MASK, &result))
        return false;
    // A hit on a moving platform is relative to it.
    float world[3];
    CWorldPos::Get(result.hitPosition, world);
    *point = Vec3{world[0], world[1], world[2]};
    *normal = result.normal;
    *hitAgent = result.collider ? Agent::AgentFromCollider(result.collider) : nullptr;
    return true;
}

bool CContext::GetCameraPosition(Vec3* out) {
    return AgentView::AvHost()->GetCameraPosition(out);
}

Agent::IAgent* CContext::GetTargetSelection() {
    // The lock takes precedence over the auto selection. The target is worked out from the two and
    // not stored, so whoever changes either has to report SLOT_TARGET.
    return m_lockedSelection ? m_lockedSelection : m_autoSelection;
}

void CContext::GetInputActions(TFArray<uint32_t>* keys) {
    ASSERTMSG(keys, "keys");
    // The caller's array is emptied first. The actions added are the ones OnInputActionBegin
    // handles, so a new action has to be entered in both places.
    keys->SetCount(0);
    for (uint32_t action : {AgentSelection::AGENT_SELECTION_ACTION_LOCK,
                            AgentSelection::AGENT_SELECTION_ACTION_CYCLE_ENEMIES_FRESH,
                            AgentSelection::AGENT_SELECTION_ACTION_CYCLE_ALLIES_FRESH,
                            AgentSelection::AGENT_SELECTION_ACTION_CYCLE_ENEMIES,
                            AgentSelection::AGENT_SELECTION_ACTION_CYCLE_ALLIES})
        keys->Add(action);
}

// Reports.

Agent::IAgent* CContext::CurrentOf(ESlot slot) {
    switch (slot) {
    case SLOT_ACTION_CHASE:
        return m_actionChaseSelection;
    case SLOT_TARGET:
        return GetTargetSelection();
    case SLOT_AUTO:
        return m_autoSelection;
    case SLOT_HOSTILE_TARGET:
        return m_hostileTargetSelection;
    case SLOT_HOVER:
        return m_hoverSelection;
    case SLOT_INTERACTION:
        return m_interactionSelectionExposed;
    case SLOT_LOCKED:
        return m_lockedSelection;
    case SLOT_SKILL_TARGET:
    default:
        return m_skillTargetSelection;
    }
}

// Calls the listeners only if the slot differs from what they were last told, so setters may
// report freely, even when nothing came of a change.
void CContext::Report(ESlot slot) {
    using Notify = AgentSelection::IAgentSelectionNotify;
    // Indexed by the slot, so the order of the functions has to follow ESlot; two swapped entries
    // would announce the wrong kind of selection.
    static void (Notify::*const s_operations[SLOTS])(Agent::IAgent*) = {
        &Notify::OnActionChaseSelectionChanged, &Notify::OnTargetSelectionChanged,
        &Notify::OnAutoSelectionChanged,        &Notify::OnHostileTargetSelectionChanged,
        &Notify::OnHoverSelectionChanged,       &Notify::OnInteractionSelectionChanged,
        &Notify::OnLockedSelectionChanged,      &Notify::OnSkillTargetSelectionChanged,
    };
    Agent::IAgent* current = CurrentOf(slot);
    Agent::IAgent* previous = m_notified[slot];
    if (current == previous)
        return;
    // The listeners are given the previous agent, not the new one.
    m_notifyList.ForEach(s_operations[slot], previous);
    m_notified[slot] = current;
}

void CContext::RegisterNotify(AgentSelection::IAgentSelectionNotify* notify) {
    ASSERTMSG(!m_notifyList.Find(notify).IsValid(), "!iterator.IsValid()");
    m_notifyList.InsertAfter(notify, nullptr);
}

void CContext::UnregisterNotify(AgentSelection::IAgentSelectionNotify* notify) {
    // Removing a listener that was never registered, or removing it twice, trips this assertion.
    ASSERTMSG(m_notifyList.Find(notify).IsValid(), "iterator.IsValid()");
    m_notifyList.Remove(notify);
}

// Setting selections.

void CContext::ClearAutoSelection() {
    // The score is reset even when no agent is selected, while the bias is renewed only when one
    // is actually given up.
    m_autoSelectionScore = 0.0f;
    if (m_autoSelection) {
        m_autoSelection = nullptr;
        m_autoSelectionBias = AGENT_SELECTION_BIAS;
    }
    Report(SLOT_AUTO);
    Report(SLOT_TARGET);
}

void CContext::ClearHoverSelection() {
    m_hoverSelection = nullptr;
    Report(SLOT_HOVER);
    Report(SLOT_TARGET);
}

void CContext::UpdateHostileTarget() {
    // The lock counts before the skill target; if the lock is no foe, the skill target is not
    // tried in its place.
    Agent::IAgent* target = m_lockedSelection ? m_lockedSelection : m_skillTargetSelection;
    Agent::IAgent* hostile = nullptr;
    if (target && m_registeredControlledCharacter) {
        uint32_t attitude = m_registeredControlledCharacter->GetAttitudeTowardAgent(target);
        if (attitude == ATTITUDE_HOSTILE || attitude == ATTITUDE_INDIFFERENT) {
            // Only a character that is not dead becomes the hostile target, so a hostile agent
            // unknown to the character module leaves it null.
            CharClient::CCharacter* character = CharClientContext()->CharacterFindByAgent(target);
            if (character && !character->IsDead())
                hostile = target;
        }
    }
    // Stored without a report; each caller reports SLOT_HOSTILE_TARGET itself once its other
    // fields are settled.
    m_hostileTargetSelection = hostile;
}

void CContext::SetLockedSelection(Agent::IAgent* agent) {
    // Null is always accepted and releases the lock. An agent has to pass the selection rule
    // before it gets here.
    ASSERTMSG(!agent || AgentCanBeSelection(agent), "!agent || AgentCanBeSelection(agent)");
    if (agent == m_lockedSelection)
        return;
    m_lockedSelection = agent;
    if (agent) {
        m_autoSelectionScore = 0.0f;
        // A lock and an auto selection are not held together: the lock drops it here, and Advance
        // chooses no new one while the lock lasts.
        if (m_autoSelection)
            ClearAutoSelection();
        // A lock from elsewhere starts a new history.
        if (m_hasCycleCursor && m_cycleCursor->agent.Get() != agent) {
            // Reached only if the cursor stands on another agent. The cycling code moves the
            // cursor before it locks, so its own steps keep the history; any other lock leaves a
            // history of just that agent, from which the next step continues.
            ClearCycleHistory();
            m_cycleHistory.emplace_back();
            m_cycleHistory.back().agent.Set(agent);
            SetCycleCursor(std::prev(m_cycleHistory.end()));
        }
    } else {
        // Releasing the lock ends the walk, and iterators into the history are invalid from here
        // on.
        ClearCycleHistory();
    }
    // Brought up to date before the reports, so a listener told of the new lock does not read an
    // outdated hostile target.
    UpdateHostileTarget();
    Report(SLOT_LOCKED);
    Report(SLOT_TARGET);
    Report(SLOT_HOSTILE_TARGET);
}

void CContext::SetSkillTargetSelection(Agent::IAgent* agent) {
    if (agent == m_skillTargetSelection)
        return;
    m_skillTargetSelection = agent;
    if (agent) {
        // The walk starts over from the skill target, so the next cycling step looks for an agent
        // after it. Clearing the skill target leaves the history alone.
        ClearCycleHistory();
        m_cycleHistory.emplace_back();
        m_cycleHistory.back().agent.Set(agent);
        SetCycleCursor(m_cycleHistory.begin());
    }
    UpdateHostileTarget();
    Report(SLOT_SKILL_TARGET);
    Report(SLOT_HOSTILE_TARGET);
}

void CContext::SetActionChaseSelection(Agent::IAgent* agent) {
    // The agent has to pass the ordinary selection rule as well, because it is handed on to the
    // lock below.
    ASSERTMSG(!agent || AgentCanBeActionChaseSelection(agent), "!agent || AgentCanBeActionChaseSelection(agent)");
    if (agent == m_actionChaseSelection)
        return;
    m_actionChaseSelection = agent;
    // Chasing an agent locks it too, but ending the chase does not release the lock.
    if (agent)
        SetLockedSelection(agent);
    Report(SLOT_ACTION_CHASE);
}

void CContext::ClearSelections() {
    // The chase, hover and auto selections stay as they are; only the lock and the skill target
    // are let go.
    SetLockedSelection(nullptr);
    SetSkillTargetSelection(nullptr);
}

void CContext::SetCursorPosition(float x, float y) {
    m_cursorPosition[0] = x;
    m_cursorPosition[1] = y;
    // The stored hit belongs to the old position. Marking it invalid makes the next reader cast
    // the ray again, here UpdateHover when hovering is possible, otherwise GetCursorHit.
    m_cursorHitValid = false;
    UpdateHover();
}

void CContext::ComputeCursorHit() {
    // Marked valid before anything can fail, so a miss is remembered as well and the ray is not
    // cast again until the cursor moves or a new frame begins.
    m_cursorHitValid = true;
    m_cursorHit = false;
    m_cursorHitAgent = nullptr;
    m_cursorHitNormal = Vec3{0.0f, 0.0f, 0.0f};
    const float far = std::numeric_limits<float>::max();
    // Stays at the largest float when nothing is hit, so a caller should look at the hit flag
    // before using the point.
    m_cursorHitPoint = Vec3{far, far, far};
    Vec3 origin{}, direction{};
    if (!AgentView::AvHost()->GetScreenRay(m_cursorPosition[0], m_cursorPosition[1], &origin, &direction)) {
        m_cursorOrigin = Vec3{0.0f, 0.0f, 0.0f};
        m_cursorDirection = Vec3{0.0f, 0.0f, 0.0f};
        return;
    }
    m_cursorOrigin = origin;
    // The stored direction has the full length of the ray, so GetCursorHit does not hand out a
    // unit vector.
    m_cursorDirection = Vec3{direction.x * AGENT_SELECTION_RAY_LENGTH, direction.y * AGENT_SELECTION_RAY_LENGTH,
                             direction.z * AGENT_SELECTION_RAY_LENGTH};
    const Vec3 end{origin.x + m_cursorDirection.x, origin.y + m_cursorDirection.y, origin.z + m_cursorDirection.z};
    Vec3 point{}, normal{};
    Agent::IAgent* agent = nullptr;
    if (!CastRay(origin, end, &point, &normal, &agent))
        return;
    m_cursorHit = true;
    m_cursorHitPoint = point;
    m_cursorHitNormal = normal;
    m_cursorHitAgent = agent;
}

// Each output may be null if the caller has no use for it. The ray is cast at most once per cursor
// position and frame, however often this is asked.
void CContext::GetCursorHit(bool* hit, Vec3* origin, Vec3* hitPoint, Vec3* direction, Vec3* normal) {
    if (!m_cursorHitValid)
        ComputeCursorHit();
    if (hit)
        *hit = m_cursorHit;
    if (origin)
        *origin = m_cursorOrigin;
    if (hitPoint)
        *hitPoint = m_cursorHitPoint;
    if (direction)
        *direction = m_cursorDirection;
    if (normal)
        *normal = m_cursorHitNormal;
}

namespace {

// The squared distance from a point to a segment, on the screen.
float SegmentDistanceSq(float px, float py, float ax, float ay, float bx, float by) {
    // Finds the nearest point by projecting onto the line and limiting t to the segment. For the
    // segment from (0,0) to (2,0) and the point (3,1), t is 1.5, limited to 1, and the result is 1
    // + 1 = 2. A segment without length is treated as the point a.
    const float dx = bx - ax, dy = by - ay;
    const float length = dx * dx + dy * dy;
    float t = length > 0.0f ? ((px - ax) * dx + (py - ay) * dy) / length : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float cx = ax + t * dx - px, cy = ay + t * dy - py;
    return cx * cx + cy * cy;
}

}  // namespace

// Picks the agent whose upright line on the screen lies closest to the cursor, with the agent
// under the cursor ray exempt from the distance limits. If hovering is not possible at the moment,
// the loop is skipped and the hover selection is cleared.
void CContext::UpdateHover() {
    Agent::IAgent* best = nullptr;
    if (m_hoverEnabled && !m_groundTargeting && m_contextMode != CONTEXT_MODE_NULL && m_registeredControlledCharacter) {
        if (!m_cursorHitValid)
            ComputeCursorHit();
        // What the cursor ray hits limits the depth, so agents well behind a wall are left out;
        // with no hit there is no limit.
        const float reach = m_cursorHit ? Distance(m_cursorOrigin, m_cursorHitPoint) : std::numeric_limits<float>::max();
        TFArray<void*> agents;
        // Uses an array of its own, because the shared scratch array has to be found empty by its
        // users.
        QueryAgents(GetControlledPosition(), AGENT_SELECTION_RANGE, &agents);
        float bestScore = 0.0f;
        for (uint32_t i = 0; i < agents.Count(); ++i) {
            auto* agent = static_cast<Agent::IAgent*>(agents[i]);
            if (!AgentCanBeSelection(agent))
                continue;
            const float height = std::max(agent->GetHeight(), 0.001f);
            Vec3 p = PositionOf(agent);
            if (agent->GetAgentType() == AGENT_TYPE_CHAR_VALUE) {
                if (AgentView::IAvBase* base = AvGetFromAgent(agent))
                    if (auto* view = dynamic_cast<AgentView::CAvCharacter*>(base)) {
                        Vec3 bone{};
                        view->GetBonePosition(&bone, AGENT_SELECTION_HOVER_BONE);
                        if (!AgentView::AvIsUnset(bone)) {
                            // Only the horizontal position follows the bone; the height stays that
                            // of the agent, so the line still starts at its base.
                            p.x = bone.x;
                            p.y = bone.y;
                        }
                    }
            } else if (agent->GetAgentType() == AGENT_TYPE_GADGET_ATTACK_TARGET_VALUE) {
                // Where its view shows it (the gadget's attach bone).
                if (AgentView::IAvBase* base = AvGetFromAgent(agent))
                    if (base->AsGadgetAttackTarget())
                        base->GetPosition(&p);
            }
            const bool isHit = agent == m_cursorHitAgent;
            // The radius and the slack let an agent through that stands partly behind the point
            // that was hit.
            if (!isHit && Distance(m_cursorOrigin, p) > agent->GetRadius() + AGENT_SELECTION_HOVER_SLACK + reach)
                continue;
            const Vec3 top{p.x, p.y, p.z - height};  // z grows downward
            float x0 = 0, y0 = 0, d0 = 0, x1 = 0, y1 = 0, d1 = 0;
            const bool front0 = AgentView::AvHost()->ProjectToScreenDepth(p, &x0, &y0, &d0);
            const bool front1 = AgentView::AvHost()->ProjectToScreenDepth(top, &x1, &y1, &d1);
            if (!front0 && !front1)
                continue;
            // If only one end can be projected, the line shrinks to that point, so an agent partly
            // outside the view can still be hovered.
            if (!front0) {
                x0 = x1, y0 = y1, d0 = d1;
            } else if (!front1) {
                x1 = x0, y1 = y0, d1 = d0;
            }
            const float s = SegmentDistanceSq(m_cursorPosition[0], m_cursorPosition[1], x0, y0, x1, y1);
            const float m = std::min((d0 + d1) * 0.5f, AGENT_SELECTION_HOVER_DEPTH);
            // The allowed distance shrinks with depth: 0.2 right at the camera, 0.105 at half the
            // hover depth and 0.01 from the full depth on. It is squared in the test below because
            // s is a squared distance.
            const float t = ((AGENT_SELECTION_HOVER_DEPTH - m) / AGENT_SELECTION_HOVER_DEPTH) * 0.19f + 0.01f;
            if (!isHit && !(s < t * t))
                continue;
            // Is 1 on the line and 0 at a distance of 0.2, which is the widest tolerance above.
            const float q = (0.04f - s) / 0.04f;
            const uint32_t relation = m_registeredControlledCharacter->GetRelationOfAgent(agent);
            const bool plain = relation == AGENT_RELATION_HOSTILE || relation == AGENT_RELATION_INDIFFERENT ||
                               agent == m_lockedSelection;
            // The fourth power puts other agents behind foes and the locked agent: a closeness of
            // 0.8 counts as 0.8 for a foe but only about 0.41 for the rest.
            const float score = plain ? q : q * q * q * q;
            // The first candidate is taken whatever its score, since an agent hit by the ray may
            // lie farther off than 0.2 and score below 0.
            if (!best || score > bestScore) {
                best = agent;
                bestScore = score;
            }
        }
    }
    ASSERTMSG(!best || AgentCanBeSelection(best), "!agent || AgentCanBeSelection(agent)");
    m_hoverSelection = best;
    Report(SLOT_HOVER);
    Report(SLOT_TARGET);
}

bool CContext::OnInputActionBegin(uint32_t action, uint32_t flags) {
    using namespace AgentSelection;
    const bool reverse = (flags & AGENT_SELECTION_FLAG_REVERSE) != 0;
    switch (action) {
    case AGENT_SELECTION_ACTION_LOCK:
        // Without an auto selection this passes null, which releases an existing lock. Ending the
        // same action releases the lock too.
        SetLockedSelection(GetAutoSelection());
        return true;
    case AGENT_SELECTION_ACTION_CYCLE_ENEMIES_FRESH:
    case AGENT_SELECTION_ACTION_CYCLE_ALLIES_FRESH:
        // A fresh step forgets the walk, so agents visited before can be chosen again. The reverse
        // flag has no effect on it.
        ClearCycleHistory();
        CycleStepNext(action == AGENT_SELECTION_ACTION_CYCLE_ENEMIES_FRESH ? AGENT_SELECTION_CYCLE_ENEMIES
                                                                           : AGENT_SELECTION_CYCLE_ALLIES);
        return true;
    case AGENT_SELECTION_ACTION_CYCLE_ENEMIES:
    case AGENT_SELECTION_ACTION_CYCLE_ALLIES: {
        const uint32_t mode =
            action == AGENT_SELECTION_ACTION_CYCLE_ENEMIES ? AGENT_SELECTION_CYCLE_ENEMIES : AGENT_SELECTION_CYCLE_ALLIES;
        if (reverse)
            CycleStepPrevious(mode);
        else
            CycleStepNext(mode);
        return true;
    }
    default:
        return false;
    }
}

// Target cycling.

float CContext::GetCycleScore(Agent::IAgent* agent, uint32_t mode) {
    if (!agent || !AgentCanBeSelection(agent) || IsLootable(agent))
        return 0.0f;
    const float d = PlanarDistance(PositionOf(agent), GetControlledPosition());
    if (d > AGENT_SELECTION_CYCLE_RANGE)
        return 0.0f;
    // The controlled character cannot be null at this point, because AgentCanBeSelection would
    // have refused the agent.
    const uint32_t relation = m_registeredControlledCharacter->GetRelationOfAgent(agent);
    bool wanted = false;
    switch (mode) {
    case AgentSelection::AGENT_SELECTION_CYCLE_ENEMIES:
        wanted = relation == AGENT_RELATION_HOSTILE || relation == AGENT_RELATION_INDIFFERENT;
        break;
    case AgentSelection::AGENT_SELECTION_CYCLE_ALLIES:
        wanted = relation == AGENT_RELATION_FRIENDLY || relation == AGENT_RELATION_NEUTRAL;
        break;
    default:
        LogPrintf(LOG_ERROR, u"AgentSelection: cycle mode %u scores nothing.", mode);
        return 0.0f;
    }
    if (!wanted || !IsOnScreen(agent))
        return 0.0f;
    // Something else between the camera and the agent hides it.
    Vec3 camera{}, point{}, normal{};
    Agent::IAgent* hit = nullptr;
    // The ray is cast last, after the cheaper tests. A hit on the agent itself or no hit leaves it
    // visible; a hit on the map gives a null agent and hides it. Without a camera position nothing
    // is taken to be hidden.
    if (GetCameraPosition(&camera) && CastRay(camera, CentreOf(agent), &point, &normal, &hit) && hit != agent)
        return 0.0f;
    return 1.0f - d / AGENT_SELECTION_CYCLE_RANGE;
}

Agent::IAgent* CContext::FindCycleCandidate(uint32_t mode) {
    // A plain lookup of the best agent: it ignores the history and moves neither the cursor nor
    // the lock.
    return BestCycleAgent(mode, false, false);
}

Agent::IAgent* CContext::BestCycleAgent(uint32_t mode, bool lowest, bool unvisited) {
    // The scratch array is shared with Advance and Retarget, so each user has to find it empty and
    // empty it again before returning.
    ASSERTMSG(!m_scratchAgentArray.Count(), "!m_scratchAgentArray.Count()");
    if (!m_registeredControlledCharacter)
        return nullptr;
    QueryAgents(GetControlledPosition(), AGENT_SELECTION_CYCLE_RANGE, &m_scratchAgentArray);
    Agent::IAgent* found = nullptr;
    float foundScore = 0.0f;
    for (uint32_t i = 0; i < m_scratchAgentArray.Count(); ++i) {
        auto* agent = static_cast<Agent::IAgent*>(m_scratchAgentArray[i]);
        const float score = GetCycleScore(agent, mode);
        if (score <= 0.0f || (unvisited && InCycleHistory(agent)))
            continue;
        // As the score falls with distance, lowest asks for the farthest qualifying agent and
        // otherwise the nearest is found. Equal scores keep the first.
        if (!found || (lowest ? score < foundScore : score > foundScore)) {
            found = agent;
            foundScore = score;
        }
    }
    m_scratchAgentArray.SetCount(0);
    return found;
}

// Starts with the given node itself and erases the entries it rejects. With A, B, C and a start at
// B, a hidden B is removed and C returned. It may erase the cursor's own node when started at or
// before it, so the caller then has to set or drop the cursor.
CContext::CycleIterator CContext::QualifyingAfter(CycleIterator node, uint32_t mode) {
    while (node != m_cycleHistory.end() && GetCycleScore(node->agent.Get(), mode) <= 0.0f)
        node = m_cycleHistory.erase(node);
    return node;
}

// Starts with the entry before the given node, which itself is never erased. No match gives end(),
// since begin() would be a real entry.
CContext::CycleIterator CContext::QualifyingBefore(CycleIterator node, uint32_t mode) {
    while (node != m_cycleHistory.begin()) {
        --node;
        if (GetCycleScore(node->agent.Get(), mode) > 0.0f)
            return node;
        // Erasing returns the entry that follows, and the decrement at the top of the loop then
        // steps to the one before the gap.
        node = m_cycleHistory.erase(node);
    }
    return m_cycleHistory.end();
}

void CContext::ClearCycleHistory() {
    m_cycleHistory.clear();
    // Clearing the list invalidates the cursor iterator, so the flag has to drop with it; the
    // iterator may be read only while the flag is set.
    m_hasCycleCursor = false;
    m_cycleMode = AgentSelection::AGENT_SELECTION_CYCLE_NONE;
}

void CContext::SetCycleCursor(CycleIterator node) {
    m_cycleCursor = node;
    m_hasCycleCursor = true;
}

void CContext::RemoveCycleNode(CycleIterator node) {
    // Dropped before the erase, while the iterator can still be compared.
    if (m_hasCycleCursor && m_cycleCursor == node)
        m_hasCycleCursor = false;
    m_cycleHistory.erase(node);
}

bool CContext::InCycleHistory(Agent::IAgent* agent) {
    for (const CycleNode& node : m_cycleHistory)
        if (node.agent.Get() == agent)
            return true;
    return false;
}

// Tries three sources in turn: the entries after the cursor, the best agent not yet visited, and
// the history from its start. With A, B and the cursor on B, a new agent C is appended and
// returned; if there is none, A moves behind B and is returned.
Agent::IAgent* CContext::NextCandidate(uint32_t mode) {
    m_cycleMode = mode;
    const bool hadCursor = m_hasCycleCursor;
    if (hadCursor) {
        // Onward from the cursor; entries that no longer qualify go.
        CycleIterator node = QualifyingAfter(std::next(m_cycleCursor), mode);
        if (node != m_cycleHistory.end()) {
            SetCycleCursor(node);
            return node->agent.Get();
        }
    }
    if (Agent::IAgent* best = BestCycleAgent(mode, false, true)) {
        m_cycleHistory.emplace_back();
        m_cycleHistory.back().agent.Set(best);
        SetCycleCursor(std::prev(m_cycleHistory.end()));
        return best;
    }
    if (hadCursor) {
        // Round again from the start of the history.
        CycleIterator node = QualifyingAfter(m_cycleHistory.begin(), mode);
        if (node != m_cycleHistory.end()) {
            // The move keeps the iterator valid and makes the entry the last one, so the following
            // step goes round to the next oldest entry.
            m_cycleHistory.splice(m_cycleHistory.end(), m_cycleHistory, node);
            SetCycleCursor(node);
            return node->agent.Get();
        }
    }
    // Nothing qualifies any longer, so the cursor is dropped; it may even refer to an entry erased
    // during the search.
    m_hasCycleCursor = false;
    return nullptr;
}

// Mirrors NextCandidate: it looks before the cursor, puts the farthest unvisited agent at the
// front and finally goes round from the end. Forward and backward steps thus extend the same list
// at opposite ends.
Agent::IAgent* CContext::PreviousCandidate(uint32_t mode) {
    m_cycleMode = mode;
    const bool hadCursor = m_hasCycleCursor;
    if (hadCursor) {
        // Back from the cursor; entries that no longer qualify go.
        CycleIterator node = QualifyingBefore(m_cycleCursor, mode);
        if (node != m_cycleHistory.end()) {
            SetCycleCursor(node);
            return node->agent.Get();
        }
    }
    if (Agent::IAgent* lowest = BestCycleAgent(mode, true, true)) {
        m_cycleHistory.emplace_front();
        m_cycleHistory.front().agent.Set(lowest);
        SetCycleCursor(m_cycleHistory.begin());
        return lowest;
    }
    if (hadCursor) {
        // Round again from the end of the history.
        CycleIterator node = QualifyingBefore(m_cycleHistory.end(), mode);
        if (node != m_cycleHistory.end()) {
            // Moved to the front, so that the next step back finds nothing before it and goes on
            // to the other entries.
            m_cycleHistory.splice(m_cycleHistory.begin(), m_cycleHistory, node);
            SetCycleCursor(node);
            return node->agent.Get();
        }
    }
    m_hasCycleCursor = false;
    return nullptr;
}

void CContext::BeginCycleStep(uint32_t mode) {
    // A fresh walk starts at the auto selection when it qualifies.
    if (m_hasCycleCursor || m_lockedSelection || m_skillTargetSelection || !m_autoSelection ||
        GetCycleScore(m_autoSelection, mode) <= 0.0f)
        return;
    // The auto selection becomes the first entry, with the cursor on it, although it is not locked
    // yet.
    m_cycleHistory.emplace_back();
    m_cycleHistory.back().agent.Set(m_autoSelection);
    SetCycleCursor(std::prev(m_cycleHistory.end()));
}

void CContext::CycleStepNext(uint32_t mode) {
    // Remembered before BeginCycleStep, which may set the cursor and so hide that the walk is only
    // starting.
    const bool began = !m_hasCycleCursor;
    BeginCycleStep(mode);
    // A walk that has just started at the auto selection takes that agent itself as its first
    // stop, instead of stepping past it.
    Agent::IAgent* candidate = began && m_hasCycleCursor ? m_cycleCursor->agent.Get() : NextCandidate(mode);
    // Stopping at the agent already held would look as if the key did nothing, so one more step is
    // taken.
    if (candidate && (candidate == m_lockedSelection || candidate == m_skillTargetSelection))
        candidate = NextCandidate(mode);
    // A null candidate releases the lock.
    SetLockedSelection(candidate);
}

void CContext::CycleStepPrevious(uint32_t mode) {
    // Only sets the starting point: unlike a step forward, a step back does not stop at the auto
    // selection but goes to what lies before it.
    BeginCycleStep(mode);
    Agent::IAgent* candidate = PreviousCandidate(mode);
    if (candidate && candidate == m_lockedSelection)
        candidate = PreviousCandidate(mode);
    SetLockedSelection(candidate);
}

void CContext::LeaveCycleHistory(Agent::IAgent* agent) {
    if (m_hasCycleCursor && m_cycleCursor->agent.Get() == agent) {
        // The lock moves on to the next entry that still qualifies, else
        // back to the one before.
        CycleIterator gone = m_cycleCursor;
        // Both searches start next to the departing entry, so it is erased only after they are
        // done. They leave that entry alone, which keeps gone valid.
        CycleIterator found = QualifyingAfter(std::next(gone), m_cycleMode);
        if (found == m_cycleHistory.end())
            found = QualifyingBefore(gone, m_cycleMode);
        m_cycleHistory.erase(gone);
        m_hasCycleCursor = false;
        Agent::IAgent* next = nullptr;
        if (found != m_cycleHistory.end()) {
            // The cursor has to be in place before the lock is set; otherwise SetLockedSelection
            // would take it for a lock from elsewhere and restart the history.
            SetCycleCursor(found);
            next = found->agent.Get();
        }
        SetLockedSelection(next);
        return;
    }
    for (CycleIterator node = m_cycleHistory.begin(); node != m_cycleHistory.end(); ++node)
        if (node->agent.Get() == agent) {
            // The cursor is on another agent, so the lock is not affected and only the entry goes.
            RemoveCycleNode(node);
            return;
        }
}

// A lock that can no longer be held passes to the nearest foe around it.
void CContext::Retarget(bool fromDeath) {
    Agent::IAgent* lost = m_lockedSelection;
    if (m_contextMode != CONTEXT_MODE_GAME || !lost || !m_registeredControlledCharacter)
        return;
    // A foe that has just died may still be selectable for its loot; on a death that does not keep
    // the lock from moving on.
    if (AgentCanBeSelection(lost) && !(fromDeath && IsLootable(lost)))
        return;
    const uint32_t attitude = m_registeredControlledCharacter->GetAttitudeTowardAgent(lost);
    // Only a lost foe is replaced; losing a friend does not pick another agent.
    if (attitude != ATTITUDE_HOSTILE && attitude != ATTITUDE_INDIFFERENT)
        return;
    // The search is centred on the lost agent and not on the controlled character, so the fight
    // moves on to a neighbour.
    const Vec3 at = PositionOf(lost);
    ASSERTMSG(!m_scratchAgentArray.Count(), "!m_scratchAgentArray.Count()");
    QueryAgents(at, AGENT_SELECTION_RETARGET_RANGE, &m_scratchAgentArray);
    Agent::IAgent* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (uint32_t i = 0; i < m_scratchAgentArray.Count(); ++i) {
        auto* agent = static_cast<Agent::IAgent*>(m_scratchAgentArray[i]);
        if (agent == lost || m_registeredControlledCharacter->GetRelationOfAgent(agent) != AGENT_RELATION_HOSTILE ||
            !AgentCanBeSelection(agent) || IsLootable(agent) || !IsOnScreen(agent))
            continue;
        const float d = Distance(PositionOf(agent), at);
        if (!nearest || d < nearestDistance) {
            nearest = agent;
            nearestDistance = d;
        }
    }
    m_scratchAgentArray.SetCount(0);
    // With nobody suitable nearby the lock is left as it is, and the caller decides what becomes
    // of it.
    if (nearest)
        SetLockedSelection(nearest);
}

void CContext::OnCharacterDeath(CharClient::CCharacter* character) {
    // The death of any character but the locked one changes nothing here.
    if (!character || !m_lockedSelection || m_lockedSelection->GetAgentId() != character->GetAgentId())
        return;
    Agent::IAgent* agent = m_lockedSelection;
    Retarget(true);
    // If no other foe took over the lock, the dead agent is treated as having left, which removes
    // it from the history and every selection.
    if (m_lockedSelection == agent)
        AgentLeft(agent);
}

bool CContext::OnInputActionEnd(uint32_t action, uint32_t flags) {
    (void)flags;
    if (action != AgentSelection::AGENT_SELECTION_ACTION_LOCK)
        return false;
    SetLockedSelection(nullptr);
    return true;
}

// The frame.

void CContext::Advance(float dt) {
    // The camera and the world may have moved since the last frame, so the cursor ray has to be
    // cast again even if the cursor stood still.
    m_cursorHitValid = false;
    // The bias falls steadily to 1, where it has no effect. With a bias of 2 and a time of 1
    // second it would get there after half a second.
    m_autoSelectionBias -= (dt / AGENT_SELECTION_BIAS_TIME) * AGENT_SELECTION_BIAS;
    if (m_autoSelectionBias < 1.0f)
        m_autoSelectionBias = 1.0f;
    if (m_contextMode == CONTEXT_MODE_NULL)
        return;
    if (m_contextMode != CONTEXT_MODE_GAME && m_contextMode != CONTEXT_MODE_MINIPET_BATTLE)
        FATAL("No valid case for switch variable 'm_contextMode'");
    // A far lock that left the screen is let go.
    if (m_lockedSelection && m_registeredControlledCharacter &&
        PlanarDistance(PositionOf(m_lockedSelection), GetControlledPosition()) >= AGENT_SELECTION_LOCK_RELEASE &&
        !IsOnScreen(m_lockedSelection))
        SetLockedSelection(nullptr);
    // Has to run before the unfit lock is dropped further down, or there would be no lost foe left
    // to find a successor for.
    Retarget(false);
    if (m_actionChaseSelection && !AgentCanBeActionChaseSelection(m_actionChaseSelection))
        SetActionChaseSelection(nullptr);
    if (m_autoSelection && !AgentCanBeSelection(m_autoSelection))
        ClearAutoSelection();
    if (m_interactionSelectionRaw && !AgentCanBeInteractionSelection(m_interactionSelectionRaw)) {
        m_interactionSelectionRaw = nullptr;
        m_interactionScore = 0.0f;
        // The raw choice is withdrawn at once, even though a new one is made from the collected
        // agents later in the frame.
        PublishInteraction();
    }
    if (m_lockedSelection && !AgentCanBeSelection(m_lockedSelection))
        SetLockedSelection(nullptr);
    if (m_hoverSelection && !AgentCanBeSelection(m_hoverSelection))
        ClearHoverSelection();
    // One query serves both the auto and the interaction choice. The array is emptied right after
    // them, before anything else can need it.
    ASSERTMSG(!m_scratchAgentArray.Count(), "!m_scratchAgentArray.Count()");
    if (m_registeredControlledCharacter)
        QueryAgents(GetControlledPosition(), AGENT_SELECTION_RANGE, &m_scratchAgentArray);
    if (!m_lockedSelection)
        ChooseAutoSelection();
    ChooseInteractionSelection();
    m_scratchAgentArray.SetCount(0);
    // The skill target lasts only while it is also the auto selection and nothing is locked, so
    // this has to follow the auto choice.
    if (m_skillTargetSelection && (m_skillTargetSelection != m_autoSelection || m_lockedSelection))
        SetSkillTargetSelection(nullptr);
    UpdateHover();
    // Repeated each frame because a change of attitude or a death can end the hostile target
    // without any setter being called.
    UpdateHostileTarget();
    Report(SLOT_HOSTILE_TARGET);
}

// Modes and registrations.

void CContext::SetContextMode(int32_t mode) {
    if (mode == m_contextMode)
        return;
    int32_t previous = m_contextMode;
    // Stored before the registrations change, so that a call arriving from one of the modules
    // already meets the new mode.
    m_contextMode = mode;
    if (previous == CONTEXT_MODE_NULL) {
        Register();
        return;
    }
    // Moving between the game and the minipet battle keeps the registrations and leaves the
    // selections to Advance.
    if (mode != CONTEXT_MODE_NULL)
        return;
    // Comes first so that no module calls back while the selections are being cleared. The
    // destructor later asserts on what is undone here.
    Unregister();
    SetActionChaseSelection(nullptr);
    ClearAutoSelection();
    ClearHoverSelection();
    SetLockedSelection(nullptr);
    SetSkillTargetSelection(nullptr);
    m_interactionSelectionRaw = nullptr;
    m_interactionSelectionExposed = nullptr;
    Report(SLOT_INTERACTION);
    ClearCycleHistory();
}

void CContext::Register() {
    // Each registration is guarded by its own pointer, so calling this again adds no second one.
    if (!m_registeredCharContext) {
        m_registeredCharContext = CharClientContext();
        m_registeredCharContext->RegisterNotify(this);
    }
    if (!m_registeredAgentView) {
        m_registeredAgentView = AgentViewContext();
        m_registeredAgentView->RegisterNotify(this);
    }
    if (!m_registeredControlledCharacter)
        RegisterControlled(m_registeredCharContext->GetControlledCharacter());
}

void CContext::RegisterControlled(CharClient::CCharacter* character) {
    // The old character is left before the new one is taken, so this object listens to at most one
    // at a time.
    if (m_registeredControlledCharacter)
        m_registeredControlledCharacter->RemoveNotify(this);
    m_registeredControlledCharacter = character;
    if (character) {
        character->AddNotify(this);
        RegisterTransformationMgr(character->GetTransformationMgr());
    }
}

void CContext::RegisterTransformationMgr(CharClient::CTransformationMgr* transformationMgr) {
    // Returning early for the same manager prevents a second registration with it.
    if (m_registeredTransformationMgr == transformationMgr)
        return;
    if (m_registeredTransformationMgr)
        m_registeredTransformationMgr->UnregisterNotify(this);
    m_registeredTransformationMgr = transformationMgr;
    if (transformationMgr)
        transformationMgr->RegisterNotify(this);
}

void CContext::Unregister() {
    RegisterControlled(nullptr);
    // Needed separately, since RegisterControlled with null does not touch the transformation
    // manager.
    RegisterTransformationMgr(nullptr);
    if (m_registeredAgentView)
        m_registeredAgentView->UnregisterNotify(this);
    m_registeredAgentView = nullptr;
    if (m_registeredCharContext)
        m_registeredCharContext->UnregisterNotify(this);
    m_registeredCharContext = nullptr;
}

void CContext::OnControlledCharacterChanged(CharClient::CCharacter*) {
    // The new character is read from the character module and not from the argument. In null mode
    // there is no module pointer to ask, so the call is ignored.
    if (m_contextMode != CONTEXT_MODE_NULL)
        RegisterControlled(m_registeredCharContext->GetControlledCharacter());
}

void CContext::OnDestroy(CharClient::ICharacter* character) {
    ASSERTMSG(m_registeredControlledCharacter, "m_registeredControlledCharacter");
    ASSERTMSG(character == m_registeredControlledCharacter, "character == m_registeredControlledCharacter");
    // Drops the pointer while the character can still take the listener off; publishing afterwards
    // then finds no controlled character and hides the interaction selection.
    RegisterControlled(nullptr);
    PublishInteraction();
}

void CContext::OnTransformationChanged(CharClient::CTransformationMgr*, const Content::CTransformationDef*) {
    PublishInteraction();
}

void CContext::OnTransformationMgrDestroyed(CharClient::CTransformationMgr* transformationMgr) {
    ASSERTMSG(m_registeredTransformationMgr == transformationMgr, "m_registeredTransformationMgr == transformationMgr");
    // The manager is going away, so its pointer must not survive this call. Publishing again lifts
    // whatever limits its transformation had set.
    RegisterTransformationMgr(nullptr);
    PublishInteraction();
}

// Agents leaving.

void CContext::AgentLeft(Agent::IAgent* agent) {
    ASSERTMSG(agent, "agent");
    // The walk first, so that a lock reached by cycling moves along it
    // rather than ending with the history.
    LeaveCycleHistory(agent);
    if (m_actionChaseSelection == agent) {
        m_actionChaseSelection = nullptr;
        Report(SLOT_ACTION_CHASE);
    }
    if (m_autoSelection == agent)
        ClearAutoSelection();
    if (m_hoverSelection == agent)
        ClearHoverSelection();
    if (m_lockedSelection == agent)
        SetLockedSelection(nullptr);
    if (m_skillTargetSelection == agent)
        SetSkillTargetSelection(nullptr);
    // Both pointers are tested, since the exposed selection can be null while the raw one still
    // holds the agent.
    if (m_interactionSelectionRaw == agent || m_interactionSelectionExposed == agent) {
        m_interactionSelectionRaw = nullptr;
        m_interactionScore = 0.0f;
        PublishInteraction();
    }
}

// This and the three calls below follow one path: the view object is still able to name its agent,
// which is then removed everywhere.
void CContext::OnAvCharacterDestroyed(IAvCharacter* avCharacter) {
    AgentLeft(avCharacter->GetAgent());
}

void CContext::OnAvGadgetAttackTargetDestroyed(IAvGadgetAttackTarget* avTarget) {
    AgentLeft(avTarget->GetAgent());
}

void CContext::OnAvGadgetDestroyed(IAvGadget* avGadget) {
    AgentLeft(avGadget->GetAgent());
}

void CContext::OnAvItemDestroyed(IAvItem* avItem) {
    AgentLeft(avItem->GetAgent());
}

CContext* AgentSelectionGlobal() {
    // Created on the first call and never deleted, so the destructor and its assertions do not run
    // for it when the program ends.
    static CContext* s_global = new CContext();
    return s_global;
}

}  // namespace AgentSelectionInt
