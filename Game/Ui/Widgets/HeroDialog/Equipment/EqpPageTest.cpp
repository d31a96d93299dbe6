/*
 * Drives a real equipment page inside the inventory fixture and checks its fades, button states,
 * sent messages and layout. A fake dye manager stands in for the service, so a test can switch dye
 * mode, count the page's calls and play the manager's notifications back to it. Fade tests send
 * advance messages with a chosen time step, while layout tests place the page at 900 by 650 and
 * run a UI frame before reading rectangles. Rectangles have y growing upward, so the page's top
 * edge is at y 650. Children without a named constant are addressed by their numeric codes.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPage.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInternal.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Services/DyeManager/DmManager.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeToggleBtn.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpTestSupport.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPageParts.h"
#include "Game/Ui/Widgets/HeroDialog/HdPaperDoll.h"
#include "Game/Ui/Widgets/Inventory/InvView.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A dye manager whose dye mode the test switches.
class CDyeModes final : public Ui::CManager {
public:
    void AddNotify(Ui::IDyeManagerNotify* notify) override { listeners.push_back(notify); }
    void RemoveNotify(Ui::IDyeManagerNotify* notify) override { std::erase(listeners, notify); }
    bool IsPreviewing() const override { return previewing; }
    // Counts the call and then ends the mode through SetMode, so listeners hear of the stop just
    // as when a test switches the mode off.
    void StopPreview() override {
        ++stops;
        SetMode(false);
    }
    // Only records the request and does not notify, so a button change after a click cannot come
    // from this fake.
    void ActivateEraser() override { erasers.push_back(true); }
    void DeactivateEraser() override { erasers.push_back(false); }
    void SetMode(bool on) {
        previewing = on;
        // Walks a copy of the list, because a listener may add or remove itself during the
        // callback and that would invalidate iterators of the original.
        for (Ui::IDyeManagerNotify* n : std::vector<Ui::IDyeManagerNotify*>(listeners))
            on ? n->OnPreviewStarted() : n->OnPreviewStopped();
    }
    std::vector<Ui::IDyeManagerNotify*> listeners;
    // Public so that a test can set it directly, without notifying, to have the mode already on
    // when a page opens.
    bool previewing = false;
    int stops = 0;
    // One entry per request in call order: true to activate, false to deactivate.
    std::vector<bool> erasers;
};

class EqpPageTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        CInventoryFixture::SetUp();
        // Preferences are reset here and again in TearDown, so values set by one test do not reach
        // the next.
        PrefResetForTest();
        PrefInit();
        UiSetDyeManager(&m_dyes);
    }
    void TearDown() override {
        // The page must go before the manager is withdrawn, because closing it stops the preview
        // and removes its listener. A test that destroys the page itself sets m_page to 0 to skip
        // this.
        if (m_page && FrameIsValid(m_page))
            FrameDestroy(m_page);
        UiSetDyeManager(nullptr);
        PrefResetForTest();
        CInventoryFixture::TearDown();
    }
    void Open() {
        m_page = FrameCreate(parent, 0x10, 0, EqpPageProc, nullptr);
        // Drops whatever was sent up to the end of page creation, so tests count only the messages
        // their own actions cause.
        m_host.sent.clear();
    }
    // Delivers the time step straight to the page, so a fade moves by exactly dt without a full UI
    // frame.
    void Advance(float dt) const { Frame::FrSend(Frame::FrFind(m_page), FRAME_MSG_ADVANCE, &dt, 0); }
    // Index 0 is the fade of outfit 1, index 1 that of outfit 2 and index 2 that of dye mode.
    float Fade(int which) const {
        float f[3];
        EqpPageGetFades(m_page, &f[0], &f[1], &f[2]);
        return f[which];
    }
    FrameId Child(int32_t code) const { return FrameGetChild(m_page, code); }

    CDyeModes m_dyes;
    EqpTest::CMapScope m_map;
    McTest::CRecordingMaterialCache m_cache;
};

// A full fade takes 0.3, so 0.15 reaches 0.5. Turning back there does not reuse the old speed: the
// remaining 0.5 is again spread over 0.3, which leaves 0.25 after 0.15 and 0 after another 0.15.
// The long step of 1.0 then checks that the value stops at its target instead of running below 0.
TEST_F(EqpPageTest, AnOutfitSwitchFadesOverItsDurationAndBackFromWhereItIs) {
    Open();
    EXPECT_FLOAT_NEAR(0.0f, Fade(0));
    ASSERT_TRUE(m_inventory->SetActiveOutfit(1));
    Advance(0.15f);
    EXPECT_FLOAT_NEAR(0.5f, Fade(0));
    // The normal bank fades out as the outfit-1 bank fades in.
    EXPECT_FLOAT_NEAR(0.5f, FrameGetOpacity(Child(11)));
    EXPECT_FLOAT_NEAR(0.5f, FrameGetOpacity(Child(15)));
    EXPECT_FLOAT_NEAR(0.0f, FrameGetOpacity(Child(12)));
    ASSERT_TRUE(m_inventory->SetActiveOutfit(0));
    Advance(0.15f);
    EXPECT_FLOAT_NEAR(0.25f, Fade(0));
    Advance(0.15f);
    EXPECT_FLOAT_NEAR(0.0f, Fade(0));
    Advance(1.0f);
    EXPECT_FLOAT_NEAR(0.0f, Fade(0));

    ASSERT_TRUE(m_inventory->SetActiveOutfit(2));
    Advance(0.3f);
    EXPECT_FLOAT_NEAR(1.0f, Fade(1));
    EXPECT_FLOAT_NEAR(0.0f, Fade(0));
}

// The outfit and the dye mode are both set before the page exists, and no advance is sent. The
// fades must therefore be at their end values straight from creation.
TEST_F(EqpPageTest, APageOpenedOnAnOutfitStartsThereWithoutAFade) {
    ASSERT_TRUE(m_inventory->SetActiveOutfit(2));
    m_dyes.previewing = true;
    Open();
    EXPECT_FLOAT_NEAR(0.0f, Fade(0));
    EXPECT_FLOAT_NEAR(1.0f, Fade(1));
    EXPECT_FLOAT_NEAR(1.0f, Fade(2));
}

// The dye fade lasts 0.2, shorter than the outfit fade, so a step of 0.1 gives 0.5. At opacity 0
// the revert button must also be disabled, so that an invisible control does not take clicks.
// Destroying the page while the mode is on must stop the preview exactly once and leave no
// listener behind.
TEST_F(EqpPageTest, DyeModeFadesTheDyeControlsInAndClosingThePageEndsIt) {
    Open();
    const FrameId revert = Child(EQP_PAGE_CHILD_DYE_REVERT);
    ASSERT_NE(0u, revert);
    EXPECT_FLOAT_NEAR(0.0f, FrameGetOpacity(revert));
    EXPECT_FALSE(FrameIsEnabled(revert));
    m_dyes.SetMode(true);
    Advance(0.1f);
    EXPECT_FLOAT_NEAR(0.5f, Fade(2));
    EXPECT_FLOAT_NEAR(0.5f, FrameGetOpacity(revert));
    Advance(0.1f);
    EXPECT_FLOAT_NEAR(1.0f, FrameGetOpacity(revert));
    // Outfit 0 in dye mode: the outfit-0 dye bank alone.
    EXPECT_FLOAT_NEAR(1.0f, FrameGetOpacity(Child(17)));
    EXPECT_FLOAT_NEAR(0.0f, FrameGetOpacity(Child(16)));
    EXPECT_FLOAT_NEAR(0.0f, FrameGetOpacity(Child(13)));

    FrameDestroy(m_page);
    m_page = 0;
    EXPECT_EQ(1, m_dyes.stops);
    EXPECT_TRUE(m_dyes.listeners.empty());
}

TEST_F(EqpPageTest, TheOutfitButtonsFollowTheOutfitAndTheMap) {
    struct Case {
        uint32_t outfit;
        bool pvp;
        bool first;
        bool second;
    };
    // Each row gives the outfit, the PvP flag and the expected enabled state of the two buttons.
    // The button of the active outfit is disabled, as there is nothing to switch to. Outfit 2
    // outside PvP gives the same pair as outfit 0, while outfits 2 and 3 in PvP leave both buttons
    // enabled.
    for (const Case& c : {Case{0, false, false, true}, Case{1, false, true, false}, Case{2, false, false, true},
                          Case{2, true, true, true}, Case{3, true, true, true}, Case{0, true, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.outfit << " pvp " << c.pvp);
        m_map.SetPvp(c.pvp);
        ASSERT_TRUE(m_inventory->SetActiveOutfit(c.outfit));
        // Opened after the map and outfit are set, and anew for each row, so this checks the state
        // at creation and not a live update.
        Open();
        EXPECT_EQ(c.first, FrameIsEnabled(Child(EQP_PAGE_CHILD_OUTFIT_0)));
        EXPECT_EQ(c.second, FrameIsEnabled(Child(EQP_PAGE_CHILD_OUTFIT_1)));
        FrameDestroy(m_page);
        m_page = 0;
    }
}

TEST_F(EqpPageTest, TheOutfitButtonsAskForTheirOutfit) {
    Open();
    // Clicks are simulated by raising the button's notification to the page. The second button
    // comes first, so the expected payloads are 1 and then 0.
    for (int32_t code : {EQP_PAGE_CHILD_OUTFIT_1, EQP_PAGE_CHILD_OUTFIT_0})
        FrameNotifyParent(Child(code), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    ASSERT_EQ(2u, m_host.sent.size());
    EXPECT_EQ(CharClient::CHAR_CMSG_SET_ACTIVE_OUTFIT, SentIds()[0]);
    // The first two bytes are skipped as they precede the payload, which is a single byte holding
    // the outfit number.
    EXPECT_EQ((std::vector<uint8_t>{1}), std::vector<uint8_t>(m_host.sent[0].begin() + 2, m_host.sent[0].end()));
    EXPECT_EQ((std::vector<uint8_t>{0}), std::vector<uint8_t>(m_host.sent[1].begin() + 2, m_host.sent[1].end()));
}

}  // namespace

namespace {

TEST_F(EqpPageTest, ThePageHoldsTheAttributeListTheDyePageAndTheDyeModeSwitch) {
    Open();
    ASSERT_NE(0u, Child(0));
    ASSERT_NE(0u, Child(8));
    ASSERT_NE(0u, Child(9));
    FrameSetPlacement(m_page, {0.0f, 0.0f}, {900.0f, 650.0f});
    // Runs the layout; the child rectangles read below depend on the placement set just before.
    ui.Frame();
    const RectF list = FrameGetRect(Child(0));
    EXPECT_NEAR(700.0f, list.x0, 0.01f);  // the right column, 200 wide
    EXPECT_NEAR(900.0f, list.x1, 0.01f);
    const RectF mode = FrameGetRect(Child(9));
    EXPECT_NEAR(265.0f, mode.x0, 0.01f);
    EXPECT_NEAR(40.0f, mode.x1 - mode.x0, 0.01f);
    EXPECT_NEAR(250.0f, FrameGetRect(Child(8)).x1, 0.01f);
}

}  // namespace

namespace {

TEST_F(EqpPageTest, TheDollFillsTheMiddleBetweenTheSeparatedColumnsAndShowsTheCharacter) {
    Open();
    for (int32_t code : {5, 6, 7, 10, 27})
        ASSERT_NE(0u, Child(code)) << code;
    FrameSetPlacement(m_page, {0.0f, 0.0f}, {900.0f, 650.0f});
    ui.Frame();
    // The middle: 265 from the left, the weapon column of 64, widened by 32
    // either side; 216 from the right.
    const RectF doll = FrameGetRect(Child(10));
    // With these numbers the doll spans 297 to 716: 329 less 32 on the left, 684 plus 32 on the
    // right.
    EXPECT_NEAR(265.0f + 64.0f - 32.0f, doll.x0, 0.01f);
    EXPECT_NEAR(900.0f - 216.0f + 32.0f, doll.x1, 0.01f);
    const auto* paperDoll = Ui::HeroDialog::CPaperDoll::FromFrameId(FrameGetChild(Child(10), 0));
    ASSERT_TRUE(paperDoll);
    EXPECT_EQ(static_cast<CharClient::ICharacter*>(m_character), paperDoll->GetCharacter());
    // The separators: 200 x 16, centred on the right column.
    for (int32_t code : {5, 6, 7}) {
        const RectF separator = FrameGetRect(Child(code));
        EXPECT_NEAR(700.0f, separator.x0, 0.01f) << code;
        EXPECT_NEAR(16.0f, separator.y1 - separator.y0, 0.01f) << code;
    }
    const RectF sixth = FrameGetRect(Child(6));
    const RectF fifth = FrameGetRect(Child(5));
    // Separator 6 lies wholly above separator 5, since y grows upward.
    EXPECT_GT(sixth.y0, fifth.y1);
    // The equipment list fills the left column.
    EXPECT_NEAR(250.0f, FrameGetRect(Child(27)).x1, 0.01f);
}

TEST_F(EqpPageTest, TheEraserToggleFollowsTheDyeManagerBothWays) {
    Open();
    const FrameId toggle = Child(EQP_PAGE_CHILD_ERASER);
    ASSERT_NE(0u, toggle);
    EXPECT_FLOAT_NEAR(0.0f, FrameGetOpacity(toggle));
    // State 1 means the eraser is off and 0 means it is on, as the notifications at the end of
    // this test show.
    EXPECT_EQ(1u, Ui::DyeUi::ToggleBtnGetState(toggle));
    FrameSetPlacement(m_page, {0.0f, 0.0f}, {900.0f, 650.0f});
    ui.Frame();
    const RectF rect = FrameGetRect(toggle);
    EXPECT_NEAR(265.0f + 80.0f, rect.x0, 0.01f);
    EXPECT_NEAR(32.0f, rect.x1 - rect.x0, 0.01f);
    // A click turns the eraser on, a second one off.
    for (int i = 0; i < 2; ++i) {
        // A click needs both the press and the release, each marked as inside the button.
        FrameMouseMsg press = {};
        press.inside = 1;
        Send(toggle, FRAME_MSG_MOUSE_DOWN, &press);
        Send(toggle, FRAME_MSG_MOUSE_UP, &press);
    }
    EXPECT_EQ((std::vector<bool>{true, false}), m_dyes.erasers);
    // The manager's word sets the button without a click.
    for (Ui::IDyeManagerNotify* n : m_dyes.listeners)
        n->OnEraserActivated();
    EXPECT_EQ(0u, Ui::DyeUi::ToggleBtnGetState(toggle));
    for (Ui::IDyeManagerNotify* n : m_dyes.listeners)
        n->OnEraserDeactivated();
    EXPECT_EQ(1u, Ui::DyeUi::ToggleBtnGetState(toggle));
}

TEST_F(EqpPageTest, TheEquipmentListSaysSoExactlyWhileItHasNothingToShow) {
    m_character->GetCoreStats()->SetProfessionValue(1);
    ASSERT_TRUE(m_character->GetCoreStats()->SetLevel(80));
    GiveBags({4});
    Open();
    FrameSetPlacement(m_page, {0.0f, 0.0f}, {900.0f, 650.0f});
    ui.Frame();
    const FrameId list = Child(27);
    const FrameId note = FrameGetChild(list, EQP_LIST_CHILD_EMPTY_TEXT);
    EXPECT_TRUE(FrameIsShown(note));
    // An item for the equipment (an upgrade component) in the bags shows; the note goes.
    ASSERT_TRUE(m_inventory->AddInventoryItem(NewItem(760, m_defs.Component(5)), 0, 0));
    // The list notices the new count on an advance and hides the note in the layout that follows,
    // so two frames are run to let both happen.
    ui.Frame();
    ui.Frame();
    const auto* view = Ui::Inventory::CViewFrame::FromFrameId(EqpEquipmentListGetView(list));
    ASSERT_TRUE(view);
    EXPECT_EQ(1u, view->GetVisibleCount());
    EXPECT_FALSE(FrameIsShown(note));
}

}  // namespace

namespace {

TEST_F(EqpPageTest, TheAquaticRowSitsCentredUnderTheLastSeparatorAndTheOutfitButtonsTopTheDoll) {
    Open();
    FrameSetPlacement(m_page, {0.0f, 0.0f}, {900.0f, 650.0f});
    ui.Frame();
    // The band: 50 high under separator 5, across the 150 wide bank column
    // centred on the right column (700 to 900).
    const float bandMiddle = FrameGetRect(Child(5)).y0 - 25.0f;
    // Each pair is one arrangement's two children in the row, 5 apart and centred together on x
    // 800. Both arrangements are checked although no outfit is selected, so layout must not depend
    // on which one is faded in.
    for (const auto& [left, right] : {std::pair{11, 24}, std::pair{12, 26}}) {
        const RectF a = FrameGetRect(Child(left));
        const RectF b = FrameGetRect(Child(right));
        // A collapsed frame could still meet the centring checks, so a real width is required
        // first.
        ASSERT_GT(a.x1 - a.x0, 1.0f) << left;
        ASSERT_GT(b.x1 - b.x0, 1.0f) << right;
        EXPECT_NEAR(a.x1 + 5.0f, b.x0, 0.01f) << left;
        EXPECT_NEAR(800.0f, (a.x0 + b.x1) / 2.0f, 0.01f) << left;
        EXPECT_NEAR(bandMiddle, (a.y0 + a.y1) / 2.0f, 0.01f) << left;
        EXPECT_NEAR(bandMiddle, (b.y0 + b.y1) / 2.0f, 0.01f) << right;
    }
    // The outfit buttons: side by side without a gap, centred over the doll,
    // at the page's top.
    const RectF doll = FrameGetRect(Child(10));
    const RectF one = FrameGetRect(Child(EQP_PAGE_CHILD_OUTFIT_0));
    const RectF two = FrameGetRect(Child(EQP_PAGE_CHILD_OUTFIT_1));
    EXPECT_NEAR(64.0f, one.x1 - one.x0, 0.01f);
    EXPECT_NEAR(one.x1, two.x0, 0.01f);
    // The doll runs from 297 to 716, so the pair's shared middle is at 506.5.
    EXPECT_NEAR((doll.x0 + doll.x1) / 2.0f, (one.x0 + two.x1) / 2.0f, 0.01f);
    EXPECT_NEAR(650.0f, one.y1, 0.01f);
    EXPECT_NEAR(650.0f, two.y1, 0.01f);
}

}  // namespace
