/*
 * Checks packing by round trip: small XML texts are parsed, packed and unpacked again, and the
 * fields compared with the source. Refused input must leave the data pointer null and the size 0.
 * The event list tests share a fixture because the packer looks list types up in a token table
 * that has to be built first. Helpers drop the XML document before the result is read, so the
 * tests also show that packed bytes do not lean on it.
 */
#include "Game/Guild/GuildAppData.h"

#include "Game/Guild/GuildDefaults.h"
#include "Services/Xml/RapidXml.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Parses text and keeps the document while the test reads it.
class CXml {
public:
    // The parser gets a pointer to the characters of m_text, not of the argument, so the text
    // lives as long as the parser. Member order matters here: m_text is built before m_parser and
    // destroyed after it.
    explicit CXml(std::string text) : m_text(std::move(text)), m_parser(16384, 16384) {
        m_root = m_parser.Parse(m_text.data());
    }
    const RapidXml::IXElem* Root() const { return m_root; }

private:
    std::string m_text;
    RapidXml::CXParser m_parser;
    const RapidXml::IXElem* m_root = nullptr;
};

// Keeps the buffer next to the pointer and size that describe a record in it, so that data does
// not outlive its storage.
struct Packed {
    TFArray<uint8_t> buffer;
    const void* data = nullptr;
    uint32_t bytes = 0;
};

// Packs one key with change id 9, from the role table when role is set and from the guild table
// otherwise. The document is gone on return, and what the caller reads comes from the packed
// buffer.
bool PackKey(const std::string& xml, Packed* out, bool role = false) {
    CXml doc(xml);
    // Reports a test text that does not parse, so that a typing error in a case is not taken for a
    // refusal by the packer.
    EXPECT_TRUE(doc.Root()) << xml;
    return role ? GuildPackRoleAppDataKey(9, doc.Root(), &out->buffer, &out->data, &out->bytes)
                : GuildPackAppDataKey(9, doc.Root(), &out->buffer, &out->data, &out->bytes);
}

// Covers the indexed, the unindexed and the role form. Each unpacker is also tried on the other
// kind of entry, where it must return null.
TEST(GuildAppData, KeysPackAndUnpackWithTheirKeyIndexShardAndValue) {
    {
        Packed packed;
        ASSERT_TRUE(PackKey("<tech_inventory_7 scope=\"vlm.12\">3</tech_inventory_7>", &packed));
        ASSERT_EQ(APP_DATA_ENTRY_TYPE_UNSIGNED_INDEXED, GetUnpackedAppDataEntryType(packed.data, packed.bytes));
        TFArray<uint8_t> scratch;
        EXPECT_FALSE(AppDataEntryUnpackUnindexed(&scratch, packed.data, packed.bytes));
        const AppDataEntryIndexed* entry = AppDataEntryUnpackIndexed(&scratch, packed.data, packed.bytes);
        ASSERT_TRUE(entry);
        // The unary plus turns a field of a packed struct into a temporary value. The test macros
        // take their arguments by reference, and a reference cannot be bound to an unaligned
        // field.
        EXPECT_EQ(9u, +entry->changeId);
        // "tech_inventory" is row 8 of the guild table; the 7 at the end of the element name is
        // the index.
        EXPECT_EQ(8u, +entry->key);
        EXPECT_EQ(7u, +entry->index);
        EXPECT_EQ(12u, +entry->shardId);
        EXPECT_STREQ("3", entry->value);
    }
    {
        Packed packed;
        ASSERT_TRUE(PackKey("<motd scope=\"vlm\">1;x;hello</motd>", &packed));
        TFArray<uint8_t> scratch;
        EXPECT_FALSE(AppDataEntryUnpackIndexed(&scratch, packed.data, packed.bytes));
        const AppDataEntryUnindexed* entry = AppDataEntryUnpackUnindexed(&scratch, packed.data, packed.bytes);
        ASSERT_TRUE(entry);
        EXPECT_EQ(2u, +entry->key);
        // The bare scope "vlm" comes back as shard 0.
        EXPECT_EQ(0u, +entry->shardId);
        EXPECT_STREQ("1;x;hello", entry->value);
    }
    {
        Packed packed;
        ASSERT_TRUE(PackKey("<permissions scope=\"vlm\">IQA=</permissions>", &packed, true));
        TFArray<uint8_t> scratch;
        const AppDataEntryUnindexed* entry = AppDataEntryUnpackUnindexed(&scratch, packed.data, packed.bytes);
        ASSERT_TRUE(entry);
        EXPECT_EQ(ROLE_APP_DATA_KEY_PERMISSIONS, +entry->key);
        EXPECT_STREQ("IQA=", entry->value);
    }
}

// Each text breaks one rule of name, index or scope. The same checks then run at the edges:
// longest value, highest shard and largest index.
TEST(GuildAppData, KeysThatAreNotTheGuildsOrBreakTheRulesPackNothing) {
    // Exactly as long as the limit, 1024 characters, which is already one too many.
    const std::string longValue(APP_DATA_ENTRY_VALUE_MAX_LENGTH, 'v');
    const char* cases[] = {
        "<_motd scope=\"vlm\">a</_motd>",
        "<tech_inventory_ scope=\"vlm.1\">a</tech_inventory_>",
        "<tech_inventory_x scope=\"vlm.1\">a</tech_inventory_x>",
        "<unknown scope=\"vlm\">a</unknown>",
        "<motd_5 scope=\"vlm\">a</motd_5>",              // indexed form of an unindexed key
        "<tech_inventory scope=\"vlm.1\">a</tech_inventory>",  // unindexed form of an indexed key
        "<motd scope=\"vlm.3\">a</motd>",                // unsharded key with a shard
        "<inf_available scope=\"vlm\">a</inf_available>",  // sharded key without one
        "<motd>a</motd>",
        "<motd scope=\"xyz\">a</motd>",
        "<inf_available scope=\"vlm.0\">1</inf_available>",
        "<motd scope=\"vlm.0\">a</motd>",  // shard 0 is no shard, even for an unsharded key
        "<inf_available scope=\"vlm.65536\">1</inf_available>",
        "<inf_available scope=\"vlm.12x\">1</inf_available>",
        "<inf_available scope=\"vlm:12\">1</inf_available>",
        "<inf_available scope=\"vlm.\">1</inf_available>",
        "<tech_inventory_99999999999 scope=\"vlm.1\">a</tech_inventory_99999999999>",
        "<icon scope=\"vlm\">a</icon>",  // a role key among the group's
    };
    for (const char* xml : cases) {
        // A new object for each case, so that a pointer left by an earlier one cannot hide a
        // missing reset.
        Packed packed;
        EXPECT_FALSE(PackKey(xml, &packed)) << xml;
        EXPECT_EQ(nullptr, packed.data) << xml;
        EXPECT_EQ(0u, packed.bytes) << xml;
    }
    Packed packed;
    EXPECT_FALSE(PackKey("<motd scope=\"vlm\">" + longValue + "</motd>", &packed));
    // One character fewer, 1023, is accepted.
    EXPECT_TRUE(PackKey("<motd scope=\"vlm\">" + longValue.substr(1) + "</motd>", &packed));
    // 65535 is the highest shard that fits the entry's 16-bit field; 65536 is among the refused
    // cases above.
    EXPECT_TRUE(PackKey("<inf_available scope=\"vlm.65535\">1</inf_available>", &packed));
    // The largest index an entry holds.
    Packed largest;
    ASSERT_TRUE(PackKey("<tech_inventory_4294967295 scope=\"vlm.1\">a</tech_inventory_4294967295>", &largest));
    TFArray<uint8_t> scratch;
    const AppDataEntryIndexed* entry = AppDataEntryUnpackIndexed(&scratch, largest.data, largest.bytes);
    ASSERT_TRUE(entry);
    EXPECT_EQ(4294967295u, +entry->index);
}

// The type check and the schema are tested apart: first a type outside the two known ones, too few
// bytes and a null pointer, then an entry of known type that ends too early.
TEST(GuildAppData, EntriesOfOtherTypesOrTooFewBytesDoNotUnpack) {
    TFArray<uint8_t> scratch;
    const uint8_t unknownType[] = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const uint8_t oneByte[] = {0};
    const uint8_t cutShort[] = {0, 0, 1, 0, 0, 0, 2};
    EXPECT_EQ(APP_DATA_ENTRY_TYPE_UNKNOWN, GetUnpackedAppDataEntryType(unknownType, sizeof(unknownType)));
    EXPECT_EQ(APP_DATA_ENTRY_TYPE_UNKNOWN, GetUnpackedAppDataEntryType(oneByte, sizeof(oneByte)));
    EXPECT_EQ(APP_DATA_ENTRY_TYPE_UNKNOWN, GetUnpackedAppDataEntryType(nullptr, 4));
    EXPECT_FALSE(AppDataEntryUnpackUnindexed(&scratch, unknownType, sizeof(unknownType)));
    EXPECT_FALSE(AppDataEntryUnpackIndexed(&scratch, unknownType, sizeof(unknownType)));
    // The type word is valid here, so the call gets past the type check and the refusal must come
    // from unpacking by the schema.
    EXPECT_FALSE(AppDataEntryUnpackUnindexed(&scratch, cutShort, sizeof(cutShort)));
}

class GuildEventLists : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The table may already be built by other tests in the same process, so registration runs
        // only when it is needed.
        if (!GuildHistoryListTokens()->IsBuilt())
            GuildRegisterPortalPackers();
    }

    // Packs at time 5000 and unpacks at once. Null means that parsing, packing or unpacking
    // failed; otherwise the list lies in scratch, which must outlive it.
    static const GuildEventListData* Pack(const std::string& xml, Packed* packed, TFArray<uint8_t>* scratch) {
        CXml doc(xml);
        if (!doc.Root() || !GuildPackEventList(doc.Root(), &packed->buffer, &packed->data, &packed->bytes, 5000))
            return nullptr;
        return GuildEventListUnpack(scratch, packed->data, packed->bytes);
    }
};

TEST_F(GuildEventLists, EventsPackWithTheirTimesLessTheirAgeUpToAHundred) {
    Packed packed;
    TFArray<uint8_t> scratch;
    const std::string tooLong(GUILD_EVENT_DATA_MAX_LENGTH, 'd');
    // Three events go in and two come out: the one with the overlong text is skipped, and the
    // element with another name is not an event at all.
    const GuildEventListData* list = Pack("<Events type=\"upgrades\" scope=\"vlm.4\"><Event age=\"10\">1;2;3;4;g</Event>"
                                          "<Other/><Event age=\"7\">" + tooLong + "</Event><Event>b</Event></Events>",
                                          &packed, &scratch);
    ASSERT_TRUE(list);
    EXPECT_EQ(GUILD_HISTORY_LIST_TYPE_UPGRADES, +list->historyListId);
    EXPECT_EQ(4u, +list->shardId);
    ASSERT_EQ(2u, +list->eventCount);
    // 5000 less the age of 10.
    EXPECT_EQ(4990u, +list->events[0].time);
    EXPECT_STREQ("1;2;3;4;g", list->events[0].data);
    // The event has no age attribute, so it keeps the current time.
    EXPECT_EQ(5000u, +list->events[1].time);
    EXPECT_STREQ("b", list->events[1].data);

    std::string many = "<Events type=\"influence\" scope=\"vlm.1\">";
    // The text and age of each event carry its number, which shows which ones survive the cut and
    // in what order.
    for (int i = 0; i < 150; ++i)
        many += "<Event age=\"" + std::to_string(i) + "\">e" + std::to_string(i) + "</Event>";
    many += "</Events>";
    Packed manyPacked;
    list = Pack(many, &manyPacked, &scratch);
    ASSERT_TRUE(list);
    ASSERT_EQ(GUILD_EVENT_LIST_MAX_EVENTS, +list->eventCount);
    // Packing stops after the first hundred, numbered 0 to 99, so the last time is 5000 - 99 =
    // 4901.
    EXPECT_STREQ("e99", list->events[99].data);
    EXPECT_EQ(4901u, +list->events[99].time);

    Packed emptyPacked;
    // A list without events is valid and packs with a count of 0.
    list = Pack("<Events type=\"motd\" scope=\"vlm\"/>", &emptyPacked, &scratch);
    ASSERT_TRUE(list);
    EXPECT_EQ(GUILD_HISTORY_LIST_TYPE_MOTD, +list->historyListId);
    EXPECT_EQ(0u, +list->eventCount);
}

// Covers an unknown and a missing type, a shard on an unsharded list, a missing shard or scope, a
// shard above 65535 and a wrong prefix.
TEST_F(GuildEventLists, ListsOfUnknownTypeOrWrongScopePackNothing) {
    const char* cases[] = {
        "<Events type=\"other\" scope=\"vlm\"/>",
        "<Events scope=\"vlm\"/>",
        "<Events type=\"motd\" scope=\"vlm.2\"/>",
        "<Events type=\"inf_combined\" scope=\"vlm\"/>",
        "<Events type=\"influence\"/>",
        "<Events type=\"influence\" scope=\"vlm.70000\"/>",
        "<Events type=\"motd\" scope=\"xyz\"/>",
    };
    for (const char* xml : cases) {
        Packed packed;
        CXml doc(xml);
        // Checked apart from the packing, because GuildPackEventList also returns false for a null
        // element.
        ASSERT_TRUE(doc.Root()) << xml;
        EXPECT_FALSE(GuildPackEventList(doc.Root(), &packed.buffer, &packed.data, &packed.bytes, 5000)) << xml;
        EXPECT_EQ(nullptr, packed.data) << xml;
        EXPECT_EQ(0u, packed.bytes) << xml;
    }
    TFArray<uint8_t> scratch;
    const uint8_t badList[] = {0, 0, 9, 0, 0, 0, 0};
    // The bytes name a list type beyond the table, which is refused after unpacking; the call
    // below cuts the same bytes short.
    EXPECT_FALSE(GuildEventListUnpack(&scratch, badList, sizeof(badList)));
    EXPECT_FALSE(GuildEventListUnpack(&scratch, badList, 3));
}

TEST(GuildAppData, HistoryListsNameTheirTagLimitAndScope) {
    struct Case {
        uint32_t id;
        uint32_t shard;
        const char* tag;
        const char* scope;
        uint32_t limit;
    };
    // The unsharded list drops its shard 12 from the scope, and a sharded list asked for with
    // shard 0 gets the bare prefix.
    const Case cases[] = {
        {0, 12, "inf_combined", "vlm.12", 100},
        {1, 3, "influence", "vlm.3", 100},
        {2, 12, "motd", "vlm", 25},
        {3, 65535, "upgrades", "vlm.65535", 50},
        {3, 0, "upgrades", "vlm", 50},
    };
    for (const Case& c : cases) {
        const char* tag = nullptr;
        // Large enough for the longest scope, "vlm.65535", which takes nine characters and the
        // terminator.
        char scope[16] = {};
        uint32_t limit = 0;
        ASSERT_TRUE(GuildHistoryListKey(c.id, c.shard, &tag, scope, sizeof(scope), &limit)) << c.id;
        EXPECT_STREQ(c.tag, tag);
        EXPECT_STREQ(c.scope, scope);
        EXPECT_EQ(c.limit, limit);
    }
    const char* tag = nullptr;
    char scope[16] = {};
    uint32_t limit = 0;
    // The first id past the table is refused.
    EXPECT_FALSE(GuildHistoryListKey(GUILD_HISTORY_LIST_TYPES, 1, &tag, scope, sizeof(scope), &limit));
}

}  // namespace
