#pragma once
// Test support of the skills pages: a controlled player with its skill bar,
// the host that records the messages sent and the chat lines, and content
// with skills, their palettes, a profession, a race and configuration
// integers.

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

// The preference store's calls (Pref.h and the frame harness's event
// header clash).
uint32_t PrefGetValue(uint32_t pref);
void PrefSetValue(uint32_t pref, uint32_t value);
void PrefSetFlag(uint32_t pref, uint32_t value);

namespace SkTest {

constexpr uint32_t PREF_SKILLS_TAB = 22;

class CSkillContent final : public Content::IContext {
public:
    CSkillContent() {
        profession.m_header.m_contentType = Content::CProfessionDef::TYPE;
        race.m_header.m_contentType = Content::CRaceDef::TYPE;
        m_intType.type = Content::CONTENT_TYPE_INTEGER;
        m_paletteType.type = Content::CSkillPaletteDef::TYPE;
        m_previous = ContentContext();
        ContentContextSet(this);
    }
    ~CSkillContent() override { ContentContextSet(m_previous); }
    CSkillContent(const CSkillContent&) = delete;
    CSkillContent& operator=(const CSkillContent&) = delete;

    Content::CSkillDef* Skill(uint32_t dataId) {
        Content::CSkillDef& skill = m_skills.emplace_back();
        skill = {};
        skill.m_header.m_contentType = Content::CSkillDef::TYPE;
        skill.m_DataId = dataId;
        return &skill;
    }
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
        m_groupPtrs[palette].push_back(&group);
        palette->m_SkillGroup = {m_groupPtrs[palette].data(), static_cast<uint32_t>(m_groupPtrs[palette].size())};
        return &group;
    }
    Content::CSkillPaletteSkill* File(Content::CSkillPaletteDef* palette, Content::CSkillPaletteSkillGroup* group,
                                      Content::CSkillDef* skill) {
        Content::CSkillPaletteSkill& entry = m_entries.emplace_back();
        entry = {};
        entry.m_Name = {&skill->m_header, 0};
        entry.m_WeaponOffhand = 23;
        entry.m_WeaponMainhand = 23;
        entry.m_ProfessionState = 9;
        m_entryPtrs[group].push_back(&entry);
        group->m_Skill = {m_entryPtrs[group].data(), static_cast<uint32_t>(m_entryPtrs[group].size())};
        m_sources[&skill->m_header].push_back(&palette->m_header);
        return &entry;
    }
    // An unlockable skill of the profession (or of the race).
    void Unlockable(Content::CSkillDef* skill, int32_t cost, bool ofRace = false) {
        Content::CUnlockableSkill& entry = m_unlockables.emplace_back();
        entry = {};
        entry.m_Name = {&skill->m_header, 0};
        entry.m_PointCost = cost;
        std::vector<const Content::CUnlockableSkill*>& list = ofRace ? m_raceSkills : m_professionSkills;
        list.push_back(&entry);
        profession.m_Skill = {m_professionSkills.data(), static_cast<uint32_t>(m_professionSkills.size())};
        race.m_Skill = {m_raceSkills.data(), static_cast<uint32_t>(m_raceSkills.size())};
    }
    void SetInt(uint32_t key, uint32_t value) {
        Content::CConfigurationDef& def = m_configs[CfgTableGetName(key)];
        def.m_header.m_contentType = Content::CConfigurationDef::TYPE;
        def.m_Type = &m_intType;
        def.m_Value = ContentVariantMakeU32(Content::CONTENT_TYPE_INTEGER, value);
    }
    // The palette a configuration key names.
    void SetPalette(uint32_t key, const Content::CSkillPaletteDef* palette) { m_named[CfgTableGetName(key)] = &palette->m_header; }

    uint32_t Count(uint32_t type) override {
        return type == Content::CProfessionDef::TYPE || type == Content::CRaceDef::TYPE ? 1 : 0;
    }
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        if (*iterator)
            return nullptr;
        ++*iterator;
        if (type == Content::CProfessionDef::TYPE)
            return &profession.m_header;
        return type == Content::CRaceDef::TYPE ? &race.m_header : nullptr;
    }
    const Content::IContentDef* IterateRefSources(const Content::IContentDef* target, uint32_t* iterator) override {
        const auto found = m_sources.find(target);
        if (found == m_sources.end() || *iterator >= found->second.size())
            return nullptr;
        return found->second[(*iterator)++];
    }
    const Content::IContentDef* FindByName(uint32_t type, const Content::NameKey& name) override {
        if (type != Content::CConfigurationDef::TYPE || !name.str)
            return nullptr;
        const auto found = m_configs.find(name.str);
        return found != m_configs.end() ? &found->second.m_header : nullptr;
    }
    const Content::IContentDef* FindByNameAnyType(const Content::NameKey& name) override {
        const auto found = name.str ? m_named.find(name.str) : m_named.end();
        return found != m_named.end() ? found->second : nullptr;
    }

    Content::CProfessionDef profession = {};
    Content::CRaceDef race = {};

private:
    Content::IContext* m_previous = nullptr;
    Content::TypeNameEntry m_intType = {};
    Content::TypeNameEntry m_paletteType = {};
    std::deque<Content::CSkillDef> m_skills;
    std::deque<Content::CSkillPaletteDef> m_palettes;
    std::deque<Content::CSkillPaletteSkillGroup> m_groups;
    std::deque<Content::CSkillPaletteSkill> m_entries;
    std::deque<Content::CUnlockableSkill> m_unlockables;
    std::map<const void*, std::vector<const Content::CSkillPaletteSkillGroup*>> m_groupPtrs;
    std::map<const void*, std::vector<const Content::CSkillPaletteSkill*>> m_entryPtrs;
    std::map<const Content::IContentDef*, std::vector<const Content::IContentDef*>> m_sources;
    std::vector<const Content::CUnlockableSkill*> m_professionSkills;
    std::vector<const Content::CUnlockableSkill*> m_raceSkills;
    std::map<std::u16string, Content::CConfigurationDef> m_configs;
    std::map<std::u16string, const Content::IContentDef*> m_named;
};

// Profession 1 (and race 0) by default.
class CFixture : public SbTest::CControlledFixture {
protected:
    static constexpr uint32_t PROFESSION = 1;

    void SetUp() override {
        CControlledFixture::SetUp();
        ASSERT_TRUE(m_character && m_character->CreateCoreStats());
        content.profession.m_Type = PROFESSION;
        Stats()->SetProfessionValue(PROFESSION);
        Stats()->SetLevel(80);
    }
    CharClient::CCoreStats* Stats() const { return m_character->GetCoreStats(); }
    CharClient::CSkillMgr* Mgr() const { return m_character->GetPlayer()->GetSkillMgr(); }
    CharClient::CTraitMgr* Traits() const { return m_character->GetPlayer()->GetTraitMgr(); }
    // The coded text of a text control.
    static std::u16string Coded(FrameId text) {
        TFArray<wchar> coded;
        FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        return CtlTest::Str(coded);
    }

    MsgTest::CScope m_msgs;
    CharTest::CHost host;
    CSkillContent content;
};

}  // namespace SkTest
