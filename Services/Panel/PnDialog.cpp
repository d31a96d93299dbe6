/*
 * Builds modal dialogs out of ordinary panel controls and runs them inside the caller's call.
 * DialogMessageBox and DialogChooseFile each keep a state object on the stack, add controls whose
 * callbacks receive its address, and hand it to RunDialog, which either calls the test hook or
 * pumps messages until the state is done. The callbacks report back through that state, which is
 * read after the panel has been released. In the chooser, the folder picked in the tree drives the
 * file list, a picked file fills the name box, and the name box is what gets resolved into the
 * answer.
 */
#include "Services/Panel/PnDialog.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Services/Directory/Directory.h"
#include "Services/Panel/PnCtlDirTree.h"
#include "Services/Panel/PnCtlEdit.h"
#include "Services/Panel/PnCtlList.h"

#include <string>
#include <vector>

namespace NPanel {

namespace {

// While this is set, dialogs go to the hook instead of the message loop. It is one global for the
// whole program, paired with the user pointer below.
PanelDialogHook s_hook = nullptr;
void* s_hookUser = nullptr;

// The message box has a fixed width only; its height follows from the number of lines.
// MESSAGE_LINE is the step from one line's top to the next, 2 more than the 14 a label takes.
constexpr int32_t MESSAGE_WIDTH = 320;
constexpr int32_t MESSAGE_LINE = 16;
constexpr int32_t CHOOSER_WIDTH = 480;
constexpr int32_t CHOOSER_HEIGHT = 320;
// Used as the tree's right edge: the tree runs from 4 to 180 and the file list starts at 184.
constexpr int32_t TREE_WIDTH = 180;

// A coordinate counted from the right or bottom edge, so a negative offset lies inside the panel:
// Far(-8) as a right edge leaves a margin of 8.
uint32_t Far(int32_t offset) {
    return PLACE(PLACE_FAR, offset);
}

// What a dialog's callbacks and its running function share. done ends the wait; done without
// accepted is a cancel. The panel and its controls keep the state's address, so it must outlive
// them.
struct DialogState {
    CRefObject* panel = nullptr;
    bool done = false;
    bool accepted = false;
};

// Closing the window or Escape cancels.
void OnDialogEvent(void* user, uint32_t event, void* args) {
    // args is read as a key code only after the event is known to be a key press; the order of the
    // test keeps other events' args from being read that way.
    const bool escape = event == PANEL_EVENT_KEY_DOWN && static_cast<const int*>(args)[0] == PANEL_KEY_ESCAPE;
    if (event == PANEL_EVENT_CLOSE || escape)
        static_cast<DialogState*>(user)->done = true;
}

// The parameter type matters: a derived state is converted to DialogState* here, before it becomes
// the void* that OnDialogEvent casts back to DialogState*.
CRefObject* CreateDialogPanel(CRefObject* owner, const wchar* caption, int32_t width, int32_t height,
                              DialogState* state) {
    ::CWindow* ownerWindow = owner ? PanelGetWindow(owner) : nullptr;
    return PanelCreate(caption ? caption : u"", static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                       OnDialogEvent, state, PANEL_FLAG_TOOL | PANEL_FLAG_FIXED_SIZE, ownerWindow);
}

// Hands the dialog to the test hook, or waits until the user answers it.
void RunDialog(DialogState* state, PanelDialogInfo* info) {
    // The hook runs synchronously and its presses set the state before it returns, so no loop
    // follows it. If it answers nothing, done and accepted both stay false.
    info->dialog = state->panel;
    if (s_hook) {
        s_hook(s_hookUser, info);
    } else if (!PanelGetWindow(state->panel)) {
        // Without a window the loop below would end at once as well; this branch leaves a trace in
        // the log of why the dialog went unanswered.
        LogPrintf(LOG_ERROR, u"panel: no window for the dialog \"%s\"; it is cancelled",
                  info->caption ? info->caption : u"");
    } else {
        // The window is looked up again on each turn, so one that goes away while messages are
        // handled ends the dialog even though done was not set.
        while (!state->done && PanelGetWindow(state->panel))
            PanelPumpMessage(state->panel, true);
    }
    // Gives back the reference from PanelCreate. The state itself belongs to the caller, which
    // still reads its flags after this.
    state->panel->Release();
    state->panel = nullptr;
}

//----------------------------------------------------------------------------
// Message box

struct MessageState : DialogState {
    // One handler for every button of the box: any name but "no" accepts, so "ok" and "yes" need
    // no case of their own. The first answer stands; a press that comes after done is ignored.
    static void OnButton(void* user, const char* name, int argument) {
        (void)argument;
        auto* state = static_cast<MessageState*>(user);
        if (state->done)
            return;
        state->accepted = StrCmp(name, "no") != 0;
        state->done = true;
    }
};

//----------------------------------------------------------------------------
// File chooser

// The folders of the file system as the directory tree's nodes: node n is
// entry n - 1; children are read when first asked for.
class CFolderSource final : public IPanelDirSource {
public:
    // The root is entry 0 and so node 1, which GetRoot and OpenTo rely on. No node is ever
    // numbered 0, which leaves 0 free to mean none.
    CFolderSource() { m_nodes.push_back(Node{u"/", u"/", 0, false, false, {}}); }

    void Collapse(uintptr_t node, int) override { At(node).expanded = false; }
    // Has to load first: until then the children are empty and a folder would look as if it had no
    // sub-folders.
    uint32_t GetChildCount(uintptr_t node) override {
        Load(node);
        return static_cast<uint32_t>(At(node).children.size());
    }
    uintptr_t GetChild(uintptr_t node, uint32_t index) override {
        Load(node);
        // Taken only after Load, which may grow m_nodes and move each Node, its children vector
        // included.
        const std::vector<uintptr_t>& children = At(node).children;
        return index < children.size() ? children[index] : 0;
    }
    void GetNodeText(uintptr_t node, wchar* buffer, uint32_t capacity) override {
        StrCopy(buffer, At(node).name.c_str(), capacity);
    }
    uintptr_t GetRoot() override { return 1; }
    void Expand(uintptr_t node, int) override {
        Load(node);
        At(node).expanded = true;
    }
    bool IsExpanded(uintptr_t node, int) override { return At(node).expanded; }

    const std::u16string& PathOf(uintptr_t node) { return At(node).path; }

    // Opens the folders down to path (absolute) and answers the deepest
    // one that exists.
    uintptr_t OpenTo(const wchar* path) {
        // Goes down from the root one path part at a time. For "/home/maps" with no "maps" in it,
        // the root and "home" are expanded and the node of "home" is answered.
        uintptr_t node = 1;
        Expand(node, 1);
        const std::u16string whole(path);
        size_t at = 0;
        while (at < whole.size()) {
            // Skips runs of separators, so "/a//b/" gives just "a" and "b". After the last one
            // nothing is left, end equals at, and the walk stops.
            while (at < whole.size() && PathIsSeparator(whole[at]))
                ++at;
            size_t end = at;
            while (end < whole.size() && !PathIsSeparator(whole[end]))
                ++end;
            if (end == at)
                break;
            const std::u16string name = whole.substr(at, end - at);
            at = end;
            uintptr_t next = 0;
            // Names must match exactly, case included. Expand has already read this folder, and
            // nothing in the loop loads another, so the vector being walked stays in place.
            for (uintptr_t child : At(node).children)
                if (At(child).name == name)
                    next = child;
            if (!next)
                break;
            node = next;
            Expand(node, 1);
        }
        return node;
    }

private:
    // loaded and expanded are separate: collapsing a folder keeps its children, and opening it
    // again does not search the disk a second time. A folder created after its parent was read
    // does not appear in the tree.
    struct Node {
        std::u16string path;
        std::u16string name;
        uintptr_t parent;
        bool loaded;
        bool expanded;
        std::vector<uintptr_t> children;
    };
    // node must be between 1 and m_nodes.size(). The reference holds only until the next push_back
    // into m_nodes.
    Node& At(uintptr_t node) { return m_nodes[node - 1]; }
    void Load(uintptr_t node) {
        if (At(node).loaded)
            return;
        // Set whatever the search finds, so an empty folder is not searched again at each count.
        At(node).loaded = true;
        wchar pattern[PATH_MAX_CHARS];
        PathAppend(pattern, At(node).path.c_str(), u"*", PATH_MAX_CHARS);
        TFileFindArray found;
        PathFindFiles(found, pattern, FILE_FIND_DIRECTORIES);
        for (const FileFindEntry& entry : found) {
            if (!(entry.kind & FILE_FIND_KIND_DIRECTORY))
                continue;
            // The push may move the nodes, which is why At(node) is looked up again afterwards.
            // The new size is the new node's number: a fourth entry has index 3 and is node 4.
            m_nodes.push_back(Node{entry.path, PathFindFileName(entry.path), node, false, false, {}});
            At(node).children.push_back(m_nodes.size());
        }
        found.Free();
    }

    std::vector<Node> m_nodes;
};

// The controls point at fields in here (folders, fileIndex, name, treeText), so the object must
// not be moved or copied while the panel lives.
struct ChooserState : DialogState {
    uint32_t kind = PANEL_DIALOG_OPEN_FILE;
    CFolderSource folders;
    std::vector<std::u16string> patterns;
    std::vector<std::u16string> files;
    std::vector<const wchar*> fileTexts;
    // Written by the list control through its address; -1 means no file is picked.
    int fileIndex = -1;
    wchar folder[PANEL_PATH_CHARS] = {};
    wchar name[PANEL_PATH_CHARS] = {};
    wchar treeText[PANEL_PATH_CHARS] = {};
    wchar* answer = nullptr;

    // Runs one search per pattern and merges the results. With "*.map;*" the file a.map is found
    // twice but listed once.
    void ListFiles() {
        files.clear();
        for (const std::u16string& pattern : patterns) {
            wchar full[PATH_MAX_CHARS];
            PathAppend(full, folder, pattern.c_str(), PATH_MAX_CHARS);
            TFileFindArray found;
            PathFindFiles(found, full, FILE_FIND_FILES);
            for (const FileFindEntry& entry : found) {
                const std::u16string file = PathFindFileName(entry.path);
                bool seen = false;
                for (const std::u16string& known : files)
                    seen = seen || known == file;
                if (!seen)
                    files.push_back(file);
            }
            found.Free();
        }
        // The pointers are collected only when files is complete, since growing the vector moves
        // its strings, and a short string keeps its characters inside itself.
        fileTexts.clear();
        for (const std::u16string& file : files)
            fileTexts.push_back(file.c_str());
        // An index from the previous folder would now name a different file, so the choice is
        // dropped with the old list.
        fileIndex = -1;
        if (CControl* list = PanelFindControl(panel, "files"))
            static_cast<IList::CList*>(list)->SetItems(static_cast<uint32_t>(fileTexts.size()), fileTexts.data());
    }

    // Shared by the OK button and by activating a file. When it refuses, it returns without
    // setting done, so the dialog stays open for another try.
    void Accept() {
        if (done || !name[0])
            return;
        wchar full[PANEL_PATH_CHARS];
        // "notes.txt" in folder "/maps" becomes "/maps/notes.txt"; an absolute name is taken as
        // typed and the folder plays no part.
        if (PathIsRelative(name))
            PathAppend(full, folder, name, PANEL_PATH_CHARS);
        else
            StrCopy(full, name, PANEL_PATH_CHARS);
        if (kind == PANEL_DIALOG_OPEN_FILE && !PathFileExists(full))
            return;
        // The only write to the caller's buffer, so a cancelled chooser leaves it as it was.
        StrCopy(answer, full, PANEL_PATH_CHARS);
        accepted = true;
        done = true;
    }

    static void OnTree(void* user, const char* name, int argument) {
        (void)name;
        auto* state = static_cast<ChooserState*>(user);
        auto* tree = static_cast<IFileBrowser::CPanelDirTree*>(PanelFindControl(state->panel, "tree"));
        const int picked = tree->GetPicked();
        // Acts only on argument 1 and on a row that exists. picked is a row number, not a node:
        // GetRows turns it into a node and PathOf turns that into a folder.
        if (argument != 1 || picked < 0 || static_cast<uint32_t>(picked) >= tree->GetRows().Count())
            return;
        StrCopy(state->folder, state->folders.PathOf(tree->GetRows()[static_cast<uint32_t>(picked)]).c_str(),
                PANEL_PATH_CHARS);
        // Changes the list but not the name box, so a name already typed can be saved into the
        // newly picked folder.
        state->ListFiles();
    }
    static void OnFiles(void* user, const char* name, int argument) {
        (void)name, (void)argument;
        auto* state = static_cast<ChooserState*>(user);
        if (state->fileIndex < 0 || static_cast<size_t>(state->fileIndex) >= state->files.size())
            return;
        StrCopy(state->name, state->files[static_cast<size_t>(state->fileIndex)].c_str(), PANEL_PATH_CHARS);
        // The buffer was changed from outside the edit control; the refresh makes it show the new
        // text.
        PanelRefresh(state->panel, "name");
    }
    static void OnActivate(void* user, const char* name, int argument) {
        // Must come before Accept, which reads the name buffer and not the list's choice.
        OnFiles(user, name, argument);
        static_cast<ChooserState*>(user)->Accept();
    }
    static void OnOk(void* user, const char*, int) { static_cast<ChooserState*>(user)->Accept(); }
    static void OnCancel(void* user, const char*, int) { static_cast<ChooserState*>(user)->done = true; }
};

}  // namespace

// "Images (*.png;*.tga)" is cut into "Images", an empty word, "*.png" and "*.tga", and the two
// that start with a star are kept. '|' separates words too.
void DialogFilterPatterns(const wchar* filter, std::vector<std::u16string>* patterns) {
    patterns->clear();
    const std::u16string text(filter ? filter : u"");
    size_t at = 0;
    while (at < text.size()) {
        size_t end = at;
        while (end < text.size() && text[end] != u';' && text[end] != u' ' && text[end] != u'(' &&
               text[end] != u')' && text[end] != u'|')
            ++end;
        const std::u16string word = text.substr(at, end - at);
        // Only file-name patterns; never a path.
        if (!word.empty() && word[0] == u'*' && word.find(u'/') == std::u16string::npos)
            patterns->push_back(word);
        at = end + 1;
    }
    // With no pattern at all ListFiles would run no search and show an empty list, so every file
    // is matched instead.
    if (patterns->empty())
        patterns->push_back(u"*");
}

bool DialogMessageBox(CRefObject* owner, const wchar* caption, const wchar* text, bool ask) {
    MessageState state;
    std::vector<std::u16string> lines;
    const std::u16string whole(text ? text : u"");
    size_t at = 0;
    // A do loop, so that an empty text still gives one line. When no newline is left, at is set
    // past the size to stop; "a\n" therefore gives "a" and then an empty last line.
    do {
        const size_t end = whole.find(u'\n', at);
        lines.push_back(whole.substr(at, end == std::u16string::npos ? std::u16string::npos : end - at));
        at = end == std::u16string::npos ? whole.size() + 1 : end + 1;
    } while (at <= whole.size());
    // 8 above the text and 34 below it for the button row, so two lines give 8 + 32 + 34 = 74.
    const int32_t height = 8 + MESSAGE_LINE * static_cast<int32_t>(lines.size()) + 34;
    state.panel = CreateDialogPanel(owner, caption, MESSAGE_WIDTH, height, &state);
    for (size_t i = 0; i < lines.size(); ++i) {
        char name[16];
        StrPrintf(name, sizeof(name), "line%u", static_cast<uint32_t>(i));
        PanelAddLabel(state.panel, name, nullptr, lines[i].c_str());
        const uint32_t top = 8 + MESSAGE_LINE * static_cast<uint32_t>(i);
        PanelSetControlPlacement(state.panel, name, 8, top, Far(-8), top + 14);
    }
    const auto button = [&](const char* name, const wchar* label, uint32_t x0, uint32_t x1) {
        PanelAddButton(state.panel, name, nullptr, label);
        PanelSetControlPlacement(state.panel, name, x0, Far(-26), x1, Far(-6));
        PanelSetControlCallback(state.panel, name, MessageState::OnButton, &state);
    };
    if (ask) {
        button("yes", u"Yes", Far(-168), Far(-88));
        button("no", u"No", Far(-84), Far(-8));
    } else {
        button("ok", u"OK", Far(-84), Far(-8));
    }
    PanelDialogInfo info{PANEL_DIALOG_MESSAGE, caption, text, nullptr, nullptr, nullptr, ask, nullptr};
    RunDialog(&state, &info);
    // Closing an OK box is its answer too.
    return ask ? state.done && state.accepted : true;
}

bool DialogChooseFile(CRefObject* owner, uint32_t kind, const wchar* title, const wchar* filter,
                      const wchar* folder, const wchar* field, const wchar* extension, wchar* answer) {
    ChooserState state;
    state.kind = kind;
    state.answer = answer;
    DialogFilterPatterns(filter, &state.patterns);
    // The folder is settled in steps: the one given, made absolute; the current directory if that
    // leaves nothing; then the deepest part of it that exists.
    if (folder && folder[0])
        PathMakeFullPath(state.folder, folder, PANEL_PATH_CHARS);
    if (!state.folder[0])
        EnvGetCurrentDirectory(PANEL_PATH_CHARS, state.folder);
    StrCopy(state.name, field ? field : u"", PANEL_PATH_CHARS);

    state.panel = CreateDialogPanel(owner, title, CHOOSER_WIDTH, CHOOSER_HEIGHT, &state);
    CRefObject* panel = state.panel;
    const uintptr_t start = state.folders.OpenTo(state.folder);
    // OpenTo may have stopped at a parent folder. Taking the path back from the node keeps the
    // tree, the file list and relative names on the same folder.
    StrCopy(state.folder, state.folders.PathOf(start).c_str(), PANEL_PATH_CHARS);
    state.folders.GetNodeText(start, state.treeText, PANEL_PATH_CHARS);
    PanelAddDirTree(panel, "tree", nullptr, &state.folders, PANEL_PATH_CHARS, state.treeText, 0);
    PanelSetControlPlacement(panel, "tree", 4, 4, TREE_WIDTH, Far(-48));
    PanelSetControlCallback(panel, "tree", ChooserState::OnTree, &state);
    PanelAddList(panel, "files", nullptr, 0, nullptr, &state.fileIndex, LIST_SORTED);
    PanelSetControlPlacement(panel, "files", TREE_WIDTH + 4, 4, Far(-4), Far(-48));
    PanelSetControlCallback(panel, "files", ChooserState::OnFiles, &state);
    PanelSetListActivate(panel, "files", ChooserState::OnActivate, &state);
    PanelAddEdit(panel, "name", nullptr, PANEL_PATH_CHARS, state.name, 0);
    PanelSetControlPlacement(panel, "name", 4, Far(-42), Far(-4), Far(-28));
    // Only the label depends on the kind; the control's name is "ok" in both.
    PanelAddButton(panel, "ok", nullptr, kind == PANEL_DIALOG_SAVE_FILE ? u"Save" : u"Open");
    PanelSetControlPlacement(panel, "ok", Far(-164), Far(-24), Far(-86), Far(-4));
    PanelSetControlCallback(panel, "ok", ChooserState::OnOk, &state);
    PanelAddButton(panel, "cancel", nullptr, u"Cancel");
    PanelSetControlPlacement(panel, "cancel", Far(-82), Far(-24), Far(-4), Far(-4));
    PanelSetControlCallback(panel, "cancel", ChooserState::OnCancel, &state);
    // Comes after the controls are added, since ListFiles looks up "files" in the panel to hand it
    // the items.
    state.ListFiles();

    PanelDialogInfo info{kind, title, filter, state.folder, state.name, extension, false, nullptr};
    RunDialog(&state, &info);
    return state.accepted;
}

}  // namespace NPanel

// A null hook brings back the real message loop. user is passed to the hook unchanged and must
// stay valid for as long as the hook is set.
void PanelSetDialogHook(PanelDialogHook hook, void* user) {
    NPanel::s_hook = hook;
    NPanel::s_hookUser = user;
}
