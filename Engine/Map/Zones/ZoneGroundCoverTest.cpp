/*
 * Checks how ground-cover needs turn into a built-in entry, a material file and material flags,
 * and that a model lacking its diffuse texture is refused. Each table row goes through
 * ZoneGroundCoverEntry and then asks for the file of the expected entry, so the fallback must have
 * data too.
 */
#include "Engine/Map/Zones/ZoneGroundCover.h"

#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

using namespace NMap;

// The entry follows what the material needs; an entry without shader data
// (normal-mapped ground cover) warns once per choice, naming every need,
// and falls back to entry 0.
TEST(ZoneGroundCover, TheBuiltInEntryFollowsTheNeedsAndFallsBackWithAWarning) {
    // Animated counts 2, near 4 and no alpha 8, so animated with near gives 6 and animated with no
    // alpha gives 10.
    struct Case {
        bool normal, animated, nearMaterial, noAlpha;
        uint32_t entry;
        const char16_t* warning;
    } cases[] = {
        {false, false, false, false, 0, nullptr},
        {false, true, true, false, 6, nullptr},
        {false, true, false, true, 10, nullptr},
        {true, false, false, false, 0, u"Ground cover: bad material usage Normal "},
        {true, true, true, true, 0, u"Ground cover: bad material usage Normal Animation Interaction NoAlpha "},
    };
    for (const Case& c : cases) {
        TestSupport::CLogLines log;
        EXPECT_EQ(ZoneGroundCoverEntry(c.normal, c.animated, c.nearMaterial, c.noAlpha), c.entry);
        EXPECT_FALSE(ZoneGroundCoverMaterialFile(c.entry).empty());
        if (c.warning)
            EXPECT_EQ(log.Count(c.warning, LOG_ERROR), 1u);
        else
            EXPECT_EQ(log.Count(u"bad material usage", LOG_ERROR), 0u);
    }
    // Entries run from 0 to 15, so 16 is the first index outside the table.
    EXPECT_TRUE(ZoneGroundCoverMaterialFile(ZONE_GROUND_COVER_ENTRIES).empty());
    // The opaque entries are their own file.
    EXPECT_NE(ZoneGroundCoverMaterialFile(8), ZoneGroundCoverMaterialFile(0));
    EXPECT_EQ(ZoneGroundCoverMaterialFlags(1, 0x40), 1u | 0x8000u | 0x20000000u);
    // 0x3F sets the bits below 0x40 but not 0x40 itself, so only 0x8000 is added.
    EXPECT_EQ(ZoneGroundCoverMaterialFlags(0, 0x3F), 0x8000u);
}

TEST(ZoneGroundCover, AModelWithoutADiffuseTextureGetsNoMaterial) {
    TestSupport::CLogLines log;
    CIGrTexture* none[ZONE_GROUND_COVER_TEXTURES] = {};
    EXPECT_EQ(ZoneGroundCoverMaterial({none, 0, false, false, 0, nullptr}), nullptr);
    EXPECT_EQ(log.Count(u"without a diffuse texture", LOG_ERROR), 1u);
}
