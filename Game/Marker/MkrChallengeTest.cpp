// The skill-challenge markers: the continent pass, sector reveals and
// completion.

#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/MapLayout/MapLayoutTestSupport.h"
#include "Game/Marker/MarkerTestSupport.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Sector/SectorClient.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Content;
using MarkerClient::IMarker;

// Sector ids are built from these: map 10 has the sectors 101 and 102.
constexpr uint32_t MAP_CURRENT = 10;
constexpr uint32_t MAP_NEXT = 11;
constexpr uint32_t MAP_ELSEWHERE = 12;  // on another continent
const wchar* const SKILL_POINTS = u"Vlm.Common.Progress.Progress Skill Points";

// Two continents: the current one with maps 10 and 11, another with map 12.
// Each map has sectors (data id = map id * 10 + n) and challenges; the skill
// point definition's entries are "A" to "E".
class CWorld final : public Content::IContext {
public:
    CWorld() {
        ContentContextSet(this);
        // Each of the two challenge kinds gets a definition under the name that
        // MarkerClientKindDefName gives for it, which is how FindByName finds it.
        for (uint32_t kind : {MarkerClient::MARKER_CLIENT_SKILL_CHALLENGE,
                              MarkerClient::MARKER_CLIENT_SKILL_CHALLENGE_COMPLETE}) {
            CMarkerDef& def = markers.emplace_back();
            def = {};
            def.m_header.m_contentType = CMarkerDef::TYPE;
            def.m_header.m_name.full = MarkerClient::MarkerClientKindDefName(kind);
        }
        // The place in this list is both the bit that SetDone takes and the challenge id that a
        // marker carries: "A" is 0, "C" is 2, "E" is 4.
        for (const wchar* key : {u"A", u"B", u"C", u"D", u"E"}) {
            CProgressBitMaskBit& bit = bits.emplace_back();
            bit = {};
            bit.m_Name = {key, ContentHashName(key)};
            bitPtrs.push_back(&bit);
        }
        mask.m_record = &s_bitRecord;
        // Taken after the loop, because the pointer vector may move its storage while it grows.
        mask.m_Bit = {bitPtrs.data(), static_cast<uint32_t>(bitPtrs.size())};
        skillPoints.m_header.m_contentType = CProgressDef::TYPE;
        skillPoints.m_header.m_name.full = SKILL_POINTS;
        skillPoints.m_DataId = 1;
        skillPoints.m_DataType = PROGRESS_DATA_TYPE_BIT_MASK;
        skillPoints.m_Lifetime = 1u << 3;
        skillPoints.m_DataTypePart = &mask;

        for (uint32_t id : {MAP_CURRENT, MAP_NEXT, MAP_ELSEWHERE}) {
            m_layout.AddMap(id == MAP_ELSEWHERE ? 1 : 0, id);
            // The ordinary map type of these tests; a test that wants type 4 or 7 overwrites it
            // before the player is controlled.
            mapTypes[id] = 2;
            for (uint32_t n = 1; n <= 2; ++n) {
                CSectorDef& sector = sectors.emplace_back();
                sector = {};
                sector.m_header.m_contentType = CSectorDef::TYPE;
                sector.m_DataId = id * 10 + n;
                sector.m_Map = {m_layout.MapDef(id), 0};
            }
        }
        // "A" is on both maps of the current continent; "Z" is no entry; one
        // challenge has no key.
        Challenge(MAP_CURRENT, 101, u"A", 500, 250);
        Challenge(MAP_CURRENT, 102, u"B", 0, 1000);
        Challenge(MAP_CURRENT, 102, u"Z", 10, 10);
        Challenge(MAP_CURRENT, 102, u"", 10, 10);
        Challenge(MAP_NEXT, 111, u"A", 900, 900);
        Challenge(MAP_NEXT, 112, u"C", 100, 100);
        Challenge(MAP_ELSEWHERE, 121, u"D", 0, 0);
        Challenge(MAP_ELSEWHERE, 122, u"E", 0, 0);
        // The lists are handed over once all challenges are in, since a further push_back could
        // move a list and leave its map with a stale pointer.
        for (auto& [map, list] : challengePtrs)
            map->m_SkillChallenge = {list.data(), static_cast<uint32_t>(list.size())};
        m_layout.Link();
    }
    ~CWorld() override { ContentContextSet(nullptr); }
    CWorld(const CWorld&) = delete;
    CWorld& operator=(const CWorld&) = delete;

    // There is one layout: iterator 0 returns it and moves on, and the next call returns null,
    // which ends the walk. For other types the iterator is not touched.
    const IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        return type == CMapLayoutDef::TYPE && (*iterator)++ == 0 ? m_layout.Layout() : nullptr;
    }
    const IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        if (type == CMapDef::TYPE)
            return m_layout.MapDef(dataId);
        if (type == CProgressDef::TYPE && dataId == skillPoints.m_DataId)
            return &skillPoints.m_header;
        return nullptr;
    }
    const IContentDef* FindByName(uint32_t type, const NameKey& name) override {
        if (!name.str)
            return nullptr;
        if (type == CProgressDef::TYPE && std::u16string(SKILL_POINTS) == name.str)
            return &skillPoints.m_header;
        if (type == CMarkerDef::TYPE)
            for (CMarkerDef& def : markers)
                if (std::u16string(def.m_header.m_name.full) == name.str)
                    return &def.m_header;
        return nullptr;
    }
    uint32_t GetMapContentType(uint32_t mapId) override {
        auto found = mapTypes.find(mapId);
        return found == mapTypes.end() ? 13 : found->second;
    }
    const IContentDef* MapDef(uint32_t mapId) { return FindByDataId(CMapDef::TYPE, mapId); }
    // Null for an unknown id.
    const CSectorDef* Sector(uint32_t dataId) const {
        for (const CSectorDef& sector : sectors)
            if (sector.m_DataId == dataId)
                return &sector;
        return nullptr;
    }
    // Bit i: entry i done.
    void SetDone(CharClient::CPlayer* player, uint32_t bitsDone) {
        // The mask is the player's whole state and not an addition: 0b00111 reports "A", "B" and
        // "C" done, 0 reports none.
        player->GetProgressMgr()->SetProgressBitMasks(&skillPoints, &bitsDone, 1);
    }

    std::map<uint32_t, uint32_t> mapTypes;

private:
    void Challenge(uint32_t mapId, uint32_t sectorId, const wchar* key, float x, float y) {
        CMapLayoutSkillChallenge& challenge = challenges.emplace_back();
        challenge = {};
        challenge.m_ProgressBitMaskBit = {key, ContentHashName(key)};
        // The sector has to exist by now, as the result of the lookup is used unchecked; the
        // constructor therefore makes the sectors before the challenges.
        challenge.m_Sector = {&Sector(sectorId)->m_header, 0};
        challenge.m_WorldPosition[0] = x;
        challenge.m_WorldPosition[1] = y;
        // A height that differs from the other coordinates; the first test expects it unchanged on
        // the continent.
        challenge.m_WorldPosition[2] = 7;
        challengePtrs[m_layout.LayoutMap(mapId)].push_back(&challenge);
    }

    static constexpr TypeRecord s_bitRecord{CONTENT_TYPE_NONE, u"Bit", 0, 0, nullptr, 0, nullptr};
    // The definitions, bits, sectors and challenges are in deques because other members point at
    // the elements, and a vector would move them as it grows.
    std::deque<CMarkerDef> markers;
    std::deque<CProgressBitMaskBit> bits;
    std::vector<const CProgressBitMaskBit*> bitPtrs;
    CProgressBitMask mask{};
    CProgressDef skillPoints{};
    MapLayoutTest::CLayout m_layout;
    std::deque<CSectorDef> sectors;
    std::deque<CMapLayoutSkillChallenge> challenges;
    std::map<CMapLayoutMap*, std::vector<const CMapLayoutSkillChallenge*>> challengePtrs;
};

// A sector context in place of the module slot's for the test.
class CSectorSlot {
public:
    CSectorSlot() { SectorClientContextSet(&context); }
    // The slot is cleared before the member context is destroyed, so nobody can fetch a context
    // that is going away.
    ~CSectorSlot() { SectorClientContextSet(nullptr); }
    CSectorSlot(const CSectorSlot&) = delete;
    CSectorSlot& operator=(const CSectorSlot&) = delete;
    SectorClient::CContext context;
};

// Brings up the content, characters, sectors, marker context and mission, with a player who exists
// but is not yet controlled. The markers come with SetControlledPlayer, so a test can still change
// the map type or the sector slot before it calls that.
class ChallengeMarkers : public testing::Test {
protected:
    void SetUp() override {
        mission.SetMap(MAP_CURRENT);
        mission.m_context.m_mapDef = content.MapDef(MAP_CURRENT);
        scope.Context()->AddNotify(&recorder);
        player = characters->PlayerCreate(1, u"P", Guid{1, 0, 0, {}});
        ASSERT_NE(player, nullptr);
        // Set before the player is controlled, so the first pass already finds "A" done.
        content.SetDone(player, 0b00001);  // "A" done
    }
    // The recorder is declared after the scope and so is destroyed before the marker context,
    // which would otherwise still hold a pointer to it.
    void TearDown() override { scope.Context()->RemoveNotify(&recorder); }

    // The client challenge markers by challenge id: their kinds.
    std::map<uint32_t, uint32_t> Challenges() const {
        // Keyed by challenge id: of two markers with one id, the later in the walk gives the kind.
        std::map<uint32_t, uint32_t> found;
        uint32_t iterator = 0;
        while (IMarker* marker = scope.Context()->NextMarker(iterator)) {
            const uint32_t kind = marker->GetClientMarkerType();
            if (kind == MarkerClient::MARKER_CLIENT_SKILL_CHALLENGE ||
                kind == MarkerClient::MARKER_CLIENT_SKILL_CHALLENGE_COMPLETE)
                found[static_cast<const MarkerClient::CMarker*>(marker)->DataId()] = kind;
        }
        return found;
    }
    // The first marker of either challenge kind with this id, or null. Tests use the result
    // directly where an earlier check has shown that the id is there.
    IMarker* ChallengeMarker(uint32_t id) const {
        uint32_t iterator = 0;
        while (IMarker* marker = scope.Context()->NextMarker(iterator))
            if (marker->GetClientMarkerType() != MarkerClient::MARKER_CLIENT_TYPES &&
                static_cast<const MarkerClient::CMarker*>(marker)->DataId() == id &&
                (marker->GetClientMarkerType() == MarkerClient::MARKER_CLIENT_SKILL_CHALLENGE ||
                 marker->GetClientMarkerType() == MarkerClient::MARKER_CLIENT_SKILL_CHALLENGE_COMPLETE))
                return marker;
        return nullptr;
    }

    static constexpr uint32_t OPEN = MarkerClient::MARKER_CLIENT_SKILL_CHALLENGE;
    static constexpr uint32_t DONE = MarkerClient::MARKER_CLIENT_SKILL_CHALLENGE_COMPLETE;

    // Declared first and so destroyed last: the marker context and the others can use its
    // definitions until they are gone themselves.
    CWorld content;
    CharTest::CContextScope characters;
    CSectorSlot sectors;
    MarkerTest::CScope scope;
    MissionTest::CSlot mission;
    MarkerTest::CRecorder recorder;
    CharClient::CPlayer* player = nullptr;
};

TEST_F(ChallengeMarkers, TheContinentPassMarksEachKnownChallengeOnceAndRegistersWithTheSectors) {
    // Creating the player in SetUp is not enough to register; that takes the controlled player set
    // next.
    EXPECT_FALSE(scope.Context()->IsSectorRegistered());
    characters->SetControlledPlayer(player);
    // "A" (entry 0, done) once for both maps, "B" (1) and "C" (2) open; "Z",
    // the keyless one and the other continent's none.
    EXPECT_EQ(Challenges(), (std::map<uint32_t, uint32_t>{{0, DONE}, {1, OPEN}, {2, OPEN}}));
    EXPECT_TRUE(scope.Context()->IsSectorRegistered());

    // "A" also lies at (900, 900) on map 11, so the position checked below tells which of its two
    // challenges made the marker.
    IMarker* first = ChallengeMarker(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetCoordType(), MarkerCommon::MARKER_COORD_CONTINENT);
    EXPECT_EQ(first->GetMarkerType(), MarkerCommon::MARKER_TYPE_CLIENT);
    EXPECT_EQ(ChallengeMarker(1)->GetSkillChallengeId(), 1);
    EXPECT_TRUE(ChallengeMarker(1)->IsSkillChallengeMarker());
    float position[3];
    first->GetPosition(position);  // the current map's (500, 250) on the continent
    EXPECT_FLOAT_NEAR(position[0], 150.0f);
    EXPECT_FLOAT_NEAR(position[1], 175.0f);
    EXPECT_FLOAT_NEAR(position[2], 7.0f);

    // Revealing a sector whose challenge is already marked adds nothing.
    recorder.Take();
    // Sector 112 holds "C", which the pass has marked already, so neither value of the second
    // argument may lead to a callback.
    sectors.context.RevealSector(content.Sector(112), 0);
    sectors.context.RevealSector(content.Sector(112), 1);
    EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(ChallengeMarkers, ARevealedSectorMarksOnlyItsOwnChallengesAndOnlyOnce) {
    content.mapTypes[MAP_CURRENT] = 4;  // an instance: the pass takes only the current map
    characters->SetControlledPlayer(player);
    // "C" is missing because it lies on map 11 alone.
    EXPECT_EQ(Challenges(), (std::map<uint32_t, uint32_t>{{0, DONE}, {1, OPEN}}));
    recorder.Take();

    // Sector 122 holds only "E", entry 4. "D" is on the same map but in sector 121, so its absence
    // shows that the reveal does not take the whole map.
    sectors.context.RevealSector(content.Sector(122), 0);
    EXPECT_EQ(Challenges(), (std::map<uint32_t, uint32_t>{{0, DONE}, {1, OPEN}, {4, OPEN}}));
    // The definitions here have no description, so the recorder falls back to the kind; 13 is the
    // open challenge.
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"Added kind13"}));
    sectors.context.RevealSector(content.Sector(122), 0);
    EXPECT_TRUE(recorder.Take().empty());
    // A sector of the other continent's map converts with that map.
    float position[3];
    ChallengeMarker(4)->GetPosition(position);
    // "E" lies at (0, 0) in its map, which is (100, 200) on the continent.
    EXPECT_FLOAT_NEAR(position[0], 100.0f);
    EXPECT_FLOAT_NEAR(position[1], 200.0f);
}

TEST_F(ChallengeMarkers, OnMapsOfTypeSevenNoneIsMadeButTheSectorsAreFollowed) {
    content.mapTypes[MAP_CURRENT] = 7;
    characters->SetControlledPlayer(player);
    EXPECT_TRUE(Challenges().empty());
    EXPECT_TRUE(scope.Context()->IsSectorRegistered());
    // On a map of type 2 or 4 a reveal may add markers; here the registration stays but "C" in
    // sector 112 is not marked.
    sectors.context.RevealSector(content.Sector(112), 0);
    EXPECT_TRUE(Challenges().empty());
}

TEST_F(ChallengeMarkers, ChallengesDoneAreReplacedByCompleteOnesInPlace) {
    characters->SetControlledPlayer(player);
    float before[3];
    // Kept as numbers, because the marker itself is removed when its replacement comes.
    ChallengeMarker(2)->GetPosition(before);
    recorder.Take();
    // "B" and "C" reported done in one record: both are replaced.
    content.SetDone(player, 0b00111);
    // The bit of "A" is set in the new mask too, since the mask replaces the earlier one.
    EXPECT_EQ(Challenges(), (std::map<uint32_t, uint32_t>{{0, DONE}, {1, DONE}, {2, DONE}}));
    const std::vector<std::string> told = recorder.Take();
    // Counted and not compared as a sequence, so the order of adds and removes is left open. "A"
    // was complete before and must add nothing, which keeps both counts at 2.
    EXPECT_EQ(std::count(told.begin(), told.end(), "Added kind15"), 2);
    EXPECT_EQ(std::count(told.begin(), told.end(), "Removed kind13"), 2);
    float after[3];
    // Looked up again by id, as this is now another marker object.
    ChallengeMarker(2)->GetPosition(after);
    EXPECT_FLOAT_NEAR(after[0], before[0]);
    EXPECT_FLOAT_NEAR(after[1], before[1]);
    EXPECT_EQ(ChallengeMarker(2)->GetCoordType(), MarkerCommon::MARKER_COORD_CONTINENT);
    // Nothing done is ever turned back.
    content.SetDone(player, 0);
    // The mask went back to 0, but the markers keep the complete kind.
    EXPECT_EQ(Challenges(), (std::map<uint32_t, uint32_t>{{0, DONE}, {1, DONE}, {2, DONE}}));
}

TEST_F(ChallengeMarkers, AnotherPlayerTakesOverAndGoneManagersAndSectorsAreLetGo) {
    characters->SetControlledPlayer(player);
    CharClient::CPlayer* next = characters->PlayerCreate(2, u"Q", Guid{2, 0, 0, {}});
    characters->SetControlledPlayer(next);
    // The new player has done none: its markers replace the first player's.
    EXPECT_EQ(Challenges(), (std::map<uint32_t, uint32_t>{{0, OPEN}, {1, OPEN}, {2, OPEN}}));
    // The context follows the controlled player through an observer on the skill manager; it has
    // to leave the old one, or reports about that player would still change the markers.
    EXPECT_FALSE(player->GetSkillMgr()->HasNotify(scope.Context()));
    EXPECT_TRUE(next->GetSkillMgr()->HasNotify(scope.Context()));
    content.SetDone(player, 0b111);  // the previous player's record changes nothing
    EXPECT_EQ(Challenges(), (std::map<uint32_t, uint32_t>{{0, OPEN}, {1, OPEN}, {2, OPEN}}));

    // The followed manager going away leaves nothing behind.
    characters->PlayerDestroy(next);
    // No expectation follows: the step passes when the calls run through after the followed
    // manager has been destroyed.
    content.SetDone(player, 0);
}

TEST_F(ChallengeMarkers, TheSectorModuleGoingAwayIsLetGo) {
    // Built after the fixture's own sector slot, so it takes that one's place and is the context
    // that the markers register with.
    auto other = std::make_unique<CSectorSlot>();
    characters->SetControlledPlayer(player);
    EXPECT_TRUE(scope.Context()->IsSectorRegistered());
    // Destroys the sector context while the marker context is still registered with it; the marker
    // context must then drop its registration by itself.
    other.reset();
    EXPECT_FALSE(scope.Context()->IsSectorRegistered());
}

}  // namespace
