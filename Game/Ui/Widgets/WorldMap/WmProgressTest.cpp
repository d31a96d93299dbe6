/*
 * Drives the world map's progress panel through SetMap and checks the rows, title, bar, opacity
 * and layout it ends up with. CCountingPois registers itself as the point of interest context, so
 * a test fills counts by kind and map and the panel reads them when it builds its rows. SetMap
 * keeps the rows of a map already shown, so tests that change the counts for the same map destroy
 * the panel and create another. WmProgressPlayerTest adds a controlled player with tasks and skill
 * challenges, since without a player the task and skill rows are absent.
 */
#include "Game/Ui/Widgets/WorldMap/WmProgress.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Poi/PoiCliContext.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Widgets/WorldMap/WmProgressCategory.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

namespace {

using namespace Ui;

constexpr uint32_t EVENT_MOUSE_MOVE = 26;

// The zero defaults matter: a kind that a test leaves out reads as 0 of 0 and gets no row.
struct Counts {
    uint32_t done = 0, total = 0;
};

// Reveal counts by kind and map that a test sets; the calls are counted.
class CCountingPois final : public PointOfInterestClient::IContext {
public:
    // The object is the global context for its own lifetime, and the destructor clears the
    // registration.
    CCountingPois() { PointOfInterestClientContextSet(this); }
    ~CCountingPois() override { PointOfInterestClientContextSet(nullptr); }
    // A destroyed copy would clear the registration while the first object is still in use.
    CCountingPois(const CCountingPois&) = delete;
    CCountingPois& operator=(const CCountingPois&) = delete;

    void RemoveAll() override {}
    uint32_t GetTravelCost(uint32_t, bool) override { return 0; }
    PointOfInterestClient::IPointOfInterest* GetPointOfInterest(uint32_t) override { return nullptr; }
    PointOfInterestClient::IPointOfInterest* GetNext(uint32_t*) override { return nullptr; }
    bool GetRevealCounts(uint32_t type, const Content::IContentDef* mapDef, uint32_t* revealed,
                         uint32_t* total) override {
        ++calls;
        // Indexing the map inserts 0 of 0 for a pair not set. The results are added to what the
        // caller passes in, so counts of several kinds can gather in one pair of variables.
        const Counts c = counts[{type, mapDef}];
        *revealed += c.done;
        *total += c.total;
        return c.done == c.total;
    }
    bool IsRevealed(uint32_t) const override { return false; }
    bool IsDefRevealed(const Content::CPointOfInterestDef*) const override { return false; }
    bool HasTeamUsableShrine() const override { return false; }
    void AddNotify(PointOfInterestClient::IPointOfInterestNotify*) override {}
    void RemoveNotify(PointOfInterestClient::IPointOfInterestNotify*) override {}

    // Keyed by kind and map definition; a null map stands for the whole world.
    std::map<std::pair<uint32_t, const Content::IContentDef*>, Counts> counts;
    int calls = 0;
};

class WmProgressTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        // The definitions start zeroed, so their content type has to be set before they can pass
        // for maps.
        mapDef.m_header.m_contentType = Content::CMapDef::TYPE;
        otherMap.m_header.m_contentType = Content::CMapDef::TYPE;
        panelId = FrameCreate(parent, 0x30, 3, &CWorldMapProgressFrame::Proc, nullptr);
        panel = CWorldMapProgressFrame::FromFrameId(panelId);
        ASSERT_NE(nullptr, panel);
    }
    // The address serves both as the map given to the panel and as the key in pois.counts.
    const Content::IContentDef* Map() const { return reinterpret_cast<const Content::IContentDef*>(&mapDef); }
    const Content::IContentDef* Other() const { return reinterpret_cast<const Content::IContentDef*>(&otherMap); }
    FrameId Child(int32_t code) const { return FrameGetChild(panelId, code); }

    // A member, so the context is registered before SetUp creates the panel.
    CCountingPois pois;
    McTest::CRecordingMaterialCache materials;
    Content::CMapDef mapDef = {};
    Content::CMapDef otherMap = {};
    FrameId panelId = 0;
    CWorldMapProgressFrame* panel = nullptr;
};

TEST_F(WmProgressTest, RowsForKindsWithContentAndTheWorldBarSumsThem) {
    // The ratio is summed done over summed total: 2 of 4 and 1 of 4 give 3/8. A world with nothing
    // to count still has a bar, at 0 and not at 0/0.
    const struct {
        Counts kind0, kind1;
        bool world;
        bool row0, row1;
        float ratio;  // of the world's bar
    } cases[] = {
        {{2, 4}, {1, 4}, true, true, true, 3.0f / 8.0f},
        {{0, 0}, {3, 6}, true, false, true, 0.5f},
        {{2, 4}, {0, 0}, false, true, false, 0.0f},
        {{0, 0}, {0, 0}, false, false, false, 0.0f},
        {{0, 0}, {0, 0}, true, false, false, 0.0f},
    };
    for (const auto& c : cases) {
        const Content::IContentDef* map = c.world ? nullptr : Map();
        pois.counts = {{{0, map}, c.kind0}, {{1, map}, c.kind1}};
        // A fresh panel for each case, because a panel already showing this map would keep the
        // rows built from the earlier counts.
        FrameDestroy(panelId);
        panelId = FrameCreate(parent, 0x30, 3, &CWorldMapProgressFrame::Proc, nullptr);
        panel = CWorldMapProgressFrame::FromFrameId(panelId);
        panel->SetMap(map);
        SCOPED_TRACE(testing::Message() << c.kind0.total << "/" << c.kind1.total << " world " << c.world);
        EXPECT_EQ(c.row0, Child(WORLD_MAP_PROGRESS_CHILD_POI_KIND0) != 0);
        EXPECT_EQ(c.row1, Child(WORLD_MAP_PROGRESS_CHILD_POI_KIND1) != 0);
        // Only rows make content; the title is there in each case and does not count.
        EXPECT_EQ(c.row0 || c.row1, panel->HasContent());
        EXPECT_NE(0u, Child(WORLD_MAP_PROGRESS_CHILD_TITLE));
        // No controlled player: no task or skill rows.
        EXPECT_EQ(0u, Child(WORLD_MAP_PROGRESS_CHILD_TASKS));
        EXPECT_EQ(0u, Child(WORLD_MAP_PROGRESS_CHILD_SKILLS));
        const FrameId bar = Child(WORLD_MAP_PROGRESS_CHILD_BAR);
        // The bar belongs to the world view alone; a single map has none even with rows.
        EXPECT_EQ(c.world, bar != 0);
        if (bar) {
            EXPECT_FLOAT_NEAR(c.ratio, CtlProgressGetRatio(bar));
        }
    }
}

TEST_F(WmProgressTest, TheTitleNamesTheWorldTheMapOrAnUnnamedMap) {
    // Only mapDef gets a name, so otherMap, whose name id stays 0, must fall to the title for an
    // unnamed map.
    mapDef.m_TextName = 5123;
    const std::u16string world = TextEncodeId(49622);
    const std::u16string named =
        TextEncodeIdArgs(49621, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, TextEncodeId(5123))});
    const std::u16string unnamed = TextEncodeId(49789);
    const struct {
        const Content::IContentDef* map;
        const std::u16string& title;
    } cases[] = {{nullptr, world}, {Map(), named}, {Other(), unnamed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        panel->SetMap(c.map);
        const FrameId title = Child(WORLD_MAP_PROGRESS_CHILD_TITLE);
        ASSERT_NE(0u, title);
        TFArray<wchar> coded;
        FrameSendMsg(title, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        EXPECT_EQ(c.title, CtlTest::Str(coded));
        int32_t style = -1;
        FrameSendMsg(title, CTL_TEXT_MSG_GET_TEXT_STYLE, nullptr, &style);
        EXPECT_EQ(4, style);
    }
}

TEST_F(WmProgressTest, RowsCarryTheirNameForTheTooltip) {
    // Kind 1 is complete at 2 of 2 and still gets its row: the total decides, not what is left to
    // do.
    pois.counts = {{{0, Map()}, {1, 2}}, {{1, Map()}, {2, 2}}};
    panel->SetMap(Map());
    const struct {
        int32_t child;
        uint32_t name;
    } rows[] = {{WORLD_MAP_PROGRESS_CHILD_POI_KIND0, 72779}, {WORLD_MAP_PROGRESS_CHILD_POI_KIND1, 72782}};
    for (const auto& r : rows) {
        const CMapProgressCategoryFrame* row = CMapProgressCategoryFrame::FromFrameId(Child(r.child));
        ASSERT_NE(nullptr, row) << r.child;
        EXPECT_EQ(r.name, row->GetTooltipTextId());
        EXPECT_NE(0u, FrameGetChild(Child(r.child), MAP_PROGRESS_CATEGORY_CHILD_ICON));
        EXPECT_NE(0u, FrameGetChild(Child(r.child), MAP_PROGRESS_CATEGORY_CHILD_TEXT));
    }
}

TEST_F(WmProgressTest, TheSameMapKeepsTheRowsAnotherRebuildsThem) {
    pois.counts = {{{0, Map()}, {1, 2}}, {{0, Other()}, {0, 0}}, {{1, Other()}, {1, 5}}};
    panel->SetMap(Map());
    const FrameId row = Child(WORLD_MAP_PROGRESS_CHILD_POI_KIND0);
    ASSERT_NE(0u, row);
    const int calls = pois.calls;
    panel->SetMap(Map());
    // No new queries and the same frame id show that the second call rebuilt nothing.
    EXPECT_EQ(calls, pois.calls);
    EXPECT_EQ(row, Child(WORLD_MAP_PROGRESS_CHILD_POI_KIND0));

    // Kind 0 has 0 of 0 on this map, so its row must go, while kind 1 with 1 of 5 gains one.
    panel->SetMap(Other());
    EXPECT_GT(pois.calls, calls);
    EXPECT_EQ(0u, Child(WORLD_MAP_PROGRESS_CHILD_POI_KIND0));
    EXPECT_NE(0u, Child(WORLD_MAP_PROGRESS_CHILD_POI_KIND1));

    // The world (null) is a map of its own the first time too.
    FrameDestroy(panelId);
    panelId = FrameCreate(parent, 0x30, 3, &CWorldMapProgressFrame::Proc, nullptr);
    // A panel that took a null map for its unset state would see no change here and build no bar.
    CWorldMapProgressFrame::FromFrameId(panelId)->SetMap(nullptr);
    EXPECT_NE(0u, Child(WORLD_MAP_PROGRESS_CHILD_BAR));
}

TEST_F(WmProgressTest, FaintUntilTheMouseIsOverIt) {
    // The opacity starts at 0, settles at 0.3 with the mouse away and at 1 with it over. Each loop
    // of 200 steps of 0.05 gives the easing 10 seconds to settle.
    EXPECT_FLOAT_NEAR(0.0f, panel->GetOpacity().m_value);
    ui.Advance(0.05f);
    EXPECT_LT(panel->GetOpacity().m_value, 0.1f);  // eased in
    for (int i = 0; i < 200; ++i)
        ui.Advance(0.05f);
    EXPECT_NEAR(0.3f, panel->GetOpacity().m_value, 0.01f);
    panel->FrameMessage(FRAME_MSG_MOUSE_OVER, 1u, nullptr);
    for (int i = 0; i < 200; ++i)
        ui.Advance(0.05f);
    EXPECT_NEAR(1.0f, panel->GetOpacity().m_value, 0.01f);
    panel->FrameMessage(FRAME_MSG_MOUSE_OVER, 0u, nullptr);
    ui.Advance(0.05f);
    EXPECT_GT(panel->GetOpacity().m_value, 0.9f);  // eased, not snapped
    for (int i = 0; i < 200; ++i)
        ui.Advance(0.05f);
    EXPECT_NEAR(0.3f, panel->GetOpacity().m_value, 0.01f);
}

// Under the real mouse: the panel lights while the mouse is over it or one
// of its rows and fades once it has gone elsewhere.
TEST_F(WmProgressTest, TheMouseOverThePanelOrItsRowsLightsIt) {
    pois.counts[{0, nullptr}] = {1, 4};
    panel->SetMap(nullptr);
    FrameSetPlacement(panelId, {0, 0}, {300, 200});
    // Shown at once, before the mouse has come near it.
    for (int i = 0; i < 10; ++i)
        ui.Frame(0.05f);
    EXPECT_GT(panel->GetOpacity().m_value, 0.05f);
    const FrameId row = Child(WORLD_MAP_PROGRESS_CHILD_POI_KIND0);
    ASSERT_NE(0u, row);
    const Vec2 root = FrameGetRootSize();
    // The mouse event takes fractions of the root's size, not positions in it; the frame after it
    // lets the panel react before the checks.
    auto moveTo = [&](Vec2 point) {
        ui.PostMouse(EVENT_MOUSE_MOVE, 5, point.x / root.x, point.y / root.y);
        ui.Frame(0.05f);
    };
    const RectF panelRect = FrameGetRect(panelId), rowRect = FrameGetRect(row);
    // The rows hang from the panel's top left: its far corner is off them.
    moveTo({panelRect.x1 - 4.0f, panelRect.y0 + 4.0f});
    ASSERT_TRUE(FrameIsMouseOver(panelId));
    // The target is checked because it changes at once, while the value needs time to follow.
    EXPECT_FLOAT_NEAR(WORLD_MAP_PROGRESS_OPACITY_OVER, panel->GetOpacity().m_target);
    // Moving from the panel onto its own row must not count as leaving the panel.
    moveTo({(rowRect.x0 + rowRect.x1) / 2.0f, (rowRect.y0 + rowRect.y1) / 2.0f});
    ASSERT_TRUE(FrameIsMouseOver(row));
    EXPECT_FLOAT_NEAR(WORLD_MAP_PROGRESS_OPACITY_OVER, panel->GetOpacity().m_target);
    for (int i = 0; i < 200; ++i)
        ui.Advance(0.05f);
    EXPECT_NEAR(1.0f, panel->GetOpacity().m_value, 0.01f);
    moveTo({root.x - 2.0f, root.y - 2.0f});
    EXPECT_FLOAT_NEAR(WORLD_MAP_PROGRESS_OPACITY_AWAY, panel->GetOpacity().m_target);
}

TEST_F(WmProgressTest, TitleBarThenKindOneAboveKindZero) {
    pois.counts = {{{0, nullptr}, {1, 2}}, {{1, nullptr}, {1, 2}}};
    panel->SetMap(nullptr);
    FrameSetPlacement(panelId, {0.0f, 0.0f}, {400.0f, 400.0f});
    ui.Frame();
    // Heights grow upwards: the title's top is at 400, and each part below it has a lower y1.
    const RectF title = FrameGetRect(Child(WORLD_MAP_PROGRESS_CHILD_TITLE));
    const RectF bar = FrameGetRect(Child(WORLD_MAP_PROGRESS_CHILD_BAR));
    const RectF kind1 = FrameGetRect(Child(WORLD_MAP_PROGRESS_CHILD_POI_KIND1));
    const RectF kind0 = FrameGetRect(Child(WORLD_MAP_PROGRESS_CHILD_POI_KIND0));
    EXPECT_FLOAT_NEAR(400.0f, title.y1);
    EXPECT_FLOAT_NEAR(title.y0, bar.y1);
    EXPECT_FLOAT_NEAR(150.0f, bar.x1 - bar.x0);
    EXPECT_FLOAT_NEAR(25.0f, bar.y1 - bar.y0);
    EXPECT_FLOAT_NEAR(bar.y0 - 4.0f, kind1.y1);
    EXPECT_FLOAT_NEAR(kind1.y0, kind0.y1);
    // The measured height must equal the height laid out, from the title's top to the last row's
    // bottom.
    const Vec2 native = FrameMeasureNativeSize(panelId, {400.0f, 400.0f});
    EXPECT_FLOAT_NEAR(title.y1 - kind0.y0, native.y);
}

// The controlled player over a layout: the current map 1 holds tasks 1 and
// 2 and the challenge Cave, map 2 task 3 and the challenge Cliff; task 1
// and Cave are done.
class WmProgressPlayerTest : public WmProgressTest {
protected:
    void SetUp() override {
        WmProgressTest::SetUp();
        skillPoints.AddSkillPoints({u"Cave", u"Cliff"}, 2);
        CharClient::CPlayer* player = chars->PlayerCreate(2, u"Ann", Guid{2, 0, 0, {}});
        chars->SetControlledPlayer(player);
        for (uint32_t map : {1, 2})
            host.PlaceMap(0, map, 0x80);
        host.AddTask(1, 1);
        host.AddTask(1, 2);
        host.AddTask(2, 3);
        host.AddChallenge(1, u"Cave");
        host.AddChallenge(2, u"Cliff");
        // Task 1 is bit 1 of the word, so the bit number is the task id.
        const uint32_t done[] = {1u << 1};
        player->GetTaskMgr()->SetTaskState(0, 1, done, 1);
        skillPoints.SetSkillPointStates(player, {0b01});
        // Makes map 1 the current map, the one whose tasks the panel may show.
        mission.m_context.m_mapDef = host.MapDef(1);
    }
    // Builds the panel anew, so that counts or a current map changed since the last call are read
    // even when map is the same.
    void Show(const Content::IContentDef* map) {
        FrameDestroy(panelId);
        panelId = FrameCreate(parent, 0x30, 3, &CWorldMapProgressFrame::Proc, nullptr);
        panel = CWorldMapProgressFrame::FromFrameId(panelId);
        panel->SetMap(map);
    }

    CharTest::CLayoutHost host;
    CharTest::CProgressContent skillPoints;
    CharTest::CContextScope chars;
    MissionTest::CSlot mission;
};

TEST_F(WmProgressPlayerTest, TasksShowForTheCurrentMapAndSkillChallengesForAnyMap) {
    const struct {
        const char* scope;
        const Content::IContentDef* map;
        bool tasks;
    } cases[] = {
        {"current map", host.MapDef(1), true},
        {"another map", host.MapDef(2), false},
        {"world", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scope);
        Show(c.map);
        EXPECT_EQ(c.tasks, Child(WORLD_MAP_PROGRESS_CHILD_TASKS) != 0);
        const CMapProgressCategoryFrame* skills =
            CMapProgressCategoryFrame::FromFrameId(Child(WORLD_MAP_PROGRESS_CHILD_SKILLS));
        ASSERT_NE(nullptr, skills);
        EXPECT_EQ(72780u, skills->GetTooltipTextId());
        EXPECT_TRUE(panel->HasContent());
    }
    // Relies on the world being the last case: the panel left by the loop then has a task row,
    // which another map's would not.
    const CMapProgressCategoryFrame* tasks =
        CMapProgressCategoryFrame::FromFrameId(Child(WORLD_MAP_PROGRESS_CHILD_TASKS));
    ASSERT_NE(nullptr, tasks);
    EXPECT_EQ(72781u, tasks->GetTooltipTextId());

    // The world's bar: tasks 1 of 3, challenges 1 of 2 and the points of
    // interest 2 of 5.
    pois.counts = {{{0, nullptr}, {2, 4}}, {{1, nullptr}, {0, 1}}};
    Show(nullptr);
    // Done is 1 + 1 + 2 + 0 = 4 and total is 3 + 2 + 4 + 1 = 10.
    EXPECT_FLOAT_NEAR(4.0f / 10.0f, CtlProgressGetRatio(Child(WORLD_MAP_PROGRESS_CHILD_BAR)));
}

// The world panel drawn: each row shows its kind's icon and "done of total",
// and the bar fills in its own colour.
TEST_F(WmProgressPlayerTest, RowsShowTheirIconAndCountAndTheBarItsColour) {
    pois.counts = {{{0, nullptr}, {2, 4}}, {{1, nullptr}, {0, 1}}};
    Show(nullptr);
    FrameSetPlacement(panelId, {0.0f, 0.0f}, {400.0f, 400.0f});
    // Cleared after the panel is built, so what is found below was recorded during the frames run
    // here.
    materials.requests.clear();
    materials.colors.clear();
    for (int i = 0; i < 10; ++i)
        ui.Frame(0.05f);
    const struct {
        int32_t child;
        uint32_t icon, done, total;
    } rows[] = {
        {WORLD_MAP_PROGRESS_CHILD_POI_KIND0, 17135253, 2, 4},
        {WORLD_MAP_PROGRESS_CHILD_SKILLS, 17135254, 1, 2},
        {WORLD_MAP_PROGRESS_CHILD_TASKS, 17135255, 1, 3},
        {WORLD_MAP_PROGRESS_CHILD_POI_KIND1, 17135256, 0, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.child);
        const FrameId row = Child(r.child);
        ASSERT_NE(0u, row);
        TFArray<wchar> coded;
        FrameSendMsg(FrameGetChild(row, MAP_PROGRESS_CATEGORY_CHILD_TEXT), CTL_TEXT_MSG_GET_CODED_TEXT, nullptr,
                     &coded);
        EXPECT_EQ(std::u16string(TextEncodeIdArgs(46678, {TextParamNumber(1, r.done), TextParamNumber(2, r.total)})),
                  CtlTest::Str(coded));
        // Requests without files are passed over before the first file is compared. Redrawing may
        // ask for an icon more than once, so the test wants at least one.
        size_t iconRequests = 0;
        for (const auto& request : materials.requests)
            iconRequests += !request.files.empty() && request.files[0] == materials.IdPath(r.icon);
        EXPECT_GT(iconRequests, 0u);
    }
    EXPECT_NE(materials.colors.end(), std::find(materials.colors.begin(), materials.colors.end(), 0xffe58b03u));
}

TEST_F(WmProgressPlayerTest, AMapWithoutTasksOrChallengesHasNoContent) {
    host.PlaceMap(0, 3, 0x80);
    // Map 3 is made the current map, so the task row is absent for want of tasks and not because
    // the map is another.
    mission.m_context.m_mapDef = host.MapDef(3);
    Show(host.MapDef(3));
    EXPECT_EQ(0u, Child(WORLD_MAP_PROGRESS_CHILD_TASKS));
    EXPECT_EQ(0u, Child(WORLD_MAP_PROGRESS_CHILD_SKILLS));
    EXPECT_FALSE(panel->HasContent());
}

}  // namespace
