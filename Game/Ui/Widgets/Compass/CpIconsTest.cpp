/*
 * Checks the compass icons at two levels. Pure helpers are called directly with plain values: rim
 * art, ping colour, view cone and waypoint type. Frame procedures are run inside a fake graphics
 * harness, where marker, ping and party icons are created from a model and a stub manager, then
 * driven by edge and mouse messages. The frame tests share one fixture whose world holds marker 7.
 * They judge the result by child frames, mouse flags and the edge state rather than by pixels.
 */
#include "Game/Ui/Widgets/Compass/CpIcons.h"

#include "Engine/Frame/FrFakeGraphics.h"
#include "Game/Ui/Widgets/Compass/CpArt.h"

#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Content/ContentDefs.h"
#include "Core/Basics/Str.h"
#include "Game/DynEvent/EventClientTestSupport.h"
#include "Game/Gadget/GadgetStub.h"
#include "Game/Marker/MarkerStub.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/ToolTip/TtWaypoint.h"
#include "Game/Ui/Services/WorldMapManagers/MmRendererStub.h"
#include "Game/WorldMapModel/WmmTestSupport.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace Ui::Compass;
using namespace WorldMapModel;

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// The table covers the choices of CpMarkerRimArt one at a time, each case changing a copy of the
// same plain icon. The rotation is checked apart from the table, because it depends on the two
// centres passed in and not on the marker's facts.
TEST(CompassIconTest, MarkerRimArtFollowsDistanceDirectionAndTint) {
    MarkerFacts icon;
    icon.kind = 2;
    icon.iconFileId = 0x1234;
    icon.color = 0x80112233;
    MarkerFacts far = icon;
    far.kind = CP_MARKER_TYPE_FAR;
    // The player stands at the origin, so 10000 and 9999 lie on either side of the distance limit.
    // The limit itself counts as far: 10000 is hidden and 9999 is drawn.
    far.position = {10000.0f, 0.0f, 0.0f};
    MarkerFacts near = far;
    near.position = {9999.0f, 0.0f, 0.0f};
    MarkerFacts tinted = icon;
    tinted.defFlags = CP_MARKER_DEF_TINTED;
    MarkerFacts arrow = icon;
    // The arrow case drops the icon file as well, which shows that the direction flag is looked at
    // before the icon is required. The bare case has neither and must not be drawn.
    arrow.iconFileId = 0;
    arrow.offersDirection = true;
    MarkerFacts bare = icon;
    bare.iconFileId = 0;
    struct Case {
        const char* what;
        MarkerFacts marker;
        bool hasPlayer;
        bool draw, direction;
        uint32_t color;
    };
    // The plain icon carries the colour 0x80112233 yet expects opaque white, since a marker's
    // colour counts only with the tinted flag. In the rows that are not drawn the last two columns
    // are never compared.
    const Case cases[] = {
        {"plain icon", icon, true, true, false, 0xFFFFFFFFu},
        {"a type-16 marker 10000 away", far, true, false, false, 0},
        {"a type-16 marker just nearer", near, true, true, false, 0xFFFFFFFFu},
        {"a type-16 marker without a player", far, false, true, false, 0xFFFFFFFFu},
        {"tinted by its definition", tinted, true, true, false, 0x80112233},
        {"a direction arrow needs no icon", arrow, true, true, true, 0xFFFFFFFFu},
        {"no icon and no arrow", bare, true, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MarkerRimArt art = CpMarkerRimArt(c.marker, c.hasPlayer, {0.0f, 0.0f}, {95.0f, 190.0f}, {95.0f, 95.0f});
        EXPECT_EQ(c.draw, art.draw);
        // Art that is not drawn has no meaningful colour, file or direction, so the remaining
        // checks are skipped.
        if (!c.draw)
            continue;
        EXPECT_EQ(c.direction, art.direction);
        EXPECT_EQ(c.color, art.color);
        EXPECT_EQ(c.direction ? 0u : c.marker.iconFileId, art.fileId) << "the definition's icon, unless an arrow";
    }
    // The arrow points from the rim's centre toward the icon: straight up
    // is no turn, the right side a quarter turn clockwise.
    EXPECT_NEAR(0.0f, CpMarkerRimArt(arrow, false, {}, {95.0f, 190.0f}, {95.0f, 95.0f}).rotation, 1e-5f);
    // Y grows upward here. An icon at (190, 95) about a centre of (95, 95) has the angle atan2(0,
    // 95) = 0, and the art, which points up when unturned, needs a turn of minus a quarter circle.
    EXPECT_NEAR(-PI * 0.5f, CpMarkerRimArt(arrow, false, {}, {190.0f, 95.0f}, {95.0f, 95.0f}).rotation, 1e-5f);
}

TEST(CompassIconTest, PingIsRedFadingWithItsFadeValue) {
    EXPECT_EQ(0xFFFF0000u, CpPingColor(1.0f));
    // Half of 255 is 127.5, and the expected 0x80 is 128, so the alpha rounds up instead of being
    // cut to 0x7F.
    EXPECT_EQ(0x80FF0000u, CpPingColor(0.5f));
    EXPECT_EQ(0x00FF0000u, CpPingColor(0.0f));
    // A fade value above 1 is held at full alpha and must not spill into the other colour bytes.
    EXPECT_EQ(0xFFFF0000u, CpPingColor(3.0f));
}

TEST(CompassIconTest, ViewConeStandsAlongTheLookDirection) {
    EXPECT_NEAR(171.12f, CpPlayerConeDistance(), 0.01f);
    // The look vector has length 2 here and 5 below, yet the cone stands at the same distance:
    // only the direction counts.
    const PlayerCone east = CpPlayerCone({2.0f, 0.0f});
    EXPECT_NEAR(171.12f, east.offset.x, 0.01f);
    EXPECT_NEAR(0.0f, east.offset.y, 1e-4f);
    // The rotation is the heading plus an eighth of a turn. East has heading 0 and gives PI / 4;
    // north has heading PI / 2 and gives 3 PI / 4.
    EXPECT_NEAR(PI * 0.25f, east.rotation, 1e-5f);
    const PlayerCone north = CpPlayerCone({0.0f, 5.0f});
    EXPECT_NEAR(171.12f, north.offset.y, 0.01f);
    EXPECT_NEAR(PI * 0.75f, north.rotation, 1e-5f);
    // A zero look vector has no direction to normalise, so the offset has to come out as zero and
    // not as a division by zero.
    const PlayerCone none = CpPlayerCone({0.0f, 0.0f});
    EXPECT_NEAR(0.0f, none.offset.x, 1e-6f);
    EXPECT_NEAR(0.0f, none.offset.y, 1e-6f);
}

// The plain cone turns as the art does, with one corner on the player and
// every corner inside the compass circle, whichever way the camera looks.
TEST(CompassIconTest, ThePlainViewConeStaysInsideTheCompass) {
    constexpr float RADIUS = 95.0f;
    // Sixteen headings, 22.5 degrees apart, take in the four axes, the diagonals and the
    // directions between them.
    for (int step = 0; step < 16; ++step) {
        const float heading = PI * 2.0f * static_cast<float>(step) / 16.0f;
        SCOPED_TRACE(step);
        const Vec2 look = {3.0f * std::cos(heading), 3.0f * std::sin(heading)};
        const PlayerConeSquare cone = CpPlayerConeSquare(look, RADIUS);
        EXPECT_NEAR(CpPlayerCone(look).rotation, cone.rotation, 1e-5f);
        EXPECT_GT(cone.side, RADIUS / 2.0f) << "too small to read";
        float nearest = 1e9f;
        for (int k = 0; k < 4; ++k) {
            // The corners of a square lie half a diagonal, side / sqrt(2), from its centre, at 45
            // degrees to its sides and a quarter turn apart. Adding the rotation gives each corner
            // relative to the player, who is at the origin.
            const float a = cone.rotation + PI * 0.25f + PI * 0.5f * static_cast<float>(k);
            const float x = cone.offset.x + cone.side / std::sqrt(2.0f) * std::cos(a);
            const float y = cone.offset.y + cone.side / std::sqrt(2.0f) * std::sin(a);
            EXPECT_LT(std::hypot(x, y), RADIUS) << "corner " << k;
            nearest = std::min(nearest, std::hypot(x, y));
        }
        // The corner nearest the player has to fall on the player itself. The loop only keeps the
        // smallest distance, so it does not matter which of the four corners is the apex.
        EXPECT_NEAR(0.0f, nearest, 0.01f) << "the apex is off the player";
        // The cone opens the way the camera looks.
        EXPECT_GT(cone.offset.x * look.x + cone.offset.y * look.y, 0.0f);
    }
}

// A plain part turned about a point of the frame (the bezel's north mark
// about the compass centre) keeps that point in place and swings the rest
// round it.
TEST(CompassIconTest, APlainPartTurnsAboutThePointItIsGiven) {
    FrTest::CHarness ui;
    FrTest::CProcs procs;
    CIGrMaterial* material = ui.gr.NewMaterial();
    const FrameId frame = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 1, FrTest::CProcs::Proc(0), nullptr);
    const RectF part = {100.0f, 100.0f, 110.0f, 130.0f};
    const Vec2 about = {105.0f, 80.0f};
    // The quad is added while the frame builds its content, which happens during ui.Frame() below.
    // The lambda holds references to the locals, so they have to live until then.
    procs.On(0, FRAME_MSG_BUILD_CONTENT, [&](const FrameMsgHdr&, FrameParam, FrameParam) {
        CpAddTurnedQuad(frame, material, 0xFFFFFFFFu, part, PI, about, 0);
        return 0;
    });
    ui.Frame();
    // These assertions stop the test before at(0) is used on an empty list, should nothing have
    // been drawn.
    ASSERT_FALSE(ui.gr.m_batches.empty());
    ASSERT_FALSE(ui.gr.m_batches.at(0).models.empty());
    const auto* model = ui.gr.m_batches.at(0).models.at(0);
    // Half a turn about (105, 80) takes the part's middle line from 100
    // to 130 up onto 60 to 30.
    const Vec3 base = FrTest::CFakeGrDevice::Placed(model, {0.5f, 0.0f, 0});
    const Vec3 top = FrTest::CFakeGrDevice::Placed(model, {0.5f, 1.0f, 0});
    EXPECT_NEAR(105.0f, base.x, 0.01f);
    EXPECT_NEAR(60.0f, base.y, 0.01f);
    EXPECT_NEAR(105.0f, top.x, 0.01f);
    EXPECT_NEAR(30.0f, top.y, 0.01f);
    FrameDestroy(frame);
    ui.gr.HandleRelease(material);
}

// Client types 5 to 8 map to waypoint types 0 to 3. The neighbours 4 and 9 pin both ends of the
// range, and -1 means that a click clears nothing.
TEST(CompassIconTest, OnlyThePlayersWaypointMarkersAreClearedByAClick) {
    EXPECT_EQ(-1, CpMarkerWaypointType(4));
    EXPECT_EQ(0, CpMarkerWaypointType(5));
    EXPECT_EQ(1, CpMarkerWaypointType(6));
    EXPECT_EQ(3, CpMarkerWaypointType(8));
    EXPECT_EQ(-1, CpMarkerWaypointType(9));
    EXPECT_EQ(-1, CpMarkerWaypointType(18));
}

// Marker icons under a plain parent, made as a renderer manager makes them.
class CompassMarkerIconTest : public testing::Test {
protected:
    void SetUp() override {
        parent = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 1, FrTest::CProcs::Proc(0), nullptr);
        world.AddMarker(7).iconFileId = 0x1234;
    }
    // Runs before the fixture's members are destroyed, so the harness and the stub manager still
    // exist while the frames go away.
    void TearDown() override { FrameDestroy(parent); }
    // The parameter is a local, so the icon has to take what it needs from it during FrameCreate;
    // CpIconTake copies the two pointers.
    FrameId Make(IWorldMapModel* model) {
        Ui::WorldMapManagers::RendererObjectParam param{model, &manager};
        return FrameCreate(parent, 0, 6, &CMarkerFrame::Proc, &param);
    }
    // The pointer enters the icon; returns its tooltip dialog.
    FrameId Hover(FrameId icon) {
        CMarkerFrame::FromFrameId(icon)->FrameMessage(FRAME_MSG_MOUSE_OVER, 1u, nullptr);
        return FrameGetChild(icon, CP_MARKER_CHILD_TOOLTIP);
    }
    void OnEdge(FrameId icon, uint32_t value) {
        FrameSendMsg(icon, Ui::WorldMapManagers::RENDERER_OBJECT_MSG_ON_EDGE, value, 0u);
    }

    FrTest::CHarness ui;
    WmmTest::CScope scope;
    WmmTest::CWorld& world = scope.world;
    WmmTest::CRenderer manager;
    FrameId parent = 0;
};

TEST_F(CompassMarkerIconTest, EdgeStateSetsTheClickOfOwnIconMarkersAndAttentionAddsTheRing) {
    world.markers[7].defFlags = CP_MARKER_DEF_OWN_ICON;
    CWorldMapMarker marker(7);
    const FrameId icon = Make(&marker);
    CMarkerFrame* frame = CMarkerFrame::FromFrameId(icon);
    ASSERT_NE(nullptr, frame);
    // Starts from no mouse flags, so that the flags seen after the edge message can only come from
    // that message.
    FrameMouseEnable(icon, 0);
    OnEdge(icon, 1);
    EXPECT_TRUE(frame->IsOnEdge());
    EXPECT_EQ(CP_MOUSE_FLAGS_CLICK, FrameMouseGetEnable(icon));
    OnEdge(icon, 0);
    EXPECT_FALSE(frame->IsOnEdge());
    EXPECT_EQ(0u, FrameMouseGetEnable(icon));

    // No frame message is sent here. The marker tells its listeners, and the icon adds or removes
    // the ring in OnMarkerChanged.
    marker.SetHighlighted(true);
    EXPECT_NE(0u, FrameGetChild(icon, CP_MARKER_CHILD_ATTENTION));
    marker.SetHighlighted(false);
    EXPECT_EQ(0u, FrameGetChild(icon, CP_MARKER_CHILD_ATTENTION));
    FrameDestroy(icon);

    // A marker drawn by the map itself leaves the mouse alone either way.
    world.AddMarker(8).iconFileId = 0x1234;
    CWorldMapMarker plain(8);
    const FrameId plainIcon = Make(&plain);
    FrameMouseEnable(plainIcon, 0);
    OnEdge(plainIcon, 1);
    EXPECT_EQ(0u, FrameMouseGetEnable(plainIcon));
    FrameDestroy(plainIcon);
}

// An event marker's tooltip shows its event; one whose event the event
// module does not know shows none; the escort-location marker is no event's.
// A direction marker's rim arrow points from the compass's centre towards
// the icon, both read in the compass's frame wherever the compass stands on
// the screen.
TEST_F(CompassMarkerIconTest, TheRimArrowPointsFromTheCompasssCentreTowardsTheIcon) {
    // RimArt takes the rim's centre as half of this size, so 190 by 190 puts it at (95, 95).
    class CCompassSized final : public MmTest::CStubRendererManager {
    public:
        Vec2 GetParentRectSize() override { return {190.0f, 190.0f}; }
    } compass;
    const FrameId compassFrame = FrameCreate(parent, 0, 9, FrTest::CProcs::Proc(0), nullptr);
    // The compass is placed well away from the screen's origin. If its screen position leaked into
    // either centre, the expected angles below would not come out.
    FrameSetPlacement(compassFrame, {800.0f, 30.0f}, {190.0f, 190.0f});
    world.markers[7].offersDirection = true;
    CWorldMapMarker marker(7);
    Ui::WorldMapManagers::RendererObjectParam param{&marker, &compass};
    const FrameId icon = FrameCreate(compassFrame, 0, 6, &CMarkerFrame::Proc, &param);
    // Left of the centre the angle is atan2(0, -75) = PI, less a quarter turn PI / 2. Above it,
    // atan2(75, 0) = PI / 2 leaves no turn.
    const struct {
        Vec2 centre;
        float rotation;
    } CASES[] = {
        {{95.0f, 170.0f}, 0.0f},                                      // above the centre
        {{170.0f, 95.0f}, -std::numbers::pi_v<float> * 0.5f},        // right of it
        {{20.0f, 95.0f}, std::numbers::pi_v<float> * 0.5f},          // left of it
    };
    for (const auto& c : CASES) {
        // Placement takes the lower corner, so half of the 32 wide icon is subtracted: a centre of
        // (95, 170) is placed at (79, 154), and RimArt adds the half back.
        FrameSetPlacement(icon, {c.centre.x - 16.0f, c.centre.y - 16.0f}, {32.0f, 32.0f});
        ui.Frame();
        // RimArt can be asked without an edge message before it; it is BuildContent that checks
        // whether the icon is on the rim.
        const MarkerRimArt art = CMarkerFrame::FromFrameId(icon)->RimArt();
        EXPECT_TRUE(art.direction);
        EXPECT_NEAR(c.rotation, art.rotation, 1e-4f) << c.centre.x << ", " << c.centre.y;
    }
    FrameDestroy(compassFrame);
}

TEST_F(CompassMarkerIconTest, AnEventMarkersTooltipShowsItsEvent) {
    struct CEventMarker final : MarkerTest::CMarkerStub {
        uint32_t GetEventId() const override { return eventId; }
        uint32_t eventId = 0;
    } object;
    EventTest::CContext events;
    events.Add(41);
    world.markerObjects[7] = &object;
    struct Case {
        const char* what;
        uint32_t eventId;
        bool escort;
        bool tooltip;
    };
    // Only event 41 is registered, so 42 fails the lookup. The escort case uses the known event on
    // purpose: the missing tooltip then comes from the escort flag and not from a failed lookup.
    const Case cases[] = {
        {"a known event", 41, false, true},
        {"an unknown event", 42, false, false},
        {"the escort location", 41, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        object.eventId = c.eventId;
        world.markers[7].kind = CP_MARKER_TYPE_EVENT;
        world.markers[7].escortLocation = c.escort;
        CWorldMapMarker marker(7);
        // Hovering also brings the icon to the front, which reads and writes the marker's layer
        // for this manager, so the manager is added as a renderer first.
        marker.AddRenderer(&manager, 0, 0.0f);
        const FrameId icon = Make(&marker);
        ASSERT_NE(nullptr, CMarkerFrame::FromFrameId(icon));
        const FrameId dialog = Hover(icon);
        EXPECT_EQ(c.tooltip, dialog != 0);
        if (dialog) {
            // The page hosts a text with the event's name.
            EXPECT_TRUE(FrameHasClass(FrameGetChild(CtlDialogGetPageFrame(dialog), 0), CtlTextProc));
        }
        FrameDestroy(icon);
        marker.RemoveRenderer(&manager);
    }
    // The world belongs to the fixture and outlives the local object, so its pointer is removed
    // before the object goes out of scope.
    world.markerObjects.clear();
}

// A shrine marker's tooltip is the waypoint tooltip given the marker; a
// shrine marker without its point of interest shows none.
TEST_F(CompassMarkerIconTest, AShrineMarkersTooltipIsTheWaypointOfItsPoint) {
    struct CShrineMarker final : MarkerTest::CMarkerStub {
        const Content::IContentDef* GetResShrineDef() const override { return point ? &point->m_header : nullptr; }
        bool IsResShrineMarker() const override { return true; }
        const Content::CPointOfInterestDef* point = nullptr;
    } object;
    Content::CPointOfInterestDef point;
    // The tooltip code gets the point as a general content definition and casts it, so the header
    // has to carry the point-of-interest type.
    point.m_header.m_contentType = Content::CPointOfInterestDef::TYPE;
    point.m_DataId = 5;
    world.markerObjects[7] = &object;
    for (const bool known : {true, false}) {
        SCOPED_TRACE(known);
        object.point = known ? &point : nullptr;
        world.markers[7].kind = CP_MARKER_TYPE_RES_SHRINE;
        CWorldMapMarker marker(7);
        marker.AddRenderer(&manager, 0, 0.0f);
        const FrameId icon = Make(&marker);
        ASSERT_NE(nullptr, CMarkerFrame::FromFrameId(icon));
        const FrameId dialog = Hover(icon);
        EXPECT_EQ(known, dialog != 0);
        if (dialog) {
            const FrameId page = CtlTooltipGetContent(dialog);
            // Checked before the name child is looked up, because that child id has its meaning
            // only on a waypoint page.
            ASSERT_TRUE(FrameHasClass(page, &Ui::ToolTip::CWaypoint::Proc));
            EXPECT_NE(0u, FrameGetChild(page, Ui::ToolTip::WAYPOINT_CHILD_NAME));
        }
        FrameDestroy(icon);
        marker.RemoveRenderer(&manager);
    }
    world.markerObjects.clear();
}

TEST_F(CompassMarkerIconTest, AnIconOutlivesItsMarkerAndRefusesAWrongModel) {
    // Allocated on the heap so that the marker can be destroyed while its icon still stands.
    auto* marker = new CWorldMapMarker(7);
    const FrameId icon = Make(marker);
    ASSERT_NE(nullptr, CMarkerFrame::FromFrameId(icon));
    delete marker;
    // Gone markers are no longer read: edge changes and clicks do nothing.
    OnEdge(icon, 1);
    // The marker's mouse-down handler does not read this record; it decides from the marker's
    // facts, which are the defaults once the marker is gone.
    const FrameMouseMsg click{0, 0, 1.0f, 1.0f, 1, 1, 0};
    CMarkerFrame::FromFrameId(icon)->FrameMessage(FRAME_MSG_MOUSE_DOWN, &click, nullptr);
    CMarkerFrame::FromFrameId(icon)->FrameMessage(FRAME_MSG_MOUSE_OVER, 1u, nullptr);
    FrameDestroy(icon);

    // A path is a valid map object of another type. The frame is still created, but it takes
    // neither model nor manager, so later messages find nothing to act on.
    CWorldMapPath path({0.0f, 0.0f}, 0);
    const FrameId wrong = Make(&path);
    ASSERT_NE(0u, wrong);
    OnEdge(wrong, 1);
    FrameDestroy(wrong);
    // Without a parameter the icon stands empty.
    const FrameId empty = FrameCreate(parent, 0, 7, &CMarkerFrame::Proc, nullptr);
    OnEdge(empty, 1);
    FrameDestroy(empty);
}

}  // namespace

namespace {

// A gadget's label marker (type 13) names its gadget below the icon, but
// not while it stands on the rim.
TEST_F(CompassMarkerIconTest, AGadgetMarkersLabelLeavesForTheRimAndComesBack) {
    // Supplies only a name. The label needs a gadget that is found by the marker's owner id and
    // returns a name that is not empty.
    class CMill final : public GadgetTest::CGadgetStub {
    public:
        const wchar* GetName(wchar* out) const override {
            StrCopy(out, u"Mill", GadgetClient::GADGET_NAME_CHARS);
            return out;
        }
    } mill;
    GadgetTest::CContextStub gadgets;
    gadgets.Set(40, &mill);
    GadgetClientContextSet(&gadgets);
    // The kind and owner are filled in before the icon is made, because the label is first built
    // during creation.
    MarkerFacts& facts = world.AddMarker(9);
    facts.kind = CP_MARKER_TYPE_GADGET_LABEL;
    facts.ownerId = 40;
    CWorldMapMarker marker(9);
    const FrameId icon = Make(&marker);
    EXPECT_NE(0u, FrameGetChild(icon, CP_MARKER_CHILD_LABEL));
    OnEdge(icon, 1);
    EXPECT_EQ(0u, FrameGetChild(icon, CP_MARKER_CHILD_LABEL));
    OnEdge(icon, 0);
    EXPECT_NE(0u, FrameGetChild(icon, CP_MARKER_CHILD_LABEL));
    FrameDestroy(icon);
    // The context is global and points to a local, so it is cleared before the local goes away.
    GadgetClientContextSet(nullptr);
}

// Ping and party icons are separate frame classes, but they answer the same edge message as marker
// icons and take the same kind of creation parameter.
TEST_F(CompassMarkerIconTest, PingAndPartyIconsFollowTheirEdgeState) {
    CWorldMapPing ping({0.0f, 0.0f}, WORLD_MAP_COORD_MAP, 0);
    Ui::WorldMapManagers::RendererObjectParam pingParam{&ping, &manager};
    const FrameId pingIcon = FrameCreate(parent, 0, 0x3000005, &CPingFrame::Proc, &pingParam);
    ASSERT_NE(nullptr, CPingFrame::FromFrameId(pingIcon));
    OnEdge(pingIcon, 1);
    EXPECT_TRUE(CPingFrame::FromFrameId(pingIcon)->IsOnEdge());
    // Lets a little time pass while the ping is on the rim, so its time-driven code runs in that
    // state too.
    ui.Advance(0.05f);
    OnEdge(pingIcon, 0);
    EXPECT_FALSE(CPingFrame::FromFrameId(pingIcon)->IsOnEdge());

    PartyMemberId member{};
    member.bytes[0] = 1;
    CWorldMapParty party(member);
    Ui::WorldMapManagers::RendererObjectParam partyParam{&party, &manager};
    const FrameId partyIcon = FrameCreate(parent, 0, 0x1000003, &CPartyMemberFrame::Proc, &partyParam);
    ASSERT_NE(nullptr, CPartyMemberFrame::FromFrameId(partyIcon));
    OnEdge(partyIcon, 1);
    EXPECT_TRUE(CPartyMemberFrame::FromFrameId(partyIcon)->IsOnEdge());
    // Its tooltip names the member.
    CPartyMemberFrame::FromFrameId(partyIcon)->FrameMessage(FRAME_MSG_MOUSE_OVER, 1u, nullptr);
    EXPECT_NE(0u, FrameGetChild(partyIcon, 0));
    // A ping icon refuses a party model.
    const FrameId wrong = FrameCreate(parent, 0, 0x3000006, &CPingFrame::Proc, &partyParam);
    OnEdge(wrong, 1);
    FrameDestroy(wrong);
    FrameDestroy(pingIcon);
    FrameDestroy(partyIcon);
}

}  // namespace
