#include "Game/Ui/Widgets/ToolTip/TtAttribute.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharConst.h"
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

TEST_F(AttributeTipTest, EachAttributeShowsItsEffectsAsNameAndValuePairs) {
    CharClient::CCoreStats* stats = m_character->GetCoreStats();
    for (uint32_t a = 1; a <= 7; ++a)
        ASSERT_TRUE(stats->SetEffectiveAttribute(a, 100 + a));
    ASSERT_TRUE(stats->SetEffectiveLevel(20));
    stats->SetProfessionValue(3);
    const auto value = [](uint32_t v) {
        return std::u16string(
            TextEncodeIdArgs(169173, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, v),
                                      TextParamString(TEXT_PARAM_LITERAL_FIRST, u"#00FF00")}));
    };
    const auto name = [](uint32_t id) { return std::u16string(TextEncodeId(id)); };
    struct Case {
        uint32_t attribute;
        std::vector<std::u16string> texts;  // name, value, name, value...
    };
    // Effects without a derived statistic (169793, 169792) show no number.
    for (const Case& c : {
             Case{1, {name(46935), value(101), name(169793), name(49789), name(49692), value(107)}},
             Case{2, {name(47843), value(ConstCharGetAttributeEffect(102, 20)),
                      name(49690), value(105)}},
             Case{3, {name(47474), value(103), name(169792), name(49789)}},
             Case{4, {name(47309),
                      value(ConstCharGetHealth(3, 20, 104)),
                      name(49691), value(106)}},
         }) {
        SCOPED_TRACE(c.attribute);
        const TtAttributeParam param = {c.attribute, stats};
        const FrameId tip = FrameCreate(parent, 0x30, 0, TtAttributeEffectProc, &param);
        std::vector<std::u16string> texts;
        for (int32_t code = 0; code < 8; ++code) {
            TFArray<wchar> coded;
            if (CtlText::CCtlText* text = CtlText::CCtlText::FromFrameId(FrameGetChild(tip, code)))
                text->GetCodedText(&coded);
            if (coded.Count())
                texts.push_back(coded.Ptr());
        }
        EXPECT_EQ(c.texts, texts);
        FrameDestroy(tip);
    }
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
