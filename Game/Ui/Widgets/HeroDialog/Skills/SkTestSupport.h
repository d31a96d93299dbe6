/*
 * Builds game content in memory and offers it as the current content context, so code under test
 * finds skills, palettes, traits and configuration through its usual lookups. The builder methods
 * append records to owned storage and refresh the arrays that point at them; the overridden
 * lookups then search that storage. CFixture joins this content to a controlled character, whose
 * profession matches the one profession definition. Tests fill in the content they need before
 * they create the frames that read it.
 */
#pragma once
// Test support of the skills pages: a controlled player with its skill bar,
// the host that records the messages sent and the chat lines, and content
// with skills, their palettes, a profession, a race and configuration
// integers.

#include "Engine/Controls/CtlText.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/CfgTable.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentTypes.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Services/Msg/MsgTestConn.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace SkTest {

constexpr uint32_t PREF_SKILLS_TAB = 22;

// Owns the records it builds. They sit in deques because emplace_back on a deque leaves references
// to earlier elements valid, so the returned pointers hold as long as this object lives. The
// pointer arrays are vectors, which may move when they grow, so every builder that extends one
// also rewrites the pointer and count stored in the record.
class CSkillContent final : public Content::IContext {
public:
    CSkillContent() {
        profession.m_header.m_contentType = Content::CProfessionDef::TYPE;
        race.m_header.m_contentType = Content::CRaceDef::TYPE;
        m_intType.type = Content::CONTENT_TYPE_INTEGER;
        m_paletteType.type = Content::CSkillPaletteDef::TYPE;
        // The earlier context has to be read before this object replaces it, as the destructor
        // puts it back.
        m_previous = ContentContext();
        ContentContextSet(this);
    }
    ~CSkillContent() override { ContentContextSet(m_previous); }
    // A copy would hold pointers into the first object's storage, and its destructor would restore
    // the context a second time.
    CSkillContent(const CSkillContent&) = delete;
    CSkillContent& operator=(const CSkillContent&) = delete;

    // The id is stored without a check for duplicates. FindByDataId does not search these skills;
    // they are reached through palettes, unlockables and the returned pointer.
    Content::CSkillDef* Skill(uint32_t dataId) {
        Content::CSkillDef& skill = m_skills.emplace_back();
        skill = {};
        skill.m_header.m_contentType = Content::CSkillDef::TYPE;
        skill.m_DataId = dataId;
        return &skill;
    }
    // The new palette has no groups until Group is called for it.
    Content::CSkillPaletteDef* Palette(uint32_t type = 0, uint32_t weaponType = 23, uint32_t flags = 0) {
        Content::CSkillPaletteDef& palette = m_palettes.emplace_back();
        palette = {};
        palette.m_header.m_contentType = Content::CSkillPaletteDef::TYPE;
        palette.m_Type = type;
        palette.m_WeaponType = weaponType;
        palette.m_Flags = flags;
        return &palette;
    }
    // A group of the palette filing the skills under the slot type.
    Content::CSkillPaletteSkillGroup* Group(Content::CSkillPaletteDef* palette, uint32_t professionValue,
                                            uint32_t slotType) {
        Content::CSkillPaletteSkillGroup& group = m_groups.emplace_back();
        group = {};
        group.m_Profession = professionValue;
        group.m_SlotType = slotType;
        // Groups are collected per palette, keyed by its address. A second group may move the
        // vector, which would leave the palette's earlier pointer dangling, so pointer and count
        // are taken again after each addition.
        m_groupPtrs[palette].push_back(&group);
        palette->m_SkillGroup = {m_groupPtrs[palette].data(), static_cast<uint32_t>(m_groupPtrs[palette].size())};
        return &group;
    }
    Content::CSkillPaletteSkill* File(Content::CSkillPaletteDef* palette, Content::CSkillPaletteSkillGroup* group,
                                      Content::CSkillDef* skill) {
        Content::CSkillPaletteSkill& entry = m_entries.emplace_back();
        entry = {};
        entry.m_Name = {&skill->m_header, 0};
        // Both hands get the value 23 that Palette uses by default; a test that needs another
        // weapon or state changes the returned entry.
        entry.m_WeaponOffhand = 23;
        entry.m_WeaponMainhand = 23;
        entry.m_ProfessionState = 9;
        m_entryPtrs[group].push_back(&entry);
        group->m_Skill = {m_entryPtrs[group].data(), static_cast<uint32_t>(m_entryPtrs[group].size())};
        // Records the reverse link from skill to palette that IterateRefSources walks. A skill
        // filed twice in one palette makes that palette appear twice.
        m_sources[&skill->m_header].push_back(&palette->m_header);
        return &entry;
    }
    // An unlockable skill of the profession (or of the race).
    void Unlockable(Content::CSkillDef* skill, int32_t cost, bool ofRace = false) {
        Content::CUnlockableSkill& entry = m_unlockables.emplace_back();
        entry = {};
        entry.m_Name = {&skill->m_header, 0};
        entry.m_PointCost = cost;
        // One storage serves both kinds; the list chosen here decides whether the profession or
        // the race offers the skill.
        std::vector<const Content::CUnlockableSkill*>& list = ofRace ? m_raceSkills : m_professionSkills;
        list.push_back(&entry);
        // Both arrays are refreshed whichever list grew; for the unchanged one this writes the
        // same values again.
        profession.m_Skill = {m_professionSkills.data(), static_cast<uint32_t>(m_professionSkills.size())};
        race.m_Skill = {m_raceSkills.data(), static_cast<uint32_t>(m_raceSkills.size())};
    }
    // The trait can be found by its id at once, but belongs to no line until it is passed to
    // TraitLine.
    Content::CTraitDef* Trait(uint32_t dataId, uint32_t textName = 0) {
        Content::CTraitDef& trait = m_traits.emplace_back();
        trait = {};
        trait.m_header.m_contentType = Content::CTraitDef::TYPE;
        trait.m_DataId = dataId;
        trait.m_TextName = textName;
        return &trait;
    }
    // A trait line of the profession with its minor and major traits.
    Content::CProfessionTraitLine* TraitLine(uint32_t lineType, std::vector<Content::CTraitDef*> minors,
                                             std::vector<Content::CTraitDef*> majors) {
        Content::CProfessionTraitLine& line = m_lines.emplace_back();
        line = {};
        line.m_LineType = lineType;
        // Each line takes two vectors from m_refs, first the minors, then the majors. Adding the
        // second does not move the first, because the outer container is a deque.
        std::vector<Content::ContentRef>& minorRefs = m_refs.emplace_back();
        for (Content::CTraitDef* t : minors)
            minorRefs.push_back({&t->m_header, 0});
        std::vector<Content::ContentRef>& majorRefs = m_refs.emplace_back();
        for (Content::CTraitDef* t : majors)
            majorRefs.push_back({&t->m_header, 0});
        // The data pointers are taken after the loops have finished, since each push_back could
        // have moved the elements.
        line.m_MinorTrait = {minorRefs.data(), static_cast<uint32_t>(minorRefs.size())};
        line.m_MajorTrait = {majorRefs.data(), static_cast<uint32_t>(majorRefs.size())};
        m_linePtrs.push_back(&line);
        profession.m_TraitLine = {m_linePtrs.data(), static_cast<uint32_t>(m_linePtrs.size())};
        return &line;
    }
    // Searches the built traits first, then the definitions given to Add under the type, in the
    // order they were added. The first match wins when ids repeat.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        for (Content::CTraitDef& trait : m_traits)
            if (type == Content::CTraitDef::TYPE && trait.m_DataId == dataId)
                return &trait.m_header;
        const auto listed = m_listed.find(type);
        // A type that was never added falls back to an empty list, so the loop does not run and
        // the result is null.
        for (const Content::IContentDef* def : listed != m_listed.end() ? listed->second : Defs{})
            if (DataIdOf(def) == dataId)
                return def;
        return nullptr;
    }
    void SetInt(uint32_t key, uint32_t value) {
        // Configurations are stored by name, not by key, because FindByName is asked by name.
        // Setting a key again overwrites its value in place, and map nodes do not move, so a
        // definition handed out earlier shows the new value.
        Content::CConfigurationDef& def = m_configs[CfgTableGetName(key)];
        def.m_header.m_contentType = Content::CConfigurationDef::TYPE;
        def.m_Type = &m_intType;
        def.m_Value = ContentVariantMakeU32(Content::CONTENT_TYPE_INTEGER, value);
    }
    // The palette a configuration key names.
    void SetPalette(uint32_t key, const Content::CSkillPaletteDef* palette) { SetNamed(key, &palette->m_header); }
    // The definition a configuration key names.
    void SetNamed(uint32_t key, const Content::IContentDef* def) { m_named[CfgTableGetName(key)] = def; }

    // A definition listed under its type, in the order added, and found by
    // its full name.
    void Add(Content::IContentDef* def, const wchar* name = nullptr) {
        // The definition is not copied and has to outlive this object. Without a name it can still
        // be found by iteration or data id. A repeated name points to the latest definition, while
        // the listing keeps both.
        m_listed[def->GetContentType()].push_back(def);
        if (name)
            m_byName[name] = def;
    }

    // Professions and races have one definition each, held as members and not in m_listed. The
    // numbers agree with what Iterate returns.
    uint32_t Count(uint32_t type) override {
        if (type == Content::CProfessionDef::TYPE || type == Content::CRaceDef::TYPE)
            return 1;
        const auto found = m_listed.find(type);
        return found != m_listed.end() ? static_cast<uint32_t>(found->second.size()) : 0;
    }
    // The caller starts with the iterator at 0 and calls until null. With two listed definitions
    // the calls return elements 0 and 1, then null with the iterator left at 2. For a profession
    // or race, any iterator other than 0 means the single definition was already given.
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        if (type == Content::CProfessionDef::TYPE || type == Content::CRaceDef::TYPE) {
            if (*iterator)
                return nullptr;
            ++*iterator;
            return type == Content::CProfessionDef::TYPE ? &profession.m_header : &race.m_header;
        }
        const auto found = m_listed.find(type);
        if (found == m_listed.end() || *iterator >= found->second.size())
            return nullptr;
        return found->second[(*iterator)++];
    }
    const Content::IContentDef* IterateRefSources(const Content::IContentDef* target, uint32_t* iterator) override {
        // Yields the palettes a skill was filed in, in filing order; a target nobody refers to
        // ends at once.
        const auto found = m_sources.find(target);
        if (found == m_sources.end() || *iterator >= found->second.size())
            return nullptr;
        return found->second[(*iterator)++];
    }
    const Content::IContentDef* FindByName(uint32_t type, const Content::NameKey& name) override {
        if (!name.str)
            return nullptr;
        // Configuration names and other names live in separate maps. Outside configurations a name
        // matches only if the definition also has the requested type.
        if (type != Content::CConfigurationDef::TYPE) {
            const auto named = m_byName.find(name.str);
            return named != m_byName.end() && named->second->GetContentType() == type ? named->second : nullptr;
        }
        const auto found = m_configs.find(name.str);
        return found != m_configs.end() ? &found->second.m_header : nullptr;
    }
    // Sees just what SetNamed and SetPalette stored; integers from SetInt and names from Add are
    // not found here.
    const Content::IContentDef* FindByNameAnyType(const Content::NameKey& name) override {
        const auto found = name.str ? m_named.find(name.str) : m_named.end();
        return found != m_named.end() ? found->second : nullptr;
    }

    // Public so that fixtures can fill in fields directly, as CFixture does with the profession's
    // type.
    Content::CProfessionDef profession = {};
    Content::CRaceDef race = {};

private:
    using Defs = std::vector<const Content::IContentDef*>;
    // Only achievement categories and quests have their id read. A listed definition of another
    // type counts as id 0.
    static uint32_t DataIdOf(const Content::IContentDef* def) {
        if (const auto* category = Content::ContentDefCast<Content::CAchievementCategoryDef>(def))
            return category->m_DataId;
        if (const auto* quest = Content::ContentDefCast<Content::CQuestDef>(def))
            return quest->m_DataId;
        return 0;
    }
    Content::IContext* m_previous = nullptr;
    Content::TypeNameEntry m_intType = {};
    Content::TypeNameEntry m_paletteType = {};
    std::deque<Content::CSkillDef> m_skills;
    std::deque<Content::CSkillPaletteDef> m_palettes;
    std::deque<Content::CSkillPaletteSkillGroup> m_groups;
    std::deque<Content::CSkillPaletteSkill> m_entries;
    std::deque<Content::CUnlockableSkill> m_unlockables;
    std::deque<Content::CTraitDef> m_traits;
    std::deque<Content::CProfessionTraitLine> m_lines;
    std::deque<std::vector<Content::ContentRef>> m_refs;
    std::vector<const Content::CProfessionTraitLine*> m_linePtrs;
    // Keyed by the address of the owning palette, and the next map by that of the owning group;
    // the arrays in those records point into these vectors.
    std::map<const void*, std::vector<const Content::CSkillPaletteSkillGroup*>> m_groupPtrs;
    std::map<const void*, std::vector<const Content::CSkillPaletteSkill*>> m_entryPtrs;
    std::map<const Content::IContentDef*, std::vector<const Content::IContentDef*>> m_sources;
    std::vector<const Content::CUnlockableSkill*> m_professionSkills;
    std::vector<const Content::CUnlockableSkill*> m_raceSkills;
    std::map<std::u16string, Content::CConfigurationDef> m_configs;
    std::map<std::u16string, const Content::IContentDef*> m_named;
    std::map<uint32_t, std::vector<const Content::IContentDef*>> m_listed;
    std::map<std::u16string, const Content::IContentDef*> m_byName;
};

// Profession 1 (and race 0) by default.
class CFixture : public SbTest::CControlledFixture {
protected:
    using CControlledFixture::CControlledFixture;
    static constexpr uint32_t PROFESSION = 1;

    void SetUp() override {
        CControlledFixture::SetUp();
        // Stats() has nothing to return before the core stats are created. On failure the
        // assertion leaves this function before the lines below use them.
        ASSERT_TRUE(m_character && m_character->CreateCoreStats());
        content.profession.m_Type = PROFESSION;
        // The character's profession has to equal the definition's type, so that both sides
        // describe the same profession.
        Stats()->SetProfessionValue(PROFESSION);
        Stats()->SetLevel(80);
    }
    // These accessors follow the character's pointers on each call and check none of them, so they
    // can be used only after SetUp has succeeded.
    CharClient::CCoreStats* Stats() const { return m_character->GetCoreStats(); }
    CharClient::CSkillMgr* Mgr() const { return m_character->GetPlayer()->GetSkillMgr(); }
    CharClient::CTraitMgr* Traits() const { return m_character->GetPlayer()->GetTraitMgr(); }
    // The coded text of a text control.
    static std::u16string Coded(FrameId text) {
        // Reads the encoded form and not the displayed string, so a test can compare it with the
        // result of TextEncodeId or TextEncodeIdArgs.
        TFArray<wchar> coded;
        FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        return CtlTest::Str(coded);
    }

    MsgTest::CScope m_msgs;
    CharTest::CHost host;
    // Declared last and so destroyed first: the previous content context is back before the host
    // and message scope go away.
    CSkillContent content;
};

}  // namespace SkTest
