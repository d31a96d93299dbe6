/*
 * Checks character helpers from three areas: how an agent state picks a state group, two slot
 * tables, and the search for a companion by its species. The state test feeds the group it gets
 * back in as the previous group, so the order of its calls is part of what it checks. The
 * companion test puts a fake content context into the global place the search reads from, and
 * takes it out again before the fake goes away.
 */
#include "Game/Char/CharCommon.h"

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

TEST(CharCommonTest, TheGroupOfTheSurfaceSurvivesAJumpUntilLanding) {
    uint32_t group = CHAR_STATE_GROUP_LAND;
    // State 7 turns the land group into the surface group; 4 and 3 then get surface as their
    // previous group and must keep it.
    const uint32_t states[] = {7, 4, 3};
    for (uint32_t state : states) {
        ASSERT_TRUE(CharAgentStateGroup(state, group, &group));
        EXPECT_EQ(CHAR_STATE_GROUP_SURFACE, group) << state;
    }
    ASSERT_TRUE(CharAgentStateGroup(1, group, &group));
    EXPECT_EQ(CHAR_STATE_GROUP_LAND, group);
    // State 3 gave surface in the loop above, so its answer depends on the group passed in.
    ASSERT_TRUE(CharAgentStateGroup(3, CHAR_STATE_GROUP_LAND, &group));  // made while falling
    EXPECT_EQ(CHAR_STATE_GROUP_LAND, group);

    EXPECT_FALSE(CharStateGroupIsInWater(CHAR_STATE_GROUP_LAND));
    EXPECT_TRUE(CharStateGroupIsInWater(CHAR_STATE_GROUP_UNDERWATER));
    EXPECT_TRUE(CharStateGroupIsInWater(CHAR_STATE_GROUP_SURFACE));
    EXPECT_FALSE(CharStateGroupIsUnderwater(CHAR_STATE_GROUP_LAND));
    EXPECT_TRUE(CharStateGroupIsUnderwater(CHAR_STATE_GROUP_UNDERWATER));
    EXPECT_FALSE(CharStateGroupIsUnderwater(CHAR_STATE_GROUP_SURFACE));
}

TEST(CharCommonTest, SlotTables) {
    EXPECT_EQ(37u, CharGatherTypeToDefaultEquipSlot(0));
    EXPECT_EQ(38u, CharGatherTypeToDefaultEquipSlot(1));
    EXPECT_EQ(39u, CharGatherTypeToDefaultEquipSlot(2));
    const uint32_t partners[] = {1, 0, 3, 2};
    for (uint32_t slot = 0; slot < 4; ++slot)
        EXPECT_EQ(partners[slot], CharDederaPetPartnerSlot(slot)) << slot;
}

// Companions in content order, and one definition of another type.
class CFakeContent final : public Content::IContext {
public:
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        // The iterator is the index of the next definition and advances on a hit. The stored
        // content type is not looked at, so the search itself has to pass over the foreign
        // definition.
        if (type != Content::CCompanionDef::TYPE || *iterator >= defs.size())
            return nullptr;
        return &defs[(*iterator)++].m_header;
    }
    void Add(uint32_t contentType, const Content::IContentDef* species) {
        Content::CCompanionDef& def = defs.emplace_back();
        def.m_header.m_contentType = contentType;
        def.m_Species.ptr = species;
    }
    // A deque keeps its elements in place when it grows at the end, so header addresses stay good.
    std::deque<Content::CCompanionDef> defs;
};

TEST(CharCommonTest, TheFirstCompanionOfTheSpeciesInContentOrderIsTaken) {
    Content::IContentDef wolf{}, bear{}, fox{};
    CFakeContent content;
    content.Add(Content::CCompanionDef::TYPE + 1, &wolf);  // not a companion
    content.Add(Content::CCompanionDef::TYPE, &bear);
    content.Add(Content::CCompanionDef::TYPE, &wolf);
    content.Add(Content::CCompanionDef::TYPE, &wolf);
    ContentContextSet(&content);
    // Index 0 has the wolf but another type, and index 3 is a later duplicate, so index 2 must
    // win.
    EXPECT_EQ(&content.defs[2].m_header, CharGetCompanionForSpecies(&wolf));
    EXPECT_EQ(&content.defs[1].m_header, CharGetCompanionForSpecies(&bear));
    EXPECT_EQ(nullptr, CharGetCompanionForSpecies(&fox));
    ContentContextSet(nullptr);
}

}  // namespace
