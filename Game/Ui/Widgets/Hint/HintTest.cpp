#include "Game/Ui/Widgets/Hint/HintMovementOverlay.h"
#include "Game/Ui/Widgets/Hint/HintPanels.h"
#include "Game/Ui/Widgets/Hint/HintTray.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Game/Content/ConstKeys.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Hint/HintCliContext.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Ui::Hint;

TEST(HintPlacement, TheFirstTryWhoseCornerFitsWins) {
    const RectF screen = {0, 0, 1280, 720};
    const Vec2 size = {300, 150};
    Vec2 position = {};
    uint32_t orientation = 9;
    // Near the bottom-right corner: above and to the left of the anchor.
    ASSERT_TRUE(HintPlaceAnchored(screen, {1200, 50}, size, &position, &orientation));
    EXPECT_EQ(1u, orientation);
    EXPECT_FLOAT_NEAR(1208.0f - 300.0f, position.x);
    EXPECT_FLOAT_NEAR(75.0f, position.y);
    // In the top-right corner: below and to the left.
    ASSERT_TRUE(HintPlaceAnchored(screen, {1200, 700}, size, &position, &orientation));
    EXPECT_EQ(3u, orientation);
    EXPECT_FLOAT_NEAR(700.0f - 25.0f - 150.0f, position.y);
    // Near the bottom-left corner: above and to the right.
    ASSERT_TRUE(HintPlaceAnchored(screen, {20, 50}, size, &position, &orientation));
    EXPECT_EQ(0u, orientation);
    EXPECT_FLOAT_NEAR(12.0f, position.x);
    // Top-left: below and to the right.
    ASSERT_TRUE(HintPlaceAnchored(screen, {20, 700}, size, &position, &orientation));
    EXPECT_EQ(2u, orientation);
    // A panel larger than the screen fits nowhere.
    EXPECT_FALSE(HintPlaceAnchored(screen, {640, 360}, {2000, 2000}, &position, &orientation));
}

// The hint module's side: listeners, dismissals and the done records.
class CFakeHints final : public HintClient::CContext {
public:
    void AddNotify(HintClient::IHintContextNotify* notify) override {
        listeners.push_back(notify);
        CContext::AddNotify(notify);
    }
    void RemoveNotify(HintClient::IHintContextNotify* notify) override {
        std::erase(listeners, notify);
        CContext::RemoveNotify(notify);
    }
    void PersistHintComplete(uint32_t hint) override { done.push_back(hint); }
    void PauseHints() override { ++shown; }
    void ResumeHints() override { --shown; }
    void Show(uint32_t hint) { ShowHint(hint); }
    std::vector<HintClient::IHintContextNotify*> listeners;
    std::vector<uint32_t> done;
    int shown = 0;
};

class CHintContent final : public Content::IContext {
public:
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        auto it = hints.find(dataId);
        return type == Content::CHintDef::TYPE && it != hints.end() ? &it->second->m_header : nullptr;
    }
    std::map<uint32_t, Content::CHintDef*> hints;
};

Content::CHintDef MakeHint(uint32_t id, uint32_t anchorIndex) {
    Content::CHintDef def = {};
    def.m_header.m_contentType = Content::CHintDef::TYPE;
    def.m_DataId = id;
    def.m_TextBody = 900 + id;
    def.m_Hotkey = Ui::HINT_CONTROL_NONE;
    def.m_UiAnchorPoint = anchorIndex;
    return def;
}

class HintTrayTest : public SbTest::CControlledFixture {
protected:
    void SetUp() override {
        CControlledFixture::SetUp();
        HintClientContextSet(&m_hints);
        ContentContextSet(&m_content);
        m_content.hints = {{1, &m_floating}, {2, &m_attached}, {3, &m_other}};
        m_anchor = AnchorPointFromHintAnchor(4);
        m_tray = FrameCreate(parent, HINT_TRAY_STYLE, HINT_TRAY_CHILD_CODE, &CHintTrayFrame::Proc, nullptr);
        // The tray fills the harness's 1024 x 768 root.
        m_object = CHintTrayFrame::FromFrameId(m_tray);
    }
    void TearDown() override {
        CControlledFixture::TearDown();
        ContentContextSet(nullptr);
        HintClientContextSet(nullptr);
        AnchorPointClearAll();
    }
    void Run(float seconds) {
        for (; seconds > 1e-6f; seconds -= 0.05f) {
            AnchorPointUpdate();
            ui.Frame(std::min(seconds, 0.05f));
        }
    }
    FrameId Panel() const { return FrameGetChild(m_tray, 0); }

    CFakeHints m_hints;
    CHintContent m_content;
    Content::CHintDef m_floating = MakeHint(1, Ui::HINT_ANCHOR_NONE_INDEX);
    Content::CHintDef m_attached = MakeHint(2, 4);
    Content::CHintDef m_other = MakeHint(3, Ui::HINT_ANCHOR_NONE_INDEX);
    uint32_t m_anchor = 0;
    FrameId m_tray = 0;
    CHintTrayFrame* m_object = nullptr;
};

TEST_F(HintTrayTest, ClosingThePanelRecordsTheHintAsDone) {
    ASSERT_EQ(1u, m_hints.listeners.size());
    m_hints.Show(1);
    ASSERT_TRUE(CHintFloatingFrame::FromFrameId(Panel()));
    EXPECT_EQ(1u, m_object->GetCurrentHint());
    EXPECT_EQ(1, m_hints.shown);
    Run(1.0f);
    EXPECT_EQ(static_cast<uint32_t>(HINT_FADE_IDLE), m_object->GetFadeState());
    EXPECT_FLOAT_NEAR(1.0f, m_object->GetOpacity());
    // The fixed place, at the panel's size for 450 x 1000.
    EXPECT_FLOAT_NEAR(450.0f, FrameGetPosition(Panel()).x);
    EXPECT_FLOAT_NEAR(215.0f, FrameGetPosition(Panel()).y);
    // A click anywhere on the panel closes it.
    CHintFloatingFrame::FromFrameId(Panel())->OnCloseButtonPressed(5);
    EXPECT_EQ(static_cast<uint32_t>(HINT_FADE_OUT), m_object->GetFadeState());
    // Another hint while the panel fades out is ignored.
    m_hints.Show(3);
    EXPECT_EQ(1u, m_object->GetCurrentHint());
    Run(1.5f);
    EXPECT_FALSE(Panel());
    EXPECT_EQ(0u, m_object->GetCurrentHint());
    EXPECT_EQ(std::vector<uint32_t>{1}, m_hints.done);
    EXPECT_EQ(0, m_hints.shown);
}

TEST_F(HintTrayTest, ATimeoutFadesTheHintWithoutRecordingIt) {
    m_hints.Show(1);
    Run(59.0f);
    EXPECT_TRUE(Panel());
    Run(2.5f);
    EXPECT_FALSE(Panel());
    EXPECT_TRUE(m_hints.done.empty());
    EXPECT_EQ(0u, m_object->GetCurrentHint());
}

TEST_F(HintTrayTest, AnAttachedHintFollowsItsAnchorAndGoesWithIt) {
    // An unusable anchor: the hint is dismissed silently and nothing shows.
    m_hints.Show(2);
    EXPECT_FALSE(Panel());
    AnchorPointSetWithFlags(m_anchor, {950, 50}, 1);
    m_hints.Show(2);
    CHintAttachedFrame* panel = CHintAttachedFrame::FromFrameId(Panel());
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(m_anchor, panel->GetAnchorPoint());
    Run(0.5f);
    EXPECT_EQ(1u, panel->GetOrientation());
    const Vec2 size = FrameGetSize(Panel());
    EXPECT_FLOAT_NEAR(958.0f - size.x, FrameGetPosition(Panel()).x);
    EXPECT_FLOAT_NEAR(75.0f, FrameGetPosition(Panel()).y);
    // The anchor moves to the top-right corner: the panel goes below it.
    AnchorPointSetWithFlags(m_anchor, {950, 740}, 1);
    Run(0.1f);
    EXPECT_EQ(3u, panel->GetOrientation());
    EXPECT_FLOAT_NEAR(740.0f - 25.0f - size.y, FrameGetPosition(Panel()).y);
    // The anchor is lost: the hint fades out and is not recorded.
    AnchorPointSetFlags(m_anchor, 0);
    Run(1.5f);
    EXPECT_FALSE(Panel());
    EXPECT_TRUE(m_hints.done.empty());
}

TEST_F(HintTrayTest, TheWorldMapAndTheDemoDialogHideTheHint) {
    for (uint32_t dialog : {HINT_DIALOG_WORLD_MAP, HINT_DIALOG_DEMO}) {
        m_hints.Show(1);
        Run(0.5f);
        ASSERT_TRUE(Panel()) << dialog;
        UiGetDialogMgr()->DialogOpened(dialog);
        EXPECT_EQ(static_cast<uint32_t>(HINT_FADE_OUT), m_object->GetFadeState()) << dialog;
        // While it is open no hint shows.
        Run(1.5f);
        m_hints.Show(3);
        EXPECT_FALSE(Panel()) << dialog;
        UiGetDialogMgr()->DialogClosed(dialog);
        m_hints.Show(3);
        EXPECT_TRUE(Panel()) << dialog;
        m_hints.CloseHint(3, true);
        Run(1.5f);
        ASSERT_FALSE(Panel()) << dialog;
    }
    // Another dialog leaves the hint alone.
    m_hints.Show(1);
    Run(0.5f);
    UiGetDialogMgr()->DialogOpened(HINT_DIALOG_DEMO + 1);
    EXPECT_EQ(static_cast<uint32_t>(HINT_FADE_IDLE), m_object->GetFadeState());
    EXPECT_EQ(1u, m_object->GetCurrentHint());
}

// Only the current hint's own anchor point counts: another point coming or
// going, or another hint closing, leaves a floating or an attached hint be.
TEST_F(HintTrayTest, OtherAnchorPointsAndHintsLeaveTheHintAlone) {
    const uint32_t other = AnchorPointFromHintAnchor(5);
    ASSERT_NE(m_anchor, other);
    AnchorPointSetWithFlags(m_anchor, {950, 50}, 1);
    for (uint32_t hint : {1u, 2u}) {
        AnchorPointSetWithFlags(other, {100, 100}, 1);
        m_hints.Show(hint);
        Run(0.5f);
        ASSERT_TRUE(Panel()) << hint;
        AnchorPointSetFlags(other, 0);
        m_hints.CloseHint(3, true);
        Run(0.1f);
        EXPECT_EQ(hint, m_object->GetCurrentHint());
        EXPECT_EQ(static_cast<uint32_t>(HINT_FADE_IDLE), m_object->GetFadeState()) << hint;
        m_hints.CloseHint(hint, true);
        Run(1.5f);
        ASSERT_FALSE(Panel()) << hint;
    }
    // An anchor outside the tray puts the attached panel at the fixed place.
    AnchorPointSetWithFlags(m_anchor, {2000, 50}, 1);
    m_hints.Show(2);
    Run(0.5f);
    ASSERT_TRUE(Panel());
    EXPECT_FLOAT_NEAR(450.0f, FrameGetPosition(Panel()).x);
    EXPECT_FLOAT_NEAR(215.0f, FrameGetPosition(Panel()).y);
}

TEST_F(HintTrayTest, TheMovementOverlayLabelsOnlyDefaultKeys) {
    // W and A keep their default keys, S is rebound to key 40, D is unbound.
    std::vector<uint32_t> table(FRAME_KEY_BINDINGS, 0);
    table[87] = 201;
    table[65] = 183;
    table[40] = 199;
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, table.data());
    m_hints.Show(1);
    const FrameId panel = Panel();
    CHintFloatingFrame::FromFrameId(panel)->SetOverlay(&CHintMovementOverlay::Proc);
    const FrameId overlay = FrameGetChild(panel, 4);
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(FrameGetChild(overlay, 0));
    EXPECT_TRUE(FrameGetChild(overlay, 1));
    EXPECT_FALSE(FrameGetChild(overlay, 2));
    EXPECT_FALSE(FrameGetChild(overlay, 3));
    // The text names every direction's bound key, 47388 for none.
    TFArray<wchar> coded;
    FrameSendMsg(FrameGetChild(panel, 2), CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    const std::u16string names[4] = {ConstKeyGetText(87), ConstKeyGetText(65), ConstKeyGetText(40),
                                     TextEncodeId(HINT_MOVEMENT_NO_KEY)};
    const std::u16string body = ContentTextToString(901);
    const std::u16string expected = TextEncodeCodedArgs(
        body.c_str(), {TextParamString(13, names[0].c_str()), TextParamString(14, names[1].c_str()),
                       TextParamString(15, names[2].c_str()), TextParamString(16, names[3].c_str())});
    ASSERT_TRUE(coded.Count());
    EXPECT_EQ(expected, std::u16string(coded.Ptr()));
    // A second call takes the overlay away.
    CHintFloatingFrame::FromFrameId(panel)->SetOverlay(&CHintMovementOverlay::Proc);
    EXPECT_FALSE(FrameGetChild(panel, 4));
}

}  // namespace

namespace {

TEST_F(HintTrayTest, ADownedCharacterKeepsOnlyHintsMarkedForIt) {
    m_other.m_Flags = Ui::HINT_FLAG_KEEP_WHILE_DOWNED;
    m_hints.Show(3);
    Run(0.5f);
    m_object->OnDowned(m_character, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(HINT_FADE_IDLE), m_object->GetFadeState());
    EXPECT_EQ(3u, m_object->GetCurrentHint());
    m_hints.CloseHint(3, false);
    Run(1.5f);
    EXPECT_EQ(std::vector<uint32_t>{3}, m_hints.done);
    m_hints.Show(1);
    Run(0.5f);
    m_object->OnDowned(m_character, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(HINT_FADE_OUT), m_object->GetFadeState());
}

}  // namespace
