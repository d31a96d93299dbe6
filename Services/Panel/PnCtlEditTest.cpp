/*
 * Exercises the single-line field inside a real window, since caret moves measure text with a
 * painter. Each test puts a field over the fixture's buffer, sends keys, characters or clicks to
 * the root, and checks the text, the caret and anchor, and the notifications recorded in m_notes.
 */
#include "Services/Panel/PnCtlEdit.h"

#include "Core/Basics/Str.h"
#include "Kits/Window/Clipboard.h"
#include "Services/Panel/PnTestSupport.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string>
#include <vector>

using namespace NPanel;

namespace {

// Runs during static initialisation, before a test can open a window. The last argument of 0 keeps
// a driver already set in the environment.
[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

class PanelEditTest : public testing::Test {
protected:
    void SetUp() override {
        // Without video the test is skipped here, and its body doesn't run.
        if (!WindowVideoAvailable())
            GTEST_SKIP() << "no SDL video";
        m_root.SetSize(Size{200, 40});
        m_root.CreateNativeWindow(0, nullptr);
    }
    // The focus is shared by all controls, not held by the root, so it is dropped before the next
    // test.
    void TearDown() override { CControl::SetFocusControl(nullptr); }

    // A field over the buffer with the given text, placed at the top left.
    IEdit::CEdit* AddField(const char* text, uint32_t style, uint32_t capacity = 32, int32_t width = 120) {
        // The capacity must not exceed the 64 places of m_buffer.
        StrCopyFromAscii(m_buffer, text, capacity);
        CControl* field = PanelEditCreate(capacity, m_buffer, style);
        field->SetName("field");
        // The unary plus turns the lambda into a plain function pointer; the list to fill travels
        // as the user argument.
        field->SetCallback(+[](void* user, const char*, int argument) {
            static_cast<std::vector<int>*>(user)->push_back(argument);
        }, &m_notes);
        m_root.AddChild(field);
        field->SetPlacement(0, 0, static_cast<uint32_t>(width), 20);
        m_root.Layout();
        return static_cast<IEdit::CEdit*>(field);
    }
    std::string Text() const {
        char ascii[64];
        StrCopyToAscii(ascii, m_buffer, sizeof(ascii));
        return ascii;
    }

    CPanelTestRoot m_root;
    wchar m_buffer[64] = {};
    std::vector<int> m_notes;
};

TEST_F(PanelEditTest, DigitFilterKeepsOnlyDigitsOfAPaste) {
    IEdit::CEdit* field = AddField("", PANEL_EDIT_DIGITS);
    CControl::SetFocusControl(field);
    ClipboardSetText(u"a1b2");
    EXPECT_TRUE(m_root.OnChar(PANEL_KEY_PASTE, 0));
    EXPECT_EQ(Text(), "12");
    EXPECT_EQ(field->GetCaret(), 2u);
    // A refused character returns false and leaves text and caret alone, so the 7 below lands
    // after the 2.
    EXPECT_FALSE(m_root.OnChar('x', 0));
    EXPECT_TRUE(m_root.OnChar('7', 0));
    EXPECT_EQ(Text(), "127");
}

TEST_F(PanelEditTest, ShiftLeftSelectsAndLeftCollapses) {
    IEdit::CEdit* field = AddField("abc", 0);
    CControl::SetFocusControl(field);  // by the keyboard: everything selected
    EXPECT_EQ(field->GetAnchor(), 0u);
    EXPECT_EQ(field->GetCaret(), 3u);
    // Drops the selection made by the focus, so that Shift+Left selects just the c.
    m_root.OnKeyDown(PANEL_KEY_END, 0, 0);
    m_root.OnKeyDown(PANEL_KEY_LEFT, PANEL_MOD_SHIFT, 0);
    EXPECT_EQ(field->GetAnchor(), 3u);
    EXPECT_EQ(field->GetCaret(), 2u);
    m_root.OnChar(PANEL_KEY_COPY, 0);
    TFArray<wchar> copied;
    ClipboardGetText(STR_NO_LIMIT, &copied);
    EXPECT_EQ(copied[0], u'c');
    EXPECT_EQ(copied[1], 0);
    copied.Free();
    // Left moves on from the caret at 2 to 1; it doesn't stop at an edge of the selection.
    m_root.OnKeyDown(PANEL_KEY_LEFT, 0, 0);
    EXPECT_EQ(field->GetCaret(), 1u);
    EXPECT_EQ(field->GetAnchor(), 1u);
}

TEST_F(PanelEditTest, FocusLossAfterTypingCommitsOnce) {
    IEdit::CEdit* field = AddField("ab", 0);
    CControl::SetFocusControl(field);
    CControl::SetFocusControl(nullptr);
    m_root.FlushNotifies();
    EXPECT_TRUE(m_notes.empty());  // no change, no commit

    CControl::SetFocusControl(field);
    // Without End the x would replace the selected "ab".
    m_root.OnKeyDown(PANEL_KEY_END, 0, 0);
    m_root.OnChar('x', 0);
    CControl::SetFocusControl(nullptr);
    m_root.FlushNotifies();
    EXPECT_EQ(Text(), "abx");
    // Typing records a 0 as well, so just the 1s are counted.
    int commits = 0;
    for (int note : m_notes)
        commits += note == 1;
    EXPECT_EQ(commits, 1);
}

TEST_F(PanelEditTest, AFullBufferRefusesTypingButStillNotifies) {
    // Capacity 4 is full with three characters and the terminator.
    IEdit::CEdit* field = AddField("abc", 0, 4);
    CControl::SetFocusControl(field);
    // The selection has to go first: typing over it would free room and the d would fit.
    m_root.OnKeyDown(PANEL_KEY_END, 0, 0);
    m_notes.clear();
    EXPECT_TRUE(m_root.OnChar('d', 0));
    m_root.FlushNotifies();
    EXPECT_EQ(Text(), "abc");
    EXPECT_EQ(m_notes, std::vector<int>{0});
}

TEST_F(PanelEditTest, UnfilteredPasteLeavesTheCaretBeforeThePastedText) {
    IEdit::CEdit* field = AddField("ad", 0);
    CControl::SetFocusControl(field);
    m_root.OnKeyDown(PANEL_KEY_HOME, 0, 0);
    // Puts the caret at 1, between a and d, where it is expected to stay after the paste.
    m_root.OnKeyDown(PANEL_KEY_RIGHT, 0, 0);
    ClipboardSetText(u"bc");
    m_root.OnChar(PANEL_KEY_PASTE, 0);
    EXPECT_EQ(Text(), "abcd");
    EXPECT_EQ(field->GetCaret(), 1u);
}

TEST_F(PanelEditTest, ClickingFocusesWithoutSelectingAll) {
    IEdit::CEdit* field = AddField("abcdef", 0);
    // x = 1 lies left of the text inset of 2, so the click maps to index 0.
    m_root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{1, 5});
    m_root.OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{1, 5});
    EXPECT_EQ(CControl::GetFocusControl(), field);
    EXPECT_EQ(field->GetCaret(), 0u);
    EXPECT_EQ(field->GetAnchor(), 0u);
    EXPECT_TRUE(m_root.HasCaret());
    // A double click selects everything, from anchor 0 to caret 6.
    m_root.OnMouseDoubleClick(PANEL_BUTTON_LEFT, 0, Point{1, 5});
    EXPECT_EQ(field->GetCaret(), 6u);
    EXPECT_EQ(field->GetAnchor(), 0u);
}

TEST_F(PanelEditTest, TheCaretScrollsIntoViewAndHomeScrollsBack) {
    // A field 40 wide shows 36 of text, too little for 26 letters, so the caret at the end forces
    // scrolling.
    IEdit::CEdit* field = AddField("abcdefghijklmnopqrstuvwxyz", 0, 40, 40);
    CControl::SetFocusControl(field);
    m_root.OnKeyDown(PANEL_KEY_END, 0, 0);
    EXPECT_GT(field->GetFirstVisible(), 0u);
    m_root.OnKeyDown(PANEL_KEY_HOME, 0, 0);
    EXPECT_EQ(field->GetFirstVisible(), 0u);
}

TEST_F(PanelEditTest, ReadOnlyRefusesChangesButCopies) {
    AddField("keep", PANEL_EDIT_READ_ONLY);
    CControl::SetFocusControl(m_root.GetRelative(CONTROL_FIRST_CHILD, nullptr));
    EXPECT_FALSE(m_root.OnChar('x', 0));
    EXPECT_FALSE(m_root.OnChar(PANEL_KEY_BACKSPACE, 0));
    EXPECT_FALSE(m_root.OnKeyDown(PANEL_KEY_DELETE, 0, 0));
    // Cut returns true because its copying half still works; the text stays.
    EXPECT_TRUE(m_root.OnChar(PANEL_KEY_CUT, 0));
    EXPECT_EQ(Text(), "keep");
}

}  // namespace
