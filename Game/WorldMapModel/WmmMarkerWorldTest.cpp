/*
 * Exercises the adaptor that feeds the world map from the game's marker, character, event,
 * objective and gadget contexts. A test puts data into one of those contexts, reads it back by id
 * through the world, and in the marker tests also asks the map context whether it built an object
 * for that id. Map objects are checked while the map context is open, so it is reopened after a
 * change that the marker filter depends on. The gadget tests install their context first, then
 * construct a world of their own and destroy it before the context, except where a context gone
 * early is the point.
 */
#include "Game/Char/CharTestSupport.h"
#include "Game/DynEvent/EventClientTestSupport.h"
#include "Game/Gadget/GadgetStub.h"
#include "Game/Marker/MarkerTestSupport.h"
#include "Game/Marker/MkrCliFilter.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Objective/ObjectiveClient.h"
#include "Game/WorldMapModel/WmmCharWorld.h"
#include "Game/WorldMapModel/WmmTestSupport.h"
#include "Services/File3/FileArchive.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

namespace {

using namespace WmmTest;

// The character world over the thread's marker context.
class MarkerWorldTest : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so the world is complete when its address is
    // published.
    MarkerWorldTest() { WmmWorldSet(&world); }
    // The map context is closed and its pending work cancelled while the world is still set and
    // alive. The pointer is cleared last, before the members are destroyed.
    ~MarkerWorldTest() override {
        context->Close();
        context->CancelAll();
        WmmWorldSet(nullptr);
    }
    // Width and height differ, so a swap of the two dimensions would show up in the facts.
    Content::CMarkerDef& Def(const wchar* icon) {
        Content::CMarkerDef& def = content.Add(11);
        def.m_FileIcon = {icon, 0};
        def.m_DimsTexture[0] = 48;
        def.m_DimsTexture[1] = 24;
        return def;
    }

    // Declaration order matters here: members are built from top to bottom and destroyed in
    // reverse. The world comes last because it takes the characters and the map context, and so it
    // is gone before the contexts it reads.
    AgentTest::CWorldScope agents;
    CGraphics graphics;
    CharTest::CHost host;
    CharTest::CContextScope characters;
    MarkerTest::CContent content;
    MarkerTest::CScope markers;
    CContext* context = WmmContext();
    CCharWorld world{characters.Get(), context};
};

TEST_F(MarkerWorldTest, MarkersReachTheModelWithTheirIconFileAndLeaveIt) {
    wchar path[FILE_ID_PATH_CHARS];
    // The path is generated from a file id, so the same id must come back in the facts: 0x12345
    // in, 0x12345 out.
    ASSERT_TRUE(FileMakeIdPath(0x12345, path));
    const Content::CMarkerDef& def = Def(path);
    // The context is open before the marker is added, so the marker has to arrive as a change to a
    // running map. The filter test takes the other route and adds its markers before opening.
    context->Open();
    const float position[3] = {100.0f, 200.0f, 5.0f};
    MarkerClient::IMarker* marker = markers.Context()->AddClientMarker(position, &def, 1, 3);
    ASSERT_NE(nullptr, marker);

    std::vector<uint32_t> ids;
    world.EnumMarkers(&ids);
    ASSERT_EQ(1u, ids.size());
    const WorldMapModel::MarkerFacts facts = world.GetMarker(ids[0]);
    EXPECT_TRUE(facts.exists);
    EXPECT_EQ(0x12345u, facts.iconFileId);
    EXPECT_EQ(48u, facts.iconSize[0]);
    EXPECT_EQ(24u, facts.iconSize[1]);
    EXPECT_EQ(marker->GetMarkerType(), facts.kind);
    EXPECT_FLOAT_NEAR(100.0f, facts.position.x);
    EXPECT_FLOAT_NEAR(200.0f, facts.position.y);
    EXPECT_TRUE(context->HasMarker(ids[0]));
    // What the icons read: the marker object behind the id, its client
    // kind, text, direction arrow and where it is hidden.
    EXPECT_EQ(marker, world.GetMarkerObject(ids[0]));
    EXPECT_EQ(marker->GetClientMarkerType(), facts.clientType);
    EXPECT_FALSE(facts.hasText);
    EXPECT_EQ(marker->IsMarkerType0Or1Or10(), facts.offersDirection);
    EXPECT_FALSE(facts.hiddenOnMap);
    EXPECT_FALSE(facts.hiddenOnCompass);
    // This flag hides the marker on the compass but leaves it on the map, so the two facts must
    // not be derived from one another.
    marker->SetFlags(MarkerClient::MARKER_FLAG_HIDE_B);
    marker->SetName(u"Camp");
    // The facts are a snapshot taken by value. The earlier copy does not follow the marker, so a
    // second read is needed to see the new flag and name.
    const WorldMapModel::MarkerFacts hidden = world.GetMarker(ids[0]);
    EXPECT_FALSE(hidden.hiddenOnMap);
    EXPECT_TRUE(hidden.hiddenOnCompass);
    EXPECT_TRUE(hidden.hasText);

    // After removal the old id must be dead by each route: no map object, no facts and no marker
    // pointer.
    markers.Context()->RemoveClientMarker(marker);
    EXPECT_FALSE(context->HasMarker(ids[0]));
    EXPECT_FALSE(world.GetMarker(ids[0]).exists);
    EXPECT_EQ(nullptr, world.GetMarkerObject(ids[0]));
    // The vector still holds the stale id, so an empty result also shows that enumeration replaces
    // the old contents instead of appending to them.
    world.EnumMarkers(&ids);
    EXPECT_TRUE(ids.empty());
}

// A task region's marker belongs to the region, and its object leads back
// to the marker module's marker.
// The marker module's filter decides for the controlled character: a
// definition that excludes its profession, or an instance-only one on an
// instance map the mission has not opened, gives no object; without a
// controlled character nothing is filtered.
TEST_F(MarkerWorldTest, TheFilterKeepsMarkersTheControlledCharacterMustNotSee) {
    MissionTest::CSlot mission;
    Content::CMapDef map = {};
    map.m_header.m_contentType = Content::CMapDef::TYPE;
    // The map's data id is the key under which its type is stored on the next line; the two must
    // match for the map to count as an instance.
    map.m_DataId = 30;
    content.mapTypes[30] = MARKER_MAP_TYPE_INSTANCE;
    mission.m_context.m_mapDef = &map.m_header;
    // One definition per filter case. For a character of profession 3 on an instance map, index 0
    // passes, 1 is excluded by profession, 2 excludes a different profession and passes, and 3 is
    // held back as instance-only.
    const uint32_t flags[] = {0, MarkerProfessionExclusionFlag(3), MarkerProfessionExclusionFlag(1),
                              MARKER_DEF_FLAG_INSTANCE_ONLY};
    wchar icon[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(0x12345, icon));
    for (uint32_t i = 0; i < std::size(flags); ++i) {
        // Ids 20 to 23 give each flag value its own definition, so the loop index ties a marker to
        // its filter case.
        Content::CMarkerDef& def = content.Add(20 + i, u"", flags[i]);
        def.m_FileIcon = {icon, 0};
        const float position[3] = {10.0f * i, 0.0f, 0.0f};
        ASSERT_NE(nullptr, markers.Context()->AddClientMarker(position, &def, 1, 3));
    }
    std::vector<uint32_t> ids;
    world.EnumMarkers(&ids);
    ASSERT_EQ(4u, ids.size());
    std::sort(ids.begin(), ids.end());  // made in this order; the enumeration's order is the table's
    // Reports, in the sorted id order, which markers have an object in the map context at the
    // moment of the call.
    auto shown = [&] {
        std::vector<bool> out;
        for (uint32_t id : ids)
            out.push_back(context->HasMarker(id));
        return out;
    };
    // There is no controlled character yet, so all four markers get objects, including the two
    // that are withheld later.
    context->Open();
    EXPECT_EQ((std::vector<bool>{true, true, true, true}), shown());
    context->Close();

    // The steps build on each other: core stats must exist before the profession can be written
    // through them, and control is taken last, once the character is finalized. From then on the
    // filter has a character to judge by.
    CharTest::CFakeAgent agent(1, CharTest::PlayerWord(1));
    characters->PlayerCreate(1, u"Ann", Guid{1, 0, 0, {}});
    CharClient::CCharacter* me = characters->CharacterCreate(&agent);
    ASSERT_TRUE(me->CreateCoreStats());
    me->GetCoreStats()->SetProfessionValue(3);
    ASSERT_TRUE(me->Finalize());
    characters->PlayerFind(1)->TakeControl(me);
    // Reopening makes the context decide again for the same four markers, now with profession 3 in
    // control.
    context->Open();
    EXPECT_EQ((std::vector<bool>{true, false, true, false}), shown());
    context->Close();
    // The player flags and the map type change together before the next opening. That brings back
    // the instance-only marker, while the profession exclusion at index 1 still holds.
    mission.m_context.m_playerFlags |= 0x10;
    content.mapTypes[30] = 5;
    context->Open();
    EXPECT_EQ((std::vector<bool>{true, false, true, true}), shown());
    context->Close();
}

// Before the server has named the map, a marker is shown as it is.
TEST_F(MarkerWorldTest, WithoutAMapTheFilterKeepsNothingBack) {
    // The mission is present but, unlike in the test above, no map definition is assigned to it.
    MissionTest::CSlot mission;
    // The definition excludes profession 3, which the character below has. With a known map this
    // marker would be held back, so the result depends on the map being absent.
    Content::CMarkerDef& def = content.Add(20, u"", MarkerProfessionExclusionFlag(3));
    const float position[3] = {0.0f, 0.0f, 0.0f};
    ASSERT_NE(nullptr, markers.Context()->AddClientMarker(position, &def, 1, 3));
    std::vector<uint32_t> ids;
    world.EnumMarkers(&ids);
    ASSERT_EQ(1u, ids.size());
    CharTest::CFakeAgent agent(1, CharTest::PlayerWord(1));
    characters->PlayerCreate(1, u"Ann", Guid{1, 0, 0, {}});
    CharClient::CCharacter* me = characters->CharacterCreate(&agent);
    ASSERT_TRUE(me->CreateCoreStats());
    me->GetCoreStats()->SetProfessionValue(3);
    ASSERT_TRUE(me->Finalize());
    characters->PlayerFind(1)->TakeControl(me);
    // Log capture starts right before the call under test, so lines logged during setup are not
    // counted.
    TestSupport::CLogLines log;
    // The marker passes, but the missing map is not silent: exactly one error line is expected.
    EXPECT_FALSE(world.IsMarkerFiltered(ids[0], 0));
    EXPECT_EQ(1u, log.Count("World map", LOG_ERROR));
}

TEST_F(MarkerWorldTest, ATaskRegionsMarkersAreOwnedByTheRegion) {
    wchar path[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(0x12345, path));
    // The message below refers to definition 100, so its content has to exist before the message
    // is fed.
    content.Add(100).m_FileIcon = {path, 0};
    context->Open();
    MsgTest::CConn conn{MSG_PROTOCOL_GAME};
    // This marker comes in as a server message instead of through AddClientMarker. Region 55 and
    // sub-region 9 travel in the message and are checked on the resulting marker.
    ASSERT_TRUE(conn.Feed(MarkerTest::PositionMarkerAdd(11, 100, MarkerCommon::MARKER_TYPE_TASK_REGION, 5.0f, 55, 9)
                              .bytes)
                    .IsSuccess());
    std::vector<WorldMapModel::IWorldMapMarker*> owned;
    // The owner key is the task region's id, not the marker's.
    context->GetMarkersByOwner(55, &owned);
    ASSERT_EQ(1u, owned.size());
    MarkerClient::IMarker* marker = owned[0]->GetClientMarker();
    ASSERT_NE(nullptr, marker);
    EXPECT_EQ(55u, marker->GetTaskRegionId());
    EXPECT_EQ(9u, marker->GetSubRegionId());
    // Emptied first, so that the next check speaks for the second query alone. Owner 0 must not
    // pick up a marker that belongs to a region.
    owned.clear();
    context->GetMarkersByOwner(0, &owned);
    EXPECT_TRUE(owned.empty());
}

TEST_F(MarkerWorldTest, AnIconThatNamesNoFileGivesNoIcon) {
    // An ordinary file name carries no file id, so the icon id comes out as 0.
    const Content::CMarkerDef& def = Def(u"icon.png");
    context->Open();
    const float position[3] = {0.0f, 0.0f, 0.0f};
    ASSERT_NE(nullptr, markers.Context()->AddClientMarker(position, &def, 1, 3));
    std::vector<uint32_t> ids;
    world.EnumMarkers(&ids);
    // The marker is still known to the world; what is missing is the map object, because there is
    // no icon to draw.
    ASSERT_EQ(1u, ids.size());
    EXPECT_EQ(0u, world.GetMarker(ids[0]).iconFileId);
    EXPECT_FALSE(context->HasMarker(ids[0]));
}

}  // namespace

namespace {

// An event's event-status objectives name the events linked to it, in the
// order of its objectives and their entries.
TEST_F(MarkerWorldTest, AnEventsStatusObjectivesNameItsLinkedEvents) {
    EventTest::CContext events;
    ObjectiveClient::CContext objectives;
    // Scope guard for the global objective context. Its destructor also runs when an ASSERT leaves
    // the test early, and since it is declared after the objectives, the global pointer is cleared
    // before they are destroyed.
    struct CInstalled {
        explicit CInstalled(ObjectiveClient::IContext* context) { ObjectiveClientContextSet(context); }
        ~CInstalled() { ObjectiveClientContextSet(nullptr); }
    } installed{&objectives};
    // Objective 31 names events 8 and 9, and objective 32 names event 12.
    for (const auto& [id, keys] : {std::pair<uint32_t, std::vector<uint32_t>>{31, {8, 9}}, {32, {12}}}) {
        auto* status = MEM_NEW(MEM_ARENA_DEFAULT, 0, ObjectiveClient::CObjectiveEventStatus)(id, 0, u"");
        for (uint32_t key : keys)
            ASSERT_TRUE(status->SetEntry(key, 1));
        ASSERT_TRUE(status->Finalize());
        ASSERT_TRUE(objectives.Register(status));
    }
    // The event lists 32 before 31, so the expected 12, 8, 9 can only come from following the
    // event's own order and not from sorting by id. The unknown 99 is skipped without ending the
    // walk.
    events.Add(7).objectives = {32, 99, 31};  // 99 is no objective
    events.Add(8);
    // Starts with a leftover entry, to show that the call replaces the contents.
    std::vector<uint32_t> linked = {1};
    world.EnumLinkedEvents(7, &linked);
    EXPECT_EQ((std::vector<uint32_t>{12, 8, 9}), linked);
    // Event 8 exists without objectives and event 5 does not exist; both must leave the list empty
    // and not keep the previous result.
    world.EnumLinkedEvents(8, &linked);
    EXPECT_TRUE(linked.empty());
    world.EnumLinkedEvents(5, &linked);
    EXPECT_TRUE(linked.empty());
}

TEST_F(MarkerWorldTest, EventStatesComeFromTheEventContext) {
    EventTest::CContext events;
    // Constructed after the event context, so that it can register as a listener there. The map
    // context is null because event queries do not need it.
    WorldMapModel::CCharWorld eventWorld{characters.Get(), nullptr};
    events.Add(7).state = EventClient::EVENT_STATE_ACTIVE;
    events.Add(8).state = 1;
    const struct {
        uint32_t id;
        bool known, active;
        uint32_t state;
    } cases[] = {{7, true, true, EventClient::EVENT_STATE_ACTIVE}, {8, true, false, 1}, {9, false, false, 0}};
    for (const auto& c : cases) {
        // Reset for each case, so the unknown event 9 is seen to end with state 0 and not with the
        // value of the case before.
        uint32_t state = 0;
        EXPECT_EQ(c.known, eventWorld.GetEventState(c.id, &state)) << c.id;
        EXPECT_EQ(c.state, state) << c.id;
        EXPECT_EQ(c.active, eventWorld.IsEventActive(c.id)) << c.id;
    }
    // The world must be registered exactly once. The cast yields the address of the listener base,
    // which is the pointer the context holds and may differ from the address of the whole object.
    EXPECT_EQ(1u, std::count(events.listeners.begin(), events.listeners.end(),
                             static_cast<EventClient::IEventBroadcastNotify*>(&eventWorld)));
}

}  // namespace

namespace {

// A gadget with fixed type, position and gather type, whose one changeable property is whether it
// can be interacted with.
class CNode final : public GadgetTest::CGadgetStub, public GadgetClient::IGadgetResourceNode {
public:
    bool CanInteract() override { return interactive; }
    uint32_t GetType() const override { return WorldMapModel::WMM_GADGET_TYPE_RESOURCE_NODE; }
    // Fills the caller's vector and returns that same reference, so the result is usable either
    // way.
    Vec3& GetPosition(Vec3& out) const override {
        out = {3.0f, 4.0f, 5.0f};
        return out;
    }
    // The object is both the gadget and its resource node, so the conversion is just another view
    // of itself.
    GadgetClient::IGadgetResourceNode* AsResourceNode() override { return this; }
    uint32_t GetGatherType() const override { return 2; }
    bool IsNodeFlag3Set() const override { return false; }
    void SetNodeFlag1(bool) override {}

    bool interactive = true;
};

TEST_F(MarkerWorldTest, GadgetFactsComeFromTheGadgetContext) {
    GadgetTest::CContextStub gadgets;
    CNode node;
    gadgets.Set(40, &node);
    // Installed before the inner scope and removed after it, so the world is constructed and
    // destroyed while the gadget context is in place.
    GadgetClientContextSet(&gadgets);
    {
        WorldMapModel::CCharWorld gadgetWorld{characters.Get(), nullptr};
        WorldMapModel::GadgetFacts facts = gadgetWorld.GetGadget(40);
        EXPECT_TRUE(facts.exists);
        EXPECT_EQ(WorldMapModel::WMM_GADGET_TYPE_RESOURCE_NODE, facts.type);
        EXPECT_EQ(2u, facts.gatherType);
        EXPECT_TRUE(facts.active);
        EXPECT_FLOAT_NEAR(4.0f, facts.position.y);
        // The next read asks the gadget again, so the active fact follows the interactive switch
        // without a change report.
        node.interactive = false;
        EXPECT_FALSE(gadgetWorld.GetGadget(40).active);
        // An id with no gadget, 0 included, gives facts that say it does not exist.
        EXPECT_FALSE(gadgetWorld.GetGadget(41).exists);
        EXPECT_FALSE(gadgetWorld.GetGadget(0).exists);
    }
    GadgetClientContextSet(nullptr);
}

}  // namespace

namespace {

// The gadget context goes before the adaptor: the adaptor neither asks nor
// leaves it afterwards.
TEST_F(MarkerWorldTest, AContextGoneBeforeTheAdaptorIsNotCalled) {
    void* made = GadgetClientContextCreate();
    // A reference to the slot itself, so the assignments below, including the final restore,
    // change the real property context.
    void*& slot = PropContextGet()->slot[PROP_SLOT_GADGET_CLIENT];
    void* previous = slot;
    slot = made;
    // Held by pointer so that the adaptor can be destroyed at a chosen moment, after the context
    // is already gone.
    auto gadgetWorld = std::make_unique<WorldMapModel::CCharWorld>(characters.Get(), nullptr);
    GadgetClientContextDestroy(made);
    EXPECT_EQ(nullptr, GadgetClientContext());
    EXPECT_FALSE(gadgetWorld->GetGadget(40).exists);
    gadgetWorld.reset();  // no call into the destroyed context
    slot = previous;
}

}  // namespace

namespace {

// The marker context's reset frees its markers without telling anyone.
TEST_F(MarkerWorldTest, MarkersFreedByAResetAreNoLongerRead) {
    wchar path[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(0x12345, path));
    const Content::CMarkerDef& def = Def(path);
    const float position[3] = {1.0f, 2.0f, 3.0f};
    ASSERT_NE(nullptr, markers.Context()->AddClientMarker(position, &def, 1, 3));
    std::vector<uint32_t> ids;
    world.EnumMarkers(&ids);
    ASSERT_EQ(1u, ids.size());
    // The map context is not opened in this test, so what is checked is the world's own lookup: an
    // id from before the reset must resolve to nothing and must not lead to a freed marker.
    markers.Context()->Reset();
    EXPECT_FALSE(world.GetMarker(ids[0]).exists);
    world.EnumMarkers(&ids);
    EXPECT_TRUE(ids.empty());
}

}  // namespace

namespace {

// A resource node with an agent that keeps the observer it is given.
class CFollowedNode final : public GadgetTest::CGadgetStub, public GadgetClient::IGadgetResourceNode {
public:
    bool CanInteract() override { return interactive; }
    Agent::IAgent* GetAgent() const override { return const_cast<CharTest::CFakeAgent*>(&agent); }
    uint32_t GetType() const override { return WorldMapModel::WMM_GADGET_TYPE_RESOURCE_NODE; }
    GadgetClient::IGadgetResourceNode* AsResourceNode() override { return this; }
    uint32_t GetGatherType() const override { return 2; }
    bool IsNodeFlag3Set() const override { return false; }
    void SetNodeFlag1(bool) override {}
    // Keeps duplicates on purpose of counting: a world that registered twice would show up as a
    // size of 2.
    void AddNotify(GadgetClient::IGadgetNotify* notify) override { observers.push_back(notify); }
    void RemoveNotify(GadgetClient::IGadgetNotify* notify) override { std::erase(observers, notify); }

    CharTest::CFakeAgent agent{40, 0, AGENT_CATEGORY_STATIC};
    std::vector<GadgetClient::IGadgetNotify*> observers;
    bool interactive = true;
};

// A context that hands out its one gadget when enumerated, too.
class CListingGadgets final : public GadgetTest::CContextStub {
public:
    // The first call, with index 0, returns gadget 40 and moves the index to 1; the next call
    // returns null, which ends the enumeration.
    GadgetClient::IGadget* GetNextGadget(uint32_t& index) override { return index++ == 0 ? GetGadget(40) : nullptr; }
};

// The gadget's own change reports (its active state) reach the resource
// node's object, for a gadget there when the world is made and for one
// made later; the world lets the gadget go when it goes.
TEST_F(MarkerWorldTest, AResourceNodesGadgetReportsItsChangesToItsObject) {
    CListingGadgets gadgets;
    CFollowedNode node;
    gadgets.Set(40, &node);
    GadgetClientContextSet(&gadgets);
    {
        CCharWorld gadgetWorld{characters.Get(), context};
        // The map context reads through the current world, so the fixture's world is swapped out
        // before opening.
        WmmWorldSet(&gadgetWorld);
        // Gadget 40 was there before the world, so this observer comes from the enumeration during
        // construction.
        ASSERT_EQ(1u, node.observers.size());
        context->Open();
        CWorldMapResourceNode* object = context->FindResourceNodeModel(40);
        ASSERT_NE(nullptr, object);
        CRenderer renderer;
        // A renderer must be attached before Show, which looks up the renderer's entry.
        object->AddRenderer(&renderer, 2, 0.0f);
        CIGrModel* icon = object->Show(&renderer);
        ASSERT_NE(nullptr, icon);
        EXPECT_TRUE(graphics.Get(icon).enabled);

        // The switch alone changes nothing on the map; the icon follows once the observer is told,
        // which is why each flip is paired with a report.
        node.interactive = false;
        node.observers[0]->OnGadgetUpdated(&node);
        EXPECT_FALSE(graphics.Get(icon).enabled);
        node.interactive = true;
        node.observers[0]->OnGadgetUpdated(&node);
        EXPECT_TRUE(graphics.Get(icon).enabled);
        // Detached before the node is concealed, since the object pointer must not be used after
        // the context has dropped that object.
        object->Hide(&renderer);
        object->RemoveRenderer(&renderer);

        // A node hidden from the player leaves the map until it shows again.
        gadgetWorld.OnGadgetConcealed(&node);
        EXPECT_EQ(nullptr, context->FindResourceNodeModel(40));
        gadgetWorld.OnGadgetRevealed(&node);
        EXPECT_NE(nullptr, context->FindResourceNodeModel(40));

        gadgetWorld.OnGadgetDeleted(&node);
        EXPECT_TRUE(node.observers.empty());
        // Announced twice on purpose: the world must recognise a gadget it already follows,
        // leaving one observer.
        gadgetWorld.OnGadgetCreated(&node);
        gadgetWorld.OnGadgetCreated(&node);  // followed once
        EXPECT_EQ(1u, node.observers.size());
        // The context is closed and the fixture's world put back before the brace destroys the
        // local world, so nothing is left pointing at it.
        context->Close();
        WmmWorldSet(&world);
    }
    // The world's destructor has to take its observer back from a gadget that is still alive.
    EXPECT_TRUE(node.observers.empty());
    GadgetClientContextSet(nullptr);
}

}  // namespace
