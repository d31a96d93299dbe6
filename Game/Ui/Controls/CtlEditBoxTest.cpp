// The edit box: the framed background lit while its edit takes input, the
// edit as child 0 with the game's caret, texts and input-method windows.

#include "Game/Ui/Controls/CtlEditBox.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlEditAutoComplete.h"
#include "Engine/Controls/CtlIme.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Event/EventOs.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Input/ImeInput.h"
#include "Kits/Window/InputRecord.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Services/File3/FileArchive.h"
#include "Tests/Support/FloatNear.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The indicator tests post this event with three 32-bit words. The third is the language, one of
// the CTL_EDIT_BOX_IME_LANG values; the conversion mode is set separately through
// EvtOsSetImeState.
constexpr uint32_t EVENT_IME_STATE = 14;

// Gives each test a box under the fixture's parent and a material cache that records what was
// asked of it. The box has child code 3 in its parent, while the edit has code 0 in the box, so a
// test can tell which of the two a notification names.
class EditBoxTest : public CtlTest::CFixture {
protected:
    // The texts go to the base fixture, where a test reaches them by id; EditBoxColourTest passes
    // one text and encodes it as id 0.
    explicit EditBoxTest(std::vector<std::u16string> texts = {}) : CFixture(std::move(texts)) {}
    void SetUp() override {
        CFixture::SetUp();
        box = FrameCreate(parent, 0x30, 3, CtlEditBoxProc, nullptr);
        FrameSetPlacement(box, {0, 0}, {200, 26});
        // The edit is fetched, not created here: the box makes its child 0 itself while it is
        // being created.
        edit = FrameGetChild(box, CTL_EDIT_BOX_CHILD_EDIT);
    }
    // Whether the last frame drew the background art of the file.
    bool Drew(uint32_t art) {
        // Old requests are dropped and the box is made to rebuild its content, so the count covers
        // this one frame. Because the rebuild is forced, a true result does not show that the box
        // redrew by itself.
        materials.requests.clear();
        FrameInvalidateContent(box);
        Frame();
        return materials.Count(art, UI_SHADER_TEXTURED) != 0;
    }
    // Whether the last frame drew a texture of the art file.
    bool DrewFile(uint32_t fileId) const {
        // Textures are matched by file name, so the id is first turned into the path the texture
        // would carry. Nothing is redrawn here; the caller must have run Frame beforehand.
        wchar path[FILE_ID_PATH_CHARS];
        if (!FileMakeIdPath(fileId, path))
            return false;
        for (const FrTest::Batch& batch : ui.gr.m_batches)
            for (const FrTest::Object* model : batch.models) {
                // A model may have no material, and a material no texture; both are passed over.
                const FrTest::Object* texture = model->material ? model->material->texture : nullptr;
                if (texture && texture->fileName == std::u16string(path))
                    return true;
            }
        return false;
    }

    // The indicator image the last frame drew (17 x 17 cells of a 128 x 128
    // art, row by row), -1 when it drew none.
    int32_t DrawnIndicator() const {
        wchar path[FILE_ID_PATH_CHARS];
        if (!FileMakeIdPath(CTL_EDIT_BOX_ART_IME_INDICATOR, path))
            return -1;
        // The first matching quad decides the result, so a caller that draws several times must
        // clear the log between frames.
        for (const FrTest::Object* model : ui.gr.DrawnModels()) {
            const FrTest::Object* texture = model->material ? model->material->texture : nullptr;
            if (!texture || texture->fileName != std::u16string(path) || !model->geoset ||
                model->geoset->vertexCount != 4)
                continue;
            // Each vertex is five floats with u at 3 and v at 4. The smallest u and v give the
            // cell's top left corner, whatever order the vertices come in.
            float u = 1.0f, v = 1.0f;
            for (uint32_t i = 0; i < 4; ++i) {
                u = std::min(u, model->geoset->vertices[i * 5 + 3]);
                v = std::min(v, model->geoset->vertices[i * 5 + 4]);
            }
            // A row holds 7 whole cells, since 128 / 17 is about 7.5. For u = 51/128 and v =
            // 34/128 the column is 51 / 17 = 3 and the row 34 / 17 = 2, giving image 2 * 7 + 3 =
            // 17.
            return static_cast<int32_t>(v * 128.0f / 17.0f) * 7 + static_cast<int32_t>(u * 128.0f / 17.0f);
        }
        return -1;
    }

    // The edit's child of the class, 0 when it has none.
    FrameId EditChildOf(FrameProc proc) const {
        // Walks the children in creation order and returns the first that has the class. A frame
        // can have several classes, so a window is found by the game's proc even though the frame
        // system's proc is on it too.
        for (FrameId c = FrameGetRelative(edit, FRAME_REL_FIRST_CREATED, 0); c;
             c = FrameGetRelative(edit, FRAME_REL_NEXT_CREATED, c))
            if (FrameHasClass(c, proc))
                return c;
        return 0;
    }

    // Its requests and solids pile up over frames, so a test clears the list it is about to
    // inspect before it draws.
    McTest::CRecordingMaterialCache materials;
    FrameId box = 0;
    FrameId edit = 0;
};

TEST_F(EditBoxTest, TheBoxWrapsAnEditThatTakesItsFocusAndControlMessages) {
    ASSERT_NE(0u, edit);
    EXPECT_TRUE(FrameHasClass(edit, CtlEditProc));
    EXPECT_TRUE(FrameHasClass(edit, CtlEditBoxChildProc));
    EXPECT_EQ(0x11u, FrameMouseGetEnable(edit));
    // The frame styles become the child's own; the control styles stay.
    const FrameId password = FrameCreate(parent, 0x80031, 4, CtlEditBoxProc, nullptr);
    EXPECT_TRUE(FrameTestStyles(FrameGetChild(password, CTL_EDIT_BOX_CHILD_EDIT), CTL_EDIT_STYLE_PASSWORD));
    // The box was created with 0x80031, which contains both bits of 0x11, so a false result here
    // means they were dropped on the way to the child and not that they were never given.
    EXPECT_FALSE(FrameTestStyles(FrameGetChild(password, CTL_EDIT_BOX_CHILD_EDIT), 0x11));
    // Focus is given to the box but must land on the edit, or typing would not reach the text.
    FrameSetFocus(box);
    EXPECT_EQ(edit, FrameGetFocusFrame());
    // Setting and reading are both tried through the box: the text set on it is read from the
    // edit, and the letter typed into the edit is read back from the box.
    CtlEditSetText(box, u"abc");
    EXPECT_EQ(u"abc", Text(edit));
    Type(edit, u"d");
    EXPECT_EQ(u"abcd", Text(box));
}

TEST_F(EditBoxTest, TheEditsNotificationsComeFromTheBox) {
    FrameSetFocus(box);
    // Cleared after the focus change, so that only notices caused by the typing and the Enter key
    // are examined.
    notices.clear();
    Type(edit, u"x");
    Key(edit, FRAME_MSG_KEY_DOWN, INPUT_KEY_ENTER);
    ASSERT_FALSE(notices.empty());
    // 3 is the box's code in its parent. A notice still carrying the edit's own code, 0, would
    // fail here.
    for (const CtlTest::Notice& n : notices)
        EXPECT_EQ(3, n.childCode);
    const std::vector<uint32_t> ids = NoticeIds();
    EXPECT_NE(ids.end(), std::find(ids.begin(), ids.end(), CTL_EDIT_NOTIFY_CHANGED));
    EXPECT_NE(ids.end(), std::find(ids.begin(), ids.end(), CTL_EDIT_NOTIFY_ENTER));
}

TEST_F(EditBoxTest, TheEditFillsTheBoxInsideItsMarginsAndIsMeasuredWithThem) {
    Frame();
    const RectF outer = FrameGetRect(box), inner = FrameGetRect(edit);
    // The margins are 6 on the left and right and 3 at the top and bottom, so a box of 200 x 26
    // leaves 188 x 20 for the edit.
    EXPECT_FLOAT_NEAR(outer.x0 + 6.0f, inner.x0);
    EXPECT_FLOAT_NEAR(outer.x1 - 6.0f, inner.x1);
    EXPECT_FLOAT_NEAR(outer.y0 + 3.0f, inner.y0);
    EXPECT_FLOAT_NEAR(outer.y1 - 3.0f, inner.y1);
    // The edit is offered what the box would pass on from 200 x 100: 200 - 12 = 188 and 100 - 6 =
    // 94. With equal room on both sides, the two results may differ only by the margins.
    const Vec2 child = FrameMeasureNativeSize(edit, {188.0f, 94.0f});
    const Vec2 size = FrameMeasureNativeSize(box, {200.0f, 100.0f});
    EXPECT_FLOAT_NEAR(child.x + 12.0f, size.x);
    EXPECT_FLOAT_NEAR(child.y + 6.0f, size.y);
    // A box smaller than its margins still measures its edit with room.
    FrTest::CProcs spy;
    std::vector<Vec2> asked;
    // The spy notes the room the edit is offered and then passes the message on, so that measuring
    // still runs its course.
    spy.On(0, FRAME_MSG_NATIVE_SIZE, [&](const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        const FrameNativeSizeRec* q = p1.As<const FrameNativeSizeRec>();
        asked.push_back({q->availableWidth, q->availableHeight});
        return FrameDefProc(hdr, p1, p2);
    });
    FrameAddClass(edit, FrTest::CProcs::Proc(0), 0);
    FrameMeasureNativeSize(box, {5.0f, 2.0f});
    ASSERT_FALSE(asked.empty());
    // Plain subtraction would give 5 - 12 = -7 and 2 - 6 = -4. The box must offer a small positive
    // size of 0.01 instead of a negative one.
    EXPECT_FLOAT_NEAR(0.01f, asked.back().x);
    EXPECT_FLOAT_NEAR(0.01f, asked.back().y);
}

TEST_F(EditBoxTest, TheFocusedBackgroundShowsOnlyWhileTheEditTakesInput) {
    EXPECT_TRUE(Drew(CTL_EDIT_BOX_ART_BACKGROUND));
    // The edge bands around it (art 110742, shader 5).
    EXPECT_EQ(1u, materials.Count(110742, 5));
    // Focus that comes to the edit or leaves it relights the box by itself.
    FrameSetFocus(box);
    // Drew is not used here because it invalidates the box. Only the requests are cleared, so the
    // lit art can appear only if the focus change itself caused the redraw.
    materials.requests.clear();
    Frame();
    EXPECT_EQ(1u, materials.Count(CTL_EDIT_BOX_ART_FOCUSED, UI_SHADER_TEXTURED));
    EXPECT_FALSE(Drew(CTL_EDIT_BOX_ART_BACKGROUND));
    FrameSetFocus(parent);
    materials.requests.clear();
    Frame();
    EXPECT_EQ(1u, materials.Count(CTL_EDIT_BOX_ART_BACKGROUND, UI_SHADER_TEXTURED));
    FrameSetFocus(box);
    // The edit keeps the focus but no longer takes input, and the box must go dark: focus alone
    // does not light it.
    FrameSendMsg(box, CTL_EDIT_MSG_SET_READ_ONLY, 1, 0);
    EXPECT_TRUE(Drew(CTL_EDIT_BOX_ART_BACKGROUND));
    EXPECT_FALSE(Drew(CTL_EDIT_BOX_ART_FOCUSED));
}

TEST_F(EditBoxTest, ADisabledBoxDisablesItsEdit) {
    FrameEnable(box, false);
    EXPECT_FALSE(FrameIsEnabled(edit));
    FrameEnable(box, true);
    EXPECT_TRUE(FrameIsEnabled(edit));
}

TEST_F(EditBoxTest, TheTextIsDrawnAndTheCaretIsTheGamesSolidColour) {
    FrameSetFocus(box);
    CtlEditSetText(box, u"abc");
    // Discards texts drawn earlier, so the list taken after Frame belongs to that frame.
    TakeDrawnTexts();
    Frame();
    const std::vector<std::u16string> texts = TakeDrawnTexts();
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), u"abc"));
    // The frame system's own grey background quads are not drawn.
    for (const uint32_t colour : DrawnColours()) {
        EXPECT_NE(0xFF555555u, colour);
        EXPECT_NE(0xFF464646u, colour);
    }
}

TEST_F(EditBoxTest, TheCaretAndSelectionAreTheGamesSolidsInPlaceOfTheFrameSystems) {
    CtlEditSetText(box, u"abcd");
    materials.solids.clear();
    // The rebuild is forced so that an empty list means the unfocused edit asked for no solid, not
    // that it was simply left undrawn.
    FrameInvalidateContent(edit);
    Frame();
    // Unfocused: neither caret nor selection.
    EXPECT_TRUE(materials.solids.empty());
    FrameSetFocus(box);
    // Selects "bc" out of "abcd"; an empty range would leave no selection to draw.
    CtlEditSetSelection(edit, 1, 3);
    materials.solids.clear();
    FrameInvalidateContent(edit);
    Frame();
    EXPECT_NE(materials.solids.end(), std::find(materials.solids.begin(), materials.solids.end(), CTL_EDIT_BOX_CARET));
    EXPECT_NE(materials.solids.end(),
              std::find(materials.solids.begin(), materials.solids.end(), CTL_EDIT_BOX_SELECTION));
    const std::vector<uint32_t> colours = DrawnColours();
    // The caret and selection must come as solids from the material cache, not as coloured quads
    // of the frame system. 0x60A096DC is CTL_EDIT_BOX_SELECTION with its red and blue bytes
    // swapped; the caret's grey reads the same either way.
    EXPECT_EQ(colours.end(), std::find(colours.begin(), colours.end(), 0xFFF0F0F0u));
    EXPECT_EQ(colours.end(), std::find(colours.begin(), colours.end(), 0x60A096DCu));
}

class EditBoxColourTest : public EditBoxTest {
protected:
    // The only text of this fixture has id 0, which the test later encodes as the hint.
    EditBoxColourTest() : EditBoxTest({u"Name here"}) {}
    // The colour the text was drawn in by a fresh build, 0 when it was not.
    uint32_t ColourOf(const std::u16string& text) {
        // Earlier draws are thrown away first, so a colour left from the previous state cannot be
        // returned for the same text.
        TakeDrawnTexts();
        FrameInvalidateContent(edit);
        Frame();
        return DrawnTextColour(text);
    }
};

TEST_F(EditBoxColourTest, TheTextIsInTheNormalOrTheDisabledColour) {
    CtlEditSetText(box, u"abc");
    EXPECT_EQ(CTL_EDIT_BOX_TEXT_NORMAL, ColourOf(u"abc"));
    // Enabling and disabling redraws the text by itself.
    FrameEnable(box, false);
    // ColourOf would invalidate the edit and so hide a missing redraw; the frame is therefore
    // drawn by hand here.
    TakeDrawnTexts();
    Frame();
    EXPECT_EQ(CTL_EDIT_BOX_TEXT_DISABLED, DrawnTextColour(u"abc"));
    FrameEnable(box, true);
    EXPECT_EQ(CTL_EDIT_BOX_TEXT_NORMAL, ColourOf(u"abc"));
    // An empty box shows its hint in the hint colour.
    CtlEditSetText(box, u"");
    FrameSendMsg(box, CTL_EDIT_MSG_SET_HINT, TextEncodeId(0), 0);
    // The hint was given as an encoded id, so it has to be decoded before its words can be drawn.
    Decode();
    EXPECT_EQ(CTL_EDIT_BOX_TEXT_HINT, ColourOf(u"Name here"));
}

TEST_F(EditBoxTest, TheCapsLockHintAndTheInputMethodWindowsAreTheGames) {
    // Starts out empty, so a proc or parameter found afterwards was filled in by the edit's answer
    // to the message.
    CtlEditWarningChild hint = {0, nullptr};
    FrameSendMsg(edit, CTL_EDIT_MSG_GET_WARNING_CHILD, 0, &hint);
    EXPECT_EQ(&CtlEditBoxHintProc, hint.proc);
    ASSERT_TRUE(hint.createParam);
    // Encoded ids are strings, so they are compared by content; comparing the pointers would say
    // nothing about the id.
    EXPECT_EQ(std::u16string(TextEncodeId(CTL_EDIT_BOX_TEXT_CAPS_HINT)), std::u16string(hint.createParam.As<const wchar>()));
    CtlEditChildProcs procs = {nullptr, nullptr, nullptr};
    FrameSendMsg(edit, CTL_EDIT_MSG_GET_CHILD_PROCS, 0, &procs);
    EXPECT_EQ(&Ui::CtlImeCandProc, procs.candidates);
    EXPECT_EQ(&Ui::CtlImeReadingProc, procs.reading);
    EXPECT_EQ(&CtlScrollSkinProc, procs.scroll);
}

TEST_F(EditBoxTest, TheCandidateWindowStandsOnTheDarkPopupWithTheGamesPieces) {
    FrameSetFocus(box);
    // The list is three strings, each one character and its null: 6 characters of 2 bytes make the
    // 12 given as its size.
    FrameImeCandidateMsg cands = {0, 3, 1, 1, 0, 3, 3, 12, u"a\0b\0c\0"};
    Send(edit, FRAME_MSG_IME_CANDIDATES_OPENED, &cands);
    const FrameId window = EditChildOf(Ui::CtlImeCandProc);
    ASSERT_NE(0u, window);
    // The game's proc is added to the frame system's window rather than replacing it, so the
    // window must have both classes. The leading :: picks the frame system's proc of the same
    // name.
    EXPECT_TRUE(FrameHasClass(window, ::CtlImeCandProc));
    EXPECT_TRUE(FrameHasClass(FrameGetChild(window, CTL_IME_CAND_CHILD_NEXT), Ui::CtlImeCandNextProc));
    EXPECT_TRUE(FrameHasClass(FrameGetChild(window, CTL_IME_CAND_CHILD_PREV), CtlBtnStandardProc));
    EXPECT_TRUE(FrameHasClass(FrameGetChild(window, CTL_IME_CAND_CHILD_FIRST), Ui::CtlImeCandEntryProc));
    EXPECT_TRUE(FrameHasClass(FrameGetChild(window, CTL_IME_CAND_CHILD_SCROLL), CtlScrollSkinProc));
    EXPECT_TRUE(FrameHasClass(FrameGetChild(window, CTL_IME_CAND_CHILD_PAGE_TEXT), Ui::CtlImeCandTextProc));
    TFArray<wchar> label;
    CtlBtnGetLabel(FrameGetChild(window, CTL_IME_CAND_CHILD_NEXT), &label);
    EXPECT_EQ(u">", std::u16string(label.Ptr()));
    CtlBtnGetLabel(FrameGetChild(window, CTL_IME_CAND_CHILD_PREV), &label);
    EXPECT_EQ(u"<", std::u16string(label.Ptr()));
    materials.solids.clear();
    Frame();
    EXPECT_NE(materials.solids.end(), std::find(materials.solids.begin(), materials.solids.end(), CTL_EDIT_BOX_POPUP));
    const std::vector<uint32_t> colours = DrawnColours();
    // The frame system's half-black shade is replaced, not drawn beneath.
    EXPECT_EQ(colours.end(), std::find(colours.begin(), colours.end(), 0x80000000u));
}

TEST_F(EditBoxTest, TheReadingWindowStandsOnTheDarkPopup) {
    FrameSetFocus(box);
    // Reading characters are 32 bits wide, unlike the 16-bit candidate strings, so two of them
    // take 8 bytes.
    const uint32_t chars[2] = {u'a', u'b'};
    FrameImeReadingMsg reading = {1, 2, 0, sizeof(chars), chars};
    Send(edit, FRAME_MSG_IME_READING, &reading);
    const FrameId window = EditChildOf(Ui::CtlImeReadingProc);
    ASSERT_NE(0u, window);
    // Gives the window a known area, so that its background has something to cover.
    FrameSetPlacement(window, {0, 0}, {40, 20});
    materials.solids.clear();
    Frame();
    EXPECT_NE(materials.solids.end(), std::find(materials.solids.begin(), materials.solids.end(), CTL_EDIT_BOX_POPUP));
    const std::vector<uint32_t> colours = DrawnColours();
    EXPECT_EQ(colours.end(), std::find(colours.begin(), colours.end(), 0x80000000u));
}

TEST(EditBoxIndicator, TheImageFollowsTheLanguageAndConversionMode) {
    struct Case {
        uint32_t language, mode;
        int32_t image;
    };
    // Language and mode decide together: mode 0x10001 gives image 5 for CTL_EDIT_BOX_IME_LANG_CHT
    // but -1 for language 4. Modes 1 and 0x8000 give the same image within one language, 2 for the
    // former and 4 for the latter.
    const Case cases[] = {
        {CTL_EDIT_BOX_IME_LANG_NONE, 1, -1},
        {CTL_EDIT_BOX_IME_LANG_HIDDEN, 1, -1},
        {CTL_EDIT_BOX_IME_LANG_CHT, 0, 0},
        {CTL_EDIT_BOX_IME_LANG_CHT, 1, 2},
        // Bit 15 is not a Chinese conversion mode.
        {CTL_EDIT_BOX_IME_LANG_CHT, 0x8000, 2},
        {4, 0x8000, 4},
        {4, 1, 4},
        {CTL_EDIT_BOX_IME_LANG_CHT, 0x10001, 5},
        {CTL_EDIT_BOX_IME_LANG_CHS, 0x20001, 17},
        // A Chinese conversion mode with another language shows nothing.
        {4, 0x10001, -1},
        // Past the last image of the art.
        {CTL_EDIT_BOX_IME_LANG_CHS, 0x220000, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.image, CtlEditBoxImeIndicatorImage(c.language, c.mode)) << c.language << " " << c.mode;
}

TEST_F(EditBoxTest, TheIndicatorShowsForAFocusedEditOnlyWithAShownLanguage) {
    FrameSetFocus(box);
    const uint32_t chinese[3] = {0, 1, CTL_EDIT_BOX_IME_LANG_CHT};
    ui.Post(EVENT_IME_STATE, chinese, sizeof(chinese));
    // The mode is set after the event has named the language and before the redraw, since the
    // image needs both.
    EvtOsSetImeState({1, 1});
    FrameInvalidateContent(edit);
    Frame();
    EXPECT_TRUE(DrewFile(CTL_EDIT_BOX_ART_IME_INDICATOR));
    // The other words and the mode stay as they were, so the language alone makes the indicator
    // vanish.
    const uint32_t hidden[3] = {0, 1, CTL_EDIT_BOX_IME_LANG_HIDDEN};
    ui.Post(EVENT_IME_STATE, hidden, sizeof(hidden));
    EvtOsSetImeState({1, 1});
    FrameInvalidateContent(edit);
    Frame();
    EXPECT_FALSE(DrewFile(CTL_EDIT_BOX_ART_IME_INDICATOR));
    // Sets the reported language back to CTL_EDIT_BOX_IME_LANG_NONE before the test ends.
    const uint32_t none[3] = {0, 0, 0};
    ui.Post(EVENT_IME_STATE, none, sizeof(none));
}

TEST_F(EditBoxTest, TheIndicatorImageFollowsTheReportedLanguageAndMode) {
    // The last case repeats a language and mode that show image 2 with focus and expects -1, so
    // the focus alone accounts for the difference.
    const struct {
        bool focused;
        uint32_t language, mode;
        int32_t image;
    } CASES[] = {
        {true, CTL_EDIT_BOX_IME_LANG_CHT, 0, 0},
        {true, CTL_EDIT_BOX_IME_LANG_CHT, 1, 2},
        {true, CTL_EDIT_BOX_IME_LANG_CHT, 0x10001, 5},
        {true, CTL_EDIT_BOX_IME_LANG_CHS, 0x20001, 17},
        {true, CTL_EDIT_BOX_IME_LANG_HIDDEN, 1, -1},
        {false, CTL_EDIT_BOX_IME_LANG_CHT, 1, -1},
    };
    for (const auto& c : CASES) {
        FrameSetFocus(c.focused ? box : parent);
        // (A first word of 0 would ask the device to open its own input-method window.)
        const uint32_t state[3] = {1, 1, c.language};
        ui.Post(EVENT_IME_STATE, state, sizeof(state));
        EvtOsSetImeState({1, c.mode});
        FrameInvalidateContent(edit);
        // DrawnIndicator returns the first indicator it finds in the log, so models from the
        // previous case must be gone before this frame is drawn.
        ui.gr.ClearLog();
        Frame();
        EXPECT_EQ(c.image, DrawnIndicator()) << c.focused << " " << c.language << " " << c.mode;
    }
    // Both halves of the state, the posted language and the separately kept mode, are put back to
    // zero.
    const uint32_t none[3] = {0, 0, 0};
    ui.Post(EVENT_IME_STATE, none, sizeof(none));
    EvtOsSetImeState({0, 0});
}

class AutoCompleteBoxTest : public EditBoxTest {
protected:
    void SetUp() override {
        // Calls the base fixture directly and skips EditBoxTest::SetUp, which would create a plain
        // edit box with the same child code 3 as well.
        CFixture::SetUp();
        box = FrameCreate(parent, 0x30, 3, CtlEditBoxAutoCompleteProc, nullptr);
        FrameSetPlacement(box, {0, 0}, {200, 26});
        edit = FrameGetChild(box, CTL_EDIT_BOX_CHILD_EDIT);
    }
};

TEST_F(AutoCompleteBoxTest, TheCandidateListStandsOnTheDarkPopupWithTheGamesEntries) {
    ASSERT_TRUE(FrameHasClass(edit, CtlEditAutoCompleteProc));
    // The length is given because the names are separated by nulls: three names of 4 characters
    // with their nulls make 12. Without it the string would end after "bob".
    const std::u16string names(u"bob\0bea\0ann\0", 12);
    TFArray<wchar> candidates;
    candidates.AddArray(names.data(), static_cast<uint32_t>(names.size()));
    // The candidates are handed to the box, which must pass them to its edit, and they have to be
    // there before the "b" is typed that opens the list.
    CtlEditAutoCompleteSetCandidates(box, &candidates);
    FrameSetFocus(box);
    Type(edit, u"b");
    Frame();
    const FrameId page = CtlEditAutoCompleteGetList(edit);
    ASSERT_NE(0u, page);
    // The view and the page are different frames: the view is a direct child of the edit, while
    // the entries are children of the page.
    const FrameId view = FrameGetChild(edit, CTL_EDIT_AUTO_COMPLETE_CHILD_LIST);
    EXPECT_TRUE(FrameHasClass(view, CtlAutoCompleteViewProc));
    const FrameId first = FrameGetRelative(page, FRAME_REL_FIRST_CREATED, 0);
    ASSERT_NE(0u, first);
    EXPECT_TRUE(FrameHasClass(first, CtlAutoCompleteEntryProc));
    // The list starts one unit right of the edit.
    EXPECT_FLOAT_NEAR(FrameGetRect(edit).x0 + 1.0f, FrameGetRect(view).x0);
}

// The list entries of the auto-complete edit and of the candidate window.
class EntryTest : public CtlTest::CFixture {
protected:
    // Builds an entry 60 wide with a number column of 30, which leaves about 30 for the text; "bob
    // bob bob" is too long for that and must be cut.
    FrameId MakeEntry(FrameProc proc, const char16_t* text) {
        const FrameId id = FrameCreate(parent, 0x30, 7, proc, nullptr);
        FrameSetPlacement(id, {0, 0}, {60, 24});
        FrameSendMsg(id, CTL_TEXT_SELECTABLE_MSG_SET_RAW_TEXT, text, nullptr);
        CtlTextSelectableSetNumber(id, 7, 30.0f);
        FrameSendMsg(id, CTL_TEXT_SELECTABLE_MSG_SET_SELECTABLE, 1, nullptr);
        return id;
    }
    // Models of the art file the last frame drew.
    size_t Drawn(uint32_t fileId) const {
        size_t n = 0;
        for (const FrTest::Object* model : ui.gr.DrawnModels()) {
            const FrTest::Object* texture = model->material ? model->material->texture : nullptr;
            // Adds 1 for each model whose texture comes from the file, so a test can demand
            // exactly one highlight and notice a doubled one.
            n += texture && texture->fileName == McTest::CRecordingMaterialCache::IdPath(fileId);
        }
        return n;
    }
    McTest::CRecordingMaterialCache materials;
};

TEST_F(EntryTest, EntriesDrawTheirTextsInTheStateColourOnOneLineOverTheGamesHighlight) {
    constexpr uint32_t ART_SELECTED = 53508;
    // Selection outranks the enabled state: a selected entry keeps the highlighted colour even
    // when disabled, and the disabled colour shows only without a selection.
    const struct {
        bool selected, enabled;
        uint32_t colour;
    } CASES[] = {
        {false, true, CTL_EDIT_BOX_TEXT_NORMAL},
        {true, true, CTL_EDIT_BOX_TEXT_HIGHLIGHTED},
        {false, false, CTL_EDIT_BOX_TEXT_DISABLED},
        {true, false, CTL_EDIT_BOX_TEXT_HIGHLIGHTED},
    };
    for (const FrameProc proc : {&CtlAutoCompleteEntryProc, &Ui::CtlImeCandEntryProc}) {
        for (const auto& c : CASES) {
            const FrameId entry = MakeEntry(proc, u"bob bob bob");
            // Selected before FrameEnable may disable the entry, so the selected and disabled case
            // does not depend on a disabled entry accepting a selection.
            if (c.selected)
                FrameSendMsg(entry, CTL_TEXT_SELECTABLE_MSG_SELECT, nullptr, nullptr);
            FrameEnable(entry, c.enabled);
            TakeDrawnTexts();
            ui.gr.ClearLog();
            Frame();
            // The number, then the text on one line, cut where the entry ends.
            const std::vector<std::u16string>& texts = m_fonts.font.drawn;
            // Exactly two draws, the number and one line of text; a wrapped text would add more.
            // Stopping here also guards the indexed reads below.
            ASSERT_EQ(2u, texts.size());
            EXPECT_EQ(u"7", texts[0]);
            // Only the first two letters are compared, since where the text is cut depends on the
            // width of the glyphs.
            EXPECT_EQ(u"bo", texts[1].substr(0, 2));
            EXPECT_EQ((std::vector<uint32_t>{c.colour, c.colour}), m_fonts.font.colours)
                << c.selected << c.enabled;
            // The number centres in its 30-wide column left of the text.
            EXPECT_FLOAT_NEAR(m_fonts.font.origins[1].x - 20.0f, m_fonts.font.origins[0].x);
            const std::vector<uint32_t> colours = DrawnColours();
            EXPECT_EQ(c.selected ? 1u : 0u, Drawn(ART_SELECTED)) << c.selected << c.enabled;
            // The frame system's grey selection is not drawn beneath.
            EXPECT_EQ(colours.end(), std::find(colours.begin(), colours.end(), 0xFF808080u));
            // Removed before the next case, whose entry takes the same place and code; otherwise
            // its texts would be counted together with the new ones.
            FrameDestroy(entry);
        }
    }
}

}  // namespace
