/*
 * Tests the user data at two levels. The first group runs small XML snippets through PlPack and
 * PlUnpack and looks at the record. The second sends whole user infos through the portal fixture
 * and compares the listener lines and the user's getters, so it covers applying and notifying as
 * well. Within a test of the second group the steps build on each other, because user 5 keeps its
 * data from one call to the next.
 */
#include "Game/Portal/PortalTestSupport.h"

#include "Services/Msg/MsgPack.h"

namespace PortalTest {
namespace {

// Packs an "AppData" element and reads it back.
PlRecord PackAndRead(const std::string& inner, Bytes* packed = nullptr) {
    CXml xml("<AppData>" + inner + "</AppData>");
    TFArray<uint8_t> buffer;
    const void* data = nullptr;
    uint32_t bytes = 0;
    // A failed pack doesn't stop the helper: data then stays null, PlUnpack fails as well, and
    // both failures name the snippet.
    EXPECT_TRUE(PlPack(0, xml.Root(), &buffer, nullptr, &data, &bytes)) << inner;
    PlRecord record;
    EXPECT_TRUE(PlUnpack(data, bytes, &record)) << inner;
    // Copied out because data points into the local buffer, which ends with this function.
    if (packed)
        *packed = Bytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
    return record;
}

// Uses the largest values that still fit, 65535 for a 16-bit key and 4294967295 for a 32-bit one,
// and a bit value that is no number at all.
TEST(PortalUserData, KeysParseByTheirFieldTypes) {
    const PlRecord r = PackAndRead("<IE>7</IE><_IM>65535</_IM><_IG>" + IdText(3) + "</_IG><_QI>2</_QI><CN>Ännie</CN>"
                                   "<M>12</M><S>4</S><P>5,6</P><HS>4294967295</HS><LFG>x</LFG>");
    EXPECT_EQ(PL_HAS_IE | PL_HAS_IM | PL_HAS_IG | PL_HAS_QI | PL_HAS_CN | PL_HAS_M | PL_HAS_S | PL_HAS_P | PL_HAS_HS |
                  PL_HAS_LFG,
              r.presence);
    EXPECT_EQ(7u, r.ie);
    EXPECT_EQ(65535u, r.im);
    EXPECT_EQ(3u, r.ig.data4[7]);
    EXPECT_EQ(u"Ännie", std::u16string(r.characterName));
    EXPECT_EQ(12u, r.mapId);
    EXPECT_EQ(4u, r.sectorId);
    EXPECT_EQ(5u, r.pvpPair[0]);
    EXPECT_EQ(6u, r.pvpPair[1]);
    EXPECT_EQ(4294967295u, r.shard);
    EXPECT_EQ(1u, r.lfgValue);
    EXPECT_EQ(1u, r.lfgGiven);
    EXPECT_EQ(0u, r.unknownCount);
}

TEST(PortalUserData, ValuesThatDoNotParseOrFitAreSkipped) {
    struct Case {
        const char* xml;
        uint32_t presence;
        uint32_t unknown;
    };
    // A known key with a bad value yields 0 and 0: it is neither present nor counted as unknown.
    // The first row is one above the 32-bit maximum. In the row with "ie", the lower-case name
    // doesn't match "IE", so it counts together with "Other", while "Empty" has no value and is
    // left out.
    const Case cases[] = {
        {"<HS>4294967296</HS>", 0, 0},
        {"<P>5</P>", 0, 0},
        {"<P>5,</P>", 0, 0},
        {"<M>65536</M>", 0, 0},
        {"<M>-1</M>", 0, 0},
        {"<M> 3</M>", 0, 0},
        {"<IE>3x</IE>", 0, 0},
        {"<_IG>nope</_IG>", 0, 0},
        // A zero GUID counts as an unknown key.
        {"<_PVP>00000000-0000-0000-0000-000000000000</_PVP>", 0, 1},
        {"<_PVP></_PVP>", 0, 0},
        {"<ie>3</ie><Other>1</Other><Empty></Empty>", 0, 2},
        {"<CN>abcdefghijklmnopqrstuvwxyz</CN>", PL_HAS_CN, 0},
    };
    for (const Case& c : cases) {
        const PlRecord r = PackAndRead(c.xml);
        EXPECT_EQ(c.presence, r.presence) << c.xml;
        EXPECT_EQ(c.unknown, r.unknownCount) << c.xml;
    }
    // 26 letters go in, and the first 20 come back.
    EXPECT_EQ(u"abcdefghijklmnopqrst", std::u16string(PackAndRead("<CN>abcdefghijklmnopqrstuvwxyz</CN>").characterName));
}

TEST(PortalUserData, UnknownKeysAreCountedUpTo255AndLongNamesStillPack) {
    std::string many;
    // 300 distinct names, 45 more than the record takes.
    for (int i = 0; i < 300; ++i)
        many += "<k" + std::to_string(i) + ">1</k" + std::to_string(i) + ">";
    EXPECT_EQ(255u, PackAndRead(many).unknownCount);
    // Names longer than the record holds are cut, not a reason to lose the
    // whole record.
    const std::string name(300, 'n');
    // The number stands after 300 equal letters, so the cut to 128 makes all these names
    // identical. They still count as 255, because equal names aren't merged. At 129 bytes each
    // they need 32895 bytes, within the 16-bit size.
    std::string longNames = "<CN>kept</CN>";
    for (int i = 0; i < 255; ++i)
        longNames += "<" + name + std::to_string(i) + ">1</" + name + std::to_string(i) + ">";
    Bytes packed;
    const PlRecord r = PackAndRead(longNames, &packed);
    EXPECT_EQ(u"kept", std::u16string(r.characterName));
    EXPECT_EQ(255u, r.unknownCount);
    EXPECT_LE(packed.size(), PL_PACKED_BYTES_MAX);
}

TEST(PortalUserData, UnpackRefusesBytesThatAreNotOneRecord) {
    TestSupport::CLogLines log;
    Bytes packed;
    PackAndRead("<CN>a</CN><CS>1,2,3,4,5,6,7,8</CS>", &packed);
    PlRecord r;
    // Tries every proper prefix, from no bytes at all up to one byte short of the whole.
    for (size_t cut = 0; cut < packed.size(); ++cut)
        EXPECT_FALSE(PlUnpack(packed.data(), static_cast<uint32_t>(cut), &r)) << cut;
    // The whole record still reads, so the failures above come from the cut alone.
    EXPECT_TRUE(PlUnpack(packed.data(), static_cast<uint32_t>(packed.size()), &r));
    EXPECT_FALSE(PlUnpack(nullptr, 4, &r));
    EXPECT_TRUE(log.Has("2:Portal: user data of"));
}

// Drives user 5, "ann", through the same path as a received user info and returns the listener
// lines it caused.
class PortalUserDataApply : public CPortalFixture {
protected:
    void Apply(const std::string& inner) { User(5, "ann", "<AppData>" + inner + "</AppData>" + ChannelXml("vlm:c", 0, 3)); }
    std::vector<std::string> Changes(const std::string& inner) {
        // Cleared first, so the result holds only what this one update fired.
        listener.lines.clear();
        Apply(inner);
        std::vector<std::string> out;
        for (const std::string& line : listener.lines) {
            // rfind with position 0 gives 0 exactly when the line starts with the prefix. A line
            // is therefore kept only if it starts with none of the four, which removes the lines
            // that don't come from user data.
            if (line.rfind("Vote", 0) && line.rfind("UserAdd", 0) && line.rfind("ChannelAdd", 0) &&
                line.rfind("MemberAdd", 0))
                out.push_back(line);
        }
        return out;
    }
};

TEST_F(PortalUserDataApply, AnEmptyLookingForGroupClearsTheFlagAndFiresOnlyOnChange) {
    EXPECT_EQ(std::vector<std::string>{"Status ann"}, Changes("<LFG>1</LFG>"));
    // A user info without "AppData" leaves the flag alone: the status stays at looking for group
    // although "online" is sent.
    User(5, "ann", ChannelXml("vlm:c", 0, 3), "online");
    EXPECT_EQ(PORTAL_STATUS_LOOKING_FOR_GROUP, Find(5)->GetStatus());
    // The bit is already set, so the key is present but lfgChanged stays false and no line
    // appears.
    EXPECT_TRUE(Changes("<LFG>yes</LFG>").empty());
    EXPECT_EQ(std::vector<std::string>{"Status ann"}, Changes("<LFG></LFG>"));
    EXPECT_EQ(PORTAL_STATUS_ONLINE, Find(5)->GetStatus());
    EXPECT_TRUE(Changes("<LFG/>").empty());
}

TEST_F(PortalUserDataApply, TheMapTakesTheSectorWithIt) {
    EXPECT_EQ(std::vector<std::string>{"Location ann"}, Changes("<M>3</M><S>9</S>"));
    EXPECT_EQ(9u, Find(5)->GetSectorId());
    // The map is the same, but the sector falls from 9 to 0, and that alone fires the location
    // line.
    EXPECT_EQ(std::vector<std::string>{"Location ann"}, Changes("<M>3</M>"));
    EXPECT_EQ(0u, Find(5)->GetSectorId());
    EXPECT_EQ(3u, Find(5)->GetMapId());
    // A sector alone changes nothing.
    EXPECT_TRUE(Changes("<S>9</S>").empty());
}

TEST_F(PortalUserDataApply, TheSummaryOfVersionOneSetsCharacterValuesAndAnotherResetsThem) {
    const std::vector<std::string> all = {"Achievement ann", "Crafting ann", "Level ann", "Profession ann"};
    // In order: version 1, level 80, profession 4, 1200 points, then discipline and rating of the
    // two slots, 2 with 400 and 5 with 350. Both slots change, yet there is one crafting line.
    EXPECT_EQ(all, Changes("<CS>1,80,4,1200,2,400,5,350</CS>"));
    CUser* ann = Find(5);
    EXPECT_EQ(80u, ann->GetLevel());
    EXPECT_EQ(4u, ann->GetProfession());
    EXPECT_EQ(1200u, ann->GetAchievementPoints());
    EXPECT_EQ(5u, ann->GetCraftingDiscipline(1));
    EXPECT_EQ(350u, ann->GetCraftingRating(1));
    // Only the last rating differs, 351 instead of 350, so the other values fire nothing.
    EXPECT_EQ(std::vector<std::string>{"Crafting ann"}, Changes("<CS>1,80,4,1200,2,400,5,351</CS>"));
    // A summary of this version that does not read whole is left out.
    EXPECT_TRUE(Changes("<CS>1,81,4</CS>").empty());
    // Eight good numbers, but the comma after the last one makes the summary fail as a whole, so
    // level 81 is not taken.
    EXPECT_TRUE(Changes("<CS>1,81,4,1200,2,400,5,351,</CS>").empty());
    EXPECT_EQ(80u, ann->GetLevel());
    // Version 2 resets without notifications and keeps the points.
    EXPECT_TRUE(Changes("<CS>2,81,4,1300,2,400,5,351</CS>").empty());
    EXPECT_EQ(0u, ann->GetLevel());
    EXPECT_EQ(0u, ann->GetProfession());
    EXPECT_EQ(PORTAL_CRAFTING_NONE, ann->GetCraftingDiscipline(0));
    EXPECT_EQ(0u, ann->GetCraftingRating(1));
    EXPECT_EQ(1200u, ann->GetAchievementPoints());
}

TEST_F(PortalUserDataApply, NotificationsComeInTheirFixedOrder) {
    const std::vector<std::string> expected = {
        "Achievement ann", "Crafting ann", "Level ann", "CharacterName ann", "Profession ann", "Status ann",
        "IeSet ann 4",     "Location ann", "Shard ann"};
    // The keys are given in another order than the expected lines, which shows that the order
    // comes from PlUserDataNotify. "P", "_QI" and "_PVP" change too but have no line of their own.
    EXPECT_EQ(expected, Changes("<HS>2</HS><M>1</M><IE>4</IE><LFG>1</LFG><CN>Anna</CN><CS>1,2,3,4,5,6,7,8</CS>"
                                "<P>1,2</P><_QI>1</_QI><_PVP>" + IdText(8) + "</_PVP>"));
    CUser* ann = Find(5);
    EXPECT_EQ(u"Anna", std::u16string(ann->GetDisplayName()));
    EXPECT_EQ(u"Anna", std::u16string(ann->GetCharacterName()));
    uint32_t a = 0, b = 0;
    ann->GetPvpPair(&a, &b);
    EXPECT_EQ(2u, b);
    // Clearing "IE" reports the values before.
    EXPECT_EQ(std::vector<std::string>{"IeClear ann 4"}, Changes("<IE>0</IE>"));
    // The same values again change nothing.
    EXPECT_TRUE(Changes("<HS>2</HS><M>1</M><CN>Anna</CN><P>1,2</P>").empty());
}

// Exactly at the limit: 20 characters and the terminator fill the 21 places of the schema, the
// record and the user's data.
TEST_F(PortalUserDataApply, ACharacterNameOfTheFullTwentyCharactersIsKeptWhole) {
    EXPECT_EQ(std::vector<std::string>{"CharacterName ann"}, Changes("<CN>Abcdefghijklmnopqrst</CN>"));
    EXPECT_EQ(u"Abcdefghijklmnopqrst", std::u16string(Find(5)->GetCharacterName()));
}

TEST_F(PortalUserDataApply, AppDataThatDoNotUnpackAreSkippedAndTheRestApplies) {
    // A user info whose app data were cut: the user is still updated.
    Bytes body = UserInfo(5, "ann", "away", "<AppData><CN>x</CN></AppData>" + ChannelXml("vlm:c", 0, 3));
    TFArray<uint8_t> out;
    // Makes sure the untouched body reads, so that a later failure can only come from the flipped
    // byte.
    ASSERT_NE(nullptr, MsgUnpackFromBuffer(&out, GamePortalEventSchema(GC_PORTAL_EVENT_USER_INFO), body.data(),
                                           static_cast<uint32_t>(body.size())));
    // Corrupt the record's first string length inside the app data: flip a
    // byte in its middle until it no longer reads.
    bool skipped = false;
    for (size_t at = body.size() / 2; at < body.size() && !skipped; ++at) {
        // Each round damages a fresh copy in a single byte, and the log is cleared so that a match
        // belongs to this round.
        Bytes copy = body;
        copy[at] ^= 0xFF;
        m_log.Clear();
        Event(GC_PORTAL_EVENT_USER_INFO, copy);
        skipped = HasError("Portal: user data of");
    }
    // Without this the test would pass even if no flipped byte had ever reached the app data.
    ASSERT_TRUE(skipped);
    // The user itself was still taken in.
    EXPECT_NE(nullptr, Find(5));
}

}  // namespace
}  // namespace PortalTest
