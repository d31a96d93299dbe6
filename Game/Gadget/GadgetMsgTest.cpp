#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharSkillMgr.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Effect/EffectClientHost.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Gadget/GadgetTestSupport.h"
#include "Game/Tournament/TournamentClientContext.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace {

using namespace GadgetClient;
using namespace GadgetTest;

class CGadgetLog final : public IGadgetNotify {
public:
    explicit CGadgetLog(IGadget* gadget) : m_gadget(gadget) { gadget->AddNotify(this); }
    ~CGadgetLog() { m_gadget->RemoveNotify(this); }
    void OnGadgetAttitudeChanged(IGadget* g) override { events.push_back("attitude " + std::to_string(g->GetAttitude())); }
    void OnCapturePointRegionChanged(IGadget*) override { events.push_back("region"); }
    void OnGadgetUpdated(IGadget*) override { events.push_back("updated"); }
    void OnGadgetGuildChanged(const uint8_t* guid) override { events.push_back("guild " + std::to_string(guid[15])); }
    void OnTurretImageChanged(const wchar* text) override {
        events.push_back("image " + std::to_string(std::u16string(text).size()));
    }
    std::vector<std::string> events;

private:
    IGadget* m_gadget;
};

class GadgetMsgTest : public testing::Test {
protected:
    Bytes Capture(uint8_t flags = 0) {
        Bytes record = KindRecord(GADGET_TYPE_CAPTURE_POINT);
        record[49] = flags;
        return record;
    }
    Bytes Point(float x, float y) { return Wire(GADGET_MSG_POLYGON_POINT, {F32(x), F32(y)}); }
    Bytes Polygon(AgentId id, float low, float high) {
        return Wire(GADGET_MSG_POLYGON, {U32(id), U8(9), F32(low), F32(high)});
    }
    Bytes Entry(uint32_t effectId) {
        return Wire(GADGET_MSG_PROP_BOSS_EFFECT, {U32(1), U32(effectId), U8(2), U32(3)});
    }

    // The program registers both modules' schemas before a connection.
    static bool Register() {
        GadgetClientRegisterMsgs();
        TournamentClientRegisterMsgs();
        return true;
    }

    bool m_registered = Register();
    CScope scope;
    MsgTest::CConn conn{MSG_PROTOCOL_GAME};
    CErrorLog log;
};

TEST_F(GadgetMsgTest, PolygonPointsGatherUntilTheirPolygonAndAreThenGone) {
    scope.Gadget(5, GADGET_TYPE_CAPTURE_POINT, Capture(1));
    IGadgetCapturePoint* point = scope.Get(5)->AsCapturePoint();
    EXPECT_EQ(nullptr, point->AsCylinder());
    EXPECT_EQ(nullptr, point->AsPoly());
    EXPECT_TRUE(point->IsCapturePointFlag0Set());
    CGadgetLog events(scope.Get(5));

    conn.Feed(Point(1, 2));
    conn.Feed(Point(3, 4));
    conn.Feed(Point(5, 6));
    conn.Feed(Polygon(5, -10, 40));
    IGadgetCapturePointPoly* poly = point->AsPoly();
    ASSERT_NE(nullptr, poly);
    ASSERT_EQ(3u, poly->GetPointCount());
    EXPECT_FLOAT_NEAR(1.0f, poly->GetPoints()[0].x);
    EXPECT_FLOAT_NEAR(4.0f, poly->GetPoints()[1].y);
    EXPECT_FLOAT_NEAR(5.0f, poly->GetPoints()[2].x);
    Vec2 range{};
    poly->GetHeightRange(range);
    EXPECT_FLOAT_NEAR(-10.0f, range.x);
    EXPECT_FLOAT_NEAR(40.0f, range.y);

    conn.Feed(Polygon(5, 0, 1));
    EXPECT_EQ(0u, point->AsPoly()->GetPointCount());

    conn.Feed(Wire(GADGET_MSG_CYLINDER, {U32(5), F32(250), F32(-5), F32(15)}));
    EXPECT_EQ(nullptr, point->AsPoly());
    ASSERT_NE(nullptr, point->AsCylinder());
    EXPECT_FLOAT_NEAR(250.0f, point->AsCylinder()->GetRadius());
    point->AsCylinder()->GetHeightRange(range);
    EXPECT_FLOAT_NEAR(15.0f, range.y);
    EXPECT_EQ(events.events, (std::vector<std::string>{"region", "region", "region"}));
    EXPECT_TRUE(log.Count("", LOG_ERROR) == 0);
}

TEST_F(GadgetMsgTest, RegionMessagesForOtherGadgetsOrNoneAreDroppedAndLogged) {
    scope.Gadget(5, 0, Record());
    conn.Feed(Point(1, 2));
    conn.Feed(Polygon(5, 0, 1));  // not a capture point: the points still go
    conn.Feed(Wire(GADGET_MSG_CYLINDER, {U32(77), F32(1), F32(2), F32(3)}));  // no gadget
    conn.Feed(Wire(GADGET_MSG_CYLINDER, {U32(0), F32(1), F32(2), F32(3)}));
    EXPECT_TRUE(MsgConnIsOpen(conn.mc));
    EXPECT_TRUE(log.Count("(capturePoint)", LOG_ERROR));
    EXPECT_TRUE(log.Count("(gadget)", LOG_ERROR));
    EXPECT_TRUE(log.Count("(agentId)", LOG_ERROR));

    scope.Gadget(6, GADGET_TYPE_CAPTURE_POINT, Capture());
    conn.Feed(Polygon(6, 0, 1));
    EXPECT_EQ(0u, scope.Get(6)->AsCapturePoint()->AsPoly()->GetPointCount());
}

TEST_F(GadgetMsgTest, PendingPiecesStopGrowingAtTheirBound) {
    scope.Gadget(6, GADGET_TYPE_CAPTURE_POINT, Capture());
    for (int i = 0; i < 1100; ++i)
        conn.Feed(Point(static_cast<float>(i), 0));
    conn.Feed(Polygon(6, 0, 1));
    EXPECT_EQ(1024u, scope.Get(6)->AsCapturePoint()->AsPoly()->GetPointCount());
    EXPECT_TRUE(log.Count("polygon points pending", LOG_ERROR));

    CStaticAgent* boss = scope.Gadget(7, GADGET_TYPE_PROP_BOSS, Record());
    for (int i = 0; i < 1100; ++i)
        conn.Feed(Entry(static_cast<uint32_t>(i)));
    conn.Feed(Wire(GADGET_MSG_PROP_BOSS_SUBSTATE, {U32(7), U8(1)}));
    boss->Order(OrderByte(AGENT_ORDER_PROP_BOSS_SET_SUBSTATE, 1));
    const PropBossSubstate* substate = scope.Get(7)->AsPropBoss()->GetCurrentSubstate();
    ASSERT_NE(nullptr, substate);
    ASSERT_EQ(1024u, substate->effects.Count());
    EXPECT_EQ(1023u, substate->effects[1023].effectDataId);
    EXPECT_TRUE(log.Count("prop-boss entries pending", LOG_ERROR));
}

TEST_F(GadgetMsgTest, AttitudeForAnUnknownAgentIsIgnoredAndOthersAreTold) {
    scope.Gadget(5, 0, Record());
    CGadgetLog events(scope.Get(5));
    conn.Feed(Wire(GADGET_MSG_ATTITUDE, {U32(99), U8(1)}));
    EXPECT_TRUE(log.Count("", LOG_ERROR) == 0);
    conn.Feed(Wire(GADGET_MSG_ATTITUDE, {U32(5), U8(1)}));
    EXPECT_EQ(events.events, (std::vector<std::string>{"attitude 1"}));
}

TEST_F(GadgetMsgTest, TheUpdateSetsNamesLevelAndOffsetWithoutTelling) {
    scope.Gadget(5, 0, Record());
    IGadget* g = scope.Get(5);
    CGadgetLog events(g);
    const std::u16string longName(128, u'n');
    conn.Feed(Wire(GADGET_MSG_UPDATE, {U32(5), U8(0), F32(1), F32(2), F32(3), U8(42), Str(longName), Str(u"Second")}));
    wchar buffer[GADGET_NAME_CHARS];
    ASSERT_NE(nullptr, g->GetName(buffer));
    EXPECT_EQ(127u, std::u16string(buffer).size());
    EXPECT_EQ(std::u16string(u"Second"), std::u16string(g->GetSecondaryName()));
    EXPECT_EQ(42u, g->GetLevel());
    EXPECT_EQ(0u, g->GetAttitude());
    Vec3 position{};
    g->GetPosition(position);
    EXPECT_FLOAT_NEAR(11.0f, position.x);
    EXPECT_FLOAT_NEAR(32.0f, position.z);

    conn.Feed(Wire(GADGET_MSG_UPDATE, {U32(5), U8(2), F32(0), F32(0), F32(0), U8(1), Str(u""), Str(u"")}));
    EXPECT_EQ(nullptr, g->GetName(buffer));
    EXPECT_EQ(0, buffer[0]);
    EXPECT_EQ(nullptr, g->GetSecondaryName());
    EXPECT_TRUE(events.events.empty());
    // Without a name from the server the agent's own name is given.
    static_cast<CStaticAgent*>(scope.World()->GetAgent(5))->name = u"0x1234";
    EXPECT_EQ(std::u16string(u"0x1234"), std::u16string(g->GetName(buffer)));
}

TEST_F(GadgetMsgTest, ClientFlagGuildAndNodeFlagsReachTheirGadgets) {
    Bytes node = Record({.flags = GADGET_FLAG_USABLE});
    node.insert(node.end(), {0, 1});
    scope.Gadget(5, GADGET_TYPE_RESOURCE_NODE, node);
    scope.Gadget(6, 0, Record({.flags = GADGET_FLAG_USABLE | GADGET_FLAG_NEEDS_CLIENT_FLAG}));
    IGadget* g = scope.Get(5);
    IGadget* plain = scope.Get(6);
    CGadgetLog events(g);
    EXPECT_FALSE(g->IsUsable());
    conn.Feed(Wire(GADGET_MSG_NODE_FLAG1, {U32(5), U8(1)}));
    EXPECT_TRUE(g->IsUsable());
    EXPECT_EQ(463u, g->GetSequence());
    conn.Feed(Wire(GADGET_MSG_NODE_FLAG0, {U32(5), U8(0)}));
    EXPECT_FALSE(g->IsUsable());
    conn.Feed(Wire(GADGET_MSG_NODE_FLAG0, {U32(5), U8(1)}));  // bit 1 stayed through both
    EXPECT_TRUE(g->IsUsable());
    conn.Feed(Wire(GADGET_MSG_NODE_FLAG0, {U32(6), U8(1)}));  // not a node: nothing

    EXPECT_FALSE(plain->CanInteract());
    conn.Feed(Wire(GADGET_MSG_CLIENT_FLAG, {U32(6), U8(3)}));
    EXPECT_TRUE(plain->CanInteract());
    conn.Feed(Wire(GADGET_MSG_CLIENT_FLAG, {U32(6), U8(0)}));
    EXPECT_FALSE(plain->CanInteract());

    Bytes guid(16, 0);
    guid[15] = 9;
    conn.Feed(Wire(GADGET_MSG_GUILD, {U32(5), guid}));
    EXPECT_EQ(9u, g->GetGuildGuid()[15]);
    EXPECT_EQ(events.events, (std::vector<std::string>{"updated", "updated", "updated", "guild 9"}));
}

TEST_F(GadgetMsgTest, ASkillChallengeBitOfNoneIsDropped) {
    scope.Gadget(5, 0, Record());
    conn.Feed(Wire(GADGET_MSG_SKILL_CHALLENGE, {U32(5), U32(0xFFFFFFFFu)}));
    EXPECT_TRUE(log.Count("m_skillChallengeMaskBit != MAX_UNSIGNED", LOG_ERROR));
    conn.Feed(Wire(GADGET_MSG_SKILL_CHALLENGE, {U32(5), U32(3)}));
    conn.Feed(Wire(GADGET_MSG_SKILL_CHALLENGE, {U32(5), U32(4)}));
    EXPECT_TRUE(MsgConnIsOpen(conn.mc));
}

// Effect definitions of given data ids, and the preloads the boss asks for.
class CEffects final : public Content::IContext, public EffectClient::IContext {
public:
    CEffects() {
        ContentContextSet(this);
        EffectClientContextSet(this);
    }
    ~CEffects() override {
        EffectClientContextSet(nullptr);
        ContentContextSet(nullptr);
    }
    const Content::IContentDef* FindByUid(uint32_t type, uint32_t dataId) override {
        if (type != Content::CEffectDef::TYPE || dataId < 100)
            return nullptr;
        Content::CEffectDef& def = m_defs[dataId];
        def.m_header.m_contentType = Content::CEffectDef::TYPE;
        return &def.m_header;
    }
    EffectClient::IEffect* CreateEffect(const Content::CEffectDef*, int32_t, bool, bool, Agent::IAgent*) override {
        return nullptr;
    }
    void Update(float) override {}
    void DestroyAll() override {}
    void DestroyEffect(EffectClient::IEffect*, bool) override {}
    void DestroyEffectsOfHost(EffectClient::IEffectHost*) override {}
    void RetargetEffectsOfHost(EffectClient::IEffectHost*, NModel::IModel*) override {}
    void Preload(const Content::CEffectDef*) override { ++preloads; }
    void Unpreload(const Content::CEffectDef*) override { --preloads; }
    void Rumble(float, float) override {}
    void AddNotify(EffectClient::IEffectContextNotify*) override {}
    void RemoveNotify(EffectClient::IEffectContextNotify*) override {}
    int preloads = 0;

private:
    std::map<uint32_t, Content::CEffectDef> m_defs;
};

TEST_F(GadgetMsgTest, TheGameResetDropsThePiecesStillPending) {
    CEffects effects;
    conn.Feed(Point(1, 2));
    conn.Feed(Entry(100));
    scope.Context()->Reset();
    scope.Gadget(5, GADGET_TYPE_CAPTURE_POINT, Capture());
    scope.Gadget(6, GADGET_TYPE_PROP_BOSS, Record());
    conn.Feed(Polygon(5, 0, 1));
    conn.Feed(Wire(GADGET_MSG_PROP_BOSS_SUBSTATE, {U32(6), U8(1)}));
    ASSERT_NE(nullptr, scope.Get(5)->AsCapturePoint()->AsPoly());
    EXPECT_EQ(0u, scope.Get(5)->AsCapturePoint()->AsPoly()->GetPointCount());
    static_cast<CStaticAgent*>(AgentGet(6))->Order(OrderByte(AGENT_ORDER_PROP_BOSS_SET_SUBSTATE, 1));
    ASSERT_NE(nullptr, scope.Get(6)->AsPropBoss()->GetCurrentSubstate());
    EXPECT_EQ(0u, scope.Get(6)->AsPropBoss()->GetCurrentSubstate()->effects.Count());
    EXPECT_EQ(0, effects.preloads);
    static_cast<CStaticAgent*>(AgentGet(6))->DestroyNow();
}

TEST_F(GadgetMsgTest, PropBossSubstatesKeepTheirOrderAndPreloadTheirEffects) {
    CEffects effects;
    {
        CStaticAgent* agent = scope.Gadget(5, GADGET_TYPE_PROP_BOSS, Record());
        scope.Gadget(6, 0, Record());
        IGadgetPropBoss* boss = scope.Get(5)->AsPropBoss();
        conn.Feed(Entry(100));
        conn.Feed(Entry(7));  // no such effect: stored, not preloaded
        conn.Feed(Wire(GADGET_MSG_PROP_BOSS_SUBSTATE, {U32(5), U8(2)}));
        conn.Feed(Entry(101));
        conn.Feed(Wire(GADGET_MSG_PROP_BOSS_SUBSTATE, {U32(5), U8(2)}));
        conn.Feed(Entry(102));
        conn.Feed(Wire(GADGET_MSG_PROP_BOSS_SUBSTATE, {U32(6), U8(1)}));  // not a boss: entries dropped
        conn.Feed(Wire(GADGET_MSG_PROP_BOSS_SUBSTATE, {U32(5), U8(1)}));
        // A record of index 255 is no current substate: 255 means none.
        conn.Feed(Wire(GADGET_MSG_PROP_BOSS_SUBSTATE, {U32(5), U8(255)}));
        EXPECT_EQ(2, effects.preloads);

        EXPECT_EQ(nullptr, boss->GetCurrentSubstate());
        agent->Order(OrderByte(AGENT_ORDER_PROP_BOSS_SET_SUBSTATE, 2));
        const PropBossSubstate* current = boss->GetCurrentSubstate();
        ASSERT_NE(nullptr, current);
        EXPECT_EQ(2u, current->substateIndex);
        ASSERT_EQ(1u, current->effects.Count());  // the one inserted last
        EXPECT_EQ(101u, current->effects[0].effectDataId);
        agent->Order(OrderByte(AGENT_ORDER_PROP_BOSS_SET_SUBSTATE, 1));
        ASSERT_NE(nullptr, boss->GetCurrentSubstate());
        EXPECT_EQ(0u, boss->GetCurrentSubstate()->effects.Count());
        agent->Order(OrderByte(AGENT_ORDER_PROP_BOSS_SET_SUBSTATE, 3));
        EXPECT_EQ(nullptr, boss->GetCurrentSubstate());
        agent->DestroyNow();
    }
    EXPECT_EQ(0, effects.preloads);
}

TEST_F(GadgetMsgTest, TheTurretImageSharesItsIdWithTheTournamentRequest) {
    scope.Gadget(5, GADGET_TYPE_TURRET, KindRecord(GADGET_TYPE_TURRET));
    IGadget* g = scope.Get(5);
    CGadgetLog events(g);
    conn.Feed(Wire(GADGET_MSG_TURRET_IMAGE, {U32(5), Str(std::u16string(128, u'i'))}));
    EXPECT_EQ(127u, std::u16string(g->AsTurret()->GetImage()).size());
    conn.Feed(Wire(GADGET_MSG_TURRET_IMAGE, {U32(5), Str(u"Cannon")}));
    EXPECT_EQ(std::u16string(u"Cannon"), std::u16string(g->AsTurret()->GetImage()));
    EXPECT_EQ(events.events, (std::vector<std::string>{"image 127", "image 6"}));
    EXPECT_EQ(TournamentClient::TOURNAMENT_MSG_REQUEST, GADGET_MSG_TURRET_IMAGE);
    EXPECT_TRUE(MsgConnIsOpen(conn.mc));
}

TEST(GadgetSkillChallenge, AGadgetMarksItselfByThePlayersChallengeBit) {
    CharTest::CHost host;  // registers the character messages before the connection
    CharTest::CProgressContent progress;
    progress.AddSkillPoints({u"A", u"B", u"C", u"D", u"E", u"F"});
    CharTest::CContextScope chars;
    CScope scope;
    MsgTest::CConn conn{MSG_PROTOCOL_GAME};
    scope.Gadget(5, 0, Record());
    conn.Feed(Wire(GADGET_MSG_SKILL_CHALLENGE, {U32(5), U32(3)}));
    conn.Feed(Wire(GADGET_MSG_SKILL_CHALLENGE, {U32(5), U32(3)}));  // registers once
    EXPECT_TRUE(host.markers.empty());  // no controlled player: nothing touched

    using Marker = std::pair<AgentId, uint32_t>;
    CharClient::CPlayer* first = chars->PlayerCreate(1, u"A", CharTest::GuidOf(1));
    CharClient::CPlayer* second = chars->PlayerCreate(2, u"B", CharTest::GuidOf(2));
    chars->SetControlledPlayer(first);
    EXPECT_EQ(host.markers, (std::set<Marker>{{5, CharClient::CHAR_MARKER_CHALLENGE_OPEN}}));
    progress.SetSkillPointStates(first, {1u << 3});
    EXPECT_EQ(host.markers, (std::set<Marker>{{5, CharClient::CHAR_MARKER_CHALLENGE_DONE}}));
    chars->SetControlledPlayer(second);
    EXPECT_EQ(host.markers, (std::set<Marker>{{5, CharClient::CHAR_MARKER_CHALLENGE_OPEN}}));
    progress.SetSkillPointStates(first, {1u << 4});  // the previous player's manager is not followed
    progress.SetSkillPointStates(second, {1u << 3});
    EXPECT_EQ(host.markers, (std::set<Marker>{{5, CharClient::CHAR_MARKER_CHALLENGE_DONE}}));

    static_cast<CStaticAgent*>(AgentGet(5))->DestroyNow();
    // The gadget left both the character module and the skill manager.
    chars->SetControlledPlayer(first);
    progress.SetSkillPointStates(second, {1u << 5});
    EXPECT_EQ(host.markers, (std::set<Marker>{{5, CharClient::CHAR_MARKER_CHALLENGE_DONE}}));
}

TEST(GadgetSkillChallenge, WithNoControlledPlayerTheLastOnesManagerIsLetGo) {
    CharTest::CHost host;
    CharTest::CProgressContent progress;
    progress.AddSkillPoints({u"A", u"B", u"C", u"D", u"E", u"F"});
    CharTest::CContextScope chars;
    CScope scope;
    MsgTest::CConn conn{MSG_PROTOCOL_GAME};
    CharClient::CPlayer* first = chars->PlayerCreate(1, u"A", CharTest::GuidOf(1));
    chars->SetControlledPlayer(first);
    scope.Gadget(5, 0, Record());
    conn.Feed(Wire(GADGET_MSG_SKILL_CHALLENGE, {U32(5), U32(3)}));
    progress.SetSkillPointStates(first, {1u << 3});
    using Marker = std::pair<AgentId, uint32_t>;
    EXPECT_EQ(host.markers, (std::set<Marker>{{5, CharClient::CHAR_MARKER_CHALLENGE_DONE}}));
    chars->SetControlledPlayer(nullptr);
    progress.SetSkillPointStates(first, {0});
    EXPECT_EQ(host.markers, (std::set<Marker>{{5, CharClient::CHAR_MARKER_CHALLENGE_DONE}}));
    // Its player goes while followed: the manager is forgotten (ASan sees any later use).
    chars->SetControlledPlayer(first);
    EXPECT_EQ(host.markers, (std::set<Marker>{{5, CharClient::CHAR_MARKER_CHALLENGE_OPEN}}));
    chars->PlayerDestroy(first);
    static_cast<CStaticAgent*>(AgentGet(5))->DestroyNow();
}

// Messages that arrive while the module has no context (before the module
// table is made, after it is gone) are dropped with a line; none fails the
// connection.
TEST_F(GadgetMsgTest, MessagesWithoutTheModuleAreDroppedAndTheConnectionStays) {
    void*& slot = PropContextGet()->slot[PROP_SLOT_GADGET_CLIENT];
    void* context = std::exchange(slot, nullptr);
    const Bytes messages[] = {
        Wire(GADGET_MSG_ATTITUDE, {U32(5), U8(1)}),
        Wire(GADGET_MSG_CYLINDER, {U32(5), F32(50), F32(10), F32(30)}),
        Point(1, 2),
        Polygon(5, 0, 1),
        Wire(GADGET_MSG_CLIENT_FLAG, {U32(5), U8(1)}),
        Entry(100),
        Wire(GADGET_MSG_PROP_BOSS_SUBSTATE, {U32(5), U8(1)}),
        Wire(GADGET_MSG_UPDATE, {U32(5), U8(1), F32(0), F32(0), F32(0), U8(2), Str(u"a"), Str(u"b")}),
        Wire(GADGET_MSG_NODE_FLAG0, {U32(5), U8(1)}),
        Wire(GADGET_MSG_NODE_FLAG1, {U32(5), U8(1)}),
        Wire(GADGET_MSG_GUILD, {U32(5), Bytes(16, 7)}),
        Wire(GADGET_MSG_SKILL_CHALLENGE, {U32(5), U32(3)}),
        Wire(GADGET_MSG_TURRET_IMAGE, {U32(5), Str(u"i")}),
    };
    for (const Bytes& message : messages)
        EXPECT_TRUE(conn.Feed(message).IsSuccess()) << message[0] + 256 * message[1];
    slot = context;
    EXPECT_EQ(13u, log.Count("arrived without the module's context", LOG_ERROR));
    // With the module, and for a gadget of no kind, each one is handled too.
    scope.Gadget(5, 0, Record());
    for (const Bytes& message : messages)
        EXPECT_TRUE(conn.Feed(message).IsSuccess()) << message[0] + 256 * message[1];
    EXPECT_TRUE(MsgConnIsOpen(conn.mc));
}

}  // namespace
