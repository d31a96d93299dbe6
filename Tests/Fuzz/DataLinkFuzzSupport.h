/*
 * Builds a small content set in memory and makes it the one that links are decoded against. The
 * constructor fills definitions held as members, indexes them by type and id in one map, then
 * installs the object as the content context and its static channel table as the link module's
 * channel information. Lookups then go through FindByDataId, which reads that map alone. The
 * destructor clears both globals, so the object has to live for as long as links are being
 * decoded.
 */
#pragma once
// The content and chat channels the link targets decode against: items
// 1234 (a rare trinket), 1235 (a weapon of type 17, never linked) and 1236
// (a named sword), point of interest 7, skill 42 and trait 1; channels 6 and
// 9 may be sent to.

#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/DataLink/DlApi.h"
#include "Game/Item/ItemConst.h"

#include <map>
#include <utility>

class CFuzzLinkContent final : public Content::IContext {
public:
    CFuzzLinkContent() {
        Item(1234, ConstItem::ITEM_TYPE_TRINKET, nullptr, 4, 0);
        m_weapons[0].m_record = m_weapons[1].m_record = &WEAPON;
        m_weapons[0].m_Type = 17;
        m_weapons[1].m_Type = 3;
        Item(1235, ConstItem::ITEM_TYPE_WEAPON, &m_weapons[0], 2, 0);
        Item(1236, ConstItem::ITEM_TYPE_WEAPON, &m_weapons[1], 6, 5404);
        m_poi.m_header.m_contentType = Content::CPointOfInterestDef::TYPE;
        m_poi.m_DataId = 7;
        m_poi.m_TextName = 5405;
        Add(Content::CPointOfInterestDef::TYPE, 7, &m_poi.m_header);
        m_skill.m_header.m_contentType = Content::CSkillDef::TYPE;
        m_skill.m_DataId = 42;
        m_skill.m_TextName = 5406;
        Add(Content::CSkillDef::TYPE, 42, &m_skill.m_header);
        m_trait.m_header.m_contentType = Content::CTraitDef::TYPE;
        m_trait.m_DataId = 1;
        Add(Content::CTraitDef::TYPE, 1, &m_trait.m_header);
        // Installed last, when the map is complete, so a lookup through the context finds all the
        // definitions.
        ContentContextSet(this);
        DataLinkSetChannelInfo(&CHANNELS);
    }
    // Clears the globals in the reverse order of their setting, so that the content context
    // doesn't go on pointing at a destroyed object.
    ~CFuzzLinkContent() override {
        DataLinkSetChannelInfo(nullptr);
        ContentContextSet(nullptr);
    }
    // A copy's map would still point into the members of the object it was copied from.
    CFuzzLinkContent(const CFuzzLinkContent&) = delete;
    CFuzzLinkContent& operator=(const CFuzzLinkContent&) = delete;

    // Type and id must both match: item 7 is not found although point of interest 7 is. An unknown
    // pair gives null.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        const auto found = m_defs.find({type, dataId});
        return found == m_defs.end() ? nullptr : found->second;
    }

private:
    static constexpr Content::TypeRecord WEAPON = {0, u"Weapon", 0, 0, nullptr, 0, nullptr};
    static bool CanSend(uint32_t channel) { return channel == 6 || channel == 9; }
    // Puts the channel number under a top byte of 0xFF, so channel 6 gives 0xFF000006 and low
    // channel numbers get different colours.
    static uint32_t Color(uint32_t channel) { return 0xFF000000u | channel; }
    static const wchar* Command(uint32_t) {
        return TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"/guild")});
    }
    static constexpr DataLinkChannelInfo CHANNELS = {CanSend, Color, Command};

    void Add(uint32_t type, uint32_t dataId, const Content::IContentDef* def) { m_defs[{type, dataId}] = def; }
    // Takes the next free slot of m_items without testing for room. The constructor uses all
    // three, so a fourth item needs a larger array.
    void Item(uint32_t dataId, uint32_t type, const void* part, uint32_t rarity, uint32_t name) {
        Content::CItemDef& item = m_items[m_itemCount++];
        item.m_header.m_contentType = Content::CItemDef::TYPE;
        item.m_DataId = dataId;
        item.m_Type = type;
        item.m_TypePart = part;
        item.m_Rarity = rarity;
        item.m_TextName = name;
        Add(Content::CItemDef::TYPE, dataId, &item.m_header);
    }

    std::map<std::pair<uint32_t, uint32_t>, const Content::IContentDef*> m_defs;
    // An array inside the object, because the map keeps pointers to the headers and the items must
    // not move.
    Content::CItemDef m_items[3] = {};
    uint32_t m_itemCount = 0;
    Content::CItemWeapon m_weapons[2] = {};
    Content::CPointOfInterestDef m_poi = {};
    Content::CSkillDef m_skill = {};
    Content::CTraitDef m_trait = {};
};
