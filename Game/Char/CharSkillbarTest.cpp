/*
 * Checks how a skill bar turns a slot into a skill, with hand-built palettes and a fake bar in
 * place of a live character. A slot leads to a palette, the palette to its first entry with a
 * fitting slot key and profession, and that entry to its first candidate whose conditions hold.
 * The tests follow this path from the key table up to previews, items and weapons. Definitions are
 * compared by address, so two built separately differ even when their fields agree. The last test
 * installs its own content context to watch lookups by name.
 */
#include "Game/Char/CharSkillbar.h"

#include "Game/Char/CharConst.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharSkillbarTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

using namespace CharCommon;
using CharTest::SKILL_LAND;
using CharTest::SKILL_SURFACE;
using CharTest::SKILL_UNDERWATER;

namespace {

// Turns the null of an index without a name into an empty string, because building a
// std::u16string from a null pointer is undefined. An unnamed index therefore shows up as a failed
// comparison instead of a crash.
std::u16string GetNameOrEmpty(uint32_t commonSkillPalette) {
    const wchar* name = CCommonSkillPalettes::GetName(commonSkillPalette);
    return name ? name : u"";
}

// A skill bar whose every answer is a field.
class CFakeBar final : public ISkillbarCommon {
public:
    // Costs, slot 10 and readiness have fixed answers; the tests steer the bar through the fields
    // below.
    bool CanAffordEnduranceCost(const Content::CSkillDef*) const override { return true; }
    bool CanAffordProfessionCost(const Content::CSkillDef*) const override { return true; }
    bool HasSlot10Skill() const override { return false; }
    bool IsSkillReady(const Content::CSkillDef*) const override { return true; }
    uint32_t GetCharLocale() const override { return locale; }
    uint32_t GetLevel() const override { return level; }
    uint32_t GetEffectiveLevel() const override { return effectiveLevel; }
    // The bool becomes 0 or 1, which is what a candidate's m_GameType of 1 is matched against. The
    // builder's default of 2 accepts both.
    uint32_t IsPvp() const override { return pvp; }
    const Content::CSkillPaletteDef* GetGatherToolPalette() const override { return gather; }
    const Content::CSkillPaletteDef* GetMainHandPalette() const override { return mainHand; }
    uint32_t GetMainHandWeaponType() const override { return mainHandType; }
    const Content::CSkillPaletteDef* GetOffHandPalette() const override { return offHand; }
    uint32_t GetOffHandWeaponType() const override { return offHandType; }
    uint32_t GetProfessionValue() const override { return profession; }
    uint32_t GetProfessionState() const override { return professionState; }
    uint32_t GetConditionValue() const override { return conditionValue; }
    const Content::CSkillDef* GetConditionSkill() const override { return conditionSkill; }
    // Slots run from 0 to 16. Anything above gives null instead of reading past the array, as the
    // standard palettes do above slot 4.
    const Content::CSkillDef* GetSlotSkillDef(uint32_t slot) const override {
        return slot < 17 ? slotSkills[slot] : nullptr;
    }
    const Content::CSkillPaletteDef* GetStandardSlotPalette(uint32_t slot) const override {
        return slot < 5 ? standard[slot] : nullptr;
    }
    bool HasBuffOfSkill(const Content::CSkillDef* skill) const override { return buffs.count(skill) != 0; }
    bool IsPreviewMode() const override { return preview; }
    // The set lists what is refused, so a fresh bar has every skill available. Buffs and traits
    // work the other way round: nothing is active until inserted.
    bool IsSkillAvailable(const Content::CSkillDef* skill) const override { return !unavailable.count(skill); }
    bool IsTraitActive(const Content::CTraitDef* trait) const override { return traits.count(trait) != 0; }
    bool IsTraitEquipped(const Content::CTraitDef*) const override { return false; }

    // Level 10 is the edge the level cases lean on: a candidate asking for 10 or less passes on a
    // fresh bar, one asking for 11 does not. The effective level is a separate field so that a
    // test can tell which of the two was read.
    uint32_t locale = 0, level = 10, effectiveLevel = 10, profession = 1, professionState = 0;
    bool pvp = false, preview = false;
    // 23 is the weapon type of an empty hand when it comes from the bar, and means any weapon when
    // a candidate requires it.
    uint32_t mainHandType = 23, offHandType = 23, conditionValue = 0;
    const Content::CSkillDef* conditionSkill = nullptr;
    const Content::CSkillPaletteDef* gather = nullptr;
    const Content::CSkillPaletteDef* mainHand = nullptr;
    const Content::CSkillPaletteDef* offHand = nullptr;
    // All palette and skill pointers here are borrowed. The builder that made the definitions must
    // outlive every use of the bar.
    const Content::CSkillPaletteDef* standard[5] = {};
    const Content::CSkillDef* slotSkills[17] = {};
    std::set<const Content::CSkillDef*> buffs, unavailable;
    std::set<const Content::CTraitDef*> traits;
};

// GoogleTest builds a new fixture for each test, so no log line, definition or bar setting carries
// over. Members are destroyed in reverse order: the bar goes before the builder that owns what it
// points to.
class SkillPaletteTest : public ::testing::Test {
protected:
    TestSupport::CLogLines log;
    CharTest::CSkills skills;
    CFakeBar bar;
};

TEST(SkillPalette, SlotKeysFollowTheSlotTableAndKindTenHasItsOwnStandardKeys) {
    // Slots 1, 2 and 3 share key 14, so one entry with that key serves all three. Beyond that the
    // keys do not rise with the slot: slot 10 has 13, while slot 11 has 8.
    const uint32_t keys[17] = {2, 14, 14, 14, 0, 3, 4, 5, 6, 7, 13, 8, 9, 10, 11, 12, 1};
    for (uint32_t slot = 0; slot < 17; ++slot) {
        EXPECT_EQ(keys[slot], ConstCharSkillbarSlotKey(slot)) << slot;
        // Kind 10 replaces just the keys of slots 0 to 4, with 15 to 19. Slot 2 thus has key 17
        // instead of 14, which tells the three shared slots apart, while slot 5 keeps key 3.
        EXPECT_EQ(slot <= 4 ? 15 + slot : keys[slot], ConstCharSkillbarSlotKeyKind10(slot)) << slot;
    }
}

// The two arguments are not interchangeable. A required 23 accepts any weapon, but an actual 23 is
// an empty hand and fails a required 5. A required 24 accepts just an actual 23 or 24, so a hand
// holding type 5 fails it.
TEST(SkillPalette, WeaponTypesMatchAnyForTwentyThreeAndAnEmptyHandForTwentyFour) {
    const struct {
        uint32_t required, actual;
        bool matches;
    } cases[] = {{23, 23, true}, {23, 5, true},  {24, 23, true}, {24, 24, true},
                 {24, 5, false}, {5, 5, true},   {5, 23, false}, {5, 6, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.matches, WeaponTypeRequirementMet(c.required, c.actual)) << c.required << " " << c.actual;
}

// Each condition of a candidate, alone, breaks the match of a candidate
// without conditions; its fitting value keeps it.
TEST_F(SkillPaletteTest, EachConditionOfACandidateIsTestedAgainstTheBar) {
    const Content::CSkillDef* skill = skills.Ability(1);
    const Content::CSkillDef* buff = skills.Ability(2);
    const Content::CTraitDef* trait = skills.Trait(3);
    using Change = std::function<void(Content::CSkillPaletteSkill*)>;
    // Each row has a change that must break the match and a fit that must restore it. Most changes
    // edit the candidate; availability and locale have no field there, so their rows edit the bar
    // and ignore the argument.
    const struct {
        const char* name;
        Change change;
        std::function<void()> fit;
    } cases[] = {
        {"buff", [&](auto* c) { c->m_BuffSkill.ptr = &buff->m_header; }, [&] { bar.buffs.insert(buff); }},
        {"profession state", [](auto* c) { c->m_ProfessionState = 3; }, [&] { bar.professionState = 3; }},
        {"pvp", [](auto* c) { c->m_GameType = 1; }, [&] { bar.pvp = true; }},
        {"level", [](auto* c) { c->m_Level = 11; }, [&] { bar.level = 11; }},
        {"palette value",
         [&](auto* c) {
             // The skill and the count form one condition, so both are set here and both must be
             // met by the fit.
             c->m_SkillChainSkill.ptr = &buff->m_header;
             c->m_SkillChainCount = 2;
         },
         [&] {
             bar.conditionSkill = buff;
             bar.conditionValue = 2;
         }},
        {"availability", [&](auto*) { bar.unavailable.insert(skill); }, [&] { bar.unavailable.clear(); }},
        {"locale", [&](auto*) { bar.locale = 1; }, [&] { bar.locale = 0; }},
        {"trait", [&](auto* c) { c->m_Trait.ptr = &trait->m_header; }, [&] { bar.traits.insert(trait); }},
        {"main hand", [](auto* c) { c->m_WeaponMainhand = 7; }, [&] { bar.mainHandType = 7; }},
        {"off hand", [](auto* c) { c->m_WeaponOffhand = 8; }, [&] { bar.offHandType = 8; }},
    };
    for (const auto& c : cases) {
        // Starts each row from the defaults, since fits leave their mark: after the level row the
        // bar would stay at level 11. The lambdas hold the bar by reference, so assigning to the
        // same object keeps them valid.
        bar = CFakeBar{};
        Content::CSkillPaletteSkill* candidate = skills.Candidate(skill);
        EXPECT_TRUE(CandidateMatches(candidate, &bar)) << c.name;
        c.change(candidate);
        EXPECT_FALSE(CandidateMatches(candidate, &bar)) << c.name;
        c.fit();
        EXPECT_TRUE(CandidateMatches(candidate, &bar)) << c.name;
    }
    // The palette value's count is a minimum; the level test reads the
    // level, not the effective level.
    bar = CFakeBar{};
    Content::CSkillPaletteSkill* chained = skills.Candidate(skill);
    chained->m_SkillChainSkill.ptr = &buff->m_header;
    chained->m_SkillChainCount = 2;
    bar.conditionSkill = buff;
    // The right skill with a value of 1 misses the required 2, while 5 exceeds it and passes.
    bar.conditionValue = 1;
    EXPECT_FALSE(CandidateMatches(chained, &bar));
    bar.conditionValue = 5;
    EXPECT_TRUE(CandidateMatches(chained, &bar));
    // Another condition skill, or none, does not count.
    bar.conditionSkill = skill;
    EXPECT_FALSE(CandidateMatches(chained, &bar));
    bar.conditionSkill = nullptr;
    EXPECT_FALSE(CandidateMatches(chained, &bar));
    // No candidate, or one naming content that is no skill, never matches.
    EXPECT_FALSE(CandidateMatches(nullptr, &bar));
    // The name points at a trait's header, so the pointer is set but its content type is wrong.
    // The match has to check the type before it treats the content as a skill.
    Content::CSkillPaletteSkill* notSkill = skills.Candidate(skill);
    notSkill->m_Name.ptr = &trait->m_header;
    EXPECT_FALSE(CandidateMatches(notSkill, &bar));
    Content::CSkillPaletteSkill* high = skills.Candidate(skill);
    // The bar is still at level 10, so 20 is out of reach. If the effective level of 80 were read
    // instead, this candidate would match.
    high->m_Level = 20;
    bar.effectiveLevel = 80;
    EXPECT_FALSE(CandidateMatches(high, &bar));
}

TEST_F(SkillPaletteTest, TheSkillsLocaleBitsDecideWhereItMayBeUsed) {
    // The flags replace the builder's default, which is land alone. This skill carries both water
    // bits and so must match in locales 1 and 2, but not in locale 0.
    const Content::CSkillDef* water = skills.Ability(1, 0.0f, SKILL_UNDERWATER | SKILL_SURFACE);
    const Content::CSkillDef* land = skills.Ability(2, 0.0f, SKILL_LAND);
    const Content::CSkillPaletteSkill* waterCandidate = skills.Candidate(water);
    const Content::CSkillPaletteSkill* landCandidate = skills.Candidate(land);
    for (uint32_t locale = 0; locale < 3; ++locale) {
        bar.locale = locale;
        EXPECT_EQ(locale != 0, CandidateMatches(waterCandidate, &bar)) << locale;
        EXPECT_EQ(locale == 0, CandidateMatches(landCandidate, &bar)) << locale;
    }
}

// An entry is chosen by slot key and profession alone, and the search ends there. Candidates are
// tried in order within that entry, and a failure among them does not move the search on to the
// next entry.
TEST_F(SkillPaletteTest, TheFirstFittingEntryDecidesEvenWhenNoneOfItsCandidatesMatches) {
    const Content::CSkillDef* a = skills.Ability(1);
    const Content::CSkillDef* b = skills.Ability(2);
    const Content::CSkillDef* c = skills.Ability(3);
    Content::CSkillPaletteSkill* tooHigh = skills.Candidate(a);
    // The bar's level of 10 fails this candidate, so the entry has to go on to its second one,
    // which names the same skill without a level.
    tooHigh->m_Level = 50;
    const uint32_t key = ConstCharSkillbarSlotKey(5);
    const Content::CSkillPaletteDef* palette = skills.Palette({
        skills.Entry(ConstCharSkillbarSlotKey(6), {skills.Candidate(c)}),  // another slot
        skills.Entry(key, {skills.Candidate(b)}, 2),                        // another profession
        skills.Entry(key, {tooHigh, skills.Candidate(a)}),
        skills.Entry(key, {skills.Candidate(c)}),
    });
    bar.profession = 1;
    EXPECT_EQ(a, ResolvePaletteSkill(palette, 5, &bar));  // the second candidate of the third entry
    // Profession 2 now meets the second entry, which stands before the third. The third has
    // profession 0, which fits any profession, so order alone decides for b.
    bar.profession = 2;
    EXPECT_EQ(b, ResolvePaletteSkill(palette, 5, &bar));
    bar.profession = 1;
    // Both candidates of the third entry name this skill, so the entry is left with nothing to
    // offer.
    bar.unavailable.insert(a);
    EXPECT_EQ(nullptr, ResolvePaletteSkill(palette, 5, &bar));  // the fourth entry is never tried
    EXPECT_EQ(c, ResolvePaletteSkill(palette, 6, &bar));
    EXPECT_EQ(nullptr, ResolvePaletteSkill(palette, 7, &bar));  // no entry
}

TEST_F(SkillPaletteTest, APreviewPaletteResolvesOnlyInPreviewModeAndKindTenUsesItsOwnKeys) {
    const Content::CSkillDef* skill = skills.Ability(1);
    // The last argument sets palette flag 1, which ties the palette to preview mode. The candidate
    // itself has no conditions, so the flag alone explains the null that follows.
    const Content::CSkillPaletteDef* preview =
        skills.Palette({skills.Entry(ConstCharSkillbarSlotKey(0), {skills.Candidate(skill)})}, 0, 1);
    EXPECT_EQ(nullptr, ResolvePaletteSkill(preview, 0, &bar));
    bar.preview = true;
    EXPECT_EQ(skill, ResolvePaletteSkill(preview, 0, &bar));
    // Key 15 belongs to slot 0 under kind 10 only; a palette of kind 0 looks for key 2 there.
    const Content::CSkillPaletteDef* kind10 = skills.Palette({skills.Entry(15, {skills.Candidate(skill)})}, 10);
    EXPECT_EQ(skill, ResolvePaletteSkill(kind10, 0, &bar));
    // Slot 17 lies one past the last slot and resolves to nothing, even with a valid palette.
    EXPECT_EQ(nullptr, ResolvePaletteSkill(skills.SlotPalette({{0, skill}}), 0 + 17, &bar));
}

TEST_F(SkillPaletteTest, EachSlotTakesThePaletteOfItsSource) {
    const Content::CSkillPaletteDef* standard[5];
    // The palettes are empty because only their addresses matter: each source has its own, so a
    // mix-up between two slots shows.
    for (uint32_t i = 0; i < 5; ++i)
        bar.standard[i] = standard[i] = skills.Palette({});
    bar.mainHand = skills.Palette({});
    bar.offHand = skills.Palette({});
    bar.gather = skills.Palette({});
    for (uint32_t slot = 0; slot < 17; ++slot) {
        const Content::CSkillPaletteDef* expected = slot <= 4    ? standard[slot]
                                                    : slot <= 7  ? bar.mainHand
                                                    : slot <= 9  ? bar.offHand
                                                    : slot == 16 ? bar.gather
                                                                 : nullptr;
        EXPECT_EQ(expected, GetSlotPalette(slot, &bar)) << slot;
    }
    // Slots 10 to 15 have no palette either, but 17 is no slot at all, and asking for it leaves an
    // error in the log.
    EXPECT_EQ(nullptr, GetSlotPalette(17, &bar));
    EXPECT_EQ(1u, log.Count("slot 17 has no palette", LOG_ERROR));
}

TEST_F(SkillPaletteTest, AHighLevelPreviewMakesEverySkillAvailableAtEffectiveLevelEighty) {
    const Content::CSkillDef* skill = skills.Ability(1);
    bar.standard[2] = skills.SlotPalette({{2, skill}});
    bar.unavailable.insert(skill);
    // Differs from both 80 and the level of 10, so the values read through the wrapper below
    // cannot come from the wrong field.
    bar.effectiveLevel = 3;
    EXPECT_EQ(nullptr, GetSlotSkill(2, &bar));
    const CSkillbarWrapperForHighLevelPreview preview(&bar);
    EXPECT_EQ(80u, preview.GetEffectiveLevel());
    EXPECT_EQ(10u, preview.GetLevel());
    // The palette is the one that just gave null; the wrapper lifts the unavailability and the
    // same candidate now matches.
    EXPECT_EQ(skill, GetHighLevelSlotSkill(2, &bar));
    // The bar's own skill of the slot comes first.
    const Content::CSkillDef* own = skills.Ability(2);
    bar.slotSkills[2] = own;
    EXPECT_EQ(own, GetHighLevelSlotSkill(2, &bar));
}

TEST_F(SkillPaletteTest, AProfessionSlotTakesTheSkillThatItsStandardSlotsSkillNames) {
    const Content::CSkillDef* linked = skills.Ability(9);
    const Content::CSkillDef* standard = skills.Ability(1);
    // The link sits in the ability part of the standard skill, which the definition exposes as
    // const; AbilityOf casts that away for the setup.
    CharTest::CSkills::AbilityOf(standard)->m_SkillToolbelt.ptr = &linked->m_header;
    bar.standard[1] = skills.SlotPalette({{1, standard}});
    // Profession slot 12 follows standard slot 0, and 13 follows slot 1. The standard slot is
    // resolved first, then the skill its ability names is returned, so an empty standard slot
    // yields nothing.
    EXPECT_EQ(linked, GetProfessionSlotSkill(13, &bar));
    EXPECT_EQ(nullptr, GetProfessionSlotSkill(12, &bar));  // slot 0 resolves nothing
    EXPECT_EQ(nullptr, GetProfessionSlotSkill(11, &bar));
    EXPECT_EQ(nullptr, GetProfessionSlotSkill(16, &bar));
}

TEST_F(SkillPaletteTest, ALocalePreviewResolvesTheKindsSlotInTheLocaleGiven) {
    const Content::CSkillDef* water = skills.Ability(1, 0.0f, SKILL_UNDERWATER);
    const Content::CSkillDef* land = skills.Ability(2, 0.0f, SKILL_LAND);
    // Both skills stand in one entry, water first. In locale 1 the water skill matches at once; in
    // locale 0 it fails and the land skill behind it is taken.
    for (uint32_t slot : {0u, 1u, 4u})
        bar.standard[slot] = skills.Palette(
            {skills.Entry(ConstCharSkillbarSlotKey(slot), {skills.Candidate(water), skills.Candidate(land)})});
    const struct {
        uint32_t kind, slot;
    } kinds[] = {{1, 4}, {4, 0}, {9, 1}};
    for (const auto& k : kinds) {
        // The bar's own locale stays 0 throughout, so getting the water skill shows that the
        // argument overrides it.
        EXPECT_EQ(water, GetLocalePreviewSkill(k.kind, &bar, 1)) << k.kind;
        EXPECT_EQ(land, GetLocalePreviewSkill(k.kind, &bar, 0)) << k.kind;
        // Only that slot's palette is read.
        const Content::CSkillPaletteDef* kept = bar.standard[k.slot];
        bar.standard[k.slot] = nullptr;
        EXPECT_EQ(nullptr, GetLocalePreviewSkill(k.kind, &bar, 0)) << k.kind;
        // Put back so that later rows again run with all three palettes in place.
        bar.standard[k.slot] = kept;
    }
    EXPECT_EQ(nullptr, GetLocalePreviewSkill(2, &bar, 0));
    EXPECT_EQ(1u, log.Count("no preview slot for kind 2", LOG_ERROR));
}

TEST_F(SkillPaletteTest, ItemsGiveThePaletteOfAWeaponOrAGatheringToolAndAWeaponsType) {
    CharTest::CItemDefs items;
    const Content::CSkillPaletteDef* palette = skills.Palette({});
    Content::CItemDef* weapon = items.Weapon(5);
    const_cast<Content::CItemWeapon*>(weapon->GetItemWeapon())->m_SkillPalette.ptr = &palette->m_header;
    // Static, because the gathering part keeps a pointer to it.
    static constexpr Content::TypeRecord GATHERING = {0, u"Gathering", 0, 0, nullptr, 0, nullptr};
    Content::CItemGathering gathering{};
    gathering.m_record = &GATHERING;
    gathering.m_SkillPalette.ptr = &palette->m_header;
    // The item is built around the local gathering part, which therefore has to stay in scope
    // while the tool is in use.
    Content::CItemDef* tool = items.Item(CHAR_ITEM_TYPE_GATHERING, &gathering);
    Content::CItemDef* armor = items.Armor(1, 1);
    EXPECT_EQ(palette, GetItemSkillPalette(weapon));
    EXPECT_EQ(palette, GetItemSkillPalette(tool));
    EXPECT_EQ(nullptr, GetItemSkillPalette(armor));
    EXPECT_EQ(5u, GetItemWeaponType(weapon));
    // An item that is no weapon gives 23, as does no item, so callers can treat both as an empty
    // hand.
    EXPECT_EQ(23u, GetItemWeaponType(tool));
    EXPECT_EQ(23u, GetItemWeaponType(nullptr));
}

TEST_F(SkillPaletteTest, AWeaponFitsALocaleWithItsSkillsOrWithoutAnyAndAnItemWithoutWeaponNever) {
    CharTest::CItemDefs items;
    const Content::CSkillDef* land = skills.Ability(1, 0.0f, SKILL_LAND);
    const Content::CSkillDef* water = skills.Ability(2, 0.0f, SKILL_UNDERWATER | SKILL_SURFACE);
    const Content::CSkillDef* none = skills.Ability(3, 0.0f, 0);
    auto weaponOf = [&](const Content::CSkillDef* skill) {
        Content::CItemDef* weapon = items.Weapon(5);
        // Slot 5 is the first main hand slot and slot 8 the first off hand slot, so the weapon has
        // a skill for either hand.
        const Content::CSkillPaletteDef* palette = skills.SlotPalette({{5, skill}, {8, skill}});
        const_cast<Content::CItemWeapon*>(weapon->GetItemWeapon())->m_SkillPalette.ptr = &palette->m_header;
        return weapon;
    };
    const Content::CItemDef* landWeapon = weaponOf(land);
    const Content::CItemDef* waterWeapon = weaponOf(water);
    // Its skill carries no locale bit at all, and the weapon is still expected to fit locales 0
    // and 1.
    const Content::CItemDef* plainWeapon = weaponOf(none);
    // The preview makes the skills available whatever the bar says, and
    // the surface counts as under water.
    bar.unavailable = {land, water, none};
    const struct {
        const Content::CItemDef* weapon;
        uint32_t locale;
    } cases[] = {{landWeapon, 0}, {waterWeapon, 1}, {waterWeapon, 2}, {plainWeapon, 0}, {plainWeapon, 1}};
    for (const auto& c : cases) {
        bar.locale = c.locale;
        EXPECT_TRUE(WeaponFitsLocale(&bar, c.weapon)) << c.locale;
    }
    EXPECT_FALSE(WeaponFitsLocale(&bar, items.Armor(1, 1)));
}

// Content that finds definitions by name and counts the lookups.
class CNamedContent final : public Content::IContext {
public:
    // Makes this object the global content context for as long as it lives, and the destructor
    // leaves none behind. Two of them must not overlap, or the first to go would unset the other.
    CNamedContent() { ContentContextSet(this); }
    ~CNamedContent() override { ContentContextSet(nullptr); }
    const Content::IContentDef* FindByName(uint32_t type, const Content::NameKey& name) override {
        // Counted before the search, so misses count too. A definition found under the name but of
        // another type is also a miss.
        ++lookups;
        const auto found = byName.find(name.str);
        return found != byName.end() && found->second->GetContentType() == type ? found->second : nullptr;
    }
    std::map<std::u16string, const Content::IContentDef*> byName;
    uint32_t lookups = 0;
};

TEST_F(SkillPaletteTest, CommonPalettesAreLoadedByNameOnceAndAMissingOneIsLogged) {
    EXPECT_EQ(std::u16string(u"Vlm.Common.SkillPalette.Downed"), GetNameOrEmpty(0));
    EXPECT_EQ(std::u16string(u"Vlm.Common.SkillPalette.Reaction Hit Critical Source"), GetNameOrEmpty(14));
    EXPECT_EQ(std::u16string(u"Vlm.Common.SkillPalette.Reaction Kill Source"), GetNameOrEmpty(18));
    EXPECT_EQ(std::u16string(u"Vlm.Common.SkillPalette.Reaction Weakness Target"), GetNameOrEmpty(32));
    EXPECT_EQ(nullptr, CCommonSkillPalettes::GetName(33));
    // A repeated name would collapse in the set, and the size would fall short of 33.
    std::set<std::u16string> names;
    for (uint32_t i = 0; i < CHAR_COMMON_SKILL_PALETTES; ++i)
        names.insert(GetNameOrEmpty(i));
    EXPECT_EQ(33u, names.size());

    CNamedContent content;
    const Content::CSkillPaletteDef* downed = skills.Palette({});
    content.byName[u"Vlm.Common.SkillPalette.Downed"] = &downed->m_header;
    CCommonSkillPalettes palettes;
    EXPECT_EQ(downed, palettes.Get(0));
    EXPECT_EQ(downed, palettes.Get(0));
    // Two calls but one lookup: the second answer came from what the first had stored.
    EXPECT_EQ(1u, content.lookups);
    // Nothing is registered under the name of index 5, so the result is null and the error names
    // the palette.
    EXPECT_EQ(nullptr, palettes.Get(5));
    EXPECT_EQ(1u, log.Count("Reaction Blowout Source", LOG_ERROR));
}

}  // namespace
