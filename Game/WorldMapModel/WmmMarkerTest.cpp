/*
 * Checks markers, resource nodes and party members against a test world whose facts each test
 * edits directly. Editing a fact sends no report, so where an object keeps state derived from it,
 * the test calls the matching report on the context or the object, or lets time pass, before it
 * checks the result. Tests of which objects exist go through the context's Open and its reports;
 * tests of a marker's look build the marker themselves and attach it to the renderer by hand.
 * Results are read back from the notifier's event strings, the renderer's scene, which maps a
 * model to its layer, and the graphics records of the icons.
 */
#include "Game/WorldMapModel/WmmMarker.h"
#include "Game/WorldMapModel/WmmTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace WmmTest;

class MarkerTest : public ::testing::Test {
protected:
    // The notifier joins before a test calls Open, so tests that compare its event list clear it
    // first. Character 1 is the controlled one and stands at height 0, which the arrow tests build
    // on: z -150 counts as above it and z 150 as below.
    MarkerTest() {
        s.context->AddNotify(&s.notify);
        s.world.Add(1, {0, 0, 0}).facts.isControlled = true;
    }
    uint32_t Count(uint32_t type) { return static_cast<uint32_t>(s.context->Models(type).size()); }
    // Keeps the order of the context's list, so a test can check where a new marker is inserted
    // and that a removal leaves the others in order.
    std::vector<uint32_t> MarkerIds() {
        std::vector<uint32_t> ids;
        for (IWorldMapModel* model : s.context->Models(WORLD_MAP_MODEL_TYPE_MARKER))
            ids.push_back(model->GetMarker()->GetMarkerId());
        return ids;
    }
    // Hide comes first, so the model and its arrow leave the scene while the renderer is still
    // attached; RemoveRenderer then drops what the model holds for that renderer.
    void Detach(CWorldMapModel* model, CRenderer* r) {
        model->Hide(r);
        model->RemoveRenderer(r);
    }

    // Members are destroyed in reverse order, the renderer before the scope. Models that a test
    // keeps in local variables are gone before both.
    CScope s;
    CRenderer renderer;
};

// Counts the reports of a marker. The interface's destructor is protected, so a marker cannot
// delete its observer through that pointer; the observer belongs to the test.
class CMarkerObserver final : public IWorldMapMarkerNotify {
public:
    void OnMarkerChanged(IWorldMapMarker*) override { ++changed; }
    void OnMarkerDestroyed(IWorldMapMarker*) override { ++destroyed; }
    int changed = 0, destroyed = 0;
};

// Each of markers 2 to 5 breaks one condition: a known and active event, the disciplines, not
// being hidden, and having an icon file. Markers 1, 6 and 7 pass, which gives the count of 3.
TEST_F(MarkerTest, MarkerRuleDecidesWhichMarkersGetObjects) {
    s.world.AddMarker(1);
    s.world.AddMarker(2).eventId = 40;  // an event the module does not know
    s.world.AddMarker(3);
    s.world.markerDisciplines[3] = 0x4;
    s.world.AddMarker(4).hidden = true;
    s.world.AddMarker(5).iconFileId = 0;
    s.world.AddMarker(6).ownerId = 77;
    s.world.AddMarker(7).ownerId = 77;
    s.context->Open();
    EXPECT_EQ(3u, Count(WORLD_MAP_MODEL_TYPE_MARKER));
    EXPECT_TRUE(s.context->HasMarker(1));
    for (uint32_t id : {2u, 3u, 4u, 5u})
        EXPECT_FALSE(s.context->HasMarker(id)) << id;
    std::vector<IWorldMapMarker*> owned;
    s.context->GetMarkersByOwner(77, &owned);
    ASSERT_EQ(2u, owned.size());
    EXPECT_EQ(6u, owned[0]->GetMarkerId());

    // An added marker that already has an object is not doubled.
    s.notify.events.clear();
    s.context->OnMarkerAdded(1);
    // State 2 is the active one. Marker 2 was refused at Open and now passes, so the two calls
    // give a single event, a plus sign and the marker type 5.
    s.world.eventStates[40] = 2;
    s.context->OnMarkerAdded(2);
    EXPECT_EQ((std::vector<std::string>{"+5"}), s.notify.events);
    EXPECT_TRUE(s.context->RemoveMarkerModel(2));
    // The second removal finds no object and reports that with false.
    EXPECT_FALSE(s.context->RemoveMarkerModel(2));
    // GetNextMarker moves the index on by itself and returns null at the end. Marker 2 is gone
    // again, so 1, 6 and 7 are left.
    uint32_t index = 0;
    uint32_t seen = 0;
    while (s.context->GetNextMarker(&index))
        ++seen;
    EXPECT_EQ(3u, seen);
}

TEST_F(MarkerTest, EventsGiveAndTakeTheirMarkers) {
    s.world.eventStates = {{40, 1}, {41, 1}, {42, 2}};
    // Only event 40 is reported below; 41 and 43 are reached through this link. Event 42 is not
    // linked, so its marker 4 has to stay untouched throughout.
    s.world.linkedEvents[40] = {41, 43};
    s.world.AddMarker(1).eventId = 40;
    s.world.AddMarker(2).eventId = 41;
    s.world.AddMarker(3).eventId = 43;  // an event the module does not know
    s.world.AddMarker(4).eventId = 42;
    s.context->Open();
    EXPECT_EQ(1u, Count(WORLD_MAP_MODEL_TYPE_MARKER));
    // The event turns active; its linked events follow their own state.
    s.world.eventStates[40] = 2;
    s.world.eventStates[41] = 2;
    s.context->OnEventChanged(40);
    EXPECT_TRUE(s.context->HasMarker(1));
    EXPECT_TRUE(s.context->HasMarker(2));
    EXPECT_FALSE(s.context->HasMarker(3));
    // A linked event loses its markers only when known and not active.
    s.world.eventStates[40] = 3;
    // With 41 erased its state is unknown, which is not the same as inactive: marker 2 keeps its
    // object until the state is known to be 1.
    s.world.eventStates.erase(41);
    s.context->OnEventChanged(40);
    EXPECT_FALSE(s.context->HasMarker(1));
    EXPECT_TRUE(s.context->HasMarker(2));
    s.world.eventStates[41] = 1;
    s.context->OnEventChanged(40);
    EXPECT_FALSE(s.context->HasMarker(2));
    EXPECT_TRUE(s.context->HasMarker(4));
}

TEST_F(MarkerTest, CraftingDisciplinesFilterMarkers) {
    for (uint32_t id : {1u, 2u, 3u, 4u})
        s.world.AddMarker(id);
    // A marker needs all the bits of its mask, not just one: marker 4 with 0x3 is refused under
    // 0x1 and under 0x2 and comes only with 0x3. Marker 1 has no mask and passes under each of
    // them.
    s.world.markerDisciplines = {{2, 0x1}, {3, 0x2}, {4, 0x3}};
    s.world.disciplines = 0x1;
    s.context->Open();
    EXPECT_EQ((std::vector<uint32_t>{1, 2}), MarkerIds());
    s.world.AddMarker(5);
    s.context->OnMarkerAdded(5);
    s.world.disciplines = 0x2;
    // The argument is the previous mask; the new one is read from the world, so the world has to
    // be changed before the call.
    s.context->OnActiveDisciplinesChanged(0x1);
    // Marker 2 goes, the rest keep their order; marker 3 comes.
    EXPECT_EQ((std::vector<uint32_t>{1, 5, 3}), MarkerIds());
    s.world.disciplines = 0x3;
    s.context->OnActiveDisciplinesChanged(0x2);
    // Markers that return go to the end of the list: 2 was near the front before and now follows
    // 3.
    EXPECT_EQ((std::vector<uint32_t>{1, 5, 3, 2, 4}), MarkerIds());
}

TEST_F(MarkerTest, MarkerFlagsGiveEdgeFloorsAndZoomOpacities) {
    MarkerFacts& facts = s.world.AddMarker(1);
    facts.floor = 4;
    facts.defFlags = WMM_MARKER_DEF_HIDE_ZOOM0 | WMM_MARKER_DEF_HIDE_ZOOM3 | WMM_MARKER_DEF_NOT_ON_EDGE;
    CWorldMapMarker marker(1);
    EXPECT_FALSE(marker.IsShownOnEdge());
    EXPECT_EQ((std::vector<uint32_t>{4}), marker.Floors());
    // Invisible at levels 0 and 3, fading in and out between them.
    const struct {
        // Between two whole levels the opacity is interpolated: at 0.5 it is halfway from 0 at
        // level 0 to 1 at level 1, and at 2.5 halfway from 1 back to 0.
        float zoom, opacity;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {2.0f, 1.0f}, {2.5f, 0.5f}, {3.0f, 0.0f}};
    // The renderer looks at the marker's own floor, so that the opacities depend on the zoom
    // alone.
    renderer.visibleFloor = renderer.focusFloor = 4;
    for (const auto& c : cases) {
        renderer.zoom = c.zoom;
        EXPECT_NEAR(c.opacity, marker.ComputeOpacity(&renderer), 1e-6f) << c.zoom;
    }
    // The marker's own edge flag wins over the definition; 0x10 shows it on every floor.
    facts.flags = WMM_MARKER_FLAG_ON_EDGE | WMM_MARKER_FLAG_ALL_FLOORS;
    // The edge and floor settings are kept in the marker, so changed flags take effect through
    // this report.
    marker.OnFlagsChanged();
    EXPECT_TRUE(marker.IsShownOnEdge());
    EXPECT_TRUE(marker.IsOnFloor(9));
    facts.flags = 0;
    marker.OnFlagsChanged();
    EXPECT_FALSE(marker.IsOnFloor(9));
    facts.floor = 9;
    // The argument is the floor the marker leaves. The new one, 9, comes from the facts and
    // replaces 4 instead of joining it.
    marker.OnFloorChanged(4);
    EXPECT_EQ((std::vector<uint32_t>{9}), marker.Floors());
    // A definition with bit 25 keeps no floor.
    s.world.AddMarker(2).defFlags = WMM_MARKER_DEF_NO_FLOOR;
    CWorldMapMarker anyFloor(2);
    EXPECT_TRUE(anyFloor.Floors().empty());
}

TEST_F(MarkerTest, EachZoomBitHidesItsOwnLevelAndTheIconScaleFollowsTheKind) {
    // Indexed by zoom level. The flag bits are not in level order, so a table is needed rather
    // than a shift.
    const uint32_t bits[WORLD_MAP_ZOOM_LEVELS] = {WMM_MARKER_DEF_HIDE_ZOOM0, WMM_MARKER_DEF_HIDE_ZOOM1,
                                                  WMM_MARKER_DEF_HIDE_ZOOM2, WMM_MARKER_DEF_HIDE_ZOOM3};
    renderer.visibleFloor = renderer.focusFloor = 4;
    for (uint32_t hidden = 0; hidden < WORLD_MAP_ZOOM_LEVELS; ++hidden) {
        MarkerFacts& facts = s.world.AddMarker(10 + hidden);
        facts.floor = 4;
        facts.defFlags = bits[hidden];
        // Built after the definition flags are set, because no flag report follows that would
        // apply them later.
        CWorldMapMarker marker(10 + hidden);
        for (uint32_t level = 0; level < WORLD_MAP_ZOOM_LEVELS; ++level) {
            renderer.zoom = static_cast<float>(level);
            EXPECT_NEAR(level == hidden ? 0.0f : 1.0f, marker.ComputeOpacity(&renderer), 1e-6f)
                << "bit of level " << hidden << " at level " << level;
        }
    }

    // Kinds 0, 1, 11 and 16 take the renderer's icon scale; their neighbours
    // the default one.
    renderer.iconScale = 3.0f;
    const struct {
        uint32_t kind;
        bool iconScale;
    } kinds[] = {{0, true},  {1, true},  {2, false},  {10, false}, {11, true},
                 {12, false}, {15, false}, {16, true}, {17, false}};
    MarkerFacts& facts = s.world.AddMarker(20);
    CWorldMapMarker marker(20);
    for (const auto& k : kinds) {
        // No report follows the new kind, so GetScale has to read it from the facts on each call.
        facts.kind = k.kind;
        EXPECT_EQ(k.iconScale, std::fabs(marker.GetScale(&renderer) - 3.0f) < 1e-6f) << k.kind;
    }
}

TEST_F(MarkerTest, MarkerDrawsItsIconWithAnArrowThatTurnsWithTheRenderer) {
    MarkerFacts& facts = s.world.AddMarker(1);
    facts.position = {100, 0, -150};  // well above the player
    facts.color = 0xFF112233;
    facts.rotationDegrees = 90.0f;
    facts.kind = 0;
    renderer.iconScale = 2.0f;
    CMarkerObserver observer;
    // Held by pointer so that the marker can be destroyed while the observer still lives and its
    // last report can be counted.
    auto owned = std::make_unique<CWorldMapMarker>(1);
    CWorldMapMarker& marker = *owned;
    marker.AddNotify(&observer);
    // Registering the same observer twice must not double its reports; the counts of 1 below
    // depend on it.
    marker.AddNotify(&observer);
    marker.AddRenderer(&renderer, 6, 0.5f);
    CIGrModel* icon = marker.Show(&renderer);
    ASSERT_TRUE(icon);
    EXPECT_EQ(0x01234567u, s.graphics.Get(icon).fileId);
    // The icon itself stays at 32 units; the renderer's scale of 2 enters only through GetSize,
    // which gives 64 below.
    EXPECT_FLOAT_NEAR(32.0f, s.graphics.Get(icon).width);
    EXPECT_EQ(0xFF112233u, s.graphics.Get(icon).color);
    CWorldMapHeightArrow* arrow = marker.FindArrow(&renderer);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(WMM_ARROW_TARGET_ABOVE, arrow->GetState());
    EXPECT_EQ(7u, renderer.scene.at(arrow));
    EXPECT_EQ(6u, renderer.scene.at(&marker));
    // Kind 0 draws at the icon scale; the rotation is the marker's less the renderer's.
    float size[2];
    marker.GetSize(size, &renderer);
    EXPECT_FLOAT_NEAR(64.0f, size[0]);
    // The facts hold degrees and the renderer radians: 90 degrees are 1.5707963, less the 0.5
    // given to AddRenderer.
    EXPECT_NEAR(1.5707963f - 0.5f, marker.GetRotation(&renderer), 1e-6f);
    marker.SetRendererRotation(&renderer, 1.0f);
    EXPECT_NEAR(1.5707963f - 1.0f, marker.GetRotation(&renderer), 1e-6f);
    marker.SetLayer(&renderer, 10);
    EXPECT_EQ(11u, renderer.scene.at(arrow));

    facts.color = 0xFF445566;
    marker.OnColorChanged();
    EXPECT_EQ(0xFF445566u, s.graphics.Get(icon).color);
    marker.SetHighlighted(true);
    // Setting the value it already has is no change and sends no second report.
    marker.SetHighlighted(true);
    EXPECT_EQ(1, observer.changed);
    EXPECT_TRUE(marker.IsHighlighted());

    marker.Hide(&renderer);
    EXPECT_TRUE(renderer.scene.empty());
    marker.RemoveRenderer(&renderer);
    EXPECT_EQ(nullptr, marker.FindArrow(&renderer));
    EXPECT_EQ(0u, s.graphics.Live());
    owned.reset();
    EXPECT_EQ(1, observer.destroyed);
}

TEST_F(MarkerTest, MarkerWithItsOwnSizeHasNoArrowAndDoesNotTurn) {
    MarkerFacts& facts = s.world.AddMarker(1);
    facts.defFlags = WMM_MARKER_DEF_OWN_SIZE;
    facts.iconSize[0] = 48;
    facts.iconSize[1] = 24;
    // A scale other than 1, so that applying it by mistake would show: the width of 48 would
    // become 144.
    renderer.iconScale = 3.0f;
    CWorldMapMarker marker(1);
    marker.AddRenderer(&renderer, 0, 0.75f);
    CIGrModel* icon = marker.Show(&renderer);
    EXPECT_EQ(nullptr, marker.FindArrow(&renderer));
    EXPECT_FLOAT_NEAR(48.0f, s.graphics.Get(icon).width);
    EXPECT_FLOAT_NEAR(24.0f, s.graphics.Get(icon).height);
    float size[2];
    marker.GetSize(size, &renderer);
    EXPECT_FLOAT_NEAR(48.0f, size[0]);
    EXPECT_FLOAT_NEAR(1.0f, marker.GetScale(&renderer));
    marker.SetRendererRotation(&renderer, 2.0f);
    EXPECT_FLOAT_NEAR(0.0f, marker.GetRotation(&renderer));
    Detach(&marker, &renderer);
}

TEST_F(MarkerTest, ResourceNodesFollowTheirGadgetsActiveState) {
    // The reference is used again after more gadgets are added, so the test world must keep its
    // records in place.
    GadgetFacts& gadget = s.world.AddGadget(50, 2);
    gadget.position = {0, 100, 150};  // well below the player
    s.world.AddGadget(51, 3);         // no such gather type
    s.world.AddGadget(52).type = 4;   // no resource node
    s.context->Open();
    ASSERT_EQ(1u, Count(WORLD_MAP_MODEL_TYPE_RESOURCE_NODE));
    CWorldMapResourceNode* node = s.context->FindResourceNodeModel(50);
    ASSERT_TRUE(node);
    node->AddRenderer(&renderer, 2, 0.25f);
    CIGrModel* icon = node->Show(&renderer);
    ASSERT_TRUE(icon);
    // The gather type is the index into the icon table.
    EXPECT_EQ(WMM_TEX_RESOURCE_NODE[2], s.graphics.Get(icon).fileId);
    CWorldMapHeightArrow* arrow = node->FindArrow(&renderer);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(WMM_ARROW_TARGET_BELOW, arrow->GetState());
    EXPECT_EQ(3u, renderer.scene.at(arrow));
    EXPECT_FLOAT_NEAR(-0.25f, node->GetRotation(&renderer));

    gadget.active = false;
    s.context->OnGadgetChanged(50);
    // An inactive gadget only disables the icon and takes the arrow out of the scene. Both objects
    // are kept, so the old pointers are valid when the gadget turns active again.
    EXPECT_FALSE(s.graphics.Get(icon).enabled);
    EXPECT_FALSE(renderer.scene.count(arrow));
    gadget.active = true;
    s.context->OnGadgetChanged(50);
    EXPECT_TRUE(s.graphics.Get(icon).enabled);
    EXPECT_EQ(3u, renderer.scene.at(arrow));
    // Detached while the node still exists, since the removal below takes the object from the
    // context.
    Detach(node, &renderer);

    s.notify.events.clear();
    s.context->OnGadgetRemoved(50);
    s.context->OnGadgetAdded(51);
    s.context->OnGadgetAdded(52);
    EXPECT_EQ((std::vector<std::string>{"-9"}), s.notify.events);
}

TEST_F(MarkerTest, PartyMembersExceptTheLocalUserGetOneObjectEach) {
    s.world.inParty = true;
    s.world.AddMember(1);
    s.world.AddMember(2).isLocalUser = true;
    s.world.AddMember(3).joinedClient = false;
    s.context->Open();
    EXPECT_EQ(1u, Count(WORLD_MAP_MODEL_TYPE_PARTY));
    EXPECT_TRUE(s.context->FindPartyModel(CWorld::Member(1)));
    s.notify.events.clear();
    s.context->OnPartyMemberChanged(CWorld::Member(1));
    s.context->OnPartyMemberChanged(CWorld::Member(2));
    s.world.party[3].joinedClient = true;
    s.context->OnPartyMemberChanged(CWorld::Member(3));
    // Member 1 already has an object and member 2 is the local user, so only member 3, who has now
    // joined, adds one.
    EXPECT_EQ((std::vector<std::string>{"+6"}), s.notify.events);
    s.context->OnPartyMemberLeft(CWorld::Member(1));
    EXPECT_EQ(1u, Count(WORLD_MAP_MODEL_TYPE_PARTY));
    s.context->OnPartyJoined();
    // The world still lists member 1, so joining gives back the missing object and does not double
    // that of member 3.
    EXPECT_EQ(2u, Count(WORLD_MAP_MODEL_TYPE_PARTY));
    s.context->OnPartyLeft();
    EXPECT_EQ(0u, Count(WORLD_MAP_MODEL_TYPE_PARTY));
    s.context->OnPartyJoined();
    s.context->OnPortalReset();
    EXPECT_EQ(0u, Count(WORLD_MAP_MODEL_TYPE_PARTY));
}

TEST_F(MarkerTest, PartyMemberElsewhereIsDrawnInContinentCoordinates) {
    s.world.currentMap = 5;
    s.world.mapFloors[5] = 1;
    s.world.mapFloors[8] = 3;
    s.world.continentMaps.insert(8);
    PartyMemberFacts& member = s.world.AddMember(1);
    member.mapId = 8;
    member.reported[0] = 40;
    member.reported[1] = -20;
    CWorldMapParty party(CWorld::Member(1));
    EXPECT_TRUE(party.IsShownOnEdge());
    EXPECT_EQ(3u, party.GetFloor());
    EXPECT_EQ(WORLD_MAP_COORD_CONTINENT, party.GetCoordType());
    float at[2];
    party.GetPosition(at, &renderer);
    // The reported position is relative to the member's map; the test world places map 8 at 8000
    // along x, so 40 becomes 8040.
    EXPECT_FLOAT_NEAR(8040.0f, at[0]);
    EXPECT_FLOAT_NEAR(-20.0f, at[1]);
    // A map without a layout: the origin.
    s.world.continentMaps.clear();
    party.GetPosition(at, &renderer);
    EXPECT_FLOAT_NEAR(0.0f, at[0]);

    // Arriving in the current map: its character's position and floor.
    s.world.Add(20, {2500, 30, 0});
    s.world.floors[2] = 7;
    member.mapId = 5;
    member.hasLocalEntry = member.hasCharacter = true;
    member.agentId = 20;
    // The party object gets no call about the arrival; it takes up the character and its floor as
    // time passes.
    s.StepMs(1000);
    EXPECT_TRUE(party.IsPositionKnown());
    EXPECT_EQ(7u, party.GetFloor());
    EXPECT_EQ((std::vector<uint32_t>{7}), party.Floors());
    EXPECT_EQ(WORLD_MAP_COORD_MAP, party.GetCoordType());
    party.GetPosition(at, &renderer);
    EXPECT_FLOAT_NEAR(2500.0f, at[0]);
    // 59 units into a zone of another floor: no change yet.
    s.world.floors[3] = 9;
    // The character is 59 units from 2500, where floor 7 was taken, and the floor holds. At 3001
    // it is 501 units away and changes to 9.
    s.world.characters[20].position.x = 2559;
    party.CheckFloor();
    EXPECT_EQ(7u, party.GetFloor());
    s.world.characters[20].position.x = 3001;
    party.CheckFloor();
    EXPECT_EQ(9u, party.GetFloor());

    // Leaving the map again: the floor of the member's map.
    member.hasLocalEntry = member.hasCharacter = false;
    member.mapId = 8;
    party.CheckFloor();
    EXPECT_FALSE(party.IsPositionKnown());
    EXPECT_EQ(3u, party.GetFloor());

    renderer.iconScale = 1.5f;
    float size[2];
    party.GetSize(size, &renderer);
    EXPECT_FLOAT_NEAR(48.0f, size[0]);
    party.AddRenderer(&renderer, 0, 0.0f);
    EXPECT_EQ(WMM_TEX_PARTY, s.graphics.Get(party.Show(&renderer)).fileId);
    Detach(&party, &renderer);
}

}  // namespace
