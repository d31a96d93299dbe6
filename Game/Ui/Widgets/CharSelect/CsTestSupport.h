#pragma once
// Test support of the character select widgets: account records with
// summaries, installed as the connection layer's characters, and a content
// context that knows a few maps.

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Net/GcInternal.h"
#include "Game/Ui/Widgets/CharSelect/CsSummary.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace CsTest {

constexpr uint16_t MAP_KNOWN = 30;
constexpr uint16_t MAP_OTHER = 31;
constexpr uint32_t MAP_KNOWN_TEXT = 70031;

inline CharSummary Summary(uint8_t level = 10, uint8_t profession = 2, uint16_t mapId = MAP_KNOWN) {
    CharSummary s = {};
    s.mapId = mapId;
    s.level = level;
    s.profession = profession;
    s.race = 2;
    s.sex = 1;
    return s;
}

inline GcCharacterRecord Record(const std::u16string& name, uint32_t state = 0, const CharSummary& summary = Summary(),
                                uint32_t bytes = sizeof(CharSummary)) {
    GcCharacterRecord r = {};
    r.state = state;
    r.dataBytes = bytes;
    memcpy(r.name, name.data(), std::min<size_t>(name.size(), GC_CHAR_NAME_CHARS) * sizeof(wchar));
    memcpy(r.data, &summary, sizeof(summary));
    return r;
}

inline void SetCharacters(const std::vector<GcCharacterRecord>& records) {
    GcAccountSetCharactersForTest(records.data(), static_cast<uint32_t>(records.size()));
}

// Knows MAP_KNOWN (named by text MAP_KNOWN_TEXT) and MAP_OTHER, and what a
// test adds.
class CContent final : public Content::IContext {
public:
    CContent() {
        for (uint32_t i = 0; i < 2; ++i) {
            m_maps[i].m_header.m_contentType = Content::CMapDef::TYPE;
            m_maps[i].m_DataId = i == 0 ? MAP_KNOWN : MAP_OTHER;
        }
        m_maps[0].m_MapName = {u"Fernhollow", 0};
        m_maps[0].m_TextName = MAP_KNOWN_TEXT;
    }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        for (const Content::CMapDef& map : m_maps) {
            if (type == Content::CMapDef::TYPE && dataId == map.m_DataId)
                return &map.m_header;
        }
        const auto found = m_others.find({type, dataId});
        return found == m_others.end() ? nullptr : found->second;
    }
    Content::CMapDef m_maps[2] = {};
    // Further definitions by (content type, data id).
    std::map<std::pair<uint32_t, uint32_t>, const Content::IContentDef*> m_others;
};

// Installs the content and the account's characters and slots; removes
// them again.
class CAccount {
public:
    CAccount() { ContentContextSet(&content); }
    ~CAccount() {
        GcAccountReset();
        ContentContextSet(nullptr);
    }
    void SetExtraSlots(uint32_t slots) { GcAccountSetFeatureForTest(1, slots); }

    CContent content;
};

}  // namespace CsTest
