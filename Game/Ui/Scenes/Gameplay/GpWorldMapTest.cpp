#include "Game/Ui/Scenes/UiScenes.h"

#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapTestSupport.h"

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
        if (m_scene && FrameIsValid(m_scene))
            FrameDestroy(m_scene);
        CtlDialogSetArtSourceForTest(nullptr);
        PrefResetForTest();
        AnchorPointClearAll();
    }
    FrameId Map() const { return FrameGetChild(m_scene, CHILD_WORLD_MAP); }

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
    FrameBroadcastMsg(UI_MSG_WORLD_MAP, &open, nullptr);
    EXPECT_EQ(map, Map());
    open = 0;
    FrameBroadcastMsg(UI_MSG_WORLD_MAP, &open, nullptr);
    for (int i = 0; i < 200 && Map(); ++i)
        m_ui.Advance(0.05f);
    EXPECT_EQ(0u, Map());
}

}  // namespace
