#include "Game/Ui/Controls/CtlBtnStandard.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrInternal.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Engine/Text/Text.h"
#include "Services/File3/FileArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

class CSounds final : public Au::IAuContext {
public:
    void PlayCue(uint32_t cue) override { cues.push_back(cue); }
    std::vector<uint32_t> cues;
};

// Buttons and scroll bars under the harness; their art draws nothing.
class CtlSkinTest : public testing::Test {
protected:
    void SetUp() override {
        AuContextSet(&m_sounds);
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
    }
    void TearDown() override {
        CtlDialogSetArtSourceForTest(nullptr);
        AuContextSet(nullptr);
    }
    FrameId Button(uint32_t styles) {
        const FrameId id = FrameCreate(0, styles, 1, CtlBtnStandardProc, nullptr);
        FrameSetPlacement(id, {10.0f, 10.0f}, {120.0f, 28.0f});
        m_ui.Frame();
        return id;
    }
    static void Press(FrameId id) {
        FrameMouseMsg down = {0, 0, 5.0f, 5.0f, 1, 1, 0};
        Frame::FrSend(Frame::FrFind(id), FRAME_MSG_MOUSE_DOWN, &down, 0);
        FrameMouseMsg up = {0, 0, 5.0f, 5.0f, 1, 0, 0};
        Frame::FrSend(Frame::FrFind(id), FRAME_MSG_MOUSE_UP, &up, 0);
    }

    CSounds m_sounds;
    FrTest::CHarness m_ui;
};

TEST_F(CtlSkinTest, PushButtonSoundsOnPushAndClickAndGlowsSettle) {
    const FrameId button = Button(0);
    Press(button);
    EXPECT_EQ((std::vector<uint32_t>{141, 140}), m_sounds.cues);
    float glows[4];
    CtlBtnStandardGetGlows(button, glows);
    EXPECT_LT(glows[2], 1.0f);
    for (int i = 0; i < 1000 && glows[3] < 1.0f; ++i) {
        m_ui.Frame();
        CtlBtnStandardGetGlows(button, glows);
    }
    EXPECT_NEAR(1.0f, glows[2], 1e-4f);
    EXPECT_NEAR(1.0f, glows[3], 1e-4f);
}

TEST_F(CtlSkinTest, CheckBoxAndRadioPlayNoClickSound) {
    for (uint32_t styles : {uint32_t{CTL_BTN_STYLE_CHECK_BOX}, uint32_t{CTL_BTN_STYLE_RADIO}}) {
        m_sounds.cues.clear();
        const FrameId box = Button(styles);
        Press(box);
        EXPECT_EQ(std::vector<uint32_t>{141}, m_sounds.cues) << styles;
        FrameDestroy(box);
    }
}

// The dimmed label of an unchecked check box is its look at rest only: the
// pointer over it lights it as any other.
TEST(CtlBtnStandard, BoxLabelsTakeTheDisabledHoveredOrRestingColour) {
    constexpr uint32_t CHECK = CTL_BTN_STYLE_CHECK_BOX;
    constexpr uint32_t DIM = CTL_BTN_STANDARD_STYLE_DIM_UNCHECKED;
    const struct {
        uint32_t styles;
        bool disabled, hovered, checked;
        uint32_t argb;
    } CASES[] = {
        {CHECK, false, false, false, 0xFFF0F0F0}, {CHECK | DIM, false, false, false, 0xFFA0A0A0},
        {CHECK | DIM, false, false, true, 0xFFF0F0F0}, {CHECK | DIM, false, true, false, 0xFFDFF5FF},
        {CHECK | DIM, true, true, false, 0xFFA0A0A0}, {CHECK, false, true, true, 0xFFDFF5FF},
        {CTL_BTN_STYLE_RADIO | DIM, false, false, false, 0xFFF0F0F0},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(c.argb, CtlBtnStandardBoxLabelColor(c.styles, c.disabled, c.hovered, c.checked))
            << std::hex << c.styles << " " << c.disabled << c.hovered << c.checked;
}

// The face art stretches to the button's height; the end strip does not:
// a taller button shows more of the strip's rows, never a squeezed strip.
TEST(CtlBtnStandard, TheFaceStretchesToTheHeightAndTheEndStripKeepsItsTexels) {
    const struct {
        RectF inner;
        CtlBtnStandardFace want;
    } CASES[] = {
        // 120 x 28: the band's 20 rows over the 20-high inner rectangle.
        {{4, 4, 116, 24}, {{-31, -22, 244, 42}, {0, 0, 275.0f / 512, 1}, {-39.0f / 256, 0, 236.0f / 256, 1}}},
        // 48 high: twice the rows; the strip's 64 rows cover half the quad.
        {{4, 4, 116, 44}, {{-31, -48, 244, 80}, {0, 0, 275.0f / 512, 1}, {-39.0f / 256, 0, 236.0f / 256, 2}}},
        // 20 high: half the rows.
        {{10, 4, 60, 14}, {{-25, -9, 188, 23}, {0, 0, 213.0f / 512, 1}, {23.0f / 256, 0, 236.0f / 256, 0.5f}}},
    };
    const auto near = [](const RectF& want, const RectF& got) {
        EXPECT_NEAR(want.x0, got.x0, 1e-4f);
        EXPECT_NEAR(want.y0, got.y0, 1e-4f);
        EXPECT_NEAR(want.x1, got.x1, 1e-4f);
        EXPECT_NEAR(want.y1, got.y1, 1e-4f);
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(testing::Message() << "inner " << c.inner.y1 - c.inner.y0 << " high");
        const CtlBtnStandardFace got = CtlBtnStandardFaceOf(c.inner);
        near(c.want.quad, got.quad);
        near(c.want.face, got.face);
        near(c.want.strip, got.strip);
    }
}

TEST_F(CtlSkinTest, NativeSizeAddsTheInsetsToTheSmallestLabel) {
    const FrameId button = Button(0);
    const Vec2 push = FrameMeasureNativeSize(button, {500.0f, 500.0f});
    EXPECT_GE(push.x, 35.0f + 28.0f - 0.01f);
    EXPECT_GE(push.y, 20.0f + 8.0f - 0.01f);
    const FrameId box = Button(CTL_BTN_STYLE_CHECK_BOX);
    const Vec2 check = FrameMeasureNativeSize(box, {500.0f, 500.0f});
    EXPECT_GE(check.y, 15.0f - 0.01f);
}

// The art each look asks for, first file of each request in drawing order;
// no material is handed out, so nothing is drawn.
std::vector<std::pair<std::u16string, uint32_t>> s_art;

CIGrMaterial* RecordArt(const wchar* const* paths, uint32_t count, uint32_t shader) {
    (void)count;
    s_art.emplace_back(paths[0], shader);
    return nullptr;
}
void ForgetArt(CIGrMaterial* material) {
    (void)material;
}
constexpr CtlDialogArtSource RECORD_ART = {RecordArt, ForgetArt};

std::u16string ArtPath(uint32_t fileId) {
    wchar path[FILE_ID_PATH_CHARS];
    EXPECT_TRUE(FileMakeIdPath(fileId, path));
    return path;
}

class CtlBtnLookTest : public CtlSkinTest {
protected:
    void SetUp() override {
        CtlSkinTest::SetUp();
        CtlDialogSetArtSourceForTest(&RECORD_ART);
        s_art.clear();
    }
    // The pointer over the middle of the button of Button().
    void Hover() {
        m_ui.PostMouse(EVENT_MOUSE_MOVE, 5, 70.0f / 1024.0f, (768.0f - 24.0f) / 768.0f);
        m_ui.Frame();
    }
    // The pointer off the window.
    void Away() {
        m_ui.PostMouse(EVENT_MOUSE_MOVE, 5, 2.0f, 2.0f);
        m_ui.Frame();
    }
    static void Push(FrameId id) {
        FrameMouseMsg down = {0, 0, 5.0f, 5.0f, 1, 1, 0};
        Frame::FrSend(Frame::FrFind(id), FRAME_MSG_MOUSE_DOWN, &down, 0);
    }
    // The art of one fresh drawing.
    std::vector<std::pair<std::u16string, uint32_t>> Drawn(FrameId id) {
        s_art.clear();
        FrameInvalidateContent(id);
        m_ui.Frame();
        return s_art;
    }
    static constexpr uint32_t EVENT_MOUSE_MOVE = 26;
};

// The state columns are tried disabled, pushed, hovered, normal; a check box
// or a radio button draws only its box, a push button its face, the glow
// that runs and its edge bands.
TEST_F(CtlBtnLookTest, EachLookAndStateDrawsItsArt) {
    constexpr uint32_t CHECK = CTL_BTN_STYLE_CHECK_BOX;
    constexpr uint32_t RADIO = CTL_BTN_STYLE_RADIO;
    constexpr uint32_t FACE = 16, GLOW = 31, BAND = 5, BOX = UI_SHADER_TEXTURED;
    const struct {
        uint32_t styles;
        bool disabled, pushed, hovered, checked;
        std::vector<std::pair<uint32_t, uint32_t>> art;
    } CASES[] = {
        {0, false, false, false, false, {{110773, FACE}, {110742, BAND}}},
        {CTL_BTN_STANDARD_STYLE_EMPHASISED, false, false, false, false, {{110771, FACE}, {110742, BAND}}},
        {CTL_BTN_STANDARD_STYLE_EMPHASISED, true, false, false, false, {{110772, FACE}, {110742, BAND}}},
        {0, false, false, true, false, {{110773, FACE}, {110774, GLOW}, {110742, BAND}}},
        {0, false, true, false, false, {{110773, FACE}, {110775, GLOW}, {110742, BAND}}},
        // Entering a disabled button starts no glow.
        {0, true, false, true, false, {{110772, FACE}, {110742, BAND}}},
        {CHECK, false, false, false, false, {{110765, BOX}}},
        {CHECK, false, false, true, true, {{110760, BOX}}},
        {CHECK, false, true, true, false, {{110766, BOX}}},
        {CHECK, true, false, true, true, {{110759, BOX}}},
        {RADIO, false, false, false, true, {{110785, BOX}}},
        {RADIO, false, false, true, false, {{110788, BOX}}},
        {RADIO, false, true, false, true, {{110786, BOX}}},
        {RADIO, true, false, false, false, {{110787, BOX}}},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(testing::Message() << std::hex << c.styles << " " << c.disabled << c.pushed << c.hovered
                                        << c.checked);
        const FrameId button = Button(c.styles);
        FrameSendMsg(button, CTL_BTN_MSG_SET_CHECKED, c.checked ? 1 : 0, nullptr);
        if (c.disabled)
            FrameEnable(button, false);
        if (c.hovered) {
            Hover();
            ASSERT_TRUE(FrameIsMouseOver(button));
        }
        if (c.pushed)
            Push(button);
        // A glow shows from the first step after its start.
        m_ui.Frame();
        std::vector<std::pair<std::u16string, uint32_t>> want;
        for (const auto& [file, shader] : c.art)
            want.emplace_back(ArtPath(file), shader);
        EXPECT_EQ(want, Drawn(button));
        FrameDestroy(button);
        Away();
    }
}

// Materials of the harness's graphics with the art each stands for.
FrTest::CHarness* s_lookHarness = nullptr;
std::vector<std::pair<CIGrMaterial*, std::u16string>> s_materials;
CIGrMaterial* DrawArt(const wchar* const* paths, uint32_t, uint32_t) {
    CIGrMaterial* material = s_lookHarness->gr.NewMaterial();
    s_materials.emplace_back(material, paths[0]);
    return material;
}
void DropArt(CIGrMaterial* material) {
    s_lookHarness->gr.HandleRelease(material);
}

// The box art's 15-unit box stands at the left of the button, centred
// across it, at one unit per texel.
TEST_F(CtlBtnLookTest, TheBoxArtPutsItsBoxAtTheLeftMiddle) {
    static constexpr CtlDialogArtSource DRAW_ART = {DrawArt, DropArt};
    s_lookHarness = &m_ui;
    s_materials.clear();
    CtlDialogSetArtSourceForTest(&DRAW_ART);
    const FrameId box = Button(CTL_BTN_STYLE_CHECK_BOX);
    FrameInvalidateContent(box);
    m_ui.Frame();
    const RectF r = FrameGetRect(box);
    bool found = false;
    for (const FrTest::Object* model : m_ui.gr.DrawnModels()) {
        const auto art = std::find_if(s_materials.begin(), s_materials.end(), [model](const auto& m) {
            return reinterpret_cast<const FrTest::Object*>(m.first) == model->material;
        });
        if (art == s_materials.end() || art->second != ArtPath(110765))
            continue;
        found = true;
        const Vec3 a = model->world.Apply({0, 0, 0}), b = model->world.Apply({1, 1, 0});
        // The art's box {8, 9, 23, 24} over the square from x0 to x0 + 15;
        // the drawing snaps to whole units.
        const auto snapped = [](float v) { return std::floor(v + 0.5f); };
        const float y = (r.y0 + r.y1) / 2.0f - 7.5f;
        EXPECT_NEAR(snapped(r.x0 - 8.0f), std::min(a.x, b.x), 0.01f);
        EXPECT_NEAR(snapped(r.x0 + 24.0f), std::max(a.x, b.x), 0.01f);
        EXPECT_NEAR(snapped(y - 9.0f), std::min(a.y, b.y), 0.01f);
        EXPECT_NEAR(snapped(y + 23.0f), std::max(a.y, b.y), 0.01f);
    }
    EXPECT_TRUE(found);
    s_materials.clear();
    CtlDialogSetArtSourceForTest(&RECORD_ART);
}

// A hover glow that runs when the button is disabled fades out under the
// pointer; an enabled button keeps it up while the pointer stays.
TEST_F(CtlBtnLookTest, AHoverGlowFallsUnderThePointerOnlyWhenTheButtonIsDisabled) {
    for (bool disable : {false, true}) {
        const FrameId button = Button(0);
        Hover();
        ASSERT_TRUE(FrameIsMouseOver(button));
        if (disable)
            FrameEnable(button, false);
        // Steps of 0.1 s overshoot the end of every glow.
        float glows[4];
        for (int i = 0; i < 10; ++i)
            m_ui.Frame(0.1f);
        CtlBtnStandardGetGlows(button, glows);
        EXPECT_NEAR(1.0f, glows[0], 1e-4f) << disable;
        EXPECT_NEAR(disable ? 1.0f : 0.0f, glows[1], 1e-4f) << disable;
        // Once the pointer leaves, the glow falls in either case.
        Away();
        for (int i = 0; i < 10; ++i)
            m_ui.Frame(0.1f);
        CtlBtnStandardGetGlows(button, glows);
        EXPECT_NEAR(1.0f, glows[1], 1e-4f) << disable;
        FrameDestroy(button);
        m_ui.Frame();
    }
}

// The tooltip opens under the pointer with its text, the same text again
// changes nothing, and no text closes it.
TEST_F(CtlBtnLookTest, TheTooltipTextOpensReplacesAndClosesTheTooltip) {
    const FrameId button = Button(0);
    const std::u16string text = TextEncodeId(1234);
    FrameSendMsg(button, CTL_BTN_STANDARD_MSG_SET_TOOLTIP, text.c_str(), nullptr);
    EXPECT_EQ(0u, FrameGetChild(button, 0));
    Hover();
    const FrameId tip = FrameGetChild(button, 0);
    ASSERT_NE(0u, tip);
    FrameSendMsg(button, CTL_BTN_STANDARD_MSG_SET_TOOLTIP, text.c_str(), nullptr);
    EXPECT_EQ(tip, FrameGetChild(button, 0));
    FrameSendMsg(button, CTL_BTN_STANDARD_MSG_SET_TOOLTIP, nullptr, nullptr);
    for (int i = 0; i < 200 && FrameGetChild(button, 0); ++i)
        m_ui.Frame();
    EXPECT_EQ(0u, FrameGetChild(button, 0));
    // Without a text the pointer's return opens nothing.
    Away();
    Hover();
    EXPECT_EQ(0u, FrameGetChild(button, 0));
}

class CtlScrollSkinTest : public CtlSkinTest {
protected:
    FrameId Bar(float height, int32_t max, uint32_t page) {
        const FrameId id = FrameCreate(0, 0, 2, CtlScrollSkinProc, nullptr);
        FrameSetPlacement(id, {0.0f, 0.0f}, {20.0f, height});
        CtlScrollRange range = {0, max};
        FrameSendMsg(id, CTL_SCROLL_MSG_SET_RANGE, &range, nullptr);
        FrameSendMsg(id, CTL_SCROLL_MSG_SET_PAGE, page, nullptr);
        m_ui.Frame();
        return id;
    }
    static RectF Part(FrameId id, uint32_t msgId, float height) {
        RectF bar = {0.0f, 0.0f, 20.0f, height};
        RectF out = {0.0f, 0.0f, 0.0f, 0.0f};
        FrameSendMsg(id, msgId, &bar, &out);
        return out;
    }
};

TEST_F(CtlScrollSkinTest, ThumbLengthFollowsThePageAndNeverFallsBelow44) {
    const FrameId bar = Bar(400.0f, 1000, 250);
    // Free length 400 - 2 * 20 = 360; thumb 250 / 1000 * 360 = 90 against the top arrow.
    const RectF thumb = Part(bar, CTL_SCROLL_MSG_THUMB_RECT, 400.0f);
    EXPECT_NEAR(380.0f, thumb.y1, 0.01f);
    EXPECT_NEAR(290.0f, thumb.y0, 0.01f);
    FrameSendMsg(bar, CTL_SCROLL_MSG_SET_POSITION_NOW, 750, nullptr);
    const RectF bottom = Part(bar, CTL_SCROLL_MSG_THUMB_RECT, 400.0f);
    EXPECT_NEAR(20.0f, bottom.y0, 0.01f);

    const FrameId tiny = Bar(60.0f, 1000, 1);
    const RectF small = Part(tiny, CTL_SCROLL_MSG_THUMB_RECT, 60.0f);
    EXPECT_NEAR(44.0f, small.y1 - small.y0, 0.01f);
}

TEST_F(CtlScrollSkinTest, ContentThatFitsLeavesNoArrowsNoThumbAndSettlesInactive) {
    const FrameId bar = Bar(200.0f, 100, 100);
    const RectF low = Part(bar, CTL_SCROLL_MSG_LOW_ARROW_RECT, 200.0f);
    const RectF high = Part(bar, CTL_SCROLL_MSG_HIGH_ARROW_RECT, 200.0f);
    const RectF thumb = Part(bar, CTL_SCROLL_MSG_THUMB_RECT, 200.0f);
    EXPECT_NEAR(low.y0, low.y1, 0.01f);
    EXPECT_NEAR(high.y0, high.y1, 0.01f);
    EXPECT_NEAR(thumb.y0, thumb.y1, 0.01f);
    // The first build shows the inactive state already settled.
    float state[4];
    CtlScrollSkinGetState(bar, CTL_SCROLL_ACTION_THUMB, state);
    EXPECT_NEAR(1.0f, state[2], 0.01f);
    EXPECT_NEAR(0.0f, state[3], 0.01f);
}

// The bar is drawn again when what it shows changes without a move of its
// springs: a list that grows under an idle bar shortens the thumb at once.
FrTest::CHarness* s_drawn = nullptr;
std::vector<std::u16string> s_drawnFiles;
CIGrMaterial* CountArt(const wchar* const* paths, uint32_t, uint32_t) {
    s_drawnFiles.push_back(paths[0]);
    return s_drawn->gr.NewMaterial();
}
void ReleaseArt(CIGrMaterial* material) {
    s_drawn->gr.HandleRelease(material);
}

TEST_F(CtlScrollSkinTest, AnIdleBarIsDrawnAgainWhenItsRangeOrPageChanges) {
    static constexpr CtlDialogArtSource COUNTING = {CountArt, ReleaseArt};
    s_drawn = &m_ui;
    CtlDialogSetArtSourceForTest(&COUNTING);
    const FrameId bar = Bar(400.0f, 1000, 250);
    for (int i = 0; i < 10; ++i)
        m_ui.Frame();
    const auto drawnAfter = [&](auto change) {
        s_drawnFiles.clear();
        change();
        m_ui.Frame();
        return s_drawnFiles.size();
    };
    EXPECT_GT(drawnAfter([&] {
                  CtlScrollRange range = {0, 2000};
                  FrameSendMsg(bar, CTL_SCROLL_MSG_SET_RANGE, &range, nullptr);
              }),
              0u);
    EXPECT_GT(drawnAfter([&] { FrameSendMsg(bar, CTL_SCROLL_MSG_SET_PAGE, 500u, nullptr); }), 0u);

    // A bar that cannot scroll draws its track alone, in two pieces.
    FrameDestroy(bar);
    const FrameId fits = Bar(200.0f, 100, 100);
    s_drawnFiles.clear();
    FrameInvalidateContent(fits);
    m_ui.Frame();
    wchar track[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(110158, track));
    EXPECT_EQ(std::vector<std::u16string>(2, track), s_drawnFiles);
    CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
    s_drawn = nullptr;
}

// The pointer lights an arrow it is over or that is held; a track only while
// it is both held and under the pointer; the thumb while held or hovered.
TEST_F(CtlScrollSkinTest, ArrowsTrackAndThumbLightAsThePointerMovesAndHolds) {
    const FrameId parent = FrameCreate(0, 0, 1, FrTest::CProcs::Proc(0), nullptr);
    FrameSetPlacement(parent, {0.0f, 0.0f}, {1024.0f, 768.0f});
    const FrameId bar = FrameCreate(parent, 0, 2, CtlScrollSkinProc, nullptr);
    FrameSetPlacement(bar, {0.0f, 0.0f}, {20.0f, 400.0f});
    CtlScrollRange range = {0, 1000};
    FrameSendMsg(bar, CTL_SCROLL_MSG_SET_RANGE, &range, nullptr);
    FrameSendMsg(bar, CTL_SCROLL_MSG_SET_PAGE, 250u, nullptr);
    m_ui.Frame();  // thumb 290..380, low arrow 0..20
    const auto mouse = [&](uint32_t msgId, float y) {
        FrameMouseMsg m = {0, 0, 10.0f, y, 1, msgId == FRAME_MSG_MOUSE_UP ? 0u : 1u, 0};
        Frame::FrSend(Frame::FrFind(bar), msgId, &m, 0);
        for (int i = 0; i < 120; ++i)
            m_ui.Frame();
    };
    const auto lit = [&](uint32_t element) {
        float state[4];
        CtlScrollSkinGetState(bar, element, state);
        return std::pair<long, long>{std::lround(state[0]), std::lround(state[1])};  // {hover, pressed}
    };
    using Lit = std::pair<long, long>;
    mouse(FRAME_MSG_MOUSE_MOVE, 100.0f);
    EXPECT_EQ(Lit(false, false), lit(CTL_SCROLL_ACTION_LOW_TRACK)) << "hovered track";
    mouse(FRAME_MSG_MOUSE_DOWN, 100.0f);
    EXPECT_EQ(Lit(false, true), lit(CTL_SCROLL_ACTION_LOW_TRACK)) << "held track";
    mouse(FRAME_MSG_MOUSE_MOVE, 10.0f);
    EXPECT_EQ(Lit(false, false), lit(CTL_SCROLL_ACTION_LOW_TRACK)) << "held track, pointer off";
    EXPECT_EQ(Lit(false, false), lit(CTL_SCROLL_ACTION_LOW_ARROW)) << "arrow under a held track";
    mouse(FRAME_MSG_MOUSE_UP, 10.0f);
    EXPECT_EQ(Lit(true, false), lit(CTL_SCROLL_ACTION_LOW_ARROW)) << "hovered arrow";
    mouse(FRAME_MSG_MOUSE_DOWN, 10.0f);
    EXPECT_EQ(Lit(false, true), lit(CTL_SCROLL_ACTION_LOW_ARROW)) << "held arrow";
    mouse(FRAME_MSG_MOUSE_MOVE, 100.0f);
    EXPECT_EQ(Lit(true, false), lit(CTL_SCROLL_ACTION_LOW_ARROW)) << "held arrow, pointer off";
    mouse(FRAME_MSG_MOUSE_UP, 100.0f);
    EXPECT_EQ(Lit(false, false), lit(CTL_SCROLL_ACTION_LOW_ARROW)) << "released arrow";
    mouse(FRAME_MSG_MOUSE_MOVE, 330.0f);
    EXPECT_EQ(Lit(true, false), lit(CTL_SCROLL_ACTION_THUMB)) << "hovered thumb";
    EXPECT_EQ(Lit(false, false), lit(CTL_SCROLL_ACTION_NONE)) << "element 0 never changes";
}

TEST(CtlScrollSkinLook, EachElementFromHoveredAndPressed) {
    enum { HOVERED = 0, PRESSED = 1, IDLE = 2 };
    const struct {
        uint32_t element;
        bool hovered, pressed;
        uint32_t visual;
    } CASES[] = {
        {CTL_SCROLL_ACTION_HIGH_ARROW, false, false, IDLE}, {CTL_SCROLL_ACTION_HIGH_ARROW, true, false, HOVERED},
        {CTL_SCROLL_ACTION_HIGH_ARROW, false, true, HOVERED}, {CTL_SCROLL_ACTION_HIGH_ARROW, true, true, PRESSED},
        {CTL_SCROLL_ACTION_HIGH_TRACK, true, false, IDLE},   {CTL_SCROLL_ACTION_HIGH_TRACK, false, true, IDLE},
        {CTL_SCROLL_ACTION_HIGH_TRACK, true, true, PRESSED}, {CTL_SCROLL_ACTION_THUMB, false, true, PRESSED},
        {CTL_SCROLL_ACTION_THUMB, true, false, HOVERED},     {CTL_SCROLL_ACTION_THUMB, false, false, IDLE},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(c.visual, CtlScrollSkinVisual(c.element, c.hovered, c.pressed))
            << c.element << " " << c.hovered << c.pressed;
}

// The glow rises while the bar can scroll and is marked hot, and falls
// when either ends; a bar that cannot scroll never glows.
TEST_F(CtlScrollSkinTest, GlowFollowsTheHotMarkOfABarThatCanScroll) {
    const auto glowAfter = [&](FrameId bar, float seconds) {
        m_ui.Frame(seconds);
        float state[4];
        CtlScrollSkinGetState(bar, CTL_SCROLL_ACTION_THUMB, state);
        return state[3];
    };
    const FrameId bar = Bar(400.0f, 1000, 250);
    FrameSendMsg(bar, CTL_SCROLL_MSG_SET_HOT, 1u, nullptr);
    EXPECT_NEAR(0.5f, glowAfter(bar, 0.2f), 0.01f);
    EXPECT_NEAR(1.0f, glowAfter(bar, 0.3f), 0.01f);
    FrameSendMsg(bar, CTL_SCROLL_MSG_SET_HOT, 0u, nullptr);
    EXPECT_NEAR(0.75f, glowAfter(bar, 0.1f), 0.01f);
    EXPECT_NEAR(0.0f, glowAfter(bar, 0.5f), 0.01f);
    FrameDestroy(bar);

    const FrameId fits = Bar(200.0f, 100, 100);
    FrameSendMsg(fits, CTL_SCROLL_MSG_SET_HOT, 1u, nullptr);
    EXPECT_NEAR(0.0f, glowAfter(fits, 0.3f), 0.01f);
}

// The track art is turned to lie along the bar: down a stretch of the bar u
// runs over that stretch of the 512-unit art, across it v runs over the
// art's 16 rows (its top row on the right).
TEST(CtlScrollSkinTrack, TheArtRunsAlongTheBar) {
    // A bar centred at height 200; the stretch from 120 up to 300.
    float m[12];
    CtlScrollSkinTrackTransform(m, 200.0f, 120.0f, 300.0f);
    const auto at = [&m](float s, float t) {
        return Vec2{m[0] * s + m[1] * t + m[3], m[4] * s + m[5] * t + m[7]};
    };
    const struct {
        float s, t, u, v;
    } CASES[] = {
        {0.0f, 0.0f, 156.0f / 512.0f, 1.0f},  // top left: the stretch's top
        {1.0f, 0.0f, 156.0f / 512.0f, 0.0f},  // top right: the art's top row
        {0.0f, 1.0f, 336.0f / 512.0f, 1.0f},  // bottom left
        {0.5f, 0.5f, 246.0f / 512.0f, 0.5f},
    };
    for (const auto& c : CASES) {
        const Vec2 uv = at(c.s, c.t);
        EXPECT_NEAR(c.u, uv.x, 1e-5f) << c.s << ", " << c.t;
        EXPECT_NEAR(c.v, uv.y, 1e-5f) << c.s << ", " << c.t;
    }
}

}  // namespace
