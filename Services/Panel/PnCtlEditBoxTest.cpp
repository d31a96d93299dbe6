/*
 * Drives the multi-line box through a panel root, as a user would, and checks the caller's buffer,
 * the caret, the focus and the recorded notifications.
 */
#include "Services/Panel/PnCtlEditBox.h"

#include "Core/Basics/Str.h"
#include "Services/Panel/PnCtlEdit.h"
#include "Services/Panel/PnTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NPanel;

namespace {

struct EditBoxFixture {
    CPanelTestRoot root;
    wchar buffer[8] = {};
    std::vector<int> notes;
    CControl* box;
    explicit EditBoxFixture(const char* text) {
        // Eight places hold seven characters and the terminator, the capacity given to the box.
        StrCopyFromAscii(buffer, text, 8);
        box = PanelEditBoxCreate(8, buffer, 0);
        // The callback gets the fixture's address, so the fixture must stay where it was built.
        box->SetCallback(+[](void* user, const char*, int argument) {
            static_cast<EditBoxFixture*>(user)->notes.push_back(argument);
        }, this);
        root.AddChild(box);
    }
    std::string Text() const {
        char ascii[16];
        StrCopyToAscii(ascii, buffer, sizeof(ascii));
        return ascii;
    }
};

TEST(PanelEditBoxTest, TypingPullsIntoTheBufferAndFocusLossCommitsOnce) {
    EditBoxFixture f("ab");
    CControl::SetFocusControl(f.box);
    f.root.OnKeyDown(PANEL_KEY_END, 0, 0);
    f.root.OnChar(PANEL_KEY_ENTER, 0);
    f.root.OnChar('c', 0);
    EXPECT_EQ(f.Text(), "ab\nc");
    EXPECT_EQ(f.notes, (std::vector<int>{0, 0}));
    // The caret is at 4, column 1 of the second line, so Up leads to index 1.
    f.root.OnKeyDown(PANEL_KEY_UP, 0, 0);
    EXPECT_EQ(static_cast<IEditBox::CEditBox*>(f.box)->GetCaret(), 1u);
    CControl::SetFocusControl(nullptr);
    // The commit is posted, not sent, and reaches the notes when flushed.
    f.root.FlushNotifies();
    EXPECT_EQ(f.notes, (std::vector<int>{0, 0, 1}));
    CControl::SetFocusControl(f.box);
    CControl::SetFocusControl(nullptr);
    f.root.FlushNotifies();
    EXPECT_EQ(f.notes.size(), 3u);  // no change, no commit
}

TEST(PanelEditBoxTest, AFullBufferTakesNoMoreAndEscapeGivesTheFocusBack) {
    EditBoxFixture f("abcdefg");
    CControl::SetFocusControl(f.box);
    // Seven characters already fill the capacity of 8.
    f.root.OnChar('x', 0);
    EXPECT_EQ(f.Text(), "abcdefg");
    f.root.OnKeyDown(PANEL_KEY_ESCAPE, 0, 0);
    EXPECT_EQ(CControl::GetFocusControl(), &f.root);
    CControl::SetFocusControl(nullptr);
}

}  // namespace
