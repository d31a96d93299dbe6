/*
 * Turns the use of one agent into at most one action by the controlled character.
 * InteractionUseAgent faces the target, stops unless it is the interaction selection, tries loot,
 * and then requires a controlled order manager before it picks a handler by agent type.
 * UseCharacter and UseGadget rely on those checks, so they use the character, target and order
 * manager without testing them again. A true result means the use was handled, even when a finish
 * or revive already running made a new request needless.
 */
#include "Game/Ui/Services/Interaction/Interaction.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentTypes.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharKennel.h"
#include "Game/Char/CharOrderMgr.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Loot/LootClientContext.h"
#include "Game/Movement/MovementContext.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"

namespace {

// These numbers are compared with the result of GetAttitudeTowardAgent, so they have to keep its
// numbering.
constexpr uint32_t ATTITUDE_FRIENDLY = 0;
constexpr uint32_t ATTITUDE_HOSTILE = 1;
constexpr uint32_t ATTITUDE_INDIFFERENT = 2;
constexpr uint32_t ATTITUDE_NEUTRAL = 3;

constexpr uint32_t GADGET_TYPE_CRAFTING_STATION = 4;

// Opens the target's loot when it holds some and no other loot is open.
bool OpenLoot(Agent::IAgent* target) {
    LootClient::IContext* loot = LootClientContext();
    LootClient::ILootable* lootable = loot ? loot->FindLootableByAgent(target->GetAgentId()) : nullptr;
    // Any open loot blocks this step, even the target's own, and the caller then goes on to an
    // order.
    if (!lootable || !lootable->GetServerState() || loot->GetCurrentLootable())
        return false;
    lootable->Open();
    return true;
}

bool UseCharacter(CharClient::CCharacter* self, Agent::IAgent* target) {
    CharClient::CCharacter* other = CharClientContext()->CharacterFind(target->GetAgentId());
    if (!other) {
        LogPrintf(LOG_ERROR, "Interaction: agent %u has no character", target->GetAgentId());
        return false;
    }
    CharClient::COrderMgr* orders = self->GetOrderMgr();
    const uint32_t attitude = self->GetAttitudeTowardAgent(target);
    // Finishing is tested before reviving, so a downed enemy that is also revivable gets order 6,
    // not 15. Attitudes 0 and 3 fall through to the checks below.
    if (other->IsDowned() && (attitude == ATTITUDE_HOSTILE || attitude == ATTITUDE_INDIFFERENT)) {
        if (!orders->IsFinishing(target))
            orders->RequestTargetOp6(target);
        return true;
    }
    if (!other->IsAlive() && other->IsRevivable() && (attitude == ATTITUDE_FRIENDLY || attitude == ATTITUDE_NEUTRAL)) {
        // A revive already under way needs nothing more. The revive is the
        // order manager's one target order besides tame, finish and interact.
        if (!orders->IsReviving(target))
            orders->RequestTargetOp15(target);
        return true;
    }
    // Whatever neither branch above took ends here, for instance a live enemy or a dead friend
    // that is not revivable, so a target with a character always yields true.
    if (self->CanCharmPet(other))
        orders->RequestTargetOp1(target);
    else
        orders->RequestTargetOp7(target);
    return true;
}

bool UseGadget(CharClient::CCharacter* self, Agent::IAgent* target) {
    GadgetClient::IContext* gadgets = GadgetClientContext();
    GadgetClient::IGadget* gadget = gadgets ? gadgets->GetGadget(target->GetAgentId()) : nullptr;
    if (!gadget) {
        LogPrintf(LOG_ERROR, "Interaction: agent %u has no gadget", target->GetAgentId());
        return false;
    }
    if (gadget->GetType() == GADGET_TYPE_CRAFTING_STATION) {
        // The type number and this conversion are separate virtual calls, so type 4 alone does not
        // prove that a station pointer comes back.
        GadgetClient::IGadgetCraftingStation* station = gadget->AsCraftingStation();
        Ui::CDialogMgr* dialogs = UiGetDialogMgr();
        if (!station || !dialogs) {
            LogPrintf(LOG_ERROR, "Interaction: crafting station %u cannot open", target->GetAgentId());
            return false;
        }
        dialogs->OpenCrafting(station->GetCraftingStationType());
        return true;
    }
    CharClient::COrderMgr* orders = self->GetOrderMgr();
    const CharClient::CKennel* kennel = self->GetKennel();
    // The request for the kennel's own agent names no target; a character without a kennel takes
    // the ordinary targeted order.
    if (kennel && kennel->OwnsAgent(target->GetAgentId()))
        orders->RequestOp2();
    else
        orders->RequestTargetOp7(target);
    return true;
}

}  // namespace

bool InteractionUseAgent(Agent::IAgent* target) {
    ASSERTMSG(target, "targetAgent");
    CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* self = chars ? chars->GetControlledCharacter() : nullptr;
    if (!target || !self)
        return false;
    // Facing happens before the selection test, so a false result does not mean that the character
    // stayed still.
    if (Movement::IContext* movement = MovementContext())
        movement->FaceAgent(target);
    AgentSelection::IAgentSelection* selection = AgentSelectionContext();
    if (!selection || target != selection->GetInteractionSelection())
        return false;
    // Loot needs no order, so it can open even when the order manager check below would refuse.
    if (OpenLoot(target))
        return true;
    // Orders go only through a controlled character's order manager.
    CharClient::COrderMgr* orders = self->GetOrderMgr();
    if (!orders || !orders->IsControlled()) {
        LogPrintf(LOG_ERROR, "Interaction: the controlled character takes no orders");
        return false;
    }
    switch (target->GetAgentType()) {
        case AGENT_TYPE_CHAR:
            return UseCharacter(self, target);
        case AGENT_TYPE_GADGET:
            return UseGadget(self, target);
        // Refused without a log line, unlike the unknown types in the default case.
        case AGENT_TYPE_GADGET_ATTACK_TARGET:
            return false;
        case AGENT_TYPE_ITEM:
            orders->Pickup(target);
            return true;
        default:
            LogPrintf(LOG_ERROR, "Interaction: agent %u has type %u", target->GetAgentId(),
                      static_cast<unsigned>(target->GetAgentType()));
            return false;
    }
}
