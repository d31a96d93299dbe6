/*
 * Drives the dialogs without a user. The fixture installs a hook that copies what each dialog
 * shows into seen and then runs the test's act, which presses, types or clicks on the live panel.
 * The hook stands in for the message loop, so a dialog that act does not answer ends at once as
 * unanswered. The files are real ones in a temporary directory, and the filter parser is tested on
 * its own without the hook.
 */
#include "Services/Panel/PnDialog.h"

#include "Core/Basics/Str.h"
#include "Services/Panel/PnCtlDirTree.h"
#include "Services/Panel/PnCtlList.h"
#include "Services/Panel/PnCtlScroll.h"
#include "Services/Panel/PnFormTestSupport.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace NPanel;

namespace {

// Set during static initialisation, so it is in place before main creates any window. The final 0
// keeps a driver that the environment already names.
[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

// Null becomes an empty string, so optional fields and a cancelled dialog's null answer can be
// compared without a check.
std::string Narrow(const wchar* text) {
    char out[1024];
    StrUtf16ToUtf8(out, text ? text : u"", sizeof(out));
    return out;
}

// The result is often used as Wide(x).c_str() in a dialog call. The temporary lives until the end
// of that full expression, which is long enough because the dialog finishes within the call.
std::u16string Wide(const std::string& text) {
    wchar out[1024];
    StrUtf8ToUtf16(out, text.c_str(), 1024);
    return out;
}

// What the hook saw of each dialog, and what it does with it.
struct Seen {
    uint32_t kind;
    std::string caption;
    std::string text;
    std::string folder;
    std::string field;
    std::string extension;
    std::vector<std::string> files;
};

class PanelDialogTest : public testing::Test {
protected:
    // The hook is global and holds this, so TearDown has to take it out before the fixture is
    // destroyed.
    void SetUp() override { PanelSetDialogHook(Hook, this); }
    void TearDown() override { PanelSetDialogHook(nullptr, nullptr); }

    static void Hook(void* user, const PanelDialogInfo* info) {
        auto* test = static_cast<PanelDialogTest*>(user);
        // Everything is copied, because the folder and field pointers lead into the dialog's own
        // state, which is gone by the time the test checks them.
        Seen seen{info->kind, Narrow(info->caption), Narrow(info->text), Narrow(info->folder), Narrow(info->field),
                  Narrow(info->extension), {}};
        // A message box has no "files" control, so its list of files stays empty.
        if (CControl* list = PanelFindControl(info->dialog, "files")) {
            auto* files = static_cast<IList::CList*>(list);
            for (uint32_t i = 0; i < files->GetCount(); ++i)
                seen.files.push_back(Narrow(files->GetItem(i)));
        }
        // Recorded before act runs, so seen holds the dialog as it opened and not what act typed
        // into it.
        test->seen.push_back(seen);
        if (test->act)
            test->act(info->dialog);
    }
    static bool Press(CRefObject* dialog, const char* name) {
        return PnFormTest::Press(PanelFindControl(dialog, name));
    }
    static bool TypeName(CRefObject* dialog, const wchar* name) {
        return PnFormTest::Type(PanelFindControl(dialog, "name"), name);
    }
    std::string File(const char* name) {
        const std::string path = m_dir.File(name);
        TestSupport::WriteFileText(path, "x");
        return path;
    }

    std::vector<Seen> seen;
    std::function<void(CRefObject*)> act;
    TestSupport::CTempDir m_dir;
};

TEST_F(PanelDialogTest, MessageBoxAnswersByItsButtons) {
    act = [](CRefObject* dialog) { EXPECT_TRUE(Press(dialog, "yes")); };
    EXPECT_TRUE(PanelMessageBox(nullptr, u"Q", u"Sure?\nReally", true));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, PANEL_DIALOG_MESSAGE);
    EXPECT_EQ(seen[0].caption, "Q");
    EXPECT_EQ(seen[0].text, "Sure?\nReally");
    act = [](CRefObject* dialog) {
        // Each line is a label of its own; an ask box has no OK.
        EXPECT_NE(PanelFindControl(dialog, "line1"), nullptr);
        EXPECT_EQ(PanelFindControl(dialog, "ok"), nullptr);
        EXPECT_TRUE(Press(dialog, "no"));
    };
    EXPECT_FALSE(PanelMessageBox(nullptr, u"Q", u"Sure?\nReally", true));
    // Escape, or left unanswered: No for a question, true for a note.
    act = [](CRefObject* dialog) {
        // Escape sets done with accepted still false, so the press of "yes" after it meets the
        // done check and changes nothing.
        dynamic_cast<CControl*>(dialog)->OnKeyDown(PANEL_KEY_ESCAPE, 0, 0);
        Press(dialog, "yes");  // too late: it was answered
    };
    EXPECT_FALSE(PanelMessageBox(nullptr, u"Q", u"Sure?", true));
    // With no act the hook returns without an answer. A question then reads as No, while a plain
    // note answers true however it ends.
    act = nullptr;
    EXPECT_FALSE(PanelMessageBox(nullptr, u"Q", u"Sure?", true));
    act = [](CRefObject* dialog) {
        EXPECT_EQ(PanelFindControl(dialog, "yes"), nullptr);
        EXPECT_TRUE(Press(dialog, "ok"));
    };
    EXPECT_TRUE(PanelMessageBox(nullptr, u"Note", u"Done", false));
    act = nullptr;
    EXPECT_TRUE(PanelMessageBox(nullptr, u"Note", u"Done", false));
}

TEST_F(PanelDialogTest, OpenDialogStartsAtTheGivenPathAndTakesOnlyAFileThatExists) {
    const std::string scene = File("scene.map");
    File("notes.txt");
    File("old.MAP");
    act = [](CRefObject* dialog) { EXPECT_TRUE(Press(dialog, "ok")); };
    EXPECT_EQ(Narrow(PanelOpenFileDialog(nullptr, u"Open", u"Maps (*.map)", Wide(scene).c_str())), scene);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, PANEL_DIALOG_OPEN_FILE);
    EXPECT_EQ(seen[0].field, "scene.map");
    EXPECT_EQ(seen[0].folder, m_dir.Path());
    // The filter's pattern picks the files (letters without regard to case).
    std::vector<std::string> files = seen[0].files;
    // Sorted here so that the check does not depend on the order in which the files were found.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"old.MAP", "scene.map"}));

    // A missing initial file starts with a blank; a name that does not
    // exist is not accepted, so the dialog ends cancelled.
    act = [](CRefObject* dialog) {
        EXPECT_TRUE(TypeName(dialog, u"gone.map"));
        EXPECT_TRUE(Press(dialog, "ok"));
    };
    EXPECT_EQ(PanelOpenFileDialog(nullptr, u"Open", u"*.map", Wide(m_dir.File("gone.map")).c_str()), nullptr);
    EXPECT_EQ(seen[1].field, " ");

    // Without an initial path the folder stays; a typed relative name is
    // taken in it.
    act = [](CRefObject* dialog) {
        EXPECT_TRUE(TypeName(dialog, u"notes.txt"));
        EXPECT_TRUE(Press(dialog, "ok"));
    };
    // "notes.txt" does not match "*.map": the filter limits what is listed, not what may be typed.
    EXPECT_EQ(Narrow(PanelOpenFileDialog(nullptr, u"Open", u"*.map", nullptr)), m_dir.File("notes.txt"));
    EXPECT_EQ(seen[2].folder, m_dir.Path());
    act = [](CRefObject* dialog) { EXPECT_TRUE(Press(dialog, "cancel")); };
    EXPECT_EQ(PanelOpenFileDialog(nullptr, u"Open", u"*.map", nullptr), nullptr);
}

// A left click at a point of a control, as the window would route it.
void ClickAt(CControl* control, Point at) {
    // Press and release at the same point make the click. The flush comes last, and the checks
    // after a click count on the callbacks having run by then.
    control->OnMouseDown(PANEL_BUTTON_LEFT, 0, at);
    control->OnMouseUp(PANEL_BUTTON_LEFT, 0, at);
    PnFormTest::Flush(control);
}

TEST_F(PanelDialogTest, ChoosingAFolderAndAFileFillsTheName) {
    // The folder has to exist before the dialog opens, since the tree's source reads a folder's
    // children only once.
    mkdir(m_dir.File("sub").c_str(), 0700);
    File("sub/inner.map");
    File("top.map");
    act = [](CRefObject* dialog) {
        auto* tree = static_cast<IFileBrowser::CPanelDirTree*>(PanelFindControl(dialog, "tree"));
        ASSERT_NE(tree, nullptr);
        PnFormTest::Settle(tree);
        // The start folder is open in the tree, so its sub-folder is a row.
        const TFArray<uintptr_t>& rows = tree->GetRows();
        int row = -1;
        for (uint32_t i = 0; i < rows.Count(); ++i) {
            wchar text[260];
            tree->GetSource()->GetNodeText(rows[i], text, 260);
            // Rows are matched by their text, as node numbers depend on the order in which folders
            // were read.
            if (StrCmp(text, u"sub") == 0)
                row = static_cast<int>(i);
        }
        ASSERT_GE(row, 0);
        // Scrolled into view with the wheel, then clicked.
        auto* bar = static_cast<CScrollBar*>(tree->GetScrollBar());
        // The row's top within the tree: rows start 2 below the edge, less the distance scrolled.
        // It is a lambda because each wheel step changes the position.
        const auto top = [&] { return row * LIST_ROW_HEIGHT + 2 - bar->GetPosition(); };
        // Scrolls until the row's top is at least two row heights above the tree's bottom edge.
        // The limit of 100 ends the loop if the wheel stops moving the list.
        for (int i = 0; i < 100 && top() > tree->GetSize().cy - 2 * LIST_ROW_HEIGHT; ++i)
            tree->OnMouseWheel(-120, 0, Point{10, 10});
        ClickAt(tree, Point{10, top() + 6});
        auto* files = static_cast<IList::CList*>(PanelFindControl(dialog, "files"));
        // The start folder holds top.map, so finding inner.map alone shows that the list was read
        // again for "sub".
        ASSERT_EQ(files->GetCount(), 1u);
        EXPECT_EQ(Narrow(files->GetItem(0)), "inner.map");
        ClickAt(files, Point{10, 8});
        EXPECT_TRUE(Press(dialog, "ok"));
    };
    // The name box began as "top.map"; the answer shows that the click in the list replaced it and
    // that the name was joined to the picked folder.
    EXPECT_EQ(Narrow(PanelOpenFileDialog(nullptr, u"Open", u"*.map", Wide(m_dir.File("top.map")).c_str())),
              m_dir.File("sub/inner.map"));
}

TEST_F(PanelDialogTest, SaveDialogAppendsTheDefaultExtensionOnlyToANameWithout) {
    const struct {
        const wchar* name;
        const wchar* extension;
        const char* result;
    } saves[] = {
        {u"out", u".xml", "out.xml"},
        {u"out.txt", u".xml", "out.txt"},
        {u"out", u"xml", "outxml"},  // the text unchanged
        {u"out", nullptr, "out"},
    };
    for (const auto& s : saves) {
        act = [&](CRefObject* dialog) {
            EXPECT_TRUE(TypeName(dialog, s.name));
            EXPECT_TRUE(Press(dialog, "ok"));
        };
        // "start" is never created, yet the save dialog shows it as the name; the open dialog
        // shows a blank for a missing file.
        const std::string start = m_dir.File("start");
        EXPECT_EQ(Narrow(PanelSaveFileDialog(nullptr, u"Save", u"*", Wide(start).c_str(), s.extension)),
                  m_dir.File(s.result));
        EXPECT_EQ(seen.back().kind, PANEL_DIALOG_SAVE_FILE);
        EXPECT_EQ(seen.back().field, "start");
        EXPECT_EQ(seen.back().extension, Narrow(s.extension));
    }
    // Cancelled: null, and the next dialog starts with the last answer.
    act = [](CRefObject* dialog) { EXPECT_TRUE(Press(dialog, "cancel")); };
    EXPECT_EQ(PanelSaveFileDialog(nullptr, u"Save", u"*", nullptr, u".x"), nullptr);
    // "out" comes from the last row of the table above, so reordering the rows changes what is
    // expected here.
    EXPECT_EQ(seen.back().field, "out");
    EXPECT_EQ(seen.back().folder, m_dir.Path());
}

TEST(PanelDialogFilterTest, PatternsAreTheStarWordsOfTheFilter) {
    const struct {
        const wchar* filter;
        std::vector<std::u16string> patterns;
    } cases[] = {
        {u"XML files (*.xml)", {u"*.xml"}},
        {u"Images (*.png;*.tga)", {u"*.png", u"*.tga"}},
        {u"*.map", {u"*.map"}},
        {u"Anything", {u"*"}},
        {nullptr, {u"*"}},
        {u"(*/../*.x)", {u"*"}},  // never a path
    };
    for (const auto& c : cases) {
        std::vector<std::u16string> patterns;
        DialogFilterPatterns(c.filter, &patterns);
        EXPECT_EQ(patterns, c.patterns) << Narrow(c.filter);
    }
}

}  // namespace
