// The sub-region markers the context builds for a new controlled player
// from the task maps of the current continent.

#include "Engine/Text/Text.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/MapLayout/MapLayoutTestSupport.h"
#include "Game/Marker/MarkerTestSupport.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Content;

// The current map gets the same task type as maps 11 and 12, so being the current map is the only
// thing that keeps its tasks out.
constexpr uint32_t MAP_CURRENT = 10;
constexpr uint32_t MAP_TASKS = 11;
constexpr uint32_t MAP_TASKS_TOO = 12;
constexpr uint32_t MAP_OTHER_TYPE = 13;
// Each sub-region's objective text id is this plus its own id, so sub-region 3 has text 403.
constexpr uint32_t TEXT_BASE = 400;

// One continent of one floor and region holding four maps, each with its
// pacing tasks; the marker definitions of the two sub-region kinds.
class CContinent final : public Content::IContext {
public:
    // Installs itself as the content context, then builds its definitions and links the layout
    // last.
    CContinent() {
        ContentContextSet(this);
        for (uint32_t kind : {MarkerClient::MARKER_CLIENT_SUB_REGION_UNCHECKED,
                              MarkerClient::MARKER_CLIENT_SUB_REGION_CHECKED}) {
            CMarkerDef& def = markers.emplace_back();
            def = {};
            def.m_header.m_contentType = CMarkerDef::TYPE;
            def.m_header.m_name.full = MarkerClient::MarkerClientKindDefName(kind);
        }
        for (uint32_t id : {MAP_CURRENT, MAP_TASKS, MAP_TASKS_TOO, MAP_OTHER_TYPE}) {
            m_layout.AddMap(0, id);
            mapTypes[id] = 5;
        }
        // Overrides the type 5 the loop gave this map, so its sub-region 7 must be passed over
        // although the player knows it.
        mapTypes[MAP_OTHER_TYPE] = 2;
        // Sub-region 3 on two maps; 6 only on the current map and 7 only on
        // a map of another type.
        Task(MAP_CURRENT, 6, 0, 0);
        Task(MAP_TASKS, 3, 500, 250);
        Task(MAP_TASKS, 4, 0, 1000);
        Task(MAP_TASKS, 5, 10, 10);
        Task(MAP_TASKS_TOO, 3, 900, 900);
        Task(MAP_OTHER_TYPE, 7, 0, 0);
        // The maps get their task arrays only once all tasks are added. A vector that grew after
        // this would move its storage and leave the map with a dangling pointer.
        for (auto& [map, list] : taskPtrs)
            map->m_PacingTask = {list.data(), static_cast<uint32_t>(list.size())};
        m_layout.Link();
    }
    ~CContinent() override { ContentContextSet(nullptr); }
    CContinent(const CContinent&) = delete;
    CContinent& operator=(const CContinent&) = delete;

    // Yields the single layout on the first call and null after that. The iterator advances only
    // when the layout type is asked for.
    const IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        return type == CMapLayoutDef::TYPE && (*iterator)++ == 0 ? m_layout.Layout() : nullptr;
    }
    const IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        return type == CMapDef::TYPE ? m_layout.MapDef(dataId) : nullptr;
    }
    // Compares the text of the names and not their pointers, so a key built elsewhere from the
    // same text still finds its definition.
    const IContentDef* FindByName(uint32_t type, const NameKey& name) override {
        if (type == CMarkerDef::TYPE && name.str)
            for (CMarkerDef& def : markers)
                if (std::u16string(def.m_header.m_name.full) == name.str)
                    return &def.m_header;
        return nullptr;
    }
    uint32_t GetMapContentType(uint32_t mapId) override {
        auto found = mapTypes.find(mapId);
        // A map that is not listed gets a type that the marker builder treats neither as an
        // instance nor as a task map.
        return found == mapTypes.end() ? 13 : found->second;
    }
    const IContentDef* MapDef(uint32_t mapId) { return FindByDataId(CMapDef::TYPE, mapId); }

    // Public so that a test can change a map's type before the player is set.
    std::map<uint32_t, uint32_t> mapTypes;

private:
    // Adds one sub-region definition and one task that points to it. Calling it twice with the
    // same id, as for sub-region 3, makes two definitions that share a data id.
    void Task(uint32_t mapId, uint32_t subRegionId, float x, float y) {
        CTaskSubRegionCommonDef& def = subRegions.emplace_back();
        def = {};
        def.m_header.m_contentType = CTaskSubRegionCommonDef::TYPE;
        def.m_DataId = subRegionId;
        def.m_TextObjective = TEXT_BASE + subRegionId;
        CMapLayoutPacingTask& task = tasks.emplace_back();
        task = {};
        task.m_CommonSubRegionDef = {&def.m_header, 0};
        task.m_WorldPosition[0] = x;
        task.m_WorldPosition[1] = y;
        task.m_WorldPosition[2] = 7;
        taskPtrs[m_layout.LayoutMap(mapId)].push_back(&task);
    }

    MapLayoutTest::CLayout m_layout;
    // Deques keep the addresses of their elements when more are added at the end. The tasks point
    // into subRegions, and the task lists point into tasks.
    std::deque<CMarkerDef> markers;
    std::deque<CTaskSubRegionCommonDef> subRegions;
    std::deque<CMapLayoutPacingTask> tasks;
    std::map<CMapLayoutMap*, std::vector<const CMapLayoutPacingTask*>> taskPtrs;
};

class SubRegionMarkers : public testing::Test {
protected:
    // The player's task sets are filled before any test makes it the controlled player, because
    // the markers are built at that moment from what the sets then hold.
    void SetUp() override {
        mission.SetMap(MAP_CURRENT);
        mission.m_context.m_mapDef = content.MapDef(MAP_CURRENT);
        scope.Context()->AddNotify(&recorder);
        player = characters->PlayerCreate(1, u"P", Guid{1, 0, 0, {}});
        ASSERT_NE(player, nullptr);
        // Sub-regions 3, 4, 6 and 7 are known; 3 is complete.
        const uint32_t known[] = {0xD8};
        const uint32_t complete[] = {0x08};
        player->GetTaskMgr()->SetEncounteredSet(known, 1);
        player->GetTaskMgr()->SetTaskState(0, 1, complete, 1);
    }
    // The recorder is declared after the scope and so is destroyed before it. It has to be taken
    // off the context's observers first.
    void TearDown() override { scope.Context()->RemoveNotify(&recorder); }

    std::vector<MarkerClient::IMarker*> Shown() const {
        std::vector<MarkerClient::IMarker*> shown;
        uint32_t iterator = 0;
        while (MarkerClient::IMarker* marker = scope.Context()->NextMarker(iterator))
            shown.push_back(marker);
        return shown;
    }

    // Members are made from top to bottom and destroyed in reverse, so the content exists before
    // the characters and the marker context and outlasts both.
    CContinent content;
    CharTest::CContextScope characters;
    MarkerTest::CScope scope;
    // In the module table the marker scope makes.
    MissionTest::CSlot mission;
    MarkerTest::CRecorder recorder;
    CharClient::CPlayer* player = nullptr;
};

TEST_F(SubRegionMarkers, KnownTasksOfTheOtherTaskMapsGetOneMarkerEach) {
    characters->SetControlledPlayer(player);
    // A client position marker walks before the sub-region markers.
    const float at[3] = {0, 0, 0};
    MarkerClient::IMarker* client =
        scope.Context()->AddClientMarker(at, nullptr, MarkerCommon::MARKER_COORD_WORLD, MarkerCommon::MARKER_TYPE_CLIENT);
    std::vector<MarkerClient::IMarker*> shown = Shown();
    // The client marker plus sub-regions 3 and 4. Sub-region 5 is not encountered, 6 is on the
    // current map and 7 on a map of another type.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], client);
    shown.erase(shown.begin());
    EXPECT_EQ(scope.Context()->SubRegionMarkerCount(), 2u);
    EXPECT_EQ(recorder.Take().size(), 3u);  // the two sub-regions and the client marker

    // Sub-region 3 comes from the first map that names it, and is complete.
    MarkerClient::IMarker* done = shown[0];
    EXPECT_EQ(done->GetSubRegionId(), 3u);
    EXPECT_EQ(done->GetClientMarkerType(), MarkerClient::MARKER_CLIENT_SUB_REGION_CHECKED);
    EXPECT_EQ(done->GetMarkerType(), MarkerCommon::MARKER_TYPE_TASK_REGION);
    EXPECT_EQ(done->GetCoordType(), MarkerCommon::MARKER_COORD_CONTINENT);
    EXPECT_TRUE(done->IsTaskRegionMarker());
    EXPECT_EQ(std::u16string(done->GetName()), std::u16string(TextEncodeId(TEXT_BASE + 3)));
    float position[3];
    done->GetPosition(position);
    // This is the task at 500, 250 on map 11 converted to continent coordinates; the one at 900,
    // 900 on map 12 is ignored. The height of 7 passes through unchanged.
    EXPECT_FLOAT_NEAR(position[0], 150.0f);
    EXPECT_FLOAT_NEAR(position[1], 175.0f);
    EXPECT_FLOAT_NEAR(position[2], 7.0f);

    MarkerClient::IMarker* open = shown[1];
    EXPECT_EQ(open->GetSubRegionId(), 4u);
    EXPECT_EQ(open->GetClientMarkerType(), MarkerClient::MARKER_CLIENT_SUB_REGION_UNCHECKED);
}

TEST_F(SubRegionMarkers, ANewPlayerReplacesTheMarkersAndResetDropsThem) {
    characters->SetControlledPlayer(player);
    // Discards the two additions for the first player, so that the next Take holds only what the
    // change of player causes.
    recorder.Take();
    CharClient::CPlayer* next = characters->PlayerCreate(2, u"Q", Guid{2, 0, 0, {}});
    // 0x10 is bit 4, so the second player knows only sub-region 4.
    const uint32_t known[] = {0x10};
    next->GetTaskMgr()->SetEncounteredSet(known, 1);
    characters->SetControlledPlayer(next);
    const std::vector<std::string> told = recorder.Take();
    ASSERT_EQ(told.size(), 3u);
    // The old markers for sub-regions 3 and 4 are reported as removed before the new one is added,
    // since the builder clears its list first.
    EXPECT_EQ(told[0].rfind("Removed", 0), 0u);
    EXPECT_EQ(told[1].rfind("Removed", 0), 0u);
    EXPECT_EQ(told[2].rfind("Added", 0), 0u);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0]->GetSubRegionId(), 4u);

    // No player: the markers stay as they are.
    characters->SetControlledPlayer(nullptr);
    EXPECT_EQ(scope.Context()->SubRegionMarkerCount(), 1u);
    scope.Context()->Reset();
    EXPECT_EQ(scope.Context()->SubRegionMarkerCount(), 0u);
    // Nothing was recorded since the last Take: neither the null player nor Reset reports a
    // change, although Reset did drop a marker.
    EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(SubRegionMarkers, AnInstanceMakesNone) {
    // With type 4 on the current map the builder must stop before it looks at any task, even
    // though maps 11 and 12 still hold known sub-regions.
    content.mapTypes[MAP_CURRENT] = 4;
    characters->SetControlledPlayer(player);
    EXPECT_EQ(scope.Context()->SubRegionMarkerCount(), 0u);
    EXPECT_TRUE(recorder.Take().empty());
}

}  // namespace
