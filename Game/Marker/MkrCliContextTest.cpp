// The marker context as the server's messages and the client's own callers
// drive it: which marker an agent shows, its bang, the smoothed positions,
// the client kinds and the shared hiding rule.

#include "Game/Marker/MarkerTestSupport.h"

#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/DynEvent/EventClientTestSupport.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Engine/Agent/AgentTestSupport.h"

#include "Game/MapLayout/MlCliContext.h"
#include "Game/Marker/MarkerConst.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace MarkerClient;
using MarkerTest::AgentMarkerAdd;
using MarkerTest::PositionMarkerAdd;
using MsgTest::CWire;

constexpr uint32_t DEF_PLAIN = 100;
constexpr uint32_t DEF_BANG = 101;
constexpr uint32_t DEF_TAG = 102;

class MarkerClientTest : public testing::Test {
protected:
    void SetUp() override {
        content.Add(DEF_PLAIN, u"Plain");
        content.Add(DEF_BANG, u"Bang", 0, true);
        content.Add(DEF_TAG, u"Tag", 0, false, true);
        for (uint32_t kind = 0; kind < MARKER_CLIENT_CUSTOM; ++kind)
            content.Add(200 + kind, MarkerClientKindDefName(kind), 0, kind == 14);
        Markers()->AddNotify(&recorder);
    }
    bool Feed(const CWire& wire) { return conn.Feed(wire.bytes).IsSuccess(); }
    CContext* Markers() const { return scope.Context(); }
    static std::string Name(const IMarker* m) { return m ? MarkerTest::CRecorder::Name(m) : "none"; }

    MarkerTest::CContent content;
    MarkerTest::CRecorder recorder;
    MarkerTest::CScope scope;
    MsgTest::CConn conn{MSG_PROTOCOL_GAME};
};

TEST_F(MarkerClientTest, TheNewestOfTheLowestTypeIsTopAndRemovingItReportsTheChange) {
    Feed(AgentMarkerAdd(1, 7, DEF_PLAIN, 4, u"Old"));
    Feed(AgentMarkerAdd(2, 7, DEF_PLAIN, 4, u"New"));
    Feed(AgentMarkerAdd(3, 7, DEF_PLAIN, 9, u"Later"));  // a higher type never shows over them
    EXPECT_EQ(Name(Markers()->GetAgentMarker(7)), "New");
    // Each is coloured as it is made, before it is reported.
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"Color Old", "Added Old", "Color New", "Removed Old",
                                                        "Added New", "Color Later"}));
    Feed(CWire(0x170).U32(7).U32(2));
    EXPECT_EQ(Name(Markers()->GetAgentMarker(7)), "Old");
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"Removed New", "Added Old"}));
    // Taking a marker that is not on top tells no one; the last one drops the agent.
    Feed(CWire(0x170).U32(7).U32(3));
    EXPECT_TRUE(recorder.Take().empty());
    Feed(CWire(0x170).U32(7).U32(1));
    EXPECT_EQ(Markers()->GetAgentMarker(7), nullptr);
    EXPECT_EQ(Markers()->AgentRecordCount(), 0u);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"Removed Old"}));
    // Markers reach the server's colour bytes in their order.
    Feed(AgentMarkerAdd(4, 8, DEF_PLAIN, 0, u"Coloured"));
    const MarkerColor color = Markers()->GetAgentMarker(8)->GetColor();
    EXPECT_EQ(color, (MarkerColor{{1, 2, 3, 4}}));
    EXPECT_EQ(Markers()->GetAgentMarker(8)->GetCoordType(), MarkerCommon::MARKER_COORD_WORLD);
}

TEST_F(MarkerClientTest, BangsTagsAndClientMarkersBesideServerMarkers) {
    Feed(AgentMarkerAdd(1, 7, DEF_TAG, 2, u"Tagged"));
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"Color Tagged", "Added Tagged", "TagAdded Tagged"}));
    // A client kind whose definition has a bang is the bang, not the top.
    IMarker* client = Markers()->AddAgentClientMarker(7, 14, 0);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(Name(Markers()->GetAgentMarker(7)), "Tagged");
    EXPECT_EQ(Markers()->GetAgentBangMarker(7), client);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"BangAdded kind14"}));
    // A server bang counts after the client list.
    Feed(AgentMarkerAdd(2, 7, DEF_BANG, 0, u"ServerBang"));
    EXPECT_EQ(Name(Markers()->GetAgentMarker(7)), "ServerBang");
    EXPECT_EQ(Markers()->GetAgentBangMarker(7), client);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"Color ServerBang", "Removed Tagged", "TagRemoved Tagged",
                                                        "Added ServerBang"}));
    Markers()->RemoveAgentClientMarker(7, 14);
    EXPECT_EQ(Name(Markers()->GetAgentBangMarker(7)), "ServerBang");
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"BangRemoved kind14", "BangAdded ServerBang"}));
    uint32_t iterator = 0;
    EXPECT_EQ(Name(Markers()->NextAgentBangMarker(iterator)), "ServerBang");
    EXPECT_EQ(Markers()->NextAgentBangMarker(iterator), nullptr);
}

// The bang walk: every agent's client bang first, in agent order, then the
// server bangs of agents whose bang is not a client marker; agents without
// a bang give nothing.
TEST_F(MarkerClientTest, TheBangWalkTakesClientBangsThenServerBangs) {
    IMarker* bang4 = Markers()->AddAgentClientMarker(4, 14, 0);
    IMarker* bang5 = Markers()->AddAgentClientMarker(5, 14, 0);
    Feed(AgentMarkerAdd(1, 5, DEF_BANG, 0, u"Hidden by the client bang"));
    Markers()->AddAgentClientMarker(6, 3, 0);  // no bang
    Feed(AgentMarkerAdd(2, 7, DEF_PLAIN, 0, u"Plain"));  // no bang
    Feed(AgentMarkerAdd(3, 8, DEF_BANG, 0, u"Server8"));
    ASSERT_TRUE(bang4 && bang5);
    std::vector<IMarker*> walked;
    uint32_t iterator = 0;
    while (IMarker* marker = Markers()->NextAgentBangMarker(iterator))
        walked.push_back(marker);
    EXPECT_EQ(walked, (std::vector<IMarker*>{bang4, bang5, Markers()->GetAgentMarker(8)}));
}

// An agent marker keeps the agent, the floor and the display flags of its
// message; it is in world coordinates and has no rotation.
TEST_F(MarkerClientTest, AnAgentMarkerKeepsItsAgentFloorAndFlags) {
    CWire wire(0x16e);
    wire.U32(40).U32(1).U32(DEF_PLAIN).U8(MarkerCommon::MARKER_TYPE_EVENT).U8(MARKER_FLAG_HIDE_A).U32(-2);
    wire.U8(1).U8(2).U8(3).U8(4).TextZ(u"E").F32(1).F32(2).F32(3).U32(7);
    ASSERT_TRUE(Feed(wire));
    const IMarker* marker = Markers()->FindMarker(1);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetAgentId(), 7u);
    EXPECT_TRUE(marker->IsAgentMarker());
    EXPECT_EQ(marker->GetFloor(), -2);
    EXPECT_EQ(marker->GetFlags(), MARKER_FLAG_HIDE_A);
    EXPECT_EQ(marker->GetEventId(), 40u);
    EXPECT_EQ(marker->GetCoordType(), MarkerCommon::MARKER_COORD_WORLD);
    EXPECT_EQ(marker->GetClientMarkerType(), MARKER_CLIENT_TYPES);
    EXPECT_FLOAT_NEAR(marker->GetRotation(), 0.0f);
}

// Removing an agent's client markers tells what its top and bang were and
// drops the agent's record once it is empty; RemoveClientMarker leaves
// them alone.
TEST_F(MarkerClientTest, RemovingAnAgentsClientMarkersReportsAndDropsItsRecord) {
    Feed(PositionMarkerAdd(10, DEF_PLAIN, 0, 0.0f));
    IMarker* revive = Markers()->AddAgentClientMarker(9, 3, 0);
    Markers()->AddAgentClientMarker(9, 13, 0);
    const auto walk = [this] {
        std::vector<IMarker*> walked;
        uint32_t iterator = 0;
        while (IMarker* marker = Markers()->NextMarker(iterator))
            walked.push_back(marker);
        return walked;
    };
    Markers()->RemoveClientMarker(revive);
    EXPECT_TRUE(Markers()->HasAgentClientMarker(9, 3));
    recorder.Take();
    Markers()->RemoveAgentClientMarker(9, 13);
    EXPECT_TRUE(recorder.Take().empty());  // not its top
    Markers()->RemoveAgentClientMarker(9, 3);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"Removed kind3"}));
    EXPECT_EQ(walk(), (std::vector<IMarker*>{Markers()->FindMarker(10)}));

    Markers()->AddAgentClientMarker(9, 0, 0);
    Markers()->AddAgentClientMarker(9, 14, 0);  // a bang
    recorder.Take();
    Markers()->RemoveAgentClientMarkers(9);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"Removed kind0", "BangRemoved kind14"}));
    EXPECT_EQ(walk(), (std::vector<IMarker*>{Markers()->FindMarker(10)}));
    Markers()->RemoveAgentClientMarkers(9);  // none left
    EXPECT_TRUE(recorder.Take().empty());
}

// Floors by world x: from 0 floor 20, below it floor 10.
class CFloorsByX final : public MapLayoutClient::IMapLayoutHost {
public:
    uint64_t GetFloorRegionKey(const float* p, int32_t) override { return p[0] >= 0.0f ? 2 : 1; }
    bool GetFloorRegion(uint64_t key, int32_t* floor, uint32_t* flags) override {
        *floor = static_cast<int32_t>(key) * 10;
        *flags = 0;
        return true;
    }
};

// Every client kind is made from its own definition where it is asked;
// kinds 5 to 8 are world-map markers (continent coordinates, marker type
// 0), whose floor is the floor of the world point under them.
TEST_F(MarkerClientTest, ClientMarkersByKindTakeTheirDefinitionPlaceAndFloor) {
    CFloorsByX floors;
    MapLayoutClient::MapLayoutSetHost(&floors);
    // The default continent corner: world (-43008, -27648) on a map in no layout.
    const float at[3] = {9856.0f, 14080.0f, 3.0f};
    for (uint32_t kind = 0; kind < MARKER_CLIENT_CUSTOM; ++kind) {
        const bool onMap = kind >= 5 && kind <= 8;
        IMarker* marker = Markers()->AddClientMarkerByKind(at, kind);
        ASSERT_NE(marker, nullptr) << kind;
        EXPECT_EQ(marker->GetClientMarkerType(), kind);
        ASSERT_NE(marker->GetMarkerDef(), nullptr) << kind;
        EXPECT_EQ(marker->GetMarkerDef()->m_header.m_uid, 200 + kind);
        EXPECT_EQ(marker->GetCoordType(), onMap ? MarkerCommon::MARKER_COORD_CONTINENT : MarkerCommon::MARKER_COORD_WORLD)
            << kind;
        EXPECT_EQ(marker->GetMarkerType(), onMap ? MarkerCommon::MARKER_TYPE_0 : MarkerCommon::MARKER_TYPE_CLIENT)
            << kind;
        EXPECT_EQ(marker->GetFloor(), onMap ? 10 : 20) << kind;
        float position[3];
        marker->GetPosition(position);
        EXPECT_FLOAT_NEAR(position[0], at[0]);
        EXPECT_FLOAT_NEAR(position[1], at[1]);
        EXPECT_FLOAT_NEAR(position[2], at[2]);
    }
    // A marker of a given definition, and a quest's.
    const Content::CMarkerDef* def = &content.markers.front();
    IMarker* own = Markers()->AddClientMarker(at, def, MarkerCommon::MARKER_COORD_CONTINENT, 11);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetMarkerDef(), def);
    EXPECT_EQ(own->GetClientMarkerType(), MARKER_CLIENT_CUSTOM);
    EXPECT_EQ(own->GetMarkerType(), 11u);
    EXPECT_EQ(own->GetFloor(), 10);
    Content::CQuestDef quest = {};
    quest.m_header.m_contentType = Content::CQuestDef::TYPE;
    quest.m_DataId = 31;
    IMarker* target = Markers()->AddQuestMarker(at, def, &quest.m_header);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetMarkerDef(), def);
    EXPECT_TRUE(target->IsQuestMarker());
    EXPECT_EQ(target->GetQuestId(), 31u);
    EXPECT_EQ(target->GetClientMarkerType(), MARKER_CLIENT_CUSTOM);
    EXPECT_EQ(target->GetCoordType(), MarkerCommon::MARKER_COORD_WORLD);
    EXPECT_EQ(target->GetFloor(), 20);
    MapLayoutClient::MapLayoutSetHost(nullptr);

    // Without a position, a kind or a quest nothing is made.
    TestSupport::CLogLines log;
    EXPECT_EQ(Markers()->AddClientMarkerByKind(nullptr, 5), nullptr);
    EXPECT_EQ(Markers()->AddClientMarkerByKind(at, MARKER_CLIENT_CUSTOM), nullptr);
    EXPECT_EQ(Markers()->AddQuestMarker(at, def, nullptr), nullptr);
    EXPECT_EQ(Markers()->AddQuestMarker(nullptr, def, &quest.m_header), nullptr);
    EXPECT_EQ(Markers()->AddClientMarker(nullptr, def, MarkerCommon::MARKER_COORD_WORLD, 17), nullptr);
}

// A kind whose definition the content lacks makes no marker.
TEST(MarkerClientKinds, WithoutTheKindsDefinitionNoMarkerIsMade) {
    MarkerTest::CContent content;
    MarkerTest::CScope scope;
    TestSupport::CLogLines log;
    const float at[3] = {1, 2, 3};
    EXPECT_EQ(scope.Context()->AddClientMarkerByKind(at, 5), nullptr);
    EXPECT_EQ(scope.Context()->AddAgentClientMarker(9, 3, 0), nullptr);
    EXPECT_EQ(scope.Context()->ClientMarkerCount(), 0u);
    EXPECT_FALSE(scope.Context()->HasAgentClientMarker(9, 3));
    EXPECT_GE(log.Count(LOG_ERROR), 2u);
}

TEST_F(MarkerClientTest, ClientKindsOnAnAgentAreOrderedOneOfEach) {
    ASSERT_NE(Markers()->AddAgentClientMarker(9, 13, 0), nullptr);
    ASSERT_NE(Markers()->AddAgentClientMarker(9, 3, 1), nullptr);
    EXPECT_EQ(Markers()->GetAgentMarker(9)->GetClientMarkerType(), 3u);
    EXPECT_TRUE(Markers()->GetAgentMarker(9)->IsHidden());  // made hidden
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"Added kind13", "Removed kind13", "Added kind3"}));
    EXPECT_TRUE(Markers()->HasAgentClientMarker(9, 13));
    EXPECT_FALSE(Markers()->HasAgentClientMarker(9, 5));
    TestSupport::CLogLines log;
    EXPECT_EQ(Markers()->AddAgentClientMarker(9, 3, 0), nullptr);   // a second of one kind
    EXPECT_EQ(Markers()->AddAgentClientMarker(9, 18, 0), nullptr);  // no such kind
    EXPECT_EQ(Markers()->AddAgentClientMarker(0, 3, 0), nullptr);   // no agent
    Markers()->RemoveAgentClientMarker(9, 5);                        // not carried
    EXPECT_EQ(log.Count(LOG_ERROR), 4u);
    EXPECT_TRUE(recorder.Take().empty());
    // Server markers win over client ones whatever their type.
    Feed(AgentMarkerAdd(1, 9, DEF_PLAIN, 17, u"Server"));
    EXPECT_EQ(Name(Markers()->GetAgentMarker(9)), "Server");
    Markers()->RemoveAgentClientMarkers(9);
    EXPECT_FALSE(Markers()->HasAgentClientMarker(9, 13));
    EXPECT_EQ(Name(Markers()->GetAgentMarker(9)), "Server");
}

TEST_F(MarkerClientTest, PositionMarkersGlideOrJumpAndUpdateSmoothsCriticallyDamped) {
    Feed(PositionMarkerAdd(5, DEF_PLAIN, 0, 0.0f));
    Feed(PositionMarkerAdd(6, DEF_PLAIN, 0, 0.0f));
    CMarker* glide = Markers()->FindMarker(5);
    CMarker* jump = Markers()->FindMarker(6);
    ASSERT_NE(glide, nullptr);
    EXPECT_FLOAT_NEAR(glide->GetRotation(), 45.0f);
    Feed(CWire(0x171).U32(5).U32(0).F32(100).F32(0).F32(0).U8(0));
    Feed(CWire(0x171).U32(6).U32(0).F32(100).F32(0).F32(0).U8(1));
    EXPECT_FLOAT_NEAR(glide->ShownPosition()[0], 0.0f);
    EXPECT_FLOAT_NEAR(jump->ShownPosition()[0], 100.0f);
    // One step of 0.1 s with T = 1: omega 2, x 0.2.
    Markers()->Update(0.1f);
    const float x = 0.2f, k = 1.0f / (1.0f + x + 0.5f * x * x + x * x * x / 6.0f);
    const float c = -100.0f, t = (0.0f + 2.0f * c) * 0.1f;
    EXPECT_NEAR(glide->ShownPosition()[0], 100.0f + (c + t) * k, 1e-3);
    EXPECT_FLOAT_NEAR(jump->ShownPosition()[0], 100.0f);
    // About a second and a half brings it close; it never overshoots.
    float last = glide->ShownPosition()[0];
    for (int i = 0; i < 14; ++i) {
        Markers()->Update(0.1f);
        EXPECT_GE(glide->ShownPosition()[0], last);
        EXPECT_LE(glide->ShownPosition()[0], 100.0f);
        last = glide->ShownPosition()[0];
    }
    EXPECT_GT(last, 75.0f);
    for (int i = 0; i < 100; ++i)
        Markers()->Update(0.1f);
    EXPECT_NEAR(glide->ShownPosition()[0], 100.0f, 0.01);
    // Every axis glides, the height too.
    Feed(CWire(0x171).U32(5).U32(0).F32(100).F32(-40).F32(60).U8(0));
    Markers()->Update(0.1f);
    EXPECT_NEAR(glide->ShownPosition()[1], -40.0f * (1.0f - (1.0f + 2.0f * 0.1f) * k), 1e-3);
    EXPECT_NEAR(glide->ShownPosition()[2], 60.0f * (1.0f - (1.0f + 2.0f * 0.1f) * k), 1e-3);
    for (int i = 0; i < 100; ++i)
        Markers()->Update(0.1f);
    EXPECT_NEAR(glide->ShownPosition()[1], -40.0f, 0.01);
    EXPECT_NEAR(glide->ShownPosition()[2], 60.0f, 0.01);
}

TEST_F(MarkerClientTest, NameFloorAndColourFindPositionMarkersFirstAndIgnoreUnknownIds) {
    Feed(PositionMarkerAdd(5, DEF_PLAIN, 0, 0.0f));
    Feed(AgentMarkerAdd(5, 7, DEF_PLAIN, 0, u"OnAgent"));  // same id on an agent
    Feed(AgentMarkerAdd(6, 7, DEF_PLAIN, 1, u"Second"));
    recorder.Take();
    Feed(CWire(0x1f9).U32(5).TextZ(u"Named"));
    Feed(CWire(0x204).U32(6).U32(3));
    Feed(CWire(0x22d).U32(6).U8(1).U8(2).U8(3).U8(4));  // what it has: no word
    Feed(CWire(0x22d).U32(6).U8(9).U8(2).U8(3).U8(4));
    Feed(CWire(0x1f9).U32(99).TextZ(u"Nobody"));
    Feed(CWire(0x204).U32(99).U32(1));
    Feed(CWire(0x22d).U32(99).U8(0).U8(0).U8(0).U8(0));
    EXPECT_EQ(Name(Markers()->FindMarker(5)), "Named");
    EXPECT_EQ(Name(Markers()->GetAgentMarker(7)), "OnAgent");
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"Floor Second 0>3", "Color Second"}));
    Feed(CWire(0x1f9).U32(5).TextZ(u""));
    EXPECT_EQ(Markers()->FindMarker(5)->GetName(), nullptr);
}

TEST_F(MarkerClientTest, AnEventMarkerWithoutANameShowsItsEventsSecondText) {
    EventTest::CContext events;
    events.Add(40).text2 = u"Defend the mill";
    Feed(PositionMarkerAdd(5, DEF_PLAIN, MarkerCommon::MARKER_TYPE_EVENT, 0.0f, 40));
    Feed(PositionMarkerAdd(6, DEF_PLAIN, MarkerCommon::MARKER_TYPE_EVENT, 0.0f, 41));  // no such event
    Feed(PositionMarkerAdd(7, DEF_PLAIN, 0, 0.0f, 40));                                // not an event marker
    IMarker* marker = Markers()->FindMarker(5);
    EXPECT_EQ(std::u16string(marker->GetName()), u"Defend the mill");
    EXPECT_EQ(marker->GetEventId(), 40u);
    EXPECT_EQ(Markers()->FindMarker(6)->GetName(), nullptr);
    EXPECT_EQ(Markers()->FindMarker(7)->GetName(), nullptr);
    EXPECT_EQ(Markers()->FindMarker(7)->GetEventId(), 0u);
    marker->SetName(u"Own");
    EXPECT_EQ(std::u16string(marker->GetName()), u"Own");
}

// An event marker is in range within 15,000 units of the controlled
// character and out beyond them, except on an instance map; other markers,
// and every marker while no character is controlled, are in range.
TEST(MarkerRange, AnEventMarkerIsInRangeWithinFifteenThousandUnitsOfTheCharacterExceptOnInstances) {
    constexpr uint8_t EVENT = MarkerCommon::MARKER_TYPE_EVENT;
    Agent::AgentMsgRegister();
    CharTest::CHost host;
    CharTest::CContextScope characters;
    MarkerTest::CContent content;
    content.Add(DEF_PLAIN, u"Plain");
    content.mapTypes[5] = 4;
    content.mapTypes[6] = 2;
    MarkerTest::CScope scope;
    MsgTest::CConn conn{MSG_PROTOCOL_GAME};
    for (const CWire& wire : {PositionMarkerAdd(1, DEF_PLAIN, EVENT, 15000.0f),
                              PositionMarkerAdd(2, DEF_PLAIN, EVENT, 15001.0f), PositionMarkerAdd(3, DEF_PLAIN, 0, 20000.0f),
                              PositionMarkerAdd(4, DEF_PLAIN, EVENT, -15001.0f)})
        conn.Feed(wire.bytes);
    // Markers off the character along the other two axes.
    for (uint32_t axis : {1u, 2u}) {
        CWire wire(0x16f);
        wire.U32(0).U32(4 + axis).U32(DEF_PLAIN).U8(EVENT).U8(0).U32(2).U8(255).U8(255).U8(255).U8(255).TextZ(u"");
        wire.F32(0).F32(axis == 1 ? 15001.0f : 0).F32(axis == 2 ? 15001.0f : 0).U8(1).F32(0).U32(0);
        conn.Feed(wire.bytes);
    }
    CContext* markers = scope.Context();
    auto Markers = [markers] { return markers; };
    // The agent world and the mission in a prop context of their own.
    AgentTest::CWorldScope world;
    MissionTest::CSlot mission;
    EXPECT_TRUE(Markers()->FindMarker(2)->IsInRange());  // no controlled character

    const Agent::AgentCreateParams params{9, CharTest::PlayerWord(1), AgentTest::TYPE_CHAR, AGENT_FLAG_CREATED,
                                          1.0f, Point3f{0, 0, 0, 0}, nullptr};
    world.World()->PrepareAgentSlot(9);
    AgentBehavior behavior{};
    auto* agent = static_cast<AgentTest::CTestAgent*>(
        Agent::AgentGetClassCreate(AGENT_CATEGORY_CHAR)(world.World(), params, behavior));
    characters->PlayerCreate(1, u"Ann", Guid{});
    CharClient::CCharacter* character = characters->CharacterCreate(agent);
    ASSERT_TRUE(character && character->Finalize());
    characters->SetControlledCharacter(character);

    struct Case {
        uint32_t map;
        bool inRange[6];
    };
    const Case cases[] = {
        {0, {true, false, true, false, false, false}},
        {6, {true, false, true, false, false, false}},
        {5, {true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        mission.SetMap(c.map);
        for (uint32_t id = 1; id <= 6; ++id)
            EXPECT_EQ(Markers()->FindMarker(id)->IsInRange(), c.inRange[id - 1]) << "map " << c.map << " marker " << id;
    }
    // The distance is taken from where the character stands.
    agent->m_position = Point3f{30001, 0, 0, 0};
    mission.SetMap(0);
    EXPECT_FALSE(Markers()->FindMarker(1)->IsInRange());
    EXPECT_TRUE(Markers()->FindMarker(2)->IsInRange());  // 15,000 units off

    // A client marker on the agent is its marker and starts where it stands.
    content.Add(203, MarkerClientKindDefName(3));
    agent->m_position = Point3f{-5, 6, 7, 0};
    auto* revive = static_cast<CMarker*>(Markers()->AddAgentClientMarker(9, 3, 0));
    ASSERT_NE(revive, nullptr);
    EXPECT_EQ(revive->GetAgentId(), 9u);
    EXPECT_TRUE(revive->IsAgentMarker());
    EXPECT_FLOAT_NEAR(revive->ShownPosition()[0], -5.0f);
    EXPECT_FLOAT_NEAR(revive->ShownPosition()[1], 6.0f);
    EXPECT_FLOAT_NEAR(revive->ShownPosition()[2], 7.0f);
    characters->CharacterDestroy(character);
    agent->DestroyAgent();
}

TEST_F(MarkerClientTest, BadServerMarkersAreDroppedWithALine) {
    TestSupport::CLogLines log;
    Feed(AgentMarkerAdd(1, 7, 999, 0));    // unknown definition
    Feed(AgentMarkerAdd(2, 7, DEF_PLAIN, 18));  // no such type
    Feed(AgentMarkerAdd(3, 0, DEF_PLAIN, 0));   // no agent
    Feed(PositionMarkerAdd(4, DEF_PLAIN, 0, 0.0f, 0, 0, 2));  // no such coordinate type
    Feed(CWire(0x170).U32(7).U32(1));
    Feed(CWire(0x170).U32(0).U32(1));
    Feed(CWire(0x171).U32(1).U32(7).F32(0).F32(0).F32(0).U8(0));
    Feed(CWire(0x171).U32(1).U32(0).F32(0).F32(0).F32(0).U8(0));
    EXPECT_EQ(log.Count(LOG_ERROR), 8u);
    EXPECT_EQ(Markers()->AgentRecordCount(), 0u);
    EXPECT_EQ(Markers()->PositionMarkerCount(), 0u);
    EXPECT_TRUE(recorder.log.empty());
}

TEST_F(MarkerClientTest, WalksAndQueriesCoverEveryStage) {
    Feed(AgentMarkerAdd(1, 7, DEF_PLAIN, 3, u"Event7", 40));
    Feed(AgentMarkerAdd(2, 7, DEF_PLAIN, 3, u"Event7b", 40));  // top of agent 7
    Markers()->AddAgentClientMarker(7, 0, 0);                  // not its top: skipped
    Markers()->AddAgentClientMarker(8, 1, 0);                  // top of agent 8
    Feed(PositionMarkerAdd(10, DEF_PLAIN, 3, 0.0f, 40));
    Feed(PositionMarkerAdd(11, DEF_PLAIN, 5, 0.0f, 55, 9));
    const float at[3] = {1, 2, 3};
    IMarker* waypoint = Markers()->AddClientMarkerByKind(at, MARKER_CLIENT_WAYPOINT);
    ASSERT_NE(waypoint, nullptr);
    EXPECT_EQ(waypoint->GetCoordType(), MarkerCommon::MARKER_COORD_CONTINENT);
    EXPECT_EQ(waypoint->GetMarkerType(), MarkerCommon::MARKER_TYPE_0);
    IMarker* challenge = Markers()->AddClientMarkerByKind(at, MARKER_CLIENT_SKILL_CHALLENGE);
    EXPECT_EQ(challenge->GetCoordType(), MarkerCommon::MARKER_COORD_WORLD);
    EXPECT_EQ(challenge->GetMarkerType(), MarkerCommon::MARKER_TYPE_CLIENT);
    EXPECT_EQ(challenge->GetSkillChallengeId(), 0);
    EXPECT_EQ(waypoint->GetSkillChallengeId(), -1);

    std::vector<std::string> walked;
    uint32_t iterator = 0;
    while (IMarker* marker = Markers()->NextMarker(iterator))
        walked.push_back(Name(marker));
    ASSERT_EQ(walked.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(walked.begin(), walked.begin() + 2),
              (std::vector<std::string>{"Event7b", "kind1"}));

    std::vector<IMarker*> events;
    Markers()->GetEventMarkers(40, &events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], Markers()->FindMarker(10));
    EXPECT_EQ(Name(events[1]), "Event7b");
    std::vector<IMarker*> tasks;
    Markers()->GetTaskRegionMarkers(55, &tasks);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0]->GetSubRegionId(), 9u);
    EXPECT_TRUE(tasks[0]->IsTaskRegionMarker());

    // A client marker goes only through RemoveClientMarker; others are ignored.
    Markers()->RemoveClientMarker(Markers()->FindMarker(10));
    Markers()->RemoveClientMarker(waypoint);
    EXPECT_EQ(Markers()->PositionMarkerCount(), 2u);
    EXPECT_EQ(Markers()->ClientMarkerCount(), 1u);
    recorder.Take();
    Markers()->Reset();
    iterator = 0;
    EXPECT_EQ(Markers()->NextMarker(iterator), nullptr);
    EXPECT_TRUE(recorder.log.empty());  // a reset tells no one
}

TEST_F(MarkerClientTest, FlagsAndHiddenRules) {
    content.Add(300, u"AlwaysHidden", (1u << 0) | (1u << 1) | (1u << 20) | (1u << 21));
    content.Add(301, u"Almost", (1u << 0) | (1u << 1) | (1u << 20));
    Feed(AgentMarkerAdd(1, 7, DEF_PLAIN, 0, u"A"));
    Feed(AgentMarkerAdd(2, 8, 300, 0, u"B"));
    Feed(AgentMarkerAdd(3, 9, 301, 0, u"C"));
    IMarker* a = Markers()->GetAgentMarker(7);
    recorder.Take();
    EXPECT_FALSE(a->IsHidden());
    a->SetFlags(MARKER_FLAG_HIDE_A);
    EXPECT_FALSE(a->IsHidden());
    EXPECT_TRUE(a->IsHiddenOrFlag2());
    EXPECT_FALSE(a->IsHiddenOrFlag4());
    a->SetFlags(MARKER_FLAG_HIDE_B);
    EXPECT_TRUE(a->IsHidden());  // both hide bits
    a->SetFlags(MARKER_FLAG_HIDE_B);  // no change: no word
    a->ClearFlags(MARKER_FLAG_HIDE_A | MARKER_FLAG_HIDE_B);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"Flags A 0>2", "Flags A 2>6", "Flags A 6>0"}));
    EXPECT_TRUE(Markers()->GetAgentMarker(8)->IsHidden());
    EXPECT_FALSE(Markers()->GetAgentMarker(9)->IsHidden());
}

// A new value of the controlled character makes observers see every shown
// marker go and come back, so that they filter again; other characters' do not.
TEST(MarkerReannounce, TheControlledCharactersValueReannouncesTheShownMarkers) {
    CharTest::CContextScope characters;
    CharTest::CFakeAgent agent(7, CharTest::MonsterWord(7)), other(8, CharTest::MonsterWord(7));
    CharClient::CCharacter* controlled = characters->CharacterCreate(&agent);
    CharClient::CCharacter* bystander = characters->CharacterCreate(&other);
    ASSERT_NE(controlled, nullptr);
    ASSERT_NE(bystander, nullptr);
    for (CharClient::CCharacter* c : {controlled, bystander}) {
        ASSERT_TRUE(c->CreateInventory() && c->CreateCoreStats() && c->CreateHealth(100.0f, 100.0f, 0.0f) &&
                    c->CreateEndurance(100, 100, 100) && c->Finalize());
    }
    characters->SetControlledCharacter(controlled);
    MarkerTest::CContent content;
    content.Add(DEF_PLAIN, u"Plain");
    MarkerTest::CRecorder recorder;
    MarkerTest::CScope scope;
    scope.Context()->AddNotify(&recorder);
    MsgTest::CConn conn{MSG_PROTOCOL_GAME};
    conn.Feed(AgentMarkerAdd(1, 30, DEF_PLAIN, 0, u"A").bytes);
    conn.Feed(PositionMarkerAdd(2, DEF_PLAIN, 0, 0.0f).bytes);
    recorder.Take();
    bystander->NotifyServerDef(nullptr, 4);
    EXPECT_TRUE(recorder.Take().empty());
    controlled->NotifyServerDef(nullptr, 4);
    const std::vector<std::string> told = recorder.Take();
    ASSERT_EQ(told.size(), 4u);
    EXPECT_EQ(told[0], "Removed A");
    EXPECT_EQ(told[1], "Added A");
    // The character going away ends the following without a word.
    characters->SetControlledCharacter(nullptr);
    controlled->NotifyServerDef(nullptr, 5);
    EXPECT_TRUE(recorder.Take().empty());
    characters->SetControlledCharacter(bystander);
    characters->CharacterDestroy(bystander);
    EXPECT_TRUE(recorder.Take().empty());
}

TEST(MarkerIsHidden, CategoriesDisplaysAndTeams) {
    Content::CTeamDef team = {};
    team.m_header.m_contentType = Content::CTeamDef::TYPE;
    team.m_header.m_uid = 5;
    struct Case {
        uint32_t defFlags;
        bool teamed;
        uint32_t markerType, categories, display, team;
        bool hidden;
    } cases[] = {
        {0, false, 0, 0, 0, 0, false},
        {1u << 3, false, 0, 0, 0, 0, true},           // restricted, viewer has none
        {1u << 3, false, 0, 1u << 1, 0, 0, true},     // its only category is excluded
        {1u << 3, false, 0, 1u << 0, 0, 0, false},    // another category shows it
        {0x3FCu, false, 0, 0xFF, 0, 0, true},         // every category excluded
        {1u << 14, false, 0, 0, 1, 0, true},          // display 1: bit 14
        {1u << 14, false, 0, 0, 2, 0, false},
        {1u << 16, false, 0, 0, 8, 0, true},          // display 8: bit 16
        {1u << 12, false, 0, 0, 6, 0, true},          // display 6: bit 12
        {0xFFFFF000u & ~0x800u, false, 0, 0, 9, 0, false},  // display 9 hides nothing
        {0, true, 0, 0, 0, 5, false},                 // its team
        {0, true, 0, 0, 0, 6, true},                  // another team
        {0, true, MarkerCommon::MARKER_TYPE_TEAM_ANY, 0, 0, 6, false},
    };
    for (const Case& c : cases) {
        Content::CMarkerDef def = {};
        def.m_header.m_contentType = Content::CMarkerDef::TYPE;
        def.m_Flags = c.defFlags;
        def.m_Team = {c.teamed ? &team.m_header : nullptr, 0};
        EXPECT_EQ(MarkerIsHidden(&def, c.markerType, c.categories, c.display, c.team, nullptr, false), c.hidden)
            << "flags 0x" << std::hex << c.defFlags << " categories 0x" << c.categories << " display " << c.display;
    }
}

// The floor changers' end markers are client markers: the marker reset takes
// the changers' markers first, so the layout never touches freed ones.
TEST_F(MarkerClientTest, ResetDropsTheFloorChangersEndMarkersFirst) {
    void*& slot = PropContextGet()->slot[PROP_SLOT_MAP_LAYOUT_CLIENT];
    slot = MlCliContextCreate();
    auto* layout = static_cast<MapLayoutClient::CContext*>(MapLayoutClientContext());
    const MapLayoutClient::FloorChangerRecord records[] = {{0, 1, {0, 0, 0}, {5, 0, 0}, 0}};
    layout->FloorChangers().Set(records, 1);
    EXPECT_EQ(Markers()->ClientMarkerCount(), 2u);
    Markers()->Reset();
    EXPECT_EQ(layout->FloorChangers().Count(), 0u);
    EXPECT_EQ(Markers()->ClientMarkerCount(), 0u);
    layout->Disconnect();
    layout->FloorChangers().Set(records, 1);  // a later list makes new ends
    EXPECT_EQ(Markers()->ClientMarkerCount(), 2u);
    MlCliContextDestroy(slot);
    slot = nullptr;
    EXPECT_EQ(Markers()->ClientMarkerCount(), 0u);
}

}  // namespace
