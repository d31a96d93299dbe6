/*
 * Tests the shrine travel dialog and the shrine icon, from the plain rules for texts, prices and
 * visibility up to icons and dialogs inside a live world map window. The windowed tests share a
 * fixture that opens the map under a scene; a derived one adds a controlled character with an
 * inventory and a module asking 40 coins. Input goes in as messages: a click on an icon starts a
 * wait, the wait asks the parent for the dialog, and a button's notification to the dialog's page
 * sends the travel. Results are read from the frame tree, the map's open state and the recorded
 * outgoing bytes. Time is stepped by hand through the harness, so waits and fades must be advanced
 * before their effect is checked.
 */
#include "Game/Ui/Widgets/WorldMap/WmResShrine.h"

#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapTestSupport.h"
#include "Game/Ui/Widgets/WorldMap/WmPointOfInterest.h"
#include "Game/Ui/Widgets/WorldMap/WorldMap.h"
#include "Game/Ui/Widgets/Hud/HudTestSupport.h"
#include "Game/Pvp/PvpCliContext.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Poi/PoiTestSupport.h"
#include "Game/Hint/HintCliContext.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Mission/MissionContext.h"
#include "Engine/Frame/FrRect.h"
#include "Tests/Support/FloatNear.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace Ui::WorldMap;

namespace {

// The warning looks at the inventory alone, while the travel button looks at inventory plus
// account. With cost 100 and 50 coins in each purse the warning shows, yet 50 + 50 covers the cost
// and travel stays on; with 49 in the account it goes off. A missing inventory turns travel off
// even at cost 0 with 1000 in the account.
TEST(ShrineDialogViewTest, TitleCostWarningAndTravelFollowTheCostAndBothPurses) {
    struct Case {
        const char* what;
        uint32_t cost, mode;
        bool inventory;
        uint32_t coins, account;
        ShrineDialogView view;
    };
    // In the large purses row 0xFFFFFFF0 + 0x20 is 0x100000010. Kept in 32 bits that would be
    // 0x10, far below the cost, and travel would be refused, so the sum has to be made in a wider
    // type or compared without adding.
    const Case cases[] = {
        {"free travel", 0, SHRINE_MODE_TRAVEL, true, 0, 0, {SHRINE_TEXT_TRAVEL_FREE, false, false, true}},
        {"paid from the inventory", 100, SHRINE_MODE_TRAVEL, true, 100, 0, {SHRINE_TEXT_TRAVEL_COST, true, false, true}},
        {"the account makes up the shortfall", 100, SHRINE_MODE_TRAVEL, true, 50, 50,
         {SHRINE_TEXT_TRAVEL_COST, true, true, true}},
        {"one coin, none held", 1, SHRINE_MODE_TRAVEL, true, 0, 1, {SHRINE_TEXT_TRAVEL_COST, true, true, true}},
        {"too few coins", 100, SHRINE_MODE_TRAVEL, true, 50, 49, {SHRINE_TEXT_TRAVEL_COST, true, true, false}},
        {"respawn whatever the cost", 0, SHRINE_MODE_RESPAWN, true, 0, 0, {SHRINE_TEXT_RESPAWN, false, false, true}},
        {"respawn with a cost", 30, SHRINE_MODE_RESPAWN, true, 0, 0, {SHRINE_TEXT_RESPAWN, true, true, false}},
        {"no inventory", 0, SHRINE_MODE_TRAVEL, false, 0, 1000, {SHRINE_TEXT_TRAVEL_FREE, false, false, false}},
        // Two purses near the cap do not wrap round to a small sum.
        {"large purses", 0xFFFFFFFFu, SHRINE_MODE_TRAVEL, true, 0xFFFFFFF0u, 0x20,
         {SHRINE_TEXT_TRAVEL_COST, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ShrineDialogView view = ShrineDialogViewOf(c.cost, c.mode, c.inventory, c.coins, c.account);
        EXPECT_EQ(c.view.title, view.title);
        EXPECT_EQ(c.view.showCost, view.showCost);
        EXPECT_EQ(c.view.showWarning, view.showWarning);
        EXPECT_EQ(c.view.travelEnabled, view.travelEnabled);
    }
}

// Two rules are tested in order. Bit 0 of the flags on the current map and not on a known
// destination gives the flagged notice; otherwise an instance as the current map gives the
// instance notice unless the destination is that same map. A null destination silences the first
// rule but not the second.
TEST(ShrineDialogViewTest, TheNoticeWarnsWhenLeavingAFlaggedMapOrAnInstance) {
    constexpr uint32_t OPEN = 5, INSTANCE = 4;
    const auto map = [](uint32_t dataId, uint32_t type, uint32_t flags) {
        Content::CMapDef def{};
        def.m_DataId = dataId;
        def.m_Type = type;
        def.m_Flags = flags;
        return def;
    };
    // The plain map carries 0x4 rather than 0, so a test for non-zero flags in place of bit 0
    // would show up here: it would find the destination flagged and drop the notice.
    const Content::CMapDef flagged = map(1, OPEN, 0x1), plain = map(2, OPEN, 0x4), other = map(3, OPEN, 0);
    const Content::CMapDef instance = map(4, INSTANCE, 0), otherInstance = map(5, INSTANCE, 0);
    // Meets both conditions when leaving for the plain map, which pins down which of the two
    // notices wins.
    const Content::CMapDef flaggedInstance = map(6, INSTANCE, 0x1);
    // The same map under another type: the data id alone makes it the same.
    const Content::CMapDef instanceAsOpen = map(4, OPEN, 0);
    struct Case {
        const char* what;
        const Content::CMapDef* current;
        const Content::CMapDef* destination;
        uint32_t notice;
    };
    const Case cases[] = {
        {"flagged to unflagged", &flagged, &plain, SHRINE_TEXT_NOTICE_FLAGGED},
        {"flagged to flagged", &flagged, &flagged, 0},
        {"unflagged to flagged", &plain, &flagged, 0},
        {"flagged to nowhere", &flagged, nullptr, 0},
        {"no current map", nullptr, &plain, 0},
        {"open to another open map", &plain, &other, 0},
        {"open to an instance", &plain, &instance, 0},
        {"within the instance", &instance, &instance, 0},
        {"instance to an open map", &instance, &other, SHRINE_TEXT_NOTICE_INSTANCE},
        {"instance to another instance", &instance, &otherInstance, SHRINE_TEXT_NOTICE_INSTANCE},
        {"instance to nowhere", &instance, nullptr, SHRINE_TEXT_NOTICE_INSTANCE},
        {"instance to itself under another type", &instance, &instanceAsOpen, SHRINE_TEXT_NOTICE_INSTANCE},
        {"the flag comes first", &flaggedInstance, &plain, SHRINE_TEXT_NOTICE_FLAGGED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.notice, ShrineDialogNotice(c.current, c.destination)) << c.what;
}

class ShrineDialogWindowTest : public testing::Test {
protected:
    // The preferences and the dialog art source are process-wide, so they are set before the first
    // frame exists and put back in TearDown. The map is created as child 26 of the scene, and the
    // helpers below depend on that id being stored.
    void SetUp() override {
        PrefResetForTest();
        PrefInit();
        // With no art source the dialog control can be created without loading any artwork.
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
        scene = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 1, FrTest::CProcs::Proc(0), nullptr);
        WorldMapRequest(scene, 26, true);
        map = FrameGetChild(scene, 26);
    }
    void TearDown() override {
        // The scene goes first, while the art source, the preferences and the fixture's members
        // are still in place. Members are destroyed only after TearDown returns, so icons and
        // pages never outlive the shrine they point to.
        if (FrameIsValid(scene))
            FrameDestroy(scene);
        CtlDialogSetArtSourceForTest(nullptr);
        PrefResetForTest();
    }
    // Looked up afresh on each call, since a request replaces the dialog frame and a stored id
    // would go stale.
    FrameId Dialog() const { return FrameGetChild(map, WORLD_MAP_CHILD_SHRINE_DIALOG); }
    FrameId Page() const { return FrameGetChild(Dialog(), CTL_DIALOG_CHILD_PAGE); }
    // The arguments follow the message's field order: cost, open, mode. The message lives on this
    // stack frame, so the receiver must be done with it when the send returns; the shrine it
    // points to belongs to the fixture and stays.
    void Request(uint32_t cost, uint32_t open, uint32_t mode) {
        WorldMapShrineDialogMsg msg{cost, open, mode, &shrine};
        FrameSendMsg(map, WORLD_MAP_MSG_SHRINE_DIALOG, &msg, nullptr);
    }

    // Declared ahead of the harness so that it is constructed before it and destroyed after it.
    WorldMapTest::CRecordingGraphics graphics;
    FrTest::CHarness ui;
    Content::CMapLayoutPointOfInterest shrine{};
    FrameId scene = 0;
    FrameId map = 0;
};

TEST_F(ShrineDialogWindowTest, ARequestReplacesTheDialogAndATravelNoticeClosesTheMap) {
    ASSERT_NE(0u, map);
    Request(25, 1, SHRINE_MODE_TRAVEL);
    const FrameId first = Dialog();
    ASSERT_NE(0u, first);
    ASSERT_NE(0u, Page());
    CShrineDialogPage* page = CShrineDialogPage::FromFrameId(Page());
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(25u, page->GetCost());
    // No controlled character: no inventory, so the travel button stays
    // off and the warning shows.
    EXPECT_NE(0u, FrameGetChild(Page(), SHRINE_CHILD_TITLE));
    EXPECT_NE(0u, FrameGetChild(Page(), SHRINE_CHILD_COST));
    EXPECT_NE(0u, FrameGetChild(Page(), SHRINE_CHILD_WARNING));
    ASSERT_NE(0u, FrameGetChild(Page(), SHRINE_CHILD_TRAVEL));
    // The button exists but is disabled: a missing inventory changes the state of the child, not
    // whether it is created.
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(Page(), SHRINE_CHILD_TRAVEL)));

    // The next request stands in the first's place; open 0 only closes it.
    Request(0, 1, SHRINE_MODE_RESPAWN);
    ASSERT_NE(0u, Dialog());
    EXPECT_EQ(SHRINE_MODE_RESPAWN, CShrineDialogPage::FromFrameId(Page())->GetMode());
    EXPECT_EQ(0u, CShrineDialogPage::FromFrameId(Page())->GetCost()) << "a cost without a point-of-interest module";
    // At cost 0 the warning and cost children are not created at all, so a zero child id is the
    // expected result here, unlike the disabled travel button above.
    EXPECT_EQ(0u, FrameGetChild(Page(), SHRINE_CHILD_WARNING));
    EXPECT_EQ(0u, FrameGetChild(Page(), SHRINE_CHILD_COST));
    Request(0, 0, SHRINE_MODE_TRAVEL);
    EXPECT_EQ(0u, Dialog());

    // A request without a shrine opens nothing.
    WorldMapShrineDialogMsg empty{0, 1, SHRINE_MODE_TRAVEL, nullptr};
    FrameSendMsg(map, WORLD_MAP_MSG_SHRINE_DIALOG, &empty, nullptr);
    EXPECT_EQ(0u, Dialog());

    Request(0, 1, SHRINE_MODE_TRAVEL);
    ASSERT_NE(0u, Dialog());
    // The variable starts at the opposite of the expected answer, so the check fails if the window
    // does not write to it. It is still 1 for the second query, which expects 0.
    uint32_t open = 0;
    FrameSendMsg(map, WORLD_MAP_MSG_IS_OPEN, &open, nullptr);
    EXPECT_EQ(1u, open);
    // The notice is raised as the dialog's own, because the window listens to its direct child and
    // not to the page inside it.
    FrameNotifyParent(Dialog(), SHRINE_NOTIFY_TRAVELLED, 0, nullptr);
    FrameSendMsg(map, WORLD_MAP_MSG_IS_OPEN, &open, nullptr);
    EXPECT_EQ(0u, open);
}

// A shrine icon under the window: a single click opens the travel dialog
// after its wait, a double click without the coins does nothing, and the
// icon's travel notice closes the map.
TEST_F(ShrineDialogWindowTest, AShrineIconOpensTheDialogAfterASingleClickOnly) {
    ASSERT_NE(0u, map);
    Ui::WorldMapManagers::IRendererManager* renderer = WorldMapGetRenderer(map);
    Content::CPointOfInterestDef definition{};
    // The shrine reaches its definition through the header pointer in m_Name, so the header's
    // content type has to name the kind of definition it belongs to.
    definition.m_header.m_contentType = Content::CPointOfInterestDef::TYPE;
    definition.m_Type = POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE;
    definition.m_DataId = 7;
    // Puts the shrine on the floor on display, as an icon of another floor is hidden.
    definition.m_Floor = renderer->GetFloorId();
    shrine.m_Name.ptr = &definition.m_header;
    Ui::WorldMapManagers::ResShrineCreateParam param{SHRINE_MODE_TRAVEL, &shrine, renderer};
    const FrameId icon = FrameCreate(map, 0, static_cast<int32_t>(WORLD_MAP_SHRINE_CHILD_FIRST),
                                     &CWorldMapResShrineFrame::Proc, &param);
    ASSERT_NE(0u, icon);
    CWorldMapResShrineFrame* frame = CWorldMapResShrineFrame::FromFrameId(icon);
    ASSERT_NE(nullptr, frame);
    uint32_t mode = SHRINE_MODE_RESPAWN;
    FrameSendMsg(icon, SHRINE_ICON_MSG_SET_MODE, &mode, nullptr);
    EXPECT_EQ(SHRINE_MODE_RESPAWN, frame->GetMode());
    // Neither of the two modes: the icon ignores it and keeps the respawn mode set just before.
    mode = 5;
    FrameSendMsg(icon, SHRINE_ICON_MSG_SET_MODE, &mode, nullptr);
    EXPECT_EQ(SHRINE_MODE_RESPAWN, frame->GetMode());

    // The second field tells a double click (1) from a single one (0). The first is the button, 0
    // being the left one, and the last holds the modifiers.
    const FrameMouseMsg twice{0, 1, 5.0f, 5.0f, 1, 1, 0};
    frame->FrameMessage(FRAME_MSG_MOUSE_DOWN, &twice, nullptr);
    // Longer than the 0.2 second click wait, so a wait wrongly started by the double click would
    // have ended and opened the dialog by now.
    ui.Advance(0.3f);
    EXPECT_EQ(0u, Dialog()) << "a double click opened the dialog";

    const FrameMouseMsg once{0, 0, 5.0f, 5.0f, 1, 1, 0};
    frame->FrameMessage(FRAME_MSG_MOUSE_DOWN, &once, nullptr);
    ui.Advance(0.05f);
    EXPECT_EQ(0u, Dialog()) << "the dialog did not wait";
    // Steps in 0.05 second slices for at most a second, so a dialog that never comes ends in a
    // failed assertion instead of an endless loop.
    for (int i = 0; i < 20 && !Dialog(); ++i)
        ui.Advance(0.05f);
    ASSERT_NE(0u, Dialog());
    // The icon was created for travel and switched to respawn by message, so the dialog must take
    // the mode the icon has when the wait ends.
    EXPECT_EQ(SHRINE_MODE_RESPAWN, CShrineDialogPage::FromFrameId(Page())->GetMode());
    EXPECT_EQ(0u, CShrineDialogPage::FromFrameId(Page())->GetCost()) << "a cost without a point-of-interest module";

    FrameNotifyParent(icon, SHRINE_NOTIFY_TRAVELLED, 0, nullptr);
    uint32_t open = 1;
    FrameSendMsg(map, WORLD_MAP_MSG_IS_OPEN, &open, nullptr);
    EXPECT_EQ(0u, open);
}

// The PvP context with the respawn choice kept and told.
class CFakePvp final : public PvpClient::CContext {
public:
    void AddNotify(PvpClient::IPvpContextNotify* notify) override { listeners.push_back(notify); }
    void RemoveNotify(PvpClient::IPvpContextNotify* notify) override { std::erase(listeners, notify); }
    uint32_t GetPendingRespawn() const override { return pending; }
    void SetPendingRespawn(uint32_t pointId) override {
        const uint32_t previous = pending;
        // Stored before the listeners are told: they receive only the previous value and have to
        // read the new one back through GetPendingRespawn.
        pending = pointId;
        // Walks the live list, so a listener must not add or remove itself inside the callback;
        // that would invalidate the iteration. Setting the same id again still tells the
        // listeners.
        for (PvpClient::IPvpContextNotify* listener : listeners)
            listener->OnPendingRespawnChanged(previous);
    }
    std::vector<PvpClient::IPvpContextNotify*> listeners;
    uint32_t pending = 0;
};

// On a PvP map a click on a shrine chooses it as the spawn point, which
// the icon then marks.
TEST_F(ShrineDialogWindowTest, OnAPvpMapAClickChoosesTheSpawnPoint) {
    ASSERT_NE(0u, map);
    // Local to the test, while the fixture's frames last until TearDown. The icon therefore has to
    // be destroyed and the context cleared before this object goes out of scope.
    CFakePvp pvp;
    PvpClientContextSet(&pvp);
    HudWidgetTest::CMap current;
    current.map.m_PvpGameType = 1;
    Content::CPointOfInterestDef definition{};
    definition.m_header.m_contentType = Content::CPointOfInterestDef::TYPE;
    definition.m_Type = POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE;
    definition.m_DataId = 7;
    shrine.m_Name.ptr = &definition.m_header;
    Ui::WorldMapManagers::ResShrineCreateParam param{SHRINE_MODE_RESPAWN, &shrine, WorldMapGetRenderer(map)};
    const FrameId icon = FrameCreate(map, 0, static_cast<int32_t>(WORLD_MAP_SHRINE_CHILD_FIRST),
                                     &CWorldMapResShrineFrame::Proc, &param);
    CWorldMapResShrineFrame* frame = CWorldMapResShrineFrame::FromFrameId(icon);
    ASSERT_NE(nullptr, frame);
    EXPECT_FALSE(frame->IsSpawnPoint());
    const FrameMouseMsg once{0, 0, 5.0f, 5.0f, 1, 1, 0};
    frame->FrameMessage(FRAME_MSG_MOUSE_DOWN, &once, nullptr);
    // The id chosen is the definition's data id, and it is set at once, without the click wait.
    EXPECT_EQ(7u, pvp.pending);
    EXPECT_TRUE(frame->IsSpawnPoint());
    // Another shrine's id, set from outside the icon: the mark must go through the notification,
    // with no click on this icon.
    pvp.SetPendingRespawn(9);
    EXPECT_FALSE(frame->IsSpawnPoint());
    // No travel dialog on a PvP map.
    for (int i = 0; i < 8; ++i)
        ui.Advance(0.05f);
    EXPECT_EQ(0u, Dialog());
    FrameDestroy(icon);
    // Destroying the icon must also unregister it; a leftover entry would be called through a
    // dangling pointer at the next change.
    EXPECT_TRUE(pvp.listeners.empty());
    PvpClientContextSet(nullptr);
}

// A shrine icon under the window with a controlled character whose
// inventory holds the coins, and a point-of-interest module that asks a
// travel cost.
class ShrineIconTravelTest : public ShrineDialogWindowTest {
protected:
    // The base runs first because it opens the map whose renderer supplies the floor below. Its
    // TearDown is inherited unchanged.
    void SetUp() override {
        ShrineDialogWindowTest::SetUp();
        ASSERT_TRUE(controlled.character->CreateInventory());
        controlled.Control();
        points.travelCost = 40;
        definition.m_header.m_contentType = Content::CPointOfInterestDef::TYPE;
        definition.m_Type = POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE;
        definition.m_DataId = 7;
        definition.m_Floor = WorldMapGetRenderer(map)->GetFloorId();
        shrine.m_Name.ptr = &definition.m_header;
    }
    // Creates an icon and returns its object, or null when that fails. A null layout point stands
    // for the fixture's shrine and parent 0 for the map. The renderer is the map's even under
    // another parent, and siblings need different codes.
    CWorldMapResShrineFrame* Icon(uint32_t mode, int32_t code = static_cast<int32_t>(WORLD_MAP_SHRINE_CHILD_FIRST),
                                  Content::CMapLayoutPointOfInterest* at = nullptr, FrameId parent = 0) {
        Ui::WorldMapManagers::ResShrineCreateParam param{mode, at ? at : &shrine, WorldMapGetRenderer(map)};
        return CWorldMapResShrineFrame::FromFrameId(
            FrameCreate(parent ? parent : map, 0, code, &CWorldMapResShrineFrame::Proc, &param));
    }
    void SetCoins(uint32_t coins) { controlled.character->GetInventory()->SetCoins(coins); }
    bool MapOpen() const {
        // Starts at a value that is neither answer, so a query nobody answers counts as not open.
        uint32_t open = 7;
        FrameSendMsg(map, WORLD_MAP_MSG_IS_OPEN, &open, nullptr);
        return open == 1;
    }
    // The travel requests sent for the shrine.
    size_t Travels() const {
        // Matches by the message id in the first byte and the shrine's data id, 7, in the last
        // four bytes, low byte first. The size is tested first, as stepping back four bytes from
        // the end of a shorter message would be invalid. The recording is never cleared, so the
        // count adds up over a whole test.
        return std::count_if(controlled.host.sent.begin(), controlled.host.sent.end(), [](const std::vector<uint8_t>& m) {
            return m.size() >= 6 && m[0] == CharClient::CHAR_CMSG_POINT_OF_INTEREST &&
                   std::vector<uint8_t>(m.end() - 4, m.end()) == std::vector<uint8_t>{7, 0, 0, 0};
        });
    }
    // The closed dialog wipes out before it goes.
    void WaitForNoDialog() {
        // Gives up after 200 steps, about ten seconds, without reporting a failure; callers that
        // depend on the result check Dialog() afterwards.
        for (int i = 0; i < 200 && Dialog(); ++i)
            ui.Advance(0.05f);
    }
    void Wait(float seconds) {
        // Whole steps of 0.05 seconds, so the time passed can exceed the request by up to a step.
        // The usual 0.3 seconds stays clear of the icon's 0.2 second wait either way.
        for (float t = 0.0f; t < seconds; t += 0.05f)
            ui.Advance(0.05f);
    }

    HudWidgetTest::CControlled controlled;
    PoiTest::CShrines points;
    Content::CPointOfInterestDef definition{};
    const FrameMouseMsg once{0, 0, 5.0f, 5.0f, 1, 1, 0};
    const FrameMouseMsg twice{0, 1, 5.0f, 5.0f, 1, 1, 0};
};

// A double click pays from the inventory alone: one coin short it does
// nothing; with the cost it travels at once, closes the map and stops the
// single click's wait, so no dialog follows.
TEST_F(ShrineIconTravelTest, ADoubleClickTravelsOnlyWithTheCostInTheInventory) {
    CWorldMapResShrineFrame* icon = Icon(SHRINE_MODE_TRAVEL);
    ASSERT_NE(nullptr, icon);
    // One below the module's cost of 40.
    SetCoins(39);
    icon->FrameMessage(FRAME_MSG_MOUSE_DOWN, &twice, nullptr);
    EXPECT_EQ(0u, Travels());
    EXPECT_TRUE(MapOpen());
    // In travel mode the icon must ask for the travel cost and not the revive cost.
    EXPECT_FALSE(points.askedRevive);

    SetCoins(40);
    icon->FrameMessage(FRAME_MSG_MOUSE_DOWN, &twice, nullptr);
    EXPECT_EQ(1u, Travels());
    EXPECT_FALSE(MapOpen());

    // Under a parent that stays, the travel leaves no dialog request behind.
    FrTest::CProcs procs;
    // The closed map could swallow a late dialog request unseen, so a parent that merely counts
    // such requests takes its place.
    size_t requests = 0;
    procs.On(1, WORLD_MAP_MSG_SHRINE_DIALOG, [&](const FrameMsgHdr&, FrameParam, FrameParam) {
        ++requests;
        return 0;
    });
    const FrameId parent = FrameCreate(scene, 0, 5, FrTest::CProcs::Proc(1), nullptr);
    CWorldMapResShrineFrame* kept = Icon(SHRINE_MODE_TRAVEL, 0, nullptr, parent);
    ASSERT_NE(nullptr, kept);
    kept->FrameMessage(FRAME_MSG_MOUSE_DOWN, &once, nullptr);
    // The first click has started the wait and this one travels, so it must cancel the timer. The
    // coins are still 40, because sending the request does not deduct them on the client.
    kept->FrameMessage(FRAME_MSG_MOUSE_DOWN, &twice, nullptr);
    EXPECT_EQ(2u, Travels());
    Wait(0.3f);
    EXPECT_EQ(0u, requests) << "the single click's wait outlived the travel";
    // A counter-check: a lone single click does reach the parent, so the zero above came from the
    // cancelled wait and not from a handler that was never called.
    kept->FrameMessage(FRAME_MSG_MOUSE_DOWN, &once, nullptr);
    Wait(0.3f);
    EXPECT_EQ(1u, requests);
}

// A single click opens the dialog with the cost the module asks; in respawn
// mode the module is asked for the revive cost.
TEST_F(ShrineIconTravelTest, TheDialogShowsTheCostOfTheIconsMode) {
    const struct {
        uint32_t mode;
        bool revive;
    } cases[] = {{SHRINE_MODE_TRAVEL, false}, {SHRINE_MODE_RESPAWN, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Preset to the opposite of the expected value, so the final check passes only if the icon
        // really asked the module in this round.
        points.askedRevive = !c.revive;
        CWorldMapResShrineFrame* icon = Icon(c.mode);
        ASSERT_NE(nullptr, icon);
        icon->FrameMessage(FRAME_MSG_MOUSE_DOWN, &once, nullptr);
        Wait(0.3f);
        ASSERT_NE(0u, Dialog());
        EXPECT_EQ(40u, CShrineDialogPage::FromFrameId(Page())->GetCost());
        EXPECT_EQ(c.mode, CShrineDialogPage::FromFrameId(Page())->GetMode());
        EXPECT_EQ(c.revive, points.askedRevive);
        // Destroyed directly to skip the closing fade, and the icon with it, because the next
        // round creates its icon under the same child code.
        FrameDestroy(Dialog());
        FrameDestroy(icon->ThisFrame());
    }
}

// An icon on screen shows only on the displayed floor.
TEST_F(ShrineIconTravelTest, AShrineOfAnotherFloorIsHiddenOnScreen) {
    Content::CPointOfInterestDef upstairs = definition;
    // One above the displayed floor; the copied definition is otherwise the same, so the floor
    // alone decides.
    upstairs.m_Floor += 1;
    Content::CMapLayoutPointOfInterest above{};
    above.m_Name.ptr = &upstairs.m_header;
    CWorldMapResShrineFrame* here = Icon(SHRINE_MODE_TRAVEL);
    CWorldMapResShrineFrame* other =
        Icon(SHRINE_MODE_TRAVEL, static_cast<int32_t>(WORLD_MAP_SHRINE_CHILD_FIRST) + 1, &above);
    ASSERT_NE(nullptr, here);
    ASSERT_NE(nullptr, other);
    EXPECT_TRUE(FrameIsShown(here->ThisFrame()));
    EXPECT_FALSE(FrameIsShown(other->ThisFrame()));

    // The icon is centred on the shrine's place at the renderer's icon scale.
    Ui::WorldMapManagers::IRendererManager* renderer = WorldMapGetRenderer(map);
    const float* world = shrine.GetWorldPosition();
    // Follows the renderer's chain of spaces: world to map, map to a fraction of the view, and
    // that fraction to frame coordinates. Only the first two world components count.
    const Vec2 centre = renderer->ViewFractionToFrame(renderer->MapToViewFraction(renderer->WorldToMap({world[0], world[1]})));
    const Vec2 size = ShrineIconSize(renderer->GetScale());
    const Vec2 at = FrameGetPosition(here->ThisFrame());
    EXPECT_FLOAT_NEAR(size.x, FrameGetSize(here->ThisFrame()).x);
    EXPECT_FLOAT_NEAR(size.y, FrameGetSize(here->ThisFrame()).y);
    // The frame position is its lower corner, so half the size is added to compare centres.
    EXPECT_FLOAT_NEAR(centre.x, at.x + size.x * 0.5f);
    EXPECT_FLOAT_NEAR(centre.y, at.y + size.y * 0.5f);
}

// The dialog's cancel closes the dialog alone; its travel button sends the
// travel, and the window, told, closes.
TEST_F(ShrineIconTravelTest, TheDialogsTravelButtonTravelsAndItsCancelOnlyCloses) {
    // Raises the notification a pressed button would send to the page. A failed assertion leaves
    // only this lambda, not the test.
    const auto press = [this](int32_t child) {
        ASSERT_NE(0u, FrameGetChild(Page(), child));
        FrameNotifyParent(FrameGetChild(Page(), child), FRAME_NOTIFY_EX, 0, nullptr);
    };
    Request(40, 1, SHRINE_MODE_TRAVEL);
    ASSERT_NE(0u, Page());
    press(SHRINE_CHILD_CANCEL);
    WaitForNoDialog();
    EXPECT_EQ(0u, Dialog());
    EXPECT_EQ(0u, Travels());
    EXPECT_TRUE(MapOpen());

    Request(40, 1, SHRINE_MODE_TRAVEL);
    ASSERT_NE(0u, Page());
    // Sends the same notification id from a child that is no button, so the page must tell its
    // children apart by code and not react to the id alone.
    press(SHRINE_CHILD_TITLE);
    EXPECT_NE(0u, Dialog()) << "another child's notification closed the dialog";
    press(SHRINE_CHILD_TRAVEL);
    EXPECT_EQ(1u, Travels());
    EXPECT_FALSE(MapOpen());
    WaitForNoDialog();
    EXPECT_EQ(0u, Dialog());
}

// Travel by the dialog counts as the map-travel hint's use only for a
// character that is up; a defeated or downed one respawns.
TEST_F(ShrineIconTravelTest, TheDialogsTravelTellsTheHintsOnlyForACharacterThatIsUp) {
    struct CHints final : public HintClient::CContext {
        void OnMapTravelUsed() override { ++travels; }
        int travels = 0;
    };
    const struct {
        uint32_t lifeState;
        int hints;
    } cases[] = {{CharClient::CHAR_LIFE_ALIVE, 1}, {CharClient::CHAR_LIFE_DEAD, 0}, {CharClient::CHAR_LIFE_DOWNED, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lifeState);
        // The travel closes the map, which goes once it has faded.
        WorldMapRequest(scene, 26, true);
        // The window of the round before may be gone, and Request, Dialog and Page go through this
        // id, so it has to be read again.
        map = FrameGetChild(scene, 26);
        CHints hints;
        HintClientContextSet(&hints);
        controlled.character->SetInitialLifeState(c.lifeState);
        // Requests of earlier rounds stay recorded, so each round is measured against its own
        // starting count.
        const size_t before = Travels();
        Request(0, 1, SHRINE_MODE_TRAVEL);
        ASSERT_NE(0u, Page());
        FrameNotifyParent(FrameGetChild(Page(), SHRINE_CHILD_TRAVEL), FRAME_NOTIFY_EX, 0, nullptr);
        // Cleared straight after the press, as the hints object is local to this round and the
        // waiting below still runs frames.
        HintClientContextSet(nullptr);
        EXPECT_EQ(before + 1, Travels());
        EXPECT_EQ(c.hints, hints.travels);
        WaitForNoDialog();
    }
}

// Under any parent the dialog tells it of the travel and closes itself. A
// shrine without its definition, or no controlled character, travels
// nowhere and leaves the dialog open.
TEST_F(ShrineIconTravelTest, TheDialogClosesItselfOnlyAfterATravel) {
    FrTest::CProcs procs;
    // The dialog control reports its own closing as well.
    int travelled = 0;
    procs.On(1, FRAME_MSG_CHILD_NOTIFY, [&](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        // The comparison adds 0 or 1, so the dialog control's other notifications leave the count
        // as it is.
        travelled += p1.As<const FrameNotifyRec>()->notifyId == SHRINE_NOTIFY_TRAVELLED;
        return 0;
    });
    const FrameId parent = FrameCreate(scene, 0, 5, FrTest::CProcs::Proc(1), nullptr);
    // Opens the dialog, presses travel and returns whether the dialog still stands after up to 200
    // steps. A dialog left over from a failed travel is replaced by the next call.
    const auto open = [&](const Content::CMapLayoutPointOfInterest* at) {
        const ShrineDialogParam param{0, SHRINE_MODE_TRAVEL, at};
        WorldMapShrineDialog(parent, true, param);
        const FrameId dialog = FrameGetChild(parent, WORLD_MAP_CHILD_SHRINE_DIALOG);
        const FrameId page = FrameGetChild(dialog, CTL_DIALOG_CHILD_PAGE);
        FrameNotifyParent(FrameGetChild(page, SHRINE_CHILD_TRAVEL), FRAME_NOTIFY_EX, 0, nullptr);
        for (int i = 0; i < 200 && FrameGetChild(parent, WORLD_MAP_CHILD_SHRINE_DIALOG); ++i)
            ui.Advance(0.05f);
        return FrameGetChild(parent, WORLD_MAP_CHILD_SHRINE_DIALOG) != 0;
    };
    EXPECT_FALSE(open(&shrine));
    EXPECT_EQ(1u, Travels());
    EXPECT_EQ(1, travelled);

    // Its name pointer is null, so there is no definition to take a data id from.
    Content::CMapLayoutPointOfInterest nameless{};
    EXPECT_TRUE(open(&nameless)) << "no definition";
    EXPECT_EQ(1u, Travels());
    EXPECT_EQ(1, travelled);

    Content::CPointOfInterestDef ownerless = definition;
    // An id of its own lets a wrongly sent request be recognised: Travels() counts only id 7 and
    // would miss it, hence the separate scan for 9 below.
    ownerless.m_DataId = 9;
    Content::CMapLayoutPointOfInterest unreached{};
    unreached.m_Name.ptr = &ownerless.m_header;
    CharClientContext()->SetControlledCharacter(nullptr);
    EXPECT_TRUE(open(&unreached)) << "no controlled character";
    CharClientContext()->SetControlledCharacter(controlled.character);
    EXPECT_EQ(1, travelled);
    EXPECT_TRUE(std::none_of(controlled.host.sent.begin(), controlled.host.sent.end(), [](const std::vector<uint8_t>& m) {
        return m.size() >= 4 && std::vector<uint8_t>(m.end() - 4, m.end()) == std::vector<uint8_t>{9, 0, 0, 0};
    }));
}

// The notice compares the mission's current map with the shrine's own map
// by their definitions: leaving an instance shows it in red.
TEST_F(ShrineIconTravelTest, TheDialogWarnsOfLeavingTheInstanceByTheMapsDefinitions) {
    MissionTest::CSlot mission;
    Content::CMapDef here{}, there{};
    here.m_header.m_contentType = there.m_header.m_contentType = Content::CMapDef::TYPE;
    here.m_DataId = 40;
    here.m_Type = MISSION_MAP_TYPE_INSTANCE;
    there.m_DataId = 41;
    there.m_Type = 5;
    mission.m_context.m_mapDef = &here.m_header;
    const struct {
        const Content::CMapDef* destination;
        bool notice;
    } cases[] = {{&there, true}, {&here, false}};
    for (const auto& c : cases) {
        // Set before the request, because the page decides on the notice when it is created.
        // Leaving map 40, an instance, for map 41 shows it; map 40 as its own destination does
        // not.
        definition.m_Map.ptr = &c.destination->m_header;
        Request(0, 1, SHRINE_MODE_TRAVEL);
        ASSERT_NE(0u, Page());
        EXPECT_EQ(c.notice, FrameGetChild(Page(), SHRINE_CHILD_NOTICE) != 0) << c.destination->m_DataId;
        Request(0, 0, SHRINE_MODE_TRAVEL);
    }
    // Both pointers lead to local map definitions. The shrine's definition belongs to the fixture
    // and outlives them, so it must not keep the address.
    definition.m_Map.ptr = nullptr;
    mission.m_context.m_mapDef = nullptr;
}

// A change of its own point of interest tests the icon again; another
// shrine's change does not.
TEST_F(ShrineIconTravelTest, AShrineShowsOnceItsRecordIsUsable) {
    points.Add(7, false, false);
    points.Add(8, true, true);
    // Taken after both Adds, so that adding the second record cannot invalidate the reference.
    PoiTest::CShrines::CPoint& record = points.points[0];
    record.def.m_Floor = definition.m_Floor;
    Content::CMapLayoutPointOfInterest at{};
    at.m_Name.ptr = &record.def.m_header;
    CWorldMapResShrineFrame* icon = Icon(SHRINE_MODE_TRAVEL, static_cast<int32_t>(WORLD_MAP_SHRINE_CHILD_FIRST), &at);
    ASSERT_NE(nullptr, icon);
    EXPECT_FALSE(FrameIsShown(icon->ThisFrame()));
    // Changes the record silently. The icon stays hidden until it is told, and if it reacted to
    // the other shrine's notice below it would now find itself usable and show.
    record.enabled = record.teamUsable = true;
    icon->OnShrineEnabledChanged(&points.points[1]);
    EXPECT_FALSE(FrameIsShown(icon->ThisFrame())) << "another shrine's change";
    icon->OnShrineTeamChanged(&record, nullptr);
    EXPECT_TRUE(FrameIsShown(icon->ThisFrame()));
    // The team flag stays true: losing either condition is enough to hide the icon.
    record.enabled = false;
    icon->OnShrineEnabledChanged(&record);
    EXPECT_FALSE(FrameIsShown(icon->ThisFrame()));
}

// Only a plain left click waits for the dialog or travels: a right click
// does nothing, and a chat-link click links the shrine and asks the map closed.
TEST_F(ShrineIconTravelTest, OnlyAPlainLeftClickWaitsOrTravels) {
    CWorldMapResShrineFrame* icon = Icon(SHRINE_MODE_TRAVEL);
    ASSERT_NE(nullptr, icon);
    // Well above the cost of 40, so a lack of coins cannot be what stops the double clicks below.
    SetCoins(100);
    const FrameMouseMsg right{2, 0, 5.0f, 5.0f, 1, 4, 0}, rightTwice{2, 1, 5.0f, 5.0f, 1, 4, 0};
    icon->FrameMessage(FRAME_MSG_MOUSE_DOWN, &right, nullptr);
    icon->FrameMessage(FRAME_MSG_MOUSE_DOWN, &rightTwice, nullptr);
    Wait(0.3f);
    EXPECT_EQ(0u, Travels());
    EXPECT_EQ(0u, Dialog());
    EXPECT_TRUE(MapOpen());

    // The scene hears the request to close the map.
    FrTest::CProcs procs;
    std::vector<uint32_t> requests;
    procs.On(0, UI_MSG_WORLD_MAP, [&](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        requests.push_back(*p1.As<const uint32_t>());
        return 0;
    });
    // The scene has to register for this message to receive it; its handler is set under 0, the
    // number its procedure was created with.
    FrameRegisterMsg(scene, UI_MSG_WORLD_MAP);
    const FrameMouseMsg link{0, 0, 5.0f, 5.0f, 1, 1, WORLD_MAP_MODIFIER_INSERT_LINK};
    const FrameMouseMsg linkTwice{0, 1, 5.0f, 5.0f, 1, 1, WORLD_MAP_MODIFIER_INSERT_LINK};
    icon->FrameMessage(FRAME_MSG_MOUSE_DOWN, &link, nullptr);
    icon->FrameMessage(FRAME_MSG_MOUSE_DOWN, &linkTwice, nullptr);
    // Two entries for two clicks: the double click also links and asks for closing, and neither
    // goes on to travel or wait. The value 0 asks for the map to be closed.
    EXPECT_EQ((std::vector<uint32_t>{0, 0}), requests);
    Wait(0.3f);
    EXPECT_EQ(0u, Travels());
    EXPECT_EQ(0u, Dialog());
}

// Away from a PvP game (no PvP map, or the PvP lobby) a click on a shrine
// waits for the dialog even with a PvP context, and chooses no spawn point.
TEST_F(ShrineIconTravelTest, OutsideAPvpGameAClickChoosesNoSpawnPoint) {
    CFakePvp pvp;
    PvpClientContextSet(&pvp);
    HudWidgetTest::CMap current;
    for (const uint32_t type : {MISSION_PVP_GAME_TYPE_NONE, MISSION_PVP_GAME_TYPE_LOBBY}) {
        SCOPED_TRACE(type);
        current.map.m_PvpGameType = type;
        CWorldMapResShrineFrame* icon = Icon(SHRINE_MODE_TRAVEL);
        ASSERT_NE(nullptr, icon);
        icon->FrameMessage(FRAME_MSG_MOUSE_DOWN, &once, nullptr);
        // Checked before the wait, since on a PvP map the spawn point would be set by the click
        // itself.
        EXPECT_EQ(0u, pvp.pending);
        Wait(0.3f);
        EXPECT_NE(0u, Dialog());
        FrameDestroy(Dialog());
        FrameDestroy(icon->ThisFrame());
    }
    PvpClientContextSet(nullptr);
}

// A record decides by itself: a usable one shows the shrine even on the current map, and an
// unusable one hides it even on another. The current map matters only without a record.
TEST(ShrineIconTest, AvailabilityFollowsTheRecordElseOnlyOtherMapsShow) {
    EXPECT_TRUE(ShrineIconAvailable(true, true, true));
    EXPECT_FALSE(ShrineIconAvailable(true, false, false));
    EXPECT_TRUE(ShrineIconAvailable(false, false, false));
    EXPECT_FALSE(ShrineIconAvailable(false, false, true));
    // The icon shrinks as the renderer's icon scale grows.
    EXPECT_NEAR(47.6f, ShrineIconSize(1.0f).x, 1e-4f);
    // The size is divided by the scale: 0.85 * 52 = 44.2, and 44.2 / 2 = 22.1. Scale 0 counts as 1
    // and gives 44.2 again, avoiding a division by zero, while 0.5 doubles the width from 47.6 to
    // 95.2.
    EXPECT_NEAR(22.1f, ShrineIconSize(2.0f).y, 1e-4f);
    EXPECT_NEAR(44.2f, ShrineIconSize(0.0f).y, 1e-4f);
    EXPECT_NEAR(95.2f, ShrineIconSize(0.5f).x, 1e-4f);
}

// The parent spans 0 to 800 across and 0 to 600 up. An icon shows when its rect reaches inside on
// both axes, so x1 = 0 or x0 = 800 is hidden while x1 = 1 shows, and y0 = 599 shows while 600 does
// not.
TEST(ShrineIconTest, AnIconShowsOnlyWhenItOverlapsItsParent) {
    const Vec2 parent{800.0f, 600.0f};
    struct Case {
        RectF rect;
        bool shown;
    };
    const Case cases[] = {
        {{10.0f, 10.0f, 50.0f, 50.0f}, true},
        {{-40.0f, 10.0f, 0.0f, 50.0f}, false},  // touching the left edge only
        {{-40.0f, 10.0f, 1.0f, 50.0f}, true},
        {{10.0f, -40.0f, 50.0f, 0.0f}, false},  // touching the bottom edge only
        {{10.0f, -40.0f, 50.0f, 1.0f}, true},
        {{800.0f, 10.0f, 840.0f, 50.0f}, false},
        {{10.0f, 599.0f, 50.0f, 640.0f}, true},
        {{10.0f, 600.0f, 50.0f, 640.0f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, ShrineIconOverlaps(c.rect, parent)) << c.rect.x0 << "," << c.rect.y0;
}

}  // namespace
