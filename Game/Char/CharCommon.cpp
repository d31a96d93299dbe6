/*
 * Answers small questions about characters by fixed switches, apart from the companion lookup,
 * which walks the content definitions. The functions keep no state, so a caller that tracks an
 * agent's water state must hold the previous group and pass it in.
 */
#include "Game/Char/CharCommon.h"

#include "Core/Platform/Common/Error.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

// With previous group 1, state 4 gives 1 again, while state 7 gives 2 whatever came before. On
// false, *group is left unwritten.
bool CharAgentStateGroup(uint32_t agentState, uint32_t previousGroup, uint32_t* group) {
    switch (agentState) {
        case 0:
        case 1:
        case 2:
            *group = CHAR_STATE_GROUP_LAND;
            return true;
        case 3:
        case 4:
            *group = previousGroup;
            return true;
        case 5:
        case 6:
            *group = CHAR_STATE_GROUP_UNDERWATER;
            return true;
        case 7:
        case 8:
            *group = CHAR_STATE_GROUP_SURFACE;
            return true;
        default:
            return false;
    }
}

// The surface counts as in water but not as underwater.
bool CharStateGroupIsInWater(uint32_t group) {
    return group == CHAR_STATE_GROUP_UNDERWATER || group == CHAR_STATE_GROUP_SURFACE;
}

bool CharStateGroupIsUnderwater(uint32_t group) {
    return group == CHAR_STATE_GROUP_UNDERWATER;
}

const Content::IContentDef* CharGetCompanionForSpecies(const Content::IContentDef* speciesDef) {
    ASSERT(speciesDef);
    uint32_t iterator = 0;
    while (const Content::IContentDef* def = ContentContext()->Iterate(Content::CCompanionDef::TYPE, &iterator)) {
        // Species are matched by pointer, so speciesDef must be the same object the companion
        // refers to. A definition that fails the cast is skipped.
        const auto* companion = Content::ContentDefCast<Content::CCompanionDef>(def);
        if (companion && companion->GetSpecies() == speciesDef)
            return def;
    }
    return nullptr;
}

uint32_t CharGatherTypeToDefaultEquipSlot(uint32_t gatherType) {
    switch (gatherType) {
        case 0:
            return CHAR_EQUIP_SLOT_GATHER_FORAGING_DEFAULT;
        case 1:
            return CHAR_EQUIP_SLOT_GATHER_LOGGING_DEFAULT;
        case 2:
            return CHAR_EQUIP_SLOT_GATHER_MINING_DEFAULT;
        default:
            ASSERTMSG(false, "No valid case for switch variable 'gatherType'");
            return 0;
    }
}

// Swaps within a pair, so applying it twice returns the starting slot: 2 gives 3, and 3 gives 2.
uint32_t CharDederaPetPartnerSlot(uint32_t equipSlot) {
    switch (equipSlot) {
        case 0:
            return 1;
        case 1:
            return 0;
        case 2:
            return 3;
        case 3:
            return 2;
        default:
            ASSERTMSG(false, "No valid case for switch variable 'equipSlot'");
            return 0;
    }
}
