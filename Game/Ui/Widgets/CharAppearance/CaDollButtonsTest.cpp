/*
 * Drives the doll buttons through a test editor and checks their grid order, selection, hover and
 * ring wipes, paging, fading and picture drawing. Fixture tests first select an option group with
 * Show, which hands back the control under test. They then act on it with sent messages or
 * OnScroll calls, and read back the frames, the springs and the call list the host recorded.
 * Scrolling and placement move only with frames, so tests that look at pages settle the spring
 * with Advance first. The render tests add a graphics test device and a composite context of their
 * own, which has to be in place before the editor is built.
 */
#include "Game/Ui/Widgets/CharAppearance/CaDollButtons.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Game/Composite/CompositeContext.h"
#include "Game/Composite/CpsStubCompositeTestSupport.h"
#include "Game/Composite/Data/CpsData.h"
#include "Game/Ui/Widgets/CharAppearance/CaEditor.h"
#include "Game/Ui/Widgets/CharAppearance/CaTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/Wait.h"

#include "Engine/Frame/FrContent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Ui::CharAppearance::CCharAppearance;
using Ui::CharAppearance::CCharAppearanceDollButtons;
using Ui::CharAppearance::CDollPickerScrollButton;
using Ui::CharAppearance::DollGridOrder;
using Strings = std::vector<std::string>;

// Copies the grid order into a std::vector, so that a mismatch is printed element by element. A
// count of 0 gives an empty range and so an empty vector.
std::vector<int32_t> Order(uint32_t count, uint32_t rows) {
    TFArray<int32_t> order;
    DollGridOrder(count, rows, &order);
    return std::vector<int32_t>(order.Ptr(), order.Ptr() + order.Count());
}

TEST(CaDollGridOrder, EntriesFillTheColumnsTopToBottom) {
    struct Case {
        uint32_t count, rows;
        std::vector<int32_t> order;
    };
    // Seven in three rows, worked out: C = ceil(7 / 3) = 3 and F = 7 - 3 x 2 = 1, so the columns
    // are 0 1 2, 3 4 and 5 6. Read across, the rows are 0 3 5, 1 4 6 and 2. Empty places can only
    // fall at the end of the last row, and the expected lists stop before them.
    const Case cases[] = {
        // Four in three rows: two columns of two, read down.
        {4, 3, {0, 2, 1, 3}},
        // Five in two rows: the first two columns hold two, the last one.
        {5, 2, {0, 2, 4, 1, 3}},
        // Seven in three rows: three columns, the first full.
        {7, 3, {0, 3, 5, 1, 4, 6, 2}},
        // One column: no reordering.
        {3, 4, {0, 1, 2}},
        {0, 3, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.order, Order(c.count, c.rows)) << c.count << " in " << c.rows;
}

class CaDollButtonsTest : public CaTest::CEditorFixture {
protected:
    void SetUp() override {
        CEditorFixture::SetUp();
        MakeEditor();
        // Drops the calls recorded while the editor was built, so a test can compare the whole
        // list with what its own action caused.
        host.calls.clear();
    }
    // The returned pointer belongs to the frame tree. Fixture tests store it in dolls, which
    // Advance and Shown read, so it must be set before either is used.
    CCharAppearanceDollButtons* Show(const Content::CCharCreateConfigOptionGroup* group) {
        CCharAppearance::FromFrameId(editor)->Settings()->SetOptionGroup(group);
        FrameId control = FrameGetChild(FrameGetChild(editor, 0), 256);
        return CCharAppearanceDollButtons::FromFrameId(FrameGetChild(control, 1));
    }
    // Frame runs before the comparison, so even a spring already at rest gets one frame, enough
    // for a new editor rectangle to take effect. A timeout fails the test, but the assertion
    // returns from this helper only.
    void Advance() {
        ASSERT_TRUE(TestSupport::WaitUntil([&] {
            Frame();
            return std::abs(dolls->GetScroll().m_value - dolls->GetScroll().m_target) < 0.001f;
        }));
    }
    bool Shown(int32_t code) const { return FrameIsShown(FrameGetChild(dolls->ThisFrame(), code)); }

    CCharAppearanceDollButtons* dolls = nullptr;
};

TEST_F(CaDollButtonsTest, FacesStandInTheirGridOrderWithTheirIndexAndVariant) {
    // The host's record must name the face before Show, because the starting selection is read
    // from it. Face 0x1001 lands at grid position 1, which is the one doll expected to be selected
    // below.
    host.data[CaTest::BYTE_FACE] = static_cast<uint8_t>(CompositeFindFace(ConstCharGetSpeciesToken(2, 0), 0x1001));
    dolls = Show(&content.entries[2]);
    ASSERT_NE(nullptr, dolls);
    ASSERT_EQ(4u, dolls->GetDollCount());
    // Sorted by their first field the faces are 3, 2, 1, 0; two columns of
    // two, read down, put them at 3, 1, 2, 0.
    const uint64_t race = ConstCharGetSpeciesToken(2, 0);
    const uint64_t expected[4] = {0x1003, 0x1001, 0x1002, 0x1000};
    for (uint32_t k = 0; k < 4; ++k) {
        // A doll's value is the index CompositeFindFace gives for the race, not the face token
        // itself, so the expected tokens are converted first.
        EXPECT_EQ(CompositeFindFace(race, expected[k]), dolls->Doll(k)->GetValue()) << k;
        EXPECT_EQ(0u, dolls->Doll(k)->GetVariant());
        EXPECT_EQ(k == 1, dolls->Doll(k)->IsSelected()) << k;
    }
}

TEST_F(CaDollButtonsTest, AClickStoresTheChoiceAndSelectsOnlyThatDoll) {
    dolls = Show(&content.entries[1]);
    ASSERT_EQ(3u, dolls->GetDollCount());
    EXPECT_TRUE(dolls->Doll(0)->IsSelected());
    FrameMouseMsg mouse = {};
    Send(dolls->Doll(2)->ThisFrame(), FRAME_MSG_MOUSE_DOWN, &mouse);
    // Comparing the full list also proves that one click makes exactly one call to the host.
    EXPECT_EQ((Strings{"set 2=2"}), host.calls);
    for (uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(k == 2, dolls->Doll(k)->IsSelected()) << k;
}

TEST_F(CaDollButtonsTest, TheRingFollowsTheSelectionAndTheGlowTheMouse) {
    dolls = Show(&content.entries[1]);
    ASSERT_EQ(3u, dolls->GetDollCount());
    auto selection = [&](uint32_t k) { return dolls->Doll(k)->GetSelectionWipe().GetState(); };
    auto hover = [&](uint32_t k) { return dolls->Doll(k)->GetHoverWipe().GetState(); };
    EXPECT_EQ(WIPE_STATE_IN, selection(0));
    EXPECT_EQ(WIPE_STATE_HIDDEN, selection(1));
    FrameMouseMsg mouse = {};
    Send(dolls->Doll(2)->ThisFrame(), FRAME_MSG_MOUSE_DOWN, &mouse);
    // Only the doll that loses the selection wipes out. Doll 1 was never selected, so its ring
    // stays hidden instead of starting a wipe.
    EXPECT_EQ(WIPE_STATE_OUT, selection(0));
    EXPECT_EQ(WIPE_STATE_HIDDEN, selection(1));
    EXPECT_EQ(WIPE_STATE_IN, selection(2));

    Send(dolls->Doll(1)->ThisFrame(), FRAME_MSG_MOUSE_OVER, 1);
    EXPECT_EQ(WIPE_STATE_IN, hover(1));
    EXPECT_EQ(WIPE_STATE_HIDDEN, hover(0));
    // The wipes run with the doll's frames: 0.3 s brings them to rest.
    const float times[2] = {0.2f, 0.2f};
    // Two rounds of 0.2 s make 0.4 s, which is past the 0.3 s a wipe needs. Messages go to each
    // doll directly, so no real time has to pass.
    for (int i = 0; i < 2; ++i)
        for (uint32_t k = 0; k < 3; ++k)
            Send(dolls->Doll(k)->ThisFrame(), FRAME_MSG_ADVANCE, times);
    EXPECT_EQ(WIPE_STATE_SHOWN, hover(1));
    EXPECT_EQ(WIPE_STATE_SHOWN, selection(2));
    EXPECT_EQ(WIPE_STATE_HIDDEN, selection(0));
    Send(dolls->Doll(1)->ThisFrame(), FRAME_MSG_MOUSE_OVER, 0);
    EXPECT_EQ(WIPE_STATE_OUT, hover(1));
}

TEST_F(CaDollButtonsTest, EachScrollButtonShowsItsOwnArrowLitUnderTheMouse) {
    dolls = Show(&content.entries[1]);
    auto button = [&](int32_t code) {
        return CDollPickerScrollButton::FromFrameId(FrameGetChild(dolls->ThisFrame(), code));
    };
    ASSERT_NE(nullptr, button(2));
    ASSERT_NE(nullptr, button(3));
    EXPECT_EQ(111598u, button(2)->GetArt());
    EXPECT_EQ(111600u, button(3)->GetArt());
    Send(button(3)->ThisFrame(), FRAME_MSG_MOUSE_OVER, 1);
    // Hovering moves this button from 111600 to 111601, while the other button keeps its picture:
    // the lit state belongs to each button alone.
    EXPECT_EQ(111601u, button(3)->GetArt());
    EXPECT_EQ(111598u, button(2)->GetArt());
    Send(button(3)->ThisFrame(), FRAME_MSG_MOUSE_OVER, 0);
    EXPECT_EQ(111600u, button(3)->GetArt());
}

TEST_F(CaDollButtonsTest, PagingStopsAtTheLastPageAndTheBackButtonGoesAtTheFirst) {
    dolls = Show(&content.entries[1]);
    // At this size one column of the three is shown, so the scroll target counts columns and runs
    // from 0 to 3 - 1 = 2.
    FrameSetRect(editor, {0.0f, 0.0f, 1024.0f, 768.0f});
    Advance();
    EXPECT_FALSE(Shown(2));
    EXPECT_TRUE(Shown(3));
    // Three steps from 0 would reach 3, but the target is held at 2. No frame runs between the
    // calls, so the limit must apply to the target and not to the moving value.
    dolls->OnScroll(3);
    dolls->OnScroll(3);
    dolls->OnScroll(3);
    EXPECT_FLOAT_NEAR(2.0f, dolls->GetScrollTarget());
    Advance();
    EXPECT_TRUE(Shown(2));
    EXPECT_FALSE(Shown(3));
    // Only the shown column takes clicks.
    EXPECT_FALSE(FrameIsEnabled(dolls->Doll(0)->ThisFrame()));
    EXPECT_TRUE(FrameIsEnabled(dolls->Doll(2)->ThisFrame()));
    // One step back leads from 2 to 1, a middle page, where the back button must still be there.
    // The two further steps would pass 0 and are held there.
    dolls->OnScroll(2);
    Advance();
    EXPECT_TRUE(Shown(2));
    dolls->OnScroll(2);
    dolls->OnScroll(2);
    EXPECT_FLOAT_NEAR(0.0f, dolls->GetScrollTarget());
    Advance();
    EXPECT_FALSE(Shown(2));
}

// Part way through a page turn (one column shown of three) the leaving
// column's opacity is the cube of what is left of it and the coming one's
// the cube of what has come; only a column nearly in takes clicks.
TEST_F(CaDollButtonsTest, MidScrollTheColumnsFadeByTheCubeOfTheirShare) {
    dolls = Show(&content.entries[1]);
    FrameSetRect(editor, {0.0f, 0.0f, 1024.0f, 768.0f});
    Advance();
    dolls->OnScroll(3);
    float f = 0.0f;
    // f is captured by reference and keeps the fraction of the very frame that ended the wait, so
    // it matches the opacities read below. The range 0.2 to 0.8 keeps clear of both ends, where
    // one column would be almost fully in.
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        Frame();
        const float v = dolls->GetScroll().m_value;
        f = v - std::floor(v);
        return v < 1.0f && f > 0.2f && f < 0.8f;
    }));
    const FrameId leaving = dolls->Doll(0)->ThisFrame(), coming = dolls->Doll(1)->ThisFrame();
    // At f = 0.5, for example, both columns have an opacity of 0.5 cubed = 0.125. Doll 2 is a full
    // column further on and stays at 0.
    EXPECT_NEAR((1.0f - f) * (1.0f - f) * (1.0f - f), FrameGetOpacity(leaving), 1e-4f);
    EXPECT_NEAR(f * f * f, FrameGetOpacity(coming), 1e-4f);
    EXPECT_FALSE(FrameIsEnabled(coming));
    EXPECT_FLOAT_NEAR(0.0f, FrameGetOpacity(dolls->Doll(2)->ThisFrame()));
}

TEST_F(CaDollButtonsTest, WithoutChoicesATextStandsInPlaceOfTheDolls) {
    // The count has to be cleared before Show, since the dolls are made when the option is
    // selected. The closing Frame checks that a control without dolls gets through a frame.
    content.config.m_BodyVariation.count = 0;
    dolls = Show(&content.entries[1]);
    EXPECT_EQ(0u, dolls->GetDollCount());
    EXPECT_NE(0u, FrameGetChild(dolls->ThisFrame(), 0));
    Frame();
}

// Ready composites that count their updates.
class CReadyComposite final : public Composite::CStubComposite {
public:
    explicit CReadyComposite(uint64_t race) : race(race) {}
    uint64_t GetRaceToken() const override { return race; }
    uint64_t race;
};

// Owns each composite it makes and hands out plain pointers, so the composites live as long as the
// fixture. The kinds are kept in order of creation for the tests to compare.
class CReadyComposites final : public Composite::IContext {
public:
    Composite::IComposite* CreateComposite(const Composite::CompositeAppearanceData& appearance, uint32_t kind) override {
        kinds.push_back(kind);
        made.push_back(std::make_unique<CReadyComposite>(appearance.raceToken));
        return made.back().get();
    }
    std::vector<uint32_t> kinds;
    std::vector<std::unique_ptr<CReadyComposite>> made;
};

class CaDollRenderTest : public CaDollButtonsTest {
protected:
    void SetUp() override {
        // Set before the base SetUp builds the editor, so that its dolls get their composites from
        // here. TearDown goes the other way round and clears the context last.
        CompositeContextSet(&composites);
        CaDollButtonsTest::SetUp();
    }
    void TearDown() override {
        CaDollButtonsTest::TearDown();
        CompositeContextSet(nullptr);
    }
    // One update of every doll (the frame's content is not built: the
    // harness's drawing knows no device materials).
    void Update() {
        const float times[2] = {0.1f, 0.1f};
        for (uint32_t k = 0; k < dolls->GetDollCount(); ++k)
            Send(dolls->Doll(k)->ThisFrame(), FRAME_MSG_ADVANCE, times);
    }
    std::vector<uint32_t> Renders() const {
        std::vector<uint32_t> renders;
        for (uint32_t k = 0; k < dolls->GetDollCount(); ++k)
            renders.push_back(dolls->Doll(k)->GetRenderCount());
        return renders;
    }

    CGrTestDevice device;
    CReadyComposites composites;
};

TEST_F(CaDollRenderTest, EachDollIsDrawnOnceAndAgainAfterADeviceReset) {
    dolls = Show(&content.entries[1]);
    ASSERT_EQ(3u, dolls->GetDollCount());
    // The exact list shows that each of the three dolls asked for one composite of kind 11 and
    // that nothing else asked for any.
    EXPECT_EQ((std::vector<uint32_t>(3, 11)), composites.kinds);
    Update();
    // The second update finds the pictures already drawn and must leave the counts at 1.
    Update();
    EXPECT_EQ((std::vector<uint32_t>{1, 1, 1}), Renders());
    const uint32_t resets = GrGetDeviceResetCount();
    GrResetDevice();
    // Makes sure the reset really moved the counter; otherwise the counts of 2 below would not be
    // tied to it.
    ASSERT_NE(resets, GrGetDeviceResetCount());
    Update();
    Update();
    EXPECT_EQ((std::vector<uint32_t>{2, 2, 2}), Renders());
}

}  // namespace
