/*
 * Opens and closes the world map through the real gameplay scene, once by broadcast and once by
 * key. The map is observed from outside, as the scene's child under one fixed code and by asking
 * it whether it is open. The fixture resets the shared preferences and anchor points before and
 * after each test, so none of that state carries over.
 */
#include "Game/Ui/Scenes/UiScenes.h"

#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Game/Content/ConstKeys.h"
#include "Kits/Window/InputRecord.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapTestSupport.h"
#include "Game/Ui/Widgets/WorldMap/WorldMap.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t CHILD_WORLD_MAP = 26;

class GpWorldMapTest : public testing::Test {
protected:
    void SetUp() override {
        AnchorPointClearAll();
        PrefResetForTest();
        PrefInit();
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
        m_scene = FrameCreate(0, 0x8, 8, UiSceneGameplayProc, nullptr);
        m_ui.Frame();
    }
    void TearDown() override {
        // The id may already be stale if the scene was destroyed during the test.
        if (m_scene && FrameIsValid(m_scene))
            FrameDestroy(m_scene);
        CtlDialogSetArtSourceForTest(nullptr);
        PrefResetForTest();
        AnchorPointClearAll();
    }
    FrameId Map() const { return FrameGetChild(m_scene, CHILD_WORLD_MAP); }

    // Members are built in this order and destroyed in reverse, so the device outlives the UI
    // harness.
    CGrTestDevice m_device;
    FrTest::CHarness m_ui;
    McTest::CRecordingMaterialCache m_materials;
    WorldMapTest::CRecordingGraphics m_graphics;
    FrameId m_scene = 0;
};

TEST_F(GpWorldMapTest, TheWorldMapRequestOpensTheMapAndACloseRequestTakesItAway) {
    uint32_t open = 1;
    FrameBroadcastMsg(UI_MSG_WORLD_MAP, &open, nullptr);
    const FrameId map = Map();
    ASSERT_NE(0u, map);
    // A repeated open request keeps the same frame; it neither toggles the map nor builds a new
    // one.
    FrameBroadcastMsg(UI_MSG_WORLD_MAP, &open, nullptr);
    EXPECT_EQ(map, Map());
    open = 0;
    FrameBroadcastMsg(UI_MSG_WORLD_MAP, &open, nullptr);
    // The map may take some time to go, so up to 200 steps of 0.05, 10 in all, are allowed, and
    // the loop ends as soon as it has gone.
    for (int i = 0; i < 200 && Map(); ++i)
        m_ui.Advance(0.05f);
    EXPECT_EQ(0u, Map());
}

// The world map's key (M by default) opens the map and a second press
// closes it again.
TEST_F(GpWorldMapTest, TheMapKeyTogglesTheWorldMap) {
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, ConstKeyGetDefaultBindings());
    const auto press = [&] {
        m_ui.PostKey(EVENT_KEY_DOWN, INPUT_KEY_A + ('M' - 'A'));
        m_ui.PostKey(EVENT_KEY_UP, INPUT_KEY_A + ('M' - 'A'));
        m_ui.Frame();
    };
    const auto open = [&] {
        // Starts at a value that is neither open nor closed, so a missing answer counts as not
        // open.
        uint32_t shown = 7;
        FrameSendMsg(Map(), Ui::WorldMap::WORLD_MAP_MSG_IS_OPEN, &shown, nullptr);
        return shown == 1;
    };
    press();
    ASSERT_NE(0u, Map()) << "M did not open the world map";
    EXPECT_TRUE(open());
    press();
    for (int i = 0; i < 200 && Map() && open(); ++i)
        m_ui.Advance(0.05f);
    EXPECT_TRUE(!Map() || !open()) << "a second M did not close the world map";
    // Maps each key to itself again, so the default bindings do not stay in force after this test.
    uint32_t identity[FRAME_KEY_BINDINGS];
    for (uint32_t i = 0; i < FRAME_KEY_BINDINGS; ++i)
        identity[i] = i;
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, identity);
}

}  // namespace
