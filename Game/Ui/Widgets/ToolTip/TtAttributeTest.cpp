/*
 * Checks the attribute tooltips from the effect table up to the placed frames. Most tests fill in
 * the character's core stats, create a tooltip from a record and compare the coded text of its
 * children, found by child code, with text encoded in the test. Bad records are expected to leave
 * a tooltip without children and an entry in the log. The last test also runs a layout pass and
 * compares positions and native size.
 */
#include "Game/Ui/Widgets/ToolTip/TtAttribute.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrText.h"
#include "Tests/Support/FloatNear.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace Ui::ToolTip;

TEST(AttributeEffects, EachAttributeListsItsEffectsAndTheRestNone) {
    struct Case {
        uint32_t attribute;
        std::vector<uint32_t> effects;
    };
    // Attribute 0 has a row that is empty, while 5, 7 and 1000 lie past the table. They must still
    // give a list with an end mark, or the loop below would run on.
    for (const Case& c : {Case{1, {0, 1, 2}}, Case{2, {3, 4}}, Case{3, {5, 6}}, Case{4, {7, 8}}, Case{0, {}},
                          Case{5, {}}, Case{7, {}}, Case{1000, {}}}) {
        std::vector<uint32_t> effects;
        for (const uint32_t* e = TtAttributeEffects(c.attribute); *e != ATTRIBUTE_EFFECT_NONE; ++e)
            effects.push_back(*e);
        EXPECT_EQ(c.effects, effects) << c.attribute;
    }
    // Effects 3 and 4 are the fourth and fifth names. 9 is the end mark, the first number without
    // a name, and gives 0.
    EXPECT_EQ(47843u, TtAttributeEffectName(3));
    EXPECT_EQ(49690u, TtAttributeEffectName(4));
    EXPECT_EQ(0u, TtAttributeEffectName(9));
}

class AttributeTipTest : public DlgTest::CInventoryFixture {};

TEST_F(AttributeTipTest, PrecisionShowsTwoEffectsWithNameAndValue) {
    const TtAttributeParam param = {2, m_character->GetCoreStats()};
    const FrameId tip = FrameCreate(parent, 0x30, 0, TtAttributeEffectProc, &param);
    std::vector<int32_t> codes;
    // Looks further than the four expected codes so that an extra child would be noticed. The
    // longest list has three effects and so uses codes 0 to 5.
    for (int32_t code = 0; code < 8; ++code)
        if (FrameGetChild(tip, code))
            codes.push_back(code);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3}), codes);
    FrameDestroy(tip);
}

TEST_F(AttributeTipTest, EachAttributeShowsItsEffectsAsNameAndValuePairs) {
    CharClient::CCoreStats* stats = m_character->GetCoreStats();
    // Gives each attribute its own value, 101 to 107, so an effect that reads the wrong attribute
    // shows a wrong number.
    for (uint32_t a = 1; a <= 7; ++a)
        ASSERT_TRUE(stats->SetEffectiveAttribute(a, 100 + a));
    ASSERT_TRUE(stats->SetEffectiveLevel(20));
    stats->SetProfessionValue(3);
    // Holds the coded text as a string, so the comparison is by content and not by pointer.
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
             // Power lists effects 0, 1 and 2: its own value 101, the replacement text for the
             // effect without a number, and 107, which is attribute 7 and not Power.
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
        // A code without a text child leaves coded empty and adds nothing, so texts ends up
        // holding just the lines that exist, in code order.
        for (int32_t code = 0; code < 8; ++code) {
            TFArray<wchar> coded;
            if (CtlText::CCtlText* text = CtlText::CCtlText::FromFrameId(FrameGetChild(tip, code))) {
                text->GetCodedText(&coded);
                int32_t style = -1;
                text->GetTextStyle(&style);
                // Even codes are names in style 22. Odd codes are values, made without a style,
                // and read as -1.
                EXPECT_EQ(code % 2 ? -1 : 22, style) << code;
            }
            if (coded.Count())
                texts.push_back(coded.Ptr());
        }
        EXPECT_EQ(c.texts, texts);
        // Stacked in the order made: each name over its value.
        std::vector<int32_t> made;
        for (FrameId child = FrameGetRelative(tip, FRAME_REL_FIRST_CREATED, 0); child;
             child = FrameGetRelative(tip, FRAME_REL_NEXT_CREATED, child))
            made.push_back(FrameGetChildCode(child));
        // Creation order decides the stacking, so the child made at position i must carry code i.
        // The counts are compared first, as a missing child would otherwise go unnoticed in the
        // loop.
        ASSERT_EQ(c.texts.size(), made.size());
        for (size_t i = 0; i < made.size(); ++i)
            EXPECT_EQ(static_cast<int32_t>(i), made[i]);
        FrameDestroy(tip);
    }
}

TEST_F(AttributeTipTest, AttributesWithoutATableEntryBuildNothing) {
    // Three different ways to have no effects: 0 has an empty row, 6 is a real attribute past the
    // table, and 9 is no attribute at all.
    for (uint32_t attribute : {0u, 6u, 9u}) {
        const TtAttributeParam param = {attribute, m_character->GetCoreStats()};
        const FrameId effects = FrameCreate(parent, 0x30, 0, TtAttributeEffectProc, &param);
        // Code 0 is the first child either tooltip makes, so its absence means that nothing was
        // built.
        EXPECT_EQ(0u, FrameGetChild(effects, 0)) << attribute;
        FrameDestroy(effects);
    }
    EXPECT_TRUE(m_log.Has("No valid case for switch variable 'attribute'"));
    const TtAttributeParam none = {0, m_character->GetCoreStats()};
    const FrameId tip = FrameCreate(parent, 0x30, 0, TtAttributeProc, &none);
    EXPECT_EQ(0u, FrameGetChild(tip, 0));
    EXPECT_TRUE(m_log.Has("No valid case for switch variable 'attribute'"));
    FrameDestroy(tip);
    // The counterpart with a valid attribute: code 2 is the last line made, so finding it shows
    // that Create ran to its end.
    const TtAttributeParam power = {1, m_character->GetCoreStats()};
    const FrameId shown = FrameCreate(parent, 0x30, 0, TtAttributeProc, &power);
    EXPECT_NE(0u, FrameGetChild(shown, 2));
    FrameDestroy(shown);
}

TEST_F(AttributeTipTest, EachAttributeIsDescribedByItsOwnText) {
    // Indexed by attribute like the table in the code, with 0 unused. The ids are written out
    // again here, so a shifted or changed table entry fails the test.
    const uint32_t descriptions[] = {0, 47784, 48891, 48026, 47022, 49697, 49698, 49696};
    for (uint32_t a = 1; a <= 7; ++a) {
        const TtAttributeParam param = {a, m_character->GetCoreStats()};
        const FrameId tip = FrameCreate(parent, 0x30, 0, TtAttributeProc, &param);
        TFArray<wchar> name, description;
        CtlText::CCtlText* nameText = CtlText::CCtlText::FromFrameId(FrameGetChild(tip, 0));
        CtlText::CCtlText* descriptionText = CtlText::CCtlText::FromFrameId(FrameGetChild(tip, 1));
        // Stops at a missing child, because the lines below use both pointers.
        ASSERT_NE(nullptr, nameText) << a;
        ASSERT_NE(nullptr, descriptionText) << a;
        nameText->GetCodedText(&name);
        descriptionText->GetCodedText(&description);
        EXPECT_EQ(std::u16string(ConstCharAttributeGetText(a)), CtlTest::Str(name)) << a;
        EXPECT_EQ(std::u16string(TextEncodeId(descriptions[a])), CtlTest::Str(description)) << a;
        FrameDestroy(tip);
    }
}

TEST_F(AttributeTipTest, ARecordWithoutCoreStatsBuildsNothing) {
    // Attribute 1 is valid for both tooltips, so the missing core stats are the only reason left
    // to refuse the record.
    const TtAttributeParam param = {1, nullptr};
    for (FrameProc proc : {TtAttributeProc, TtAttributeEffectProc}) {
        const FrameId tip = FrameCreate(parent, 0x30, 0, proc, &param);
        EXPECT_EQ(0u, FrameGetChild(tip, 0));
        FrameDestroy(tip);
    }
    EXPECT_TRUE(m_log.Has("msg.createParam != NULL"));
}

// Rects relative to the tooltip's bottom-left; y grows upward. The texts
// do not decode here, so only the gap after the name has height.
TEST_F(AttributeTipTest, AttributeTipStacksNameDescriptionAndValueWithHalfALineAfterTheName) {
    FrameTextStyleSet(21, 0, 0, {1, 0}, 0xFFFFFFFF);  // 20 a line: the gap after the name is 10
    FrameTextStyleSet(22, 0, 0, {1, 0}, 0xFFFFFFFF);
    CharClient::CCoreStats* stats = m_character->GetCoreStats();
    // The two numbers differ so that a swap would show: 7 earned has to come first in the value
    // line, 40 second.
    ASSERT_TRUE(stats->SetAttribute(3, 40));
    ASSERT_TRUE(stats->SetEarnedAttribute(3, 7));
    const TtAttributeParam param = {3, stats};
    const FrameId tip = FrameCreate(parent, 0x30, 0, TtAttributeProc, &param);
    struct Child {
        std::u16string text;
        int32_t style;
    };
    const std::u16string value = TextEncodeIdArgs(
        46585, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 7), TextParamNumber(TEXT_PARAM_NUMERIC_FIRST + 1, 40),
                TextParamString(TEXT_PARAM_LITERAL_FIRST, u"#00FF00")});
    // In code order: name, description, value. The value is created without a style, hence -1.
    const Child expected[] = {{ConstCharAttributeGetText(3), 21}, {TextEncodeId(48026), 22}, {value, -1}};
    for (int32_t code = 0; code < 3; ++code) {
        SCOPED_TRACE(code);
        CtlText::CCtlText* text = CtlText::CCtlText::FromFrameId(FrameGetChild(tip, code));
        ASSERT_NE(nullptr, text);
        TFArray<wchar> coded;
        text->GetCodedText(&coded);
        int32_t style = -1;
        text->GetTextStyle(&style);
        EXPECT_EQ(expected[code].text, CtlTest::Str(coded));
        EXPECT_EQ(expected[code].style, style);
    }

    FrameSetPlacement(tip, {0.0f, 0.0f}, {400.0f, 300.0f});
    // Runs a frame so that the new placement is laid out before the rects are read.
    Frame();
    const RectF self = FrameGetRect(tip);
    RectF r[3];
    float widest = 0.0f, heights = 0.0f;
    for (int32_t code = 0; code < 3; ++code) {
        const RectF a = FrameGetRect(FrameGetChild(tip, code));
        // Subtracts the tooltip's own corner, so the checks below do not depend on where it sits
        // on screen.
        r[code] = {a.x0 - self.x0, a.y0 - self.y0, a.x1 - self.x0, a.y1 - self.y0};
        const Vec2 size = FrameGetNativeSize(FrameGetChild(tip, code));
        widest = std::max(widest, size.x);
        heights += size.y;
        EXPECT_FLOAT_NEAR(0.0f, r[code].x0) << code;
    }
    // y grows upward, so the name's top edge is at the full height of 300. With a name of no
    // height the description starts at 290, and the value follows it without a gap.
    EXPECT_FLOAT_NEAR(300.0f, r[0].y1);
    EXPECT_FLOAT_NEAR(r[0].y0 - 10.0f, r[1].y1);
    EXPECT_FLOAT_NEAR(r[1].y0, r[2].y1);
    const Vec2 native = FrameGetNativeSize(tip);
    // Native size must agree with the layout: the widest child across, and all heights plus the
    // same gap of 10 down.
    EXPECT_FLOAT_NEAR(widest, native.x);
    EXPECT_FLOAT_NEAR(heights + 10.0f, native.y);
    FrameDestroy(tip);
    // The styles are set by number and not on the tooltip, so destroying it does not undo them.
    // Setting them back keeps the line height of 20 out of later tests.
    for (uint32_t style : {21u, 22u})
        FrameTextStyleSet(style, 0, 0, {0, 0}, 0xFFFFFFFF);
}

}  // namespace
