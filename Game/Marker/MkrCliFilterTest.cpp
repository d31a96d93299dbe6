#include "Game/Marker/MkrCliFilter.h"

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Marker/MarkerClient.h"

#include <gtest/gtest.h>

namespace {

// The content's map types: map 20 has the type the test gives it.
class CMapTypes final : public Content::IContext {
public:
    CMapTypes() { ContentContextSet(this); }
    ~CMapTypes() override { ContentContextSet(nullptr); }
    uint32_t GetMapContentType(uint32_t mapId) override { return mapId == 20 ? type : 13; }
    uint32_t type = 13;
};

// Each profession 1 to 8 has the definition flag that keeps its markers
// away; instance-only definitions show on instance maps only once the
// mission opened them.
TEST(MarkerFilter, ProfessionFlagsAndInstanceOnlyDefinitions) {
    const uint32_t bits[] = {14, 19, 13, 17, 18, 12, 15, 16};
    Content::CMarkerDef def{};
    for (uint32_t profession = 1; profession <= 8; ++profession) {
        def.m_Flags = 1u << bits[profession - 1];
        for (uint32_t other = 0; other <= 9; ++other)
            EXPECT_EQ(other == profession, MarkerIsFiltered(&def, 0, 0, other, 0, nullptr, false))
                << "flag of " << profession << ", profession " << other;
    }
    // No profession, or a monster's: no profession flag excludes it.
    def.m_Flags = 0xFFu << 12;
    for (uint32_t other : {0u, 9u})
        EXPECT_FALSE(MarkerIsFiltered(&def, 0, 0, other, 0, nullptr, false)) << other;
    CMapTypes types;
    Content::CMapDef map{};
    map.m_header.m_contentType = Content::CMapDef::TYPE;
    map.m_DataId = 20;
    def.m_Flags = MARKER_DEF_FLAG_INSTANCE_ONLY;
    const struct {
        uint32_t mapType;
        bool missionFlag, filtered;
    } cases[] = {{4, false, true}, {4, true, false}, {3, false, false}, {5, false, false}};
    for (const auto& c : cases) {
        types.type = c.mapType;
        EXPECT_EQ(c.filtered, MarkerIsFiltered(&def, 0, 0, 1, 0, &map, c.missionFlag)) << c.mapType;
    }
    EXPECT_FALSE(MarkerIsFiltered(&def, 0, 0, 1, 0, nullptr, false));
    EXPECT_FALSE(MarkerIsFiltered(nullptr, 0, 0, 1, 0, &map, false));
}

// Markers of a crafting discipline show to players who practise one the
// definition does not exclude; a definition of a team shows to that side
// only, except for markers of every team's kind.
TEST(MarkerFilter, DisciplinesAndTeamsHideMarkersFromOtherCharacters) {
    Content::CMarkerDef def{};
    def.m_Flags = 1u << 2;  // excludes discipline 0
    const struct {
        uint32_t disciplines;
        bool filtered;
    } disciplineCases[] = {{0, true},
                           {1u << 0, true},
                           {1u << 1, false},
                           {(1u << 0) | (1u << 3), false},
                           {1u << 7, false},  // the last discipline
                           {1u << 8, true}};  // no discipline at all
    for (const auto& c : disciplineCases)
        EXPECT_EQ(c.filtered, MarkerIsFiltered(&def, 0, c.disciplines, 1, 0, nullptr, false)) << c.disciplines;

    Content::CTeamDef team{};
    team.m_header.m_contentType = Content::CTeamDef::TYPE;
    team.m_header.m_uid = 7;
    def.m_Flags = 0;
    def.m_Team = {&team.m_header, 0};
    EXPECT_FALSE(MarkerIsFiltered(&def, 0, 0, 1, 7, nullptr, false));
    EXPECT_TRUE(MarkerIsFiltered(&def, 0, 0, 1, 8, nullptr, false));
    EXPECT_FALSE(MarkerIsFiltered(&def, MarkerCommon::MARKER_TYPE_TEAM_ANY, 0, 1, 8, nullptr, false));
}

}  // namespace
