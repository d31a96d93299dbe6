// Points of interest as the server's messages describe them, the reveal
// counts and the waypoint travel cost.

#include "Game/Poi/PoiCliContext.h"

#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentTypes.h"
#include "Game/Content/ContentValue.h"
#include "Game/MapLayout/MapLayoutTestSupport.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Poi/PoiInt.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <map>
#include <string>

namespace {

using namespace Content;
using namespace PointOfInterestClient;
using PointOfInterestClient::CContext;

constexpr uint32_t MAP_A = 5;
constexpr uint32_t MAP_B = 6;

// Points of interest, maps, teams and configuration values by key.
class CContent final : public Content::IContext {
public:
    // Installs itself as the content context on construction and withdraws on destruction, so code
    // under test sees these definitions exactly as long as the object lives. Copies are disabled
    // because a copy's destructor would withdraw the original.
    CContent() { ContentContextSet(this); }
    ~CContent() override { ContentContextSet(nullptr); }
    CContent(const CContent&) = delete;
    CContent& operator=(const CContent&) = delete;

    // The returned pointer stays valid while more points are added, since a deque does not move
    // its elements when it grows at the end. Without a map the reference is left null.
    CPointOfInterestDef* Poi(uint32_t dataId, uint32_t type, CMapDef* map = nullptr) {
        CPointOfInterestDef& def = pois.emplace_back();
        def = {};
        def.m_header.m_contentType = CPointOfInterestDef::TYPE;
        def.m_DataId = dataId;
        def.m_Type = type;
        def.m_Map = {map ? &map->m_header : nullptr, 0};
        return &def;
    }
    // Sets only the upper end of the level range, the value that the travel cost rows vary. The
    // flags decide whether the map's points enter the reveal counts.
    CMapDef* Map(uint32_t dataId, int32_t levelMax, uint32_t flags, const wchar* localName = u"Map") {
        CMapDef& def = maps.emplace_back();
        def = {};
        def.m_header.m_contentType = CMapDef::TYPE;
        def.m_header.m_name.full = localName;
        def.m_header.m_name.local = localName;
        def.m_DataId = dataId;
        def.m_LevelRange[1] = levelMax;
        def.m_Flags = flags;
        return &def;
    }
    // Teams are keyed by uid because the shrine messages name them that way.
    CTeamDef* Team(uint32_t uid) {
        CTeamDef& def = teams.emplace_back();
        def = {};
        def.m_header.m_contentType = CTeamDef::TYPE;
        def.m_header.m_uid = uid;
        return &def;
    }
    void Number(const std::u16string& key, float value) {
        Config(key, ContentVariantMakeFloat(CONTENT_TYPE_NUMBER, value), u"Number");
    }
    void Integer(const std::u16string& key, uint32_t value) {
        Config(key, ContentVariantMakeU32(CONTENT_TYPE_INTEGER, value), u"Integer");
    }

    // Serves the single layout on the first call and null afterwards, by counting the cursor up.
    // Points come out in the order they were added, which lets a test place the largest id
    // anywhere.
    const IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        if (type == CMapLayoutDef::TYPE)
            return layout && (*iterator)++ == 0 ? layout : nullptr;
        if (type != CPointOfInterestDef::TYPE || *iterator >= pois.size())
            return nullptr;
        return &pois[(*iterator)++].m_header;
    }
    const IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        if (type == CPointOfInterestDef::TYPE)
            for (CPointOfInterestDef& def : pois)
                if (def.m_DataId == dataId)
                    return &def.m_header;
        if (type == CMapDef::TYPE)
            for (CMapDef& def : maps)
                if (def.m_DataId == dataId)
                    return &def.m_header;
        return nullptr;
    }
    // Knows teams only; a lookup of another type finds nothing.
    const IContentDef* FindByUid(uint32_t type, uint32_t uid) override {
        for (CTeamDef& def : teams)
            if (type == CTeamDef::TYPE && def.m_header.m_uid == uid)
                return &def.m_header;
        return nullptr;
    }
    const IContentDef* FindByName(uint32_t type, const NameKey& name) override {
        // A null name is looked up as an empty key, because a string cannot be built from a null
        // pointer.
        auto found = configs.find(name.str ? name.str : u"");
        return type == CConfigurationDef::TYPE && found != configs.end() ? &found->second.m_header : nullptr;
    }
    uint32_t GetMapContentType(uint32_t mapId) override {
        auto found = mapTypes.find(mapId);
        // Maps without an entry report 13, and the cost rows expect travel within such a map to be
        // charged.
        return found == mapTypes.end() ? 13 : found->second;
    }

    // Deques rather than vectors, because tests keep pointers to elements while adding more.
    std::deque<CPointOfInterestDef> pois;
    std::deque<CMapDef> maps;
    std::deque<CTeamDef> teams;
    std::map<std::u16string, CConfigurationDef> configs;
    std::map<uint32_t, uint32_t> mapTypes;
    const IContentDef* layout = nullptr;

private:
    void Config(const std::u16string& key, const ParamValue& value, const wchar* typeName) {
        // Indexing creates the entry or overwrites the one under that key, so a test can replace a
        // number with an integer of the same name.
        CConfigurationDef& def = configs[key];
        def.m_header.m_contentType = CConfigurationDef::TYPE;
        def.m_Type = ContentTypeTableFind(typeName);
        def.m_Value = value;
    }
};

// Turns each notice into a short string, so a test can compare the kind, order and number of
// notices in one step.
class CRecorder final : public IPointOfInterestNotify {
public:
    // A plus means there was a team before and a minus that there was none; the suffix reads the
    // new state from the point. "Team11- usable" is shrine 11 getting its first team with the
    // right to use it.
    void OnShrineTeamChanged(IPointOfInterest* point, const CTeamDef* previous) override {
        log.push_back("Team" + std::to_string(point->GetDef()->GetDataId()) + (previous ? "+" : "-") +
                      (point->GetResurrectionShrine()->IsTeamUsable() ? " usable" : ""));
    }
    void OnRevealBitsReplaced() override { log.push_back("Bits"); }
    void OnShrineEnabledChanged(IPointOfInterest* point) override {
        log.push_back("Enabled" + std::to_string(point->GetDef()->GetDataId()) +
                      (point->GetResurrectionShrine()->IsEnabled() ? " on" : " off"));
    }
    // The suffix " unset" would appear if the notice came before the bit was stored, so its
    // absence in the expected log checks that order.
    void OnPointOfInterestRevealed(const CPointOfInterestDef* def, uint8_t flag) override {
        log.push_back("Revealed" + std::to_string(def->GetDataId()) + "/" + std::to_string(flag) +
                      (context && !context->IsDefRevealed(def) ? " unset" : ""));
    }
    std::vector<std::string> log;
    // When given, a reveal notice says whether the bit was not set yet.
    const PointOfInterestClient::IContext* context = nullptr;
};

using MsgTest::CWire;

// Message ids are written as numbers here and below, so the tests also fail if a constant in the
// header drifts from the wire value. The position is fixed at 1, 2, 3.
CWire AddShrine(uint32_t dataId, uint32_t teamId, uint8_t flags) {
    return std::move(CWire(0x1b8).U32(dataId).F32(1).F32(2).F32(3).U32(teamId).U8(flags));
}

class PointsOfInterest : public testing::Test {
protected:
    // Gives each test two shrines (10 and 11), two landmarks (12 and 70) and two teams (500 and
    // 501). Id 70 is the largest, which sets the expected reveal size at three words. Registering
    // again for each test is harmless, as later calls do nothing.
    void SetUp() override {
        PointOfInterestClientRegisterMsgs();
        m_conn = std::make_unique<MsgTest::CConn>(MSG_PROTOCOL_GAME);
        // Taken by reference, so that the assignment below fills the module table itself.
        void*& slot = PropContextGet()->slot[PROP_SLOT_POINT_OF_INTEREST_CLIENT];
        if (!slot)
            slot = PointOfInterestClientContextCreate();
        m_context = static_cast<CContext*>(PointOfInterestClientContext());
        m_context->AddNotify(&m_recorder);
        m_shrine = m_content.Poi(10, POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE);
        m_content.Poi(11, POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE);
        m_content.Poi(12, POINT_OF_INTEREST_TYPE_LANDMARK);
        m_content.Poi(70, POINT_OF_INTEREST_TYPE_LANDMARK);
        m_red = m_content.Team(500);
        m_content.Team(501);
    }
    void TearDown() override {
        // The recorder has to leave the list before the context is destroyed, since the list must
        // still exist for the removal.
        m_context->RemoveNotify(&m_recorder);
        void*& slot = PropContextGet()->slot[PROP_SLOT_POINT_OF_INTEREST_CLIENT];
        PointOfInterestClientContextDestroy(slot);
        // Emptied so that the next SetUp creates a fresh context instead of using the destroyed
        // one.
        slot = nullptr;
    }
    // Expects success for dropped records as well, because the handlers return 1 either way. What
    // was dropped shows in the log and in the context's state.
    void Feed(const CWire& wire) { ASSERT_TRUE(m_conn->Feed(wire.bytes).IsSuccess()); }
    CWire RevealBits(uint32_t words) {
        CWire wire(0x1b9);
        wire.U16(words);
        // Word 0 holds 0x400, bit 10, and word 2 holds 0x40, bit 64 + 6 = 70. With fewer than
        // three words the bit for 70 is missing.
        for (uint32_t i = 0; i < words; ++i)
            wire.U32(i == 2 ? 0x40 : i == 0 ? 0x400 : 0);
        return wire;
    }

    // Declared first and therefore destroyed last, after the content and the connection.
    MsgTest::CScope m_table;
    CContent m_content;
    std::unique_ptr<MsgTest::CConn> m_conn;
    CContext* m_context = nullptr;
    CRecorder m_recorder;
    CPointOfInterestDef* m_shrine = nullptr;
    CTeamDef* m_red = nullptr;
};

// Data ids up to 70 need 71 bits: 3 words, no more and no fewer.
TEST_F(PointsOfInterest, RevealBitsMustCarryTheContentsWordCount) {
    EXPECT_EQ(CContext::RevealWordCount(), 3u);
    {
        // The words hold the largest data id's bit; no points need none.
        const std::deque<CPointOfInterestDef> kept = m_content.pois;
        // Each pair steps over a word boundary: ids up to 31 fit in one word, 32 needs a second
        // and 64 a third.
        const struct {
            uint32_t largest;
            uint32_t words;
        } rows[] = {{0, 1}, {31, 1}, {32, 2}, {63, 2}, {64, 3}};
        for (const auto& row : rows) {
            m_content.pois.clear();
            m_content.Poi(row.largest, POINT_OF_INTEREST_TYPE_LANDMARK);
            // Added after the larger id, so a count taken from the last point instead of the
            // largest one would fail.
            m_content.Poi(row.largest / 2, POINT_OF_INTEREST_TYPE_LANDMARK);
            EXPECT_EQ(CContext::RevealWordCount(), row.words) << row.largest;
        }
        m_content.pois.clear();
        EXPECT_EQ(CContext::RevealWordCount(), 0u);
        // Puts the four points back, because the messages below are measured against a largest id
        // of 70.
        m_content.pois = kept;
    }
    // One word too few and one too many: both are dropped whole. Word 0 carries the bit for id 10
    // each time, so the check that 10 stays unrevealed shows that no part was taken over.
    Feed(RevealBits(2));
    Feed(RevealBits(4));
    EXPECT_TRUE(m_recorder.log.empty());
    EXPECT_FALSE(m_context->IsRevealed(10));
    Feed(RevealBits(3));
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"Bits"}));
    EXPECT_TRUE(m_context->IsRevealed(10));
    EXPECT_TRUE(m_context->IsRevealed(70));
    EXPECT_FALSE(m_context->IsRevealed(11));
    // Id 96 would be the first bit of word 3, just past the stored words, and 5000 lies far beyond
    // them; both must read as not revealed.
    EXPECT_FALSE(m_context->IsRevealed(96));
    EXPECT_FALSE(m_context->IsRevealed(5000));
}

TEST_F(PointsOfInterest, ARevealBeyondTheBitsGrowsThemAndAlwaysNotifies) {
    // Lets the recorder check during each notice whether the bit is already set.
    m_recorder.context = m_context;
    TestSupport::CLogLines log;
    for (uint32_t id : {64u, 95u, 200u})
        m_content.Poi(id, POINT_OF_INTEREST_TYPE_LANDMARK);
    // The flag precedes the id on the wire. No bits are stored yet, so id 200 in word 6 makes the
    // array grow from nothing to seven words.
    Feed(CWire(0x1bb).U8(2).U32(200));
    // The same point again with another flag: the bit does not change, yet a second notice is
    // expected.
    Feed(CWire(0x1bb).U8(0).U32(200));
    Feed(CWire(0x1bb).U8(0).U32(999));  // no such point: dropped
    EXPECT_TRUE(m_context->IsRevealed(200));
    // Point 200 was added last, so it is the one at the back.
    EXPECT_TRUE(m_context->IsDefRevealed(&m_content.pois.back()));
    // The grown words start clear.
    for (uint32_t id : {0u, 32u, 64u, 95u, 192u, 199u, 201u})
        EXPECT_FALSE(m_context->IsRevealed(id)) << id;
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"Revealed200/2", "Revealed200/0"}));
    EXPECT_EQ(log.Count("reveal of unknown point 999 dropped"), 1u);
    // Word id / 32, bit id % 32, at the edges of a word.
    Feed(CWire(0x1bb).U8(0).U32(64));
    Feed(CWire(0x1bb).U8(0).U32(95));
    EXPECT_TRUE(m_context->IsRevealed(64));
    EXPECT_TRUE(m_context->IsRevealed(95));
    EXPECT_FALSE(m_context->IsRevealed(63));
    EXPECT_FALSE(m_context->IsRevealed(96));
}

TEST_F(PointsOfInterest, ShrinesArriveChangeStateAndGo) {
    TestSupport::CLogLines log;
    Feed(AddShrine(10, 500, 0x3));
    // Carries another team and cleared flags, so the checks on shrine 10 below would fail if it
    // had replaced the first message.
    Feed(AddShrine(10, 501, 0x0));  // a second time: dropped
    Feed(AddShrine(12, 0, 0x3));    // a landmark: dropped
    Feed(AddShrine(99, 0, 0x3));    // unknown: dropped
    // Enabled, without a team and not usable by the player's team.
    Feed(AddShrine(11, 0, 0x1));
    IPointOfInterest* point = m_context->GetPointOfInterest(10);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->GetDef(), m_shrine);
    float position[3];
    point->GetPosition(position);
    EXPECT_EQ(position[2], 3.0f);
    EXPECT_TRUE(point->GetResurrectionShrine()->IsUsable());
    EXPECT_EQ(point->GetResurrectionShrine()->GetTeam(), m_red);
    // Point 12 exists in the content but never entered the shrine list.
    EXPECT_FALSE(m_context->GetPointOfInterest(12));
    uint32_t cursor = 0;
    uint32_t seen = 0;
    while (m_context->GetNext(&cursor))
        ++seen;
    // Five messages leave two entries, since three were dropped.
    EXPECT_EQ(seen, 2u);
    // Adding shrines is silent, whether the message is accepted or not.
    EXPECT_TRUE(m_recorder.log.empty());

    Feed(CWire(0x1ba).U32(10).U8(1));  // as it is: nothing
    // Any value other than 0 means enabled, so 7 changes nothing on a shrine that is already on.
    Feed(CWire(0x1ba).U32(10).U8(7));
    Feed(CWire(0x1ba).U32(10).U8(0));
    EXPECT_FALSE(point->GetResurrectionShrine()->IsEnabled());
    EXPECT_FALSE(point->GetResurrectionShrine()->IsUsable());
    Feed(CWire(0x1ba).U32(10).U8(0));  // as it is now: nothing
    Feed(CWire(0x1ba).U32(77).U8(0));  // unknown: dropped
    Feed(CWire(0x1bc).U32(77).U32(500).U8(1).U8(1));  // unknown: dropped
    // The same team without force changes nothing, whatever the byte says.
    Feed(CWire(0x1bc).U32(10).U32(500).U8(0).U8(0));
    EXPECT_TRUE(point->GetResurrectionShrine()->IsTeamUsable());
    // With force the usable flag is taken over although the team stays the same, and the notice
    // names that same team as the previous one.
    Feed(CWire(0x1bc).U32(10).U32(500).U8(0).U8(1));
    EXPECT_FALSE(point->GetResurrectionShrine()->IsTeamUsable());
    Feed(CWire(0x1bc).U32(11).U32(501).U8(1).U8(0));
    // Nine state messages give only three notices; the rest repeated the current state, named an
    // unknown shrine or lacked force.
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"Enabled10 off", "Team10+", "Team11- usable"}));
    EXPECT_EQ(m_context->GetPointOfInterest(11)->GetResurrectionShrine()->GetTeam(), &m_content.teams.back());
    // Shrine 11 alone makes this true, as 10 has just lost the right.
    EXPECT_TRUE(m_context->HasTeamUsableShrine());
    EXPECT_EQ(log.Count("state of unknown shrine 77 dropped"), 1u);
    EXPECT_EQ(log.Count("team of unknown shrine 77 dropped"), 1u);

    // Deletes the points, so the pointer taken above must not be used from here on. The checks go
    // through the context instead.
    Feed(CWire(0x1bd));
    EXPECT_FALSE(m_context->GetPointOfInterest(10));
    EXPECT_FALSE(m_context->HasTeamUsableShrine());
}

TEST_F(PointsOfInterest, RevealCountsTakeTypeMapAndShownMapsOnly) {
    // The two maps differ only in flag 0x80, which decides whether their points are counted.
    CMapDef* shown = m_content.Map(MAP_A, 10, 0x80);
    CMapDef* hidden = m_content.Map(MAP_B, 10, 0x00);
    m_content.Poi(20, POINT_OF_INTEREST_TYPE_LANDMARK, shown);
    m_content.Poi(21, POINT_OF_INTEREST_TYPE_LANDMARK, shown);
    m_content.Poi(22, POINT_OF_INTEREST_TYPE_LANDMARK, hidden);
    Feed(CWire(0x1bb).U8(0).U32(21));
    // Revealed but on the hidden map, so this point must add to neither number.
    Feed(CWire(0x1bb).U8(0).U32(22));
    const struct {
        uint32_t type;
        const IContentDef* map;
        uint32_t revealed;
        uint32_t total;
    } rows[] = {
        {POINT_OF_INTEREST_TYPE_LANDMARK, nullptr, 1, 4},  // 12, 70 (no map), 20, 21
        {POINT_OF_INTEREST_TYPE_LANDMARK, &shown->m_header, 1, 2},
        {POINT_OF_INTEREST_TYPE_LANDMARK, &hidden->m_header, 0, 0},
        {POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE, nullptr, 0, 2},
    };
    for (const auto& row : rows) {
        // Starts at 100 to show that the counts are added to what is there. For the hidden map
        // both stay at 100 and the result is true, since 0 of 0 counts as complete.
        uint32_t revealed = 100, total = 100;
        EXPECT_EQ(m_context->GetRevealCounts(row.type, row.map, &revealed, &total), row.revealed == row.total);
        EXPECT_EQ(revealed - 100, row.revealed) << row.type << " " << row.map;
        EXPECT_EQ(total - 100, row.total) << row.type << " " << row.map;
    }
    uint32_t revealed = 0, total = 0;
    // Type 2 is past the last valid type; the call must leave the outputs alone and not touch the
    // null words.
    PoiCountRevealed(2, nullptr, &revealed, &total, nullptr, 0);
    EXPECT_EQ(total, 0u);
}

// The bits are read by data id: word id / 32, bit id % 32, none beyond the
// words given; outputs and a type out of range are refused.
TEST_F(PointsOfInterest, RevealCountsReadEachIdsBitWithinTheWordsGiven) {
    CMapDef* shown = m_content.Map(MAP_A, 10, 0x80);
    // Has every lower flag bit set but not 0x80, so only that one bit can make a map count.
    CMapDef* hidden = m_content.Map(MAP_B, 10, 0x7F);
    for (uint32_t id : {31u, 32u, 63u, 64u})
        m_content.Poi(id, POINT_OF_INTEREST_TYPE_LANDMARK, shown);
    // Its bit is set in the words below, yet the map is hidden; counting it would give 3 revealed
    // instead of 2.
    m_content.Poi(62, POINT_OF_INTEREST_TYPE_LANDMARK, hidden);
    // A type outside the known range on a shown map, which must not slip into the landmark total.
    m_content.Poi(34, 2, shown);
    // Bits 0, 30 and 31 of word 1 are ids 32, 62 and 63. Ids 64 and 70 would be in word 2, which
    // is not passed, so they count as unrevealed.
    const std::vector<uint32_t> words{0, 0xC0000001};  // ids 32, 62 and 63
    uint32_t revealed = 0, total = 0;
    PoiCountRevealed(POINT_OF_INTEREST_TYPE_LANDMARK, nullptr, &revealed, &total, words.data(),
                     static_cast<uint32_t>(words.size()));
    EXPECT_EQ(revealed, 2u);
    EXPECT_EQ(total, 6u);  // 12 and 70 (no map), 31, 32, 63, 64

    TestSupport::CLogLines log;
    revealed = total = 0;
    // Three wrong calls, one each for the type, the missing revealed output and the missing total
    // output. Each logs once and leaves the remaining output at 0.
    PoiCountRevealed(2, nullptr, &revealed, &total, words.data(), static_cast<uint32_t>(words.size()));
    PoiCountRevealed(POINT_OF_INTEREST_TYPE_LANDMARK, nullptr, nullptr, &total, words.data(), 2);
    PoiCountRevealed(POINT_OF_INTEREST_TYPE_LANDMARK, nullptr, &revealed, nullptr, words.data(), 2);
    EXPECT_EQ(revealed, 0u);
    EXPECT_EQ(total, 0u);
    EXPECT_EQ(log.Count("reveal counts asked wrongly"), 3u);
}

TEST_F(PointsOfInterest, TravelCostFollowsDistanceLevelsAndFreeMaps) {
    // The rows follow from these values: distance counts only beyond 1000, at 0.5 per unit, on top
    // of a base of 2. The sum is multiplied by the higher of the two maps' levels, and the loot
    // multiplier comes last.
    TravelCostConfig config;
    config.baseMap = 2.0f;
    config.distanceDiscount = 1000.0f;
    config.distanceMultiplier = 0.5f;
    config.lootMultiplier = 3.0f;
    config.revivePlayerLevelDiscount = 10;
    config.reviveMultiplier = 4.0f;
    CMapDef* here = m_content.Map(MAP_A, 30, 0);
    CMapDef* there = m_content.Map(MAP_B, 80, 0);
    // Has an ordinary map type, so only its name can make travel within it free.
    CMapDef* arch = m_content.Map(7, 20, 0, u"Valley Arch");
    CMapDef* instance = m_content.Map(8, 20, 0);
    // Type 4 makes travel within this map free, but not travel from it to another.
    m_content.mapTypes[8] = 4;
    CMapDef* first = m_content.Map(9, 1, 0);
    CMapDef* unlevelled = m_content.Map(10, 0, 0);
    CMapDef* negative = m_content.Map(11, -5, 0);
    const struct Row {
        const CMapDef* current;
        const CMapDef* destination;
        float distance;
        uint32_t level;
        bool revive;
        uint32_t cost;
    } rows[] = {
        {here, there, 600, 0, false, 480},           // 2 x 80 x 3, no distance part
        {there, here, 600, 0, false, 480},           // the larger level either way
        {here, there, 1400, 0, false, 48480},        // (2 + 200) x 80 x 3
        {here, here, 1000, 0, false, 180},           // same map, not free: 2 x 30 x 3
        {instance, instance, 5000, 0, false, 0},     // map type 4
        {arch, arch, 5000, 0, false, 0},             // a free-travel name
        {arch, here, 1000, 0, false, 180},           // seen from elsewhere: charged
        {instance, here, 1000, 0, false, 180},       // a free map type, but another map
        {here, there, 1001, 0, false, 600},          // (2 + 0.5) x 80 x 3
        {first, unlevelled, 600, 0, false, 6},       // level 1
        {negative, unlevelled, 600, 0, false, 0},    // no level above 0
        {nullptr, unlevelled, 600, 0, false, 0},     // no map loaded
        {here, there, 600, 5, true, 480},            // level below the discount adds nothing
        {here, there, 600, 12, true, 504},           // (12 - 10) x 4 x 3 more
    };
    // The message names both maps and the distance, which is enough to find the failing row in the
    // table.
    for (const auto& row : rows)
        EXPECT_EQ(PoiTravelCost(config, row.current, row.destination, row.distance, row.level, row.revive), row.cost)
            << (row.current ? row.current->GetDataId() : 0) << " to " << row.destination->GetDataId() << " at "
            << row.distance;
    // A revive part below 1 still counts: (160 + 0.25) x 3.
    config.reviveMultiplier = 0.25f;
    // Level 11 is one above the discount, giving 0.25 on top of 160. Times 3 that is 480.75,
    // rounded to 481; dropping the fraction before the multiplication would give 480.
    EXPECT_EQ(PoiTravelCost(config, here, there, 600, 11, true), 481u);
    config.reviveMultiplier = 4.0f;
    // Costs below 1 round; content that makes them negative or no number
    // costs nothing, and one beyond the rounding's range is held at its end.
    TestSupport::CLogLines log;
    const struct {
        float baseMap;
        float lootMultiplier;
        uint32_t cost;
    } ends[] = {
        {0.25f, 3.0f, 1},
        {2.0f, -1.0f, 0},
        {2.0f, std::numeric_limits<float>::quiet_NaN(), 0},
        {2.0f, 1e9f, 0x003FFFFFu},
    };
    // Travel from the level 1 map to itself within the distance discount leaves base times loot
    // multiplier: 0.25 x 3 = 0.75 rounds to 1, and 2 x -1 is negative and becomes 0.
    for (const auto& end : ends) {
        config.baseMap = end.baseMap;
        config.lootMultiplier = end.lootMultiplier;
        EXPECT_EQ(PoiTravelCost(config, first, first, 600, 0, false), end.cost) << end.lootMultiplier;
    }
    // Only the oversized cost is logged; the negative and the not-a-number rows become 0 without
    // this line.
    EXPECT_EQ(log.Count("beyond the largest cost"), 1u);
}

TEST_F(PointsOfInterest, TheCostConfigurationNeedsEveryValueOfItsType) {
    const std::u16string prefix = u"Vlm.Common.Configuration.Waypoint Travel Cost ";
    // Five of the six values are given at first. The read must fail until the last one is present
    // with the right type.
    m_content.Number(prefix + u"Base Map", 2.5f);
    m_content.Number(prefix + u"Distance Discount", 1000);
    m_content.Number(prefix + u"Distance Multiplier", 0.5f);
    m_content.Number(prefix + u"Loot Multiplier", 3);
    m_content.Number(prefix + u"Revive Multiplier", 4);
    TravelCostConfig config;
    EXPECT_FALSE(PoiReadTravelCostConfig(&config));  // the level discount is missing
    m_content.Number(prefix + u"Revive Player Level Discount", 10);
    EXPECT_FALSE(PoiReadTravelCostConfig(&config));  // a number where an integer belongs
    // Overwrites the entry of the same name, so the type is all that differs from the failed read
    // before.
    m_content.Integer(prefix + u"Revive Player Level Discount", 10);
    ASSERT_TRUE(PoiReadTravelCostConfig(&config));
    EXPECT_EQ(config.baseMap, 2.5f);
    EXPECT_EQ(config.revivePlayerLevelDiscount, 10u);
    EXPECT_EQ(config.reviveMultiplier, 4.0f);
}

// Among revealed, usable shrines of the current map the nearest to the
// controlled character wins; at equal distance the one met first stays.
TEST_F(PointsOfInterest, TheNearestUsableShrineIsARevealedOneOfThisMap) {
    CMapDef* here = m_content.Map(MAP_A, 10, 0x80);
    CMapDef* there = m_content.Map(MAP_B, 10, 0x80);
    MissionTest::CSlot mission;
    mission.SetMap(MAP_A);
    // Must be the same definition the points refer to, because the search compares map pointers.
    mission.m_context.m_mapDef = &here->m_header;
    CharTest::CContextScope chars;
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(2)};
    // Away from the origin, so that a search measuring from the origin instead of the character
    // would pick point 36.
    agent.position = Point3f{100.0f, 200.0f, 300.0f, 0};
    EXPECT_EQ(m_context->FindNearestUsableShrine(), nullptr);  // no controlled character yet
    chars->PlayerCreate(2, u"Ann", Guid{});
    CharClient::CCharacter* character = chars->CharacterCreate(&agent);
    ASSERT_TRUE(character && character->Finalize());
    chars->PlayerFind(2)->TakeControl(character);

    // Offsets from the character.
    const struct {
        uint32_t dataId;
        CMapDef* map;
        float x, y, z;
        uint8_t flags;
        bool revealed;
    } shrines[] = {
        {30, here, 40, 0, 0, 0x3, false},         // nearest, not revealed
        {31, here, 0, 45, 0, 0x1, true},          // not usable by the team
        {32, there, 0, 0, 10, 0x3, true},         // another map
        {36, here, -100, -200, -300, 0x3, true},  // at the map's origin
        {37, here, 35, 35, 35, 0x3, true},        // 60.6 away
        {33, here, 0, 0, 60, 0x3, true},
        {34, here, 0, -60, 0, 0x3, true},         // as near: the first stays
        {38, here, 0, 50, 50, 0x3, true},         // 70.7 away
        {35, here, 100, 0, 0, 0x3, true},
    };
    for (const auto& shrine : shrines) {
        // The point must be in the content before its messages arrive, or they are dropped as
        // unknown.
        m_content.Poi(shrine.dataId, POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE, shrine.map);
        Feed(CWire(0x1b8)
                 .U32(shrine.dataId)
                 .F32(100 + shrine.x)
                 .F32(200 + shrine.y)
                 .F32(300 + shrine.z)
                 .U32(0)
                 .U8(shrine.flags));
        if (shrine.revealed)
            Feed(CWire(0x1bb).U8(0).U32(shrine.dataId));
    }
    IPointOfInterest* nearest = m_context->FindNearestUsableShrine();
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->GetDef()->GetDataId(), 33u);
}

// A revival that costs more than the player holds, with the bank's coins,
// costs all they hold at the nearest usable shrine; elsewhere, or with
// enough, the waypoint's cost stands.
TEST_F(PointsOfInterest, ARevivalFallingShortCostsAllThePlayerHoldsAtTheNearestShrine) {
    const std::u16string prefix = u"Vlm.Common.Configuration.Waypoint Travel Cost ";
    m_content.Number(prefix + u"Base Map", 2);
    m_content.Number(prefix + u"Distance Discount", 1000);
    m_content.Number(prefix + u"Distance Multiplier", 1);
    m_content.Number(prefix + u"Loot Multiplier", 1);
    // An integer, as the configuration reader requires for this value; the others are numbers.
    m_content.Integer(prefix + u"Revive Player Level Discount", 0);
    m_content.Number(prefix + u"Revive Multiplier", 1);
    MapLayoutTest::CLayout layout;
    CMapLayoutPointOfInterest places[2] = {};
    // The layout gets pointers to these two places, so filling in their names further down still
    // takes effect.
    const CMapLayoutPointOfInterest* placed[2] = {&places[0], &places[1]};
    layout.AddMap(0, MAP_A).m_PointOfInterest = {placed, 2};
    layout.Link();
    // Makes the layout available through the content's Iterate.
    m_content.layout = layout.Layout();
    // The layout support owns this definition and hands it out as const; the cast is needed to
    // give it a level.
    auto* here = const_cast<CMapDef*>(ContentDefCast<CMapDef>(layout.MapDef(MAP_A)));
    here->m_LevelRange[1] = 10;  // every waypoint costs 2 x 10
    MissionTest::CSlot mission;
    mission.SetMap(MAP_A);
    mission.m_context.m_mapDef = &here->m_header;
    CharTest::CContextScope chars;
    TestSupport::CLogLines log;
    // Without a player the answer is 0 plus a log line, not the waypoint's cost.
    EXPECT_EQ(m_context->GetTravelCost(40, true), 0u);  // no controlled player
    EXPECT_EQ(log.Count("without a controlled player"), 1u);
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(2)};
    agent.position = Point3f{0.0f, 0.0f, 0.0f, 0};
    chars->PlayerCreate(2, u"Ann", Guid{});
    CharClient::CCharacter* character = chars->CharacterCreate(&agent);
    ASSERT_TRUE(character && character->Finalize());
    CharClient::CPlayer* player = chars->PlayerFind(2);
    player->TakeControl(character);
    const struct {
        uint32_t dataId;
        // The character stands at 0, so point 40 at 50 is the nearest shrine and 41 at 80 is not.
        // Both lie within the distance discount of 1000, so the distance adds nothing to either
        // cost.
        float x;
    } shrines[] = {{40, 50}, {41, 80}};
    for (uint32_t i = 0; i < 2; ++i) {
        // Links the layout's place to the new point, and the point to the current map.
        places[i].m_Name = {&m_content.Poi(shrines[i].dataId, POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE, here)->m_header,
                            0};
        Feed(CWire(0x1b8).U32(shrines[i].dataId).F32(shrines[i].x).F32(0).F32(0).U32(0).U8(0x3));
        // Unrevealed shrines are skipped by the search, so without this the reduced cost would
        // never apply.
        Feed(CWire(0x1bb).U8(0).U32(shrines[i].dataId));
    }
    // The fallback is the full 20 rather than 0, with the missing part named in the log.
    EXPECT_EQ(m_context->GetTravelCost(40, true), 20u);  // no inventory: the waypoint's cost
    EXPECT_EQ(log.Count("revive cost without the player's inventory"), 1u);
    ASSERT_TRUE(character->CreateInventory());
    const struct {
        uint32_t coins;
        uint32_t bank;
        uint32_t dataId;
        bool revive;
        uint32_t cost;
    } rows[] = {
        {20, 0, 40, true, 20},  // enough on hand
        {5, 16, 40, true, 20},  // enough with the bank
        {5, 14, 40, true, 19},  // short: all they hold
        {0, 0, 40, true, 0},
        {5, 14, 41, true, 20},  // short, but not the nearest shrine
        {5, 14, 40, false, 20}, // travel, not revival
    };
    for (const auto& row : rows) {
        // Both balances are set for every row, so no row depends on the one before it.
        character->GetInventory()->SetCoins(row.coins);
        player->GetAccountMgr()->SetBankCoins(row.bank);
        EXPECT_EQ(m_context->GetTravelCost(row.dataId, row.revive), row.cost)
            << row.coins << "+" << row.bank << " at " << row.dataId << (row.revive ? " revive" : "");
    }
}

}  // namespace
