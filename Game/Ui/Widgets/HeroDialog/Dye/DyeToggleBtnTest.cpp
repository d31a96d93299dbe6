/*
 * Drives the toggle button and the dye mode switch with synthetic mouse messages and checks state,
 * texture index, rebuild count and notifications. MakeButton creates a button that reports to
 * m_toggles, Press and Release imitate the two halves of a click, and TearDown removes the frame.
 * The last test replaces the dye manager with a recorder, to see which calls a click leads to.
 */
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeToggleBtn.h"

#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Services/DyeManager/DmManager.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Ui::DyeUi;

// Keeps the reported states in order, so a test can check both their number and their sequence.
class CToggles final : public IToggleBtnNotify {
public:
    void OnToggled(uint32_t state) override { states.push_back(state); }
    std::vector<uint32_t> states;
};

// A dye manager that records the dye mode requests.
class CDyeRequests final : public Ui::CManager {
public:
    void StartPreview(CharClient::ICharacter* character, Composite::IComposite* composite) override {
        starts.push_back({character, composite});
    }
    void StopPreview() override { ++stops; }
    struct Start {
        CharClient::ICharacter* character;
        Composite::IComposite* composite;
    };
    std::vector<Start> starts;
    int stops = 0;
};

// Gives a visible rect of 40 by 55. The tests look at indices 0 to 5, not at these texture ids.
constexpr DyeToggleAppearance LOOK = {{11, 12, 13, 14, 15, 16}, 64.0f, 64.0f, 5.0f, 0.0f, 45.0f, 55.0f, 500};

class DyeToggleBtnTest : public DlgTest::CInventoryFixture {
protected:
    // The frame goes before the base fixture tears down what it was created under. The validity
    // check covers a frame that is already gone.
    void TearDown() override {
        if (m_frame && FrameIsValid(m_frame))
            FrameDestroy(m_frame);
        UiSetDyeManager(nullptr);
        CInventoryFixture::TearDown();
    }
    FrameId MakeButton() {
        m_frame = FrameCreate(parent, 0x30, 40, ToggleBtnProc, static_cast<IToggleBtnNotify*>(&m_toggles));
        ToggleBtnSetAppearance(m_frame, LOOK);
        FrameSetPlacement(m_frame, {10.0f, 10.0f}, {40.0f, 55.0f});
        // Runs a UI frame so that the first content build is over before a test takes its
        // baseline.
        ui.Frame();
        return m_frame;
    }
    static void Press(FrameId button) {
        FrameMouseMsg down = {0, 0, 5, 5, 1, 1, 0};
        Send(button, FRAME_MSG_MOUSE_DOWN, &down);
    }
    static void Release(FrameId button, bool inside) {
        // The fifth field is the inside flag, which decides whether the release completes a click.
        FrameMouseMsg up = {0, 0, 5, 5, inside ? 1u : 0u, 0, 0};
        Send(button, FRAME_MSG_MOUSE_UP, &up);
    }

    McTest::CRecordingMaterialCache m_cache;
    CToggles m_toggles;
    FrameId m_frame = 0;
};

TEST_F(DyeToggleBtnTest, AClickFlipsTheStateAndAReleaseOutsideOnlyClearsThePress) {
    const FrameId button = MakeButton();
    EXPECT_EQ(1u, ToggleBtnGetState(button));
    Press(button);
    // State 1 starts at index 3 and pressed adds 2. After the release outside, index 3 shows that
    // the press is cleared and the state kept.
    EXPECT_EQ(5u, ToggleBtnGetShownTexture(button));
    Release(button, false);
    EXPECT_EQ(1u, ToggleBtnGetState(button));
    EXPECT_EQ(3u, ToggleBtnGetShownTexture(button));
    EXPECT_TRUE(m_toggles.states.empty());

    Press(button);
    Release(button, true);
    EXPECT_EQ(0u, ToggleBtnGetState(button));
    Press(button);
    Release(button, true);
    // The release outside left no entry, so the two full clicks are the whole list: 1 to 0, then 0
    // to 1.
    EXPECT_EQ((std::vector<uint32_t>{0, 1}), m_toggles.states);
}

TEST_F(DyeToggleBtnTest, TheTextureFollowsStateHoverPressAndDisabling) {
    const FrameId button = MakeButton();
    struct Case {
        uint32_t state;
        bool over, pressed;
        uint32_t texture;
    };
    // Columns are state, over, pressed and the expected index. The rows with pressed set expect
    // the same index with and without hover.
    const Case cases[] = {{0, false, false, 0}, {0, true, false, 1}, {0, true, true, 2}, {0, false, true, 2},
                          {1, false, false, 3}, {1, true, false, 4}, {1, true, true, 5}};
    for (const Case& c : cases) {
        ToggleBtnSetState(button, c.state);
        Send(button, FRAME_MSG_MOUSE_OVER, c.over ? 1u : 0u);
        if (c.pressed)
            Press(button);
        EXPECT_EQ(c.texture, ToggleBtnGetShownTexture(button)) << c.state << c.over << c.pressed;
        // Releasing outside clears the press without flipping the state, so the next row starts
        // without leftovers.
        Release(button, false);
        FrameEnable(button, false);
        EXPECT_EQ(0u, ToggleBtnGetShownTexture(button));
        FrameEnable(button, true);
    }
}

TEST_F(DyeToggleBtnTest, SettingTheSameStateOrOnlyANewTooltipRebuildsNothing) {
    const FrameId button = MakeButton();
    const uint32_t builds = ToggleBtnGetBuilds(button);
    // State 1 is already set, and the new appearance differs in its tooltip text alone, so neither
    // call may invalidate the content.
    ToggleBtnSetState(button, 1);
    DyeToggleAppearance tip = LOOK;
    tip.tooltipText = 501;
    ToggleBtnSetAppearance(button, tip);
    ui.Frame();
    EXPECT_EQ(builds, ToggleBtnGetBuilds(button));
    EXPECT_TRUE(m_toggles.states.empty());
    EXPECT_NEAR(40.0f, FrameMeasureNativeSize(button, {500.0f, 500.0f}).x, 0.01f);

    ToggleBtnSetState(button, 0);
    ui.Frame();
    EXPECT_GT(ToggleBtnGetBuilds(button), builds);
    EXPECT_TRUE(m_toggles.states.empty());
}

// A new visible rect is the new native size, even at a width measured before.
TEST_F(DyeToggleBtnTest, ANewVisibleRectIsMeasuredAgain) {
    const FrameId button = MakeButton();
    // Measured once with the same offer as below, so a remembered size would show up as a wrong
    // result in the second measurement.
    EXPECT_NEAR(55.0f, FrameMeasureNativeSize(button, {500.0f, 500.0f}).y, 0.01f);
    DyeToggleAppearance wider = LOOK;
    // The rect now runs from 0 to 45 and from 0 to 64, which gives the 45 by 64 expected below.
    wider.x0 = 0.0f;
    wider.y1 = 64.0f;
    ToggleBtnSetAppearance(button, wider);
    const Vec2 size = FrameMeasureNativeSize(button, {500.0f, 500.0f});
    EXPECT_NEAR(45.0f, size.x, 0.01f);
    EXPECT_NEAR(64.0f, size.y, 0.01f);
}

// The broadcast parameter is the address of the asker's pointer, passed as const, so the cast is
// needed to write the answer into it.
void AnswerComposite(uint32_t, const void* param, void* user) {
    *static_cast<Composite::IComposite**>(const_cast<void*>(param)) = static_cast<Composite::IComposite*>(user);
}

TEST_F(DyeToggleBtnTest, TheModeSwitchDyesTheDollsCompositeAndGoesBackWithoutOne) {
    CDyeRequests dyes;
    UiSetDyeManager(&dyes);
    m_frame = FrameCreate(parent, 0x30, 40, ToggleModeProc, nullptr);
    const FrameId button = FrameGetChild(m_frame, 0);
    ASSERT_NE(0u, button);
    EXPECT_NEAR(40.0f, FrameMeasureNativeSize(m_frame, {500.0f, 500.0f}).x, 0.01f);

    // Nobody answers the broadcast yet, so the click flips to 0, fails, and the switch puts the
    // button back to 1.
    Press(button);
    Release(button, true);
    EXPECT_TRUE(dyes.starts.empty());
    EXPECT_EQ(1u, ToggleBtnGetState(button));
    EXPECT_TRUE(m_log.Has("paper doll's composite"));

    auto* doll = reinterpret_cast<Composite::IComposite*>(&dyes);  // any address stands for the doll's composite
    FrameRegisterBroadcast(DYE_MSG_GET_DOLL_COMPOSITE, AnswerComposite, doll);
    Press(button);
    Release(button, true);
    FrameUnregisterBroadcast(DYE_MSG_GET_DOLL_COMPOSITE, AnswerComposite, doll);
    ASSERT_EQ(1u, dyes.starts.size());
    EXPECT_EQ(doll, dyes.starts[0].composite);
    EXPECT_EQ(static_cast<CharClient::ICharacter*>(m_character), dyes.starts[0].character);

    Press(button);
    Release(button, true);
    // The count covers the whole test, so 1 also shows that the reset after the failed first click
    // did not call StopPreview.
    EXPECT_EQ(1, dyes.stops);
}

}  // namespace
