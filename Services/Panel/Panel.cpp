/*
 * Free functions form the public face of CPanel, a window that holds named controls and is handed
 * to callers as a CRefObject handle. Adding functions build a control and pass it to
 * PanelAddControl and so to CPanel::Add, which links it under a parent and enters it in the
 * panel's name table; later calls reach it by name through that table. Input goes to the controls
 * first and what they leave goes to the owner's callback. Placement and control state are read
 * from a per-user XML file by LoadPrefs and written back by the destructor. The file dialogs keep
 * their answers in process-wide buffers, so these are shared by all panels.
 */
#include "Services/Panel/Panel.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Kits/Window/Window.h"
#include "Kits/Window/WindowMsg.h"
#include "Services/Panel/PnCanvas.h"
#include "Services/Panel/PnCtlButton.h"
#include "Services/Panel/PnCtlCheckBox.h"
#include "Services/Panel/PnCtlColor.h"
#include "Services/Panel/PnCtlColorPick.h"
#include "Services/Panel/PnCtlColumnLayout.h"
#include "Services/Panel/PnCtlDirTree.h"
#include "Services/Panel/PnCtlDropList.h"
#include "Services/Panel/PnCtlEdit.h"
#include "Services/Panel/PnCtlEditBox.h"
#include "Services/Panel/PnCtlImage.h"
#include "Services/Panel/PnCtlImageList.h"
#include "Services/Panel/PnCtlLabel.h"
#include "Services/Panel/PnCtlList.h"
#include "Services/Panel/PnCtlRollOut.h"
#include "Services/Panel/PnCtlRowLayout.h"
#include "Services/Panel/PnCtlScrollView.h"
#include "Services/Panel/PnCtlSliderGroup.h"
#include "Services/Panel/PnCtlVisuals.h"
#include "Services/Panel/PnDialog.h"
#include "Services/Panel/PnPalette.h"
#include "Services/Panel/PnWindow.h"
#include "Services/Xml/XmlDoc.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NPanel {

namespace {

// Side length of a panel without usable preferences. LoadPrefs also spells it as the text 256 in
// its attribute defaults, so the two have to change together.
constexpr int32_t PANEL_DEFAULT_SIZE = 256;
// The largest coordinate and size a stored placement may hold.
constexpr int32_t PANEL_MAX_EXTENT = 0x7FFF;
// Side length an inner panel starts with, before a layout or SetPlacement gives it another.
constexpr int32_t PANEL_INNER_SIZE = 128;
constexpr uint32_t PANEL_HASH_SLOTS = 64;
// Colour index handed to PanelGetColor, which supplies the fill of Paint and the base colour of
// the bevel.
constexpr uint32_t PANEL_BACKGROUND = 8;

}  // namespace

// Both a control in the tree (through CWindow) and a counted object. CRefObject is the second
// base, so a handle and the CPanel it belongs to can differ in address: convert between them with
// static_cast, never through void*.
class CPanel final : public CWindow, public CRefObject {
public:
    // The table is intrusive: it links controls through their own m_hashNode, whose offset it gets
    // here. A control can therefore stand in the table of one panel only. Init has to run before
    // the first Add or Find.
    CPanel(PanelCallback callback, void* user, uint32_t panelFlags) : m_callback(callback), m_user(user) {
        m_panelFlags = panelFlags;
        m_controls.Init(ListLinkOffset(&CControl::m_hashNode), nullptr, PANEL_HASH_SLOTS);
    }
    ~CPanel() override;

    // The base class gets the character first, and the callback hears of it only when the base
    // returns false. Unhandled returns false itself, so the result still tells the caller whether
    // a control used the input. The key methods below work alike.
    bool OnChar(int character, int modifiers) override {
        return CWindow::OnChar(character, modifiers) || Unhandled(PANEL_EVENT_CHAR, character, modifiers, 0);
    }
    bool OnKeyDown(int key, int modifiers, int repeat) override {
        return CWindow::OnKeyDown(key, modifiers, repeat) || Unhandled(PANEL_EVENT_KEY_DOWN, key, modifiers, repeat);
    }
    bool OnKeyUp(int key, int modifiers) override {
        return CWindow::OnKeyUp(key, modifiers) || Unhandled(PANEL_EVENT_KEY_UP, key, modifiers, 0);
    }
    // The callback gets a pointer to allow and keeps the panel open by writing 0 there. Without a
    // callback, or when it leaves the value alone, the close goes ahead.
    bool OnClose() override {
        int allow = 1;
        if (m_callback)
            m_callback(m_user, PANEL_EVENT_CLOSE, &allow);
        return allow != 0;
    }
    // The owner may release its handle in a callback: the panel lives until
    // the message is done.
    void OnMessageBegin() override { AddRef(); }
    void OnMessageDone() override { Release(); }
    void OnWindowMoved() override {
        if (m_callback)
            m_callback(m_user, PANEL_EVENT_MOVED, nullptr);
    }
    void OnSize(Size size) override {
        CWindow::OnSize(size);
        Layout();
    }
    // The order is what keeps the picture whole: the fill covers the entire client area, the base
    // class paints over it, and the bevel comes last so that nothing painted before hides the
    // outline.
    void Paint(IPainter* painter) override {
        uint32_t background = 0;
        PanelGetColor(&background, PANEL_BACKGROUND);
        const Rect all{0, 0, m_size.cx, m_size.cy};
        painter->FillRect(&all, background);
        CWindow::Paint(painter);
        if (m_panelFlags & PANEL_FLAG_OUTLINE)
            painter->DrawBevel(&all, background, true, false);
    }
    // Fits the height to the content. The rectangle's own height stays only if it is not zero and
    // the first child is a scroll view, which can show content taller than itself. Otherwise the
    // preferred height replaces it: top 10, bottom 10 and a preferred height of 90 give bottom
    // 100. A preferred height of 0 changes nothing.
    Rect* CalcRect(Rect* out, Size parent) override {
        CControl::CalcRect(out, parent);
        CControl* first = m_children.Head();
        if (out->bottom == out->top || !first || first->GetType() != CONTROL_TYPE_SCROLL_VIEW) {
            Size preferred{0, 0};
            GetPreferredSize(&preferred);
            if (preferred.cy)
                out->bottom = out->top + preferred.cy;
        }
        return out;
    }
    int HasPublicHandle() override { return 1; }

    CControl* Find(const char* name) const { return m_controls.Find(name); }
    void Add(const char* name, const char* parentName, CControl* control);
    // Deleting a control has to take it out of the table, or this loop would not end. The head is
    // read anew each round, since a deleted control may take others with it and a saved next
    // pointer could then be stale.
    void RemoveAll() {
        while (CControl* control = m_controls.Head())
            delete control;
        Invalidate();
    }
    // A copy of the table's pointers, so that a caller can run control code without walking the
    // live links. It owns nothing and is good only as long as none of the controls is deleted.
    TFArray<CControl*> Controls() const {
        TFArray<CControl*> all;
        for (CControl* c = m_controls.Head(); c; c = m_controls.Next(c))
            all.Add(c);
        return all;
    }
    void LoadPrefs(const wchar* name);

private:
    // Passes the event on as three ints that live only during the call; events with fewer values
    // fill the rest with 0. The result is false even when the callback acted on the event.
    bool Unhandled(uint32_t event, int a, int b, int c) {
        if (m_callback) {
            int args[3] = {a, b, c};
            m_callback(m_user, event, args);
        }
        return false;
    }
    void SavePrefs();

    PanelCallback m_callback;
    void* m_user;
    // The controls added through this panel by name, at whatever depth of the child tree they
    // hang. m_children, by contrast, holds the direct children only.
    THash<CControl> m_controls;
    uint32_t m_panelFlags = 0;
    // Empty until LoadPrefs is called. A path here is what makes the destructor save, so a panel
    // that never asked for preferences writes none.
    wchar m_prefsPath[PANEL_PATH_CHARS] = {};
};

namespace {

// The cast is not checked at run time: the handle must come from PanelCreate, PanelCreatePopup or
// PanelAddPanel.
CPanel* ToPanel(CRefObject* handle) {
    ASSERTMSG(handle, "panel");
    return static_cast<CPanel*>(handle);
}

// For callers that need the control to exist; PanelFindControl is the lookup that may return null.
CControl* FindNamed(CRefObject* handle, const char* name) {
    CControl* control = ToPanel(handle)->Find(name);
    ASSERTMSG(control, "ptr");
    return control;
}

// ASCII letters and digits only. With dots and slashes dropped, a preference name can neither
// leave its folder nor add a level: "../My Tool 2" becomes "MyTool2". Names that differ only in
// dropped characters share one file.
bool IsNameChar(wchar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The per-user folder of the preference files (no trailing separator).
void PrefsFolder(char* out, uint32_t bytes) {
    // The runtime folder comes first, then the cache folder, then the temporary one. A variable
    // that is unset, empty or not an absolute path is passed over, because a relative one would
    // make the place depend on the current directory.
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    const char* cache = getenv("XDG_CACHE_HOME");
    if (runtime && runtime[0] == '/') {
        snprintf(out, bytes, "%s/_HbPanelPrefs", runtime);
    } else if (cache && cache[0] == '/') {
        snprintf(out, bytes, "%s/_HbPanelPrefs", cache);
    } else {
        wchar temp[PANEL_PATH_CHARS];
        PathGetTempFolder(PANEL_PATH_CHARS, temp);
        char narrow[PANEL_PATH_CHARS * 3];
        StrUtf16ToUtf8(narrow, temp, sizeof(narrow));
        // The format puts no slash after the folder, so PathGetTempFolder has to end its result
        // with one. The user id is part of the name because users share the temporary folder: user
        // 1000 gets _HbPanelPrefs-1000. The XDG folders belong to one user and need no such
        // suffix.
        const int written = snprintf(out, bytes, "%s_HbPanelPrefs-%u", narrow, static_cast<unsigned>(getuid()));
        // A temporary folder too long for the path: the system's own.
        if (written < 0 || static_cast<uint32_t>(written) >= bytes)
            snprintf(out, bytes, "/tmp/_HbPanelPrefs-%u", static_cast<unsigned>(getuid()));
    }
}

// The folder exists (made 0700 when new), is a real directory of this
// user and is closed to others.
bool EnsurePrivateFolder(const char* folder) {
    // EEXIST is no failure here, as the checks below judge an existing folder. mkdir makes one
    // level only, so a missing parent fails.
    if (mkdir(folder, 0700) != 0 && errno != EEXIST)
        return false;
    // lstat looks at the name itself: a symbolic link to a good folder is not a directory here and
    // is refused. The mode must have no group or other bits, so 0700 passes and 0755 does not. An
    // existing folder is refused as it is, its mode is not changed.
    struct stat info;
    if (lstat(folder, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
        (info.st_mode & (S_IRWXG | S_IRWXO)))
        return false;
    return true;
}

// Writes bytes to path through a fresh file beside it, never following a
// link, then renames it into place.
bool WritePrivateFile(const char* path, const uint8_t* bytes, size_t count) {
    // The 16 extra characters hold a dot, up to ten digits of process id, ".tmp" and the
    // terminator: 1 + 10 + 4 + 1. The process id keeps two programs that save the same panel out
    // of each other's temporary file.
    char temp[PANEL_PATH_CHARS * 3 + 16];
    snprintf(temp, sizeof(temp), "%s.%d.tmp", path, static_cast<int>(getpid()));
    // A file left by an earlier process with the same id would make O_EXCL fail the open, so it
    // goes first. O_EXCL then ensures that the file written is one created by this call, readable
    // by this user only.
    unlink(temp);
    const int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. An
    // interrupted call is repeated; another error, or a write of 0 bytes, ends the loop with done
    // short of count.
    while (done < count) {
        const ssize_t n = write(fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    // close runs here only if every byte was written, since && stops at the first false. The
    // failure branch closes just in the other case, so the descriptor is closed exactly once. A
    // failing close counts as a failed write.
    const bool ok = done == count && close(fd) == 0;
    // The temporary file lies in the same folder as the target, so rename replaces the old file in
    // one step: a reader finds the old text or the new, never a part. On failure the old file
    // stays as it was.
    if (!ok || rename(temp, path) != 0) {
        if (done != count)
            close(fd);
        unlink(temp);
        return false;
    }
    return true;
}

// The process-wide answers and fields of the dialogs.
wchar s_openField[PANEL_PATH_CHARS];
wchar s_openFolder[PANEL_PATH_CHARS];
// Returned to the caller by PanelOpenFileDialog: the text holds until the next open dialog, so a
// caller that needs it longer copies it.
wchar s_openAnswer[PANEL_PATH_CHARS];
// Both the result of PanelSaveFileDialog and the starting point of the next one.
wchar s_saveAnswer[PANEL_PATH_CHARS];

}  // namespace

// Saving comes first because it reads the window's placement and walks the children, which the
// later steps take down. Focus is cleared while the controls still exist, and the native window
// goes before the name table.
CPanel::~CPanel() {
    if (m_prefsPath[0])
        SavePrefs();
    if (GetFocusControl())
        SetFocusControl(nullptr);
    DestroyNativeWindow();
    m_controls.Destroy();
}

// Names are unique within one panel, and a parent must have been added to this same panel before
// its children. A null or empty parentName puts the control directly under the panel.
void CPanel::Add(const char* name, const char* parentName, CControl* control) {
    ASSERTMSG(!Find(name), "!FindControl(id)");
    CControl* parent = this;
    if (parentName && *parentName) {
        parent = Find(parentName);
        ASSERTMSG(parent, "parent");
    }
    parent->AddChild(control);
    // The name has to be set before the control enters the table, as the hash is computed from the
    // name the control holds.
    control->SetName(name);
    m_controls.Add(control, CControl::KeyHash(control->GetName()));
    Invalidate();
    // There may be no native window, in which case the Invalidate above is all that happens.
    if (::CWindow* native = GetNativeHandle())
        native->PostMessage(WINDOW_MSG_PAINT, 0, 0);
}

void CPanel::LoadPrefs(const wchar* name) {
    // The path is stored before the file is looked for. A first run, with no file yet, therefore
    // still saves when the panel ends.
    PanelGetPrefsPath(m_prefsPath, PANEL_PATH_CHARS, name);
    Xml::CXmlNode* root = XmlLoadFile(m_prefsPath);
    // Without a readable file the panel goes to 0, 0 at the default size, which replaces the size
    // given to PanelCreate. The children's LoadPrefs is not called, so they keep their present
    // values.
    if (!root) {
        MoveTo(0, 0, PANEL_DEFAULT_SIZE, PANEL_DEFAULT_SIZE, false);
        return;
    }
    int32_t x = StrToInt(root->GetAttributeValue(u"x", u"0"), nullptr, 0);
    int32_t y = StrToInt(root->GetAttributeValue(u"y", u"0"), nullptr, 0);
    uint32_t width = StrToUnsigned(root->GetAttributeValue(u"width", u"256"), nullptr, 0);
    uint32_t height = StrToUnsigned(root->GetAttributeValue(u"height", u"256"), nullptr, 0);
    // No screen is this large: such a file was not written by a panel.
    if (x < -PANEL_MAX_EXTENT || x > PANEL_MAX_EXTENT || y < -PANEL_MAX_EXTENT || y > PANEL_MAX_EXTENT ||
        width > static_cast<uint32_t>(PANEL_MAX_EXTENT) || height > static_cast<uint32_t>(PANEL_MAX_EXTENT)) {
        // One bad value drops all four: with x at 40000, above 32767, a valid width is not used
        // either. The maximized flag, the palette and the children's values are still taken from
        // the file. After this check the sizes fit int32_t, so the casts in MoveTo are exact.
        LogPrintf(LOG_ERROR, "panel: placement out of range in the preferences; the default is used");
        x = 0;
        y = 0;
        width = PANEL_DEFAULT_SIZE;
        height = PANEL_DEFAULT_SIZE;
    }
    const bool maximized = !StrCmp(root->GetAttributeValue(u"maximized", u"false"), u"true");
    // The palette is set without naming a panel, so only an outermost one, with neither a parent
    // control nor a parent window, may choose it. A file without the attribute leaves the current
    // palette alone.
    const wchar* palette = root->GetAttributeValue(u"palette", nullptr);
    if (palette && !m_parent && !HasParentWindow())
        PanelSetPalette(StrToUnsigned(palette, nullptr, 0));
    MoveTo(x, y, static_cast<int32_t>(width), static_cast<int32_t>(height), maximized);
    for (CControl* child = m_children.Head(); child; child = m_children.Next(child))
        child->LoadPrefs(root);
    XmlDestroy(root);
}

// Runs from the destructor, so failures are logged and not reported to a caller. Element and
// attribute names must match those LoadPrefs reads.
void CPanel::SavePrefs() {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool maximized = false;
    GetPlacement(&x, &y, &width, &height, &maximized);
    // Three bytes per character are enough: one UTF-16 unit takes at most three bytes in UTF-8,
    // and a surrogate pair takes four for its two units.
    char path[PANEL_PATH_CHARS * 3];
    StrUtf16ToUtf8(path, m_prefsPath, sizeof(path));
    char folder[sizeof(path)];
    StrCopy(folder, path, sizeof(folder));
    if (char* slash = strrchr(folder, '/'))
        *slash = 0;
    // Checked before the XML tree is made, so this early return has nothing to free.
    if (!EnsurePrivateFolder(folder)) {
        LogPrintf(LOG_ERROR, "panel: preference folder %s is not a private folder of this user", folder);
        return;
    }
    Xml::CXmlNode* root = XmlCreate();
    root->SetName(u"panelPrefs");
    root->SetAttribute(u"x", u"%d", x);
    root->SetAttribute(u"y", u"%d", y);
    root->SetAttribute(u"width", u"%u", static_cast<uint32_t>(width));
    root->SetAttribute(u"height", u"%u", static_cast<uint32_t>(height));
    root->SetAttribute(u"maximized", u"%s", maximized ? u"true" : u"false");
    root->SetAttribute(u"palette", u"%u", PanelGetPaletteNumber());
    for (CControl* child = m_children.Head(); child; child = m_children.Next(child))
        child->SavePrefs(root);
    TFArray<uint8_t> text;
    root->WriteText(&text, 4, 8, false);
    XmlDestroy(root);
    // The text is kept terminated; the file holds it without the terminator.
    const size_t bytes = text.Count() ? text.Count() - 1 : 0;
    if (!WritePrivateFile(path, text.Ptr(), bytes))
        LogPrintf(LOG_ERROR, "panel: cannot write preferences %s", path);
}

}  // namespace NPanel

using NPanel::CControl;
using NPanel::CPanel;

// Gives folder, slash and the filtered name, with no extension. With XDG_RUNTIME_DIR at
// /run/user/1000, the name "Tool 1" yields /run/user/1000/_HbPanelPrefs/Tool1. A null name, or one
// with no usable character, yields the file name "panel".
void PanelGetPrefsPath(wchar* out, uint32_t chars, const wchar* name) {
    char folder[PANEL_PATH_CHARS * 3];
    NPanel::PrefsFolder(folder, sizeof(folder));
    wchar path[PANEL_PATH_CHARS * 3];
    StrUtf8ToUtf16(path, folder, PANEL_PATH_CHARS * 3);
    uint32_t length = StrLen(path);
    path[length++] = u'/';
    const uint32_t fileStart = length;
    // The test on length + 1 keeps one place free for the terminator, so a long name is cut.
    for (const wchar* p = name; p && *p && length + 1 < PANEL_PATH_CHARS * 3; ++p) {
        if (NPanel::IsNameChar(*p))
            path[length++] = *p;
    }
    path[length] = 0;
    // Without a letter or digit the path would name the folder itself.
    if (length == fileStart)
        StrCopy(path + fileStart, u"panel", PANEL_PATH_CHARS * 3 - fileStart);
    // However large a size the caller states, no more than PANEL_PATH_CHARS characters are asked
    // for.
    const uint32_t limit = chars < PANEL_PATH_CHARS ? chars : PANEL_PATH_CHARS;
    StrCopy(out, path, limit);
}

CRefObject* PanelCreate(const wchar* title, uint32_t width, uint32_t height, PanelCallback callback, void* user,
                        uint32_t flags, ::CWindow* owner) {
    // Only the outline flag concerns the panel's own painting. The others choose the native
    // window's style below and are not kept.
    CPanel* panel = new CPanel(callback, user, flags & PANEL_FLAG_OUTLINE);
    // This reference goes out with the returned handle, and the caller gives it up with Release.
    // It is taken before the native window exists, so it already stands when the first message
    // makes its AddRef and Release pair.
    panel->AddRef();
    panel->SetSize(NPanel::Size{static_cast<int32_t>(width), static_cast<int32_t>(height)});
    panel->SetTitle(title);
    // Frameless wins: the fixed-size and tool flags count only for a window with a frame.
    uint32_t windowFlags = NPanel::WINDOW_FLAG_FRAMELESS;
    if (!(flags & PANEL_FLAG_FRAMELESS)) {
        windowFlags = 0;
        if (flags & PANEL_FLAG_FIXED_SIZE)
            windowFlags |= NPanel::WINDOW_FLAG_FIXED_SIZE;
        if (flags & PANEL_FLAG_TOOL)
            windowFlags |= NPanel::WINDOW_FLAG_TOOL;
    }
    panel->CreateNativeWindow(windowFlags, owner);
    return panel;
}

CRefObject* PanelCreatePopup(NPanel::Point point, ::CWindow* window, uint32_t width, uint32_t height,
                             PanelCallback callback, void* user, uint32_t panelFlags) {
    CPanel* panel = new CPanel(callback, user, panelFlags);
    panel->AddRef();
    // The point is in client coordinates of the given window, while a popup is placed on the
    // screen, hence the conversion.
    panel->SetPosition(NPanel::PanelClientToScreen(window, point));
    panel->SetSize(NPanel::Size{static_cast<int32_t>(width), static_cast<int32_t>(height)});
    panel->CreateNativeWindow(NPanel::WINDOW_FLAG_POPUP, nullptr);
    return panel;
}

CRefObject* PanelAddPanel(CRefObject* panel, PanelCallback callback, void* user, const char* name,
                          const char* parentName) {
    // The inner panel is a control of the outer one and gets no native window here. It has a name
    // table of its own: controls added through its handle are found through that handle only, and
    // may reuse names of the outer panel.
    CPanel* inner = new CPanel(callback, user, 0);
    inner->AddRef();
    inner->SetSize(NPanel::Size{NPanel::PANEL_INNER_SIZE, NPanel::PANEL_INNER_SIZE});
    PanelAddControl(panel, name, parentName, inner);
    return inner;
}

CControl* PanelAddControl(CRefObject* panel, const char* name, const char* parentName, CControl* control) {
    // The common end of the adding functions. A null name becomes the empty string, so Add and the
    // hash do not meet a null pointer.
    NPanel::ToPanel(panel)->Add(name ? name : "", parentName, control);
    return control;
}

CControl* PanelAddButton(CRefObject* panel, const char* name, const char* parentName, const wchar* caption) {
    return PanelAddControl(panel, name, parentName, PanelButtonCreate(caption));
}

CControl* PanelAddLabel(CRefObject* panel, const char* name, const char* parentName, const wchar* text) {
    return PanelAddControl(panel, name, parentName, PanelLabelCreate(text));
}

CControl* PanelAddImage(CRefObject* panel, const char* name, const char* parentName, NPanel::Size size,
                        const void* pixels) {
    return PanelAddControl(panel, name, parentName, PanelImageCtlCreate(size, pixels));
}

CControl* PanelAddDivider(CRefObject* panel, const char* name, const char* parentName) {
    return PanelAddControl(panel, name, parentName, PanelDividerCreate());
}

CControl* PanelAddColumnLayout(CRefObject* panel, const char* name, const char* parentName) {
    return PanelAddControl(panel, name, parentName, PanelColumnCreate());
}

CControl* PanelAddRowLayout(CRefObject* panel, const char* name, const char* parentName) {
    return PanelAddControl(panel, name, parentName, PanelRowCreate());
}

CControl* PanelAddScrollView(CRefObject* panel, const char* name, const char* parentName) {
    return PanelAddControl(panel, name, parentName, PanelScrollViewCreate());
}

CControl* PanelAddRollOut(CRefObject* panel, const char* name, const char* parentName, const wchar* title) {
    return PanelAddControl(panel, name, parentName, PanelRollOutCreate(title));
}

CControl* PanelAddEdit(CRefObject* panel, const char* name, const char* parentName, uint32_t capacity,
                       wchar* buffer, uint32_t flags) {
    // Called for its assertion alone, so that a null handle is caught before a control is created.
    NPanel::ToPanel(panel);
    ASSERTMSG(!(flags & NPanel::PANEL_EDIT_TOKEN) || !(flags & NPanel::PANEL_EDIT_MULTILINE),
              "!(flags & PANEL_EDIT_TOKEN) || !(flags & PANEL_EDIT_MULTILINE)");
    // The multiline flag selects a different control class, not a mode of one class. Code that
    // casts the result has to know which flag was given.
    CControl* control = (flags & NPanel::PANEL_EDIT_MULTILINE) ? PanelEditBoxCreate(capacity, buffer, flags)
                                                       : PanelEditCreate(capacity, buffer, flags);
    return PanelAddControl(panel, name, parentName, control);
}

CControl* PanelAddSlider(CRefObject* panel, const char* name, const char* parentName, float minimum, float maximum,
                         const wchar* label, float* value, int32_t labelWidth, int32_t fieldWidth) {
    return PanelAddControl(panel, name, parentName,
                           PanelSliderGroupCreate(label, value, minimum, maximum, labelWidth, fieldWidth));
}

CControl* PanelAddSliderRange(CRefObject* panel, const char* name, const char* parentName, float minimum,
                              float maximum, const wchar* label, float* range, int32_t labelWidth,
                              int32_t fieldWidth) {
    return PanelAddControl(panel, name, parentName,
                           PanelSliderRangeGroupCreate(label, range, minimum, maximum, labelWidth, fieldWidth));
}

CControl* PanelAddColor(CRefObject* panel, const char* name, const char* parentName, uint8_t* bytes, bool alpha) {
    return PanelAddControl(panel, name, parentName, PanelColorCreate(bytes, alpha));
}

CControl* PanelAddColorPlain(CRefObject* panel, const char* name, const char* parentName, float* rgba) {
    return PanelAddControl(panel, name, parentName, PanelColorCreateFloat(rgba));
}

CControl* PanelAddColorPick(CRefObject* panel, const char* name, const char* parentName, uint8_t* bound,
                            bool alpha) {
    return PanelAddControl(panel, name, parentName, PanelColorPickCreate(bound, alpha));
}

CControl* PanelAddCheckBox(CRefObject* panel, const char* name, const char* parentName, uint32_t style,
                           int* value) {
    return PanelAddControl(panel, name, parentName, PanelCheckBoxCreate(style, value));
}

CControl* PanelAddCheckBoxMask(CRefObject* panel, const char* name, const char* parentName, uint32_t style,
                               int* value, int mask) {
    return PanelAddControl(panel, name, parentName, PanelCheckBoxCreateMask(style, value, mask));
}

CControl* PanelAddList(CRefObject* panel, const char* name, const char* parentName, uint32_t count,
                       const wchar* const* texts, int* index, uint32_t style) {
    return PanelAddControl(panel, name, parentName, PanelListCreate(count, texts, index, style));
}

CControl* PanelAddListSource(CRefObject* panel, const char* name, const char* parentName,
                             const PanelListSource* source, int* index, uint32_t style) {
    return PanelAddControl(panel, name, parentName, PanelListCreateSource(source, index, style));
}

CControl* PanelAddListMulti(CRefObject* panel, const char* name, const char* parentName, uint32_t count,
                            const wchar* const* texts, TFArray<int>* selection, uint32_t style) {
    return PanelAddControl(panel, name, parentName, PanelListCreateMulti(count, texts, selection, style));
}

CControl* PanelAddDropList(CRefObject* panel, const char* name, const char* parentName, uint32_t count,
                           const wchar* const* texts, int* index, int style) {
    return PanelAddControl(panel, name, parentName, PanelDropListCreate(count, texts, index, style));
}

CControl* PanelAddDirTree(CRefObject* panel, const char* name, const char* parentName, IPanelDirSource* source,
                          uint32_t capacity, wchar* path, uint32_t style) {
    return PanelAddControl(panel, name, parentName, PanelDirTreeCreate(source, capacity, path, style));
}

CControl* PanelAddImageList(CRefObject* panel, const char* name, const char* parentName, NPanel::Size cell,
                            int* index, uintptr_t user) {
    // Single choice passes index and a null selection; the multi form below does the reverse.
    // Exactly one of the two is meant for use in each form.
    return PanelAddControl(panel, name, parentName, PanelImageListCreate(cell, index, nullptr, user));
}

CControl* PanelAddImageListMulti(CRefObject* panel, const char* name, const char* parentName, NPanel::Size cell,
                                 TFArray<int>* selection, uintptr_t user) {
    return PanelAddControl(panel, name, parentName, PanelImageListCreate(cell, nullptr, selection, user));
}

CControl* PanelAddGap(CRefObject* panel, const char* name, const char* parentName) {
    return PanelAddControl(panel, name, parentName, new CControl(NPanel::CONTROL_TYPE_GENERIC));
}

IPanelCanvas* PanelAddCanvas(CRefObject* panel, const char* name, const char* parentName,
                             IPanelCanvasNotify* notify) {
    NPanel::ToPanel(panel);
    Canvas::CCanvas* canvas = new Canvas::CCanvas(notify);
    // The canvas must be added before GetParent is used, as it is AddChild that gives it a parent.
    // The reference taken afterwards belongs to the caller, who holds the canvas as an
    // IPanelCanvas.
    PanelAddControl(panel, name, parentName, canvas);
    canvas->GetParent()->InvalidateLayout();
    canvas->AddRef();
    return canvas;
}

CControl* PanelFindControl(CRefObject* panel, const char* name) {
    return NPanel::ToPanel(panel)->Find(name);
}

void PanelSetControlPlacement(CRefObject* panel, const char* name, uint32_t x0, uint32_t y0, uint32_t x1,
                              uint32_t y1) {
    NPanel::FindNamed(panel, name)->SetPlacement(x0, y0, x1, y1);
}

void PanelSetControlCallback(CRefObject* panel, const char* name, NPanel::ControlCallback callback, void* user) {
    NPanel::FindNamed(panel, name)->SetCallback(callback, user);
}

void PanelRefresh(CRefObject* panel, const char* name) {
    if (name) {
        NPanel::FindNamed(panel, name)->RefreshValue();
        return;
    }
    // A null name refreshes every control in this panel's table. The loop runs over a copy, so the
    // table itself is not being walked while control code runs.
    for (CControl* control : NPanel::ToPanel(panel)->Controls())
        control->RefreshValue();
}

void PanelGetPreferredSize(CRefObject* panel, const char* name, int32_t* width, int32_t* height) {
    // With a null name the panel itself is measured, which works because a CPanel is a CControl
    // too.
    CControl* control = NPanel::ToPanel(panel);
    if (name) {
        control = NPanel::ToPanel(panel)->Find(name);
        ASSERTMSG(control, "control");
    }
    NPanel::Size size{0, 0};
    control->GetPreferredSize(&size);
    *width = size.cx;
    *height = size.cy;
}

void PanelRemoveAllControls(CRefObject* panel) {
    NPanel::ToPanel(panel)->RemoveAll();
}

bool PanelIsRollOutOpen(CRefObject* panel, const char* name) {
    // Nothing here checks the control's type before the cast, so the name must be that of a
    // control made by PanelAddRollOut.
    return static_cast<NPanel::NRollOut::CRollOut*>(NPanel::FindNamed(panel, name))->IsOpen();
}

void PanelSetRollOutOpen(CRefObject* panel, const char* name, bool open) {
    RollOutSetOpen(NPanel::FindNamed(panel, name), open);
}

CControl* PanelSetImageListCount(CRefObject* panel, const char* name, int count, bool relayout) {
    CControl* control = NPanel::FindNamed(panel, name);
    ImageListSetCount(control, count, relayout);
    return control;
}

CControl* PanelSetImageListSource(CRefObject* panel, const char* name, IPanelImageSource* source) {
    CControl* control = NPanel::FindNamed(panel, name);
    ImageListSetSource(control, source);
    return control;
}

void PanelSetListActivate(CRefObject* panel, const char* name, NPanel::ControlCallback callback, void* user) {
    CControl* control = NPanel::FindNamed(panel, name);
    // The cast below is right for this type only. The activate callback is set apart from the one
    // of PanelSetControlCallback.
    ASSERTMSG(control->GetType() == NPanel::CONTROL_TYPE_LIST, "control->GetType() == CONTROL_TYPE_LIST");
    static_cast<NPanel::IList::CList*>(control)->SetActivateCallback(callback, user);
}

::CWindow* PanelGetWindow(CRefObject* panel) {
    return NPanel::ToPanel(panel)->GetNativeHandle();
}

// The close is only posted, so the panel still exists when this returns. Without a native window
// nothing happens.
void PanelClose(CRefObject* panel) {
    if (::CWindow* native = NPanel::ToPanel(panel)->GetNativeHandle())
        native->PostMessage(WINDOW_MSG_CLOSE, 0, 0);
}

void PanelMinimize(CRefObject* panel) {
    NPanel::ToPanel(panel)->Minimize();
}

void PanelRestore(CRefObject* panel) {
    NPanel::ToPanel(panel)->Restore();
}

void PanelGetPlacement(CRefObject* panel, int32_t* x, int32_t* y, int32_t* width, int32_t* height,
                       bool* maximized) {
    NPanel::ToPanel(panel)->GetPlacement(x, y, width, height, maximized);
}

void PanelSetPlacement(CRefObject* panel, int32_t x, int32_t y, int32_t width, int32_t height, bool maximized) {
    NPanel::ToPanel(panel)->MoveTo(x, y, width, height, maximized);
}

int PanelPumpMessage(CRefObject* panel, bool wait) {
    NPanel::ToPanel(panel);
    // Messages of the thread's other windows are dispatched too, so that
    // none is lost.
    return WindowPumpMessages(wait ? 1 : 0);
}

bool PanelMessageBox(CRefObject* panel, const wchar* caption, const wchar* text, bool ask) {
    return NPanel::DialogMessageBox(panel, caption, text, ask);
}

const wchar* PanelOpenFileDialog(CRefObject* panel, const wchar* title, const wchar* filter,
                                 const wchar* initialPath) {
    using namespace NPanel;
    // A path to an existing file sets both field and folder. If the file does not exist, the field
    // gets a single space, but the folder is still taken from the path. A null path leaves both as
    // the last dialog left them.
    if (initialPath) {
        if (PathFileExists(initialPath))
            PathGetFileName(s_openField, initialPath, PANEL_PATH_CHARS);
        else
            StrCopy(s_openField, u" ", PANEL_PATH_CHARS);
        PathGetDirectory(s_openFolder, initialPath, PANEL_PATH_CHARS);
    }
    if (!DialogChooseFile(panel, PANEL_DIALOG_OPEN_FILE, title, filter, s_openFolder, s_openField, nullptr,
                          s_openAnswer))
        return nullptr;
    // The next dialog starts where this one ended.
    PathGetFileName(s_openField, s_openAnswer, PANEL_PATH_CHARS);
    PathGetDirectory(s_openFolder, s_openAnswer, PANEL_PATH_CHARS);
    return s_openAnswer;
}

const wchar* PanelSaveFileDialog(CRefObject* panel, const wchar* title, const wchar* filter,
                                 const wchar* initialFile, const wchar* defaultExtension) {
    using namespace NPanel;
    if (initialFile)
        StrCopy(s_saveAnswer, initialFile, PANEL_PATH_CHARS);
    // Folder and field are split into local copies because the dialog writes its answer into
    // s_saveAnswer, the very text they come from. With a null initialFile they come from the
    // previous answer.
    wchar folder[PANEL_PATH_CHARS];
    wchar field[PANEL_PATH_CHARS];
    PathGetDirectory(folder, s_saveAnswer, PANEL_PATH_CHARS);
    PathGetFileName(field, s_saveAnswer, PANEL_PATH_CHARS);
    if (!DialogChooseFile(panel, PANEL_DIALOG_SAVE_FILE, title, filter, folder, field, defaultExtension,
                          s_saveAnswer))
        return nullptr;
    // The extension is appended as given, dot included: "map" with ".dat" becomes "map.dat", while
    // "map.txt" keeps its own.
    if (defaultExtension) {
        const wchar* extension = PathFindExtension(s_saveAnswer);
        if (!extension || !*extension)
            StrAppend(s_saveAnswer, defaultExtension, PANEL_PATH_CHARS);
    }
    return s_saveAnswer;
}

// Call it after the controls have been added: only direct children present at this moment are
// given their stored values.
void PanelLoadPrefs(CRefObject* panel, const wchar* name) {
    NPanel::ToPanel(panel)->LoadPrefs(name);
}
