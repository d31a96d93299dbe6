// The guild's value formats and upgrade arithmetic.

#include "Game/Guild/GuildHistory.h"
#include "Game/Guild/GuildTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace GuildCommon;
using GuildClient::CGuildHistoryListEvent;

// Its first field is 7, so an author that was read can be told from the zero GUID of a failed
// parse.
constexpr const char* AUTHOR = "00000007-0000-0000-0000-000000000009";

TEST(GuildValues, MotdReadsVersionOneOnlyAndKeepsAuthorAndText) {
    // The literal is split before "e" because a hex escape takes every hex digit after it and
    // would swallow that letter. The temporary string may go after this statement, since the
    // record holds its own copies.
    const CMotdAppData motd((std::string("1;") + AUTHOR + ";Gr\xc3\xbc\xc3\x9f" "e").c_str());
    EXPECT_EQ(u"Grüße", motd.GetText());
    EXPECT_EQ(7u, motd.GetAuthorId().data1);
    EXPECT_EQ(std::string("1;") + AUTHOR + ";Gr\xc3\xbc\xc3\x9f" "e", motd.GetRaw());
    // The cases fail at different points: "2;" and "1" at the version prefix, "1;" at the GUID's
    // length, and "1;not-a-guid;text" because it is too short to hold 36 characters.
    const std::string bad[] = {std::string("2;") + AUTHOR + ";text", "1;not-a-guid;text", "1;", "", "1"};
    for (const std::string& value : bad) {
        const CMotdEvent event(value.c_str());
        EXPECT_TRUE(event.GetText().empty()) << value;
        EXPECT_TRUE(GuildClient::GuidIsZero(event.GetAuthorId())) << value;
    }
    // The text is cut at 256 characters.
    const CMotdEvent longText((std::string("1;") + AUTHOR + ";" + std::string(300, 'x')).c_str());
    EXPECT_EQ(256u, longText.GetText().size());
}

TEST(GuildValues, EmblemReadsSixCIntegerLiteralsOrNothing) {
    // The last two numbers show base detection: 0x0B is hexadecimal 11 and 014 is octal 12.
    const CEmblemEntry entry("1,2,0,10,0x0B,014");
    ASSERT_TRUE(entry.IsValid());
    EXPECT_EQ(1, entry.GetBackground());
    EXPECT_EQ(2, entry.GetForeground());
    EXPECT_EQ(0, entry.GetFlags());
    EXPECT_EQ(10, entry.GetColor(0));
    EXPECT_EQ(11, entry.GetColor(1));
    EXPECT_EQ(12, entry.GetColor(2));
    // In order: too few numbers, a comma where the text should end, no digits, empty text, and a
    // number beyond 32 bits.
    for (const char* bad : {"1,2,3", "1,2,0,10,11,12,13", "a,2,0,10,11,12", "", "1,2,0,10,11,99999999999"})
        EXPECT_FALSE(CEmblemEntry(bad).IsValid()) << bad;
}

TEST(GuildValues, InfluenceIsASigned64BitDecimal) {
    // This amount needs more than 32 bits, so it would fail if any step narrowed it.
    EXPECT_EQ(9000000000LL, CInfluenceEntry("9000000000").GetValue());
    EXPECT_EQ(-5, CInfluenceEntry("-5").GetValue());
    // A trailing letter spoils the whole value, and "-" has no digits after its sign. The twenty
    // nines exceed the 64-bit limit and must be refused instead of wrapping.
    for (const char* bad : {"12x", "", "99999999999999999999", "-"})
        EXPECT_FALSE(CInfluenceEntry(bad).IsValid()) << bad;
    EXPECT_EQ(42u, CGuildAppDataUnsigned("42").GetValue());
    // The leading 4 is not kept: the text counts as a whole or gives 0.
    EXPECT_EQ(0u, CGuildAppDataUnsigned("4x").GetValue());
}

TEST(GuildValues, PermissionsAreBase64OfTheBitBytes) {
    struct CRoleBits : CRole {
        using CRole::SetPermissionsValue;
    } role;
    ASSERT_TRUE(role.SetPermissionsValue("IQA="));  // 0x21 0x00
    EXPECT_EQ(16u, role.GetBitCount());
    // 0x21 is binary 00100001, and bits count from the lowest of the first byte, so just bits 0
    // and 5 are set.
    for (uint32_t bit = 0; bit < 16; ++bit)
        EXPECT_EQ(bit == 0 || bit == 5, role.TestBit(bit)) << bit;
    // Bit 400 would lie in byte 50 of a two-byte set; it reads as not set instead of reaching past
    // the vector.
    EXPECT_FALSE(role.TestBit(400));
    // Three characters are not a multiple of four. The refusal must also drop the 16 bits set
    // earlier, which the next line checks.
    EXPECT_FALSE(role.SetPermissionsValue("IQA"));
    EXPECT_EQ(0u, role.GetBitCount());
}

TEST(GuildHistory, IdsMatchWithinTheSameRoundedMinute) {
    const char* data = "1;3;2;50;";
    // (119 + 30) / 60 and (121 + 30) / 60 are both 2, so two seconds of difference between clocks
    // do not change the id.
    EXPECT_EQ(GuildHistoryEventId(119, data), GuildHistoryEventId(121, data));
    // The boundary lies at the half minute: 89 gives minute 1 and 91 gives minute 2. With the same
    // data hash, different minutes always give different ids.
    EXPECT_NE(GuildHistoryEventId(89, data), GuildHistoryEventId(91, data));
    EXPECT_NE(GuildHistoryEventId(119, data), GuildHistoryEventId(119, "1;3;2;51;"));
    // Without data no hash is mixed in, so the id is the bare minute.
    EXPECT_EQ(2u, GuildHistoryEventId(121, nullptr));
    // The minute keeps its low 16 bits: far times do not overflow.
    EXPECT_EQ(GuildHistoryEventId(0xFFFFFFFFu, nullptr), ((0xFFFFFFFFull + 30) / 60) & 0xFFFF);
}

TEST(GuildHistory, CombinedEntriesSkipUnknownTypesAndSum) {
    // Two groups: type 3 with count 2 and amount 50, then type 11, which is to be dropped.
    const CGuildHistoryListEvent event(GUILD_HISTORY_LIST_TYPE_INFLUENCE_COMBINED, 100, "1;3;2;50;11;1;5;");
    const GuildClient::IGuildHistoryListEventInfluenceCombined* combined = event.GetInfluenceCombined();
    ASSERT_NE(nullptr, combined);
    EXPECT_EQ(nullptr, event.GetMotdEvent());
    uint32_t index = 0;
    const GuildClient::InfluenceCombinedEntry* entry = combined->EnumEntries(&index);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(3u, entry->activityType);
    EXPECT_EQ(2u, entry->count);
    EXPECT_EQ(50, entry->amount);
    // The index is moved on by each call, so this second call is past the only entry kept. The
    // sums below leave out the dropped group too: 50 and not 55, 2 and not 3.
    EXPECT_EQ(nullptr, combined->EnumEntries(&index));
    EXPECT_EQ(50, combined->GetAmountSum());
    EXPECT_EQ(2u, combined->GetCountSum());
    EXPECT_TRUE(event.IsAcceptable());
    // A broken group ends the list; version 2 is not read.
    EXPECT_EQ(1u, CInfluenceEventCombined("1;3;2;-7;4;x;").GetEntries().size());
    EXPECT_EQ(-7, CInfluenceEventCombined("1;3;2;-7;").GetEntries()[0].amount);
    EXPECT_TRUE(CInfluenceEventCombined("2;3;2;50;").GetEntries().empty());
}

TEST(GuildHistory, SingleInfluenceReadsIdsAndRejectsUnknownTypes) {
    // 16 bytes 0x01..0x10 in Base64.
    const std::string id = "AQIDBAUGBwgJCgsMDQ4PEA==";
    const CGuildHistoryListEvent event(GUILD_HISTORY_LIST_TYPE_INFLUENCE_SINGLE, 5,
                                       ("1;4;7;8;9;" + id + ";" + id + ";").c_str());
    const GuildClient::IGuildHistoryListEventInfluenceSingle* single = event.GetInfluenceSingle();
    ASSERT_NE(nullptr, single);
    EXPECT_EQ(4u, single->GetActivityType());
    EXPECT_EQ(7u, single->GetValue1());
    EXPECT_EQ(8u, single->GetValue2());
    // The same id is sent twice and counted twice, so repeats are not merged.
    ASSERT_EQ(2u, single->GetIdCount());
    uint32_t index = 0;
    const Guid* first = single->EnumIds(&index);
    ASSERT_NE(nullptr, first);
    // The first and last bytes show that the decoded bytes are copied into the Guid in order,
    // without swapping its fields.
    EXPECT_EQ(1u, reinterpret_cast<const uint8_t*>(first)[0]);
    EXPECT_EQ(16u, reinterpret_cast<const uint8_t*>(first)[15]);
    EXPECT_NE(nullptr, single->EnumIds(&index));
    EXPECT_EQ(nullptr, single->EnumIds(&index));
    EXPECT_TRUE(event.IsAcceptable());

    const CGuildHistoryListEvent clamped(GUILD_HISTORY_LIST_TYPE_INFLUENCE_SINGLE, 5, "1;12;0;0;0;");
    // Type 12 is replaced by the count of types, which stands for an unknown type and makes the
    // event unacceptable.
    EXPECT_EQ(GuildClient::GUILD_INFLUENCE_ACTIVITY_TYPES, clamped.GetInfluenceSingle()->GetActivityType());
    EXPECT_FALSE(clamped.IsAcceptable());
    // Version zero, no data, a version that is no number, and a missing field each leave the
    // activity type at its default.
    for (const char* bad : {"0;4;7;8;9;", "", "x;4;7;8;9;", "1;4;7;"})
        EXPECT_FALSE(CGuildHistoryListEvent(GUILD_HISTORY_LIST_TYPE_INFLUENCE_SINGLE, 5, bad).IsAcceptable()) << bad;
}

TEST(GuildHistory, EachTypeCarriesOnlyItsOwnPayload) {
    for (uint32_t type = 0; type < GUILD_HISTORY_LIST_TYPES; ++type) {
        // The same short data serves for each type: which payload is present follows from the
        // type, not from what the data holds.
        const CGuildHistoryListEvent event(type, 5, "1;");
        EXPECT_EQ(type == GUILD_HISTORY_LIST_TYPE_INFLUENCE_COMBINED, event.GetInfluenceCombined() != nullptr) << type;
        EXPECT_EQ(type == GUILD_HISTORY_LIST_TYPE_INFLUENCE_SINGLE, event.GetInfluenceSingle() != nullptr) << type;
        EXPECT_EQ(type == GUILD_HISTORY_LIST_TYPE_MOTD, event.GetMotdEvent() != nullptr) << type;
        EXPECT_EQ(type == GUILD_HISTORY_LIST_TYPE_UPGRADES, event.GetUpgrade() != nullptr) << type;
        EXPECT_EQ(type, event.GetType());
    }
}

TEST(GuildHistory, UpgradeEventsNeedAKnownDefinition) {
    GuildTest::CDefs defs;
    // The definition must exist before the event is built, because CUpgradeEvent looks it up in
    // its constructor.
    defs.Upgrade(40, GuildClient::GUILD_UPGRADE_TYPE_UNLOCK, 1000, 1);
    const CGuildHistoryListEvent known(GUILD_HISTORY_LIST_TYPE_UPGRADES, 5,
                                       (std::string("1;40;2;-3;") + AUTHOR).c_str());
    // Stops the test on failure, as the definition is dereferenced below.
    ASSERT_TRUE(known.IsAcceptable());
    const GuildClient::IGuildHistoryListEventUpgrade* upgrade = known.GetUpgrade();
    EXPECT_EQ(40u, upgrade->GetUpgradeDef()->GetDataId());
    EXPECT_EQ(2u, upgrade->GetUnsignedValue());
    EXPECT_EQ(-3, upgrade->GetSignedValue());
    EXPECT_EQ(7u, upgrade->GetId()->data1);
    // Well-formed text, but id 41 has no definition, and that alone makes the event unacceptable.
    EXPECT_FALSE(
        CGuildHistoryListEvent(GUILD_HISTORY_LIST_TYPE_UPGRADES, 5, (std::string("1;41;2;-3;") + AUTHOR).c_str())
            .IsAcceptable());
    const CGuildHistoryListEvent motd(GUILD_HISTORY_LIST_TYPE_MOTD, 5, (std::string("2;") + AUTHOR + ";hi").c_str());
    // A message of the day stays acceptable even when its version is not read; its author is then
    // zero.
    EXPECT_TRUE(motd.IsAcceptable());
    EXPECT_TRUE(GuildClient::GuidIsZero(*motd.GetMotdEvent()->GetAuthorId()));
}

TEST(GuildUpgrades, BoostCostsTheShareOfTheBuildTime) {
    GuildTest::CDefs defs;
    const Content::CGuildUpgradeDef* def = defs.Upgrade(1, GuildClient::GUILD_UPGRADE_TYPE_UNLOCK, 60000, 100);
    // A quarter of the 60 second build is 15, less than the 50 seconds left. With 10 seconds left,
    // the remaining time is the limit.
    EXPECT_EQ(15u, GuildUpgradeBoostSeconds(def, 50));
    EXPECT_EQ(10u, GuildUpgradeBoostSeconds(def, 10));
    // 100 * 10 * 15 / 60 = 250.
    EXPECT_EQ(250u, GuildUpgradeBoostCost(def, 15));
    EXPECT_EQ(0u, GuildUpgradeBoostCost(def, 0));
    // A huge cost stays out of the fast rounding's range.
    const Content::CGuildUpgradeDef* dear = defs.Upgrade(2, GuildClient::GUILD_UPGRADE_TYPE_UNLOCK, 1000, 2000000);
    EXPECT_EQ(20000000u, GuildUpgradeBoostCost(dear, 1));
    const Content::CGuildUpgradeDef* instant = defs.Upgrade(3, GuildClient::GUILD_UPGRADE_TYPE_UNLOCK, 0, 100);
    // A build time of zero costs nothing and must not reach the division.
    EXPECT_EQ(0u, GuildUpgradeBoostCost(instant, 5));
    struct Case {
        int64_t ms;
        int64_t seconds;
    };
    // Values on both sides of the half second, for each sign.
    for (const Case& c : {Case{1499, 1}, Case{1500, 2}, Case{-1500, -2}, Case{-1499, -1}, Case{0, 0}})
        EXPECT_EQ(c.seconds, GuildMsToSeconds(c.ms)) << c.ms;
}

}  // namespace
