/*
 * Checks the gadget context, the gadgets and their kinds from outside, through the interfaces
 * alone. Each test builds packed records byte by byte, gives them to fake static agents and then
 * compares what lookups answer and what observers heard. CScope gives each test its own context;
 * orders enter through CStaticAgent::Order, server messages through a fake connection. Observers
 * write their calls as strings, so one comparison covers both the content and the sequence of
 * calls, and CErrorLog shows whether bad input was refused with a line. CLoot and CItems stand in
 * for the loot and content contexts as long as they live.
 */
#include "Game/Gadget/GadgetClient.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCombatant.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Char/CombatBuff.h"
#include "Game/Gadget/GadgetTestSupport.h"
#include "Game/Loot/LootClientContext.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using namespace GadgetClient;
using namespace GadgetTest;

// What a context observer heard, in order.
class CContextLog final : public IContextNotify {
public:
    void OnGadgetCreated(IGadget* g) override { events.push_back("created " + Id(g)); }
    // The id is read through the gadget's agent, so a logged deletion also shows that both still
    // answer during the call.
    void OnGadgetDeleted(IGadget* g) override { events.push_back("deleted " + Id(g)); }
    void OnGadgetConcealed(IGadget* g) override { events.push_back("concealed " + Id(g)); }
    void OnGadgetRevealed(IGadget* g) override { events.push_back("revealed " + Id(g)); }
    void OnAttackTargetCreated(IGadgetAttackTarget* t) override {
        events.push_back("target created " + std::to_string(t->GetAgent()->GetAgentId()));
    }
    void OnAttackTargetDeleted(IGadgetAttackTarget* t) override {
        events.push_back("target deleted " + std::to_string(t->GetAgent()->GetAgentId()));
    }
    // Reads the state from the target, which proves that it was changed before the observers were
    // told.
    void OnAttackTargetActiveChanged(IGadgetAttackTarget* t) override {
        events.push_back(std::string("target active ") + (t->IsActive() ? "1" : "0"));
    }
    static std::string Id(IGadget* g) { return std::to_string(g->GetAgent()->GetAgentId()); }
    std::vector<std::string> events;
};

// What a gadget observer heard; it lets go when the gadget goes.
class CGadgetLog final : public IGadgetNotify {
public:
    // Registers at once, so the gadget must exist already; a log made on a null gadget would crash
    // here.
    explicit CGadgetLog(IGadget* gadget) : m_gadget(gadget) { gadget->AddNotify(this); }
    ~CGadgetLog() {
        // Null once OnGadgetDestroyed has run. Without the check a log that outlives its gadget
        // would call into freed memory.
        if (m_gadget)
            m_gadget->RemoveNotify(this);
    }
    void OnGadgetUpdated(IGadget*) override { events.push_back("updated"); }
    void OnGadgetAnimLoopBreak(IGadget*) override { events.push_back("loop break"); }
    void OnGadgetBeginDestroy(IGadget* g) override {
        // The attachment is logged to catch the order of steps: a gadget that was attached to
        // agent 8 must read "begin destroy 0", as the link goes first.
        events.push_back("begin destroy " + std::to_string(g->GetAttachAgentId()));
    }
    void OnGadgetFlagsChanged(IGadget* g) override { events.push_back("flags " + std::to_string(g->IsUsable())); }
    void OnGadgetGuildChanged(const uint8_t* guid) override { events.push_back("guild " + std::to_string(guid[0])); }
    void OnGadgetDamage(IGadget*, float damage, const Content::IContentDef*, Agent::IAgent* source, uint8_t type,
                        uint8_t flags, uint8_t weapon) override {
        // The damage is cut to a whole number and a null source becomes 0, so 10.0 from agent 8
        // with the bytes 3, 4 and 5 reads "damage 10 8 3 4 5".
        events.push_back("damage " + std::to_string(static_cast<int>(damage)) + " " +
                         std::to_string(source ? source->GetAgentId() : 0) + " " + std::to_string(type) + " " +
                         std::to_string(flags) + " " + std::to_string(weapon));
    }
    void OnCapturePointRadiusShow(IGadget* g, uint32_t color) override {
        // The colour stands there twice, once from the argument and once from the gadget: "show 3
        // 3" means the gadget held the new colour when it told.
        events.push_back("show " + std::to_string(color) + " " + std::to_string(g->AsCapturePoint()->GetTeamColor()));
    }
    void OnCapturePointRadiusHide(IGadget*) override { events.push_back("hide"); }
    void OnCapturePointRadiusUpdate(IGadget* g, uint32_t color) override {
        events.push_back("update " + std::to_string(color) + " " + std::to_string(g->AsCapturePoint()->GetTeamColor()));
    }
    void OnPropBossSubstateChanged(IGadget*) override { events.push_back("substate"); }
    void OnGadgetDestroyed(IGadget* g) override {
        events.push_back("destroyed");
        // Letting go inside the call is what IGadgetNotify asks of observers. Clearing m_gadget
        // then keeps the destructor from doing it a second time.
        g->RemoveNotify(this);
        m_gadget = nullptr;
    }
    std::vector<std::string> events;

private:
    IGadget* m_gadget;
};

// A coded text as a string, empty for none.
std::u16string Coded(const wchar* text) {
    // Copies the text, because GetInteractText answers a pointer into the thread's text pool. Null
    // becomes an empty string, so a lost text fails a comparison instead of crashing.
    return text ? std::u16string(text) : std::u16string();
}
// Expectations are coded the same way as the gadget's texts, so the tests depend on text ids and
// not on any translation.
std::u16string Coded(uint32_t textId) {
    return Coded(TextEncodeId(textId));
}

// A type nobody knows, such as 13 or 200, must still make a gadget that keeps the number it was
// given; it just answers to no kind.
TEST(GadgetContext, TheGadgetTypePicksTheKind) {
    CScope scope;
    struct Case {
        uint32_t type;
        const char* kind;
    };
    // Types 5, 6, 8 and 11 are named in the header and yet plain here, because those kinds offer
    // no interface of their own.
    const Case cases[] = {{0, "plain"},    {1, "plain"},     {2, "capture"}, {3, "container"}, {4, "station"},
                          {5, "plain"},    {6, "plain"},     {7, "meter"},   {8, "plain"},     {9, "boss"},
                          {10, "plain"},   {11, "plain"},    {12, "node"},   {13, "plain"},    {15, "plain"},
                          {16, "turret"},  {17, "plain"},    {200, "plain"}};
    AgentId id = 1;
    for (const Case& c : cases) {
        // KindRecord fits the record's length to the type; the common 49 bytes alone would be
        // refused for a turret or a meter.
        scope.Gadget(id, c.type, KindRecord(c.type));
        IGadget* g = scope.Get(id);
        ASSERT_NE(nullptr, g) << c.type;
        EXPECT_EQ(c.type, g->GetType());
        std::string kind = "plain";
        if (g->AsCapturePoint())
            kind = "capture";
        if (g->AsContainer())
            kind = "container";
        if (g->AsCraftingStation())
            kind = "station";
        if (g->AsMeter())
            kind = "meter";
        if (g->AsPropBoss())
            kind = "boss";
        if (g->AsResourceNode())
            kind = "node";
        if (g->AsTurret())
            kind = "turret";
        EXPECT_EQ(c.kind, kind) << c.type;
        EXPECT_EQ(c.type == 9, g->IsPropBoss());
        ++id;
    }
}

// The size has to match exactly: a longer record is refused as well, not read as far as it is
// known. The good record at the end shows that the type itself is accepted.
TEST(GadgetContext, ARecordOfAnotherSizeThanTheKindsMakesNoGadget) {
    CScope scope;
    CErrorLog log;
    AgentId id = 1;
    // 0, 9 and 11 use the common record without additions and obey the same rule at 49 bytes.
    for (uint32_t type : {0u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 11u, 12u, 16u}) {
        const Bytes good = KindRecord(type);
        Bytes shorter(good.begin(), good.end() - 1);
        Bytes longer = good;
        longer.push_back(0);
        scope.Gadget(id, type, shorter);
        EXPECT_EQ(nullptr, scope.Get(id)) << type;
        scope.Gadget(id + 1, type, longer);
        EXPECT_EQ(nullptr, scope.Get(id + 1)) << type;
        scope.Gadget(id + 2, type, good);
        EXPECT_NE(nullptr, scope.Get(id + 2)) << type;
        // The three agents of a type live side by side until the scope ends, so the next type
        // starts three ids further on.
        id += 3;
    }
    // Refusals must leave an error line; an empty slot without one would be hard to trace to its
    // record.
    EXPECT_TRUE(log.Count("m_dataBytes == sizeof(T)", LOG_ERROR));
}

TEST(GadgetContext, TablesGrowToTheAgentIdAndLookupsKeepTheirAgentType) {
    CScope scope;
    // The very first id is 1000, so the table must grow past it in one step and not by one place
    // at a time.
    scope.Gadget(1000, 0, Record({.healthCurr = 5, .healthMax = 10}));
    scope.Create(7, AGENT_TYPE_GADGET_ATTACK_TARGET, 0, AttackTargetRecord(1000, 1, 0xABCDEF));
    uint32_t index = 0;
    IGadget* first = scope.Context()->GetNextGadget(index);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1000u, first->GetAgent()->GetAgentId());
    // The index ends one past the gadget found, so 1000 gives 1001. The next call goes on from
    // there, finds nothing and leaves it alone.
    EXPECT_EQ(1001u, index);
    EXPECT_EQ(nullptr, scope.Context()->GetNextGadget(index));
    EXPECT_EQ(1001u, index);

    // Agent 7 exists but has type 9, and agent 1000 has type 8: each lookup must refuse the
    // other's agent. Ids 0 and 5000 have no agent, and 5000 lies beyond the gadget as well.
    EXPECT_EQ(nullptr, scope.Context()->GetGadget(7));
    EXPECT_EQ(nullptr, scope.Context()->GetAttackTarget(1000));
    EXPECT_EQ(nullptr, scope.Context()->GetGadget(0));
    EXPECT_EQ(nullptr, scope.Context()->GetGadget(5000));
    IGadgetAttackTarget* target = scope.Context()->GetAttackTarget(7);
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(first, target->GetOwner());
    EXPECT_EQ(0xABCDEFu, target->GetAttachBone());
    EXPECT_TRUE(target->IsActive());
}

// Growing to fit an id must never cut the table down to a lower one. Gadgets come as 10 then 3 and
// targets as 4 then 2, and all four must still be found.
TEST(GadgetContext, AGadgetOfALowerIdKeepsTheTableLong) {
    CScope scope;
    scope.Gadget(10, 0, Record({.healthCurr = 5, .healthMax = 10}));
    scope.Gadget(3, 0, Record());
    scope.Create(4, AGENT_TYPE_GADGET_ATTACK_TARGET, 0, AttackTargetRecord(10, 1, 1));
    scope.Create(2, AGENT_TYPE_GADGET_ATTACK_TARGET, 0, AttackTargetRecord(10, 1, 2));
    EXPECT_NE(nullptr, scope.Get(10));
    EXPECT_NE(nullptr, scope.Get(3));
    EXPECT_NE(nullptr, scope.Context()->GetAttackTarget(4));
    EXPECT_NE(nullptr, scope.Context()->GetAttackTarget(2));
    // An attack-target agent just past the table's end that got no object.
    scope.Create(5, AGENT_TYPE_GADGET_ATTACK_TARGET, 0, AttackTargetRecord(99, 1, 3));
    // Agent 5 has the right type, yet its owner 99 does not exist. The lookup then has an agent
    // without an object and must answer null, not read past the end.
    EXPECT_EQ(nullptr, scope.Context()->GetAttackTarget(5));
    uint32_t index = 0;
    std::vector<AgentId> ids;
    // The walk follows the ids and not the creation, so 3 comes out before 10 although 10 was made
    // first.
    while (IGadget* g = scope.Context()->GetNextGadget(index))
        ids.push_back(g->GetAgent()->GetAgentId());
    EXPECT_EQ(ids, (std::vector<AgentId>{3, 10}));
}

// A table entry alone is not enough for a lookup; the agent must hold the object as its notify
// object too. Taking that away hides the target without deleting it.
TEST(GadgetContext, AnAttackTargetIsFoundOnlyThroughTheAgentThatHoldsIt) {
    CScope scope;
    scope.Gadget(2, 0, Record({.healthCurr = 5, .healthMax = 10}));
    CStaticAgent* agent = scope.Create(3, AGENT_TYPE_GADGET_ATTACK_TARGET, 0, AttackTargetRecord(2, 1, 1));
    IGadgetAttackTarget* target = scope.Context()->GetAttackTarget(3);
    ASSERT_NE(nullptr, target);
    Agent::IAgentNotify* held = agent->SwapNotify(nullptr);
    EXPECT_EQ(nullptr, scope.Context()->GetAttackTarget(3));
    // Given back, the same object is found again, and the agent can reach its target once more
    // when the scope ends.
    agent->SwapNotify(held);
    EXPECT_EQ(target, scope.Context()->GetAttackTarget(3));
}

// Creation has two steps, telling observers and then turning the turret to its agent's yaw, and
// this test pins their order.
TEST(GadgetContext, ObserversHearATurretsCreationBeforeItFaces) {
    struct CFacing final : IContextNotify {
        // Keeps the direction as it is during the call; read afterwards, it would show the final
        // one.
        void OnGadgetCreated(IGadget* g) override { x = g->AsTurret()->GetDirection()->x; }
        float x = 0.0f;
    } facing;
    CScope scope;
    scope.Context()->AddNotify(&facing);
    // The rotation is shared state that the next agent is made with. It is put back right after
    // the creation so that later agents are not turned too.
    NextRotation() = Vec3{0.0f, 0.0f, 1.5f};
    scope.Gadget(2, GADGET_TYPE_TURRET, KindRecord(GADGET_TYPE_TURRET));
    NextRotation() = Vec3{};
    EXPECT_FLOAT_NEAR(1.0f, facing.x);  // the direction it is made with
    // Yaw 1.5 gives angle 4.7832 and a cosine of about 0.0707, far enough from the 1.0 heard
    // during creation to tell the two apart.
    EXPECT_NEAR(std::cos(6.2831855 - 1.5), scope.Get(2)->AsTurret()->GetDirection()->x, 1e-5);
    scope.Context()->RemoveNotify(&facing);
}

// The counterpart of the attack-target test, for agents of type 8: the gadget must be the one its
// agent holds.
TEST(GadgetContext, AGadgetIsFoundOnlyThroughTheAgentThatHoldsIt) {
    CScope scope;
    CStaticAgent* agent = scope.Gadget(6, 0, Record());
    IGadget* gadget = scope.Get(6);
    ASSERT_NE(nullptr, gadget);
    // An agent of the id that holds another notify object is not the gadget's.
    Agent::IAgentNotify* held = agent->SwapNotify(nullptr);
    EXPECT_EQ(nullptr, scope.Get(6));
    agent->SwapNotify(held);
    EXPECT_EQ(gadget, scope.Get(6));
}

TEST(GadgetContext, ObserversHearTheAgentsLifeAndTheGadgetIsGoneAfterItsAgent) {
    CScope scope;
    CContextLog log;
    scope.Context()->AddNotify(&log);
    scope.Context()->AddNotify(&log);  // kept once
    CStaticAgent* agent = scope.Gadget(3, 0, Record());
    IGadget* gadget = scope.Get(3);
    ASSERT_NE(nullptr, gadget);
    // Made after the scope and so destroyed before it, but the gadget goes earlier still, by
    // DestroyNow; the log has let go by then.
    CGadgetLog gadgetLog(gadget);
    agent->GetNotify()->OnAgentReveal();  // as the collider's scene tells them
    agent->GetNotify()->OnAgentConceal();
    agent->DestroyNow();
    EXPECT_EQ(nullptr, scope.Get(3));
    // The observer was added twice and hears each event once. "deleted 3" comes last, after the
    // gadget was revealed and concealed.
    EXPECT_EQ(log.events, (std::vector<std::string>{"created 3", "revealed 3", "concealed 3", "deleted 3"}));
    EXPECT_EQ(gadgetLog.events, (std::vector<std::string>{"destroyed"}));
    scope.Context()->RemoveNotify(&log);
    scope.Context()->RemoveNotify(&log);  // not there: nothing
}

TEST(GadgetContext, ResetDeletesTheGadgetsAndTheirAgentsForgetThem) {
    CScope scope;
    CContextLog log;
    scope.Context()->AddNotify(&log);
    CStaticAgent* agent = scope.Gadget(4, 0, Record());
    CGadgetLog gadgetLog(scope.Get(4));
    scope.Context()->Reset();
    // The gadget's own observers are told in a reset, since they hold pointers to it and have to
    // let go.
    EXPECT_EQ(gadgetLog.events, (std::vector<std::string>{"destroyed"}));
    uint32_t index = 0;
    EXPECT_EQ(nullptr, scope.Context()->GetNextGadget(index));
    // Agents outlive their gadgets in a reset, so each must lose its notify pointer, or the order
    // below would run into a deleted object.
    EXPECT_EQ(nullptr, agent->GetNotify());
    // The agent's later notifications reach nothing (ASan sees any use).
    agent->Order(OrderByte(AGENT_ORDER_INIT_ANIM, 0));
    agent->DestroyNow();
    // There is no "deleted 4" here, neither from Reset nor from the later end of the agent, which
    // has no gadget left to report.
    EXPECT_EQ(log.events, (std::vector<std::string>{"created 4"}));
    scope.Context()->RemoveNotify(&log);
}

TEST(GadgetContext, AttackTargetsLeftAtTheContextsEndAreFreed) {
    // LeakSanitizer reports the target should the context keep it.
    auto* scope = new CScope;
    // The owner needs health: without it no target would be made and the test would have nothing
    // to free.
    scope->Gadget(2, 0, Record({.healthCurr = 5, .healthMax = 10}));
    scope->Create(3, AGENT_TYPE_GADGET_ATTACK_TARGET, 0, AttackTargetRecord(2, 0, 1));
    ASSERT_NE(nullptr, scope->Context()->GetAttackTarget(3));
    // Neither agent was destroyed beforehand, so the target is still there when the scope goes.
    // Deleting by hand makes that moment a step of the test.
    delete scope;
}

// Three records that must make no target: an owner without health, an owner id 99 that does not
// exist, and 12 bytes where 13 are needed.
TEST(GadgetContext, AnAttackTargetNeedsAnOwnerWithHealth) {
    CScope scope;
    CErrorLog log;
    scope.Gadget(2, 0, Record());  // no health
    scope.Create(3, AGENT_TYPE_GADGET_ATTACK_TARGET, 0, AttackTargetRecord(2, 0, 1));
    scope.Create(4, AGENT_TYPE_GADGET_ATTACK_TARGET, 0, AttackTargetRecord(99, 0, 1));
    scope.Create(5, AGENT_TYPE_GADGET_ATTACK_TARGET, 0, Bytes(12, 0));
    EXPECT_EQ(nullptr, scope.Context()->GetAttackTarget(3));
    EXPECT_EQ(nullptr, scope.Context()->GetAttackTarget(4));
    EXPECT_EQ(nullptr, scope.Context()->GetAttackTarget(5));
    // All three lookups answer null, so only the logged text shows that each was refused for its
    // own reason.
    EXPECT_TRUE(log.Count("m_owner->IsCombatant()", LOG_ERROR));
    // The closing bracket in the pattern matters: it matches the check for a null owner and not
    // the longer one on IsCombatant.
    EXPECT_TRUE(log.Count("m_owner)", LOG_ERROR));
}

TEST(GadgetContext, TheActiveOrderReachesTheContextsObservers) {
    CScope scope;
    CContextLog log;
    scope.Context()->AddNotify(&log);
    scope.Gadget(2, 0, Record({.healthCurr = 5, .healthMax = 10}));
    CStaticAgent* agent = scope.Create(3, AGENT_TYPE_GADGET_ATTACK_TARGET, 0, AttackTargetRecord(2, 0, 1));
    // The record's active byte was 0, so the target starts inactive and the first valid order is a
    // real change.
    EXPECT_FALSE(scope.Context()->GetAttackTarget(3)->IsActive());
    agent->Order(OrderByte(AGENT_ORDER_GATE_OPEN, 1));  // not its order
    EXPECT_FALSE(scope.Context()->GetAttackTarget(3)->IsActive());
    agent->Order(OrderByte(AGENT_ORDER_SET_ATTACK_TARGET_ACTIVE, 1));
    // Three bytes where AgentOrderByte has two. It must not reach the observers, and the log below
    // holds one line for each of the two valid orders.
    agent->Order({AGENT_ORDER_SET_ATTACK_TARGET_ACTIVE, 0, 0});  // wrong size
    agent->Order(OrderByte(AGENT_ORDER_SET_ATTACK_TARGET_ACTIVE, 0));
    agent->DestroyNow();
    EXPECT_EQ(log.events, (std::vector<std::string>{"created 2", "target created 3", "target active 1",
                                                    "target active 0", "target deleted 3"}));
    EXPECT_EQ(nullptr, scope.Context()->GetAttackTarget(3));
    scope.Context()->RemoveNotify(&log);
}

//----------------------------------------------------------------------------

TEST(Gadget, TheCommonRecordIsReadFieldByField) {
    CScope scope;
    // An empty record makes no gadget, but the agent itself exists, and an attachment needs no
    // more than that.
    scope.Gadget(9, 0, Bytes{});  // a link to agent 9 for the attachment
    scope.Gadget(5, 0,
                 Record({.animTimeMs = 1500,
                         .attachAgentId = 9,
                         .clientFlags = 1,
                         .flags = GADGET_FLAG_CAMERA_TRANSPARENT | GADGET_FLAG_PROP,
                         .interactRadius = 75.5f,
                         .interactText = 4321,
                         .textName = u"ABCDEFGHIJ"}));
    IGadget* g = scope.Get(5);
    ASSERT_NE(nullptr, g);
    EXPECT_EQ(1500u, g->GetAnimTimeMs());
    EXPECT_EQ(9u, g->GetAttachAgentId());
    EXPECT_TRUE(g->IsClientFlagSet());
    EXPECT_TRUE(g->IsCameraTransparent());
    EXPECT_TRUE(g->IsProp());
    EXPECT_FALSE(g->IsUsable());
    EXPECT_FLOAT_NEAR(75.5f, g->GetInteractRadius());
    EXPECT_EQ(Coded(4321), Coded(g->GetInteractText()));
    // Ten characters were given and the field keeps eight, so the name ends with H. The eight fill
    // it completely, which means the gadget has to add the terminator.
    EXPECT_EQ(std::u16string(u"ABCDEFGH"), std::u16string(g->GetTextName()));
    // The record has no field for attitude or level, so these are the answers of a gadget to which
    // no message has been sent.
    EXPECT_EQ(3u, g->GetAttitude());
    EXPECT_EQ(1u, g->GetLevel());
    EXPECT_EQ(0u, g->GetReserved());
    // The record names no health, and without it a gadget is neither a combatant nor alive.
    EXPECT_FALSE(g->IsCombatant());
    EXPECT_FALSE(g->IsAlive());
    // Neither the token nor the prop id is a field of the record; two different values make sure
    // the getters are not mixed up.
    EXPECT_EQ(0x5678u, g->GetCreationToken());
    EXPECT_EQ(0x1234u, g->GetPropId());
    Vec3 position{};
    g->GetPosition(position);  // base position: half the height off z
    EXPECT_FLOAT_NEAR(10.0f, position.x);
    EXPECT_FLOAT_NEAR(29.0f, position.z);
}

// One agent gets a row of good and bad orders, and the log at the end must hold the good ones
// alone, in the sequence they were sent.
TEST(Gadget, OrdersOfTheirSizeActAndOthersChangeNothing) {
    CScope scope;
    CErrorLog errors;
    scope.Gadget(8, 0, Bytes{});
    CStaticAgent* agent = scope.Gadget(5, 0, Record({.attachAgentId = 8}));
    IGadget* g = scope.Get(5);
    CGadgetLog log(g);

    // Without even a first byte there is no order to select; this must not be read as order 0.
    agent->Order({});
    agent->Order({AGENT_ORDER_ANIM_LOOP_BREAK});
    agent->Order({AGENT_ORDER_ANIM_LOOP_BREAK, 0});  // one byte too many
    // 16 is the gap in the order numbers and 21 is one past the last order. Neither may do
    // anything, whatever bytes follow.
    agent->Order({16, 1, 2, 3});
    agent->Order({21});
    agent->Order({AGENT_ORDER_INIT_ANIM});
    Bytes damage{AGENT_ORDER_DAMAGE};
    // 0x41200000 is 10.0 as a 32-bit IEEE float, put down as raw bytes to show the order's layout.
    Put(&damage, 0x41200000, 4);  // 10.0f
    Put(&damage, 0, 4);
    // Agent 8 has no gadget, as its record was empty, but it can still be the source of damage
    // because the source is an agent.
    Put(&damage, 8, 4);
    damage.insert(damage.end(), {3, 4, 5});
    agent->Order(damage);
    // Now 15 bytes where 16 are due, so the same damage must not be heard a second time.
    damage.pop_back();
    agent->Order(damage);
    Bytes guild{AGENT_ORDER_GUILD};
    // Fills the 16 guid bytes with 7; the log shows the first of them.
    guild.resize(17, 7);
    agent->Order(guild);
    Bytes flags{AGENT_ORDER_SET_FLAGS};
    Put(&flags, GADGET_FLAG_USABLE, 4);
    agent->Order(flags);
    agent->Order(OrderFloat(AGENT_ORDER_HEALTH_CURR, 5.0f));  // no health: dropped
    // Checked just before the last order, so that the 0 read afterwards is known to come from the
    // begin-destroy order.
    EXPECT_EQ(8u, g->GetAttachAgentId());
    agent->Order({AGENT_ORDER_BEGIN_DESTROY});

    EXPECT_EQ(log.events, (std::vector<std::string>{"loop break", "updated", "damage 10 8 3 4 5", "guild 7",
                                                    "flags 1", "begin destroy 0"}));
    EXPECT_EQ(0u, g->GetGuildGuid()[0]);  // the order tells, the message stores
    EXPECT_EQ(0u, g->GetAttachAgentId());
    // Both refusals have to be in the log: the health order for a gadget without a meter, and the
    // orders of a wrong size.
    EXPECT_TRUE(errors.Count("m_healthMeter", LOG_ERROR));
    EXPECT_TRUE(errors.Count("m_dataBytes == sizeof(T)", LOG_ERROR));
}

// Goes through the base orders one by one and tries each a byte too long, a byte too short and
// then right, on a gadget that has health.
TEST(Gadget, EachOrderActsAtItsOwnSizeAndNoOther) {
    CScope scope;
    scope.Gadget(9, 0, Bytes{});
    CStaticAgent* agent = scope.Gadget(5, 0, Record({.healthCurr = 50, .healthMax = 100}));
    IGadget* g = scope.Get(5);
    CGadgetLog log(g);
    Bytes attach{AGENT_ORDER_ATTACH_TO_AGENT};
    Put(&attach, 9, 4);
    Bytes damage{AGENT_ORDER_DAMAGE};
    Put(&damage, 0x41200000, 4);  // 10.0f
    // Eight zero bytes cover skillId and sourceAgentId together, which is why the log shows source
    // 0.
    Put(&damage, 0, 8);
    damage.insert(damage.end(), {1, 2, 3});
    Bytes guild{AGENT_ORDER_GUILD};
    guild.resize(17, 4);
    Bytes adjust{AGENT_ORDER_HEALTH_ADJUST};
    // A change of 0 with no skill or agents: the size is what counts here, and the health stays as
    // it was.
    adjust.resize(17, 0);
    Bytes rate{AGENT_ORDER_HEALTH_RATE};
    PutFloat(&rate, 60);
    PutFloat(&rate, 0);
    Bytes flags{AGENT_ORDER_SET_FLAGS};
    Put(&flags, GADGET_FLAG_USABLE, 4);
    struct Case {
        Bytes order;
        std::vector<std::string> heard;
    };
    // An empty list means that gadget observers hear nothing: attaching has no call of its own,
    // and health changes go to observers of the meter.
    const Case cases[] = {
        {{AGENT_ORDER_ANIM_LOOP_BREAK}, {"loop break"}},
        {attach, {}},
        {damage, {"damage 10 0 1 2 3"}},
        {guild, {"guild 4"}},
        {adjust, {}},
        {OrderFloat(AGENT_ORDER_HEALTH_CURR, 40), {}},
        {OrderFloat(AGENT_ORDER_HEALTH_MAX, 90), {}},
        {rate, {}},
        {{AGENT_ORDER_INIT_ANIM}, {"updated"}},
        {flags, {"flags 1"}},
        {{AGENT_ORDER_BEGIN_DESTROY}, {"begin destroy 0"}},
    };
    for (const Case& c : cases) {
        // One byte more or less: nothing happens but an error line.
        for (int change : {1, -1}) {
            // A one-byte order cut by one would be empty. That is ignored without an error line
            // and could not meet the count of 1 below.
            if (change < 0 && c.order.size() == 1)
                continue;
            // A log of its own for each try keeps the counts apart, so one line too many cannot
            // hide behind another case.
            CErrorLog errors;
            Bytes wrong = c.order;
            if (change > 0)
                wrong.push_back(0);
            else
                wrong.pop_back();
            log.events.clear();
            agent->Order(wrong);
            EXPECT_TRUE(log.events.empty()) << int(c.order[0]) << " " << change;
            // The empty pattern matches any error line, so a wrong size must cause exactly one,
            // whatever it says.
            EXPECT_EQ(1u, errors.Count("", LOG_ERROR)) << int(c.order[0]) << " " << change;
        }
        CErrorLog errors;
        log.events.clear();
        // The correct order follows the wrong ones on the same gadget, which also shows that a
        // refusal leaves the gadget able to act.
        agent->Order(c.order);
        EXPECT_EQ(c.heard, log.events) << int(c.order[0]);
        EXPECT_EQ(0u, errors.Count("", LOG_ERROR)) << int(c.order[0]);
        if (c.order[0] == AGENT_ORDER_ATTACH_TO_AGENT)
            EXPECT_EQ(9u, g->GetAttachAgentId());
    }
    // The rate order came after the order for 40 and brought its own current value of 60. Its rate
    // of 0 keeps the value from drifting while the test runs.
    EXPECT_FLOAT_NEAR(60.0f, g->GetHealth()->GetValueCurr());
    EXPECT_FLOAT_NEAR(90.0f, g->GetHealth()->GetValueMax());
    // An attachment to an agent that is not there is none.
    Put(&(attach = Bytes{AGENT_ORDER_ATTACH_TO_AGENT}), 77, 4);
    // The assignment in the line before empties attach back to its order byte and Put adds id 77.
    // As no such agent exists, the link to agent 9 is cleared.
    agent->Order(attach);
    EXPECT_EQ(0u, g->GetAttachAgentId());
}

TEST(Gadget, AliveFromOneAndInteractionNeedsTheMissionFlagWhereAsked) {
    CScope scope;
    scope.Gadget(1, 0, Record({.healthCurr = 1, .healthMax = 10}));
    scope.Gadget(2, 0, Record({.healthCurr = 0.5f, .healthMax = 0.5f}));
    scope.Gadget(3, 0, Record({.flags = GADGET_FLAG_USABLE | GADGET_FLAG_BIT5}));
    // Differs from gadget 3 by GADGET_FLAG_BIT5 alone, so the different answers below are due to
    // that bit.
    scope.Gadget(4, 0, Record({.flags = GADGET_FLAG_USABLE}));
    EXPECT_TRUE(scope.Get(1)->IsAlive());
    ASSERT_TRUE(scope.Get(2)->IsCombatant());  // any maximum above 0 gives health
    EXPECT_FALSE(scope.Get(2)->IsAlive());
    EXPECT_FALSE(scope.Get(3)->CanInteract());  // no mission: the player has no flag 0x10
    EXPECT_TRUE(scope.Get(4)->CanInteract());
}

TEST(Gadget, TheGadgetTellsItsCombatantObserversAndLetsThemGo) {
    struct CCombatantLog final : CombatClient::ICombatantNotify {
        void OnEffectBegin(CombatClient::ICombatant*, uint32_t key) override { events.push_back(key); }
        void OnCombatantDestroyed(CombatClient::ICombatant* c) override {
            // 1000 stands for the end of the combatant and cannot be taken for the effect key 42.
            events.push_back(1000);
            c->UnregisterNotify(this);
        }
        std::vector<uint32_t> events;
    } log;
    {
        // The scope closes before the log is compared, so a second farewell during the teardown
        // would show up as an extra 1000.
        CScope scope;
        CStaticAgent* agent = scope.Gadget(5, 0, Record({.healthCurr = 50, .healthMax = 100}));
        IGadget* g = scope.Get(5);
        ASSERT_TRUE(g->IsCombatant());
        CombatClient::ICombatant* combatant = g->GetCombatant();
        EXPECT_EQ(CombatClient::COMBATANT_TYPE_GADGET, combatant->GetCombatantType());
        // Compared as bare addresses, which asks for the same object without asking for the same
        // pointer type.
        EXPECT_EQ(static_cast<const void*>(g), combatant->GetGadget());
        combatant->RegisterNotify(&log);
        combatant->NotifyEffectBegin(42);
        // The combatant must tell its observers before it goes with the gadget; this one
        // unregisters inside the call.
        agent->DestroyNow();
    }
    EXPECT_EQ(log.events, (std::vector<uint32_t>{42, 1000}));
}

TEST(Gadget, AGadgetWithHealthIsTheCombatModulesCombatantWithABuffManager) {
    CErrorLog log;
    CScope scope;
    scope.Gadget(5, 0, Record({.healthCurr = 50, .healthMax = 100}));
    scope.Gadget(6, 0, Record());
    IGadget* g = scope.Get(5);
    ASSERT_TRUE(g->IsCombatant());
    // Finds the combatant by agent id through the combat module, which must give the gadget's own
    // one and not a second object.
    CombatClient::ICombatant* combatant = CombatClient::CombatClientGetCombatantById(5);
    EXPECT_EQ(g->GetCombatant(), combatant);
    ASSERT_NE(nullptr, combatant->GetBuffMgr());
    uint32_t iterator = 0;
    // The manager is there from the start and empty, so the walk ends at its first step.
    EXPECT_EQ(nullptr, combatant->GetBuffMgr()->GetNextBuff(&iterator));
    // Without health there is no combatant, and a buff message for it is dropped.
    EXPECT_EQ(nullptr, CombatClient::CombatClientGetCombatantById(6));
    CombatClient::CombatClientActivateBuff(6, 1);
    EXPECT_EQ(2u, log.Count("has no combatant", LOG_ERROR));
}

TEST(GadgetKinds, AResourceNodeComputesItsSequenceFromItsFlags) {
    CScope scope;
    struct Case {
        uint8_t nodeFlags;
        uint32_t flags;
        uint64_t sequence;
    };
    // 3 has bits 0 and 1 and is ready; 7 adds bit 2, which swaps that to spent. 1 lacks bit 1 and
    // is spent, and 4 is spent swapped to ready. With GADGET_FLAG_BIT0 node flags 3 and 4 both
    // give 99, so they no longer count.
    const Case cases[] = {{3, 0, 463}, {7, 0, 6351}, {0, 0, 6351}, {4, 0, 463},
                          {1, 0, 6351}, {3, GADGET_FLAG_BIT0, 99}, {4, GADGET_FLAG_BIT0, 99}};
    AgentId id = 1;
    for (const Case& c : cases) {
        Bytes record = Record({.flags = c.flags});
        // The gather type comes first and the node flags second. Swapped, the record would still
        // have the right size and simply give wrong answers.
        record.push_back(0);
        record.push_back(c.nodeFlags);
        scope.Gadget(id, GADGET_TYPE_RESOURCE_NODE, record);
        EXPECT_EQ(c.sequence, scope.Get(id)->GetSequence()) << int(c.nodeFlags) << " " << c.flags;
        ++id;
    }
}

TEST(GadgetKinds, AResourceNodeIsUsableAndNamedByItsFlags) {
    CScope scope;
    Bytes record = Record({.flags = GADGET_FLAG_USABLE | GADGET_FLAG_NAME_SHOWN});
    record.push_back(3);  // gather type 3 interacts without a character
    record.push_back(1);
    CStaticAgent* agent = scope.Gadget(1, GADGET_TYPE_RESOURCE_NODE, record);
    IGadget* g = scope.Get(1);
    CGadgetLog log(g);
    // The record asks for both usability and name, but node flags of 1 lack bit 1, and these
    // answers need it as well.
    EXPECT_FALSE(g->IsUsable());
    EXPECT_FALSE(g->IsNameShown());
    g->AsResourceNode()->SetNodeFlag1(true);
    EXPECT_TRUE(g->IsUsable());
    EXPECT_TRUE(g->IsNameShown());
    EXPECT_TRUE(g->CanInteract());
    Bytes flags{AGENT_ORDER_SET_FLAGS};
    // The order replaces the flags, and GADGET_FLAG_NO_INTERACT then blocks the interaction
    // although the node stays usable, as "flags 1" in the log shows.
    Put(&flags, GADGET_FLAG_USABLE | GADGET_FLAG_NO_INTERACT, 4);
    agent->Order(flags);
    EXPECT_FALSE(g->CanInteract());
    // The first "updated" comes from SetNodeFlag1. The flags order gives the other two: a node
    // adds an update to it, where a plain gadget only reports the flags.
    EXPECT_EQ(log.events, (std::vector<std::string>{"updated", "flags 1", "updated"}));
}

TEST(GadgetKinds, NodeFlagChangesKeepTheOtherBitsAndAreToldAfterwards) {
    CScope scope;
    struct CUsable final : IGadgetNotify {
        // Asks for the usability inside the call. Expecting false and then true proves that the
        // bit is changed before observers are told.
        void OnGadgetUpdated(IGadget* g) override { seen.push_back(g->IsUsable()); }
        std::vector<bool> seen;
    } usable;
    Bytes record = Record({.flags = GADGET_FLAG_USABLE | GADGET_FLAG_NAME_SHOWN});
    record.push_back(1);
    record.push_back(0x0F);
    scope.Gadget(1, GADGET_TYPE_RESOURCE_NODE, record);
    // The last byte is the node flags: 0x07 against 0x0F, so gadget 2 differs from gadget 1 in bit
    // 3 alone.
    record.back() = 0x07;
    scope.Gadget(2, GADGET_TYPE_RESOURCE_NODE, record);
    IGadget* g = scope.Get(1);
    IGadgetResourceNode* node = g->AsResourceNode();
    EXPECT_TRUE(node->IsNodeFlag3Set());
    EXPECT_FALSE(scope.Get(2)->AsResourceNode()->IsNodeFlag3Set());
    g->AddNotify(&usable);
    node->SetNodeFlag1(false);
    EXPECT_FALSE(g->IsNameShown());
    EXPECT_TRUE(node->IsNodeFlag3Set());
    // 0x0F without bit 1 is 0x0D: not ready, and bit 2 swaps the sequence to the ready token. The
    // name is off all the same, since it does not follow that swap, so the sequence says nothing
    // about usability.
    EXPECT_EQ(463u, g->GetSequence());  // bit 0 alone, swapped by bit 2
    node->SetNodeFlag1(true);
    EXPECT_TRUE(g->IsNameShown());
    // Back at 0x0F the node is ready and shows its name, while bit 2 turns the sequence to the
    // spent token.
    EXPECT_EQ(6351u, g->GetSequence());
    EXPECT_EQ(usable.seen, (std::vector<bool>{false, true}));
    g->RemoveNotify(&usable);
}

TEST(GadgetKinds, SwitchesAndGatesAnswerTheTextOfTheirState) {
    CScope scope;
    struct Case {
        uint32_t type;
        uint8_t order;
        uint32_t textOn, textOff;
        uint8_t on;
        uint32_t expected;
    };
    // A state without a text of its own falls back to the base text 500: the third case is on with
    // on text 0, the fifth off with off text 0.
    const Case cases[] = {
        {GADGET_TYPE_ON_OFF, AGENT_ORDER_ON_OFF_IS_ON, 11, 12, 1, 11},
        {GADGET_TYPE_ON_OFF, AGENT_ORDER_ON_OFF_IS_ON, 11, 12, 0, 12},
        {GADGET_TYPE_ON_OFF, AGENT_ORDER_ON_OFF_IS_ON, 0, 12, 1, 500},  // the base text
        {GADGET_TYPE_LEVER, AGENT_ORDER_LEVER_ON, 21, 22, 1, 21},
        {GADGET_TYPE_LEVER, AGENT_ORDER_LEVER_ON, 21, 0, 0, 500},
        {GADGET_TYPE_GATE, AGENT_ORDER_GATE_OPEN, 31, 32, 1, 31},
        {GADGET_TYPE_GATE, AGENT_ORDER_GATE_OPEN, 31, 32, 0, 32},
    };
    AgentId id = 1;
    for (const Case& c : cases) {
        Bytes record = Record({.interactText = 500});
        Put(&record, c.textOn, 4);
        Put(&record, c.textOff, 4);
        record.push_back(c.on ? 0 : 1);  // the opposite state; the order sets it
        CStaticAgent* agent = scope.Gadget(id, c.type, record);
        // Sends 5 and not 1 for on, because any value but 0 has to count.
        agent->Order(OrderByte(c.order, c.on ? 5 : 0));
        EXPECT_EQ(Coded(c.expected), Coded(scope.Get(id)->GetInteractText())) << c.type << " " << int(c.on);
        // Another kind's order goes to the base, which ignores it.
        agent->Order(OrderByte(c.order == AGENT_ORDER_GATE_OPEN ? AGENT_ORDER_LEVER_ON : AGENT_ORDER_GATE_OPEN,
                               c.on ? 0 : 1));
        // The foreign order carried the opposite state, so a kind that obeyed it would now answer
        // its other text.
        EXPECT_EQ(Coded(c.expected), Coded(scope.Get(id)->GetInteractText())) << c.type << " " << int(c.on);
        ++id;
    }
}

// The progress starts from the record's last four bytes and afterwards moves only by an order of
// exactly five.
TEST(GadgetKinds, AMeterTakesProgressFromItsFiveByteOrderOnly) {
    CScope scope;
    Bytes record = Record();
    PutFloat(&record, 0.25f);
    CStaticAgent* agent = scope.Gadget(1, GADGET_TYPE_METER, record);
    IGadgetMeter* meter = scope.Get(1)->AsMeter();
    EXPECT_FLOAT_NEAR(0.25f, meter->GetProgress());
    agent->Order(OrderFloat(AGENT_ORDER_METER_PROGRESS, 0.75f));
    EXPECT_FLOAT_NEAR(0.75f, meter->GetProgress());
    Bytes shortOrder = OrderFloat(AGENT_ORDER_METER_PROGRESS, 0.5f);
    // Four bytes left: a reader that did not check the size would take in a byte that is not part
    // of the order.
    shortOrder.pop_back();
    agent->Order(shortOrder);
    agent->Order(OrderByte(AGENT_ORDER_LEVER_ON, 1));
    EXPECT_FLOAT_NEAR(0.75f, meter->GetProgress());
}

TEST(GadgetKinds, ACapturePointsTripwireAndCylinderFollowItsAttachment) {
    CScope scope;
    CStaticAgent* carrier = scope.Gadget(9, 0, Bytes{});
    // x 7, y 8 and z 100. The carrier has no gadget, so the capture point must take the place from
    // the agent itself.
    carrier->body = Point3f{7, 8, 100, 0};
    auto capture = [](uint32_t attach) {
        Bytes record = KindRecord(GADGET_TYPE_CAPTURE_POINT, {.attachAgentId = attach});
        // 54 bytes are the common 49, the four flag bytes and the colour. The two floats then
        // complete the 62 bytes of the record.
        record.resize(54);
        PutFloat(&record, 3);
        PutFloat(&record, 4);
        return record;
    };
    scope.Gadget(1, GADGET_TYPE_CAPTURE_POINT, capture(0));
    CStaticAgent* own = scope.Gadget(2, GADGET_TYPE_CAPTURE_POINT, capture(9));
    // The own place differs from both the carrier's and the record's, so each answer below shows
    // where it was taken from.
    own->body = Point3f{-1, -2, 0, 0};
    IGadgetCapturePoint* free = scope.Get(1)->AsCapturePoint();
    IGadgetCapturePoint* carried = scope.Get(2)->AsCapturePoint();
    Vec2 at{};
    free->GetTripwirePosition(at);
    EXPECT_FLOAT_NEAR(3.0f, at.x);
    EXPECT_FLOAT_NEAR(4.0f, at.y);
    carried->GetTripwirePosition(at);
    EXPECT_FLOAT_NEAR(7.0f, at.x);
    EXPECT_FLOAT_NEAR(8.0f, at.y);
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    // The message names the gadget by agent id, then gives the radius, the lower and the upper
    // height.
    conn.Feed(Wire(GADGET_MSG_CYLINDER, {U32(2), F32(50), F32(10), F32(30)}));
    carried->AsCylinder()->GetHeightRange(at);
    // On a carrier the range lies 20 to either side of its z of 100 instead of at the 10 to 30 of
    // the message.
    EXPECT_FLOAT_NEAR(80.0f, at.x);
    EXPECT_FLOAT_NEAR(120.0f, at.y);
    carrier->DestroyNow();  // gone: its own agent's place
    carried->GetTripwirePosition(at);
    EXPECT_FLOAT_NEAR(-1.0f, at.x);
    EXPECT_FLOAT_NEAR(-2.0f, at.y);
    carried->AsCylinder()->GetHeightRange(at);
    // With the carrier gone the heights of the message hold as they were sent, so they must have
    // been kept and not overwritten.
    EXPECT_FLOAT_NEAR(10.0f, at.x);
    EXPECT_FLOAT_NEAR(30.0f, at.y);
}

// A loot module with at most one lootable, for the container's agent.
class CLoot final : public LootClient::IContext, public LootClient::ILootable {
public:
    // Takes effect at once, so it has to be made before the gadgets that are meant to use it.
    CLoot() { LootClientContextSet(this); }
    // Takes itself out again; otherwise code that asks for the loot context later would reach a
    // dead object.
    ~CLoot() override { LootClientContextSet(nullptr); }
    void GameJoined() override {}
    void Reset() override {}
    void GameLeft() override {}
    void AddNotify(LootClient::IContextNotify* n) override { observers.push_back(n); }
    void RemoveNotify(LootClient::IContextNotify* n) override { std::erase(observers, n); }
    // The fake is the context and its one lootable in the same object, so changing agentId moves
    // that lootable to another agent.
    LootClient::ILootable* FindLootableByAgent(AgentId id) override { return id == agentId ? this : nullptr; }
    // The lootable being looted; this one stands in for another's.
    LootClient::ILootable* GetCurrentLootable() override { return beingLooted || otherBeingLooted ? this : nullptr; }
    uint32_t GetCoins() const override { return 0; }
    LootClient::LootEntry GetItem(uint32_t) const override { return {}; }
    uint32_t GetItemCount() const override { return 0; }
    uint32_t GetLootType() const override { return 0; }
    uint32_t GetOpenOnCreate() const override { return 0; }
    AgentId GetAgentId() const override { return agentId; }
    bool WasOpened() const override { return false; }
    bool IsTakeAllRequested() const override { return takeAll; }
    bool IsLooting() const override { return beingLooted; }
    bool IsFreeAndEmpty() const override { return false; }
    bool GetServerState() const override { return lootable; }
    void Close() override {}
    void Open() override {}
    void TakeAll() override {}
    void TakeItem(uint32_t) override {}
    void TakeAllMine() override {}
    uint32_t GetId() const override { return 1; }
    uint32_t GetOwner() const override { return 0; }
    void EndLooting() {
        // Walks a copy: a container removes itself from observers inside OnLootingEnded, which
        // would upset a loop over the vector itself.
        for (LootClient::IContextNotify* n : std::vector<LootClient::IContextNotify*>(observers))
            n->OnLootingEnded(this);
    }

    std::vector<LootClient::IContextNotify*> observers;
    AgentId agentId = 0;
    bool lootable = false;
    bool beingLooted = false;
    // Makes GetCurrentLootable answer while IsLooting stays false, as if some other lootable were
    // the one open.
    bool otherBeingLooted = false;
    bool takeAll = false;
};

TEST(GadgetKinds, ALootBackedContainerFollowsTheLootModuleUntilItsLootingEnds) {
    CScope scope;
    CLoot loot;
    auto container = [](uint8_t containerFlags) {
        Bytes record = Record({.flags = GADGET_FLAG_USABLE | GADGET_FLAG_NAME_SHOWN});
        record.push_back(containerFlags);
        Put(&record, 0, 4);
        return record;
    };
    scope.Gadget(1, GADGET_TYPE_CONTAINER, container(3));  // looted already: no registration
    EXPECT_TRUE(loot.observers.empty());
    CStaticAgent* agent = scope.Gadget(2, GADGET_TYPE_CONTAINER, container(2));
    // Container flags of 2 have the loot bit without the looted bit, and only then is there an end
    // of looting to wait for.
    ASSERT_EQ(1u, loot.observers.size());
    IGadget* g = scope.Get(2);
    EXPECT_TRUE(g->AsContainer()->IsLootBacked());
    EXPECT_EQ(nullptr, g->AsContainer()->GetKeyItemDef());
    EXPECT_TRUE(g->IsUsable());
    EXPECT_TRUE(g->CanInteract());

    // Every container that waits hears of every looting, so it must compare the agent and stay
    // registered when the looting was another's.
    loot.agentId = 99;
    loot.EndLooting();  // another agent's looting
    EXPECT_EQ(1u, loot.observers.size());
    loot.agentId = 2;
    loot.EndLooting();
    // Its own looting has ended. There is nothing more to wait for, so it unregisters without
    // waiting for its destruction.
    EXPECT_TRUE(loot.observers.empty());
    EXPECT_FALSE(g->CanInteract());  // looted: the lootable must say it holds loot
    loot.lootable = true;
    EXPECT_TRUE(g->CanInteract());

    // A container without loot behind it is usable while its lootable can be looted.
    scope.Gadget(3, GADGET_TYPE_CONTAINER, container(0));
    IGadget* plain = scope.Get(3);
    // Moves the lootable to container 3, and lootable is still true from above: this container has
    // no loot bit and depends on that answer.
    loot.agentId = 3;
    EXPECT_TRUE(plain->IsUsable());
    EXPECT_TRUE(plain->IsNameShown());
    loot.beingLooted = true;
    // Once its loot is being taken the plain container stops being usable, and its name goes with
    // that.
    EXPECT_FALSE(plain->IsUsable());
    EXPECT_FALSE(plain->IsNameShown());
    // Container 2 had let go already; its end must neither fail over that nor leave an observer
    // behind.
    agent->DestroyNow();
    EXPECT_TRUE(loot.observers.empty());
}

TEST(GadgetKinds, ASpentShrineAndAnUnusableContainerHideTheirNames) {
    CScope scope;
    CLoot loot;
    const uint32_t shown = GADGET_FLAG_NAME_SHOWN | GADGET_FLAG_HEALTH_SHOWN;
    CStaticAgent* shrine = scope.Gadget(1, GADGET_TYPE_RES_SHRINE, Record({.flags = shown}));
    IGadget* g = scope.Get(1);
    EXPECT_TRUE(g->IsNameShown());
    EXPECT_TRUE(g->IsHealthShown());
    // Changing the agent is enough: the gadget asks for the sequence each time it is questioned
    // and keeps no copy of it.
    shrine->sequence = GADGET_SEQUENCE_NODE_SPENT;
    EXPECT_FALSE(g->IsNameShown());
    EXPECT_FALSE(g->IsHealthShown());

    // A container that cannot be used shows its name only with its health.
    auto container = [](uint32_t flags) {
        Bytes record = Record({.flags = flags});
        record.push_back(0);
        Put(&record, 0, 4);
        return record;
    };
    scope.Gadget(2, GADGET_TYPE_CONTAINER, container(shown));
    scope.Gadget(3, GADGET_TYPE_CONTAINER, container(GADGET_FLAG_NAME_SHOWN));
    // Has the health bit without the name bit. With the two gadgets before it this shows that
    // neither bit alone brings up the name, only both together.
    scope.Gadget(4, GADGET_TYPE_CONTAINER, container(GADGET_FLAG_HEALTH_SHOWN));
    EXPECT_FALSE(scope.Get(2)->IsUsable());
    EXPECT_TRUE(scope.Get(2)->IsNameShown());
    EXPECT_FALSE(scope.Get(3)->IsNameShown());
    EXPECT_FALSE(scope.Get(4)->IsNameShown());
}

// The yaw is turned the other way round, so a turret that used it unchanged would face right at
// yaw 0 only.
TEST(GadgetKinds, ATurretFacesTheFullTurnLessItsYaw) {
    CScope scope;
    AgentId id = 1;
    for (float yaw : {0.0f, 1.0f, -2.5f}) {
        NextRotation() = Vec3{0.0f, 0.0f, yaw};
        scope.Gadget(id, GADGET_TYPE_TURRET, KindRecord(GADGET_TYPE_TURRET));
        const Vec3* direction = scope.Get(id)->AsTurret()->GetDirection();
        // 6.2831855 is a full turn rounded to float. Yaw -2.5 gives 8.7832, whose cosine is about
        // -0.801 and sine about 0.598.
        const double angle = 6.2831855 - yaw;
        EXPECT_NEAR(std::cos(angle), direction->x, 1e-5) << yaw;
        EXPECT_NEAR(std::sin(angle), direction->y, 1e-5) << yaw;
        EXPECT_FLOAT_NEAR(0.0f, direction->z);
        ++id;
    }
    NextRotation() = Vec3{};
    EXPECT_NEAR(1.0f, scope.Get(1)->AsTurret()->GetDirection()->x, 1e-6f);
}

TEST(GadgetKinds, AResourceNodeInteractsOnlyWithAControlledCharacterAndNothingBeingLooted) {
    CScope scope;
    CLoot loot;
    CharTest::CContextScope characters;
    // Control needs a character, so the test makes one on an agent of its own, with id 50 away
    // from those of the gadgets.
    CharTest::CFakeAgent self(50, CharTest::MonsterWord(1));
    CharClient::CCharacter* character = characters->CharacterCreate(&self);
    character->Finalize();
    struct Case {
        uint8_t gatherType;
        bool looting, controlled, interacts;
    };
    // Gather type 3 ignores both conditions. Type 0 fails with looting under way, passes with a
    // character and none, and fails without a character; the last case lacks both with type 1.
    const Case cases[] = {
        {3, true, false, true},   {3, false, false, true}, {0, true, true, false},
        {0, false, true, true},   {0, false, false, false}, {1, true, false, false},
    };
    AgentId id = 1;
    for (const Case& c : cases) {
        Bytes record = Record({.flags = GADGET_FLAG_USABLE});
        record.push_back(c.gatherType);
        // Node flags 3 have bits 0 and 1 set, so looting and control are all that can still refuse
        // the interaction.
        record.push_back(3);
        scope.Gadget(id, GADGET_TYPE_RESOURCE_NODE, record);
        loot.agentId = 77;  // some other agent's lootable is the one being looted
        loot.beingLooted = c.looting;
        characters->SetControlledCharacter(c.controlled ? character : nullptr);
        EXPECT_EQ(c.interacts, scope.Get(id)->CanInteract())
            << int(c.gatherType) << " " << c.looting << " " << c.controlled;
        ++id;
    }
    // Gives up control before the scope that made the character ends, so that nothing still refers
    // to it while it is torn down.
    characters->SetControlledCharacter(nullptr);
}

// No order is sent here, unlike in the test of the state texts, so the answer can come from the
// record's last byte alone.
TEST(GadgetKinds, SwitchesAndGatesStartInTheStateTheirRecordGives) {
    CScope scope;
    struct Case {
        uint32_t type;
        uint8_t state;
        uint32_t expected;
    };
    // 2 counts as on and 255 as open: only 0 is off or closed. Both texts are given, so the base
    // text 500 must never appear.
    const Case cases[] = {
        {GADGET_TYPE_ON_OFF, 1, 11}, {GADGET_TYPE_ON_OFF, 2, 11}, {GADGET_TYPE_ON_OFF, 0, 12},
        {GADGET_TYPE_LEVER, 1, 11},  {GADGET_TYPE_GATE, 0, 12},   {GADGET_TYPE_GATE, 255, 11},
    };
    AgentId id = 1;
    for (const Case& c : cases) {
        Bytes record = Record({.interactText = 500});
        Put(&record, 11, 4);
        Put(&record, 12, 4);
        record.push_back(c.state);
        scope.Gadget(id, c.type, record);
        EXPECT_EQ(Coded(c.expected), Coded(scope.Get(id)->GetInteractText())) << c.type << " " << int(c.state);
        ++id;
    }
}

// Item definitions of every data id but 7 (0 included: a key of id 0 is
// none all the same).
class CItems final : public Content::IContext {
public:
    CItems() { ContentContextSet(this); }
    ~CItems() override { ContentContextSet(nullptr); }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        // Anything but type 16 finds nothing, so a container that asked with another type would
        // come out without its key.
        if (type != 16 || dataId == 7)
            return nullptr;
        // The entry is made when first asked for, and a std::map keeps its address, so asking
        // again gives the pointer that the key test compares.
        return &m_defs[dataId];
    }

private:
    std::map<uint32_t, Content::IContentDef> m_defs;
};

TEST(GadgetKinds, AContainerKnowsItsKeyAndIsUsableOnlyWhenItsLootCanBeTakenNow) {
    CScope scope;
    CLoot loot;
    CItems items;
    auto container = [](uint32_t flags, uint8_t containerFlags, uint32_t key) {
        Bytes record = Record({.flags = flags});
        record.push_back(containerFlags);
        Put(&record, key, 4);
        return record;
    };
    scope.Gadget(1, GADGET_TYPE_CONTAINER, container(GADGET_FLAG_USABLE, 0, 120));
    scope.Gadget(2, GADGET_TYPE_CONTAINER, container(GADGET_FLAG_USABLE, 0, 0));
    scope.Gadget(3, GADGET_TYPE_CONTAINER, container(GADGET_FLAG_USABLE, 0, 7));
    EXPECT_EQ(items.FindByDataId(16, 120), scope.Get(1)->AsContainer()->GetKeyItemDef());
    // The content would answer for id 0, so null here shows that the container does not take 0 for
    // a key.
    EXPECT_EQ(nullptr, scope.Get(2)->AsContainer()->GetKeyItemDef());
    // 7 is a real key id that the content does not know. The container is made all the same and
    // answers that it has no key.
    EXPECT_EQ(nullptr, scope.Get(3)->AsContainer()->GetKeyItemDef());

    // Loot behind it makes it usable whatever its lootable says, but never
    // without the usable flag.
    scope.Gadget(4, GADGET_TYPE_CONTAINER, container(GADGET_FLAG_USABLE, 2, 0));
    scope.Gadget(5, GADGET_TYPE_CONTAINER, container(0, 2, 0));
    EXPECT_TRUE(scope.Get(4)->IsUsable());
    // Loot alone is not enough: without GADGET_FLAG_USABLE the container stays unusable.
    EXPECT_FALSE(scope.Get(5)->IsUsable());
    // Flag 1 alone is looted, not loot-backed.
    scope.Gadget(6, GADGET_TYPE_CONTAINER, container(GADGET_FLAG_USABLE, 1, 0));
    EXPECT_TRUE(scope.Get(4)->AsContainer()->IsLootBacked());
    EXPECT_FALSE(scope.Get(6)->AsContainer()->IsLootBacked());
    EXPECT_EQ(2u, loot.observers.size());  // 4 and 5 wait for their looting

    IGadget* plain = scope.Get(1);
    struct Case {
        AgentId lootableAgent;
        bool lootable, takeAll, otherLooted, usable;
    };
    // The first case meets all conditions and each of the others breaks one: another agent's
    // lootable, nothing to loot, take-all already requested, or another lootable being looted.
    const Case cases[] = {
        {1, true, false, false, true},  {9, true, false, false, false}, {1, false, false, false, false},
        {1, true, true, false, false},  {1, true, false, true, false},
    };
    for (const Case& c : cases) {
        loot.agentId = c.lootableAgent;
        loot.lootable = c.lootable;
        loot.takeAll = c.takeAll;
        loot.otherBeingLooted = c.otherLooted;
        EXPECT_EQ(c.usable, plain->IsUsable()) << c.lootableAgent << c.lootable << c.takeAll << c.otherLooted;
    }
}

TEST(GadgetKinds, ACapturePointActsOnItsRadiusOrdersOfTheirSizeAfterTheBase) {
    CScope scope;
    CErrorLog errors;
    CStaticAgent* agent = scope.Gadget(1, GADGET_TYPE_CAPTURE_POINT, KindRecord(GADGET_TYPE_CAPTURE_POINT));
    IGadget* g = scope.Get(1);
    CGadgetLog log(g);
    // Each order and what observers hear of it; they read the new colour
    // when told. A wrong size is dropped with its line.
    const struct {
        Bytes order;
        std::vector<std::string> heard;
        uint32_t color;
        bool dropped;
    } cases[] = {
        {{}, {}, 0, false},
        {{AGENT_ORDER_CAPTURE_POINT_RADIUS_HIDE}, {"hide"}, 0, false},
        {{AGENT_ORDER_CAPTURE_POINT_RADIUS_HIDE, 0}, {}, 0, true},
        {OrderByte(AGENT_ORDER_CAPTURE_POINT_RADIUS_SHOW, 3), {"show 3 3"}, 3, false},
        {OrderByte(AGENT_ORDER_CAPTURE_POINT_RADIUS_UPDATE, 5), {"update 5 5"}, 5, false},
        {{AGENT_ORDER_CAPTURE_POINT_RADIUS_SHOW}, {}, 5, true},
        {{AGENT_ORDER_CAPTURE_POINT_RADIUS_UPDATE}, {}, 5, true},
        {{AGENT_ORDER_ANIM_LOOP_BREAK}, {"loop break"}, 5, false},  // the base's own
    };
    for (const auto& c : cases) {
        log.events.clear();
        // The log lives through all the cases, so a new line shows only as a difference between
        // the counts before and after.
        const size_t before = errors.Count("m_dataBytes == sizeof(T)", LOG_ERROR);
        agent->Order(c.order);
        EXPECT_EQ(c.heard, log.events) << c.order.size();
        // After a refused order the colour must still be the last good one: the two short orders
        // leave it at 5.
        EXPECT_EQ(c.color, g->AsCapturePoint()->GetTeamColor()) << c.order.size();
        // The empty order is not counted as dropped: it is ignored without a line, and only a
        // known order of a wrong size gets one.
        EXPECT_EQ(c.dropped, errors.Count("m_dataBytes == sizeof(T)", LOG_ERROR) > before) << c.order.size();
    }
}

// A capture point's order, an empty one and a short one must all leave the boss without a
// substate.
TEST(GadgetKinds, APropBossTakesItsSubstateOnlyFromItsOwnTwoByteOrder) {
    CScope scope;
    CErrorLog errors;
    CStaticAgent* agent = scope.Gadget(1, GADGET_TYPE_PROP_BOSS, Record());
    IGadget* g = scope.Get(1);
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    // Sent before any order and not in steps of one, so numbers 2 and 4 cannot be mistaken for
    // positions 0 and 1.
    conn.Feed(Wire(GADGET_MSG_PROP_BOSS_SUBSTATE, {U32(1), U8(2)}));
    conn.Feed(Wire(GADGET_MSG_PROP_BOSS_SUBSTATE, {U32(1), U8(4)}));
    // What the observers find current when told.
    struct CReader final : IGadgetNotify {
        void OnPropBossSubstateChanged(IGadget* boss) override {
            const PropBossSubstate* current = boss->AsPropBoss()->GetCurrentSubstate();
            // -1 marks a notification without a current substate, which would mean observers were
            // told too early.
            seen.push_back(current ? static_cast<int>(current->substateIndex) : -1);
        }
        std::vector<int> seen;
    } reader;
    g->AddNotify(&reader);
    agent->Order({});
    agent->Order(OrderByte(AGENT_ORDER_CAPTURE_POINT_RADIUS_SHOW, 2));  // another kind's order
    agent->Order({AGENT_ORDER_PROP_BOSS_SET_SUBSTATE});                 // a byte short
    // Two substates are known by now, but none is current, because the messages only describe
    // them.
    EXPECT_EQ(nullptr, g->AsPropBoss()->GetCurrentSubstate());
    agent->Order(OrderByte(AGENT_ORDER_PROP_BOSS_SET_SUBSTATE, 4));
    agent->Order(OrderByte(AGENT_ORDER_PROP_BOSS_SET_SUBSTATE, 2));
    EXPECT_EQ(reader.seen, (std::vector<int>{4, 2}));
    // Only the order that was a byte short is an error; the empty one and another kind's order
    // pass without a line.
    EXPECT_EQ(1u, errors.Count("m_dataBytes == sizeof(T)", LOG_ERROR));
    g->RemoveNotify(&reader);
}

TEST(GadgetKinds, ObserversOfACapturePointFindItsNewRegionWhenTold) {
    CScope scope;
    scope.Gadget(1, GADGET_TYPE_CAPTURE_POINT, KindRecord(GADGET_TYPE_CAPTURE_POINT));
    IGadget* g = scope.Get(1);
    struct CRegionReader final : IGadgetNotify {
        void OnCapturePointRegionChanged(IGadget* point) override {
            IGadgetCapturePoint* capture = point->AsCapturePoint();
            Vec2 range{};
            // The cylinder is asked first, so one that survived a polygon message would be logged
            // in its place and fail the comparison.
            if (IGadgetCapturePointCylinder* cylinder = capture->AsCylinder()) {
                cylinder->GetHeightRange(range);
                seen.push_back("cylinder " + std::to_string(static_cast<int>(cylinder->GetRadius())) + " " +
                               std::to_string(static_cast<int>(range.x)) + ".." +
                               std::to_string(static_cast<int>(range.y)));
            } else if (IGadgetCapturePointPoly* poly = capture->AsPoly()) {
                poly->GetHeightRange(range);
                seen.push_back("polygon " + std::to_string(poly->GetPointCount()) + " " +
                               std::to_string(static_cast<int>(range.x)) + ".." +
                               std::to_string(static_cast<int>(range.y)));
            }
        }
        std::vector<std::string> seen;
    } reader;
    g->AddNotify(&reader);
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    conn.Feed(Wire(GADGET_MSG_CYLINDER, {U32(1), F32(50), F32(10), F32(30)}));
    // Brings no notification: the point waits until the polygon message below says which gadget it
    // is for.
    conn.Feed(Wire(GADGET_MSG_POLYGON_POINT, {F32(1), F32(2)}));
    conn.Feed(Wire(GADGET_MSG_POLYGON, {U32(1), U8(0), F32(-5), F32(40)}));
    // A second cylinder after the polygon shows that the shape can change back and that the new
    // heights replace the old.
    conn.Feed(Wire(GADGET_MSG_CYLINDER, {U32(1), F32(60), F32(20), F32(35)}));
    // Three entries for four messages, and each shows the new shape with its own heights, so the
    // region is in place before observers hear of it.
    EXPECT_EQ(reader.seen, (std::vector<std::string>{"cylinder 50 10..30", "polygon 1 -5..40", "cylinder 60 20..35"}));
    g->RemoveNotify(&reader);
}

}  // namespace
