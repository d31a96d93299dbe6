/*
 * Picks the cursor that tells what a click on the hovered agent would do, and sets it on the
 * scene's frame. Update asks Choose for a CursorChoice and carries it out; Choose only reads the
 * selection, character, loot and gadget contexts, so it can be called without a frame. Ground
 * targeting comes first, then an empty hover, then the rules for the agent's type, with characters
 * and gadgets having rule functions of their own. A KEEP result leaves the present cursor alone,
 * which is the answer where the state needed for a decision is absent.
 */
#include "Game/Ui/Scenes/Gameplay/GpCursor.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentTypes.h"
#include "Engine/Frame/FrInput.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharSkillbarClient.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Loot/LootClientContext.h"
#include "Services/File3/FileArchive.h"

namespace Ui::Gameplay {

namespace {

constexpr uint32_t ART_TARGET_VALID = 110962;
constexpr uint32_t ART_TARGET_INVALID = 110963;
constexpr uint32_t ART_NOTHING = 110953;
constexpr uint32_t ART_ATTACK_IN_REACH = 110954;
constexpr uint32_t ART_ATTACK_OUT_OF_REACH = 110955;
constexpr uint32_t ART_SERVICE_FIRST = 110961;
constexpr uint32_t ART_SERVICE_SECOND = 110971;
constexpr uint32_t ART_USE = 110964;
constexpr uint32_t ART_USE_NOT_SELECTED = 110965;
constexpr uint32_t ART_LOOT = 110966;
constexpr uint32_t ART_LOOT_NOT_NOW = 110967;
constexpr uint32_t ART_BODY = 110968;
constexpr uint32_t ART_BODY_NOT_NOW = 110969;
constexpr uint32_t ATTITUDE_FRIENDLY = 0;
constexpr uint32_t ATTITUDE_HOSTILE = 1;
constexpr uint32_t ATTITUDE_INDIFFERENT = 2;
constexpr uint32_t ATTITUDE_NEUTRAL = 3;

constexpr CursorChoice Keep() {
    return {CursorChoice::KEEP, 0, 0, 0};
}
constexpr CursorChoice Art(uint32_t art) {
    return {CursorChoice::ART, art, 0, 0};
}
constexpr CursorChoice LootArt(uint32_t art) {
    return {CursorChoice::ART, art, 8, 0};
}

bool LootBusy(LootClient::IContext* loot) {
    return loot && loot->GetCurrentLootable();
}

// An agent counts as having loot only once its lootable has a server state; a lootable without one
// is treated as no loot.
bool HasLoot(LootClient::IContext* loot, Agent::IAgent* agent) {
    LootClient::ILootable* lootable = loot ? loot->FindLootableByAgent(agent->GetAgentId()) : nullptr;
    return lootable && lootable->GetServerState();
}

CursorChoice CharacterRules(Agent::IAgent* hover, bool interacting) {
    CharClient::CContext* chars = CharClientContext();
    LootClient::IContext* loot = LootClientContext();
    CharClient::CCharacter* c = chars ? chars->CharacterFind(hover->GetAgentId()) : nullptr;
    // Loot is tested before the body rule, so a dead character with loot shows the loot cursor.
    if (HasLoot(loot, hover))
        return LootArt(interacting ? ART_LOOT : ART_LOOT_NOT_NOW);
    // A dead player, or a dead character with flag bit 1, shows the body cursor. The active art
    // needs both the interaction selection and no lootable currently open.
    if (c && (c->IsPlayer() || (c->GetFlags() & 1)) && !c->IsAlive())
        return Art(interacting && !LootBusy(loot) ? ART_BODY : ART_BODY_NOT_NOW);
    CharClient::CCharacter* controlled = chars ? chars->GetControlledCharacter() : nullptr;
    if (!controlled)
        return Art(ART_NOTHING);
    switch (controlled->GetAttitudeTowardAgent(hover)) {
        case ATTITUDE_FRIENDLY:
        case ATTITUDE_NEUTRAL: {
            // The hovered agent may have no character here; then alive is false and the friendly
            // cases end at ART_NOTHING without touching c.
            const bool alive = c && c->IsAlive();
            // This test is narrower than the next one, which accepts any monster interaction, so
            // it has to come first to be reached.
            if (alive && c->HasMonsterInteraction() && c->IsFlag17())
                return Art(ART_SERVICE_SECOND);
            if (alive && (c->HasCharacterInteraction() || c->HasMonsterInteraction()))
                return Art(ART_SERVICE_FIRST);
            return Art(ART_NOTHING);
        }
        case ATTITUDE_HOSTILE:
        case ATTITUDE_INDIFFERENT: {
            Agent::IAgent* controlledAgent = controlled->GetAgent();
            const CharClient::CSkillbar* skillbar = controlled->GetSkillbar();
            // Without an agent there is no position and without a skill bar no reach, so the
            // cursor stays as it is.
            if (!controlledAgent || !skillbar)
                return Keep();
            Point3f from = {};
            Point3f to = {};
            controlledAgent->GetPosition(&from);
            hover->GetPosition(&to);
            const float dx = to.x - from.x;
            const float dy = to.y - from.y;
            const float dz = to.z - from.z;
            const float reach = skillbar->GetMaxSkillRange();
            // Compares squares to avoid a root, and the limit itself counts as in reach. With a
            // reach of 144, an offset of 100 on two axes gives 20000 against 20736 and is in
            // reach; 145 on one axis gives 21025 and is not.
            return Art(dx * dx + dy * dy + dz * dz <= reach * reach ? ART_ATTACK_IN_REACH : ART_ATTACK_OUT_OF_REACH);
        }
        default:
            return Keep();
    }
}

// An attackable gadget is a living combatant of the gadget module.
CursorChoice GadgetRules(Agent::IAgent* agent, bool interacting) {
    CharClient::CContext* chars = CharClientContext();
    GadgetClient::IContext* gadgets = GadgetClientContext();
    GadgetClient::IGadget* gadget = gadgets ? gadgets->GetGadget(agent->GetAgentId()) : nullptr;
    LootClient::IContext* loot = LootClientContext();
    CharClient::CCharacter* controlled = chars ? chars->GetControlledCharacter() : nullptr;
    if (!controlled)
        return Art(ART_NOTHING);
    const bool hasLoot = HasLoot(loot, agent);
    // Built ahead because both attitude groups below can return it; it is used only where hasLoot
    // is true.
    const CursorChoice lootCursor = LootArt(interacting && !LootBusy(loot) ? ART_LOOT : ART_LOOT_NOT_NOW);
    // The gadget carries the server's attitude toward the player.
    const uint32_t attitude = gadget ? gadget->GetAttitude() : controlled->GetAttitudeTowardAgent(agent);
    switch (attitude) {
        case ATTITUDE_FRIENDLY:
        case ATTITUDE_NEUTRAL:
            if (hasLoot)
                return lootCursor;
            return Art(interacting ? ART_USE : ART_USE_NOT_SELECTED);
        case ATTITUDE_HOSTILE:
        case ATTITUDE_INDIFFERENT:
            // No distance is measured for a gadget: the in-reach art means that it is the
            // interaction selection. Once it is no longer alive, loot decides, and without loot
            // the cursor stays.
            if (gadget && gadget->IsAlive())
                return Art(interacting ? ART_ATTACK_IN_REACH : ART_ATTACK_OUT_OF_REACH);
            return hasLoot ? lootCursor : Keep();
        default:
            return Keep();
    }
}

}  // namespace

void CCursor::Init(FrameId frameId) {
    ASSERTMSG(frameId != 0, "frameId != 0");
    m_frameId = frameId;
}

CursorChoice CCursor::Choose(bool targetingActive, bool targetingValid) {
    // Targeting is answered before the selection is looked at, so a hovered agent has no influence
    // while a skill is being placed.
    if (targetingActive)
        return Art(targetingValid ? ART_TARGET_VALID : ART_TARGET_INVALID);
    AgentSelection::IAgentSelection* selection = AgentSelectionContext();
    Agent::IAgent* hover = selection->GetHoverSelection();
    if (!hover)
        return {CursorChoice::DEFAULT, 0, 0, 0};
    // Compares the hovered agent itself. For an attack target this is the target's own agent, and
    // the result is passed on to the owner's rules.
    const bool interacting = hover == selection->GetInteractionSelection();
    switch (hover->GetAgentType()) {
        case AGENT_TYPE_CHAR:
            return CharacterRules(hover, interacting);
        case AGENT_TYPE_GADGET:
            return GadgetRules(hover, interacting);
        case AGENT_TYPE_ITEM:
            return Art(interacting ? ART_LOOT : ART_LOOT_NOT_NOW);
        case AGENT_TYPE_GADGET_ATTACK_TARGET: {
            // An attack target shows the cursor of the gadget it belongs to.
            GadgetClient::IContext* gadgets = GadgetClientContext();
            GadgetClient::IGadgetAttackTarget* target = gadgets ? gadgets->GetAttackTarget(hover->GetAgentId()) : nullptr;
            GadgetClient::IGadget* owner = target ? target->GetOwner() : nullptr;
            Agent::IAgent* ownerAgent = owner ? owner->GetAgent() : nullptr;
            return ownerAgent ? GadgetRules(ownerAgent, interacting) : Keep();
        }
        default:
            return Keep();
    }
}

void CCursor::Update(bool targetingActive, bool targetingValid) {
    // Before Init has given it a frame, Update does nothing.
    if (!m_frameId)
        return;
    const CursorChoice choice = Choose(targetingActive, targetingValid);
    if (choice.kind == CursorChoice::DEFAULT) {
        FrameSetCursor(m_frameId, 0);
    } else if (choice.kind == CursorChoice::ART) {
        wchar path[FILE_ID_PATH_CHARS] = {};
        // If no path can be made for the art id, the frame keeps the cursor it had.
        if (FileMakeIdPath(choice.art, path))
            FrameSetCursorFile(m_frameId, path, choice.hotX, choice.hotY);
    }
}

}  // namespace Ui::Gameplay
