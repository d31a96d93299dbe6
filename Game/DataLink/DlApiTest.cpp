// Chat link records: the encoders' bytes, the decoder's checks and the link
// objects it builds.

#include "Game/DataLink/DlApi.h"

#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemConst.h"
#include "Game/Item/ItemRarity.h"
#include "Services/Base64/Base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using DataLinkClient::IData;

constexpr Content::TypeRecord WEAPON_RECORD = {0, u"Weapon", 0, 0, nullptr, 0, nullptr};

// Links on 9 and 14 decode in the tests; 7 and 15 lie outside this set, so their records are
// refused.
bool CanSend(uint32_t channel) {
    return channel == 6 || channel == 9 || channel == 14;
}
// Puts the channel number under full alpha, so channel 9 gives 0xFF000009 and shows which channel
// was asked for.
uint32_t Color(uint32_t channel) {
    return 0xFF000000u | channel;
}
const wchar* Command(uint32_t) {
    return TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"/guild")});
}
constexpr DataLinkChannelInfo CHANNELS = {CanSend, Color, Command};

// Content lookup backed by a map that the tests fill. An absent pair of type and id gives null,
// which the "not in the content" cases rely on.
class CDefs : public Content::IContext {
public:
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        auto found = defs.find({type, dataId});
        return found == defs.end() ? nullptr : found->second;
    }
    std::map<std::pair<uint32_t, uint32_t>, const Content::IContentDef*> defs;
};

// Null becomes an empty string, since building a std::u16string from a null pointer is undefined.
std::u16string Str(const wchar* text) {
    return text ? std::u16string(text) : std::u16string();
}

// Turns hand-written record bytes into link text without the encoders, so a test can also build
// malformed records.
std::u16string Encode(const std::vector<uint8_t>& record) {
    TFArray<wchar> text;
    Base64Encode(record.data(), static_cast<uint32_t>(record.size()), &text);
    return std::u16string(text.Ptr());
}

// Installs the channel callbacks and the content lookup before each test, so a test may replace
// them without affecting the next one.
class DataLink : public testing::Test {
protected:
    void SetUp() override {
        DataLinkSetChannelInfo(&CHANNELS);
        ContentContextSet(&m_defs);
    }
    void TearDown() override {
        // The context is a member of the fixture, so it is taken out before the fixture and its
        // definitions are destroyed.
        ContentContextSet(nullptr);
        TextBuffersRecycle();
    }
    IData* Decode(const std::vector<uint8_t>& record) { return DataLinkDecode(Encode(record).c_str()); }
    // Each definition is allocated on its own because the map keeps the address of its header,
    // which must hold when m_items grows. The item link test expects the colour of rarity 4.
    Content::CItemDef* AddItem(uint32_t id, uint32_t type, const void* part) {
        auto& item = m_items.emplace_back(std::make_unique<Content::CItemDef>());
        item->m_header.m_contentType = Content::CItemDef::TYPE;
        item->m_DataId = id;
        item->m_Type = type;
        item->m_TypePart = part;
        item->m_Rarity = 4;
        m_defs.defs[{Content::CItemDef::TYPE, id}] = &item->m_header;
        return item.get();
    }
    void AddWeapon(uint32_t id, uint32_t weaponType) {
        auto& weapon = m_weapons.emplace_back(std::make_unique<Content::CItemWeapon>());
        weapon->m_record = &WEAPON_RECORD;
        weapon->m_Type = weaponType;
        AddItem(id, ConstItem::ITEM_TYPE_WEAPON, weapon.get());
    }

    CDefs m_defs;
    std::vector<std::unique_ptr<Content::CItemDef>> m_items;
    std::vector<std::unique_ptr<Content::CItemWeapon>> m_weapons;
};

TEST_F(DataLink, CoinsEncodeAndDecodeWithTrailingBytesIgnored) {
    TStrBuf<wchar> text;
    EXPECT_EQ(1, DataLinkEncodeCoins(&text, 10000));
    // 10000 is 0x2710, so the record is 01 10 27 00 00 with the low byte first: 01 10 27 becomes
    // ARAn and the last two bytes become AAA=.
    EXPECT_EQ(u"ARAnAAA=", Str(text.Str()));

    // The second text has two more bytes after the amount, which a coin link tolerates and an item
    // link does not.
    for (const std::u16string& candidate : {Str(text.Str()), Encode({1, 0x10, 0x27, 0, 0, 0xAB, 0xCD})}) {
        IData* link = DataLinkDecode(candidate.c_str());
        ASSERT_NE(nullptr, link);
        EXPECT_EQ(1u, link->GetRefCount());
        EXPECT_EQ(uint32_t{DATA_LINK_COINS}, link->GetType());
        ASSERT_NE(nullptr, link->AsCoins());
        EXPECT_EQ(nullptr, link->AsItem());
        EXPECT_EQ(10000u, link->AsCoins()->GetCoins());
        EXPECT_EQ(0xFFF2C20Du, DataLinkClient::DataLinkGetColor(link));
        EXPECT_TRUE(TextValidateCoded(link->GetText()));
        link->Release();
    }
}

TEST_F(DataLink, MalformedRecordsAreNoLink) {
    // Item 5 exists, so its record with five payload bytes can fail only for its length; the
    // four-byte form decodes further down.
    AddItem(5, 1, nullptr);
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
    };
    // The first byte is the kind, the rest its payload. Kind 8 equals DATA_LINK_KINDS, the first
    // value past the known kinds. Name bytes pair up into 16-bit units, so three of them cannot be
    // a name.
    const Case cases[] = {
        {"one byte", {1}},
        {"coins too short", {1, 0x10, 0x27, 0}},
        {"item with 5 payload bytes", {2, 5, 0, 0, 0, 0}},
        {"item not in the content", {2, 6, 0, 0, 0}},
        {"channel that cannot be sent to", {0, 7}},
        {"channel 15", {0, 15}},
        {"channel with two bytes", {0, 9, 0}},
        {"kind 8", {8, 0x10, 0x27, 0, 0}},
        {"npc without terminator", {3, 'A', 0}},
        {"npc odd length", {3, 0, 0, 0}},
        {"npc bytes after the terminator", {3, 0, 0, 'x', 0}},
        {"npc name not coded text", {3, 'A', 0, 0, 0}},
        {"user id cut short", {7, 1, 2, 3}},
        {"poi not in the content", {4, 1, 0, 0, 0}},
        {"skill not in the content", {5, 1, 0, 0, 0}},
        {"trait not in the content", {6, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        IData* link = Decode(c.record);
        EXPECT_EQ(nullptr, link) << c.what;
        if (link)
            link->Release();
    }
    IData* item = Decode({2, 5, 0, 0, 0});
    ASSERT_NE(nullptr, item);
    item->Release();
    // The last channel number is a link when it can be sent to.
    IData* whisper = Decode({0, 14});
    ASSERT_NE(nullptr, whisper);
    whisper->Release();
}

TEST_F(DataLink, TextThatIsNotPlainBase64IsNoLink) {
    const std::u16string good = u"ARAnAAA=";
    IData* link = DataLinkDecode(good.c_str());
    ASSERT_NE(nullptr, link);
    link->Release();
    // Apart from the empty text, each one damages the good text in one way. 0x0141 has the low
    // byte 0x41, the letter A that stood there, and 0x0100 has the low byte 0, so a decoder that
    // cut units to bytes would accept both.
    for (const std::u16string& bad :
         {std::u16string(u""), std::u16string(u"AR\u0141nAAA="), std::u16string(u"AR-nAAA="),
          std::u16string(u"ARA=nAAA"), std::u16string(u"ARAn AAA="), std::u16string(u"ARAnAAA=\u0100")}) {
        EXPECT_EQ(nullptr, DataLinkDecode(bad.c_str())) << std::string(bad.begin(), bad.end());
    }
    EXPECT_EQ(nullptr, DataLinkDecode(nullptr));
}

TEST_F(DataLink, ChannelLinkTakesTheChatModulesColourAndCommand) {
    IData* link = Decode({0, 9});
    ASSERT_NE(nullptr, link);
    ASSERT_NE(nullptr, link->AsChannel());
    EXPECT_EQ(9u, link->AsChannel()->GetChannel());
    EXPECT_EQ(0xFF000009u, DataLinkClient::DataLinkGetColor(link));
    EXPECT_EQ(Str(Command(9)), Str(link->GetText()));
    link->Release();

    DataLinkSetChannelInfo(nullptr);
    EXPECT_EQ(nullptr, Decode({0, 9}));
}

TEST_F(DataLink, UserNameRoundTripsInTheBytesAndShowsNineteenCharacters) {
    const Guid id = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
    // 25 characters need 26 units with the terminator. The record keeps all of them, while the
    // link cuts the name to 19 characters and a terminator, the 20 units of
    // DATA_LINK_USER_NAME_CHARS.
    const std::u16string name = u"Abcdefghijklmnopqrstuvwxy";
    ASSERT_EQ(25u, name.size());
    TStrBuf<wchar> text;
    ASSERT_EQ(1, DataLinkEncodeUser(&text, name.c_str(), id));

    TFArray<uint8_t> bytes;
    Base64Decode(text.Str(), -1, &bytes);
    // One kind byte, 16 id bytes and 52 name bytes make 69, which puts the id at offset 1 and the
    // name at offset 17.
    ASSERT_EQ(1u + 16u + 26u * 2u, bytes.Count());
    EXPECT_EQ(DATA_LINK_USER, bytes[0]);
    EXPECT_EQ(0, memcmp(&id, bytes.Ptr() + 1, 16));
    EXPECT_EQ(name, std::u16string(reinterpret_cast<const char16_t*>(bytes.Ptr() + 17), 25));

    IData* link = DataLinkDecode(text.Str());
    ASSERT_NE(nullptr, link);
    ASSERT_NE(nullptr, link->AsUser());
    EXPECT_EQ(name.substr(0, 19), Str(link->AsUser()->GetUserName()));
    EXPECT_EQ(0, memcmp(&id, &link->AsUser()->GetUserId(), sizeof(Guid)));
    EXPECT_EQ(0u, DataLinkClient::DataLinkGetColor(link));
    EXPECT_EQ(Str(TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, name.substr(0, 19).c_str())})),
              Str(link->GetText()));
    link->Release();

    // One more byte makes the name part 53 bytes long, which is no whole number of 16-bit units.
    std::vector<uint8_t> record(bytes.Ptr(), bytes.Ptr() + bytes.Count());
    record.push_back(0);
    EXPECT_EQ(nullptr, Decode(record));
    // A name holding a marker of coded text.
    std::vector<uint8_t> marked(bytes.Ptr(), bytes.Ptr() + bytes.Count());
    // Byte 17 is the low byte of the first name unit, so the letter A, 0x0041, turns into 0x0002.
    marked[17] = 2;
    EXPECT_EQ(nullptr, Decode(marked));
}

TEST_F(DataLink, NpcNameRoundTrips) {
    // This name has a literal parameter and still decodes: the rule against parameters belongs to
    // DataLinkIsNpcName, which is a separate check.
    const wchar* name = TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"Guard")});
    TStrBuf<wchar> text;
    ASSERT_EQ(1, DataLinkEncodeNpc(&text, name));
    IData* link = DataLinkDecode(text.Str());
    ASSERT_NE(nullptr, link);
    EXPECT_NE(nullptr, link->AsNpc());
    EXPECT_EQ(Str(name), Str(link->GetText()));
    link->Release();
}

// A parameter of any of the three sorts tried here, or a second id appended, makes the text more
// than a name. Raw and empty text fail because they hold no text id.
TEST_F(DataLink, AnNpcNameIsOneTextIdWithoutParameters) {
    const wchar key[] = {0x1000, 0x8101, 0x0105, 0};
    const struct {
        const wchar* coded;
        bool name;
    } cases[] = {
        {TextEncodeId(4711), true},
        {TextEncodeId(1234567), true},
        {key, true},
        {TextEncodeIdArgs(4711, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"GM")}), false},
        {TextEncodeIdArgs(4711, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 3)}), false},
        {TextEncodeIdArgs(4711, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, TextEncodeId(5))}), false},
        {TextAppendId(TextEncodeId(4711), 5), false},
        {u"Guard", false},
        {u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name, DataLinkIsNpcName(c.coded)) << Str(c.coded).size();
}

TEST_F(DataLink, ItemLinksRefuseTwoWeaponTypes) {
    AddWeapon(10, 16);
    AddWeapon(11, 17);
    AddWeapon(12, 18);
    // Encoding succeeds for all three, as it takes a bare id; the refusal comes when decoding,
    // where weapon types 17 and 18 fail and 16 passes.
    for (uint32_t id : {10u, 11u, 12u}) {
        TStrBuf<wchar> text;
        ASSERT_EQ(1, DataLinkEncodeItem(&text, id));
        IData* link = DataLinkDecode(text.Str());
        EXPECT_EQ(id == 10, link != nullptr) << id;
        if (!link)
            continue;
        ASSERT_NE(nullptr, link->AsItem());
        EXPECT_EQ(id, link->AsItem()->GetItemDef()->GetDataId());
        const ItemRarityColor* rare = ConstItem::GetRarityColor(4);
        // Packs the colour bytes as 0xAARRGGBB. Alpha is widened to uint32_t first because a byte
        // is promoted to a signed int, which a shift by 24 could overflow.
        const uint32_t expected = rare->blue | (rare->green << 8) | (rare->red << 16) | (uint32_t{rare->alpha} << 24);
        EXPECT_EQ(expected, DataLinkClient::DataLinkGetColor(link));
        EXPECT_TRUE(TextValidateCoded(link->GetText()));
        link->Release();
    }
}

TEST_F(DataLink, FormatBracketsTheLinkAndReportsWhatDoesNotFit) {
    wchar out[11];
    // Eight characters, two brackets and a terminator need exactly 11 units. With 10, the text
    // ends after nine characters and loses the closing bracket.
    EXPECT_TRUE(DataLinkFormat(u"ARAnAAA=", out, 11));
    EXPECT_EQ(u"[ARAnAAA=]", Str(out));
    EXPECT_FALSE(DataLinkFormat(u"ARAnAAA=", out, 10));
    EXPECT_EQ(9u, std::u16string(out).size());
}

// Points of interest, skills and traits found in the content are links in
// the content colour, shown as their name in brackets; their ids take
// exactly four bytes.
TEST_F(DataLink, ContentLinksTakeTheirDefinitionsAndTheContentColour) {
    Content::CPointOfInterestDef poi = {};
    poi.m_header.m_contentType = Content::CPointOfInterestDef::TYPE;
    poi.m_DataId = 21;
    Content::CSkillDef skill = {};
    skill.m_header.m_contentType = Content::CSkillDef::TYPE;
    skill.m_DataId = 22;
    Content::CTraitDef trait = {};
    trait.m_header.m_contentType = Content::CTraitDef::TYPE;
    trait.m_DataId = 23;
    m_defs.defs[{Content::CPointOfInterestDef::TYPE, 21}] = &poi.m_header;
    m_defs.defs[{Content::CSkillDef::TYPE, 22}] = &skill.m_header;
    m_defs.defs[{Content::CTraitDef::TYPE, 23}] = &trait.m_header;
    const struct {
        uint8_t kind;
        uint32_t id;
    } CASES[] = {{DATA_LINK_POI, 21}, {DATA_LINK_SKILL, 22}, {DATA_LINK_TRAIT, 23}};
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.kind);
        const std::vector<uint8_t> record = {c.kind, static_cast<uint8_t>(c.id), 0, 0, 0};
        IData* link = Decode(record);
        ASSERT_NE(nullptr, link);
        EXPECT_EQ(uint32_t{c.kind}, link->GetType());
        EXPECT_EQ(0xFFF8C56Eu, DataLinkClient::DataLinkGetColor(link));
        EXPECT_TRUE(TextValidateCoded(link->GetText()));
        if (c.kind == DATA_LINK_POI)
            EXPECT_EQ(&poi, link->AsPoi()->GetPoiDef());
        else if (c.kind == DATA_LINK_SKILL)
            EXPECT_EQ(&skill, link->AsSkill()->GetSkillDef());
        else
            EXPECT_EQ(&trait, link->AsTrait()->GetTraitDef());
        link->Release();
        // The definition is still registered, so the length alone refuses the payloads of five and
        // three bytes.
        std::vector<uint8_t> longer = record;
        longer.push_back(0);
        EXPECT_EQ(nullptr, Decode(longer));
        EXPECT_EQ(nullptr, Decode({c.kind, static_cast<uint8_t>(c.id), 0, 0}));
    }
    // Encoded by their kind.
    TStrBuf<wchar> poiText, skillText;
    ASSERT_EQ(1, DataLinkEncodePoi(&poiText, 21));
    ASSERT_EQ(1, DataLinkEncodeSkill(&skillText, 22));
    // Comparing with hand-written bytes checks the encoders apart from the decoder; a round trip
    // would miss an error that both share.
    EXPECT_EQ(Encode({DATA_LINK_POI, 21, 0, 0, 0}), Str(poiText.Str()));
    EXPECT_EQ(Encode({DATA_LINK_SKILL, 22, 0, 0, 0}), Str(skillText.Str()));
}

}  // namespace
