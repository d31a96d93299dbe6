// Chat links arrive in text from other players. The first byte picks the
// form: 0 the record's bytes, anything else the text between the brackets
// as 16-bit units. Links decode against a content that knows a few items, a
// point of interest, a skill and a trait (DataLinkFuzzSupport.h). Whatever
// decodes is a known kind with valid coded text, a linked definition is one
// the content holds, and a coin record encodes back to the same coins.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Basics/Str.h"
#include "Engine/Text/Text.h"
#include "Game/Chat/ChatConst.h"
#include "Game/DataLink/DlApi.h"
#include "Tests/Fuzz/DataLinkFuzzSupport.h"

#include <cstring>

namespace {

void Check(DataLinkClient::IData* link) {
    if (!link)
        return;
    FUZZ_CHECK(link->GetRefCount() == 1);
    FUZZ_CHECK(link->GetType() < DATA_LINK_KINDS);
    FUZZ_CHECK(TextValidateCoded(link->GetText()));
    uint8_t color[4];
    link->GetColor(color);
    if (DataLinkClient::IDataUser* user = link->AsUser()) {
        FUZZ_CHECK(StrLen(user->GetUserName()) < DATA_LINK_USER_NAME_CHARS);
        FUZZ_CHECK(TextValidateLiteral(user->GetUserName()));
    }
    if (DataLinkClient::IDataItem* item = link->AsItem())
        FUZZ_CHECK(item->GetItemDef() && ContentContext()->GetItemDef(item->GetItemDef()->m_DataId));
    if (DataLinkClient::IDataPoi* poi = link->AsPoi())
        FUZZ_CHECK(poi->GetPoiDef() && poi->GetPoiDef()->m_DataId == 7);
    if (DataLinkClient::IDataSkill* skill = link->AsSkill())
        FUZZ_CHECK(skill->GetSkillDef() && skill->GetSkillDef()->m_DataId == 42);
    if (DataLinkClient::IDataTrait* trait = link->AsTrait())
        FUZZ_CHECK(trait->GetTraitDef() && trait->GetTraitDef()->m_DataId == 1);
    if (DataLinkClient::IDataCoins* coins = link->AsCoins()) {
        TStrBuf<wchar> text;
        DataLinkEncodeCoins(&text, coins->GetCoins());
        DataLinkClient::IData* again = DataLinkDecode(text.Str());
        FUZZ_CHECK(again && again->AsCoins() && again->AsCoins()->GetCoins() == coins->GetCoins());
        again->Release();
    }
    link->Release();
}

void PutRecord(std::vector<FuzzSeed>* seeds, const char* name, const TStrBuf<wchar>& text) {
    FuzzBytes bytes = {1};
    for (const wchar* c = text.Str(); *c; ++c) {
        bytes.push_back(static_cast<uint8_t>(*c));
        bytes.push_back(static_cast<uint8_t>(*c >> 8));
    }
    seeds->push_back({name, bytes});
}

}  // namespace

void FuzzInit() {
    static CFuzzLinkContent s_content;
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    if (data[0] == 0) {
        Check(DataLinkDecodeRecord(data + 1, static_cast<uint32_t>(size - 1)));
    } else {
        const std::u16string text = FuzzWideText(data + 1, size - 1);
        Check(DataLinkDecode(text.c_str()));
    }
    TextBuffersRecycle();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    const Guid id = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
    TStrBuf<wchar> coins, item, npc, poi, skill, user, weapon, barred, unknown;
    DataLinkEncodeCoins(&coins, 10000);
    DataLinkEncodeItem(&item, 1234);
    DataLinkEncodeItem(&weapon, 1236);
    DataLinkEncodeItem(&barred, 1235);
    DataLinkEncodeItem(&unknown, 99);
    DataLinkEncodeNpc(&npc, TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"Guard")}));
    DataLinkEncodePoi(&poi, 7);
    DataLinkEncodeSkill(&skill, 42);
    DataLinkEncodeUser(&user, u"Somebody With A Long Name", id);
    PutRecord(seeds, "coins", coins);
    PutRecord(seeds, "item", item);
    PutRecord(seeds, "item-weapon", weapon);
    PutRecord(seeds, "item-weapon-never-linked", barred);
    PutRecord(seeds, "item-unknown", unknown);
    PutRecord(seeds, "npc", npc);
    PutRecord(seeds, "poi", poi);
    PutRecord(seeds, "skill", skill);
    PutRecord(seeds, "user", user);
    seeds->push_back({"channel-record", {0, DATA_LINK_CHANNEL, CHAT_CHANNEL_SHOUT}});
    seeds->push_back({"trait-record", {0, DATA_LINK_TRAIT, 1, 0, 0, 0}});
    seeds->push_back({"channel-record-sendable", {0, DATA_LINK_CHANNEL, 6}});
    seeds->push_back({"poi-record-short", {0, DATA_LINK_POI, 7, 0, 0}});
    TextBuffersRecycle();
}
