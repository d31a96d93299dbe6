#include "Game/Marker/MkrCliFilter.h"

#include "Game/Content/ContentDefs.h"

#include <gtest/gtest.h>

namespace {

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
    // No profession, or a monster's: no flag excludes it.
    def.m_Flags = ~0u;
    for (uint32_t other : {0u, 9u})
        EXPECT_FALSE(MarkerIsFiltered(&def, 0, 0, other, 0, nullptr, false)) << other;
    Content::CMapDef map{};
    def.m_Flags = MARKER_DEF_FLAG_INSTANCE_ONLY;
    const struct {
        uint32_t mapType;
        bool missionFlag, filtered;
    } cases[] = {{4, false, true}, {4, true, false}, {3, false, false}, {5, false, false}};
    for (const auto& c : cases) {
        map.m_Type = c.mapType;
        EXPECT_EQ(c.filtered, MarkerIsFiltered(&def, 0, 0, 1, 0, &map, c.missionFlag)) << c.mapType;
    }
    EXPECT_FALSE(MarkerIsFiltered(&def, 0, 0, 1, 0, nullptr, false));
    EXPECT_FALSE(MarkerIsFiltered(nullptr, 0, 0, 1, 0, &map, false));
}

}  // namespace
