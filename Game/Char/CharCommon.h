#pragma once
// Small rules about characters that the character, its inventory, its
// kennel and the skill palettes share.

#include "Core/Basics/Types.h"

namespace Content {
class IContentDef;
}

// Water state groups.
constexpr uint32_t CHAR_STATE_GROUP_LAND = 0;
constexpr uint32_t CHAR_STATE_GROUP_UNDERWATER = 1;
constexpr uint32_t CHAR_STATE_GROUP_SURFACE = 2;

// The default tool slots of the gathering types.
constexpr uint32_t CHAR_EQUIP_SLOT_GATHER_FORAGING_DEFAULT = 37;
constexpr uint32_t CHAR_EQUIP_SLOT_GATHER_LOGGING_DEFAULT = 38;
constexpr uint32_t CHAR_EQUIP_SLOT_GATHER_MINING_DEFAULT = 39;

// The water state group of an engine agent state: 0..2 on land, 5..6 under
// water, 7..8 at the surface, 3..4 (in the air) keep the previous group.
// The state comes from the agent's movement: one outside 0..8 answers false
// for the caller to log.
bool CharAgentStateGroup(uint32_t agentState, uint32_t previousGroup, uint32_t* group);
bool CharStateGroupIsInWater(uint32_t group);
bool CharStateGroupIsUnderwater(uint32_t group);

// The first companion definition, in content order, of the species; null
// when no companion names it.
const Content::IContentDef* CharGetCompanionForSpecies(const Content::IContentDef* speciesDef);

// The default tool slot of gathering types 0 to 2.
uint32_t CharGatherTypeToDefaultEquipSlot(uint32_t gatherType);
// The partner of a pet slot: 0 and 1, 2 and 3.
uint32_t CharDederaPetPartnerSlot(uint32_t equipSlot);
