/*
 * Exercises the skill description's pure calculations first (fact formulas, strike damage, costs,
 * palette weapon types, buff modifier texts), then drives real frames to see the same numbers turn
 * into text and icons. The small makers at the top build typed content values and the coded
 * strings expected back. The content records are assembled by hand and linked by pointers into
 * their own members, so a test changes fields in place and calls again. The frame tests run in a
 * fixture that supplies the parent frame.
 */
#include "Game/Ui/Widgets/SkillDescription/SdBuffModifier.h"
#include "Game/Ui/Widgets/SkillDescription/SdFact.h"
#include "Game/Ui/Widgets/SkillDescription/SkillDescription.h"

#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentTypes.h"
#include "Game/Content/ContentValue.h"
#include "Game/Content/ConstTables.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Services/File3/FileArchive.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Ui;
using Ui::SkillDescription::CharacterStats;
using Ui::SkillDescription::CharacterStatsFresh;
using Ui::SkillDescription::SkillCosts;
using Ui::SkillDescription::SkillCostsOf;

Content::ParamValue U(uint32_t v) {
    return ContentVariantMakeU32(Content::CONTENT_TYPE_INTEGER, v);
}
Content::ParamValue F(float v) {
    return ContentVariantMakeFloat(Content::CONTENT_TYPE_NUMBER, v);
}
Content::ParamValue Attr(uint32_t a) {
    return ContentVariantMakeU32(Content::CONTENT_TYPE_ENUM, a);
}
// Packs a value into a zeroed parameter by copying its bytes, so T must be trivially copyable and
// no larger than the value buffer. The type tag has to match the bytes, since it is the only
// record of what was stored.
template <typename T>
Content::ParamValue Raw(uint32_t type, const T& value) {
    Content::ParamValue v = {};
    v.type = type;
    std::memcpy(v.value, &value, sizeof(T));
    return v;
}
// A value that refers to a script parameter instead of holding a number. Only the name's pointer
// is copied, so the string must outlive the value; the literals used here do.
Content::ParamValue Variable(const wchar* name, uint32_t key) {
    return Raw(Content::CONTENT_TYPE_VARIABLE, Content::NameKey{name, key});
}

// Null becomes an empty string, so a missing text shows up as a failed comparison instead of a
// string built from a null pointer.
std::u16string Coded(const wchar* text) {
    return text ? std::u16string(text) : std::u16string();
}
std::u16string Number(uint32_t templateId, uint32_t n) {
    return TextEncodeIdArgs(templateId, {TextParamNumber(1, n)});
}
// Both arguments are already coded texts; they are nested as string parameters 13 and 14 of the
// template that joins a name and its value.
std::u16string Fact(const std::u16string& name, const std::u16string& value) {
    return TextEncodeIdArgs(47494, {TextParamString(13, name.c_str()), TextParamString(14, value.c_str())});
}
std::u16string IdPath(uint32_t id) {
    wchar path[FILE_ID_PATH_CHARS] = {};
    return FileMakeIdPath(id, path) ? std::u16string(path) : std::u16string();
}

TEST(SkillFactFormulas, ValuesFollowTheirFormulas) {
    // 2 x (100 + floor(0.5 x 201)).
    EXPECT_EQ(400, SkillHealthAdjust(100, 0.5f, 201, 2));
    // The hit count multiplies the whole sum, so zero hits give 0 and are not treated as one hit.
    EXPECT_EQ(0, SkillHealthAdjust(100, 0.5f, 201, 0));
    // base + factor x attribute + level factor x level^exponent, rounded.
    EXPECT_EQ(100 + 50 + 40, SkillAdjustByAttributeAndLevel(100, 0.25f, 200, 10.0f, 4, 1.0f));
    // The exponent applies to the level alone: 2 x 4^2 = 32, where (2 x 4)^2 would give 64.
    EXPECT_EQ(10 + 32, SkillAdjustByAttributeAndLevel(10, 0.0f, 0, 2.0f, 4, 2.0f));
    // A buff of 3 stacks over 10 s pulsing every 2 s applies 5 times.
    EXPECT_EQ(5 * 3 * 7, SkillBuffFactValue(7, 3, 1.0f, 10000, 2));
    // Without a pulse interval, or without a duration as in the next check, the buff counts as
    // applied once: 3 x 7 = 21.
    EXPECT_EQ(3 * 7, SkillBuffFactValue(7, 3, 1.0f, 10000, 0));
    EXPECT_EQ(3 * 7, SkillBuffFactValue(7, 3, 1.0f, 0, 2));
    // round(21 x 0.5) is 10: ties go to even.
    EXPECT_EQ(5 * 10, SkillBuffFactValue(7, 3, 0.5f, 10000, 2));
}

TEST(SkillFactFormulas, StrikeIsAtLeastOneAndSafeForAnyLevel) {
    // Damage below 1 counts as 1 per hit.
    EXPECT_EQ(3u, SkillStrikeValue(1.0f, 0.0f, 100, 10.0f, 50, 10, 3));
    // The expected value is computed from the same tables the formula uses, so the test holds for
    // whatever rows they contain. The assertion below guards the division.
    const double sum = ConstTableGetMonsterDefense(20) + ConstTableGetMonsterAttribute(20);
    ASSERT_GT(sum, 0.0);
    const double x = 2.0 * 1.5 * (1000.0 / sum) * (200.0 + 50.0);
    // Each hit is rounded before the hit count multiplies it: at 10.4 per hit, two hits give 20
    // and not 21.
    EXPECT_EQ(static_cast<uint32_t>(x + 0.5) * 2u, SkillStrikeValue(2.0f, 1.5f, 200, 50.0f, 1000, 20, 2));
    // Levels past the table read its last row.
    EXPECT_EQ(SkillStrikeValue(2.0f, 1.5f, 200, 50.0f, 100000, 100, 1),
              SkillStrikeValue(2.0f, 1.5f, 200, 50.0f, 100000, 5000, 1));
}

// An ability whose first tier has a description with the given facts, and
// a script with one parameter.
struct CAbility {
    // The records point at members of this same object, so it must stay where it was built: a copy
    // would still point into the original. Area type 10 and interaction type 7 are chosen because
    // they add no fact lines of their own.
    CAbility() {
        abilityRecord.name = u"SkillAbility";
        ability.m_record = &abilityRecord;
        skill.m_header.m_contentType = Content::CSkillDef::TYPE;
        skill.m_TypePart = &ability;
        skill.m_Type = 0;
        skill.m_AreaType = 10;
        skill.m_InteractType = 7;
        tier.m_Description = &description;
        tierPtr = &tier;
        ability.m_Tier = {&tierPtr, 1};
        param.m_Key = {u"Damage", 77};
        param.m_Value = U(250);
        paramPtr = &param;
        script.m_Param = {&paramPtr, 1};
        ability.m_Script = &script;
    }
    // The vector is kept as a member because the description only views its array; a new call
    // replaces the previous list.
    void SetFacts(std::vector<const Content::CSkillDescriptionFact*> list) {
        facts = std::move(list);
        description.m_Fact = {facts.data(), static_cast<uint32_t>(facts.size())};
    }
    Content::TypeRecord abilityRecord = {};
    Content::CSkillAbility ability = {};
    Content::CSkillDef skill = {};
    Content::SkillAbilityTierRecord tier = {};
    const Content::SkillAbilityTierRecord* tierPtr = nullptr;
    Content::CSkillDescription description = {};
    std::vector<const Content::CSkillDescriptionFact*> facts;
    Content::CParamValue param = {};
    const Content::CParamValue* paramPtr = nullptr;
    Content::CScript script = {};
};

// A fact worth 2 x (100 + floor(0.5 x attribute 3)), which makes 400 at attribute 201. Like the
// ability above, it points into itself and must not be copied.
struct CHealthFact {
    CHealthFact() {
        record.name = u"SkillDescriptionFactDataHealthAdjust";
        data.m_record = &record;
        fact.m_TypePart = &data;
        fact.m_Type = 4;
        data.m_BaseValue = U(100);
        data.m_BonusAttributeValue = Attr(3);
        data.m_BonusMultiplierValue = F(0.5f);
        data.m_HitCountValue = U(2);
    }
    Content::TypeRecord record = {};
    Content::CSkillDescriptionFactDataHealthAdjust data = {};
    Content::CSkillDescriptionFact fact = {};
};

// Slot 3 is the attribute the health fact scales with. The maximum endurance of 100 makes a cost
// fraction read directly as a percentage.
CharacterStats Stats(uint32_t attribute3, uint32_t level = 10) {
    CharacterStats stats = CharacterStatsFresh();
    stats.values[3] = attribute3;
    stats.values[SkillDescription::STATS_LEVEL] = level;
    stats.values[SkillDescription::STATS_ENDURANCE] = 100;
    return stats;
}

TEST(SkillFactValue, ScriptParametersMatchByKeyAndNameInAnyCase) {
    CAbility a;
    CHealthFact h;
    h.data.m_BaseValue = Variable(u"dAMAGE", 77);
    const SkillFactNumber number = SkillFactValueOf(&a.skill, &h.fact, Stats(201));
    // The parameter supplies 250 as the base and the attribute adds floor(100.5) = 100, so two
    // hits make 700.
    EXPECT_EQ(2 * (250 + 100), number.value);
    EXPECT_EQ(49415u, number.positive);
    EXPECT_EQ(47840u, number.negative);
    // Another key names no parameter: logged, and the value reads 0.
    TestSupport::CLogLines log;
    h.data.m_BaseValue = Variable(u"Damage", 78);
    EXPECT_EQ(2 * 100, SkillFactValueOf(&a.skill, &h.fact, Stats(201)).value);
    EXPECT_TRUE(log.Has("scriptParamValue"));
}

TEST(SkillCosts, IconsShowOnlyWhatTheAbilityCosts) {
    CAbility a;
    CharacterStats stats = Stats(0);
    // Under a second shows as 0 whole seconds, yet the icon stays: whether it shows depends on the
    // raw time, not on the displayed number.
    a.ability.m_RechargeTime = 999;
    a.ability.m_CostEndurance = 0.333f;
    SkillCosts costs = SkillCostsOf(&a.skill, stats);
    ASSERT_TRUE(costs.hasRecharge);
    EXPECT_EQ(0u, costs.recharge);
    ASSERT_TRUE(costs.hasEndurance);
    // 0.333 of 100 endurance is 33.3, and the cost is rounded up.
    EXPECT_EQ(34u, costs.endurance);
    a.ability.m_RechargeTime = 0;
    EXPECT_FALSE(SkillCostsOf(&a.skill, stats).hasRecharge);
    // The resource cost shows for profession 5 only.
    a.ability.m_CostResourceMeter = 3;
    // A fresh snapshot has profession 10, so the resource stays hidden although the ability has a
    // cost.
    EXPECT_FALSE(SkillCostsOf(&a.skill, stats).hasResource);
    stats.values[SkillDescription::STATS_PROFESSION] = 5;
    costs = SkillCostsOf(&a.skill, stats);
    ASSERT_TRUE(costs.hasResource);
    EXPECT_EQ(3u, costs.resource);
    stats.values[SkillDescription::STATS_PROFESSION] = 4;
    EXPECT_FALSE(SkillCostsOf(&a.skill, stats).hasResource);
    // A buff skill has no costs.
    a.skill.m_Type = 1;
    // The ability and its endurance cost are still attached, so only the changed skill type can be
    // hiding them.
    costs = SkillCostsOf(&a.skill, stats);
    EXPECT_FALSE(costs.hasEndurance || costs.hasResource || costs.hasRecharge);
}

// Skill palettes that reference a skill.
class CPaletteContent final : public Content::IContext {
public:
    // The caller's iterator is the index of the next palette and must start at 0; null ends the
    // walk. The definition asked about is ignored, so these palettes count as referencing
    // whichever skill is queried.
    const Content::IContentDef* IterateRefSources(const Content::IContentDef*, uint32_t* iterator) override {
        return *iterator < palettes.size() ? &palettes[(*iterator)++]->m_header : nullptr;
    }
    std::vector<const Content::CSkillPaletteDef*> palettes;
};

TEST(SkillPalettes, TheWeaponTypeIsTheOnePalettesAgreeOn) {
    CAbility a;
    a.skill.m_DataId = 4242;
    Content::CSkillPaletteDef sword = {}, none = {}, axe = {};
    for (Content::CSkillPaletteDef* p : {&sword, &none, &axe})
        p->m_header.m_contentType = Content::CSkillPaletteDef::TYPE;
    sword.m_WeaponType = 5;
    // Weapon type 23 takes no part in the vote: next to two palettes of type 5 the answer is still
    // 5.
    none.m_WeaponType = 23;
    axe.m_WeaponType = 7;
    CPaletteContent content;
    ContentContextSet(&content);
    EXPECT_EQ(0u, SkillPaletteWeaponType(&a.skill));
    content.palettes = {&none, &sword, &sword};
    EXPECT_EQ(5u, SkillPaletteWeaponType(&a.skill));
    TestSupport::CLogLines log;
    content.palettes = {&sword, &axe};
    // Disagreement returns 0 just as having no palettes does, so the log line is what tells the
    // two apart.
    EXPECT_EQ(0u, SkillPaletteWeaponType(&a.skill));
    EXPECT_TRUE(log.Has("The skill-palettes referencing skill 4242 use multiple weapon-types."));
    // The context is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    ContentContextSet(nullptr);
}

class SkillDescriptionFrame : public SbTest::CControlledFixture {
protected:
    FrameId CreateRoot() {
        const FrameId id = FrameCreate(parent, 0xB0, 0, &SkillDescription::CSkillDescriptionRoot::Proc, nullptr);
        FrameSetPlacement(id, {0, 0}, {400, 400});
        return id;
    }
    // Looks a fact line up by child code; codes start at 1 and follow the order in which the facts
    // were made.
    static CSkillDescriptionFact* FactAt(FrameId root, int32_t code) {
        return CSkillDescriptionFact::FromChild(&root, code);
    }
};

TEST_F(SkillDescriptionFrame, FactsComeFromTheDescriptionFlagAreaAndInteraction) {
    CAbility a;
    CHealthFact h;
    a.SetFacts({&h.fact});
    a.skill.m_Flags = 0x20 | 0x1;
    a.skill.m_AreaType = 2;
    const FrameId id = CreateRoot();
    auto* root = SkillDescription::CSkillDescriptionRoot::FromFrameId(id);
    ASSERT_NE(nullptr, root);
    root->SetSkill(&a.skill, Stats(201));
    // Three facts were made in the order description, flag, area, taking codes 1 to 3. The 0x1 bit
    // set beside 0x20 adds none.
    EXPECT_EQ(4, root->GetNextFactChildCode());
    CSkillDescriptionFact* health = FactAt(id, 1);
    ASSERT_NE(nullptr, health);
    EXPECT_EQ(Fact(TextEncodeId(46704), Number(49415, 400)), Coded(health->GetText()));
    EXPECT_EQ(IdPath(157206), Coded(health->GetIcon()));
    CSkillDescriptionFact* flag = FactAt(id, 2);
    ASSERT_NE(nullptr, flag);
    EXPECT_EQ(Coded(TextEncodeId(49151)), Coded(flag->GetText()));
    EXPECT_EQ(IdPath(193747), Coded(flag->GetIcon()));
    CSkillDescriptionFact* area = FactAt(id, 3);
    ASSERT_NE(nullptr, area);
    EXPECT_EQ(Fact(TextEncodeId(141456), TextEncodeId(168325)), Coded(area->GetText()));
    // The same skill and snapshot again rebuild nothing.
    const FrameId first = FrameGetChild(id, 1);
    root->SetSkill(&a.skill, Stats(201));
    EXPECT_EQ(first, FrameGetChild(id, 1));
    // A changed snapshot rebuilds the facts.
    root->SetSkill(&a.skill, Stats(301));
    EXPECT_NE(first, FrameGetChild(id, 1));
    // 2 x (100 + floor(0.5 x 301)) = 2 x 250.
    EXPECT_EQ(Fact(TextEncodeId(46704), Number(49415, 500)), Coded(FactAt(id, 1)->GetText()));
    // Without a description, area 10 and interaction 7: only the flag fact.
    CAbility bare;
    bare.skill.m_Flags = 0x20;
    bare.tier.m_Description = nullptr;
    root->SetSkill(&bare.skill, Stats(0));
    EXPECT_EQ(2, root->GetNextFactChildCode());
    // The lines left from the larger skill must be gone, not merely unused.
    EXPECT_FALSE(FrameGetChild(id, 2));
    root->SetSkill(nullptr, Stats(0));
    EXPECT_EQ(1, root->GetNextFactChildCode());
}

TEST_F(SkillDescriptionFrame, ANegativeAdjustmentShowsItsMagnitude) {
    CAbility a;
    Content::TypeRecord record = {};
    record.name = u"SkillDescriptionFactDataAttributeAdjust";
    Content::CSkillDescriptionFactDataAttributeAdjust data = {};
    data.m_record = &record;
    // The value computed from this pair keeps its sign; only the text drops it, showing 12 through
    // a different template than the positive health fact uses.
    const int32_t pair[2] = {0, -12};
    data.m_AdjustRangeValue = Raw(Content::CONTENT_TYPE_INTEGER_PAIR, pair);
    data.m_AttributeValue = Attr(2);
    Content::CSkillDescriptionFact fact = {};
    fact.m_TypePart = &data;
    fact.m_TextCustomName = 555;
    const SkillFactNumber number = SkillFactValueOf(&a.skill, &fact, Stats(0));
    EXPECT_EQ(-12, number.value);
    const FrameId id = FrameCreate(parent, 0xB0, 1, &CSkillDescriptionFact::Proc, nullptr);
    CSkillDescriptionFact* line = CSkillDescriptionFact::FromFrameId(id);
    line->SetSkillFact(&a.skill, &fact, Stats(0));
    EXPECT_EQ(Fact(ContentTextToString(555), Number(49624, 12)), Coded(line->GetText()));
}

TEST(SkillBuffModifier, TextsAndIconsByTypeModeAndProfession) {
    // A compact percentage modifier below 0 takes 190054 and the ceiling of
    // its magnitude.
    EXPECT_TRUE(BuffModifierIsPercentage(33));
    EXPECT_EQ(190054u, BuffModifierTemplate(BUFF_MODIFIER_COMPACT, 33, -3.2f));
    // The magnitude is rounded up, so 3.2 shows as 4 where ordinary rounding would show 3.
    EXPECT_EQ(4u, BuffModifierNumber(-3.2f));
    wchar path[4] = {};
    ASSERT_TRUE(BuffModifierIconPath(33, 10, path));
    EXPECT_EQ(IdPath(465186), std::u16string(path));
    EXPECT_EQ(187905u, BuffModifierTemplate(BUFF_MODIFIER_DETAILED, 20, 12.5f));
    EXPECT_EQ(13u, BuffModifierNumber(12.5f));
    EXPECT_EQ(190053u, BuffModifierTemplate(BUFF_MODIFIER_COMPACT, 2, 1.0f));
    EXPECT_EQ(187904u, BuffModifierTemplate(BUFF_MODIFIER_DETAILED, 2, -1.0f));
    // A type without a text of its own falls back to the shared "none" text id.
    EXPECT_EQ(SkillDescription::SD_TEXT_NONE, BuffModifierTemplate(BUFF_MODIFIER_COMPACT, 50, 1.0f));
    // The same modifier type can name a different stat by profession: type 39 differs between 7
    // and 6, and type 29 between 8 and 3.
    EXPECT_EQ(187882u, BuffModifierStatText(39, 7));
    EXPECT_EQ(205344u, BuffModifierStatText(39, 6));
    EXPECT_EQ(187902u, BuffModifierStatText(29, 8));
    EXPECT_EQ(187872u, BuffModifierStatText(29, 3));
    ASSERT_TRUE(BuffModifierIconPath(39, 7, path));
    // The path is spelled out here instead of going through IdPath, so this check also pins the
    // encoding of an id into characters.
    EXPECT_EQ(std::u16string(u"\u2129\u0107"), std::u16string(path));
    // Samples on both sides of places where the kind changes, such as 19, 20 and 21. The type is
    // printed on failure because the loop shares one expectation.
    const struct {
        uint32_t type;
        bool percentage;
    } kinds[] = {{19, false}, {20, true}, {21, false}, {23, false}, {24, true}, {27, true}, {28, false},
                 {30, false}, {35, false}, {36, true}, {40, true}, {41, false}, {45, true}, {47, false}};
    for (const auto& k : kinds)
        EXPECT_EQ(k.percentage, BuffModifierIsPercentage(k.type)) << k.type;
}

TEST_F(SkillDescriptionFrame, ACompactModifierTakesTheMouseAndADetailedOneDoesNot) {
    const FrameId id = FrameCreate(parent, 0xB0, 0, &CSkillDescriptionBuffModifier::Proc, nullptr);
    CSkillDescriptionBuffModifier* modifier = CSkillDescriptionBuffModifier::FromFrameId(id);
    ASSERT_NE(nullptr, modifier);
    // A new modifier starts detailed, with no mouse input and its child 0 hidden; switching to
    // compact below turns both on.
    EXPECT_EQ(BUFF_MODIFIER_DETAILED, modifier->GetDisplayMode());
    EXPECT_EQ(0u, FrameMouseGetEnable(id));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(id, 0)));
    modifier->SetDisplayMode(BUFF_MODIFIER_COMPACT);
    modifier->SetModifier(33, -3.2f, 10);
    EXPECT_EQ(23u, FrameMouseGetEnable(id));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(id, 0)));
    // The pointer is not over it: no tooltip.
    Mouse(id, FRAME_MSG_MOUSE_OVER, 0, false);
    EXPECT_FALSE(FrameGetChild(id, 2));
}

}  // namespace
