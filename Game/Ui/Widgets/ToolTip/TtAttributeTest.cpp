#include "Game/Ui/Widgets/ToolTip/TtAttribute.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Ui::ToolTip;

TEST(AttributeEffects, EachAttributeListsItsEffectsAndTheRestNone) {
    struct Case {
        uint32_t attribute;
        std::vector<uint32_t> effects;
    };
    for (const Case& c : {Case{1, {0, 1, 2}}, Case{2, {3, 4}}, Case{3, {5, 6}}, Case{4, {7, 8}}, Case{0, {}},
                          Case{5, {}}, Case{7, {}}, Case{1000, {}}}) {
        std::vector<uint32_t> effects;
        for (const uint32_t* e = TtAttributeEffects(c.attribute); *e != ATTRIBUTE_EFFECT_NONE; ++e)
            effects.push_back(*e);
        EXPECT_EQ(c.effects, effects) << c.attribute;
    }
    EXPECT_EQ(47843u, TtAttributeEffectName(3));
    EXPECT_EQ(49690u, TtAttributeEffectName(4));
    EXPECT_EQ(0u, TtAttributeEffectName(9));
}

class AttributeTipTest : public DlgTest::CInventoryFixture {};

TEST_F(AttributeTipTest, PrecisionShowsTwoEffectsWithNameAndValue) {
    const TtAttributeParam param = {2, m_character->GetCoreStats()};
    const FrameId tip = FrameCreate(parent, 0x30, 0, TtAttributeEffectProc, &param);
    std::vector<int32_t> codes;
    for (int32_t code = 0; code < 8; ++code)
        if (FrameGetChild(tip, code))
            codes.push_back(code);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3}), codes);
    FrameDestroy(tip);
}

TEST_F(AttributeTipTest, AttributesWithoutATableEntryBuildNothing) {
    for (uint32_t attribute : {0u, 6u, 9u}) {
        const TtAttributeParam param = {attribute, m_character->GetCoreStats()};
        const FrameId effects = FrameCreate(parent, 0x30, 0, TtAttributeEffectProc, &param);
        EXPECT_EQ(0u, FrameGetChild(effects, 0)) << attribute;
        FrameDestroy(effects);
    }
    const TtAttributeParam none = {0, m_character->GetCoreStats()};
    const FrameId tip = FrameCreate(parent, 0x30, 0, TtAttributeProc, &none);
    EXPECT_EQ(0u, FrameGetChild(tip, 0));
    EXPECT_TRUE(m_log.Has("No valid case for switch variable 'attribute'"));
    FrameDestroy(tip);
    const TtAttributeParam power = {1, m_character->GetCoreStats()};
    const FrameId shown = FrameCreate(parent, 0x30, 0, TtAttributeProc, &power);
    EXPECT_NE(0u, FrameGetChild(shown, 2));
    FrameDestroy(shown);
}

}  // namespace
