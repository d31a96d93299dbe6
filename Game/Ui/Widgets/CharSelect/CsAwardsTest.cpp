/*
 * Checks the awards panel from two sides: the pure functions that turn a PlayerSummary into art
 * ids, tooltip values and name markup, and the live frames that show them. The pure tests build a
 * summary with one statistic set and compare exact results. The frame tests share a fixture that
 * opens the panel, steps time in small frames and reads back opacity, rectangles and the art ids
 * requested from a recording material cache. The awards preference flag is read when a panel is
 * made, so a test that needs the medals shown sets it before opening.
 */
#include "Game/Ui/Widgets/CharSelect/CsAwards.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Game/Char/CharClient.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using CharClient::PlayerSummary;

// Value-initialising the summary zeroes its other fields, so a result can depend on the one
// statistic set here. The helpers below follow the same pattern.
PlayerSummary Glory(uint32_t value) {
    PlayerSummary s{};
    s.pvpGlory = value;
    return s;
}
PlayerSummary Kills(uint32_t value) {
    PlayerSummary s{};
    s.tvtKills = value;
    return s;
}
PlayerSummary Map(float value) {
    PlayerSummary s{};
    s.mapProgress = value;
    return s;
}
PlayerSummary Legendary(uint32_t value) {
    PlayerSummary s{};
    s.legendaryItems = value;
    return s;
}
PlayerSummary Story(uint32_t value) {
    PlayerSummary s{};
    s.storyComplete = value;
    return s;
}

// The pairs sit on either side of a threshold: glory 99 and 100, 4999 and 5000, 9999 and 10000
// each give different art, so a change from "at least" to "more than" fails here. Types 2 and 6
// share art 355815 from 5000 to 9999 but have their own art at 10000. The map share changes tier
// at exactly 0.5.
TEST(CsAwards, MedalTiersFollowTheirStatistic) {
    const struct {
        uint32_t type;
        PlayerSummary awards;
        uint32_t art;
    } cases[] = {
        {2, Glory(99), 355809},      {2, Glory(100), 355812},      {2, Glory(4999), 355814},
        {2, Glory(5000), 355815},    {2, Glory(9999), 355815},     {2, Glory(10000), 355810},
        {6, Kills(5000), 355815},    {6, Kills(9999), 355815},     {6, Kills(10000), 355828},
        {6, Kills(0), 355827},       {1, Map(0.49f), 355800}, {1, Map(0.5f), 355803},
        {1, Map(1.0f), 355801}, {0, Legendary(1), 355817},  {0, PlayerSummary{}, 355816},
        {3, Story(1), 355806},  {4, Story(1), 355819},   {5, Story(4), 355824},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.art, Ui::GetMedalArt(c.type, c.awards)) << c.type << " " << c.art;
    // The highlight takes no summary: it depends on the medal type alone, whatever tier is shown.
    EXPECT_EQ(355829u, Ui::GetMedalHighlightArt(6));
}

// Progress is the statistic divided by its goal and capped at 1: 2500 kills give 0.25, so that
// goal is 10000, and 20000 glory still gives 1.0. The map statistic is already a share and passes
// through as 0.75. A story medal has no partial progress and returns -1, which means no bar.
TEST(CsAwards, TooltipProgressIsTheStatisticsShareOfItsGoal) {
    EXPECT_FLOAT_NEAR(1.0f, Ui::GetMedalTooltip(2, Glory(20000)).progress);
    EXPECT_FLOAT_NEAR(0.25f, Ui::GetMedalTooltip(6, Kills(2500)).progress);
    EXPECT_FLOAT_NEAR(0.75f, Ui::GetMedalTooltip(1, Map(0.75f)).progress);
    EXPECT_FLOAT_NEAR(-1.0f, Ui::GetMedalTooltip(3, Story(1)).progress);
    // The text takes the share as a whole percentage, so 0.75 must arrive as the number 75.
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(169108, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 75)})),
              Ui::GetMedalTooltip(1, Map(0.75f)).text);
}

// The quote tag carries the count of characters that follow it as plain text. In the second name
// that is 1 for x, 4 for the closing tag, 8 for the colour tag and 1 for y, hence 14.
TEST(CsAwards, TheAccountNameIsALinkWhoseMarkupStaysText) {
    wchar out[AWARDS_NAME_CHARS];
    Ui::CharSelectAwardsFormatName(u"Ann", out);
    EXPECT_EQ(std::u16string(u"<a=1><quote=3>Ann</a>"), out);
    Ui::CharSelectAwardsFormatName(u"x</a><c=#f00>y", out);
    EXPECT_EQ(std::u16string(u"<a=1><quote=14>x</a><c=#f00>y</a>"), out);
    // A long name is cut so that the link still closes within the cap.
    const std::u16string longName(200, u'n');
    // The cap of 81 includes the terminator: 5 for the opening link, 10 for the quote tag, 61 name
    // characters, 4 for the closing link and 1 for the zero. One more name character would not
    // fit.
    Ui::CharSelectAwardsFormatName(longName.c_str(), out);
    EXPECT_EQ(u"<a=1><quote=61>" + std::u16string(61, u'n') + u"</a>", std::u16string(out));
}

class CsAwardsPanelTest : public DlgTest::CPageFixture {
protected:
    // Opens the panel at a fixed 512 by 767, the size the layout test's numbers rest on, and
    // remembers it for the helpers.
    FrameId Open() {
        m_panel = FrameCreate(parent, 0x10, 0, CharSelectAwardsProc, nullptr);
        FrameSetPlacement(m_panel, {0, 0}, {512, 767});
        return m_panel;
    }
    // Advances time in frames of at most 0.05 seconds, so fades pass through intermediate values
    // instead of jumping to the end. The 1e-6 limit keeps a rounding remainder from adding an
    // extra frame.
    void Run(float seconds) {
        for (; seconds > 1e-6f; seconds -= 0.05f)
            ui.Frame(std::min(seconds, 0.05f));
    }
    float MedalOpacity() const { return FrameGetOpacity(FrameGetChild(m_panel, AWARDS_CHILD_FIRST_MEDAL + 2)); }
    McTest::CRecordingMaterialCache m_materials;
    FrameId m_panel = 0;
};

TEST_F(CsAwardsPanelTest, TheCollapseButtonFadesTheMedalsAndKeepsTheChoice) {
    PrefSetFlag(PREF_FLAG_AWARDS_SHOWN, 1);
    Open();
    // Relies on the child codes being contiguous: seven medals from code 3 end at 9, and the title
    // follows at 10.
    for (int32_t code = AWARDS_CHILD_NAME; code <= AWARDS_CHILD_TITLE; ++code)
        EXPECT_NE(0u, FrameGetChild(m_panel, code)) << code;
    Run(1.0f);
    EXPECT_FLOAT_NEAR(1.0f, MedalOpacity());
    const FrameId collapse = FrameGetChild(m_panel, AWARDS_CHILD_COLLAPSE);
    Mouse(collapse, FRAME_MSG_MOUSE_DOWN, 0, true);
    // The flag changes on the click itself, before any frame of the fade has run.
    EXPECT_EQ(0u, PrefGetFlag(PREF_FLAG_AWARDS_SHOWN));
    // The fade must still be under way after 0.25 seconds, with the title at the same opacity as
    // the medals.
    Run(0.25f);
    EXPECT_GT(MedalOpacity(), 0.0f);
    EXPECT_LT(MedalOpacity(), 1.0f);
    EXPECT_FLOAT_NEAR(MedalOpacity(), FrameGetOpacity(FrameGetChild(m_panel, AWARDS_CHILD_TITLE)));
    Run(1.0f);
    EXPECT_FLOAT_NEAR(0.0f, MedalOpacity());
    // A panel made while the flag is clear starts hidden.
    FrameDestroy(m_panel);
    Open();
    // A fade from full opacity is still visible after 0.25 seconds, so zero after only 0.1 shows
    // that the panel started hidden.
    Run(0.1f);
    EXPECT_FLOAT_NEAR(0.0f, MedalOpacity());
}

TEST_F(CsAwardsPanelTest, AHoveredMedalLightsUpAndOpensItsTooltip) {
    PrefSetFlag(PREF_FLAG_AWARDS_SHOWN, 1);
    Open();
    const FrameId medal = FrameGetChild(m_panel, AWARDS_CHILD_FIRST_MEDAL + 3);
    Run(0.5f);
    // Type 3 unachieved: its tier art, and no highlight at rest.
    EXPECT_GT(m_materials.Count(355805, 1), 0u);
    EXPECT_EQ(0u, m_materials.Count(355807, 1));
    EXPECT_EQ(0u, FrameGetChild(medal, 0));
    // Leaving opens nothing; entering opens the tooltip.
    Send(medal, FRAME_MSG_MOUSE_OVER, 0);
    EXPECT_EQ(0u, FrameGetChild(medal, 0));
    Send(medal, FRAME_MSG_MOUSE_OVER, 1);
    EXPECT_NE(0u, FrameGetChild(medal, 0));
    Run(0.5f);
    EXPECT_GT(m_materials.Count(355807, 1), 0u);
    EXPECT_EQ(0u, m_materials.Count(355818, 1));
    // Left: the highlight fades out and is no longer drawn.
    Send(medal, FRAME_MSG_MOUSE_OVER, 0);
    // The first run lets the fade finish; clearing the requests then drops those made during it,
    // so the last run records the resting state alone.
    Run(1.0f);
    m_materials.requests.clear();
    Run(0.2f);
    EXPECT_GT(m_materials.Count(355805, 1), 0u);
    EXPECT_EQ(0u, m_materials.Count(355807, 1));
}

TEST_F(CsAwardsPanelTest, TheCollapseButtonShowsItsHoverArt) {
    Open();
    const FrameId collapse = FrameGetChild(m_panel, AWARDS_CHILD_COLLAPSE);
    Run(0.1f);
    EXPECT_GT(m_materials.Count(355886, 1), 0u);
    EXPECT_EQ(0u, m_materials.Count(355887, 1));
    Send(collapse, FRAME_MSG_MOUSE_OVER, 1);
    m_materials.requests.clear();
    Run(0.1f);
    EXPECT_GT(m_materials.Count(355887, 1), 0u);
    EXPECT_EQ(0u, m_materials.Count(355886, 1));
    // A click away from hover redraws the resting art; a second click shows the medals again.
    Send(collapse, FRAME_MSG_MOUSE_OVER, 0);
    Run(0.1f);
    // The flag is clear at the start of this test, so the first click sets it to 1 and the second
    // returns it to 0.
    for (const uint32_t shown : {1u, 0u}) {
        m_materials.requests.clear();
        Mouse(collapse, FRAME_MSG_MOUSE_DOWN, 0, true);
        EXPECT_EQ(shown, PrefGetFlag(PREF_FLAG_AWARDS_SHOWN));
        Run(0.1f);
        EXPECT_GT(m_materials.Count(355886, 1), 0u) << shown;
        EXPECT_EQ(0u, m_materials.Count(355887, 1)) << shown;
    }
}

TEST_F(CsAwardsPanelTest, TheMedalsSitInTwoRowsOfThreeUnderTheMapMedal) {
    Open();
    Run(0.1f);
    auto rect = [&](int32_t code) { return FrameGetRect(FrameGetChild(m_panel, code)); };
    const RectF panel = FrameGetRect(m_panel);
    const RectF map = rect(AWARDS_CHILD_FIRST_MEDAL + 1);
    EXPECT_FLOAT_NEAR(panel.x0 + 256.0f, (map.x0 + map.x1) / 2.0f);
    EXPECT_FLOAT_NEAR(150.0f, map.y1 - map.y0);
    // The entries are medal types, not child codes, listed left to right; the columns start at 53,
    // 188 and 323 from the panel's left edge.
    const uint32_t rows[2][3] = {{3, 4, 5}, {2, 6, 0}};
    for (int32_t row = 0; row < 2; ++row) {
        for (int32_t i = 0; i < 3; ++i) {
            const RectF r = rect(AWARDS_CHILD_FIRST_MEDAL + static_cast<int32_t>(rows[row][i]));
            EXPECT_FLOAT_NEAR(panel.x0 + 53.0f + 135.0f * static_cast<float>(i), r.x0) << row << " " << i;
            // Here y grows upward: a row's top edge meets the bottom of what lies above it, so the
            // second row is 150 lower.
            EXPECT_FLOAT_NEAR(map.y0 - 150.0f * static_cast<float>(row), r.y1) << row << " " << i;
        }
    }
    // The collapse button in the inset's top right corner, the points 10 units left of it.
    const RectF collapse = rect(AWARDS_CHILD_COLLAPSE);
    EXPECT_FLOAT_NEAR(panel.x1 - 53.0f, collapse.x1);
    EXPECT_FLOAT_NEAR(panel.y1, collapse.y1);
    EXPECT_FLOAT_NEAR(32.0f, collapse.x1 - collapse.x0);
    EXPECT_FLOAT_NEAR(collapse.x0 - 10.0f, rect(AWARDS_CHILD_POINTS).x1);
    const RectF title = rect(AWARDS_CHILD_TITLE);
    EXPECT_FLOAT_NEAR(title.y0 - 20.0f, map.y1);
}

TEST_F(CsAwardsPanelTest, AMedalTooltipShowsABarOnlyWithProgress) {
    // Zero counts as no progress, just like -1; 0.4 alone gets a bar.
    for (const float progress : {0.0f, -1.0f, 0.4f}) {
        const Ui::MedalTooltip tooltip = {TextEncodeId(169112), progress};
        const FrameId page = FrameCreate(parent, 0x10, 5, CharSelectMedalTooltipProc, &tooltip);
        const FrameId bar = FrameGetChild(page, MEDAL_TOOLTIP_CHILD_BAR);
        EXPECT_EQ(progress > 0.0f, bar != 0) << progress;
        const Vec2 size = FrameGetNativeSize(page);
        const float text = FrameMeasureNativeSize(FrameGetChild(page, MEDAL_TOOLTIP_CHILD_TEXT), {270.0f, 0.0f}).y;
        EXPECT_FLOAT_NEAR(300.0f, size.x);
        // The page is 300 wide with its text measured at 270, and 30 is added to the text's
        // height. A bar adds its own height and a gap of 15.
        EXPECT_FLOAT_NEAR(text + 30.0f + (bar ? 15.0f + FrameGetNativeSize(bar).y : 0.0f), size.y) << progress;
        if (bar) {
            EXPECT_FLOAT_NEAR(0.4f, CtlProgressGetRatio(bar));
        }
        FrameDestroy(page);
    }
}

}  // namespace
